/*
 * Writes the text of built pages through one stream that lives from Start to Finish, so Start must
 * come before any ExportPage. ExportPage passes each page to PageText, which collects the memo
 * objects visible for export, sorts them by position and joins them. Finish commits the stream
 * only when Keeps() allows it.
 */
#include "output/vqxTextExport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"

namespace vqx {
namespace {

struct Cell {
  double Top, Left;
  std::string Text;
};

// Objects whose tops lie this close read as one line.
constexpr double kLineTolerance = 2;

// Drops carriage returns and trailing line feeds, so a separator follows the last words directly;
// inner line breaks stay.
std::string PlainLines(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    out += text[i];
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

TvqxTextExport::TvqxTextExport() = default;
TvqxTextExport::~TvqxTextExport() = default;

std::string TvqxTextExport::PageText(const TvqxReportPage& page, int totalPages) {
  std::vector<Cell> cells;
  for (TvqxComponent* c : page.AllObjects()) {
    const auto* memo = dynamic_cast<const TvqxCustomMemoView*>(c);
    if (!memo || !memo->Visibility().Contains(vsExport)) continue;
    std::string text = PlainLines(memo->Text());
    if (memo->AllowExpressions()) text = vqxExpandPageMacros(text, totalPages, 0);
    if (text.empty()) continue;
    // Whole-number tops let 10.2 and 10.4 compare equal, leaving the left edge to decide their
    // order.
    cells.push_back({std::nearbyint(c->AbsTop()), c->AbsLeft(), std::move(text)});
  }
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
  std::string out;
  double lineTop = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    // Distance is measured from the line's first cell, not the previous one: tops 10, 12, 13 give
    // a tab, then a new line.
    if (i > 0) out += cells[i].Top - lineTop <= kLineTolerance ? '\t' : '\n';
    if (i == 0 || cells[i].Top - lineTop > kLineTolerance) lineTop = cells[i].Top;
    out += cells[i].Text;
  }
  return out;
}

bool TvqxTextExport::Start(TvqxPreviewPages&) {
  FStream = std::make_unique<SafeFileStream>(FileName());
  FFirst = true;
  return true;
}

void TvqxTextExport::ExportPage(TvqxPreviewPages& pages, int index) {
  const TvqxReportPage* page = pages.GetPage(index);
  if (!page) return;
  std::string text = FFirst ? std::string() : std::string("\f");
  // Cleared only once a page was found, so a missing first page leaves no leading form feed.
  FFirst = false;
  text += PageText(*page, pages.GetCount());
  text += '\n';
  FStream->Write(text);
}

void TvqxTextExport::Finish(TvqxPreviewPages&) {
  std::unique_ptr<SafeFileStream> stream = std::move(FStream);
  if (Keeps()) stream->Commit();
}

}  // namespace vqx
