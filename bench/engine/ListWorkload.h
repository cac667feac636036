#pragma once
// The list workload of the engine and preview benchmarks: rows i = 1..N of an SQLite table
// (id, company, city, date, amount, qty) written once per size, and the list template over
// them: A4 with 10 mm margins, Liberation Sans 9 pt, a page header of bold captions over a
// rule, a 5 mm data band of six cells and a "Page N" footer; 52 rows a page, 1,924 pages at
// 100,000 rows.

#include <functional>
#include <string>
#include <vector>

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

// The same rows as CSV with a header line (made on first use).
std::string Csv(int rows);

// What a child process took: whether it succeeded, its wall time, its peak resident memory.
struct ChildResult {
  bool Done = false;
  bool Capped = false;  // it ran into the memory cap
  double Seconds = 0;  // of the work alone (RunInChild), of the whole process (RunProgram)
  double PeakRssMb = 0;
};
// Runs `work` in a child process under a cap of 6 GB of address space.
ChildResult RunInChild(const std::function<bool()>& work);
// Runs the program `argv[0]` with its arguments, its output to /dev/null.
ChildResult RunProgram(const std::vector<std::string>& argv);
// The size of `file` in megabytes (0 when missing).
double FileMb(const std::string& file);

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
