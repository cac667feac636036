#pragma once
// The window side of the in-place editors, shared by the designer's page and the preview's:
// a text control laid over the object (Ctrl+Enter or leaving it commits, Escape cancels) and
// a list that drops down under the field button.

#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

#include "output/vqxInPlaceEditors.h"

class QWidget;

namespace vqx {

class TvqxInPlaceHostWidget : public QObject, public TvqxInPlaceHost {
  Q_OBJECT
public:
  // `surface` is the widget the rectangles are given in; `changed` is told of every change.
  TvqxInPlaceHostWidget(QWidget& surface, std::function<void(TvqxComponent&)> changed);
  ~TvqxInPlaceHostWidget() override;

  void EditText(const TvqxRect& rect, const std::string& text, bool wordWrap,
                std::function<void(const std::string&)> done) override;
  void ChooseFrom(const TvqxRect& rect, const std::vector<std::string>& items, int current,
                  std::function<void(int)> chosen) override;
  void Changed(TvqxComponent& object) override;

  // The open controls (null when none), for the host's keys and for tests.
  QPlainTextEdit* TextEditor() const { return FText; }
  QListWidget* List() const { return FList; }
  // Ends an open text edit: kept (true) or dropped.
  void FinishText(bool keep);
  void FinishList(int chosen);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget& FSurface;
  std::function<void(TvqxComponent&)> FChanged;
  QPointer<QPlainTextEdit> FText;
  std::function<void(const std::string&)> FTextDone;
  QPointer<QListWidget> FList;
  std::function<void(int)> FChosen;
};

}  // namespace vqx
