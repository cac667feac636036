#pragma once
// PDF export through one of the platform's PDF canvases (the own writer by default, cairo on
// request): vector drawing, text kept as text with the fonts embedded as subsets, each page at
// its own paper size, the outline as bookmarks and web hyperlinks as link areas. The same pages give the same bytes: the creation date is a fixed
// one unless the real one is asked for.

#include <memory>
#include <string>
#include <vector>

#include "output/vqxExportFilter.h"

namespace vqx {

class PdfDocumentCanvas;
class TvqxComponent;
class TvqxReportPage;

class TvqxPdfExport : public TvqxExportFilter {
public:
  TvqxPdfExport();
  ~TvqxPdfExport() override;

  // Write the real creation date instead of a fixed one.
  bool KeepDate() const noexcept { return FKeepDate; }
  void SetKeepDate(bool on) noexcept { FKeepDate = on; }
  // Drawing resolution inside the PDF, in dots per inch.
  int Resolution() const noexcept { return FResolution; }
  void SetResolution(int dpi) noexcept { FResolution = dpi; }

  // Write the file through cairo instead of the own PDF writer.
  bool CairoWriter() const noexcept { return FCairoWriter; }
  void SetCairoWriter(bool on) noexcept { FCairoWriter = on; }

  bool Start(TvqxPreviewPages& pages) override;
  void ExportPage(TvqxPreviewPages& pages, int index) override;
  void Finish(TvqxPreviewPages& pages) override;

private:
  void Open(TvqxPreviewPages& pages, double widthMm, double heightMm);
  void AddLink(const TvqxReportPage& page, const TvqxComponent& c, double scale);
  void AddBookmarks(TvqxPreviewPages& pages, double scale);

  std::unique_ptr<PdfDocumentCanvas> FCanvas;
  std::vector<int> FPageNumbers;  // exported page index -> its page in the file (1-based)
  bool FKeepDate = false;
  bool FCairoWriter = false;
  int FWritten = 0;
  int FResolution = 1200;
};


}  // namespace vqx
