#pragma once
// Driving the designer window in tests: mouse events at report points of the page view, the
// window opened on a template at a desktop's size, and the report as an undo snapshot's text.

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "base/vqxStream.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "designer/vqxDesignPageView.h"
#include "designer/vqxDesignerForm.h"
#include "report/vqxReport.h"

namespace vqx::test {

// A mouse event on the page view's viewport at report point (x, y).
inline void Mouse(TvqxDesignPageView& view, QEvent::Type type, double x, double y,
                  Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
  const QPointF at = view.ToScreen(x, y);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, keys);
  QApplication::sendEvent(view.viewport(), &event);
}

// The designer on `file`, shown at a desktop's size (the offscreen screen is small).
inline std::unique_ptr<TvqxDesignerForm> OpenDesigner(TvqxReport& report, const std::string& file,
                                                      bool gridAlign = true) {
  auto form = std::make_unique<TvqxDesignerForm>(report);
  EXPECT_TRUE(form->OpenFile(file));
  form->resize(1360, 900);
  form->show();
  QApplication::processEvents();
  if (!gridAlign) form->PageView().Model().SetGridAlign(false);
  return form;
}

// The report as the undo buffer keeps it: equal texts are equal templates.
inline std::string SnapshotOf(TvqxReport& report) {
  MemoryStream m;
  report.SaveSnapshot(m);
  return std::string(m.View());
}

}  // namespace vqx::test
