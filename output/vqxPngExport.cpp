/*
 * Writes each exported page as an image of its own into the folder that the filter's file name
 * stands for. Start makes the folder, and ExportPage then draws one page on a fresh white canvas
 * and saves it.
 */
#include "output/vqxPngExport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "output/vqxPageSize.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxQtCanvas.h"

namespace vqx {

void TvqxPngExport::SetDpi(int dpi) {
  if (dpi < 1 || dpi > 2400) throw EVqxError("The resolution must lie between 1 and 2400 dpi, not " + IntToStr(dpi));
  FDpi = dpi;
}

std::string TvqxPngExport::PageFile(int index) const {
  char name[32];
  // Index 0 gives page0001.png; from page 10000 on the number simply grows to five digits.
  std::snprintf(name, sizeof name, "page%04d.png", index + 1);
  return (std::filesystem::path(FileName()) / name).string();
}

bool TvqxPngExport::Start(TvqxPreviewPages&) {
  std::error_code ec;
  std::filesystem::create_directories(FileName(), ec);
  if (!std::filesystem::is_directory(FileName(), ec)) throw EVqxError("Cannot create the folder \"" + FileName() + "\"");
  return true;
}

void TvqxPngExport::ExportPage(TvqxPreviewPages& pages, int index) {
  const TvqxPageSize size = vqxCheckedPageSize(pages, index);
  // Page sizes count 96 pixels to the inch: at 300 dpi the scale is 3.125, and 794 by 1123 becomes
  // 2481 by 3509 pixels.
  const double scale = FDpi / 96.0;
  const int width = std::max(1, static_cast<int>(std::nearbyint(size.Width * scale)));
  const int height = std::max(1, static_cast<int>(std::nearbyint(size.Height * scale)));
  std::unique_ptr<QtCanvas> canvas = QtCanvas::CreateImage(width, height, clWhite, FDpi);
  pages.DrawPage(index, *canvas, scale, scale, 0, 0);
  canvas->End();
  canvas->SaveImage(PageFile(index));
}

}  // namespace vqx
