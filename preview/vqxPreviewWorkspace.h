#pragma once
// One scrollable view of prepared pages: the preview's main view, or its thumbnails. It lays
// the pages out (TvqxPageList), paints only the pages in view straight from the store,
// scrolls with the hand tool, keys and the wheel, and passes the mouse on to the preview.

#include <QAbstractScrollArea>
#include <QPixmap>

class QPainter;

#include "platform/vqxCanvas.h"
#include "platform/vqxColor.h"
#include "preview/vqxPageList.h"

namespace vqx {

class TvqxCustomPreviewPages;
class TvqxPreview;

class TvqxPreviewWorkspace : public QAbstractScrollArea {
  Q_OBJECT
public:
  // Pages drawn per paint at most before and after the one at the top of the view.
  static constexpr int kPagesBefore = 60, kPagesAfter = 340;

  TvqxPreviewWorkspace(TvqxPreview& preview, bool thumbnail, QWidget* parent = nullptr);

  void SetPreviewPages(TvqxCustomPreviewPages* pages) noexcept { FPreviewPages = pages; }
  bool IsThumbnail() const noexcept { return FIsThumbnail; }
  double Zoom() const noexcept { return FZoom; }
  void SetZoom(double zoom) noexcept { FZoom = zoom; }
  // The current page, 1-based; changing it repaints the frames.
  int PageNo() const noexcept { return FPageNo; }
  void SetPageNo(int pageNo);
  TvqxPageList& PageList() noexcept { return FPageList; }
  const TvqxPageList& PageList() const noexcept { return FPageList; }
  // The width rows may take: the workspace less the scroll bar (with two pages or more) and
  // the margins; for the pages laid out, or for `pageCount` pages.
  int AvailableWidth() const { return AvailableWidth(FPageList.Count()); }
  int AvailableWidth(int pageCount) const;
  int WorkspaceHeight() const;
  int ScrollBarWidth() const;
  // Re-lays the page list and sets the scroll ranges.
  void CalcBounds();
  TvqxPageRect PageBounds(int index) const;
  // Scrolls so that page `index` (0-based) is 10 pixels below the view's top, or to `y`.
  void ScrollToPage(int index);
  void ScrollTo(int x, int y);
  QPoint Offset() const;
  // The page at the top of the view (or the one containing the point, in view coordinates).
  int PageAt(int viewY, int viewX = 0) const;

  bool RightToLeft() const noexcept { return FRTLLanguage; }
  void SetRightToLeft(bool value) noexcept { FRTLLanguage = value; }
  bool HighlightEditable() const noexcept { return FHighlightEditable; }
  void SetHighlightEditable(bool value);
  TColor BackColor() const noexcept { return FBackColor; }
  void SetBackColor(TColor value);
  TColor FrameColor() const noexcept { return FFrameColor; }
  void SetFrameColor(TColor value);
  TColor ActiveFrameColor() const noexcept { return FActiveFrameColor; }
  void SetActiveFrameColor(TColor value);

  // While locked the view shows the picture it had when it was locked.
  void Lock();
  void Unlock();
  bool Locked() const noexcept { return FLocked; }
  // The search hit to show inverted (page -1: none), in page pixels at 100 %.
  void SetHit(int page, const RectD& rect);
  // How many pages the last paint drew (for checking that only the visible ones are).
  int PagesDrawn() const noexcept { return FPagesDrawn; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void DrawPages(QPainter& painter);
  void DrawPage(QPainter& painter, int index, const QRect& r);
  void DrawHit(QPainter& painter, const QRect& page);
  void PassMouse(QMouseEvent* event, int kind);
  void DrawSelection(QPainter& painter, int index, const QRect& page);
  void EndSelection();

  TvqxPreview& FPreview;
  TvqxCustomPreviewPages* FPreviewPages = nullptr;
  TvqxPageList FPageList;
  bool FIsThumbnail;
  double FZoom = 1.0;
  int FPageNo = 1;
  TColor FActiveFrameColor = 3983359;
  TColor FBackColor = 8421504;
  TColor FFrameColor = 6316128;
  bool FRTLLanguage = false;
  bool FHighlightEditable = false;
  bool FLocked = false;
  QPixmap FCachedView;
  bool FDown = false, FDragged = false;
  bool FSelecting = false;  // Shift held on the press: the drag draws a rubber band
  QRect FSelectRect;        // the band, in view coordinates
  QPoint FLastPoint;
  qint64 FTimeOffset = 0;  // when the last click came, for double clicks
  int FHitPage = -1;
  RectD FHitRect{0, 0, 0, 0};
  int FPagesDrawn = 0;
};

}  // namespace vqx
