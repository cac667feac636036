/*
 * Paints a ruler strip beside the page view and lets the mouse add and remove guides on it.
 * Positions are held in report units; painting turns them into pixels with the view's origin and
 * scale, and clicks go back through the view's own conversion, so ruler and page agree. The
 * vertical ruler works with the page's horizontal guides and the horizontal ruler with its
 * vertical ones. Nothing is cached: each paint reads the session, view and page afresh, so a
 * change shows only after update().
 */
#include "designer/vqxDesignRuler.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/vqxNumbers.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxRulerModel.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "designer/vqxDesignPageView.h"
#include "report/vqxPage.h"

namespace vqx {
namespace {

constexpr int kThickness = 22;

// Built once and used for both measuring and drawing, so label widths match the painted text.
const QFont& RulerFont() {
  static const QFont font = [] {
    QFont f("DejaVu Sans");
    f.setPixelSize(9);
    return f;
  }();
  return font;
}

double LabelWidth(const std::string& text) {
  return QFontMetricsF(RulerFont()).horizontalAdvance(QString::fromStdString(text));
}

// Entry i of the result is entry i of the page's own list. mousePressEvent deletes by that index,
// so skipping an entry here would remove the wrong guide. The result is empty when there is no
// report page.
std::vector<double> GuidesOf(TvqxDesignSession& s, bool vertical) {
  std::vector<double> out;
  auto* page = dynamic_cast<TvqxReportPage*>(s.Page());
  if (!page) return out;
  for (const std::string& g : vertical ? page->HGuides() : page->VGuides()) {
    // An entry that is no number stays in its place, far from any click.
    double v = 0;
    out.push_back(TryStrToFloat(g, v) ? v : 1e300);
  }
  return out;
}

}  // namespace

TvqxDesignRuler::TvqxDesignRuler(TvqxDesignSession& session, TvqxDesignPageView& view, bool vertical, QWidget* parent)
    : QWidget(parent), FSession(session), FView(view), FVertical(vertical) {
  setObjectName(vertical ? "VerticalRuler" : "HorizontalRuler");
  if (vertical) setFixedWidth(kThickness);
  else setFixedHeight(kThickness);
}

QSize TvqxDesignRuler::sizeHint() const { return FVertical ? QSize(kThickness, 100) : QSize(100, kThickness); }

// Takes report units along this ruler, measured from the printable area's origin, not pixels.
void TvqxDesignRuler::SetPointer(double position) {
  FPointer = position;
  update();
}

double TvqxDesignRuler::ToReport(const QPoint& point) const {
  // Ruler and viewport are separate widgets, so the point goes through global coordinates before
  // the view converts it.
  const QPoint inView = FView.viewport()->mapFromGlobal(mapToGlobal(point));
  const QPointF at = FView.ToReport(inView);
  return FVertical ? at.y() : at.x();
}

void TvqxDesignRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xf4, 0xf5, 0xf7));
  p.setPen(QColor(0xc8, 0xcc, 0xd2));
  if (FVertical) p.drawLine(width() - 1, 0, width() - 1, height());
  else p.drawLine(0, height() - 1, width(), height() - 1);
  if (!FSession.Page()) return;
  // The page's origin in this widget's coordinates.
  const QPointF o = FView.Origin();
  const QPoint shift = mapFromGlobal(FView.viewport()->mapToGlobal(QPoint(0, 0)));
  const QPointF origin(o.x() + shift.x(), o.y() + shift.y());
  TvqxRulerParams params;
  params.Units = FSession.Units();
  params.Vertical = FVertical;
  params.Scale = FView.Scale();
  params.Origin = FVertical ? origin.y() : origin.x();
  params.Length = FVertical ? height() : width();
  params.LabelWidth = &LabelWidth;
  p.setFont(RulerFont());
  // Ticks grow inward from the last pixel: with a width of 22 the edge is 21, and a tick of length
  // 5 runs from 16 to 21.
  const int edge = FVertical ? width() - 1 : height() - 1;
  for (const TvqxRulerTick& t : vqxRulerTicks(params)) {
    p.setPen(QColor(0x6a, 0x73, 0x7e));
    if (FVertical) p.drawLine(QPointF(edge - t.Length, t.Position), QPointF(edge, t.Position));
    else p.drawLine(QPointF(t.Position, edge - t.Length), QPointF(t.Position, edge));
    if (t.Label.empty()) continue;
    const QString label = QString::fromStdString(t.Label);
    if (FVertical) {
      p.save();
      // After the turn, local x runs up the ruler and local y to the right, so the text is centred
      // on the tick and fills x from 2 to 12.
      p.translate(2, t.Position);
      p.rotate(-90);
      p.drawText(QRectF(-20, 0, 40, 10), Qt::AlignCenter, label);
      p.restore();
    } else {
      p.drawText(QRectF(t.Position - 20, 1, 40, 10), Qt::AlignCenter, label);
    }
  }
  p.setPen(QPen(QColor(0x2f, 0xa8, 0xd0), 1));
  for (double g : GuidesOf(FSession, FVertical)) {
    // With an origin at 40 and a scale of 2, a guide at 30 is drawn at pixel 100.
    const double at = (FVertical ? origin.y() : origin.x()) + g * FView.Scale();
    if (FVertical) p.drawLine(QPointF(0, at), QPointF(width(), at));
    else p.drawLine(QPointF(at, 0), QPointF(at, height()));
  }
  // A negative position draws no marker.
  if (FPointer >= 0) {
    const double at = (FVertical ? origin.y() : origin.x()) + FPointer * FView.Scale();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x74, 0xd0));
    if (FVertical) p.drawPolygon(QPolygonF({QPointF(edge - 6, at - 4), QPointF(edge, at), QPointF(edge - 6, at + 4)}));
    else p.drawPolygon(QPolygonF({QPointF(at - 4, edge - 6), QPointF(at, edge), QPointF(at + 4, edge - 6)}));
  }
}

void TvqxDesignRuler::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dynamic_cast<TvqxReportPage*>(FSession.Page())) return;
  // A horizontal ruler marks X places: its guides are vertical lines.
  FView.Model().AddGuide(!FVertical, ToReport(event->position().toPoint()));
  update();
  FView.viewport()->update();
}

void TvqxDesignRuler::mousePressEvent(QMouseEvent* event) {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  if (event->button() != Qt::RightButton || !page) return;
  const std::vector<double> guides = GuidesOf(FSession, FVertical);
  const int at = vqxGuideNear(guides, ToReport(event->position().toPoint()));
  if (at < 0) return;
  // Edited as a copy, then handed back through the setter.
  StringList list = FVertical ? page->HGuides() : page->VGuides();
  list.Delete(static_cast<size_t>(at));
  if (FVertical) page->SetHGuides(list);
  else page->SetVGuides(list);
  // The page is changed directly here, not through the workspace model as when adding, so the
  // session is marked modified by hand.
  FSession.SetModifiedBy(true, TvqxModifier::Workspace);
  update();
  FView.viewport()->update();
}

}  // namespace vqx
