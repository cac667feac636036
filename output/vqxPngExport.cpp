/*
 * Draws each page on a white canvas of its own and stores it as a PNG in a SafeFolder. Start
 * creates that folder, so it has to run before ExportPage and Finish, and Finish commits it only
 * when Keeps() agrees.
 */
#include "output/vqxPngExport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "output/vqxPageSize.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxQtCanvas.h"

namespace vqx {

void TvqxPngExport::SetDpi(int dpi) {
  if (dpi < 1 || dpi > 2400) throw EVqxError("The resolution must lie between 1 and 2400 dpi, not " + IntToStr(dpi));
  FDpi = dpi;
}

namespace {

std::string PageName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "page%04d.png", index + 1);
  return name;
}

}  // namespace

TvqxPngExport::TvqxPngExport() = default;
TvqxPngExport::~TvqxPngExport() = default;

std::string TvqxPngExport::PageFile(int index) const {
  return (std::filesystem::path(FileName()) / PageName(index)).string();
}

bool TvqxPngExport::Start(TvqxPreviewPages&) {
  FFolder = std::make_unique<SafeFolder>(FileName());
  return true;
}

void TvqxPngExport::Finish(TvqxPreviewPages&) {
  // Moved into a local, the folder object is gone on return, committed or not.
  std::unique_ptr<SafeFolder> folder = std::move(FFolder);
  if (Keeps()) folder->Commit();
}

void TvqxPngExport::ExportPage(TvqxPreviewPages& pages, int index) {
  const TvqxPageSize size = vqxCheckedPageSize(pages, index);
  // Page sizes count 96 units to the inch: 300 dpi gives a scale of 3.125, and a width of 794
  // becomes 2481 pixels. A side that rounds to 0 still gets one pixel.
  const double scale = FDpi / 96.0;
  const int width = std::max(1, static_cast<int>(std::nearbyint(size.Width * scale)));
  const int height = std::max(1, static_cast<int>(std::nearbyint(size.Height * scale)));
  std::unique_ptr<QtCanvas> canvas = QtCanvas::CreateImage(width, height, clWhite, FDpi);
  pages.DrawPage(index, *canvas, scale, scale, 0, 0);
  canvas->End();
  FFolder->Write(PageName(index), canvas->PngBytes());
}

}  // namespace vqx
