// The engine on the list report a peer generator was measured on: rows i = 1..N of an SQLite
// table (id, company, city, date, amount, qty), A4 with 10 mm margins, Liberation Sans 9 pt, a
// page header of bold captions over a rule, a 5 mm data band of six cells and a "Page N"
// footer: 52 rows a page, 1,924 pages at 100,000 rows. The benchmark writes its own data.
//
//   BM_Prepare/100000        template to prepared pages (file cache on)
//   BM_TemplateToPdf/100000  the same, then the pages written to PDF
//   BM_PrepareToVp3/N        prepared and saved as .vp3; run it alone (--benchmark_filter) to
//                            read its peak memory, e.g. at N = 1,000,000
//   BM_FiveLineRows/N/S      a data band with one text object of five lines a row: S = 0 a band
//                            high enough for them, S = 1 a one-line object in a band that
//                            stretches (the stretching should cost at most twice the fixed band)
// Peak memory is the counter "peak_rss_mb" (the process's high-water mark so far).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/engine/ListWorkload.h"
#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxFont.h"
#include "platform/vqxPlatformApp.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxBand.h"
#include "report/vqxDisplayFormat.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace {

using namespace vqx;
using namespace vqx::bench;

void BM_Prepare(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListReport list(file);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    state.counters["pages"] = list.Pages().GetCount();
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_Prepare)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TemplateToPdf(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListReport list(file);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    TvqxPdfExport pdf;
    list.Pages().SaveToFilter(pdf, Folder() + "/list.pdf");
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_TemplateToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrepareToVp3(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListReport list(file);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    list.Pages().SaveToFile(Folder() + "/list.vp3");
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_PrepareToVp3)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A list whose rows are one text object of five lines, fixed or stretching with its content.
class FiveLineReport : public SalesReport {
public:
  FiveLineReport(const std::string& file, bool stretching) : SalesReport(file) {
    auto* data = new TvqxMasterData(page);
    data->SetName("Rows");
    data->SetDataSet(sales);
    auto* memo = new TvqxMemoView(data);
    memo->SetName("Cell");
    memo->SetText("[Sales.\"id\"]\n[Sales.\"company\"]\n[Sales.\"city\"]\n[Sales.\"date\"]\n[Sales.\"amount\"]");
    data->SetBounds(0, 20 * kMm, 190 * kMm, 5 * kMm);
    memo->SetBounds(0, 0, 100 * kMm, 5 * kMm);
    if (!stretching) {
      const double fiveLines = memo->CalcHeight();
      data->SetHeight(fiveLines);
      memo->SetHeight(fiveLines);
    }
    if (stretching) {
      data->SetStretched(true);
      memo->SetStretchMode(smActualHeight);
    }
  }
};

void BM_FiveLineRows(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FiveLineReport list(file, state.range(1) != 0);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    state.counters["pages"] = list.Pages().GetCount();
  }
}
BENCHMARK(BM_FiveLineRows)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
