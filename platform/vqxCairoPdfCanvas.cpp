#include "platform/vqxCairoPdfCanvas.h"

#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>

#include <QFontInfo>
#include <QImage>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPicture.h"
#include "platform/vqxQtPrivate.h"
#include "platform/vqxRecordingCanvas.h"

namespace vqx {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPi = 3.14159265358979323846;

void SetColor(cairo_t* cr, TColor c) {
  const TColor rgb = ColorToRGB(c);
  cairo_set_source_rgb(cr, (rgb & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, ((rgb >> 16) & 0xff) / 255.0);
}

// A pen's dashes, in multiples of its width.
std::vector<double> Dashes(TPenStyle style, double width) {
  const double w = std::max(width, 1.0);
  switch (style) {
    case psDash: return {3 * w, w};
    case psDot: case psAltDot: return {w, w};
    case psDashDot: return {3 * w, w, w, w};
    case psDashDotDot: return {3 * w, w, w, w, w, w};
    default: return {};
  }
}

}  // namespace

struct CairoPdfCanvas::Impl {
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  bool Ended = false;
  double Resolution = 1200;
  bool Active() const noexcept { return Cr && !Ended; }

  void Path(std::span<const PointD> points, bool close) {
    if (points.empty()) return;
    cairo_move_to(Cr, points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(Cr, points[i].X, points[i].Y);
    if (close) cairo_close_path(Cr);
  }
};

CairoPdfCanvas::CairoPdfCanvas(const std::string& path, double widthMm, double heightMm, int resolution)
    : FImpl(std::make_unique<Impl>()), FResolution(resolution) {
  FImpl->Resolution = resolution;
  FImpl->Surface = cairo_pdf_surface_create(path.c_str(), widthMm * kPointsPerMm, heightMm * kPointsPerMm);
  if (cairo_surface_status(FImpl->Surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(FImpl->Surface);
    FImpl->Surface = nullptr;
    throw EVqxError("Cannot create the file \"" + path + "\"");
  }
  FImpl->Cr = cairo_create(FImpl->Surface);
  // Drawing is in pixels of the chosen resolution.
  cairo_scale(FImpl->Cr, 72.0 / resolution, 72.0 / resolution);
  SetInfo({}, {}, {});
  SetFontResolution(resolution);
}

CairoPdfCanvas::~CairoPdfCanvas() {
  try {
    End();
  } catch (const EVqxError&) {
  }
  if (FImpl->Cr) cairo_destroy(FImpl->Cr);
  if (FImpl->Surface) cairo_surface_destroy(FImpl->Surface);
}

void CairoPdfCanvas::SetInfo(const std::string& title, const std::string& creator, const std::string& creationDate) {
  if (!FImpl->Active()) return;
  // A fixed date unless one is given, so the same pages give the same file.
  const std::string date = creationDate.empty() ? "2000-01-01T00:00:00" : creationDate;
  cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  if (!title.empty()) cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  if (!creator.empty()) cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

void CairoPdfCanvas::NewPage(double widthMm, double heightMm) {
  if (!FImpl->Active()) return;
  cairo_show_page(FImpl->Cr);
  cairo_pdf_surface_set_size(FImpl->Surface, widthMm * kPointsPerMm, heightMm * kPointsPerMm);
}

int CairoPdfCanvas::AddBookmark(int parent, const std::string& text, int page, double y) {
  if (!FImpl->Active()) return 0;
  const std::string link = "page=" + std::to_string(page) + " pos=[0 " + std::to_string(y * 72.0 / FResolution) + "]";
  return cairo_pdf_surface_add_outline(FImpl->Surface, parent, text.c_str(), link.c_str(),
                                       static_cast<cairo_pdf_outline_flags_t>(0));
}

void CairoPdfCanvas::AddLink(const RectD& r, const std::string& uri) {
  if (!FImpl->Active() || uri.empty()) return;
  double x0 = r.Left, y0 = r.Top, x1 = r.Right, y1 = r.Bottom;
  cairo_user_to_device(FImpl->Cr, &x0, &y0);
  cairo_user_to_device(FImpl->Cr, &x1, &y1);
  std::string escaped;
  for (char c : uri) {
    if (c == '\'' || c == '\\') escaped += '\\';
    escaped += c;
  }
  const std::string attributes = "rect=[" + std::to_string(x0) + " " + std::to_string(y0) + " " +
                                 std::to_string(x1 - x0) + " " + std::to_string(y1 - y0) + "] uri='" + escaped + "'";
  cairo_tag_begin(FImpl->Cr, CAIRO_TAG_LINK, attributes.c_str());
  cairo_tag_end(FImpl->Cr, CAIRO_TAG_LINK);
}

void CairoPdfCanvas::End() {
  if (!FImpl->Cr || FImpl->Ended) return;
  FImpl->Ended = true;
  cairo_surface_finish(FImpl->Surface);
  if (cairo_surface_status(FImpl->Surface) != CAIRO_STATUS_SUCCESS)
    throw EVqxError(std::string("Cannot write the PDF file: ") + cairo_status_to_string(cairo_surface_status(FImpl->Surface)));
}

void CairoPdfCanvas::SaveDevice() {
  if (FImpl->Cr) cairo_save(FImpl->Cr);
}
void CairoPdfCanvas::RestoreDevice() {
  if (FImpl->Cr) cairo_restore(FImpl->Cr);
}

void CairoPdfCanvas::SetClipRect(const RectD& r) {
  if (!FImpl->Active()) return;
  cairo_reset_clip(FImpl->Cr);
  IntersectClipRect(r);
}
void CairoPdfCanvas::IntersectClipRect(const RectD& r) {
  if (!FImpl->Active()) return;
  cairo_rectangle(FImpl->Cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(FImpl->Cr);
}
void CairoPdfCanvas::ResetClip() {
  if (FImpl->Active()) cairo_reset_clip(FImpl->Cr);
}
void CairoPdfCanvas::Translate(double dx, double dy) {
  if (FImpl->Active()) cairo_translate(FImpl->Cr, dx, dy);
}
void CairoPdfCanvas::Scale(double sx, double sy) {
  if (FImpl->Active()) cairo_scale(FImpl->Cr, sx, sy);
}
void CairoPdfCanvas::Rotate(double degrees) {
  if (FImpl->Active()) cairo_rotate(FImpl->Cr, degrees * kPi / 180);
}

// ---- figures: fill with the brush, outline with the pen ---------------------------------

namespace {

void Stroke(cairo_t* cr, const TPen& pen, bool preserve) {
  if (!pen.Visible()) {
    if (!preserve) cairo_new_path(cr);
    return;
  }
  SetColor(cr, pen.Color);
  double width = pen.Width;
  if (width <= 0) {
    // One device pixel whatever the transform.
    double dx = 1, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  const std::vector<double> dashes = Dashes(pen.Style, width);
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  if (preserve) cairo_stroke_preserve(cr);
  else cairo_stroke(cr);
}

void Fill(cairo_t* cr, const TBrush& brush) {
  if (!brush.Visible()) return;
  SetColor(cr, brush.Color);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill_preserve(cr);
}

}  // namespace

void CairoPdfCanvas::Line(const PointD& from, const PointD& to) {
  if (!FImpl->Active()) return;
  cairo_move_to(FImpl->Cr, from.X, from.Y);
  cairo_line_to(FImpl->Cr, to.X, to.Y);
  Stroke(FImpl->Cr, Pen(), false);
  MoveTo(to.X, to.Y);
}

void CairoPdfCanvas::Polyline(std::span<const PointD> points) {
  if (!FImpl->Active()) return;
  FImpl->Path(points, false);
  Stroke(FImpl->Cr, Pen(), false);
}

void CairoPdfCanvas::Polygon(std::span<const PointD> points) {
  if (!FImpl->Active()) return;
  FImpl->Path(points, true);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::Rectangle(const RectD& r) {
  if (!FImpl->Active()) return;
  // The outline lies on the border pixels, as on the other canvases.
  cairo_rectangle(FImpl->Cr, r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::RoundRect(const RectD& r, double cornerWidth, double cornerHeight) {
  if (!FImpl->Active()) return;
  const double rx = std::min(cornerWidth / 2, r.Width() / 2), ry = std::min(cornerHeight / 2, r.Height() / 2);
  cairo_t* cr = FImpl->Cr;
  const auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.001), std::max(ry, 0.001));
    cairo_arc(cr, 0, 0, 1, from, from + kPi / 2);
    cairo_restore(cr);
  };
  cairo_new_path(cr);
  corner(r.Right - rx, r.Top + ry, -kPi / 2);
  corner(r.Right - rx, r.Bottom - ry, 0);
  corner(r.Left + rx, r.Bottom - ry, kPi / 2);
  corner(r.Left + rx, r.Top + ry, kPi);
  cairo_close_path(cr);
  Fill(cr, Brush());
  Stroke(cr, Pen(), false);
  cairo_new_path(cr);
}

namespace {

void EllipsePath(cairo_t* cr, const RectD& r, double start, double sweep, bool pie) {
  cairo_new_path(cr);
  const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  if (pie) cairo_move_to(cr, cx, cy);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::max(r.Width() / 2, 0.001), std::max(r.Height() / 2, 0.001));
  // Counter-clockwise from 3 o'clock on the screen: negative angles in cairo's y-down space.
  const double a0 = -start * kPi / 180, a1 = -(start + sweep) * kPi / 180;
  if (sweep >= 0) cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  else cairo_arc(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
  if (pie) cairo_close_path(cr);
}

}  // namespace

void CairoPdfCanvas::Ellipse(const RectD& r) {
  if (!FImpl->Active()) return;
  EllipsePath(FImpl->Cr, r, 0, 360, false);
  cairo_close_path(FImpl->Cr);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::Arc(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->Active()) return;
  EllipsePath(FImpl->Cr, r, startDegrees, sweepDegrees, false);
  Stroke(FImpl->Cr, Pen(), false);
}

void CairoPdfCanvas::Pie(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->Active()) return;
  EllipsePath(FImpl->Cr, r, startDegrees, sweepDegrees, true);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::FillRect(const RectD& r) {
  if (!FImpl->Active() || !Brush().Visible()) return;
  cairo_rectangle(FImpl->Cr, r.Left, r.Top, r.Width(), r.Height());
  Fill(FImpl->Cr, Brush());
  cairo_new_path(FImpl->Cr);
}

// ---- text -------------------------------------------------------------------------------

void CairoPdfCanvas::TextOut(double x, double y, std::string_view text, const TextOutOptions& options) {
  if (!FImpl->Active() || text.empty()) return;
  cairo_t* cr = FImpl->Cr;
  // The family and size the toolkit resolves for the font, so glyphs match the measuring.
  const QFont qf = ToQFont(Font());
  const QFontInfo info(qf);
  const double size = qf.pixelSize() > 0 ? qf.pixelSize() : qf.pointSizeF() * FResolution / 72;
  const std::string family = FromQString(info.family());
  const TFontStyles style = Font().Style();
  cairo_save(cr);
  if (options.ClipToRect) {
    cairo_rectangle(cr, options.Clip.Left, options.Clip.Top, options.Clip.Width(), options.Clip.Height());
    cairo_clip(cr);
  }
  cairo_translate(cr, x, y);
  if (Font().Orientation() != 0) cairo_rotate(cr, -Font().Orientation() / 10.0 * kPi / 180);
  cairo_select_font_face(cr, family.c_str(), style.Contains(fsItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         style.Contains(fsBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  const std::string utf8(text);
  if (cairo_scaled_font_text_to_glyphs(font, 0, fe.ascent, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       &clusters, &clusterCount, &flags) == CAIRO_STATUS_SUCCESS) {
    // The layout's advances place the glyphs when there is one per character.
    if (!options.Advances.empty() && static_cast<size_t>(count) == options.Advances.size()) {
      double pos = 0;
      for (int i = 0; i < count; ++i) {
        glyphs[i].x = pos;
        pos += options.Advances[static_cast<size_t>(i)];
      }
    }
    const double width = count > 0 ? glyphs[count - 1].x + (options.Advances.empty() ? 0 : options.Advances.back()) : 0;
    if (options.Opaque && Brush().Visible()) {
      SetColor(cr, Brush().Color);
      cairo_rectangle(cr, 0, 0, options.Advances.empty() ? TextWidth(text) : width, fe.ascent + fe.descent);
      cairo_fill(cr);
    }
    SetColor(cr, Font().Color());
    // With the clusters, the text itself goes into the file too, so it can be found and copied.
    cairo_show_text_glyphs(cr, utf8.c_str(), static_cast<int>(utf8.size()), glyphs, count, clusters, clusterCount, flags);
    if (style.Contains(fsUnderline) || style.Contains(fsStrikeOut)) {
      const double w = options.Advances.empty() ? TextWidth(text) : width;
      cairo_set_line_width(cr, std::max(size / 14, 1.0));
      if (style.Contains(fsUnderline)) {
        cairo_move_to(cr, 0, fe.ascent + size / 10);
        cairo_line_to(cr, w, fe.ascent + size / 10);
      }
      if (style.Contains(fsStrikeOut)) {
        cairo_move_to(cr, 0, fe.ascent - size / 3);
        cairo_line_to(cr, w, fe.ascent - size / 3);
      }
      cairo_stroke(cr);
    }
  }
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
  cairo_restore(cr);
}

// ---- pictures ---------------------------------------------------------------------------

void CairoPdfCanvas::StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) {
  if (!FImpl->Active() || picture.Empty() || r.Empty()) return;
  if (const RecordingCanvas* commands = picture.Recording()) {
    commands->Replay(*this, r);
    return;
  }
  QImage image = (options.TransparentColor != clNone ? PictureImageWithout(picture, options.TransparentColor)
                                                      : PictureImage(picture))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  // A surface of cairo's own: the file references the pixels until its page is written.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int row = 0; row < image.height(); ++row)
    std::memcpy(data + static_cast<size_t>(row) * stride, image.constScanLine(row), static_cast<size_t>(image.width()) * 4);
  cairo_surface_mark_dirty(s);
  cairo_t* cr = FImpl->Cr;
  cairo_save(cr);
  cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(cr);
  cairo_translate(cr, r.Left, r.Top);
  cairo_scale(cr, r.Width() / image.width(), r.Height() / image.height());
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), options.Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

}  // namespace vqx
