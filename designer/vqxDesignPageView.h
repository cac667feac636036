#pragma once
// The page being designed, drawn at the designer's scale: the paper with its margins, each
// band with its caption strip, the objects, the grid and the selection handles. A click
// selects through the session; with an object class armed it inserts one there.

#include <QAbstractScrollArea>

namespace vqx {

class ClassInfo;
class TvqxDesignSession;

class TvqxDesignPageView : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TvqxDesignPageView(TvqxDesignSession& session, QWidget* parent = nullptr);

  double Scale() const noexcept { return FScale; }
  void SetScale(double scale);
  bool ShowGrid() const noexcept { return FShowGrid; }
  void SetShowGrid(bool on);
  // The next click inserts an object of `cls` (null: back to selecting).
  void SetInsertion(const ClassInfo* cls) noexcept { FInsertion = cls; }
  const ClassInfo* Insertion() const noexcept { return FInsertion; }
  // The page's size in pixels at the current scale, margins around it included.
  QSize PageExtent() const;
  // Where the printable area's origin lies on the viewport.
  QPointF Origin() const;
  // Report units of the printable area under a viewport point.
  QPointF ToReport(const QPoint& point) const;
  void PageChanged();

signals:
  void Inserted();
  void Clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  void UpdateScrollBars();
  void DrawGrid(class QPainter& painter, const QRectF& paper) const;

  TvqxDesignSession& FSession;
  double FScale = 1;
  bool FShowGrid = true;
  const ClassInfo* FInsertion = nullptr;
};

}  // namespace vqx
