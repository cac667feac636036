#pragma once
// Export filters: each writes prepared pages to a file format, page by page. The store
// drives them (vqxExport): it starts the filter, hands it each page of the chosen range with
// progress through the report, stops when the report is terminated, and finishes it.
// Filters are registered by name by the host (none by default), so any host can offer the
// same set.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class TvqxPreviewPages;

class TvqxExportFilter {
public:
  virtual ~TvqxExportFilter() = default;

  const std::string& FileName() const noexcept { return FFileName; }
  void SetFileName(std::string name) { FFileName = std::move(name); }

  // Whether a run that was terminated on the way keeps the pages written before the stop
  // (the default) or leaves no file at all, as if it had failed.
  bool KeepPartial() const noexcept { return FKeepPartial; }
  void SetKeepPartial(bool on) noexcept { FKeepPartial = on; }

  // Before the first page; false refuses the export.
  virtual bool Start(TvqxPreviewPages& pages) = 0;
  virtual void ExportPage(TvqxPreviewPages& pages, int index) = 0;
  // After the last page, also after a terminated run; the file is then put in place when
  // Keeps() says so, else given up.
  virtual void Finish(TvqxPreviewPages& pages) = 0;

  // Set by the run before Finish: whether every page was exported.
  void SetComplete(bool on) noexcept { FComplete = on; }
  // Whether Finish is to keep what was written.
  bool Keeps() const noexcept { return FComplete || FKeepPartial; }

private:
  std::string FFileName;
  bool FKeepPartial = true;
  bool FComplete = true;
};

// Exports the pages `pageNumbers` names ("1,3,5-12"; empty: all); false when the filter
// refused or the report was terminated on the way.
bool vqxExport(TvqxPreviewPages& pages, TvqxExportFilter& filter, std::string_view pageNumbers);

using TvqxExportFilterFactory = std::unique_ptr<TvqxExportFilter> (*)();
void vqxRegisterExportFilter(std::string_view name, TvqxExportFilterFactory factory);
// Null for a name nobody registered (ignoring case).
std::unique_ptr<TvqxExportFilter> vqxCreateExportFilter(std::string_view name);
std::vector<std::string> vqxExportFilterNames();

}  // namespace vqx
