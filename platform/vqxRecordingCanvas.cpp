/*
 * Records canvas calls as a list of commands, replays them on another canvas scaled to a given
 * rectangle, and turns the list into bytes and back. Add appends one fixed-size record per call;
 * coordinates, text, pens, brushes, fonts and pictures lie in shared pools that the record refers
 * to by index. Replay feeds the records in order to Play, which reads them through Command, the
 * same view that At gives to callers. Play and Command index the pools with few checks of their
 * own, so the recording methods and Load must keep each index valid.
 */
#include "platform/vqxRecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/vqxError.h"

namespace vqx {
namespace {

// Compares with the last entry only, so a run of equal values shares one entry at constant cost.
// Pens A, A, B, A are stored as A, B, A and get the indexes 0, 0, 1, 2.
template <class T>
std::uint32_t Intern(std::vector<T>& list, const T& value) {
  if (list.empty() || !(list.back() == value)) list.push_back(value);
  return static_cast<std::uint32_t>(list.size() - 1);
}

}  // namespace

RecordingCanvas::RecordingCanvas(double width, double height, double ppi) : FWidth(width), FHeight(height), FPpi(ppi) {
  SetFontResolution(ppi);
}

RecordingCanvas::~RecordingCanvas() = default;

// The pools go together with the records, whose indexes would otherwise point at stale entries.
// The declared size and resolution stay.
void RecordingCanvas::Clear() {
  FRecords.clear();
  FValues.clear();
  FTexts.clear();
  FPens.clear();
  FBrushes.clear();
  FFonts.clear();
  FPictures.clear();
  FHasExtent = false;
  FExtent = {};
}

// Stores the current pen, brush and font with every kind of record, even Save or Translate, so
// each record can be played without looking back. The returned reference lasts only until the next
// Add, which may move the records.
RecordingCanvas::Record& RecordingCanvas::Add(RecordKind kind, std::initializer_list<double> values) {
  Record r{kind};
  r.PenIndex = Intern(FPens, Pen());
  r.BrushIndex = Intern(FBrushes, Brush());
  r.FontIndex = Intern(FFonts, Font());
  // Taken before the values go in. A caller that appends further values must do so before the next
  // Add and raise ValueCount, since a record's values have to be one unbroken run.
  r.ValueStart = static_cast<std::uint32_t>(FValues.size());
  r.ValueCount = static_cast<std::uint32_t>(values.size());
  FValues.insert(FValues.end(), values);
  FRecords.push_back(r);
  return FRecords.back();
}

// `r` must be the newest record, because the points go to the end of FValues. Each point adds two
// values, so three points raise ValueCount by 6; an empty span adds nothing.
void RecordingCanvas::AddPoints(Record& r, std::span<const PointD> points) {
  for (const PointD& p : points) {
    FValues.push_back(p.X);
    FValues.push_back(p.Y);
    Extend(p.X, p.Y);
  }
  r.ValueCount += static_cast<std::uint32_t>(points.size() * 2);
}

void RecordingCanvas::Extend(double x, double y) noexcept {
  // The first point sets all four sides. Merging it into the zero rectangle instead would pull the
  // origin into the extent: a first point at (50, 60) must give {50, 60, 50, 60}, not {0, 0, 50,
  // 60}.
  if (!FHasExtent) {
    FExtent = {x, y, x, y};
    FHasExtent = true;
    return;
  }
  FExtent.Left = std::min(FExtent.Left, x);
  FExtent.Top = std::min(FExtent.Top, y);
  FExtent.Right = std::max(FExtent.Right, x);
  FExtent.Bottom = std::max(FExtent.Bottom, y);
}

// Corners may come in any order, as Extend sorts each one in: {30, 40, 10, 20} widens the extent
// to 10..30 across and 20..40 down.
void RecordingCanvas::ExtendRect(const RectD& r) noexcept {
  Extend(r.Left, r.Top);
  Extend(r.Right, r.Bottom);
}

// The declared area counts only if both sides are positive; otherwise the measured extent is used,
// which is empty until something has been drawn.
RectD RecordingCanvas::Bounds() const noexcept {
  if (FWidth > 0 && FHeight > 0) return {0, 0, FWidth, FHeight};
  return FExtent;
}

void RecordingCanvas::SaveDevice() { Add(RecordKind::Save, {}); }
void RecordingCanvas::RestoreDevice() { Add(RecordKind::Restore, {}); }
void RecordingCanvas::SetClipRect(const RectD& r) { Add(RecordKind::SetClipRect, {r.Left, r.Top, r.Right, r.Bottom}); }
void RecordingCanvas::IntersectClipRect(const RectD& r) {
  Add(RecordKind::IntersectClipRect, {r.Left, r.Top, r.Right, r.Bottom});
}
void RecordingCanvas::ResetClip() { Add(RecordKind::ResetClip, {}); }
void RecordingCanvas::Translate(double dx, double dy) { Add(RecordKind::Translate, {dx, dy}); }
void RecordingCanvas::Scale(double sx, double sy) { Add(RecordKind::Scale, {sx, sy}); }
void RecordingCanvas::Rotate(double degrees) { Add(RecordKind::Rotate, {degrees}); }

void RecordingCanvas::Line(const PointD& from, const PointD& to) {
  // Added without values so that AddPoints can both store the two ends and widen the extent; Play
  // reads them back as v[0] to v[3].
  Record& r = Add(RecordKind::Line, {});
  const PointD points[] = {from, to};
  AddPoints(r, points);
}

void RecordingCanvas::Polyline(std::span<const PointD> points) { AddPoints(Add(RecordKind::Polyline, {}), points); }
void RecordingCanvas::Polygon(std::span<const PointD> points) { AddPoints(Add(RecordKind::Polygon, {}), points); }

void RecordingCanvas::Rectangle(const RectD& r) {
  Add(RecordKind::Rectangle, {r.Left, r.Top, r.Right, r.Bottom});
  ExtendRect(r);
}

void RecordingCanvas::RoundRect(const RectD& r, double cornerWidth, double cornerHeight) {
  Add(RecordKind::RoundRect, {r.Left, r.Top, r.Right, r.Bottom, cornerWidth, cornerHeight});
  ExtendRect(r);
}

void RecordingCanvas::Ellipse(const RectD& r) {
  Add(RecordKind::Ellipse, {r.Left, r.Top, r.Right, r.Bottom});
  ExtendRect(r);
}

void RecordingCanvas::Arc(const RectD& r, double startDegrees, double sweepDegrees) {
  Add(RecordKind::Arc, {r.Left, r.Top, r.Right, r.Bottom, startDegrees, sweepDegrees});
  // Takes in the rectangle of the whole ellipse, whatever part of it the sweep covers; Pie does
  // the same.
  ExtendRect(r);
}

void RecordingCanvas::Pie(const RectD& r, double startDegrees, double sweepDegrees) {
  Add(RecordKind::Pie, {r.Left, r.Top, r.Right, r.Bottom, startDegrees, sweepDegrees});
  ExtendRect(r);
}

void RecordingCanvas::FillRect(const RectD& r) {
  Add(RecordKind::FillRect, {r.Left, r.Top, r.Right, r.Bottom});
  ExtendRect(r);
}

void RecordingCanvas::TextOut(double x, double y, std::string_view text, const TextOutOptions& options) {
  const RectD& c = options.Clip;
  // The clip rectangle is stored even when ClipToRect is off. That keeps the first six values
  // fixed, so the advances start at index 6 for Play, Command::Advances and MinValues alike.
  Record& r = Add(RecordKind::TextOut, {x, y, c.Left, c.Top, c.Right, c.Bottom});
  FValues.insert(FValues.end(), options.Advances.begin(), options.Advances.end());
  r.ValueCount += static_cast<std::uint32_t>(options.Advances.size());
  // Offset and length count bytes in the one string that holds the text of all records.
  r.TextStart = static_cast<std::uint32_t>(FTexts.size());
  r.TextLength = static_cast<std::uint32_t>(text.size());
  FTexts.append(text);
  r.Flags = static_cast<std::uint8_t>((options.ClipToRect ? kClipToRect : 0) | (options.Opaque ? kOpaque : 0));
  if (FWidth > 0 && FHeight > 0) return;  // a declared area needs no measuring
  double width = 0;
  // The text's width is the sum of the advances when they are given, otherwise it is measured with
  // the current font. At x = 10 the advances 5, 7 and 6 put the right edge at 28.
  if (options.Advances.empty())
    width = TextWidth(text);
  else
    for (double a : options.Advances) width += a;
  Extend(x, y);
  Extend(x + width, y + TextHeight(text));
}

void RecordingCanvas::StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) {
  Record& rec = Add(RecordKind::StretchDraw, {r.Left, r.Top, r.Right, r.Bottom});
  // For this kind TextStart holds an index into FPictures, not a text offset. Pictures aren't
  // compared with earlier ones: each call adds an entry.
  rec.TextStart = static_cast<std::uint32_t>(FPictures.size());
  FPictures.push_back(picture);
  rec.Flags = options.Smooth ? kSmooth : 0;
  rec.Color = options.TransparentColor;
  ExtendRect(r);
}

// The index is checked here and not again by the accessors. A Command refers to this canvas, so it
// must not outlive it or be used after Clear.
RecordingCanvas::Command RecordingCanvas::At(size_t index) const {
  if (index >= FRecords.size()) throw EVqxError("Recorded command index out of range");
  return Command(*this, index);
}

// Maps Bounds onto `targetRect`. With bounds {10, 10, 110, 60} and a target {0, 0, 200, 100} both
// scales are 2, and the point (60, 35) lands at (100, 50).
void RecordingCanvas::Replay(Canvas& target, const RectD& targetRect) const {
  const RectD b = Bounds();
  // Also keeps the divisions below from dividing by zero.
  if (b.Width() <= 0 || b.Height() <= 0 || FRecords.empty()) return;
  target.Save();
  // Order matters: a point is first shifted so that the bounds start at zero, then scaled, then
  // moved to the target's corner, the reverse of the order of the calls.
  target.Translate(targetRect.Left, targetRect.Top);
  target.Scale(targetRect.Width() / b.Width(), targetRect.Height() / b.Height());
  target.Translate(-b.Left, -b.Top);
  int depth = 0;
  for (const Record& r : FRecords) {
    if (r.Kind == RecordKind::Restore && depth == 0) continue;  // never unwind the caller's state
    depth += r.Kind == RecordKind::Save ? 1 : r.Kind == RecordKind::Restore ? -1 : 0;
    Play(target, r);
  }
  // Closes the Saves the recording left open, so that the last Restore pairs with the Save made
  // above. A recording of Save, Save, Restore ends with depth 1 and needs one more.
  for (; depth > 0; --depth) target.Restore();
  target.Restore();
}

void RecordingCanvas::Play(Canvas& target, const Record& r) const {
  // The index comes from the address of `r`, so `r` must be an element of FRecords and not a copy.
  const Command c(*this, static_cast<size_t>(&r - FRecords.data()));
  const std::span<const double> v = c.Values();
  // Set again for every record, so it doesn't matter which pen and brush a replayed Restore brings
  // back.
  target.SetPen(FPens[r.PenIndex]);
  target.SetBrush(FBrushes[r.BrushIndex]);
  // The exact font: the replay's transform already scales it.
  if (r.Kind == RecordKind::TextOut) target.Font() = FFonts[r.FontIndex];
  switch (r.Kind) {
    case RecordKind::Save:
      target.Save();
      break;
    case RecordKind::Restore:
      target.Restore();
      break;
    case RecordKind::SetClipRect:
    case RecordKind::IntersectClipRect:
      // A recorded SetClipRect is played as an intersection too: setting it outright would replace
      // the clip the caller put on the target and let the recording draw outside it.
      target.IntersectClipRect(c.Rect());
      break;
    case RecordKind::ResetClip:
      break;  // the target's own clip stays
    case RecordKind::Translate:
      target.Translate(v[0], v[1]);
      break;
    case RecordKind::Scale:
      target.Scale(v[0], v[1]);
      break;
    case RecordKind::Rotate:
      target.Rotate(v[0]);
      break;
    case RecordKind::Line:
      target.Line({v[0], v[1]}, {v[2], v[3]});
      break;
    case RecordKind::Polyline:
      target.Polyline(c.Points());
      break;
    case RecordKind::Polygon:
      target.Polygon(c.Points());
      break;
    case RecordKind::Rectangle:
      target.Rectangle(c.Rect());
      break;
    case RecordKind::RoundRect:
      target.RoundRect(c.Rect(), v[4], v[5]);
      break;
    case RecordKind::Ellipse:
      target.Ellipse(c.Rect());
      break;
    case RecordKind::Arc:
      target.Arc(c.Rect(), v[4], v[5]);
      break;
    case RecordKind::Pie:
      target.Pie(c.Rect(), v[4], v[5]);
      break;
    case RecordKind::FillRect:
      target.FillRect(c.Rect());
      break;
    case RecordKind::TextOut: {
      TextOutOptions o;
      o.Clip = {v[2], v[3], v[4], v[5]};
      o.ClipToRect = c.ClipToRect();
      o.Opaque = c.Opaque();
      o.Advances = c.Advances();
      target.TextOut(v[0], v[1], c.Text(), o);
      break;
    }
    case RecordKind::StretchDraw:
      // TextStart is the picture's index here, as stored by StretchDraw.
      target.StretchDraw(c.Rect(), FPictures[r.TextStart], PictureDrawOptions{c.Smooth(), r.Color});
      break;
  }
}

// Command accessors.

RecordKind RecordingCanvas::Command::Kind() const noexcept { return FOwner->FRecords[FIndex].Kind; }

// The span looks straight into FValues; recording anything more may move that storage and leave
// the span dangling.
std::span<const double> RecordingCanvas::Command::Values() const noexcept {
  const Record& r = FOwner->FRecords[FIndex];
  return std::span<const double>(FOwner->FValues).subspan(r.ValueStart, r.ValueCount);
}

// Kinds with fewer than four values, such as Translate, give an empty rectangle instead of a read
// past the end.
RectD RecordingCanvas::Command::Rect() const noexcept {
  const auto v = Values();
  if (v.size() < 4) return {};
  return {v[0], v[1], v[2], v[3]};
}

std::vector<PointD> RecordingCanvas::Command::Points() const {
  const auto v = Values();
  std::vector<PointD> points;
  points.reserve(v.size() / 2);
  // Values are taken in pairs; the condition i + 1 < size drops an odd last value.
  for (size_t i = 0; i + 1 < v.size(); i += 2) points.push_back({v[i], v[i + 1]});
  return points;
}

std::string_view RecordingCanvas::Command::Text() const noexcept {
  const Record& r = FOwner->FRecords[FIndex];
  // The kind must be checked first, as StretchDraw uses TextStart for a picture index that means
  // nothing as a text offset.
  if (r.Kind != RecordKind::TextOut) return {};
  return std::string_view(FOwner->FTexts).substr(r.TextStart, r.TextLength);
}

std::span<const double> RecordingCanvas::Command::Advances() const noexcept {
  if (Kind() != RecordKind::TextOut) return {};
  // Skips x, y and the four clip values. subspan needs at least six values to be there, which
  // TextOut stores and Load demands through MinValues.
  return Values().subspan(6);
}

bool RecordingCanvas::Command::ClipToRect() const noexcept { return FOwner->FRecords[FIndex].Flags & kClipToRect; }
bool RecordingCanvas::Command::Opaque() const noexcept { return FOwner->FRecords[FIndex].Flags & kOpaque; }
bool RecordingCanvas::Command::Smooth() const noexcept { return FOwner->FRecords[FIndex].Flags & kSmooth; }

TColor RecordingCanvas::Command::TransparentColor() const noexcept {
  const Record& r = FOwner->FRecords[FIndex];
  return r.Kind == RecordKind::StretchDraw ? r.Color : clNone;
}

const Picture* RecordingCanvas::Command::GetPicture() const noexcept {
  const Record& r = FOwner->FRecords[FIndex];
  // Points into FPictures, so the pointer lasts only until another picture is recorded or the pool
  // is cleared or replaced.
  return r.Kind == RecordKind::StretchDraw ? &FOwner->FPictures[r.TextStart] : nullptr;
}

const TPen& RecordingCanvas::Command::Pen() const noexcept { return FOwner->FPens[FOwner->FRecords[FIndex].PenIndex]; }
const TBrush& RecordingCanvas::Command::Brush() const noexcept {
  return FOwner->FBrushes[FOwner->FRecords[FIndex].BrushIndex];
}
const TFont& RecordingCanvas::Command::Font() const noexcept {
  return FOwner->FFonts[FOwner->FRecords[FIndex].FontIndex];
}

}  // namespace vqx

// Saving and loading. Little-endian; counts first, so a reader can check every index.

namespace vqx {
namespace {

constexpr int kMaxNesting = 8;          // recordings inside recordings' pictures
constexpr double kMaxCoordinate = 1e9;  // beyond any page at any resolution

// Builds integers byte by byte with shifts, so the output is the same on hosts of either byte
// order: 0x01020304 is written as 04 03 02 01.
class Writer {
public:
  void U8(std::uint8_t v) { FOut.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F64(double v) {
    std::uint64_t bits;
    // Copies the bit pattern, so a value comes back exactly, with no rounding through text.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void Bytes(std::string_view b) {
    U32(static_cast<std::uint32_t>(b.size()));
    FOut.append(b);
  }
  void Raw(std::string_view b) { FOut.append(b); }
  std::string Take() { return std::move(FOut); }

private:
  std::string FOut;
};

// Each read first checks that enough input is left and otherwise throws EPictureError. Bytes and
// Raw return views into the input, so the input must outlive them.
class Reader {
public:
  explicit Reader(std::string_view in) : FIn(in) {}
  [[noreturn]] static void Fail() { throw EPictureError("Invalid recorded picture"); }
  void Need(size_t n) const {
    // FPos never passes the end, so the subtraction can't wrap; FPos + n could, for a huge n.
    if (FIn.size() - FPos < n) Fail();
  }
  std::uint8_t U8() {
    Need(1);
    return static_cast<std::uint8_t>(FIn[FPos++]);
  }
  // `count` is one more than the highest value allowed: Enum(3) accepts 0, 1 and 2.
  std::uint8_t Enum(std::uint8_t count) {
    const std::uint8_t v = U8();
    if (v >= count) Fail();
    return v;
  }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<std::uint8_t>(FIn[FPos++])) << (8 * i);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  double F64() {
    Need(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t(static_cast<std::uint8_t>(FIn[FPos++])) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Infinities and NaN stop here, so replay never computes a transform from them.
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) Fail();
    return v;
  }
  // A count of items of at least `itemSize` bytes each that must still fit in the input.
  std::uint32_t Count(size_t itemSize) {
    const std::uint32_t n = U32();
    // Dividing avoids the overflow that n * itemSize could cause. With 50 bytes left and items of
    // 16, at most 3 are accepted, so a false count fails before the caller resizes a vector to it.
    if (n > (FIn.size() - FPos) / itemSize) Fail();
    return n;
  }
  std::string_view Bytes() {
    const std::uint32_t n = Count(1);
    const std::string_view b = FIn.substr(FPos, n);
    FPos += n;
    return b;
  }
  std::string_view Raw(size_t n) {
    Need(n);
    const std::string_view b = FIn.substr(FPos, n);
    FPos += n;
    return b;
  }
  bool AtEnd() const { return FPos == FIn.size(); }

private:
  std::string_view FIn;
  size_t FPos = 0;
};

// The fewest values each kind of record needs.
std::uint32_t MinValues(RecordKind k) {
  // Play reads v[0], v[1] and so on without checking, relying on these numbers. A kind that starts
  // to read more values must be raised here too; the default covers kinds that need none, and
  // point lists, which may be empty.
  switch (k) {
    case RecordKind::Translate:
    case RecordKind::Scale:
      return 2;
    case RecordKind::Rotate:
      return 1;
    case RecordKind::SetClipRect:
    case RecordKind::IntersectClipRect:
    case RecordKind::Line:
    case RecordKind::Rectangle:
    case RecordKind::Ellipse:
    case RecordKind::FillRect:
    case RecordKind::StretchDraw:
      return 4;
    case RecordKind::RoundRect:
    case RecordKind::Arc:
    case RecordKind::Pie:
    case RecordKind::TextOut:
      return 6;
    default:
      return 0;
  }
}

// Relies on StretchDraw being the last enumerator; Load rejects a kind added after it until this
// changes.
constexpr std::uint8_t kKindCount = static_cast<std::uint8_t>(RecordKind::StretchDraw) + 1;

}  // namespace

// The order of the writes is the format: Load reads the same fields in the same order, so the two
// must change together, along with the item sizes Load passes to Count.
std::string RecordingCanvas::SaveToBytes() const {
  Writer w;
  w.Raw(kRecordingSignature);
  w.F64(FWidth);
  w.F64(FHeight);
  w.F64(FPpi);
  w.U8(FHasExtent ? 1 : 0);
  for (double v : {FExtent.Left, FExtent.Top, FExtent.Right, FExtent.Bottom}) w.F64(v);
  w.U32(static_cast<std::uint32_t>(FPens.size()));
  for (const TPen& p : FPens) {
    w.I32(p.Color);
    w.F64(p.Width);
    for (std::uint8_t b : {std::uint8_t(p.Style), std::uint8_t(p.Mode), std::uint8_t(p.Cap), std::uint8_t(p.Join)})
      w.U8(b);
  }
  w.U32(static_cast<std::uint32_t>(FBrushes.size()));
  for (const TBrush& b : FBrushes) {
    w.I32(b.Color);
    w.U8(b.Style);
  }
  w.U32(static_cast<std::uint32_t>(FFonts.size()));
  for (const TFont& f : FFonts) {
    for (std::int32_t v : {f.CharSet(), f.Color(), f.Height(), f.Orientation(), f.PixelsPerInch()}) w.I32(v);
    w.U8(f.Pitch());
    w.U8(f.Quality());
    w.U32(f.Style().Bits());
    w.Bytes(f.Name());
  }
  w.U32(static_cast<std::uint32_t>(FPictures.size()));
  // Each picture goes in as its own bytes with a length in front.
  for (const Picture& p : FPictures) w.Bytes(p.Bytes());
  w.U32(static_cast<std::uint32_t>(FRecords.size()));
  for (const Record& r : FRecords) {
    w.U8(static_cast<std::uint8_t>(r.Kind));
    w.U8(r.Flags);
    for (std::uint32_t v :
         {r.PenIndex, r.BrushIndex, r.FontIndex, r.ValueStart, r.ValueCount, r.TextStart, r.TextLength})
      w.U32(v);
    w.I32(r.Color);
  }
  w.U32(static_cast<std::uint32_t>(FValues.size()));
  for (double v : FValues) w.F64(v);
  w.Bytes(FTexts);
  return w.Take();
}

void RecordingCanvas::LoadFromBytes(std::string_view bytes) { Load(bytes, 0); }

// Reads everything into a local canvas and moves it over at the end, so input that fails at any
// point leaves this recording as it was.
void RecordingCanvas::Load(std::string_view bytes, int depth) {
  // The outermost recording has depth 0, so depths 0 to 7 load and 8 fails.
  if (depth >= kMaxNesting) Reader::Fail();
  Reader in(bytes);
  if (in.Raw(kRecordingSignature.size()) != kRecordingSignature) Reader::Fail();
  RecordingCanvas r;
  r.FWidth = in.F64();
  r.FHeight = in.F64();
  r.FPpi = in.F64();
  if (r.FPpi <= 0) Reader::Fail();
  r.FHasExtent = in.U8() != 0;
  r.FExtent.Left = in.F64();
  r.FExtent.Top = in.F64();
  r.FExtent.Right = in.F64();
  r.FExtent.Bottom = in.F64();

  // The least size of a stored pen: 4 bytes of colour, 8 of width and 4 single-byte enums.
  r.FPens.resize(in.Count(16));
  for (TPen& p : r.FPens) {
    p.Color = in.I32();
    p.Width = in.F64();
    p.Style = static_cast<TPenStyle>(in.Enum(psSquare + 1));
    p.Mode = static_cast<TPenMode>(in.Enum(pmNotXor + 1));
    p.Cap = static_cast<TPenCap>(in.Enum(pcFlat + 1));
    p.Join = static_cast<TPenJoin>(in.Enum(pjMiter + 1));
  }
  r.FBrushes.resize(in.Count(5));
  for (TBrush& b : r.FBrushes) {
    b.Color = in.I32();
    b.Style = static_cast<TBrushStyle>(in.Enum(bsDiagCross + 1));
  }
  // Five 4-byte numbers, two single bytes, 4 bytes of style and the 4-byte length of a name that
  // may be empty make 30.
  r.FFonts.resize(in.Count(30));
  for (TFont& f : r.FFonts) {
    f.SetCharSet(in.I32());
    f.SetColor(in.I32());
    f.SetHeight(in.I32());
    f.SetOrientation(in.I32());
    f.SetPixelsPerInch(in.I32());
    f.SetPitch(static_cast<TFontPitch>(in.Enum(fpFixed + 1)));
    f.SetQuality(static_cast<TFontQuality>(in.Enum(fqClearTypeNatural + 1)));
    const std::uint32_t style = in.U32();
    // Only the low four style bits may be set.
    if (style > 0xF) Reader::Fail();
    f.SetStyle(TFontStyles::FromBits(style));
    f.SetName(std::string(in.Bytes()));
  }
  r.FPictures.resize(in.Count(4));
  for (Picture& p : r.FPictures) {
    const std::string_view b = in.Bytes();
    // Zero length stands for an empty picture, which is left as constructed. Others get depth + 1,
    // so that the nesting limit counts through all levels.
    if (!b.empty()) p.Load(std::string(b), depth + 1);
  }
  // Two single bytes, seven 4-byte indexes and the 4-byte colour make 34.
  r.FRecords.resize(in.Count(34));
  for (Record& rec : r.FRecords) {
    rec.Kind = static_cast<RecordKind>(in.Enum(kKindCount));
    rec.Flags = in.U8();
    rec.PenIndex = in.U32();
    rec.BrushIndex = in.U32();
    rec.FontIndex = in.U32();
    rec.ValueStart = in.U32();
    rec.ValueCount = in.U32();
    rec.TextStart = in.U32();
    rec.TextLength = in.U32();
    rec.Color = in.I32();
  }
  r.FValues.resize(in.Count(8));
  for (double& v : r.FValues) v = in.F64();
  r.FTexts = std::string(in.Bytes());
  // Leftover bytes mean that the counts and the data disagree.
  if (!in.AtEnd()) Reader::Fail();

  // Runs only now because the values and the text follow the records in the input. After this loop
  // Play and Command can index the pools without checks.
  for (const Record& rec : r.FRecords) {
    const bool indexesOk =
        rec.PenIndex < r.FPens.size() && rec.BrushIndex < r.FBrushes.size() && rec.FontIndex < r.FFonts.size();
    // Added in 64 bits: in 32 bits a start of 4294967295 with a count of 2 would wrap to 1 and
    // pass.
    const std::uint64_t valueEnd = std::uint64_t(rec.ValueStart) + rec.ValueCount;
    const bool valuesOk =
        valueEnd <= r.FValues.size() && rec.ValueCount >= MinValues(rec.Kind) &&
        ((rec.Kind != RecordKind::Polyline && rec.Kind != RecordKind::Polygon) || rec.ValueCount % 2 == 0);
    bool extraOk = true;
    // TextStart is checked by its meaning for the kind: a byte range in the text, or an index of a
    // picture. Other kinds don't use it.
    if (rec.Kind == RecordKind::TextOut)
      extraOk = std::uint64_t(rec.TextStart) + rec.TextLength <= r.FTexts.size();
    else if (rec.Kind == RecordKind::StretchDraw)
      extraOk = rec.TextStart < r.FPictures.size();
    if (!indexesOk || !valuesOk || !extraOk) Reader::Fail();
  }
  // Nothing below reads or checks input any more, so the recording is replaced as a whole. The
  // canvas's current pen, brush and font aren't touched.
  FWidth = r.FWidth;
  FHeight = r.FHeight;
  FPpi = r.FPpi;
  FRecords = std::move(r.FRecords);
  FValues = std::move(r.FValues);
  FTexts = std::move(r.FTexts);
  FPens = std::move(r.FPens);
  FBrushes = std::move(r.FBrushes);
  FFonts = std::move(r.FFonts);
  FPictures = std::move(r.FPictures);
  FExtent = r.FExtent;
  FHasExtent = r.FHasExtent;
}

}  // namespace vqx
