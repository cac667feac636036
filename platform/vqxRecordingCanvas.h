#pragma once
// A canvas that records every call with its arguments and replays the recording into
// another canvas, scaled into a target rectangle. It holds pictures made of drawing
// commands, serves the preview's text search, and lets tests check what was drawn.
//
// Records are compact: coordinates share one array, texts one buffer, and pens, brushes
// and fonts are stored once per change.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vqxCanvas.h"
#include "platform/vqxPicture.h"

namespace vqx {

// The first bytes of a saved recording.
inline constexpr std::string_view kRecordingSignature{"VQXREC1\n", 8};

enum class RecordKind : std::uint8_t {
  Save,
  Restore,
  SetClipRect,        // Rect
  IntersectClipRect,  // Rect
  ResetClip,
  Translate,    // Values: dx, dy
  Scale,        // Values: sx, sy
  Rotate,       // Values: degrees
  Line,         // Points: from, to
  Polyline,     // Points
  Polygon,      // Points
  Rectangle,    // Rect
  RoundRect,    // Rect, Values[4..5]: corner width and height
  Ellipse,      // Rect
  Arc,          // Rect, Values[4..5]: start and sweep in degrees
  Pie,          // Rect, Values[4..5]: start and sweep in degrees
  FillRect,     // Rect
  TextOut,      // Values: x, y, clip rect; Text; Advances; ClipToRect; Opaque
  StretchDraw,  // Rect; Picture; Smooth; TransparentColor
};

class RecordingCanvas final : public Canvas {
public:
  // A recording meant for the area (0, 0)-(width, height); with a zero size the area is
  // the extent of what is drawn.
  explicit RecordingCanvas(double width = 0, double height = 0, double ppi = 96);
  ~RecordingCanvas() override;

  // One recorded call, as the canvas's state stood when it was made.
  class Command {
  public:
    RecordKind Kind() const noexcept;
    std::span<const double> Values() const noexcept;
    // The first four values as a rectangle; the values as points (x, y pairs).
    RectD Rect() const noexcept;
    std::vector<PointD> Points() const;
    std::string_view Text() const noexcept;
    std::span<const double> Advances() const noexcept;  // TextOut
    bool ClipToRect() const noexcept;                   // TextOut
    bool Opaque() const noexcept;                       // TextOut
    bool Smooth() const noexcept;                       // StretchDraw
    TColor TransparentColor() const noexcept;           // StretchDraw
    const Picture* GetPicture() const noexcept;         // StretchDraw
    const TPen& Pen() const noexcept;
    const TBrush& Brush() const noexcept;
    const TFont& Font() const noexcept;

  private:
    friend class RecordingCanvas;
    Command(const RecordingCanvas& owner, size_t index) : FOwner(&owner), FIndex(index) {}
    const RecordingCanvas* FOwner;
    size_t FIndex;
  };

  size_t Count() const noexcept { return FRecords.size(); }
  Command At(size_t index) const;  // raises EVqxError out of range
  void Clear();

  // The declared area, or the extent of what was drawn.
  RectD Bounds() const noexcept;

  // The recording as bytes (starting with kRecordingSignature) and back. Loading checks
  // every count, index and value, as the bytes come from files; bad data raise
  // EPictureError and leave the recording unchanged.
  std::string SaveToBytes() const;
  void LoadFromBytes(std::string_view bytes);
  // Draws the recording into `target`, mapping Bounds() onto `targetRect`. The target's
  // own clip and state are kept: a recorded clip only narrows it.
  void Replay(Canvas& target, const RectD& targetRect) const;

  CanvasKind Kind() const noexcept override { return CanvasKind::Recording; }
  double PixelsPerInchX() const noexcept override { return FPpi; }
  double PixelsPerInchY() const noexcept override { return FPpi; }

  void SetClipRect(const RectD& r) override;
  void IntersectClipRect(const RectD& r) override;
  void ResetClip() override;
  void Translate(double dx, double dy) override;
  void Scale(double sx, double sy) override;
  void Rotate(double degrees) override;
  void Line(const PointD& from, const PointD& to) override;
  void Polyline(std::span<const PointD> points) override;
  void Polygon(std::span<const PointD> points) override;
  void Rectangle(const RectD& r) override;
  void RoundRect(const RectD& r, double cornerWidth, double cornerHeight) override;
  void Ellipse(const RectD& r) override;
  void Arc(const RectD& r, double startDegrees, double sweepDegrees) override;
  void Pie(const RectD& r, double startDegrees, double sweepDegrees) override;
  void FillRect(const RectD& r) override;
  using Canvas::TextOut;
  void TextOut(double x, double y, std::string_view text, const TextOutOptions& options) override;
  using Canvas::StretchDraw;
  void StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) override;

protected:
  void SaveDevice() override;
  void RestoreDevice() override;

private:
  enum Flag : std::uint8_t { kClipToRect = 1, kOpaque = 2, kSmooth = 4 };
  struct Record {
    RecordKind Kind;
    std::uint8_t Flags = 0;
    std::uint32_t PenIndex = 0;
    std::uint32_t BrushIndex = 0;
    std::uint32_t FontIndex = 0;
    std::uint32_t ValueStart = 0;
    std::uint32_t ValueCount = 0;
    std::uint32_t TextStart = 0;  // StretchDraw: the picture's index
    std::uint32_t TextLength = 0;
    TColor Color = clNone;  // StretchDraw: the transparent colour
  };

  Record& Add(RecordKind kind, std::initializer_list<double> values);
  void AddPoints(Record& r, std::span<const PointD> points);
  void Extend(double x, double y) noexcept;
  void ExtendRect(const RectD& r) noexcept;
  void Play(Canvas& target, const Record& r) const;
  void Load(std::string_view bytes, int depth);
  friend class Picture;

  double FWidth, FHeight, FPpi;
  std::vector<Record> FRecords;
  std::vector<double> FValues;
  std::string FTexts;
  std::vector<TPen> FPens;
  std::vector<TBrush> FBrushes;
  std::vector<TFont> FFonts;
  std::vector<Picture> FPictures;
  RectD FExtent{0, 0, 0, 0};
  bool FHasExtent = false;
};

}  // namespace vqx
