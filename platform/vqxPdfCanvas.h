#pragma once
// A canvas that writes a PDF file of its own making: content streams written directly as the
// pages are drawn, text as glyph numbers of fonts embedded as subsets with ToUnicode maps,
// pictures as image objects written once each, bookmarks and link areas. Transforms are
// applied as points are written, so a page's stream holds one clip level and plain
// coordinates in pixels of the drawing resolution.

#include <memory>
#include <string>

#include "platform/vqxPdfDocumentCanvas.h"

namespace vqx {

class PdfCanvas : public PdfDocumentCanvas {
public:
  // A file of pages `widthMm` by `heightMm`, drawn in pixels of `resolution` per inch;
  // `kind` tells report objects what they draw for. The file is written as a SafeFileStream:
  // it replaces `path` when End succeeds, and a canvas destroyed before that leaves `path`
  // as it was. Raises EVqxError when the file cannot be created.
  PdfCanvas(const std::string& path, double widthMm, double heightMm, int resolution = 1200,
            CanvasKind kind = CanvasKind::Pdf);
  ~PdfCanvas() override;

  CanvasKind Kind() const noexcept override { return FKind; }
  double PixelsPerInchX() const noexcept override { return FResolution; }
  double PixelsPerInchY() const noexcept override { return FResolution; }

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

  void NewPage(double widthMm, double heightMm) override;
  void SetInfo(const std::string& title, const std::string& creator, const std::string& creationDate) override;
  int AddBookmark(int parent, const std::string& text, int page, double y) override;
  void AddLink(const RectD& r, const std::string& uri) override;
  void End() override;

protected:
  void SaveDevice() override;
  void RestoreDevice() override;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
  double FResolution;
  CanvasKind FKind;
};

}  // namespace vqx
