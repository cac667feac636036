/*
 * Shows prepared pages in a scrolling view and turns mouse, wheel and key events into calls on the
 * preview. Page bounds are in content coordinates; taking Offset away gives view coordinates,
 * while hits and selections are page pixels at 100 % that are multiplied by FZoom. SetZoom only
 * stores the factor, so the scroll ranges stay as they were until CalcBounds runs. A left press
 * decides whether the drag that follows scrolls the pages or draws a selection band, and the
 * release ends it or reports a click.
 */
#include "preview/vqxPreviewWorkspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <vector>
#include <cmath>

#include "output/vqxPreviewMouse.h"
#include "platform/vqxQtCanvas.h"
#include "preview/vqxPreview.h"
#include "platform/vqxQtPrivate.h"
#include "report/vqxCustomPreviewPages.h"

namespace vqx {

namespace {
// The margins the zoom and the rows leave around pages: 13 pixels on each side.
constexpr int kSideMargins = 26;
constexpr int kWheelStep = 20;  // pixels per wheel notch
constexpr TColor kSelectionBandColor = 12632256;

int ShiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShiftShift : 0) | (m & Qt::ControlModifier ? 4 : 0) |
         (m & Qt::AltModifier ? kShiftAlt : 0);
}

// Qt reports no button for a move, so moves take the default branch and arrive as kMouseLeft; only
// the event kind tells them from presses.
int ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    default:
      return kMouseLeft;
  }
}
}  // namespace

TvqxPreviewWorkspace::TvqxPreviewWorkspace(TvqxPreview& preview, bool thumbnail, QWidget* parent)
    : QAbstractScrollArea(parent), FPreview(preview), FIsThumbnail(thumbnail) {
  // Without tracking Qt sends moves only while a button is held, and the preview would get no
  // hover moves.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(8);
  verticalScrollBar()->setSingleStep(8);
  if (thumbnail) FZoom = 0.1;
}

// Changes the frame only; it neither scrolls to the page nor tells the preview.
void TvqxPreviewWorkspace::SetPageNo(int pageNo) {
  if (pageNo == FPageNo) return;
  FPageNo = pageNo;
  viewport()->update();
}

int TvqxPreviewWorkspace::ScrollBarWidth() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Works from the outer width and the page count, not from the viewport, so the result does not
// change when a scroll bar appears. With a width of 800, a frame of 1 and a scroll bar of 16, two
// pages get 800 - 2 - 16 - 26 = 756 pixels and a single page gets 772.
int TvqxPreviewWorkspace::AvailableWidth(int pageCount) const {
  const int scrollBar = pageCount >= 2 ? ScrollBarWidth() : 0;
  return std::max(1, width() - 2 * frameWidth() - scrollBar - kSideMargins);
}

int TvqxPreviewWorkspace::WorkspaceHeight() const { return std::max(1, height() - 2 * frameWidth() - kSideMargins); }

void TvqxPreviewWorkspace::CalcBounds() {
  FPageList.CalcBounds(AvailableWidth());
  const int contentWidth = FPageList.MaxWidth() + 2 * TvqxPageList::kGap;
  const int contentHeight = FPageList.Bottom() + TvqxPageList::kGap;
  // The range is what does not fit: a content height of 1500 in a viewport of 600 scrolls from 0
  // to 900, and content that fits gets the range 0 to 0.
  horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  viewport()->update();
}

TvqxPageRect TvqxPreviewWorkspace::PageBounds(int index) const {
  return FPageList.GetPageBounds(index, AvailableWidth(), FZoom, FRTLLanguage);
}

QPoint TvqxPreviewWorkspace::Offset() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void TvqxPreviewWorkspace::ScrollTo(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

void TvqxPreviewWorkspace::ScrollToPage(int index) {
  // The scroll bar clamps the value to its range, so a page near the end may come to rest lower in
  // the view.
  verticalScrollBar()->setValue(PageBounds(index).Top - TvqxPageList::kGap);
}

int TvqxPreviewWorkspace::PageAt(int viewY, int viewX) const {
  const QPoint o = Offset();
  // A viewX of 0, the default, is handed on as a plain 0 without the horizontal offset.
  return FPageList.FindPage(viewY + o.y(), viewX == 0 ? 0 : viewX + o.x());
}

void TvqxPreviewWorkspace::SetHighlightEditable(bool value) {
  FHighlightEditable = value;
  viewport()->update();
}

void TvqxPreviewWorkspace::SetBackColor(TColor value) {
  FBackColor = value;
  viewport()->update();
}

void TvqxPreviewWorkspace::SetFrameColor(TColor value) {
  FFrameColor = value;
  viewport()->update();
}

void TvqxPreviewWorkspace::SetActiveFrameColor(TColor value) {
  FActiveFrameColor = value;
  viewport()->update();
}

void TvqxPreviewWorkspace::Lock() {
  if (FLocked) return;
  // The picture must be taken before FLocked is set, because grab paints through paintEvent, which
  // draws only the cached picture while locked. A second Lock keeps the first picture, and one
  // Unlock ends the lock however often Lock was called.
  FCachedView = viewport()->grab();
  FLocked = true;
}

void TvqxPreviewWorkspace::Unlock() {
  FLocked = false;
  FCachedView = QPixmap();
  viewport()->update();
}

void TvqxPreviewWorkspace::SetHit(int page, const RectD& rect) {
  FHitPage = page;
  FHitRect = rect;
  viewport()->update();
}

// ---- painting -----------------------------------------------------------------------------------

void TvqxPreviewWorkspace::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  FPagesDrawn = 0;
  if (FLocked || !FPreviewPages || FPageList.Count() == 0) {
    if (FLocked && !FCachedView.isNull()) painter.drawPixmap(0, 0, FCachedView);
    else painter.fillRect(viewport()->rect(), ToQColor(FBackColor));
    return;
  }
  DrawPages(painter);
  if (FSelecting && !FSelectRect.isNull()) {
    painter.setPen(QPen(ToQColor(kSelectionBandColor), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FSelectRect.normalized());
  }
}

void TvqxPreviewWorkspace::DrawPages(QPainter& painter) {
  const QPoint o = Offset();
  const QRect view = viewport()->rect();
  const int top = FPageList.FindPage(o.y());
  // Limits how many pages are looked at: with page 100 at the top these are 40 to 440, cut to the
  // pages there are. Those outside the view are skipped below.
  const int first = std::max(0, top - kPagesBefore), last = std::min(FPageList.Count() - 1, top + kPagesAfter);
  const auto rectOf = [&](int i) {
    const TvqxPageRect b = PageBounds(i);
    return QRect(b.Left - o.x(), b.Top - o.y(), b.Width(), b.Height());
  };
  // The background around the pages, then the frame of the current page, then the pages.
  QRegion background(view);
  // What remains is the area no page covers, so neither the fill nor the current page's frame
  // paints where the pages go.
  for (int i = first; i <= last; ++i) background -= rectOf(i).intersected(view);
  painter.save();
  painter.setClipRegion(background);
  painter.fillRect(view, ToQColor(FBackColor));
  const QRect current = rectOf(FPageNo - 1);
  painter.setPen(QPen(ToQColor(FActiveFrameColor), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(current.adjusted(-2, -2, 1, 1));
  painter.restore();
  for (int i = first; i <= last; ++i) {
    const QRect r = rectOf(i);
    if (r.intersects(view)) DrawPage(painter, i, r);
  }
}

void TvqxPreviewWorkspace::DrawPage(QPainter& painter, int index, const QRect& r) {
  painter.save();
  painter.setPen(ToQColor(FFrameColor));
  painter.setBrush(Qt::white);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so taking one off
  // keeps the outline inside `r`.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  painter.setClipRect(r);
  {
    // The block ends the canvas's life before the painter is used again for the number and the
    // marks.
    QtCanvas canvas(painter, CanvasKind::Widget);
    FPreviewPages->DrawPage(index, canvas, FZoom, FZoom, r.left(), r.top(), FHighlightEditable);
  }
  ++FPagesDrawn;
  if (FIsThumbnail) {
    QFont font("Arial");
    font.setPointSize(8);
    painter.setFont(font);
    const QString number = QString::number(index + 1);
    const QRect label(r.left() + 1, r.top() + 1, painter.fontMetrics().horizontalAdvance(number) + 4,
                      painter.fontMetrics().height());
    painter.fillRect(label, ToQColor(FFrameColor));
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, number);
  }
  if (index == FHitPage) DrawHit(painter, r);
  if (!FIsThumbnail) DrawSelection(painter, index, r);
  painter.restore();
}

void TvqxPreviewWorkspace::DrawSelection(QPainter& painter, int index, const QRect& page) {
  const std::vector<RectD> selected = FPreview.SelectedRects(index);
  if (selected.empty()) return;
  painter.setPen(QPen(ToQColor(FActiveFrameColor), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  for (const RectD& s : selected)
    painter.drawRect(QRect(page.left() + Pixels(s.Left * FZoom), page.top() + Pixels(s.Top * FZoom),
                           Pixels(s.Width() * FZoom), Pixels(s.Height() * FZoom)));
}

void TvqxPreviewWorkspace::DrawHit(QPainter& painter, const QRect& page) {
  // At least one pixel each way keeps a hit visible at small zooms: a height of 4 at zoom 0.1
  // rounds to 0 and is drawn as 1.
  const QRect hit(page.left() + Pixels(FHitRect.Left * FZoom), page.top() + Pixels(FHitRect.Top * FZoom),
                  std::max(1, Pixels(FHitRect.Width() * FZoom)), std::max(1, Pixels(FHitRect.Height() * FZoom)));
  // Exclusive-or with white inverts what is already painted, a channel value of 32 becoming 223,
  // so the hit stands out on light and dark content.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(hit, Qt::white);
}

// ---- geometry and scrolling -------------------------------------------------------------------

void TvqxPreviewWorkspace::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FPreview.WorkspaceResized(*this);
}

// Qt calls this whenever a scroll bar's value changes, so ScrollTo, the hand tool and the wheel
// all reach the preview through here. The whole viewport is repainted instead of shifting the old
// pixels.
void TvqxPreviewWorkspace::scrollContentsBy(int, int) {
  viewport()->update();
  FPreview.WorkspaceScrolled(*this);
}

// ---- mouse and keys ---------------------------------------------------------------------------

void TvqxPreviewWorkspace::PassMouse(QMouseEvent* event, int kind) {
  const QPoint p = event->position().toPoint();
  const QPoint o = Offset();
  const int index = FPageList.FindPage(p.y() + o.y(), p.x() + o.x());
  const TvqxPageRect b = PageBounds(index);
  // The page found need not contain the point, which may lie in a gap or beside the pages; such a
  // point is reported as outside.
  if (!b.Contains(p.x() + o.x(), p.y() + o.y())) {
    FPreview.MouseOutsidePages(*this);
    return;
  }
  FPreview.WorkspaceMouse(*this, index, p.x(), p.y(), b.Left - o.x(), b.Top - o.y(), ButtonOf(event->button()),
                          ShiftOf(event->modifiers()), static_cast<TvqxMouseEventKind>(kind), event->globalPosition().toPoint());
}

void TvqxPreviewWorkspace::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() == Qt::LeftButton) {
    FDown = true;
    FDragged = false;
    FLastPoint = event->position().toPoint();
    // Decided once, on the press: letting go of Shift during the drag does not turn the band into
    // scrolling.
    FSelecting = !FIsThumbnail && (event->modifiers() & Qt::ShiftModifier) && FPreview.Buttons().Contains(pbSelection);
    FSelectRect = QRect();
  }
  if (!FIsThumbnail) PassMouse(event, meDown);
}

void TvqxPreviewWorkspace::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (FDown && FSelecting) {
    // FLastPoint stays at the press here, as the band's fixed corner, whereas the hand tool moves
    // it along with the mouse.
    FSelectRect = QRect(FLastPoint, p);
    FDragged = FDragged || (p - FLastPoint).manhattanLength() >= QApplication::startDragDistance();
    viewport()->update();
    return;
  }
  if (FDown) {
    // The hand tool: the pages follow the mouse.
    const QPoint d = p - FLastPoint;
    // Smaller movements still count as a click. With a drag distance of 10, a move of (6, 3) is 9
    // and does nothing, while (7, 4) is 11 and starts the drag. FLastPoint waits until then, so
    // the first scroll makes up the whole distance.
    if (d.manhattanLength() > 0) FDragged = FDragged || d.manhattanLength() >= QApplication::startDragDistance();
    if (FDragged) {
      ScrollTo(horizontalScrollBar()->value() - d.x(), verticalScrollBar()->value() - d.y());
      FLastPoint = p;
    }
    return;
  }
  if (!FIsThumbnail) PassMouse(event, meMove);
}

void TvqxPreviewWorkspace::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDown = FDown;
  FDown = false;
  // A drag ends here, so the preview gets neither an up nor a click for it.
  if (FDragged) {
    FDragged = false;
    if (FSelecting) EndSelection();
    return;
  }
  FSelecting = false;
  if (FIsThumbnail) {
    if (wasDown) FPreview.ThumbnailClicked(PageAt(event->position().toPoint().y(), event->position().toPoint().x()));
    return;
  }
  PassMouse(event, meUp);
  // A button up is a click, or a double click when it follows the last click quickly enough.
  const qint64 now = event->timestamp();
  // FTimeOffset is 0 when no click is waiting for a second. With an interval of 400 ms, clicks at
  // 1000 and 1300 give a click and a double click; the reset to 0 then makes one at 1500 a plain
  // click again instead of a second double click.
  const bool dbl = FTimeOffset != 0 && now - FTimeOffset <= QApplication::doubleClickInterval();
  FTimeOffset = dbl ? 0 : now;
  PassMouse(event, dbl ? meDblClick : meClick);
}

void TvqxPreviewWorkspace::EndSelection() {
  // The objects inside the band, on the page under its centre, in page pixels at 100 %.
  FSelecting = false;
  // A drag up or to the left gives a band of negative size, which has to be turned round before
  // its edges are used.
  const QRect band = FSelectRect.normalized();
  FSelectRect = QRect();
  const QPoint o = Offset();
  const int index = FPageList.FindPage(band.center().y() + o.y(), band.center().x() + o.x());
  const TvqxPageRect page = PageBounds(index);
  // View to content to page: a band edge at 120 with a scroll offset of 30 and a page left of 50
  // is 100 pixels into the page, which is 50 at zoom 2.
  const double left = (band.left() + o.x() - page.Left) / FZoom, top = (band.top() + o.y() - page.Top) / FZoom;
  FPreview.SelectInRect(index, RectD{left, top, left + band.width() / FZoom, top + band.height() / FZoom});
  viewport()->update();
}

void TvqxPreviewWorkspace::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's own double click counts as a press; the release decides between click and double click.
  mousePressEvent(event);
}

void TvqxPreviewWorkspace::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  if (event->modifiers() & Qt::ControlModifier) {
    // A wheel notch is 120 units, so one notch passes 1.0, and finer wheels pass fractions.
    FPreview.WheelZoom(angle.y() / 120.0);
    event->accept();
    return;
  }
  const bool horizontal = angle.x() != 0 && angle.y() == 0;
  const int notches = (horizontal ? angle.x() : angle.y()) / 120;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  // Turning the wheel away from the user gives a positive delta and must lower the value to scroll
  // up: 240 is two notches, or 40 pixels.
  bar->setValue(bar->value() - notches * kWheelStep);
  event->accept();
}

void TvqxPreviewWorkspace::keyPressEvent(QKeyEvent* event) {
  // The preview has the first say; keys it does not take go to the scroll area, which handles the
  // usual scrolling keys.
  if (!FPreview.HandleKey(event->key(), event->modifiers())) QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace vqx
