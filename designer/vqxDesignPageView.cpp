/*
 * Shows the session's current page and turns mouse, keyboard, wheel and drag input into calls on
 * the workspace model, the in-place editors and the containers. Report coordinates start at the
 * corner inside the page margins; Origin, ToReport and ToScreen relate them to viewport pixels
 * through FScale and the scroll bars. Painting reads the page afresh from the session, so
 * PageChanged after an edit brings the view up to date. Zooming only emits ScaleRequested; the
 * scale itself changes in SetScale.
 */
#include "designer/vqxDesignPageView.h"

#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/vqxNumbers.h"
#include "designer/core/vqxDesignContainers.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "output/vqxInPlaceEditors.h"
#include "platform/vqxClipboard.h"
#include "platform/vqxQtCanvas.h"
#include "preview/vqxInPlaceHostWidget.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxView.h"

namespace vqx {
namespace {

constexpr int kBorder = 20;  // around the paper
// Side of a selection handle in pixels, whatever the scale.
constexpr int kHandle = 5;
const QColor kBackground(0xe6, 0xe8, 0xeb);
const QColor kMargin(0xc8, 0xcc, 0xd2);
const QColor kCaption(0xdc, 0xe7, 0xf5);
const QColor kCaptionText(0x3a, 0x4a, 0x60);
const QColor kSelection(0x2f, 0x74, 0xd0);
const QColor kGuide(0x2f, 0xa8, 0xd0);
const QColor kAlignLine(0xe0, 0x4a, 0x9a);

// Null both without a page and for a page that isn't a report page, so callers also use it as a
// test.
TvqxReportPage* ReportPage(TvqxDesignSession& s) { return dynamic_cast<TvqxReportPage*>(s.Page()); }

QSizeF PaperSize(TvqxDesignSession& s) {
  if (TvqxReportPage* p = ReportPage(s)) return {p->Width(), p->Height()};
  // Pages of other kinds get a minimum area to work in: 250 by 500 is shown as 400 by 500.
  if (TvqxPage* p = s.Page()) return {std::max(p->Width(), 400.0), std::max(p->Height(), 300.0)};
  return {};
}

// Only report pages have margins here; on others report coordinates start at the corner of the
// paper.
QPointF MarginOrigin(TvqxDesignSession& s) {
  if (TvqxReportPage* p = ReportPage(s)) return {p->LeftMargin() * vq01cm, p->TopMargin() * vq01cm};
  return {};
}

Qt::CursorShape ShapeOf(TvqxCursorType c) {
  switch (c) {
    case crTopLeft:
    case crBottomRight:
      return Qt::SizeFDiagCursor;
    case crTopRight:
    case crBottomLeft:
      return Qt::SizeBDiagCursor;
    case crLeftMiddle:
    case crRightMiddle:
      return Qt::SizeHorCursor;
    case crTopMiddle:
    case crBottomMiddle:
    case crBandEdge:
      return Qt::SizeVerCursor;
    case crLineStart:
    case crLineEnd:
      return Qt::CrossCursor;
    case crInPlaceEdit:
      return Qt::IBeamCursor;
    case crColumnSplit:
      return Qt::SplitHCursor;
    case crRowSplit:
      return Qt::SplitVCursor;
    case crCellSplit:
      return Qt::SizeAllCursor;
    case crSelectColumn:
    case crSelectRow:
      return Qt::PointingHandCursor;
    case crMoveAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// The point must already be in report coordinates, as the model works in those and not in pixels.
TvqxMouse MouseOf(const QPointF& at, Qt::KeyboardModifiers keys, bool right) {
  TvqxMouse m;
  m.X = at.x();
  m.Y = at.y();
  m.Shift = keys & Qt::ShiftModifier;
  m.Ctrl = keys & Qt::ControlModifier;
  m.Alt = keys & Qt::AltModifier;
  m.Right = right;
  return m;
}

// Entries that don't parse as a number are skipped, so the result can be shorter than the list.
std::vector<double> Guides(const StringList& list) {
  std::vector<double> out;
  for (const std::string& g : list) {
    double v = 0;
    if (TryStrToFloat(g, v)) out.push_back(v);
  }
  return out;
}

}  // namespace

TvqxDesignPageView::TvqxDesignPageView(TvqxDesignSession& session, QWidget* parent)
    : QAbstractScrollArea(parent),
      FSession(session),
      FModel(std::make_unique<TvqxWorkspaceModel>(session)),
      FTool(TvqxDesignTool::Select) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  // Without tracking, Qt sends moves only while a button is held, and hovering, cursor shapes and
  // PointerMoved would stop working.
  viewport()->setMouseTracking(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setFrameShape(QFrame::NoFrame);
  FModel->OnEdit = [this](TvqxComponent&) { emit EditRequested(); };
  // Registered before the editor set below is built, so that the set can find the standard
  // editors.
  vqxRegisterStandardInPlaceEditors();
  FEditors = std::make_unique<TvqxInPlaceEditors>(evDesigner);
  // Runs when an in-place edit has changed an object. The containers are told first, so that they
  // can adapt before the page is measured and repainted.
  FHost = std::make_unique<TvqxInPlaceHostWidget>(*viewport(), [this](TvqxComponent& object) {
    for (const auto& container : FSession.Containers()) container->EditedInPlace(object);
    FSession.SetModified(true);
    PageChanged();
  });
}

// Defined here because deleting the unique_ptr members needs their complete types.
TvqxDesignPageView::~TvqxDesignPageView() = default;

// Builds a new set and repaints, because the field button is drawn from what the editors report.
void TvqxDesignPageView::ReloadInPlaceEditors() {
  FEditors = std::make_unique<TvqxInPlaceEditors>(evDesigner);
  viewport()->update();
}

// Copies what the selected objects hold, not the objects themselves. Bands are left out. A single
// object is tried as a picture first and falls back to text; several objects are joined as text in
// reading order. Returns false when there was nothing to copy.
bool TvqxDesignPageView::CopyContent() {
  std::vector<TvqxComponent*> objects;
  for (TComponent* c : FSession.SelectedObjects())
    if (auto* v = dynamic_cast<TvqxComponent*>(c); v && !v->IsBand()) objects.push_back(v);
  std::string bytes;
  if (objects.size() == 1 && FEditors->CopyPicture(*objects[0], bytes)) return SetClipboardPicture(bytes);
  std::string text;
  if (objects.empty() || !FEditors->CopyContent(vqxReadingOrder(objects), text)) return false;
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  return true;
}

// Built anew for each call, since the offset changes with scrolling and the scale with zooming.
// The offset is the report origin in viewport pixels.
TvqxInPlaceContext TvqxDesignPageView::InPlaceContext() {
  TvqxInPlaceContext k;
  k.Host = FHost.get();
  const QPointF o = Origin();
  k.OffsetX = o.x();
  k.OffsetY = o.y();
  k.Scale = FScale;
  k.DevicePPI = logicalDpiX();
  k.TextTool = FTool == TvqxDesignTool::Text;
  k.Mode = evDesigner;
  return k;
}

void TvqxDesignPageView::DrawFieldButton(QPainter& painter, TvqxComponent& object) {
  // Only objects lying directly on a data band get the button.
  if (!object.Parent() || !dynamic_cast<TvqxDataBand*>(object.Parent())) return;
  const TvqxInPlaceContext k = InPlaceContext();
  for (TvqxInPlaceEditor* editor : FEditors->EditorsOf(object)) {
    const TvqxRect a = editor->ActiveRect(object, k);
    // An all-zero rectangle means that this editor has no button to show.
    if (a == TvqxRect{}) continue;
    const QPointF at = ToScreen(object.AbsLeft(), object.AbsTop());
    // The active rectangle is relative to the object's top left corner and already in pixels, so
    // it is added without scaling.
    const QRectF r(std::round(at.x()) + a.Left, std::round(at.y()) + a.Top, a.Right - a.Left, a.Bottom - a.Top);
    painter.setPen(QPen(QColor(0x8a, 0x93, 0x9e), 1));
    painter.setBrush(QColor(0xf4, 0xf5, 0xf7));
    // Half a pixel inwards puts the one-pixel pen on pixel centres and keeps the frame within the
    // button.
    painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    const QPointF c = r.center();
    // The arrow is half as wide as the button and a quarter as high: a button 16 wide gets an
    // arrow 8 wide and 4 high.
    const double w = r.width() / 4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x33, 0x3a, 0x44));
    painter.drawPolygon(QPolygonF({QPointF(c.x() - w, c.y() - w / 2), QPointF(c.x() + w, c.y() - w / 2), QPointF(c.x(), c.y() + w / 2)}));
  }
}

void TvqxDesignPageView::SetScale(double scale) {
  FScale = scale;
  // The page's size in pixels follows the scale, so the scroll ranges need updating as well as the
  // picture.
  PageChanged();
}

void TvqxDesignPageView::SetShowGrid(bool on) {
  FShowGrid = on;
  viewport()->update();
}

void TvqxDesignPageView::SetShowGuides(bool on) {
  FShowGuides = on;
  viewport()->update();
}

// A null class cancels a pending insertion and leaves the model's tool alone.
void TvqxDesignPageView::SetInsertion(const ClassInfo* cls, std::uint16_t flags) {
  FModel->SetInsertion(cls, flags);
  if (cls) FModel->SetTool(TvqxDesignTool::Select);
}

const ClassInfo* TvqxDesignPageView::Insertion() const noexcept { return FModel->Insertion(); }

// Drops a pending insertion, since it would otherwise compete with the new tool for the next
// press. FTool is kept here too because panning and zooming are handled by the view and not by the
// model.
void TvqxDesignPageView::SetTool(TvqxDesignTool tool) {
  FTool = tool;
  FModel->SetInsertion(nullptr);
  FModel->SetTool(tool);
  viewport()->setCursor(tool == TvqxDesignTool::Hand   ? Qt::OpenHandCursor
                        : tool == TvqxDesignTool::Zoom ? Qt::CrossCursor
                        : tool == TvqxDesignTool::Text ? Qt::IBeamCursor
                                                       : Qt::ArrowCursor);
}

QSize TvqxDesignPageView::PageExtent() const {
  const QSizeF paper = PaperSize(FSession);
  // Rounded up so that the last partial pixel can be scrolled to. A width of 718.2 at scale 1.5 is
  // 1077.3, which gives 1078 plus two borders of 20, or 1118.
  return {static_cast<int>(std::ceil(paper.width() * FScale)) + 2 * kBorder,
          static_cast<int>(std::ceil(paper.height() * FScale)) + 2 * kBorder};
}

// Viewport position of report point (0, 0), the corner inside the margins. A page narrower than
// the view is centred: with 1000 pixels of view and an extent of 800 the paper starts at 100 + 20
// = 120. Vertically it stays at the top. A wider page starts at the border, less the scroll
// position.
QPointF TvqxDesignPageView::Origin() const {
  const QSize extent = PageExtent();
  const double left = std::max(0, (viewport()->width() - extent.width()) / 2) + kBorder - horizontalScrollBar()->value();
  const double top = kBorder - verticalScrollBar()->value();
  const QPointF margin = MarginOrigin(FSession);
  return {left + margin.x() * FScale, top + margin.y() * FScale};
}

// Inverse of ToScreen; the scale must not be zero.
QPointF TvqxDesignPageView::ToReport(const QPoint& point) const {
  const QPointF o = Origin();
  return {(point.x() - o.x()) / FScale, (point.y() - o.y()) / FScale};
}

QPointF TvqxDesignPageView::ToScreen(double x, double y) const {
  const QPointF o = Origin();
  return {o.x() + x * FScale, o.y() + y * FScale};
}

void TvqxDesignPageView::PageChanged() {
  // Goes first, because a smaller range can change the scroll position, which Origin reads while
  // painting.
  UpdateScrollBars();
  viewport()->update();
}

void TvqxDesignPageView::UpdateScrollBars() {
  const QSize extent = PageExtent();
  // A page that fits gets the range 0 to 0, so its scroll offset is zero.
  horizontalScrollBar()->setRange(0, std::max(0, extent.width() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setRange(0, std::max(0, extent.height() - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
}

void TvqxDesignPageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// No pixels are shifted; the next paint reads the new scroll values through Origin.
void TvqxDesignPageView::scrollContentsBy(int, int) { viewport()->update(); }

void TvqxDesignPageView::DrawGrid(QPainter& painter, const QRectF& paper) const {
  const QPointF o = Origin();
  const TvqxDesignerUnits units = FSession.Units();
  // Report pages in centimetres or inches get ruled lines, and all other cases get dots at the
  // session's grid steps.
  const bool lines = ReportPage(FSession) && (units == duCM || units == duInches);
  if (lines) {
    // Lines every millimetre (tenth of an inch), the whole units darker; on the cm grid only
    // every fifth line besides the tenth.
    const double step = (units == duCM ? vq01cm : 9.6) * FScale;
    // Lines closer than three pixels would merge into a grey area.
    if (step < 3) return;
    const QColor base(0xe8, 0xe8, 0xe8), light(0xf8, 0xf8, 0xf8);
    const auto draw = [&](bool vertical) {
      const double from = vertical ? paper.left() : paper.top(), to = vertical ? paper.right() : paper.bottom();
      const double zero = vertical ? o.x() : o.y();
      // Lines are counted from the margin corner and not from the paper's edge, so the index is
      // negative in the left and top margins. With the origin at 100, the paper at 20 and a step
      // of 15, the first index is -5 and its line lies at 25.
      const long first = static_cast<long>(std::ceil((from - zero) / step));
      for (long i = first; zero + i * step <= to; ++i) {
        if (units == duCM && i % 5 != 0) continue;
        painter.setPen(QPen(i % 10 == 0 ? base : light, 1));
        const double at = zero + i * step;
        if (vertical) painter.drawLine(QPointF(at, paper.top()), QPointF(at, paper.bottom()));
        else painter.drawLine(QPointF(paper.left(), at), QPointF(paper.right(), at));
      }
    };
    draw(true);
    draw(false);
    return;
  }
  const double stepX = FSession.GridStepX() * FScale, stepY = FSession.GridStepY() * FScale;
  if (stepX < 4 || stepY < 4) return;  // too dense to help
  painter.setPen(QPen(QColor(0xc8, 0xcc, 0xd2), 1));
  // The dots begin at the report origin, so they coincide with the points reached by whole grid
  // steps.
  for (double x = o.x(); x < paper.right(); x += stepX)
    for (double y = o.y(); y < paper.bottom(); y += stepY) painter.drawPoint(QPointF(x, y));
}

void TvqxDesignPageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The viewport doesn't fill its own background, so each paint has to cover all of it. Without a
  // page this is all that is drawn.
  painter.fillRect(viewport()->rect(), kBackground);
  TvqxPage* page = FSession.Page();
  if (!page) return;
  const QPointF margin = MarginOrigin(FSession);
  const QPointF o = Origin();
  const QSizeF paperSize = PaperSize(FSession);
  // Goes back from the margin corner to the corner of the paper.
  const QRectF paper(o.x() - margin.x() * FScale, o.y() - margin.y() * FScale, paperSize.width() * FScale,
                     paperSize.height() * FScale);
  // The shadow is painted first, so that the paper leaves only its right and bottom edges showing.
  painter.fillRect(paper.translated(2, 2), QColor(0, 0, 0, 40));
  painter.fillRect(paper, Qt::white);
  if (FShowGrid) DrawGrid(painter, paper);
  TvqxReportPage* rp = ReportPage(FSession);
  if (rp) {
    painter.setPen(QPen(kMargin, 1, Qt::DashLine));
    painter.drawRect(QRectF(o, QPointF(paper.right() - rp->RightMargin() * vq01cm * FScale,
                                       paper.bottom() - rp->BottomMargin() * vq01cm * FScale)));
  }

  // Bands with their caption strips, then every object on its canvas; only what the viewport
  // shows is drawn, since a long page holds thousands of objects.
  const double caption = FSession.BandCaptionHeight() * FScale;
  // Widened by the handle size, as the handles of an object just outside the view can reach into
  // it.
  const QRectF visible = QRectF(viewport()->rect()).adjusted(-kHandle, -kHandle, kHandle, kHandle);
  const auto rectOf = [&](const TvqxComponent* c) {
    return QRectF(o.x() + c->AbsLeft() * FScale, o.y() + c->AbsTop() * FScale, c->Width() * FScale,
                  c->Height() * FScale);
  };
  const auto onScreen = [&](const TvqxComponent* c) {
    // Normalized because a size can be negative, and widened because a flat line has no area and
    // wouldn't intersect. The extra height on top keeps a band whose caption strip alone is in
    // view.
    return rectOf(c).normalized().adjusted(-1, -caption - 1, 1, 1).intersects(visible);
  };
  QFont captionFont = font();
  // Grows with the scale only up to 1.5 and never drops below 9 pixels: scale 0.5 gives 9 and
  // scale 2 gives 16.
  captionFont.setPixelSize(std::max(9, static_cast<int>(11 * std::min(FScale, 1.5))));
  for (TvqxComponent* c : page->Objects()) {
    auto* band = dynamic_cast<TvqxBand*>(c);
    if (!band || band->IsNullBand() || caption <= 0 || !onScreen(band)) continue;
    // The strip lies directly above the band's top edge, outside its own rectangle.
    const QRectF strip(o.x() + band->AbsLeft() * FScale, o.y() + band->AbsTop() * FScale - caption,
                       band->Width() * FScale, caption);
    painter.fillRect(strip, kCaption);
    painter.setPen(kCaptionText);
    painter.setFont(captionFont);
    painter.drawText(strip.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(band->GetBandName() + ": " + band->Name()));
  }
  const std::vector<TvqxComponent*> all = page->AllObjects();
  {
    // The block ends the canvas before the painter is used directly again for outlines and
    // handles.
    QtCanvas canvas(painter, CanvasKind::Widget);
    for (TvqxComponent* c : all) {
      auto* view = dynamic_cast<TvqxReportComponent*>(c);
      if (!view || !c->Visible() || !onScreen(c)) continue;
      try {
        view->Draw(canvas, FScale, FScale, o.x(), o.y());
      } catch (const std::exception&) {
        // An object that cannot draw itself at design time still shows its outline below.
      }
    }
  }
  // Outlines and handles follow the pixel grid, and smoothing would blur them.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (TvqxComponent* c : all) {
    if (!onScreen(c)) continue;
    const QRectF r = rectOf(c);
    if (c->IsBand()) {
      painter.setPen(QPen(kMargin, 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
    }
    if (!FSession.SelectedObjects().Contains(c)) continue;
    // A part of a container (a table's cell) shows its selection through the container's marks.
    if (c->ComponentStyle().Contains(cstInsideContainer)) continue;
    painter.setPen(QPen(kSelection, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.normalized());
    // Handles are blue for a single selected object and grey when several are selected.
    painter.setBrush(FSession.SelectedObjects().Count() == 1 ? kSelection : QColor(0x9a, 0xa3, 0xad));
    for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                             QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()),
                             QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())})
      painter.drawRect(QRectF(p.x() - kHandle / 2.0, p.y() - kHandle / 2.0, kHandle, kHandle));
    if (FSession.SelectedObjects().Count() == 1 && !c->IsBand()) DrawFieldButton(painter, *c);
  }
  // Drawn after the objects, so that grips and drop zones lie on top of them.
  DrawContainerMarks(painter);
  // Guides, alignment lines, the rubber band and the insertion frame.
  if (rp && FShowGuides) {
    painter.setPen(QPen(kGuide, 1, Qt::DashLine));
    // Guide positions count from the margin corner, while the lines run across the whole paper;
    // hence the negative margin as the starting point.
    for (double x : Guides(rp->VGuides())) painter.drawLine(ToScreen(x, -margin.y()), QPointF(o.x() + x * FScale, paper.bottom()));
    for (double y : Guides(rp->HGuides())) painter.drawLine(ToScreen(-margin.x(), y), QPointF(paper.right(), o.y() + y * FScale));
  }
  painter.setPen(QPen(kAlignLine, 1));
  for (const TvqxAlignLine& l : FModel->AlignLines()) painter.drawLine(ToScreen(l.X1, l.Y1), ToScreen(l.X2, l.Y2));
  const auto frame = [&](const TvqxRect& r, Qt::PenStyle style) {
    // An all-zero rectangle stands for no frame.
    if (r == TvqxRect{}) return;
    painter.setPen(QPen(kSelection, 1, style));
    painter.setBrush(QColor(0x2f, 0x74, 0xd0, 24));
    painter.drawRect(QRectF(ToScreen(r.Left, r.Top), ToScreen(r.Right, r.Bottom)).normalized());
  };
  frame(FModel->SelectionRect(), Qt::DotLine);
  // Both corners are equal until the mouse has been dragged, and Zoom sets them equal again
  // afterwards.
  if (FTool == TvqxDesignTool::Zoom && FZoomFrom != FZoomTo) {
    painter.setPen(QPen(kSelection, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(FZoomFrom, FZoomTo).normalized());
  }
  frame(FModel->InsertionFrame(), Qt::SolidLine);
}

// Collects the marks of all containers in report coordinates and draws them in the order given, so
// later marks cover earlier ones.
void TvqxDesignPageView::DrawContainerMarks(QPainter& painter) const {
  std::vector<TvqxDesignMark> marks;
  for (const auto& container : FSession.Containers()) container->Marks(marks);
  const QColor strip(0xe4, 0xe9, 0xf0), stripSelected(0x9c, 0xbc, 0xe8), handle(0x5a, 0x66, 0x75);
  for (const TvqxDesignMark& m : marks) {
    const QRectF r = QRectF(ToScreen(m.Rect.Left, m.Rect.Top), ToScreen(m.Rect.Right, m.Rect.Bottom)).normalized();
    switch (m.Kind) {
      case TvqxMarkKind::Strip:
        painter.fillRect(r, strip);
        painter.setPen(QPen(QColor(0xb4, 0xbd, 0xc8), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
      case TvqxMarkKind::StripSelected:
        painter.fillRect(r, stripSelected);
        break;
      case TvqxMarkKind::MoveHandle: {
        painter.setPen(QPen(handle, 1));
        painter.setBrush(QColor(0xff, 0xff, 0xff, 220));
        painter.drawRect(r);
        // A cross of arrows out of the centre.
        const QPointF c = r.center();
        // The arms end two pixels before the edge: a handle of 16 by 16 gets arms of 6.
        const double a = std::min(r.width(), r.height()) / 2 - 2;
        painter.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        break;
      }
      case TvqxMarkKind::SizeHandle:
        painter.setPen(QPen(handle, 1));
        painter.setBrush(QColor(0xf4, 0xf5, 0xf7));
        painter.drawRect(r);
        painter.drawLine(r.topLeft() + QPointF(4, 4), r.bottomRight() - QPointF(4, 4));
        painter.drawLine(r.bottomRight() - QPointF(4, 4), r.bottomRight() - QPointF(4, 9));
        painter.drawLine(r.bottomRight() - QPointF(4, 4), r.bottomRight() - QPointF(9, 4));
        break;
      case TvqxMarkKind::SelectedCells:
        // Hatched in navy on no background, so the text stays readable.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(QColor(0x00, 0x00, 0x80, 150), Qt::BDiagPattern));
        painter.drawRect(r);
        painter.setPen(QPen(kSelection, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
      case TvqxMarkKind::GridLine:
        painter.setPen(QPen(kSelection, 2));
        // For a rectangle without width or height the diagonal is the straight grid line itself.
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
      case TvqxMarkKind::NewSize:
        painter.setPen(QPen(kSelection, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
      case TvqxMarkKind::DropZone:
      case TvqxMarkKind::DropZoneActive: {
        const bool active = m.Kind == TvqxMarkKind::DropZoneActive;
        painter.fillRect(r, active ? QColor(0xe3, 0xe3, 0xe8) : QColor(Qt::white));
        painter.setPen(QPen(handle, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        if (m.Text.empty()) break;
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(r, Qt::AlignCenter, QString::fromStdString(m.Text));
        break;
      }
    }
  }
}

void TvqxDesignPageView::UpdateCursor(const QPointF& at) {
  // The other tools keep the cursor that SetTool gave them.
  if (FTool != TvqxDesignTool::Select) return;
  // Hover returns true when what is shown under the pointer changed, and only then is a repaint
  // needed.
  if (FModel->Hover(at.x(), at.y())) viewport()->update();
  const bool alt = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
  viewport()->setCursor(FModel->Insertion() ? Qt::CrossCursor : ShapeOf(FModel->CursorAt(at.x(), at.y(), alt)));
}

void TvqxDesignPageView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const QPoint screen = event->position().toPoint();
  const QPointF at = ToReport(screen);
  if (FTool == TvqxDesignTool::Hand && event->button() == Qt::LeftButton) {
    FPanning = true;
    FHandFrom = screen;
    viewport()->setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (FTool == TvqxDesignTool::Zoom) {
    FZoomFrom = screen;
    FZoomTo = screen;
    // Kept for the release, where the left button zooms in and another one zooms out.
    FZoomButton = event->button();
    return;
  }
  if (event->button() == Qt::RightButton) return;  // the context menu takes it
  // Compared at release to tell a click of the text tool from a drag: up to 5 pixels across and
  // down together still count as a click, so 3 and 2 do and 3 and 3 don't.
  FPressAt = screen;
  // A container's handle (a table's grid line) comes before the editors of the object under it.
  const auto& containers = FSession.Containers();
  const bool handle = std::any_of(containers.begin(), containers.end(),
                                  [&at](const auto& c) { return c->CursorAt(at.x(), at.y()) != crNone; });
  // Only an object that is already selected passes the press to its editors; the first click on it
  // goes to the model.
  if (FTool == TvqxDesignTool::Select && !FModel->Insertion() && !handle) {
    TvqxComponent* hit = FSession.ObjectAt(at.x(), at.y());
    if (hit && !hit->IsBand() && FSession.SelectedObjects().Contains(hit) &&
        FEditors->MouseDown(*hit, screen.x(), screen.y(), InPlaceContext()))
      return;
  }
  FModel->MouseDown(MouseOf(at, event->modifiers(), false));
  viewport()->update();
}

void TvqxDesignPageView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint screen = event->position().toPoint();
  const QPointF at = ToReport(screen);
  // Sent before any tool handles the move, so listeners follow the pointer while panning and
  // zooming too.
  emit PointerMoved(at.x(), at.y());
  if (FPanning) {
    const QPoint d = screen - FHandFrom;
    FHandFrom = screen;
    // Subtracted so that the paper follows the hand: dragging 10 pixels to the right lowers the
    // scroll value by 10.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
    return;
  }
  if (FTool == TvqxDesignTool::Zoom && event->buttons()) {
    FZoomTo = screen;
    viewport()->update();
    return;
  }
  // A plain hover only updates the cursor. A simulated move, as started by FollowMouse, has no
  // button down and still has to reach the model.
  if (!(event->buttons() & Qt::LeftButton) && !FModel->Simulating()) {
    UpdateCursor(at);
    return;
  }
  FModel->MouseMove(MouseOf(at, event->modifiers(), false));
  // Dragging past the edge scrolls so that the mouse stays in view.
  const QRect view = viewport()->rect();
  // Scrolls 20 pixels for each move event that arrives while the pointer is outside.
  if (screen.y() > view.bottom()) verticalScrollBar()->setValue(verticalScrollBar()->value() + 20);
  if (screen.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 20);
  viewport()->update();
}

void TvqxDesignPageView::mouseReleaseEvent(QMouseEvent* event) {
  if (FPanning) {
    FPanning = false;
    // Back to the open hand, as panning starts only with the hand tool.
    viewport()->setCursor(Qt::OpenHandCursor);
    return;
  }
  if (FTool == TvqxDesignTool::Zoom) {
    // Uses the point of release and not FZoomTo, which holds the last move.
    Zoom(QRect(FZoomFrom, event->position().toPoint()).normalized(), FZoomButton == Qt::LeftButton);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // Read before MouseUp, because the release can end the gesture.
  const bool inserting = FModel->Gesture() == TvqxGesture::InsertObject || FModel->Gesture() == TvqxGesture::InsertLine;
  const QPoint screen = event->position().toPoint();
  const QPointF at = ToReport(screen);
  FModel->MouseUp(MouseOf(at, event->modifiers(), false));
  if (inserting) emit Inserted();
  // A click of the text tool edits the text under it where it stands.
  if (FTool == TvqxDesignTool::Text && (screen - FPressAt).manhattanLength() <= 5)
    if (TvqxComponent* hit = FSession.ObjectAt(at.x(), at.y()); hit && !hit->IsBand())
      FEditors->MouseUp(*hit, screen.x(), screen.y(), InPlaceContext());
  // The release may have resized or moved objects, so the scroll ranges are renewed as well.
  PageChanged();
}

// Starts a move that follows the pointer without a button held. When the pointer is outside the
// viewport, the move starts from the centre of the view.
void TvqxDesignPageView::FollowMouse() {
  const QPoint inside = viewport()->mapFromGlobal(QCursor::pos());
  const QPointF at = viewport()->rect().contains(inside) ? ToReport(inside) : ToReport(viewport()->rect().center());
  FModel->StartSimulatedMove(at.x(), at.y());
  viewport()->update();
}

void TvqxDesignPageView::Zoom(const QRect& area, bool in) {
  FZoomFrom = FZoomTo = {};
  double scale = FScale;
  QPointF centre = area.center();
  // A rectangle of more than 5 pixels each way is fitted, and anything smaller counts as a click.
  // In a view of 816 by 616 an area of 200 by 100 allows factors of 4 and 6, and the smaller one
  // is used so that all of it fits.
  if (area.width() > 5 && area.height() > 5) {
    // The rectangle fills the view, less a margin.
    scale = FScale * std::min((viewport()->width() - 16.0) / area.width(), (viewport()->height() - 16.0) / area.height());
  } else if (in) {
    // Steps are whole from scale 1 up and quarters below: 0.75 goes to 1, and 1 goes to 2.
    scale = FScale + (FScale >= 1 ? 1 : 0.25);
  } else {
    // The reverse steps: 2 goes to 1, 1 to 0.75 and 0.5 to 0.25. At 0.4 or less the scale stays,
    // which keeps it above zero.
    scale = FScale - (FScale >= 2 ? 1 : FScale > 0.4 ? 0.25 : 0);
  }
  // Taken before the scale changes, while screen and report positions still match.
  const QPointF point = ToReport(centre.toPoint());
  // The lines below read the new FScale, so the receiver has to call SetScale before the emit
  // returns. With a queued connection they would scroll by the old scale.
  emit ScaleRequested(scale);
  // Centre the view on the point zoomed at.
  const QPointF moved = ToScreen(point.x(), point.y());
  // A point now at 900 in a view 800 wide raises the scroll value by 500, which brings it to the
  // middle. The scroll bars clamp the value at the ends of the page.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(moved.x() - viewport()->width() / 2.0));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(moved.y() - viewport()->height() / 2.0));
  viewport()->update();
}

void TvqxDesignPageView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // A wheel notch is reported as 120, so 240 gives two steps. Smaller movements divide to 0 and
  // change nothing.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) return;
  const QPointF mouse = event->position();
  const QPointF point = ToReport(mouse.toPoint());
  // Each step multiplies the scale by 1.25, so two steps in give 1.5625 times and two steps out
  // undo them.
  emit ScaleRequested(FScale * std::pow(1.25, steps));
  // Scroll so that the report point is under the mouse again.
  const QPointF moved = ToScreen(point.x(), point.y());
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(std::lround(moved.x() - mouse.x())));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(moved.y() - mouse.y())));
  viewport()->update();
  event->accept();
}

// Tries three ways to edit in turn: a container's own caption, the object's in-place editor, and
// at last the EditRequested signal. The first that takes the click ends the search.
void TvqxDesignPageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || FSession.SelectedObjects().Count() != 1) return;
  // A caption the container draws itself is edited where it stands.
  const QPointF at = ToReport(event->position().toPoint());
  for (const auto& container : FSession.Containers()) {
    TvqxContainerText text;
    if (!container->TextAt(at.x(), at.y(), text)) continue;
    const QRectF r = QRectF(ToScreen(text.Rect.Left, text.Rect.Top), ToScreen(text.Rect.Right, text.Rect.Bottom)).normalized();
    // The editor works in whole viewport pixels. The text is kept through the container's own
    // function, and when that returns false the report isn't marked as modified.
    FHost->EditText({std::round(r.left()), std::round(r.top()), std::round(r.right()), std::round(r.bottom())}, text.Text,
                    text.WordWrap, [this, keep = std::move(text.Keep)](const std::string& typed) {
                      if (!keep(typed)) return;
                      FSession.SetModified(true);
                      PageChanged();
                    });
    return;
  }
  // Objects whose container edits them in place (a table's cells) get the text control.
  if (TvqxComponent* only = FSession.SelectedObjects().First(); FSession.EditsInPlace(*only)) {
    TvqxInPlaceContext k = InPlaceContext();
    // Makes the editors treat the click as one of the text tool, whichever tool is active.
    k.TextTool = true;
    const QPoint point = event->position().toPoint();
    if (FEditors->MouseUp(*only, point.x(), point.y(), k)) return;
  }
  emit EditRequested();
}

void TvqxDesignPageView::keyPressEvent(QKeyEvent* event) {
  TvqxKey key;
  switch (event->key()) {
    case Qt::Key_Left:
      key = TvqxKey::Left;
      break;
    case Qt::Key_Right:
      key = TvqxKey::Right;
      break;
    case Qt::Key_Up:
      key = TvqxKey::Up;
      break;
    case Qt::Key_Down:
      key = TvqxKey::Down;
      break;
    case Qt::Key_Tab:
      key = TvqxKey::Tab;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      key = TvqxKey::Enter;
      break;
    case Qt::Key_Delete:
      key = TvqxKey::Delete;
      break;
    case Qt::Key_Escape:
      key = TvqxKey::Escape;
      break;
    default:
      // Keys that the model doesn't know go to the base class, which leaves its own handling
      // intact.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  const Qt::KeyboardModifiers m = event->modifiers();
  // The model returns true when the key had an effect, and only then is the page refreshed.
  if (FModel->KeyDown(key, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier)) PageChanged();
}

// Refusing the focus change lets Tab arrive in keyPressEvent, where it is passed to the model.
bool TvqxDesignPageView::focusNextPrevChild(bool) { return false; }

void TvqxDesignPageView::dragEnterEvent(QDragEnterEvent* event) {
  // Fields are taken only on a report page; without acceptance here Qt sends no drag moves or
  // drop.
  if (event->mimeData()->hasFormat(kvqxFieldsMimeType) && ReportPage(FSession)) event->acceptProposedAction();
}

void TvqxDesignPageView::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasFormat(kvqxFieldsMimeType)) return;
  event->acceptProposedAction();
  DragFieldsOver(event->position().toPoint(), true);
}

// The position doesn't matter when leaving; false tells the containers to remove their drop marks.
void TvqxDesignPageView::dragLeaveEvent(QDragLeaveEvent*) { DragFieldsOver({}, false); }

void TvqxDesignPageView::DragFieldsOver(const QPoint& at, bool over) {
  const QPointF where = ToReport(at);
  bool changed = false;
  // DragOver stands before the ||, so each container is called. The other way round, the first
  // change would keep later containers from clearing their marks.
  for (const auto& container : FSession.Containers()) changed = container->DragOver(where.x(), where.y(), over) || changed;
  if (changed) viewport()->update();
}

void TvqxDesignPageView::dropEvent(QDropEvent* event) {
  if (DropFields(*event->mimeData(), event->position().toPoint())) event->acceptProposedAction();
}

// Offers the fields to the containers first, then to the editors of the object under the point,
// and finally to the model, which creates new objects. Returns false only when the data isn't in
// the fields format.
bool TvqxDesignPageView::DropFields(const QMimeData& data, const QPoint& at) {
  if (!data.hasFormat(kvqxFieldsMimeType)) return false;
  const QString text = QString::fromUtf8(data.data(kvqxFieldsMimeType));
  std::vector<TvqxDroppedField> fields;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split('\t');
    // A line holds up to three parts separated by tabs; value returns an empty string for a
    // missing part, so a short line is still accepted.
    fields.push_back({parts.value(0).toStdString(), parts.value(1).toStdString(), parts.value(2).toStdString()});
  }
  const QPointF where = ToReport(at);
  // Ends the drag display before anything is changed, since no leave event follows a drop.
  DragFieldsOver(at, false);
  for (const auto& container : FSession.Containers())
    if (container->DropFields(fields, where.x(), where.y())) {
      PageChanged();
      return true;
    }
  // Onto an object or a band's texts: the object is bound; elsewhere new texts are made.
  if (TvqxComponent* hit = FSession.ObjectAt(where.x(), where.y())) {
    std::vector<TvqxDroppedTreeField> tree;
    // The editors need only the data set and the field, so the third part is left out here.
    for (const TvqxDroppedField& f : fields) tree.push_back({f.DataSet, f.Field});
    if (FEditors->DropFields(*hit, tree, InPlaceContext())) return true;
  }
  FModel->DropFields(fields, where.x(), where.y(), FSession.DropFieldsWithCaptions());
  PageChanged();
  return true;
}

}  // namespace vqx
