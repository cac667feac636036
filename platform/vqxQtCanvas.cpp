/*
 * Carries out the canvas's drawing calls with Qt's painter, on an image, a PDF file, or a device
 * or painter supplied by the caller. One private structure holds the painter, its device and the
 * pen and brush last handed over. A shape call checks that the painter is active, applies the
 * current tools if they changed, then draws. Code that alters the painter's pen or brush outside
 * that path must clear the remembered tools. Once painting has ended, drawing calls do nothing.
 */
#include "platform/vqxQtCanvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <optional>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPicture.h"
#include "platform/vqxQtPrivate.h"
#include "platform/vqxRecordingCanvas.h"

namespace vqx {
namespace {

// Covers whole pixels for fills and clips: 0 to 10 fills pixels 0 to 9, while the outline runs
// from 0 to 9 and stays on the last one.
QRectF Area(const RectD& r) { return QRectF(r.Left, r.Top, r.Width(), r.Height()); }
// The outline of an area: its border pixels, as the figures' outlines lie on them.
QRectF Outline(const RectD& r) { return QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1); }

QVector<QPointF> Points(std::span<const PointD> points) {
  QVector<QPointF> out;
  out.reserve(static_cast<qsizetype>(points.size()));
  for (const PointD& p : points) out.append(QPointF(p.X, p.Y));
  return out;
}

Qt::PenCapStyle QtCap(TPenCap c) {
  switch (c) {
    case pcSquare:
      return Qt::SquareCap;
    case pcFlat:
      return Qt::FlatCap;
    case pcRound:
      break;
  }
  return Qt::RoundCap;
}

Qt::PenJoinStyle QtJoin(TPenJoin j) {
  switch (j) {
    case pjBevel:
      return Qt::BevelJoin;
    case pjMiter:
      return Qt::MiterJoin;
    case pjRound:
      break;
  }
  return Qt::RoundJoin;
}

// A width of zero or less becomes 0, which Qt draws one device pixel wide at any scale.
QPen QtPen(const TPen& p) {
  if (!p.Visible()) return QPen(Qt::NoPen);
  QPen pen(ToQColor(p.Color));
  pen.setWidthF(p.Width > 0 ? p.Width : 0);
  pen.setCapStyle(QtCap(p.Cap));
  pen.setJoinStyle(QtJoin(p.Join));
  // Broken patterns as the platform draws them, in pen widths.
  switch (p.Style) {
    case psDash:
      pen.setDashPattern({18, 6});
      break;
    case psDot:
      pen.setDashPattern({3, 3});
      break;
    case psDashDot:
      pen.setDashPattern({9, 6, 3, 6});
      break;
    case psDashDotDot:
      pen.setDashPattern({9, 3, 3, 3, 3, 3});
      break;
    case psAltDot:
      // A nearly zero dash with round caps shows as a round dot one pen width across, repeated
      // about every two widths.
      if (p.Width > 1) {
        pen.setDashPattern({0.0001, 2});
        pen.setCapStyle(Qt::RoundCap);
      } else {
        pen.setDashPattern({1, 1});
        pen.setCapStyle(Qt::FlatCap);
      }
      break;
    case psSquare:
      pen.setDashPattern({1, 1});
      pen.setCapStyle(Qt::FlatCap);
      break;
    default:
      break;
  }
  // Round or square caps would lengthen each dash by half a pen width at both ends, turning 3 on,
  // 3 off into 4 on, 2 off.
  if (p.Style != psSolid && p.Style != psInsideFrame && p.Style != psAltDot && p.Style != psSquare)
    pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QBrush QtBrush(const TBrush& b) {
  if (!b.Visible()) return QBrush(Qt::NoBrush);
  // Indexed by the brush style's number, so the entries must stay in the order of that
  // enumeration.
  static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                               Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                               Qt::CrossPattern, Qt::DiagCrossPattern};
  return QBrush(ToQColor(b.Color), kStyles[b.Style]);
}

// Source is the pen's colour and destination the pixel already there, combined bit by bit. With
// pen bits F0 over CC, pmMaskPenNot gives F0 and 33 = 30, while pmMaskNotPen gives 0F and CC = 0C.
QPainter::CompositionMode QtMode(TPenMode m) {
  switch (m) {
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
      return QPainter::RasterOp_NotSource;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case pmMaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case pmMergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case pmMergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace

// Members are destroyed in reverse order, so the owned painter goes before the image or PDF writer
// it paints on; keep it declared after them.
struct QtCanvas::Impl {
  CanvasKind Kind = CanvasKind::Image;
  QImage Image;                     // image canvases
  std::unique_ptr<QPdfWriter> Pdf;  // PDF canvases
  std::unique_ptr<QPainter> Own;    // the painter begun here, if any
  QPainter* Painter = nullptr;
  QPaintDevice* Device = nullptr;
  // What the painter holds, so unchanged tools are not converted again.
  std::optional<TPen> AppliedPen;
  std::optional<TBrush> AppliedBrush;

  bool Active() const { return Painter && Painter->isActive(); }

  // Keeps the device's address, so the device must outlive the painting. Painter is set only after
  // a successful start.
  void Begin(QPaintDevice& device) {
    Device = &device;
    Own = std::make_unique<QPainter>();
    if (!Own->begin(&device)) throw EVqxError("Cannot paint on the device");
    Painter = Own.get();
    Painter->setRenderHint(QPainter::TextAntialiasing, true);
  }

  // Empty memories differ from any tool, so the first call sets both. The drawing mode travels
  // with the pen yet affects fills too; bitwise modes need a raster device, so other kinds paint
  // normally.
  void Apply(const TPen& pen, const TBrush& brush) {
    if (AppliedPen != pen) {
      Painter->setPen(QtPen(pen));
      const bool raster = Kind == CanvasKind::Image || Kind == CanvasKind::Widget;
      Painter->setCompositionMode(raster ? QtMode(pen.Mode) : QPainter::CompositionMode_SourceOver);
      AppliedPen = pen;
    }
    if (AppliedBrush != brush) {
      Painter->setBrush(QtBrush(brush));
      AppliedBrush = brush;
    }
  }

  // Needed after the painter's pen or brush changes behind Apply's back; otherwise Apply would
  // take the tool as unchanged and skip setting it.
  void Forget() {
    AppliedPen.reset();
    AppliedBrush.reset();
  }
};

QtCanvas::QtCanvas(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) { SetFontResolution(PixelsPerInchY()); }

QtCanvas::QtCanvas(QPaintDevice& device, CanvasKind kind) : FImpl(std::make_unique<Impl>()) {
  // The kind must be set before the resolution is read, since PixelsPerInchY chooses its source by
  // kind.
  FImpl->Kind = kind;
  FImpl->Begin(device);
  SetFontResolution(PixelsPerInchY());
}

QtCanvas::QtCanvas(QPainter& painter, CanvasKind kind) : FImpl(std::make_unique<Impl>()) {
  FImpl->Kind = kind;
  FImpl->Painter = &painter;
  FImpl->Device = painter.device();
  SetFontResolution(PixelsPerInchY());
}

QtCanvas::~QtCanvas() { End(); }

std::unique_ptr<QtCanvas> QtCanvas::CreateImage(int width, int height, TColor background, double ppi) {
  // The product is taken in 64 bits: 70000 by 70000 is 4.9 billion, which would overflow a 32-bit
  // int.
  if (width <= 0 || height <= 0 || std::int64_t(width) * height > kMaxPicturePixels)
    throw EVqxError("Invalid image size");
  auto impl = std::make_unique<Impl>();
  impl->Kind = CanvasKind::Image;
  impl->Image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  // Qt stores density as whole dots per metre: 96 ppi is 3779.5, rounded to 3780, and reads back
  // as 96.012.
  const int dpm = static_cast<int>(ppi / 0.0254 + 0.5);
  impl->Image.setDotsPerMeterX(dpm);
  impl->Image.setDotsPerMeterY(dpm);
  impl->Image.fill(background == clNone ? QColor(Qt::transparent) : ToQColor(background, clWhite));
  // The painter keeps a pointer to this image; moving the unique_ptr afterwards leaves the
  // structure, and so the image, where it is.
  impl->Begin(impl->Image);
  return std::unique_ptr<QtCanvas>(new QtCanvas(std::move(impl)));
}

std::unique_ptr<QtCanvas> QtCanvas::CreatePdf(const std::string& path, double widthMm, double heightMm,
                                              int resolution) {
  auto impl = std::make_unique<Impl>();
  impl->Kind = CanvasKind::Pdf;
  impl->Pdf = std::make_unique<QPdfWriter>(ToQString(path));
  // Page geometry is set before Begin, because Qt applies later changes only to the next page. A
  // 210 mm page at 600 per inch is about 4961 units wide.
  impl->Pdf->setResolution(resolution);
  impl->Pdf->setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter));
  impl->Pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
  impl->Begin(*impl->Pdf);
  return std::unique_ptr<QtCanvas>(new QtCanvas(std::move(impl)));
}

CanvasKind QtCanvas::Kind() const noexcept { return FImpl->Kind; }

double QtCanvas::PixelsPerInchX() const noexcept {
  if (FImpl->Kind == CanvasKind::Image) return FImpl->Image.dotsPerMeterX() * 0.0254;
  return FImpl->Device ? FImpl->Device->logicalDpiX() : 96;
}

double QtCanvas::PixelsPerInchY() const noexcept {
  if (FImpl->Kind == CanvasKind::Image) return FImpl->Image.dotsPerMeterY() * 0.0254;
  return FImpl->Device ? FImpl->Device->logicalDpiY() : 96;
}

void QtCanvas::SaveDevice() {
  if (FImpl->Active()) FImpl->Painter->save();
}

void QtCanvas::RestoreDevice() {
  if (!FImpl->Active()) return;
  FImpl->Painter->restore();
  // The painter is back to the pen and brush of the matching save, which may differ from the
  // remembered ones.
  FImpl->Forget();
}

void QtCanvas::SetClipRect(const RectD& r) {
  if (FImpl->Active()) FImpl->Painter->setClipRect(Area(r), Qt::ReplaceClip);
}

void QtCanvas::IntersectClipRect(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->Painter->setClipRect(Area(r), FImpl->Painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtCanvas::ResetClip() {
  if (FImpl->Active()) FImpl->Painter->setClipping(false);
}

// Maps the device's full size back through the inverse transform and narrows it by the clip: 800
// by 600 under a scale of 2 gives 400 by 300. Rotation yields a bounding box. A transform with no
// inverse returns false and leaves the argument untouched.
bool QtCanvas::VisibleArea(RectD& area) const {
  if (!FImpl->Active()) return false;
  const QPainter& p = *FImpl->Painter;
  const QPaintDevice* device = p.device();
  if (!device) return false;
  bool invertible = false;
  const QTransform toLogical = p.combinedTransform().inverted(&invertible);
  if (!invertible) return false;
  QRectF r = toLogical.mapRect(QRectF(0, 0, device->width(), device->height()));
  if (p.hasClipping()) r = r.intersected(p.clipBoundingRect());
  area = {r.left(), r.top(), r.right(), r.bottom()};
  return true;
}

void QtCanvas::Translate(double dx, double dy) {
  if (FImpl->Active()) FImpl->Painter->translate(dx, dy);
}

void QtCanvas::Scale(double sx, double sy) {
  if (FImpl->Active()) FImpl->Painter->scale(sx, sy);
}

void QtCanvas::Rotate(double degrees) {
  if (FImpl->Active()) FImpl->Painter->rotate(degrees);
}

void QtCanvas::Line(const PointD& from, const PointD& to) {
  if (!FImpl->Active() || !Pen().Visible()) return;
  FImpl->Apply(Pen(), Brush());
  FImpl->Painter->drawLine(QPointF(from.X, from.Y), QPointF(to.X, to.Y));
}

void QtCanvas::Polyline(std::span<const PointD> points) {
  if (!FImpl->Active() || !Pen().Visible() || points.size() < 2) return;
  FImpl->Apply(Pen(), Brush());
  const QVector<QPointF> p = Points(points);
  FImpl->Painter->drawPolyline(p.constData(), static_cast<int>(p.size()));
}

void QtCanvas::Polygon(std::span<const PointD> points) {
  // Two points pass and draw a line. An invisible pen is no reason to leave, as the brush may
  // still fill.
  if (!FImpl->Active() || points.size() < 2) return;
  FImpl->Apply(Pen(), Brush());
  const QVector<QPointF> p = Points(points);
  FImpl->Painter->drawPolygon(p.constData(), static_cast<int>(p.size()), Qt::OddEvenFill);
}

void QtCanvas::Rectangle(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->Apply(Pen(), Brush());
  QPainter& p = *FImpl->Painter;
  // Fill and border are separate steps: drawRect on the outline would fill one pixel less on the
  // right and bottom, which would show when the pen is hidden.
  if (Brush().Visible()) p.fillRect(Area(r), p.brush());
  if (Pen().Visible()) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(Outline(r));
    FImpl->AppliedBrush.reset();
  }
}

void QtCanvas::RoundRect(const RectD& r, double cornerWidth, double cornerHeight) {
  if (!FImpl->Active()) return;
  FImpl->Apply(Pen(), Brush());
  // The corner sizes are full widths and heights, while Qt takes radii: 10 becomes 5.
  FImpl->Painter->drawRoundedRect(Outline(r), cornerWidth / 2, cornerHeight / 2, Qt::AbsoluteSize);
}

void QtCanvas::Ellipse(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->Apply(Pen(), Brush());
  FImpl->Painter->drawEllipse(Outline(r));
}

void QtCanvas::Arc(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->Active() || !Pen().Visible()) return;
  FImpl->Apply(Pen(), Brush());
  QPainterPath path;
  // Without this move arcTo would first draw a line from the path's origin to the arc. Angles run
  // counter-clockwise from three o'clock.
  path.arcMoveTo(Outline(r), startDegrees);
  path.arcTo(Outline(r), startDegrees, sweepDegrees);
  FImpl->Painter->strokePath(path, FImpl->Painter->pen());
}

void QtCanvas::Pie(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->Active()) return;
  FImpl->Apply(Pen(), Brush());
  QPainterPath path;
  // Starting at the centre makes arcTo draw the first radius; closing the path draws the second.
  path.moveTo(Outline(r).center());
  path.arcTo(Outline(r), startDegrees, sweepDegrees);
  path.closeSubpath();
  FImpl->Painter->drawPath(path);
}

void QtCanvas::FillRect(const RectD& r) {
  if (!FImpl->Active() || !Brush().Visible()) return;
  // The pen is applied although no border is drawn, because it carries the drawing mode.
  FImpl->Apply(Pen(), Brush());
  FImpl->Painter->fillRect(Area(r), FImpl->Painter->brush());
}

namespace {

// The whole text as one run of glyphs, each at the place its advance gives: one text item
// instead of one per character, which keeps PDF files small and quick to write. False when
// the font lacks a glyph (the painter's font fallback is needed then) or the text does not map
// one glyph per code point.
bool DrawPositionedRun(QPainter& p, const QFont& font, const QPointF& origin, std::string_view text,
                       std::span<const double> advances) {
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return false;
  const QString s = ToQString(text);
  QList<quint32> glyphs = raw.glyphIndexesForString(s);
  // Advances are counted per code point, so a different number of glyphs cannot be paired with
  // them.
  if (glyphs.size() != static_cast<qsizetype>(advances.size())) return false;
  for (quint32 g : glyphs)
    if (g == 0) return false;
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  double pos = 0;
  // Advances 5, 7 and 6 from x = 10 place glyphs at 10, 15 and 22; the last one moves nothing.
  for (double a : advances) {
    positions.append(QPointF(origin.x() + pos, origin.y()));
    pos += a;
  }
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(font.underline());
  run.setStrikeOut(font.strikeOut());
  p.drawGlyphRun(QPointF(0, 0), run);
  return true;
}

}  // namespace

// The given point is the top left of the text, so the baseline lies one ascent below it.
void QtCanvas::TextOut(double x, double y, std::string_view text, const TextOutOptions& options) {
  if (!FImpl->Active() || text.empty()) return;
  QPainter& p = *FImpl->Painter;
  const QFont font = ToQFont(Font());
  const QFontMetricsF metrics(font);
  p.save();
  // Clipping comes before the move and turn, since the clip rectangle is in the caller's
  // coordinates.
  if (options.ClipToRect) p.setClipRect(Area(options.Clip), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  p.translate(x, y);
  // Orientation is in tenths of a degree counter-clockwise, while Qt turns clockwise: 900 becomes
  // -90 and the text runs upwards.
  if (Font().Orientation() != 0) p.rotate(-Font().Orientation() / 10.0);
  if (options.Opaque && Brush().Visible()) {
    double width = 0;
    if (options.Advances.empty())
      width = TextWidth(text);
    else
      for (double a : options.Advances) width += a;
    p.fillRect(QRectF(0, 0, width, metrics.height()), QtBrush(Brush()));
  }
  p.setFont(font);
  p.setPen(ToQColor(Font().Color()));
  const double baseline = metrics.ascent();
  if (options.Advances.empty()) {
    p.drawText(QPointF(0, baseline), ToQString(text));
  } else if (!DrawPositionedRun(p, font, QPointF(0, baseline), text, options.Advances)) {
    // Each character at its own advance: the layout decides where glyphs stand.
    double pos = 0;
    size_t i = 0, at = 0;
    // Here at steps over bytes and i over characters: a two-byte letter moves at by 2 but uses one
    // advance. Characters beyond the last advance take their natural width.
    while (at < text.size()) {
      const size_t start = at;
      utf8::Next(text, at);
      p.drawText(QPointF(pos, baseline), ToQString(text.substr(start, at - start)));
      pos += i < options.Advances.size() ? options.Advances[i]
                                         : metrics.horizontalAdvance(ToQString(text.substr(start, at - start)));
      ++i;
    }
  }
  p.restore();
  FImpl->Forget();
}

void QtCanvas::StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) {
  if (!FImpl->Active() || picture.Empty() || r.Empty()) return;
  // A recorded picture is replayed through this canvas's own drawing calls instead of being drawn
  // as an image; the options play no part there.
  if (const RecordingCanvas* commands = picture.Recording()) {
    commands->Replay(*this, r);
    return;
  }
  QPainter& p = *FImpl->Painter;
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::SmoothPixmapTransform, options.Smooth);
  if (options.TransparentColor != clNone)
    p.drawImage(Area(r), PictureImageWithout(picture, options.TransparentColor));
  else
    p.drawImage(Area(r), PictureImage(picture));
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

bool QtCanvas::NewPage() {
  if (!FImpl->Active()) return false;
  // The cast yields null for devices without pages, such as images and widgets.
  auto* paged = dynamic_cast<QPagedPaintDevice*>(FImpl->Device);
  return paged && paged->newPage();
}

void QtCanvas::End() {
  // A borrowed painter is left running for its caller to end. Repeated calls, including the
  // destructor's, find the owned painter inactive and do nothing.
  if (FImpl->Own && FImpl->Own->isActive()) FImpl->Own->end();
}

TColor QtCanvas::PixelAt(int x, int y) const {
  const QImage& img = FImpl->Image;
  if (FImpl->Kind != CanvasKind::Image || !img.valid(x, y)) return clNone;
  // Alpha is dropped, so a fully transparent pixel reads as black.
  const QColor c = img.pixelColor(x, y);
  return RGBColor(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                  static_cast<std::uint8_t>(c.blue()));
}

int QtCanvas::ImageWidth() const noexcept { return FImpl->Image.width(); }
int QtCanvas::ImageHeight() const noexcept { return FImpl->Image.height(); }

std::string QtCanvas::PngBytes() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (FImpl->Kind != CanvasKind::Image || !FImpl->Image.save(&buffer, "PNG")) throw EVqxError("Cannot encode the image");
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace vqx
