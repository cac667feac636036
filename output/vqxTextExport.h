#pragma once
// Plain-text export: the text of each page's objects in reading order (top to bottom, then
// left to right; objects on one line separated by a tab), pages separated by a form feed.
// Meant for grep, diffs and tests.

#include <memory>
#include <string>

#include "output/vqxExportFilter.h"

namespace vqx {

class SafeFileStream;
class TvqxReportPage;

class TvqxTextExport : public TvqxExportFilter {
public:
  TvqxTextExport();
  ~TvqxTextExport() override;
  bool Start(TvqxPreviewPages& pages) override;
  void ExportPage(TvqxPreviewPages& pages, int index) override;
  void Finish(TvqxPreviewPages& pages) override;

  // The text of one built page, `totalPages` standing in for the page total.
  static std::string PageText(const TvqxReportPage& page, int totalPages);

private:
  std::unique_ptr<SafeFileStream> FStream;
  bool FFirst = true;
};

}  // namespace vqx
