#pragma once
// The list workload of the engine and preview benchmarks: rows i = 1..N of an SQLite table
// (id, company, city, date, amount, qty) written once per size, and the list template over
// them: A4 with 10 mm margins, Liberation Sans 9 pt, a page header of bold captions over a
// rule, a 5 mm data band of six cells and a "Page N" footer; 52 rows a page, 1,924 pages at
// 100,000 rows.

#include <string>

#include "output/vqxPreviewPages.h"
#include "report/vqxReport.h"
#include "report/vqxTypes.h"

namespace vqx {
class TvqxDataSet;
class TvqxReportPage;
}  // namespace vqx

namespace vqx::bench {

// The process's peak memory so far, in megabytes.
double PeakRssMb();
// The application object and the registrations the reports need (once).
void Start();
// A folder of this process's own for the benchmarks' files.
std::string Folder();
// The SQLite file of `rows` rows (made on first use).
std::string Database(int rows);

inline constexpr double kMm = vq01cm;

// A report over the rows of `file` (the data set "Sales") with one A4 page in Liberation Sans 9 pt.
class SalesReport {
public:
  explicit SalesReport(const std::string& file);
  bool Prepare() { return report.PrepareReport(); }
  TvqxPreviewPages& Pages() { return static_cast<TvqxPreviewPages&>(*report.PreviewPages()); }

  TvqxReport report;

protected:
  TvqxReportPage* page = nullptr;
  TvqxDataSet* sales = nullptr;
};

// The list template over the rows of `file`.
class ListReport : public SalesReport {
public:
  explicit ListReport(const std::string& file);
};

}  // namespace vqx::bench
