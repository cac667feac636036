/*
 * Adds a line number strip to a plain text editor. The strip is a child widget lying in the left
 * viewport margin, and the editor computes its width and paints it. The margin is set anew when
 * the number of lines changes, while update requests and resizes keep the strip aligned with the
 * text.
 */
#include "designer/vqxCodeEditor.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>

#include "base/vqxStringList.h"

namespace vqx {
namespace {

// Passes painting back to the editor, because the block geometry functions of QPlainTextEdit are
// protected and can't be called from here.
class Gutter final : public QWidget {
public:
  explicit Gutter(TvqxCodeEditor& editor) : QWidget(&editor), FEditor(editor) {}
  QSize sizeHint() const override { return {FEditor.GutterWidth(), 0}; }

protected:
  void paintEvent(QPaintEvent* event) override { FEditor.PaintGutter(event); }

private:
  TvqxCodeEditor& FEditor;
};

}  // namespace

TvqxCodeEditor::TvqxCodeEditor(QWidget* parent) : QPlainTextEdit(parent), FGutter(new Gutter(*this)) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setFamily("DejaVu Sans Mono");
  mono.setPointSize(10);
  setFont(mono);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Measured with the font just set, so it has to follow setFont; a tab is two spaces wide.
  setTabStopDistance(fontMetrics().horizontalAdvance(' ') * 2);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &TvqxCodeEditor::UpdateGutter);
  setViewportMargins(GutterWidth(), 0, 0, 0);
}

StringList TvqxCodeEditor::Lines() const {
  StringList lines;
  lines.SetText(toPlainText().toStdString());
  return lines;
}

void TvqxCodeEditor::SetLines(const StringList& lines) {
  setPlainText(QString::fromStdString(lines.JoinedText()));
  // Text that was just loaded doesn't count as a change by the user.
  document()->setModified(false);
}

int TvqxCodeEditor::GutterWidth() const {
  int digits = 2;
  // There is room for at least two digits, and one more from 100 on: 99 lines give 2, 100 give 3
  // and 1000 give 4.
  for (int n = std::max(1, blockCount()); n >= 100; n /= 10) ++digits;
  return 12 + fontMetrics().horizontalAdvance('9') * digits;
}

void TvqxCodeEditor::UpdateGutter(const QRect& rect, int dy) {
  // A non-zero dy means the text scrolled, so the strip's pixels move along; otherwise only the
  // changed rows are repainted.
  if (dy) FGutter->scroll(0, dy);
  else FGutter->update(0, rect.y(), FGutter->width(), rect.height());
}

void TvqxCodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  FGutter->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
}

void TvqxCodeEditor::PaintGutter(QPaintEvent* event) {
  QPainter p(FGutter);
  p.fillRect(event->rect(), QColor(0xf2, 0xf3, 0xf5));
  p.setPen(QColor(0x8a, 0x93, 0x9e));
  p.setFont(font());
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  // Starts at the first visible block and stops below the area to repaint, so the cost doesn't
  // grow with the length of the script.
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible())
      p.drawText(0, top, FGutter->width() - 6, height, Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(block.blockNumber() + 1));
    top += height;
    block = block.next();
  }
}

}  // namespace vqx
