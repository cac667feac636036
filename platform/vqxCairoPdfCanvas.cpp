#include "platform/vqxCairoPdfCanvas.h"

#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxCairoText.h"
#include "platform/vqxPicture.h"
#include "platform/vqxQtPrivate.h"
#include "platform/vqxRecordingCanvas.h"

namespace vqx {
namespace {

// PDF sizes are in points, 72 to the inch: a sheet 210 mm wide is 210 * 72 / 25.4 = 595.28 points.
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPi = 3.14159265358979323846;

// Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red.
void SetColor(cairo_t* cr, TColor c) {
  const TColor rgb = ColorToRGB(c);
  cairo_set_source_rgb(cr, (rgb & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, ((rgb >> 16) & 0xff) / 255.0);
}

// Where cairo's bytes go: the file being written, which takes the place of the named one when
// the document ends.
struct PdfSink {
  std::unique_ptr<SafeFileStream> Out;
  // Why writing failed, in the stream's words (the file and the system's reason).
  std::string Error;
  // Set when the document is given up: what cairo still flushes goes nowhere.
  bool Discarding = false;
};

cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length) {
  auto& sink = *static_cast<PdfSink*>(closure);
  if (sink.Discarding) return CAIRO_STATUS_SUCCESS;
  try {
    sink.Out->Write(data, length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const EVqxError& e) {
    if (sink.Error.empty()) sink.Error = e.Message();
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

}  // namespace

struct CairoPdfCanvas::Impl {
  PdfSink Sink;
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  bool Ended = false;
  double Resolution = 1200;
  CairoFontCache Fonts;
  // Text waits here until something else is drawn, the clip changes or the page ends.
  CairoGlyphBatch Text;
  // The clip in force, by a number that changes with every change; saved with the state, so
  // a restore that brings another clip back shows the waiting text first.
  unsigned ClipId = 0;
  // Only counts up, so a clip set after a restore gets a fresh number: 0, then 1 inside a save,
  // back to 0, then 2.
  unsigned LastClipId = 0;
  std::vector<unsigned> SavedClipIds;

  bool Active() const noexcept { return Cr && !Ended; }
  void ShowText() { Text.Show(Cr); }
  // Before any other drawing: the text drawn so far goes first.
  bool BeginDrawing() {
    if (!Active()) return false;
    ShowText();
    return true;
  }
  // The PDF writer leaves out a last page on which nothing was drawn, so every page starts
  // with a white dot in its corner, under anything drawn later: a blank sheet (the empty
  // side that finishes a two-sided copy, the empty part of a split page) stays a sheet.
  void MarkPage() {
    // With the identity matrix the dot is measured in points, whatever the resolution, and the
    // save and restore keep its colour and matrix away from the drawing that follows.
    cairo_save(Cr);
    cairo_identity_matrix(Cr);
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_rectangle(Cr, 0, 0, 0.1, 0.1);
    cairo_fill(Cr);
    cairo_restore(Cr);
  }
  // Has to run before the clip is touched, because the waiting text belongs under the old one.
  void ClipChanging() {
    ShowText();
    ClipId = ++LastClipId;
  }

  // Adds to the context's current path and paints nothing itself. With no points the path stays as
  // it was, so the stroke that follows has nothing to draw.
  void Path(std::span<const PointD> points, bool close) {
    if (points.empty()) return;
    cairo_move_to(Cr, points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(Cr, points[i].X, points[i].Y);
    if (close) cairo_close_path(Cr);
  }
};

CairoPdfCanvas::CairoPdfCanvas(const std::string& path, double widthMm, double heightMm, int resolution, CanvasKind kind)
    : FImpl(std::make_unique<Impl>()), FResolution(resolution), FKind(kind) {
  FImpl->Resolution = resolution;
  FImpl->Sink.Out = std::make_unique<SafeFileStream>(path);
  FImpl->Surface = cairo_pdf_surface_create_for_stream(WriteOut, &FImpl->Sink, widthMm * kPointsPerMm,
                                                       heightMm * kPointsPerMm);
  if (const cairo_status_t status = cairo_surface_status(FImpl->Surface); status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(FImpl->Surface);
    FImpl->Surface = nullptr;
    throw EVqxError("Cannot create file \"" + path + "\". " + cairo_status_to_string(status));
  }
  FImpl->Cr = cairo_create(FImpl->Surface);
  // Drawing is in pixels of the chosen resolution.
  cairo_scale(FImpl->Cr, 72.0 / resolution, 72.0 / resolution);
  FImpl->MarkPage();
  SetInfo({}, {}, {});
  SetFontResolution(resolution);
}

CairoPdfCanvas::~CairoPdfCanvas() {
  // A document that did not end is given up: the file it would replace stays as it was.
  FImpl->Sink.Discarding = true;
  if (FImpl->Cr) cairo_destroy(FImpl->Cr);
  if (FImpl->Surface) cairo_surface_destroy(FImpl->Surface);
}

// Empty title and creator leave earlier values alone, but the dates are written on each call: a
// later call without a date puts the fixed one back.
void CairoPdfCanvas::SetInfo(const std::string& title, const std::string& creator, const std::string& creationDate) {
  if (!FImpl->Active()) return;
  // A fixed date unless one is given, so the same pages give the same file.
  const std::string date = creationDate.empty() ? "2000-01-01T00:00:00" : creationDate;
  cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  if (!title.empty()) cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  if (!creator.empty()) cairo_pdf_surface_set_metadata(FImpl->Surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

// The order matters: waiting text goes onto the old page, the page is emitted, and the new size is
// set before anything is drawn, as cairo requires. The pixel scale from the constructor stays in
// force.
void CairoPdfCanvas::NewPage(double widthMm, double heightMm) {
  if (!FImpl->BeginDrawing()) return;
  cairo_show_page(FImpl->Cr);
  cairo_pdf_surface_set_size(FImpl->Surface, widthMm * kPointsPerMm, heightMm * kPointsPerMm);
  FImpl->MarkPage();
}

// The place is counted from the top of the page and ignores the current transform: y = 600 at 1200
// pixels per inch becomes 36 points. After End the answer is 0, the same id as the top level.
int CairoPdfCanvas::AddBookmark(int parent, const std::string& text, int page, double y) {
  if (!FImpl->Active()) return 0;
  const std::string link = "page=" + std::to_string(page) + " pos=[0 " + std::to_string(y * 72.0 / FResolution) + "]";
  return cairo_pdf_surface_add_outline(FImpl->Surface, parent, text.c_str(), link.c_str(),
                                       static_cast<cairo_pdf_outline_flags_t>(0));
}

void CairoPdfCanvas::AddLink(const RectD& r, const std::string& uri) {
  if (!FImpl->Active() || uri.empty()) return;
  double x0 = r.Left, y0 = r.Top, x1 = r.Right, y1 = r.Bottom;
  // Unlike a bookmark's place, the corners go through the current transform. At 1200 per inch with
  // no other transform, a box from 600 to 1200 becomes 36 to 72 points.
  cairo_user_to_device(FImpl->Cr, &x0, &y0);
  cairo_user_to_device(FImpl->Cr, &x1, &y1);
  std::string escaped;
  for (char c : uri) {
    // The address stands between single quotes in the attribute string, so a quote or backslash
    // inside it gets a backslash in front; otherwise it would end the value early.
    if (c == '\'' || c == '\\') escaped += '\\';
    escaped += c;
  }
  const std::string attributes = "rect=[" + std::to_string(x0) + " " + std::to_string(y0) + " " +
                                 std::to_string(x1 - x0) + " " + std::to_string(y1 - y0) + "] uri='" + escaped + "'";
  // Nothing is drawn between the two calls, since the rect attribute alone gives the area.
  cairo_tag_begin(FImpl->Cr, CAIRO_TAG_LINK, attributes.c_str());
  cairo_tag_end(FImpl->Cr, CAIRO_TAG_LINK);
}

void CairoPdfCanvas::End() {
  if (!FImpl->Cr || FImpl->Ended) return;
  FImpl->ShowText();
  FImpl->Ended = true;
  cairo_surface_finish(FImpl->Surface);
  if (!FImpl->Sink.Error.empty()) throw EStreamError(FImpl->Sink.Error);
  if (cairo_surface_status(FImpl->Surface) != CAIRO_STATUS_SUCCESS)
    throw EStreamError("Cannot write file \"" + FImpl->Sink.Out->Target() + "\". " +
                       cairo_status_to_string(cairo_surface_status(FImpl->Surface)));
  FImpl->Sink.Out->Commit();
}

void CairoPdfCanvas::SaveDevice() {
  if (!FImpl->Cr) return;
  // The stack of clip numbers grows and shrinks with cairo's own stack of states, so its size also
  // tells how many saves are open.
  FImpl->SavedClipIds.push_back(FImpl->ClipId);
  cairo_save(FImpl->Cr);
}
void CairoPdfCanvas::RestoreDevice() {
  // A restore without a matching save is ignored; cairo would put the whole context into an error
  // state.
  if (!FImpl->Cr || FImpl->SavedClipIds.empty()) return;
  const unsigned restored = FImpl->SavedClipIds.back();
  FImpl->SavedClipIds.pop_back();
  // Text drawn under the inner clip has to go out while that clip is still set. If only the
  // transform or colours changed, the batch can wait, because it keeps device positions and its
  // own colour.
  if (restored != FImpl->ClipId) FImpl->ShowText();
  FImpl->ClipId = restored;
  cairo_restore(FImpl->Cr);
}

void CairoPdfCanvas::SetClipRect(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->ClipChanging();
  // cairo_clip can only narrow the clip, so the old one is removed first to make this a
  // replacement.
  cairo_reset_clip(FImpl->Cr);
  cairo_rectangle(FImpl->Cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(FImpl->Cr);
}
void CairoPdfCanvas::IntersectClipRect(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->ClipChanging();
  // With no reset, the new clip is what the old one and r have in common. cairo_clip also uses up
  // the path, so the rectangle does not leak into the next figure.
  cairo_rectangle(FImpl->Cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(FImpl->Cr);
}
// Opens the whole page again, even past a clip set before an outer save; the matching restore
// brings that clip back.
void CairoPdfCanvas::ResetClip() {
  if (!FImpl->Active()) return;
  FImpl->ClipChanging();
  cairo_reset_clip(FImpl->Cr);
}
// The area is in the current coordinates, so the same clip reads differently after a Translate or
// Scale. When false is returned, area is left untouched.
bool CairoPdfCanvas::VisibleArea(RectD& area) const {
  if (!FImpl->Active()) return false;
  // A page is bounded, so the clip's extents never exceed it.
  cairo_clip_extents(FImpl->Cr, &area.Left, &area.Top, &area.Right, &area.Bottom);
  return true;
}
// None of the transform calls shows the waiting text: its glyphs were turned into device positions
// when they were added.
void CairoPdfCanvas::Translate(double dx, double dy) {
  if (FImpl->Active()) cairo_translate(FImpl->Cr, dx, dy);
}
void CairoPdfCanvas::Scale(double sx, double sy) {
  if (FImpl->Active()) cairo_scale(FImpl->Cr, sx, sy);
}
// Positive angles turn clockwise on the page, because y grows downwards.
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
  const std::vector<double> dashes = PenDashes(pen.Style, width);
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  if (preserve) cairo_stroke_preserve(cr);
  else cairo_stroke(cr);
}

// Keeps the path so that Stroke can outline the same figure afterwards. With the even-odd rule,
// parts enclosed twice stay open, such as the centre of a five-pointed star drawn in one line.
void Fill(cairo_t* cr, const TBrush& brush) {
  if (!brush.Visible()) return;
  SetColor(cr, brush.Color);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill_preserve(cr);
}

}  // namespace

void CairoPdfCanvas::Line(const PointD& from, const PointD& to) {
  if (!FImpl->BeginDrawing()) return;
  cairo_move_to(FImpl->Cr, from.X, from.Y);
  cairo_line_to(FImpl->Cr, to.X, to.Y);
  Stroke(FImpl->Cr, Pen(), false);
  MoveTo(to.X, to.Y);
}

void CairoPdfCanvas::Polyline(std::span<const PointD> points) {
  if (!FImpl->BeginDrawing()) return;
  FImpl->Path(points, false);
  Stroke(FImpl->Cr, Pen(), false);
}

void CairoPdfCanvas::Polygon(std::span<const PointD> points) {
  if (!FImpl->BeginDrawing()) return;
  FImpl->Path(points, true);
  // Filled first, so the inner half of the outline lies on top of the fill. The other closed
  // figures keep the same order.
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::Rectangle(const RectD& r) {
  if (!FImpl->BeginDrawing()) return;
  // The outline lies on the border pixels, as on the other canvases.
  cairo_rectangle(FImpl->Cr, r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::RoundRect(const RectD& r, double cornerWidth, double cornerHeight) {
  if (!FImpl->BeginDrawing()) return;
  // The corner sizes are full widths and heights of an ellipse, so the radii are half of them,
  // limited to half the box: a corner 40 wide on a box 30 wide gives 15, not 20.
  const double rx = std::min(cornerWidth / 2, r.Width() / 2), ry = std::min(cornerHeight / 2, r.Height() / 2);
  cairo_t* cr = FImpl->Cr;
  const auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A scale of 0 cannot be inverted and would put the context into an error state, hence the
    // small minimum for square corners. The path survives the restore, so the pen is later stroked
    // without this scaling.
    cairo_scale(cr, std::max(rx, 0.001), std::max(ry, 0.001));
    cairo_arc(cr, 0, 0, 1, from, from + kPi / 2);
    cairo_restore(cr);
  };
  cairo_new_path(cr);
  // Clockwise from the top right, a quarter turn each. cairo links each arc to the end of the one
  // before with a straight line, which makes the sides.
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

// Leaves the path of an ellipse or a part of it in the context for the caller to paint. For a pie
// it starts at the centre, so the arc is joined to it and closing the path draws the second
// radius.
void EllipsePath(cairo_t* cr, const RectD& r, double start, double sweep, bool pie) {
  cairo_new_path(cr);
  const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  if (pie) cairo_move_to(cr, cx, cy);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::max(r.Width() / 2, 0.001), std::max(r.Height() / 2, 0.001));
  // Counter-clockwise from 3 o'clock on the screen: negative angles in cairo's y-down space.
  const double a0 = -start * kPi / 180, a1 = -(start + sweep) * kPi / 180;
  // The direction has to follow the sign of the sweep. Start 0 and sweep 90 go from 0 to -90
  // degrees; cairo_arc would raise -90 to 270 and draw the other three quarters.
  if (sweep >= 0) cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  else cairo_arc(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
  if (pie) cairo_close_path(cr);
}

}  // namespace

void CairoPdfCanvas::Ellipse(const RectD& r) {
  if (!FImpl->BeginDrawing()) return;
  EllipsePath(FImpl->Cr, r, 0, 360, false);
  // Joins the ends, so a wide pen shows no seam at 3 o'clock.
  cairo_close_path(FImpl->Cr);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::Arc(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->BeginDrawing()) return;
  EllipsePath(FImpl->Cr, r, startDegrees, sweepDegrees, false);
  Stroke(FImpl->Cr, Pen(), false);
}

void CairoPdfCanvas::Pie(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->BeginDrawing()) return;
  EllipsePath(FImpl->Cr, r, startDegrees, sweepDegrees, true);
  Fill(FImpl->Cr, Brush());
  Stroke(FImpl->Cr, Pen(), false);
  cairo_new_path(FImpl->Cr);
}

void CairoPdfCanvas::FillRect(const RectD& r) {
  // The brush is tested first, so a call that paints nothing does not break up the waiting text.
  if (!Brush().Visible() || !FImpl->BeginDrawing()) return;
  cairo_rectangle(FImpl->Cr, r.Left, r.Top, r.Width(), r.Height());
  Fill(FImpl->Cr, Brush());
  cairo_new_path(FImpl->Cr);
}

// ---- text -------------------------------------------------------------------------------

namespace {

// A box in the text's own space: x along the baseline from the start, y down from the top
// of the cell.
struct Box {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty = true;
  void Add(double l, double t, double r, double b) {
    // The first box replaces the zeros instead of being merged with them; otherwise the origin
    // would always count as covered.
    if (Empty) *this = {l, t, r, b, false};
    else *this = {std::min(Left, l), std::min(Top, t), std::max(Right, r), std::max(Bottom, b), false};
  }
};

struct PlacedGlyph {
  size_t At = 0, Bytes = 0;  // the character in the text
  bool Valid = true;         // false for a stray byte, shown as the replacement character
  // Points into the tables of the CairoFont that gave it, so it is good only while that font
  // lives.
  const CairoGlyphMetrics* Metrics = nullptr;
  double X = 0;
};

// UTF-8 of the replacement character.
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

}  // namespace

// Places the glyphs and measures what they cover, decides whether a clip is needed, then paints
// the background, adds the glyphs to the batch and draws the underline and strike-out last.
void CairoPdfCanvas::TextOut(double x, double y, std::string_view text, const TextOutOptions& options) {
  if (!FImpl->Active() || text.empty()) return;
  cairo_t* cr = FImpl->Cr;
  const TFont& f = Font();
  const TFontStyles style = f.Style();
  // The text's own space: its cell's top-left at (x, y), turned by the font's orientation.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_matrix_translate(&m, x, y);
  const bool turned = f.Orientation() != 0;
  // The orientation is in tenths of a degree, counter-clockwise: 900 turns the text by -90 degrees
  // in y-down space, so it reads upwards.
  if (turned) cairo_matrix_rotate(&m, -f.Orientation() / 10.0 * kPi / 180);
  CairoFont& font = FImpl->Fonts.Get(cr, m, f, FResolution);
  const cairo_font_extents_t& fe = font.Extents();

  // Kept between calls to reuse its memory, so the glyphs of the previous text have to be cleared
  // first.
  thread_local std::vector<PlacedGlyph> glyphs;
  glyphs.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const char32_t c = utf8::Next(text, at);
    // The decoder answers the replacement character both for a bad byte and for a real one in the
    // text; only the bytes read tell them apart.
    const bool valid = c != utf8::kReplacement || text.substr(start, at - start) == kReplacementBytes;
    glyphs.push_back({start, at - start, valid, &font.Glyph(c), 0});
  }
  // The layout's advances place the glyphs when there is one per character.
  const bool ownAdvances = !options.Advances.empty() && options.Advances.size() == glyphs.size();
  Box covered;
  double pos = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const CairoGlyphMetrics& g = *glyphs[i].Metrics;
    glyphs[i].X = pos;
    // Ink is measured from the baseline, so the ascent moves it into the cell's space. Characters
    // without ink, such as a space, cover nothing.
    if (g.InkRight > g.InkLeft) covered.Add(pos + g.InkLeft, fe.ascent + g.InkTop, pos + g.InkRight, fe.ascent + g.InkBottom);
    pos += ownAdvances ? options.Advances[i] : g.Advance;
  }
  const bool decorated = style.Contains(fsUnderline) || style.Contains(fsStrikeOut);
  const bool opaque = options.Opaque && Brush().Visible();
  double width = 0;
  if (opaque || decorated) {
    // With one advance per glyph, the width is their sum: 10, 12 and 8 give 30. The list of glyphs
    // is not empty here, because the text is not.
    width = ownAdvances ? pos : options.Advances.empty() ? TextWidth(text) : glyphs.back().X + options.Advances.back();
    // Makes room for the underline below the baseline: at size 70 it is centred 7 down and 5
    // thick, ending at 9.5, within the 12 allowed.
    covered.Add(0, 0, width, fe.ascent + std::max(fe.descent, font.Size() / 10 + font.Size() / 14));
  }

  // The clip is left out when everything drawn lies inside it anyway: a clip would split
  // the page's text into separate commands.
  const RectD& clip = options.Clip;
  // The box is in the text's own space, so adding x and y compares it with the clip only when the
  // text is not turned. With x = 100 and ink starting at -1, a clip that begins at 100 cuts the
  // text and is kept.
  const bool inside = !turned && (covered.Empty || (x + covered.Left >= clip.Left && x + covered.Right <= clip.Right &&
                                                    y + covered.Top >= clip.Top && y + covered.Bottom <= clip.Bottom));
  const bool clipped = options.ClipToRect && !inside;
  if (clipped) {
    // Earlier text must not be cut by this clip.
    FImpl->ShowText();
    cairo_save(cr);
    cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(cr);
  }
  if (opaque) {
    // The background goes over text drawn before and under the text of this call.
    FImpl->ShowText();
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    SetColor(cr, Brush().Color);
    cairo_rectangle(cr, 0, 0, width, fe.ascent + fe.descent);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  CairoGlyphBatch& batch = FImpl->Text;
  // The position is not part of the test, so strings in different places share a batch if font,
  // colour, scale and rotation agree.
  if (!batch.Accepts(font, f.Color(), m)) {
    FImpl->ShowText();
    batch.Begin(font, f.Color(), m);
  }
  for (const PlacedGlyph& g : glyphs) {
    double gx = g.X, gy = fe.ascent;
    // The glyph's origin, on the baseline one ascent below the cell's top, is stored in device
    // space, so later transforms cannot move it.
    cairo_matrix_transform_point(&m, &gx, &gy);
    // Bad bytes are swapped for the replacement character's own, because cairo rejects text that
    // is not valid UTF-8.
    batch.Add(g.Valid ? text.substr(g.At, g.Bytes) : kReplacementBytes, g.Metrics->Index, gx, gy);
  }
  if (batch.Full()) FImpl->ShowText();
  if (decorated) {
    FImpl->ShowText();
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    SetColor(cr, f.Color());
    const double size = font.Size();
    cairo_set_line_width(cr, std::max(size / 14, 1.0));
    // A dashed pen used earlier may have left its pattern in the context.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (style.Contains(fsUnderline)) {
      cairo_move_to(cr, 0, fe.ascent + size / 10);
      cairo_line_to(cr, width, fe.ascent + size / 10);
    }
    if (style.Contains(fsStrikeOut)) {
      cairo_move_to(cr, 0, fe.ascent - size / 3);
      cairo_line_to(cr, width, fe.ascent - size / 3);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  if (clipped) {
    // Has to come before the restore takes the clip away. Because no text of this call is left
    // waiting, ClipId need not change.
    FImpl->ShowText();
    cairo_restore(cr);
  }
}

// ---- pictures ---------------------------------------------------------------------------

void CairoPdfCanvas::StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) {
  // The drawing test comes last, so an empty picture or box leaves the waiting text in one piece.
  if (picture.Empty() || r.Empty() || !FImpl->BeginDrawing()) return;
  if (const RecordingCanvas* commands = picture.Recording()) {
    // A recorded picture is played back through this canvas's own methods, so its lines and text
    // do not become pixels.
    commands->Replay(*this, r);
    return;
  }
  QImage image = (options.TransparentColor != clNone ? PictureImageWithout(picture, options.TransparentColor)
                                                      : PictureImage(picture))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Also keeps the scale further down from dividing by a width or height of 0.
  if (image.isNull()) return;
  // A surface of cairo's own: the file references the pixels until its page is written.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  // cairo wants a flush before its pixels are written directly and a mark_dirty afterwards. Both
  // sides use premultiplied 32-bit pixels, so rows are copied as they are, one by one because the
  // strides may differ.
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
  // One image pixel becomes one unit: 200 pixels across a box 600 wide give a scale of 3.
  cairo_scale(cr, r.Width() / image.width(), r.Height() / image.height());
  cairo_set_source_surface(cr, s, 0, 0);
  // The filter belongs to the source pattern, so it can be set only after the surface has become
  // the source.
  cairo_pattern_set_filter(cairo_get_source(cr), options.Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

}  // namespace vqx
