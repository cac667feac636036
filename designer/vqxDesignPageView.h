#pragma once
// The page being designed, drawn at the designer's scale: the paper with its margins and
// grid, each band with its caption strip, the objects, the selection handles, the rubber
// band, the insertion frame, guides and alignment lines. Mouse, keys and drops go to the
// workspace model, which decides; this widget only paints what the model and session hold.

#include <QAbstractScrollArea>
#include <cstdint>
#include <memory>

class QMimeData;

namespace vqx {

class ClassInfo;
class TvqxComponent;
class TvqxDesignSession;
class TvqxWorkspaceModel;
class TvqxInPlaceEditors;
class TvqxInPlaceHostWidget;
struct TvqxInPlaceContext;
enum class TvqxDesignTool : std::uint8_t;

// The drag of fields out of the data tree: one "alias\tfield\tcaption" line per field.
inline constexpr const char* kvqxFieldsMimeType = "application/x-velquin-fields";

class TvqxDesignPageView : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TvqxDesignPageView(TvqxDesignSession& session, QWidget* parent = nullptr);
  ~TvqxDesignPageView() override;

  TvqxWorkspaceModel& Model() noexcept { return *FModel; }
  double Scale() const noexcept { return FScale; }
  void SetScale(double scale);
  bool ShowGrid() const noexcept { return FShowGrid; }
  void SetShowGrid(bool on);
  bool ShowGuides() const noexcept { return FShowGuides; }
  void SetShowGuides(bool on);
  // The next drawn rectangle inserts an object of `cls` (null: back to selecting).
  void SetInsertion(const ClassInfo* cls, std::uint16_t flags = 0);
  const ClassInfo* Insertion() const noexcept;
  void SetTool(TvqxDesignTool tool);
  // The page's size in pixels at the current scale, margins around it included.
  QSize PageExtent() const;
  // Where the printable area's origin lies on the viewport.
  QPointF Origin() const;
  // Report units of the printable area under a viewport point, and back.
  QPointF ToReport(const QPoint& point) const;
  QPointF ToScreen(double x, double y) const;
  void PageChanged();
  // Pasted objects follow the mouse until a click (or Escape).
  void FollowMouse();
  // The zoom tool: a rectangle fills the view; a click zooms in (out) by a step about it.
  void Zoom(const QRect& area, bool in);
  // Fields dragged from the data tree, dropped at a viewport point.
  bool DropFields(const QMimeData& data, const QPoint& at);
  // The same drag passing over a viewport point, or leaving (`over` false).
  void DragFieldsOver(const QPoint& at, bool over);
  // The text control and field list the in-place editors open over objects.
  TvqxInPlaceHostWidget& InPlaceHost() noexcept { return *FHost; }
  // Builds the editors again from the registry (after the preferences or the configurator).
  void ReloadInPlaceEditors();
  // "Copy Content": the selected objects' content as text on the system clipboard.
  bool CopyContent();

signals:
  void Inserted();
  // The mouse is over this report point (rulers mark it; the status bar shows it).
  void PointerMoved(double x, double y);
  // The zoom tool asks for a scale.
  void ScaleRequested(double scale);
  void EditRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Ctrl+wheel zooms about the point under the mouse, which stays where it is.
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab moves the selection, not the keyboard focus.
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void UpdateScrollBars();
  void DrawGrid(class QPainter& painter, const QRectF& paper) const;
  void UpdateCursor(const QPointF& at);
  // The handles and selections containers (tables) show over their objects.
  void DrawContainerMarks(class QPainter& painter) const;
  TvqxInPlaceContext InPlaceContext();
  // The field button of a single selected text in a data band.
  void DrawFieldButton(class QPainter& painter, TvqxComponent& object);

  TvqxDesignSession& FSession;
  std::unique_ptr<TvqxWorkspaceModel> FModel;
  double FScale = 1;
  bool FShowGrid = true;
  bool FShowGuides = true;
  TvqxDesignTool FTool;
  QPoint FHandFrom;
  QPoint FZoomFrom, FZoomTo;
  Qt::MouseButton FZoomButton = Qt::NoButton;
  bool FPanning = false;
  QPoint FPressAt;
  std::unique_ptr<TvqxInPlaceEditors> FEditors;
  std::unique_ptr<TvqxInPlaceHostWidget> FHost;
};

}  // namespace vqx
