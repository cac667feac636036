#pragma once
// The canvas that paints with the platform's painter: on an image of its own, a PDF file,
// or any paint device the GUI hands over (a widget in its paint event, a printer).
// Only the two names below are forward-declared; no platform header is pulled in.

#include <memory>
#include <string>

#include "platform/vqxCanvas.h"

class QPaintDevice;
class QPainter;

namespace vqx {

class QtCanvas : public Canvas {
public:
  // Paints on `device` with a painter of its own; `kind` tells report objects what they
  // draw on (Widget, Printer, ...).
  QtCanvas(QPaintDevice& device, CanvasKind kind);
  // Paints through a painter the caller began (and ends). The caller leaves the painter
  // alone while the canvas draws: the canvas keeps track of the pen and brush it set.
  QtCanvas(QPainter& painter, CanvasKind kind);
  ~QtCanvas() override;

  // An image of its own, filled with `background` (clNone: transparent), at `ppi`.
  static std::unique_ptr<QtCanvas> CreateImage(int width, int height, TColor background = clWhite, double ppi = 96);
  // A PDF file of pages `widthMm` by `heightMm` at `resolution` pixels per inch.
  static std::unique_ptr<QtCanvas> CreatePdf(const std::string& path, double widthMm, double heightMm,
                                             int resolution = 600);

  CanvasKind Kind() const noexcept override;
  double PixelsPerInchX() const noexcept override;
  double PixelsPerInchY() const noexcept override;

  void SetClipRect(const RectD& r) override;
  void IntersectClipRect(const RectD& r) override;
  void ResetClip() override;
  bool VisibleArea(RectD& area) const override;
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

  // Starts a new page on a PDF file or a printer; false on other devices.
  bool NewPage();
  // Ends painting (a PDF file is complete afterwards). Drawing calls after it are ignored.
  void End();

  // Image canvases: the colour of one pixel (clNone outside the image or on other devices)
  // and saving the image as PNG.
  TColor PixelAt(int x, int y) const;
  int ImageWidth() const noexcept;
  int ImageHeight() const noexcept;
  // The image as a PNG file's bytes.
  std::string PngBytes() const;

protected:
  void SaveDevice() override;
  void RestoreDevice() override;

private:
  struct Impl;
  explicit QtCanvas(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
