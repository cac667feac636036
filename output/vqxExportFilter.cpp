/*
 * Runs exports and keeps the process-wide list of filter factories by name. A run turns the page
 * list into indexes, calls Start, then ExportPage for each index until the report is terminated,
 * and ends with SetComplete and Finish. A refused Start ends it before any progress is reported.
 */
#include "output/vqxExportFilter.h"

#include <utility>

#include "base/vqxUtf8.h"
#include "output/vqxPageNumbers.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

// Filled at start-up, read afterwards.
std::vector<std::pair<std::string, TvqxExportFilterFactory>>& Registry() {
  static std::vector<std::pair<std::string, TvqxExportFilterFactory>> filters;
  return filters;
}

}  // namespace

bool vqxExport(TvqxPreviewPages& pages, TvqxExportFilter& filter, std::string_view pageNumbers) {
  const std::vector<int> indexes = vqxPageIndexes(pageNumbers, pages.GetCount());
  TvqxReport& report = pages.Report();
  // A stop left over from an earlier run would otherwise end this one before its first page.
  report.SetTerminated(false);
  if (!filter.Start(pages)) return false;
  report.InternalOnProgressStart(ptExporting);
  bool complete = true;
  try {
    for (size_t i = 0; i < indexes.size(); ++i) {
      if (report.Terminated()) {
        complete = false;
        break;
      }
      filter.ExportPage(pages, indexes[i]);
      report.InternalOnProgress(ptExporting, static_cast<int>(i + 1));
    }
  } catch (...) {
    // Progress is closed here too when a page throws; Finish is not called then.
    report.InternalOnProgressStop(ptExporting);
    throw;
  }
  report.InternalOnProgressStop(ptExporting);
  filter.SetComplete(complete);
  filter.Finish(pages);
  return complete;
}

void vqxRegisterExportFilter(std::string_view name, TvqxExportFilterFactory factory) {
  for (auto& [n, f] : Registry())
    if (SameText(n, name)) {
      // A known name keeps its place and spelling and just gets the new factory.
      f = factory;
      return;
    }
  Registry().emplace_back(std::string(name), factory);
}

std::unique_ptr<TvqxExportFilter> vqxCreateExportFilter(std::string_view name) {
  for (const auto& [n, f] : Registry())
    if (SameText(n, name)) return f();
  return nullptr;
}

std::vector<std::string> vqxExportFilterNames() {
  std::vector<std::string> names;
  for (const auto& entry : Registry()) names.push_back(entry.first);
  return names;
}

}  // namespace vqx
