#include "designer/vqxDesignPageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "designer/core/vqxDesignSession.h"
#include "platform/vqxQtCanvas.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxView.h"

namespace vqx {
namespace {

constexpr int kBorder = 20;  // around the paper
constexpr int kHandle = 5;
const QColor kBackground(0xe6, 0xe8, 0xeb);
const QColor kMargin(0xc8, 0xcc, 0xd2);
const QColor kCaption(0xdc, 0xe7, 0xf5);
const QColor kCaptionText(0x3a, 0x4a, 0x60);
const QColor kSelection(0x2f, 0x74, 0xd0);

TvqxReportPage* ReportPage(TvqxDesignSession& s) { return dynamic_cast<TvqxReportPage*>(s.Page()); }

QSizeF PaperSize(TvqxDesignSession& s) {
  if (TvqxReportPage* p = ReportPage(s)) return {p->Width(), p->Height()};
  if (TvqxPage* p = s.Page()) return {std::max(p->Width(), 400.0), std::max(p->Height(), 300.0)};
  return {};
}

QPointF MarginOrigin(TvqxDesignSession& s) {
  if (TvqxReportPage* p = ReportPage(s)) return {p->LeftMargin() * vq01cm, p->TopMargin() * vq01cm};
  return {};
}

}  // namespace

TvqxDesignPageView::TvqxDesignPageView(TvqxDesignSession& session, QWidget* parent)
    : QAbstractScrollArea(parent), FSession(session) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  setFrameShape(QFrame::NoFrame);
}

void TvqxDesignPageView::SetScale(double scale) {
  FScale = scale;
  PageChanged();
}

void TvqxDesignPageView::SetShowGrid(bool on) {
  FShowGrid = on;
  viewport()->update();
}

QSize TvqxDesignPageView::PageExtent() const {
  const QSizeF paper = PaperSize(FSession);
  return {static_cast<int>(std::ceil(paper.width() * FScale)) + 2 * kBorder,
          static_cast<int>(std::ceil(paper.height() * FScale)) + 2 * kBorder};
}

QPointF TvqxDesignPageView::Origin() const {
  const QSize extent = PageExtent();
  const double left = std::max(0, (viewport()->width() - extent.width()) / 2) + kBorder - horizontalScrollBar()->value();
  const double top = kBorder - verticalScrollBar()->value();
  const QPointF margin = MarginOrigin(FSession);
  return {left + margin.x() * FScale, top + margin.y() * FScale};
}

QPointF TvqxDesignPageView::ToReport(const QPoint& point) const {
  const QPointF o = Origin();
  return {(point.x() - o.x()) / FScale, (point.y() - o.y()) / FScale};
}

void TvqxDesignPageView::PageChanged() {
  UpdateScrollBars();
  viewport()->update();
}

void TvqxDesignPageView::UpdateScrollBars() {
  const QSize extent = PageExtent();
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

void TvqxDesignPageView::scrollContentsBy(int, int) { viewport()->update(); }

void TvqxDesignPageView::DrawGrid(QPainter& painter, const QRectF& paper) const {
  const double stepX = FSession.GridStepX() * FScale, stepY = FSession.GridStepY() * FScale;
  if (stepX < 4 || stepY < 4) return;  // too dense to help
  painter.setPen(QPen(QColor(0xd6, 0xda, 0xe0), 1));
  const QPointF o = Origin();
  for (double x = o.x(); x < paper.right(); x += stepX)
    for (double y = o.y(); y < paper.bottom(); y += stepY) painter.drawPoint(QPointF(x, y));
}

void TvqxDesignPageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), kBackground);
  TvqxPage* page = FSession.Page();
  if (!page) return;
  const QPointF margin = MarginOrigin(FSession);
  const QPointF o = Origin();
  const QSizeF paperSize = PaperSize(FSession);
  const QRectF paper(o.x() - margin.x() * FScale, o.y() - margin.y() * FScale, paperSize.width() * FScale,
                     paperSize.height() * FScale);
  painter.fillRect(paper.translated(2, 2), QColor(0, 0, 0, 40));
  painter.fillRect(paper, Qt::white);
  if (TvqxReportPage* rp = ReportPage(FSession)) {
    painter.setPen(QPen(kMargin, 1, Qt::DashLine));
    painter.drawRect(QRectF(o, QPointF(paper.right() - rp->RightMargin() * vq01cm * FScale,
                                       paper.bottom() - rp->BottomMargin() * vq01cm * FScale)));
  }
  if (FShowGrid) DrawGrid(painter, paper);

  // Bands with their caption strips, then every object on its canvas.
  const double caption = FSession.BandCaptionHeight() * FScale;
  // Only what the viewport shows is drawn: a long page holds thousands of objects.
  const QRectF visible = QRectF(viewport()->rect()).adjusted(-kHandle, -kHandle, kHandle, kHandle);
  const auto onScreen = [&](const TvqxComponent* c) {
    return QRectF(o.x() + c->AbsLeft() * FScale, o.y() + c->AbsTop() * FScale - caption,
                  std::max(c->Width(), 1.0) * FScale, std::max(c->Height(), 1.0) * FScale + caption)
        .intersects(visible);
  };

  QFont captionFont = font();
  captionFont.setPixelSize(std::max(9, static_cast<int>(11 * std::min(FScale, 1.5))));
  for (TvqxComponent* c : page->Objects()) {
    auto* band = dynamic_cast<TvqxBand*>(c);
    if (!band || band->IsNullBand() || caption <= 0 || !onScreen(band)) continue;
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
  // Outlines of the bands, and the selection's handles.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (TvqxComponent* c : all) {
    if (!onScreen(c)) continue;
    const QRectF r(o.x() + c->AbsLeft() * FScale, o.y() + c->AbsTop() * FScale, c->Width() * FScale,
                   c->Height() * FScale);
    if (c->IsBand()) {
      painter.setPen(QPen(kMargin, 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
    }
    if (!FSession.SelectedObjects().Contains(c)) continue;
    painter.setPen(QPen(kSelection, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setBrush(kSelection);
    for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                             QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()),
                             QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())})
      painter.drawRect(QRectF(p.x() - kHandle / 2.0, p.y() - kHandle / 2.0, kHandle, kHandle));
  }
}

void TvqxDesignPageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = ToReport(event->position().toPoint());
  if (FInsertion) {
    double w = 0, h = 0;
    FSession.DefaultInsertSize(*FInsertion, w, h);
    const ClassInfo* cls = FInsertion;
    FInsertion = nullptr;
    FSession.InsertObject(*cls, at.x(), at.y(), w, h);
    emit Inserted();
  } else {
    FSession.ClickAt(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
    emit Clicked();
  }
  viewport()->update();
}

}  // namespace vqx
