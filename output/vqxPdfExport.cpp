#include "output/vqxPdfExport.h"

#include <ctime>
#include <functional>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "output/vqxPageSize.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxCairoPdfCanvas.h"
#include "platform/vqxPdfCanvas.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxTypes.h"
#include "report/vqxView.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

// The real time, for a file that asks to carry it.
std::string Now() {
  char text[32];
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // UTC, so the result does not depend on the machine's time zone.
  gmtime_r(&t, &tm);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

}  // namespace

TvqxPdfExport::TvqxPdfExport() = default;

// A run that failed half way leaves the file it would replace as it was: the canvas gives its
// document up.
TvqxPdfExport::~TvqxPdfExport() = default;

bool TvqxPdfExport::Start(TvqxPreviewPages& pages) {
  FPageNumbers.assign(static_cast<size_t>(pages.GetCount()), 0);
  FWritten = 0;
  FCanvas.reset();
  return true;
}

void TvqxPdfExport::Open(TvqxPreviewPages& pages, double widthMm, double heightMm) {
  if (FCairoWriter) FCanvas = std::make_unique<CairoPdfCanvas>(FileName(), widthMm, heightMm, FResolution);
  else FCanvas = std::make_unique<PdfCanvas>(FileName(), widthMm, heightMm, FResolution);
  FCanvas->SetInfo(pages.Report().ReportOptions().Name, "Velquin", FKeepDate ? Now() : std::string());
}

void TvqxPdfExport::AddLink(const TvqxReportPage& page, const TvqxComponent& c, double scale) {
  const auto* view = c.Is<TvqxView>() ? static_cast<const TvqxView*>(&c) : nullptr;
  if (!view || !view->Visibility().Contains(vsExport) || view->Hyperlink().Kind != hkURL || view->Hyperlink().Value.empty())
    return;
  const double ox = page.LeftMargin() * vq01cm * scale, oy = page.TopMargin() * vq01cm * scale;
  const RectD r{ox + c.AbsLeft() * scale, oy + c.AbsTop() * scale, ox + (c.AbsLeft() + c.Width()) * scale,
                oy + (c.AbsTop() + c.Height()) * scale};
  FCanvas->AddLink(r, view->Hyperlink().Value);
}

void TvqxPdfExport::ExportPage(TvqxPreviewPages& pages, int index) {
  vqxCheckedPageSize(pages, index);
  const TvqxReportPage* page = pages.PageToDraw(index);
  if (!page) return;
  // The paper in millimetres as the page has it, not rounded through report units.
  const double w = page->PaperWidth(), h = page->PaperHeight();
  if (!FCanvas) Open(pages, w, h);
  else FCanvas->NewPage(w, h);
  int& number = FPageNumbers[static_cast<size_t>(index)];
  if (number == 0) number = ++FWritten;
  const double scale = FResolution / 96.0;
  // Links are added as the page is drawn, which visits each of its objects.
  const std::function<void(TvqxComponent&)> visit = [&](TvqxComponent& c) { AddLink(*page, c, scale); };
  pages.DrawPage(index, *FCanvas, scale, scale, 0, 0, false, &visit);
}

void TvqxPdfExport::AddBookmarks(TvqxPreviewPages& pages, double scale) {
  // Items on pages that were not exported are left out with their children.
  const auto walk = [&](auto& self, const TvqxXMLItem& item, int parent) -> void {
    for (const TvqxXMLItem* child : item.Children()) {
      std::int32_t page = -1, top = 0;
      TryStrToInt(child->GetProp("page"), page);
      TryStrToInt(child->GetProp("top"), top);
      if (page < 0 || static_cast<size_t>(page) >= FPageNumbers.size() || FPageNumbers[static_cast<size_t>(page)] == 0)
        continue;
      // The returned id becomes the parent of the child's own items; 0 stands for the top level.
      const int id = FCanvas->AddBookmark(parent, child->GetProp("text"), FPageNumbers[static_cast<size_t>(page)], top * scale);
      self(self, *child, id);
    }
  };
  walk(walk, pages.OutlineTree().Root(), 0);
}

void TvqxPdfExport::Finish(TvqxPreviewPages& pages) {
  if (!Keeps()) {
    FCanvas.reset();
    return;
  }
  // No page at all still makes a valid document of one empty A4 page.
  if (!FCanvas) Open(pages, 210, 297);
  AddBookmarks(pages, FResolution / 96.0);
  std::unique_ptr<PdfDocumentCanvas> canvas = std::move(FCanvas);
  canvas->End();
}

}  // namespace vqx
