#pragma once
// A canvas that writes a PDF file through cairo: vector drawing, text as positioned glyphs of
// fonts embedded as tagged subsets, a paper size per page, bookmarks and link areas. Chosen
// over the toolkit's PDF writer by measurement (faster, smaller files). No cairo header is
// pulled in here.

#include <memory>
#include <string>

#include "platform/vqxPdfDocumentCanvas.h"

namespace vqx {

class CairoPdfCanvas : public PdfDocumentCanvas {
public:
  // A file of pages `widthMm` by `heightMm`, drawn in pixels of `resolution` per inch;
  // `kind` tells report objects what they draw for (a file, or sheets for a printer).
  // The file is written as a SafeFileStream: it replaces `path` when End succeeds, and a
  // canvas destroyed before that leaves `path` as it was. Raises EVqxError when the file
  // cannot be created.
  CairoPdfCanvas(const std::string& path, double widthMm, double heightMm, int resolution = 1200,
                 CanvasKind kind = CanvasKind::Pdf);
  ~CairoPdfCanvas() override;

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
