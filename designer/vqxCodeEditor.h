#pragma once
// The script page's editor: plain text in a fixed-pitch font with line numbers in a gutter.

#include <QPlainTextEdit>

namespace vqx {

class StringList;

class TvqxCodeEditor : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TvqxCodeEditor(QWidget* parent = nullptr);

  StringList Lines() const;
  void SetLines(const StringList& lines);
  int GutterWidth() const;
  void PaintGutter(class QPaintEvent* event);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void UpdateGutter(const QRect& rect, int dy);
  QWidget* FGutter;
};

}  // namespace vqx
