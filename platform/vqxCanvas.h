#pragma once
// The drawing surface every report object, the preview and printing draw on. Coordinates
// are doubles in device pixels; callers compute their own scale factors and offsets.
//
// The canvas holds a pen, a brush and a font that the drawing calls use; Save and Restore
// keep them together with the clip and the transform. Closed figures are filled with the
// brush and outlined with the pen; a rectangle (Left, Top, Right, Bottom) covers the pixels
// from Left to Right - 1 and Top to Bottom - 1, its outline lying on those border pixels.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/vqxDrawTools.h"
#include "platform/vqxFont.h"

namespace vqx {

class Picture;
class FontMetrics;

struct PointD {
  double X = 0;
  double Y = 0;
  bool operator==(const PointD&) const noexcept = default;
};

struct RectD {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  double Width() const noexcept { return Right - Left; }
  double Height() const noexcept { return Bottom - Top; }
  bool Empty() const noexcept { return Right <= Left || Bottom <= Top; }
  bool operator==(const RectD&) const noexcept = default;
};

enum class CanvasKind : std::uint8_t { Image, Widget, Printer, Pdf, Recording };

// Options of TextOut.
struct TextOutOptions {
  // Per-character advances in device pixels, one per code point of the text; empty: the
  // font's own advances.
  std::span<const double> Advances;
  // Clip the text to this rectangle (when ClipToRect).
  RectD Clip;
  bool ClipToRect = false;
  // Paint the text cell with the brush first (the text background is transparent otherwise).
  bool Opaque = false;
};

// Options of StretchDraw.
struct PictureDrawOptions {
  bool Smooth = false;               // smooth scaling instead of nearest pixels
  TColor TransparentColor = clNone;  // pixels of this colour are left out
};

class Canvas {
public:
  Canvas();
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  virtual CanvasKind Kind() const noexcept = 0;
  // Device resolution in pixels per inch.
  virtual double PixelsPerInchX() const noexcept = 0;
  virtual double PixelsPerInchY() const noexcept = 0;
  bool IsPrinter() const noexcept { return Kind() == CanvasKind::Printer; }

  TPen& Pen() noexcept { return FState.Pen; }
  TBrush& Brush() noexcept { return FState.Brush; }
  TFont& Font() noexcept { return FState.Font; }
  const TPen& Pen() const noexcept { return FState.Pen; }
  const TBrush& Brush() const noexcept { return FState.Brush; }
  const TFont& Font() const noexcept { return FState.Font; }
  void SetPen(const TPen& pen) { FState.Pen = pen; }
  void SetBrush(const TBrush& brush) { FState.Brush = brush; }
  // Takes the font's attributes; a font of another resolution keeps its point size (the
  // canvas's font is meant for the device's resolution).
  void SetFont(const TFont& font) { FState.Font.Assign(font); }
  PointD PenPos() const noexcept { return FPenPos; }

  // State: pen, brush, font, clip and transform. Restore without Save does nothing.
  void Save();
  void Restore();

  // Clipping, in current coordinates. SetClipRect replaces the clip; IntersectClipRect
  // narrows it.
  virtual void SetClipRect(const RectD& r) = 0;
  virtual void IntersectClipRect(const RectD& r) = 0;
  virtual void ResetClip() = 0;
  // The part of the device that drawing can still reach (the clip within the device), in
  // current coordinates; false when everything drawn is kept whatever its place, as on a
  // recording, so a caller leaves nothing out.
  virtual bool VisibleArea(RectD& area) const;

  // Transforms apply to everything drawn afterwards (pen widths and fonts scale with them).
  virtual void Translate(double dx, double dy) = 0;
  virtual void Scale(double sx, double sy) = 0;
  virtual void Rotate(double degrees) = 0;  // clockwise on the screen

  void MoveTo(double x, double y) noexcept { FPenPos = {x, y}; }
  void LineTo(double x, double y);
  virtual void Line(const PointD& from, const PointD& to) = 0;
  virtual void Polyline(std::span<const PointD> points) = 0;
  // Closed; areas crossed an even number of times stay unfilled (odd-even rule).
  virtual void Polygon(std::span<const PointD> points) = 0;
  virtual void Rectangle(const RectD& r) = 0;
  // The corners are quarters of an ellipse `cornerWidth` by `cornerHeight`.
  virtual void RoundRect(const RectD& r, double cornerWidth, double cornerHeight) = 0;
  virtual void Ellipse(const RectD& r) = 0;
  // Part of the ellipse in `r`: start and sweep in degrees, counter-clockwise from 3 o'clock.
  // An arc is only outlined; a pie is closed through the centre and filled.
  virtual void Arc(const RectD& r, double startDegrees, double sweepDegrees) = 0;
  virtual void Pie(const RectD& r, double startDegrees, double sweepDegrees) = 0;
  // Fills with the brush; no outline.
  virtual void FillRect(const RectD& r) = 0;

  // UTF-8 text with its cell's top-left at (x, y), turned about that point by the font's
  // Orientation, in the font's colour.
  virtual void TextOut(double x, double y, std::string_view text, const TextOutOptions& options) = 0;
  void TextOut(double x, double y, std::string_view text) { TextOut(x, y, text, TextOutOptions{}); }

  // Draws the picture scaled into `r`.
  virtual void StretchDraw(const RectD& r, const Picture& picture, const PictureDrawOptions& options) = 0;
  void StretchDraw(const RectD& r, const Picture& picture) { StretchDraw(r, picture, PictureDrawOptions{}); }

  // Measuring with the current font, in device pixels (the font's Height is in device
  // pixels). Through the process-wide measuring service by default.
  virtual double TextWidth(std::string_view text);
  virtual double TextHeight(std::string_view text);
  // One advance per code point.
  virtual void TextAdvances(std::string_view text, std::vector<double>& advances);

protected:
  // Implementations call this once they know their device's resolution.
  void SetFontResolution(double pixelsPerInch);
  // The implementation's own state (clip, transform) is saved and restored with the tools.
  virtual void SaveDevice() = 0;
  virtual void RestoreDevice() = 0;

private:
  struct Tools {
    TPen Pen;
    TBrush Brush;
    TFont Font;
  };
  Tools FState;
  std::vector<Tools> FSaved;
  PointD FPenPos;
};

}  // namespace vqx
