#pragma once
// A ruler beside the page: ticks in the designer's units at the page's scale, the pointer's
// place marked, the page's guides shown; a double click adds a guide, a right click takes the
// one under it away.

#include <QWidget>

namespace vqx {

class TvqxDesignPageView;
class TvqxDesignSession;

class TvqxDesignRuler : public QWidget {
  Q_OBJECT
public:
  TvqxDesignRuler(TvqxDesignSession& session, TvqxDesignPageView& view, bool vertical, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  void SetPointer(double position);  // report units; negative: none

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  double ToReport(const QPoint& point) const;

  TvqxDesignSession& FSession;
  TvqxDesignPageView& FView;
  bool FVertical;
  double FPointer = -1;
};

}  // namespace vqx
