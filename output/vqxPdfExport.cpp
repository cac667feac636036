#include "output/vqxPdfExport.h"

#include <cstdio>
#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "output/vqxPageSize.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxQtCanvas.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxTypes.h"

namespace vqx {
namespace {


// Overwrites every character of `text` from `from` up to the first of `stops` with `fill`,
// leaving lengths alone.
void Blank(std::string& text, std::string_view key, std::string_view stops, char fill, size_t skip = 0) {
  for (size_t at = 0; (at = text.find(key, at)) != std::string::npos;) {
    size_t i = at + key.size() + skip;
    for (; i < text.size() && stops.find(text[i]) == std::string_view::npos; ++i)
      if (std::isalnum(static_cast<unsigned char>(text[i]))) text[i] = fill;
    at = i;
  }
}

}  // namespace

void vqxFixPdfDates(std::string& pdf) {
  // Dates: "D:20261216165724+00'00'" keeps its shape with every digit 0.
  Blank(pdf, "/CreationDate (D:", ")", '0');
  Blank(pdf, "/ModDate (D:", ")", '0');
  Blank(pdf, "<xmp:CreateDate>", "<", '0');
  Blank(pdf, "<xmp:ModifyDate>", "<", '0');
  Blank(pdf, "<xmp:MetadataDate>", "<", '0');
  // Identifiers: hexadecimal strings and UUIDs become zeros of the same length.
  Blank(pdf, "/ID [", "]", '0');
  Blank(pdf, "uuid:", "<\"", '0');
}

TvqxPdfExport::TvqxPdfExport() = default;

TvqxPdfExport::~TvqxPdfExport() {
  // A run that failed half way leaves no part file behind.
  if (FCanvas) {
    FCanvas->End();
    FCanvas.reset();
    std::remove(FTempName.c_str());
  }
}

bool TvqxPdfExport::Start(TvqxPreviewPages&) {
  FTempName = FileName() + ".part";
  return true;
}

void TvqxPdfExport::Open(TvqxPreviewPages& pages, double widthMm, double heightMm) {
  FCanvas = QtCanvas::CreatePdf(FTempName, widthMm, heightMm, FResolution);
  FCanvas->SetPdfInfo(pages.Report().ReportOptions().Name, "Velquin");
}

void TvqxPdfExport::ExportPage(TvqxPreviewPages& pages, int index) {
  const TvqxPageSize size = vqxCheckedPageSize(pages, index);
  const double w = size.Width / vq01cm, h = size.Height / vq01cm;
  if (!FCanvas) {
    Open(pages, w, h);
  } else {
    FCanvas->SetPageSize(w, h);
    FCanvas->NewPage();
  }
  const double scale = FResolution / 96.0;
  pages.DrawPage(index, *FCanvas, scale, scale, 0, 0);
}

void TvqxPdfExport::Finish(TvqxPreviewPages& pages) {
  // No page at all still makes a valid document of one empty A4 page.
  if (!FCanvas) Open(pages, 210, 297);
  FCanvas->End();
  FCanvas.reset();
  std::string bytes = ReadFileBytes(FTempName);
  std::remove(FTempName.c_str());
  if (!FKeepDate) vqxFixPdfDates(bytes);
  SafeFileStream out(FileName());
  out.Write(bytes);
  out.Commit();
}

}  // namespace vqx
