#pragma once
// PDF export through the platform canvas: vector drawing, text kept as text with the fonts
// embedded as subsets, each page at its own paper size. The same pages give the same bytes:
// the writer's time stamps and document identifiers are replaced by fixed values unless a
// creation date is asked for.

#include <memory>
#include <string>

#include "output/vqxExportFilter.h"

namespace vqx {

class QtCanvas;

class TvqxPdfExport : public TvqxExportFilter {
public:
  TvqxPdfExport();
  ~TvqxPdfExport() override;

  // Keep the writer's creation date (and the identifiers that come with it).
  bool KeepDate() const noexcept { return FKeepDate; }
  void SetKeepDate(bool on) noexcept { FKeepDate = on; }
  // Drawing resolution inside the PDF, in dots per inch.
  int Resolution() const noexcept { return FResolution; }
  void SetResolution(int dpi) noexcept { FResolution = dpi; }

  bool Start(TvqxPreviewPages& pages) override;
  void ExportPage(TvqxPreviewPages& pages, int index) override;
  void Finish(TvqxPreviewPages& pages) override;

private:
  void Open(TvqxPreviewPages& pages, double widthMm, double heightMm);

  std::unique_ptr<QtCanvas> FCanvas;
  std::string FTempName;
  bool FKeepDate = false;
  int FResolution = 1200;
};

// Replaces creation and modification dates and document identifiers in PDF bytes by fixed
// text of the same length, so cross-reference offsets stay valid.
void vqxFixPdfDates(std::string& pdf);

}  // namespace vqx
