// The demo's window on the offscreen platform: the sample selected at start, groups selecting
// their first sample, the two nodes sharing one file, and the buttons opening the preview and
// the designer on the window's report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "demo/unit1.h"
#include "demo/vqxDemoModel.h"
#include "designer/vqxDesignerForm.h"
#include "designer/vqxDesignerRegistration.h"
#include "preview/vqxPreviewForm.h"
#include "preview/vqxPreviewRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx::test {
namespace {

// Drives a real main window through its tree and buttons and reads the results back from its
// labels, its text box and the model behind it. Registration happens once for the suite, while
// each test gets its own form, shown and with its pending events handled before the body runs.
// Tests pick a tree node by its exact text, and making it current is enough to load the sample, so
// label and model can be checked right after. Windows opened by a button are found and closed from
// a timer, because the test itself is waiting inside the click.
class DemoWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxDemoRegisterClasses();
    vqxRegisterPreview();
    vqxRegisterDesigner();
  }
  // Undoes the registrations in reverse order, after the last test's form is gone.
  static void TearDownTestSuite() {
    vqxUnregisterDesigner();
    vqxUnregisterPreview();
  }
  void SetUp() override {
    form.show();
    QApplication::processEvents();
  }

  // The node whose text is `text`.
  QTreeWidgetItem* Node(const QString& text) {
    // Sample nodes sit below their groups, so the search must be recursive. The match covers the
    // whole text, number included: "Simple list: 1", but plain "Basic reports" for a group.
    const QList<QTreeWidgetItem*> found = form.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  std::string Label() { return form.FileNameL()->text().toStdString(); }
  std::string Description() { return form.DescriptionM()->toPlainText().toStdString(); }

  // Clicks `button` and answers the window of type W that it opened, closing it again.
  template <class W>
  bool OpensAndCloses(QPushButton* button) {
    bool opened = false;
    // Captures itself by reference so that it can schedule itself again; it must therefore not
    // outlive this call.
    std::function<void()> look = [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<W*>(w); window && window->isVisible()) {
          opened = true;
          window->close();
          return;
        }
      // Not visible yet: look again in 20 ms.
      QTimer::singleShot(20, look);
    };
    // Scheduled before the click, since the timer has to fire in the event loop that runs while
    // the window is open. The result is only right if click() returns after the window has closed.
    QTimer::singleShot(20, look);
    button->click();
    // Deferred deletions normally wait for an event loop, and none runs between test steps, so
    // they are carried out here for all objects.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opened;
  }

  // Starts afresh in each test, so no selection carries over.
  TForm1 form{VQX_DEMO_DATA};
};

TEST_F(DemoWindow, StartsWithTheFirstSampleSelectedAndTheVersionShown) {
  EXPECT_EQ(form.windowTitle().toStdString(), "Velquin 6.0 Demo");
  EXPECT_EQ(form.size(), QSize(551, 566));
  QTreeWidgetItem* current = form.Tree()->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0).toStdString(), "Table object: 134");
  EXPECT_EQ(Label(), " Report file: 134.vq3");
  EXPECT_NE(Description().find("word processor"), std::string::npos) << "the table sample's own description";
  EXPECT_TRUE(form.PreviewB()->isEnabled());
  EXPECT_EQ(form.VersionL()->text().toStdString(), "6.4.6");
  const int last = form.Tree()->topLevelItemCount() - 1;
  EXPECT_EQ(form.Tree()->topLevelItem(last)->text(0), "") << "the closing empty node";
  EXPECT_TRUE(form.Tree()->topLevelItem(0)->font(0).bold()) << "groups are drawn bold";
  EXPECT_FALSE(form.Tree()->topLevelItem(last)->font(0).bold());
  QDir().mkpath(VQX_SCREENSHOTS);
  form.grab().save(QString(VQX_SCREENSHOTS) + "/demo-window.png");
}

TEST_F(DemoWindow, SelectingAGroupSelectsAndLoadsItsFirstSample) {
  form.Tree()->setCurrentItem(Node("Basic reports"));
  // Read again after the selection, because the current item is now the group's child and not the
  // node set above.
  QTreeWidgetItem* current = form.Tree()->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0).toStdString(), "Simple list: 1");
  EXPECT_EQ(Label(), " Report file: 1.vq3");
  ASSERT_EQ(form.Model().Description().Count(), 1u);
  EXPECT_EQ(Description(), form.Model().Description()[0]);
  EXPECT_NE(Description().find("customer"), std::string::npos) << Description();
  form.grab().save(QString(VQX_SCREENSHOTS) + "/demo-window-simple-list.png");

  // The closing empty node has no sample: nothing changes.
  form.Tree()->setCurrentItem(form.Tree()->topLevelItem(form.Tree()->topLevelItemCount() - 1));
  EXPECT_EQ(Label(), " Report file: 1.vq3");
  EXPECT_EQ(form.Model().CurrentSample(), 1);
}

TEST_F(DemoWindow, TheTwoNodesOf121LoadOneFile) {
  form.Tree()->setCurrentItem(Node("Interactive Maps: 121"));
  const std::string first = form.Model().CurrentFile();
  EXPECT_EQ(Label(), " Report file: 121.vq3");
  // Loading another sample in between makes the second 121 node change the label back, so a stale
  // label cannot pass.
  form.Tree()->setCurrentItem(Node("Simple list: 1"));
  form.Tree()->setCurrentItem(Node("Porto Santo Track: 121"));
  EXPECT_EQ(Label(), " Report file: 121.vq3");
  EXPECT_EQ(form.Model().CurrentFile(), first);
  EXPECT_NE(first.find("121.vq3"), std::string::npos) << first;
}

TEST_F(DemoWindow, PreviewAndDesignOpenTheirWindowsOnTheWindowsReport) {
  form.Tree()->setCurrentItem(Node("Simple list: 1"));
  form.Model().Report().EngineOptions().NewSilentMode = simSilent;
  EXPECT_TRUE(OpensAndCloses<TvqxPreviewForm>(form.PreviewB()));
  EXPECT_TRUE(OpensAndCloses<TvqxDesignerForm>(form.DesignB()));
}

}  // namespace
}  // namespace vqx::test
