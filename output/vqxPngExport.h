#pragma once
// PNG export: one image per page, drawn through the platform canvas at a chosen resolution,
// named page0001.png, page0002.png, ... (the page's number) in the folder FileName names.
// The images are written into a private folder beside it that becomes that folder (or moves
// its files into it) when the export ends (SafeFolder).

#include <memory>

#include "output/vqxExportFilter.h"

namespace vqx {

class SafeFolder;

class TvqxPngExport : public TvqxExportFilter {
public:
  TvqxPngExport();
  ~TvqxPngExport() override;

  int Dpi() const noexcept { return FDpi; }
  // 1 to 2400 dots per inch.
  void SetDpi(int dpi);

  bool Start(TvqxPreviewPages& pages) override;
  void ExportPage(TvqxPreviewPages& pages, int index) override;
  void Finish(TvqxPreviewPages& pages) override;

  // The file page `index` (0-based) goes to.
  std::string PageFile(int index) const;

private:
  std::unique_ptr<SafeFolder> FFolder;
  int FDpi = 96;
};

}  // namespace vqx
