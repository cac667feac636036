/*
 * Turns canvas calls into a PDF file, one page's content at a time. Coordinates go through Matrix
 * to page pixels as they are written, and a single transform at the head of a page's content takes
 * those pixels to points. Transforms, clips and saved states live in Impl; the content stream
 * learns of a changed clip when something is drawn, through SyncClip. NewPage writes the current
 * page out and begins the next; End writes the last page, then the fonts, resources, page tree and
 * outline that refer to one another by reserved ids, and commits the file.
 */
#include "platform/vqxPdfCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPdfContent.h"
#include "platform/vqxPdfFont.h"
#include "platform/vqxPdfImage.h"
#include "platform/vqxPdfObjects.h"
#include "platform/vqxPicture.h"
#include "platform/vqxRecordingCanvas.h"

namespace vqx {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPi = 3.14159265358979323846;

// x' = A x + C y + E, y' = B x + D y + F.
struct Affine {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

  // Used for canvas pixels as well as for the way back through an inverse; the result is in
  // whatever space the transform leads to.
  PdfPoint Map(double x, double y) const noexcept { return {A * x + C * y + E, B * x + D * y + F}; }
  // This transform after `inner`.
  Affine Times(const Affine& inner) const noexcept {
    // Coordinates meet `inner` first. With this scaling by 2 and `inner` moving by 10 in x, E
    // becomes 2 * 10 = 20: the move is itself scaled.
    return {A * inner.A + C * inner.B, B * inner.A + D * inner.B, A * inner.C + C * inner.D,
            B * inner.C + D * inner.D, A * inner.E + C * inner.F + E, B * inner.E + D * inner.F + F};
  }
  // True without turning or shearing, when an upright rectangle stays one. The test is exact, so a
  // quarter turn goes the general way.
  bool Straight() const noexcept { return B == 0 && C == 0; }
  // How lengths scale, on average over the directions.
  double Scale() const noexcept { return std::sqrt(std::abs(A * D - B * C)); }
  // Undoes Map. A determinant of zero means that the plane was flattened, as by a scale of 0; then
  // there is no way back and `out` is left alone.
  bool Invert(Affine& out) const noexcept {
    const double det = A * D - B * C;
    if (det == 0) return false;
    out = {D / det, -B / det, -C / det, A / det, (C * F - D * E) / det, (B * E - A * F) / det};
    return true;
  }
};

// A web address as the file keeps it: seven-bit bytes, anything else percent-encoded.
std::string UriString(std::string_view uri) {
  // The bytes are encoded one by one, so a two-byte UTF-8 character becomes two escapes: C3 A9
  // gives %C3%A9. Spaces and control characters are encoded too, while a percent sign passes
  // through, which keeps an address that is already encoded as it is.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string ascii;
  for (const char c : uri) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) {
      ascii += '%';
      ascii += kHex[u >> 4];
      ascii += kHex[u & 15];
    } else {
      ascii += c;
    }
  }
  return pdf::TextString(ascii);
}

// With y pointing down a positive angle turns clockwise on the page: a quarter turn takes (1, 0)
// to (0, 1), which lies below the origin.
Affine Rotation(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// A clip area on the page: a rectangle under the transform in force when it was set.
struct Clip {
  // In page pixels, in the order top-left, top-right, bottom-right, bottom-left of the rectangle
  // before its transform. SyncClip and VisibleArea read them this way.
  std::array<PdfPoint, 4> Corners;
  bool operator==(const Clip& o) const noexcept {
    // Exact comparison will do: the same rectangle under the same transform gives the same
    // numbers, and a near miss merely has the clip written again.
    for (size_t i = 0; i < 4; ++i)
      if (Corners[i].X != o.Corners[i].X || Corners[i].Y != o.Corners[i].Y) return false;
    return true;
  }
};

struct Link {
  double Left, Bottom, Right, Top;  // in points, the page's own space
  std::string Uri;
};

// Bookmarks are known by their position counted from 1, in Parent and Children alike; a Parent of
// 0 stands for the top level. Page counts from 1 as well.
struct Bookmark {
  int Parent;
  std::string Text;
  int Page;
  double Y;  // pixels from the page's top
  std::vector<int> Children;
};

struct Page {
  // Reserved when the page begins and written by EndPage, so that bookmarks and the page tree can
  // refer to it.
  int Id;
  double Width, Height;  // points
};

}  // namespace

struct PdfCanvas::Impl {
  explicit Impl(const std::string& path) : Out(std::make_unique<SafeFileStream>(path)), Objects(*Out), Fonts(Objects), Images(Objects) {}

  // The members below are built from this one in the order they are declared: Objects takes the
  // stream, Fonts and Images take Objects. Keep that order when adding members.
  std::unique_ptr<SafeFileStream> Out;
  PdfObjects Objects;
  PdfFonts Fonts;
  PdfImages Images;
  PdfContent Content;
  double Resolution = 1200;
  bool Ended = false;
  int PagesId = 0, ResourcesId = 0, InfoId = 0;
  // Its last entry is the page being drawn. The constructor begins a page, so the list is not
  // empty while drawing goes on.
  std::vector<Page> Pages;
  std::vector<Link> Links;  // of the current page
  std::vector<Bookmark> Bookmarks;
  std::string Info;

  // From the caller's current coordinates to page pixels. It is applied here and not written to
  // the stream, so changing it puts nothing in the file.
  Affine Matrix;
  // The clips in force, whose intersection limits drawing; an empty list means the whole page.
  std::vector<Clip> Clips;
  std::vector<Clip> Emitted;  // the clips the stream has in force
  struct Saved {
    Affine Matrix;
    std::vector<Clip> Clips;
  };
  std::vector<Saved> SavedStates;
  // This buffer and the next are kept between texts to reuse their memory; TextOut clears both
  // before filling them.
  std::vector<unsigned> GlyphScratch;
  std::vector<double> AdjustScratch;

  bool Active() const noexcept { return !Ended; }
  double PixelsToPoints() const noexcept { return 72.0 / Resolution; }

  // Also resets the drawing state, so no transform, clip or saved state of one page reaches the
  // next. Resolution must be set beforehand, as the page transform depends on it.
  void BeginPage(double widthMm, double heightMm) {
    Pages.push_back({Objects.Reserve(), widthMm * kPointsPerMm, heightMm * kPointsPerMm});
    Content.Clear();
    // Drawing is in pixels from the top-left corner, y down.
    const double s = PixelsToPoints();
    // Completes to "s 0 0 -s 0 height cm". At 1200 pixels per inch s is 0.06, so pixel row 0 lies
    // at the page's full height in points and row 1200 lies 72 points below it.
    Content.Number(s, 6);
    Content.Operator("0 0 " + pdf::Number(-s, 6) + " 0 " + pdf::Number(Pages.back().Height, 4) + " cm");
    // The saved state holds the page transform and no clip. SyncClip returns to it, and EndPage
    // closes it.
    Content.Save();
    Emitted.clear();
    Matrix = Affine{};
    Clips.clear();
    SavedStates.clear();
  }

  // The links gathered while the page was drawn become its annotations, and the list is emptied
  // for the page to come.
  void EndPage() {
    Content.Restore();
    const Page& page = Pages.back();
    const int contents = Objects.Reserve();
    Objects.WriteStream(contents, "", Content.Data());
    std::string annots;
    for (const Link& l : Links) {
      const int id = Objects.Reserve();
      Objects.Write(id, "<</Type/Annot/Subtype/Link/Rect[" + pdf::Number(l.Left) + " " + pdf::Number(l.Bottom) + " " +
                            pdf::Number(l.Right) + " " + pdf::Number(l.Top) + "]/Border[0 0 0]/A<</S/URI/URI" +
                            UriString(l.Uri) + ">>>>");
      annots += pdf::Ref(id) + " ";
    }
    Links.clear();
    Objects.Write(page.Id, "<</Type/Page/Parent " + pdf::Ref(PagesId) + "/MediaBox[0 0 " + pdf::Number(page.Width, 4) +
                               " " + pdf::Number(page.Height, 4) + "]/Resources " + pdf::Ref(ResourcesId) +
                               "/Contents " + pdf::Ref(contents) + (annots.empty() ? "" : "/Annots[" + annots + "]") +
                               ">>");
  }

  // Before anything is drawn: the stream gets the clip in force.
  void SyncClip() {
    // Compared with what was last written, not with the last change, so saving, clipping and
    // restoring with nothing drawn in between leaves no trace in the stream.
    if (Clips == Emitted) return;
    // A PDF clip can be narrowed but not widened, so the stream goes back to the page's unclipped
    // state and saves it anew before the clips are applied. Callers must do this before they build
    // a path, because the clip paths would mix with it.
    Content.Restore();
    Content.Save();
    for (const Clip& c : Clips) {
      const auto& p = c.Corners;
      // True when the corners still form an upright rectangle, which has a shorter operator; a
      // turned clip is written as a four-sided path.
      if (p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X) {
        Content.Rectangle(std::min(p[0].X, p[2].X), std::min(p[0].Y, p[2].Y), std::abs(p[2].X - p[0].X),
                          std::abs(p[2].Y - p[0].Y));
      } else {
        Content.MoveTo(p[0]);
        for (size_t i = 1; i < 4; ++i) Content.LineTo(p[i]);
        Content.ClosePath();
      }
      // Clipping operators add up: a second clip cuts the first down, so writing the list in turn
      // gives the intersection. The "n" ends the path without painting it.
      Content.Paint("W n");
    }
    Emitted = Clips;
  }

  Clip ClipOf(const RectD& r) const {
    // The corners are fixed under the transform of this moment; later Translate, Scale or Rotate
    // calls do not move the clip.
    return {{Matrix.Map(r.Left, r.Top), Matrix.Map(r.Right, r.Top), Matrix.Map(r.Right, r.Bottom), Matrix.Map(r.Left, r.Bottom)}};
  }

  void Path(std::span<const PointD> points, bool close) {
    if (points.empty()) return;
    Content.MoveTo(Matrix.Map(points[0].X, points[0].Y));
    for (size_t i = 1; i < points.size(); ++i) Content.LineTo(Matrix.Map(points[i].X, points[i].Y));
    if (close) Content.ClosePath();
  }

  // A rectangle in current coordinates as a path.
  void RectPath(const RectD& r) {
    if (Matrix.Straight()) {
      // A negative scale can swap the corners, hence the least values and absolute lengths.
      const PdfPoint a = Matrix.Map(r.Left, r.Top), b = Matrix.Map(r.Right, r.Bottom);
      Content.Rectangle(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y));
      return;
    }
    const PointD corners[] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    Path(corners, true);
  }

  // Part of the ellipse about (cx, cy) with radii rx, ry: from `start` degrees through
  // `sweep`, counter-clockwise from 3 o'clock on the screen, in Bezier quarters at most.
  void ArcPath(double cx, double cy, double rx, double ry, double start, double sweep, bool join) {
    // One curve for up to 90 degrees: a sweep of 360 takes four, 100 takes two of 50 degrees. The
    // small allowance keeps rounding from adding a part at exact multiples of 90, and a sweep of 0
    // still gets one part, which avoids dividing by zero.
    const int parts = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90 - 1e-9)));
    const double step = sweep / parts * kPi / 180;
    // The distance of the control points along the tangent that makes a Bezier curve follow a unit
    // circle; about 0.5523 for a quarter. It takes the sign of the sweep, so clockwise arcs need
    // no case of their own.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // Subtracting the vertical part makes angles run counter-clockwise although y points down.
    const auto at = [&](double u, double v) { return Matrix.Map(cx + rx * u, cy - ry * v); };
    double a = start * kPi / 180;
    const PdfPoint first = at(std::cos(a), std::sin(a));
    // Joining draws a straight line from the current point to the arc's start; RoundRect gets its
    // sides and Pie its first radius from this.
    if (join) Content.LineTo(first);
    else Content.MoveTo(first);
    for (int i = 0; i < parts; ++i) {
      const double b = a + step;
      const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
      Content.CurveTo(at(ca - k * sa, sa + k * ca), at(cb + k * sb, sb - k * cb), at(cb, sb));
      a = b;
    }
  }

  // Sets the pen for stroking; false when the pen draws nothing.
  bool Pen(const TPen& pen) {
    if (!pen.Visible()) return false;
    const double scale = Matrix.Scale();
    // A pen of no width draws one point whatever the transform.
    const double width = pen.Width > 0 ? pen.Width : (scale > 0 ? Resolution / 72 / scale : 1);
    // The stream's coordinates are page pixels, so the width and dashes are scaled here. A pen of
    // width 2 under a scale of 3 is written 6 wide.
    Content.StrokeColor(pen.Color);
    Content.LineWidth(width * scale);
    std::vector<double> dashes = PenDashes(pen.Style, width);
    for (double& d : dashes) d *= scale;
    Content.Dashes(dashes);
    return true;
  }

  // Paints the path built: filled with the brush (odd-even) and outlined with the pen.
  void Paint(const TBrush* brush, const TPen* pen) {
    const bool fill = brush && brush->Visible();
    if (fill) Content.FillColor(brush->Color);
    const bool stroke = pen && Pen(*pen);
    // With neither fill nor stroke the path is still ended by "n", so it cannot run into the next
    // figure.
    Content.Paint(fill && stroke ? "B*" : fill ? "f*" : stroke ? "S" : "n");
  }
};

PdfCanvas::PdfCanvas(const std::string& path, double widthMm, double heightMm, int resolution, CanvasKind kind)
    : FImpl(std::make_unique<Impl>(path)), FResolution(resolution), FKind(kind) {
  // Resolution and the reserved ids come before BeginPage, which works out the page transform and
  // reserves the first page's id after them.
  FImpl->Resolution = resolution;
  FImpl->PagesId = FImpl->Objects.Reserve();
  FImpl->ResourcesId = FImpl->Objects.Reserve();
  FImpl->InfoId = FImpl->Objects.Reserve();
  FImpl->BeginPage(widthMm, heightMm);
  // Gives End an information dictionary to write even if the caller does not supply one.
  SetInfo({}, {}, {});
  SetFontResolution(resolution);
}

// A document that did not end is given up with its stream: the file it would replace stays
// as it was.
PdfCanvas::~PdfCanvas() = default;

void PdfCanvas::SetInfo(const std::string& title, const std::string& creator, const std::string& creationDate) {
  if (!FImpl->Active()) return;
  // A fixed date unless one is given, so the same pages give the same file.
  std::string date = creationDate.empty() ? "2000-01-01T00:00:00" : creationDate;
  // Leaves the digits in one run, as a PDF date has them after its "D:" prefix.
  std::erase_if(date, [](char c) { return c == '-' || c == ':' || c == 'T'; });
  std::string info = "<</Producer" + pdf::TextString("Velquin") + "/CreationDate" + pdf::TextString("D:" + date + "Z") +
                     "/ModDate" + pdf::TextString("D:" + date + "Z");
  if (!title.empty()) info += "/Title" + pdf::TextString(title);
  if (!creator.empty()) info += "/Creator" + pdf::TextString(creator);
  // Replaces the whole dictionary, so a later call drops a title or creator that it does not
  // repeat. Nothing reaches the file before End.
  FImpl->Info = info + ">>";
}

void PdfCanvas::NewPage(double widthMm, double heightMm) {
  if (!FImpl->Active()) return;
  FImpl->EndPage();
  FImpl->BeginPage(widthMm, heightMm);
}

int PdfCanvas::AddBookmark(int parent, const std::string& text, int page, double y) {
  if (!FImpl->Active()) return 0;
  auto& marks = FImpl->Bookmarks;
  // A parent must have been added before its child. An unknown one puts the bookmark at the top
  // level, and this rule also keeps cycles out of the tree.
  if (parent < 0 || static_cast<size_t>(parent) > marks.size()) parent = 0;
  // The page number is not checked here, since the page may still be to come; End leaves out the
  // destination if there is no such page.
  marks.push_back({parent, text, page, y, {}});
  const int id = static_cast<int>(marks.size());
  if (parent > 0) marks[static_cast<size_t>(parent) - 1].Children.push_back(id);
  return id;
}

void PdfCanvas::AddLink(const RectD& r, const std::string& uri) {
  if (!FImpl->Active() || uri.empty()) return;
  // Annotations ignore the content's transform, so the rectangle is converted to points from the
  // page's bottom here. On a page 842 points high at 1200 pixels per inch, row 1200 becomes 842 -
  // 72 = 770.
  const PdfPoint a = FImpl->Matrix.Map(r.Left, r.Top), b = FImpl->Matrix.Map(r.Right, r.Bottom);
  const double s = FImpl->PixelsToPoints(), h = FImpl->Pages.back().Height;
  FImpl->Links.push_back({std::min(a.X, b.X) * s, h - std::max(a.Y, b.Y) * s, std::max(a.X, b.X) * s,
                          h - std::min(a.Y, b.Y) * s, uri});
}

void PdfCanvas::End() {
  if (FImpl->Ended) return;
  Impl& d = *FImpl;
  d.EndPage();
  // Set before the remaining writes: if one of them throws, a second End does nothing and the
  // unfinished file is not committed.
  d.Ended = true;
  // Comes after the last page, when no further text can ask for a font or a glyph.
  d.Fonts.Write();
  d.Objects.Write(d.ResourcesId, "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<" + d.Fonts.Resources() + ">>/XObject<<" +
                                     d.Images.Resources() + ">>>>");
  std::string kids;
  for (const Page& p : d.Pages) kids += pdf::Ref(p.Id) + " ";
  d.Objects.Write(d.PagesId, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(d.Pages.size()) + ">>");
  d.Objects.Write(d.InfoId, d.Info);

  // The outline: the bookmarks in the order added, each closed on its children.
  std::string outlines;
  if (!d.Bookmarks.empty()) {
    const int root = d.Objects.Reserve();
    std::vector<int> ids(d.Bookmarks.size());
    // Ids are reserved for the whole outline first, because items name siblings and children that
    // are written later.
    for (int& id : ids) id = d.Objects.Reserve();
    std::vector<int> top;
    for (size_t i = 0; i < d.Bookmarks.size(); ++i)
      if (d.Bookmarks[i].Parent == 0) top.push_back(static_cast<int>(i) + 1);
    const auto idOf = [&](int mark) { return ids[static_cast<size_t>(mark) - 1]; };
    // Writes one set of siblings, chained through Prev and Next. With bookmark 2 under 1 and
    // bookmark 3 at the top, the top set is 1 and 3: item 1 gets 3 as Next, 2 as both First and
    // Last, and a Count of -1, where the minus sign means closed.
    const auto family = [&](const std::vector<int>& children, int parentId) {
      for (size_t i = 0; i < children.size(); ++i) {
        const Bookmark& b = d.Bookmarks[static_cast<size_t>(children[i]) - 1];
        std::string item = "<</Title" + pdf::TextString(b.Text) + "/Parent " + pdf::Ref(parentId);
        if (i > 0) item += "/Prev " + pdf::Ref(idOf(children[i - 1]));
        if (i + 1 < children.size()) item += "/Next " + pdf::Ref(idOf(children[i + 1]));
        if (!b.Children.empty())
          item += "/First " + pdf::Ref(idOf(b.Children.front())) + "/Last " + pdf::Ref(idOf(b.Children.back())) +
                  "/Count -" + std::to_string(b.Children.size());
        if (b.Page >= 1 && static_cast<size_t>(b.Page) <= d.Pages.size()) {
          const Page& p = d.Pages[static_cast<size_t>(b.Page) - 1];
          // The height is turned over to count from the page's bottom; the final 0 leaves the
          // viewer's zoom as it is.
          item += "/Dest[" + pdf::Ref(p.Id) + "/XYZ 0 " + pdf::Number(p.Height - b.Y * d.PixelsToPoints()) + " 0]";
        }
        d.Objects.Write(idOf(children[i]), item + ">>");
      }
    };
    family(top, root);
    for (size_t i = 0; i < d.Bookmarks.size(); ++i)
      if (!d.Bookmarks[i].Children.empty()) family(d.Bookmarks[i].Children, ids[i]);
    d.Objects.Write(root, "<</Type/Outlines/First " + pdf::Ref(idOf(top.front())) + "/Last " + pdf::Ref(idOf(top.back())) +
                              "/Count " + std::to_string(top.size()) + ">>");
    outlines = "/Outlines " + pdf::Ref(root) + "/PageMode/UseOutlines";
  }
  const int catalog = d.Objects.Reserve();
  d.Objects.Write(catalog, "<</Type/Catalog/Pages " + pdf::Ref(d.PagesId) + outlines + ">>");
  d.Objects.Finish(catalog, d.InfoId);
  // Last of all, once the object file is complete, as this is the step that puts it in place.
  d.Out->Commit();
}

// Nothing is written to the stream; after a restore, the next figure drawn brings its clip up to
// date.
void PdfCanvas::SaveDevice() { FImpl->SavedStates.push_back({FImpl->Matrix, FImpl->Clips}); }

void PdfCanvas::RestoreDevice() {
  // A restore without a matching save is ignored.
  if (FImpl->SavedStates.empty()) return;
  FImpl->Matrix = FImpl->SavedStates.back().Matrix;
  FImpl->Clips = std::move(FImpl->SavedStates.back().Clips);
  FImpl->SavedStates.pop_back();
}

void PdfCanvas::SetClipRect(const RectD& r) {
  // Drops the clips set before, whereas IntersectClipRect adds one to them.
  FImpl->Clips.assign(1, FImpl->ClipOf(r));
}
void PdfCanvas::IntersectClipRect(const RectD& r) { FImpl->Clips.push_back(FImpl->ClipOf(r)); }
void PdfCanvas::ResetClip() { FImpl->Clips.clear(); }

// Answers in current coordinates. An empty area with true means that nothing can show; false means
// that the document has ended.
bool PdfCanvas::VisibleArea(RectD& area) const {
  if (!FImpl->Active()) return false;
  const Page& page = FImpl->Pages.back();
  const double toPixels = FResolution / 72.0;
  RectD box{0, 0, page.Width * toPixels, page.Height * toPixels};
  for (const Clip& c : FImpl->Clips) {
    // A turned clip counts with its upright bounding box, so the area may be larger than what
    // really shows but does not leave out a visible part.
    double l = c.Corners[0].X, t = c.Corners[0].Y, r = l, b = t;
    for (const PdfPoint& p : c.Corners) {
      l = std::min(l, p.X), t = std::min(t, p.Y), r = std::max(r, p.X), b = std::max(b, p.Y);
    }
    box = {std::max(box.Left, l), std::max(box.Top, t), std::min(box.Right, r), std::min(box.Bottom, b)};
  }
  if (box.Empty()) {
    area = {};
    return true;
  }
  Affine back;
  if (!FImpl->Matrix.Invert(back)) {
    area = {};
    return true;
  }
  // Under a rotation the box comes back turned, so all four corners are mapped and the area is the
  // box around them.
  const PdfPoint corners[] = {back.Map(box.Left, box.Top), back.Map(box.Right, box.Top), back.Map(box.Right, box.Bottom),
                              back.Map(box.Left, box.Bottom)};
  area = {corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const PdfPoint& p : corners) {
    area.Left = std::min(area.Left, p.X), area.Top = std::min(area.Top, p.Y);
    area.Right = std::max(area.Right, p.X), area.Bottom = std::max(area.Bottom, p.Y);
  }
  return true;
}

// New transforms act in the current coordinates, ahead of those already set: after a scale of 2,
// moving by 10 shifts drawing by 20 page pixels.
void PdfCanvas::Translate(double dx, double dy) { FImpl->Matrix = FImpl->Matrix.Times({1, 0, 0, 1, dx, dy}); }
void PdfCanvas::Scale(double sx, double sy) { FImpl->Matrix = FImpl->Matrix.Times({sx, 0, 0, sy, 0, 0}); }
void PdfCanvas::Rotate(double degrees) { FImpl->Matrix = FImpl->Matrix.Times(Rotation(degrees * kPi / 180)); }

// ---- figures: fill with the brush, outline with the pen ---------------------------------

void PdfCanvas::Line(const PointD& from, const PointD& to) {
  // Done before the checks, so the position moves on even if the pen draws nothing.
  MoveTo(to.X, to.Y);
  if (!FImpl->Active() || !Pen().Visible()) return;
  FImpl->SyncClip();
  const PointD points[] = {from, to};
  FImpl->Path(points, false);
  FImpl->Paint(nullptr, &Pen());
}

void PdfCanvas::Polyline(std::span<const PointD> points) {
  if (!FImpl->Active() || points.empty() || !Pen().Visible()) return;
  FImpl->SyncClip();
  FImpl->Path(points, false);
  FImpl->Paint(nullptr, &Pen());
}

void PdfCanvas::Polygon(std::span<const PointD> points) {
  // An invisible pen is no reason to leave here, unlike in Polyline, since the brush may still
  // fill the figure.
  if (!FImpl->Active() || points.empty()) return;
  FImpl->SyncClip();
  FImpl->Path(points, true);
  FImpl->Paint(&Brush(), &Pen());
}

void PdfCanvas::Rectangle(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->SyncClip();
  // The outline lies on the border pixels, as on the other canvases.
  FImpl->RectPath({r.Left + 0.5, r.Top + 0.5, r.Right - 0.5, r.Bottom - 0.5});
  FImpl->Paint(&Brush(), &Pen());
}

void PdfCanvas::RoundRect(const RectD& r, double cornerWidth, double cornerHeight) {
  if (!FImpl->Active()) return;
  FImpl->SyncClip();
  // The corner size is the full width of the ellipse, hence the halving, and the radius stops at
  // half the rectangle: on one 30 wide, a corner of 20 gives 10 and a corner of 50 gives 15. The
  // lower bound keeps it above zero.
  const double rx = std::max(std::min(cornerWidth / 2, r.Width() / 2), 0.001);
  const double ry = std::max(std::min(cornerHeight / 2, r.Height() / 2), 0.001);
  // The corners run clockwise from the top right, each arc ending where a straight side begins.
  // This one goes from the top edge to the right edge.
  FImpl->ArcPath(r.Right - rx, r.Top + ry, rx, ry, 90, -90, false);
  FImpl->ArcPath(r.Right - rx, r.Bottom - ry, rx, ry, 0, -90, true);
  FImpl->ArcPath(r.Left + rx, r.Bottom - ry, rx, ry, -90, -90, true);
  FImpl->ArcPath(r.Left + rx, r.Top + ry, rx, ry, -180, -90, true);
  FImpl->Content.ClosePath();
  FImpl->Paint(&Brush(), &Pen());
}

void PdfCanvas::Ellipse(const RectD& r) {
  if (!FImpl->Active()) return;
  FImpl->SyncClip();
  FImpl->ArcPath((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, r.Width() / 2, r.Height() / 2, 0, 360, false);
  FImpl->Content.ClosePath();
  FImpl->Paint(&Brush(), &Pen());
}

void PdfCanvas::Arc(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->Active() || !Pen().Visible()) return;
  FImpl->SyncClip();
  FImpl->ArcPath((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, r.Width() / 2, r.Height() / 2, startDegrees,
                 sweepDegrees, false);
  FImpl->Paint(nullptr, &Pen());
}

void PdfCanvas::Pie(const RectD& r, double startDegrees, double sweepDegrees) {
  if (!FImpl->Active()) return;
  FImpl->SyncClip();
  const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  FImpl->Content.MoveTo(FImpl->Matrix.Map(cx, cy));
  FImpl->ArcPath(cx, cy, r.Width() / 2, r.Height() / 2, startDegrees, sweepDegrees, true);
  // Closing draws the second radius, from the arc's end back to the centre.
  FImpl->Content.ClosePath();
  FImpl->Paint(&Brush(), &Pen());
}

void PdfCanvas::FillRect(const RectD& r) {
  if (!FImpl->Active() || !Brush().Visible()) return;
  FImpl->SyncClip();
  // The full rectangle without Rectangle's half-pixel inset, so fills that share an edge meet.
  FImpl->RectPath(r);
  FImpl->Paint(&Brush(), nullptr);
}

// ---- text -------------------------------------------------------------------------------

void PdfCanvas::TextOut(double x, double y, std::string_view text, const TextOutOptions& options) {
  if (!FImpl->Active() || text.empty()) return;
  Impl& d = *FImpl;
  const TFont& f = Font();
  const TFontStyles style = f.Style();
  double size = 0;
  PdfFontFace& face = d.Fonts.Get(f, FResolution, size);
  // The text's own space: its cell's top-left at (x, y), turned by the font's orientation.
  const bool turned = f.Orientation() != 0;
  Affine m = d.Matrix.Times({1, 0, 0, 1, x, y});
  // Orientation runs counter-clockwise in tenths of a degree, hence the minus sign: 900 becomes
  // -90 degrees and the text reads upwards.
  if (turned) m = m.Times(Rotation(-f.Orientation() / 10.0 * kPi / 180));
  const double ascent = face.Ascent() * size, descent = face.Descent() * size;

  // The pointers are used after further Glyph calls, so the face must keep earlier glyphs where
  // they are while it looks up new ones.
  thread_local std::vector<const PdfGlyph*> glyphs;
  glyphs.clear();
  for (size_t at = 0; at < text.size();) glyphs.push_back(&face.Glyph(utf8::Next(text, at)));
  // The layout's advances place the glyphs when there is one per character.
  const bool ownAdvances = !options.Advances.empty() && options.Advances.size() == glyphs.size();
  // `pos` is where the next glyph should stand and `written` where the stream's own advances put
  // it, both in pixels from the start. The other four bound the ink drawn.
  double left = 0, top = 0, right = 0, bottom = 0, pos = 0, written = 0;
  bool inked = false;
  std::vector<unsigned>& codes = d.GlyphScratch;
  std::vector<double>& adjust = d.AdjustScratch;
  codes.clear();
  adjust.clear();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const PdfGlyph& g = *glyphs[i];
    // Glyphs without ink, such as a space, do not widen the box.
    if (g.InkRight > g.InkLeft) {
      const double l = pos + g.InkLeft * size, t = ascent + g.InkTop * size, r = pos + g.InkRight * size,
                   b = ascent + g.InkBottom * size;
      if (!inked) left = l, top = t, right = r, bottom = b;
      else left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
      inked = true;
    }
    codes.push_back(g.Index);
    // Where the font's own advances put the glyph against where the layout wants it: the
    // difference is written as a move once it reaches a quarter pixel, so the slight
    // rounding of the layout's advances costs nothing.
    const double drift = pos - written;
    if (ownAdvances && std::abs(drift) >= 0.25) {
      // In thousandths of the font size, where a negative number moves right. With layout advances
      // of 10 against 9.9 in the font, the fourth glyph is 0.3 pixels behind; at size 20 it gets
      // -15.
      adjust.push_back(-drift / size * 1000);
      written = pos;
    } else {
      adjust.push_back(0);
    }
    written += g.Advance * size;
    pos += ownAdvances ? options.Advances[i] : g.Advance * size;
  }
  const bool decorated = style.Contains(fsUnderline) || style.Contains(fsStrikeOut);
  const bool opaque = options.Opaque && Brush().Visible();
  double width = 0;
  if (opaque || decorated) {
    width = ownAdvances ? pos : options.Advances.empty() ? TextWidth(text) : pos - (glyphs.back()->Advance * size) + options.Advances.back();
    // Deep enough for the underline even if the font's descent is small: at size 14 it reaches at
    // least 1.4 + 1 = 2.4 below the baseline.
    const double cell = ascent + std::max(descent, size / 10 + size / 14);
    if (!inked) left = 0, top = 0, right = width, bottom = cell;
    else left = std::min(left, 0.0), top = std::min(top, 0.0), right = std::max(right, width), bottom = std::max(bottom, cell);
    inked = true;
  }

  // The clip is left out when everything drawn lies inside it anyway.
  const RectD& clip = options.Clip;
  // The box is measured before turning, so turned text does not pass this test and is clipped
  // whenever that was asked for.
  const bool inside = !turned && (!inked || (x + left >= clip.Left && x + right <= clip.Right && y + top >= clip.Top &&
                                             y + bottom <= clip.Bottom));
  const bool clipped = options.ClipToRect && !inside;
  // The rectangle is in the caller's coordinates, so it goes through the canvas matrix and not the
  // text's turned one.
  if (clipped) d.Clips.push_back(d.ClipOf(clip));
  d.SyncClip();
  const auto box = [&](double l, double t, double r, double b) {
    const PdfPoint corners[] = {m.Map(l, t), m.Map(r, t), m.Map(r, b), m.Map(l, b)};
    d.Content.MoveTo(corners[0]);
    for (size_t i = 1; i < 4; ++i) d.Content.LineTo(corners[i]);
    d.Content.ClosePath();
  };
  // Painted first, so the glyphs lie on top of the background.
  if (opaque) {
    box(0, 0, width, ascent + descent);
    d.Content.FillColor(Brush().Color);
    d.Content.Paint("f");
  }
  d.Content.BeginText();
  d.Content.FillColor(f.Color());
  d.Content.TextFont(face.Resource(), size);
  // The baseline lies one ascent below the top of the cell, and glyphs are placed from there.
  const PdfPoint origin = m.Map(0, ascent);
  // Glyphs are drawn up from the baseline, against the page's y down.
  d.Content.TextMatrix(m.A, m.B, -m.C, -m.D, origin.X, origin.Y);
  // Characters the font lacks show its missing glyph, which tells nothing of them.
  const bool lacking = std::find(codes.begin(), codes.end(), 0u) != codes.end();
  // Attaches the real characters to the glyphs shown, so that readers that extract text can still
  // find them.
  if (lacking) d.Content.BeginActualText(text);
  d.Content.ShowGlyphs(codes, adjust);
  if (lacking) d.Content.EndActualText();
  if (decorated) {
    TPen pen;
    pen.Color = f.Color();
    pen.Width = std::max(size / 14, 1.0);
    const Affine saved = d.Matrix;
    // Pen takes its scale from the canvas matrix, so the text's own stands in while the lines are
    // drawn and is put back afterwards.
    d.Matrix = m;
    d.Pen(pen);
    if (style.Contains(fsUnderline)) {
      d.Content.MoveTo(m.Map(0, ascent + size / 10));
      d.Content.LineTo(m.Map(width, ascent + size / 10));
    }
    if (style.Contains(fsStrikeOut)) {
      d.Content.MoveTo(m.Map(0, ascent - size / 3));
      d.Content.LineTo(m.Map(width, ascent - size / 3));
    }
    d.Content.Paint("S");
    d.Matrix = saved;
  }
  // The stream keeps this clip until the next SyncClip finds a difference, so successive texts
  // with the same clip share one.
  if (clipped) d.Clips.pop_back();
}

// ---- pictures ---------------------------------------------------------------------------

void PdfCanvas::StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) {
  if (picture.Empty() || r.Empty() || !FImpl->Active()) return;
  if (const RecordingCanvas* commands = picture.Recording()) {
    // Recorded drawing is played back through this canvas's own methods, so it stays lines and
    // text in the file instead of becoming an image.
    commands->Replay(*this, r);
    return;
  }
  const std::string& image = FImpl->Images.Get(picture, options.TransparentColor, options.Smooth);
  if (image.empty()) return;
  FImpl->SyncClip();
  // The image fills the unit square, its first row at the top.
  const Affine m = FImpl->Matrix.Times({r.Width(), 0, 0, -r.Height(), r.Left, r.Bottom});
  FImpl->Content.DrawImage(image, m.A, m.B, m.C, m.D, m.E, m.F);
}

}  // namespace vqx
