// A cross-tab over many data rows with 1,000 distinct row values and 50 column values.
//
//   BM_CrossBuildAndLayout/ROWS  the matrix filled with ROWS tuples, then its headers, totals
//                                and the measured geometry of every caption and cell
//   BM_CrossPeakMemory/ROWS      the same in a child process: its peak resident memory
//                                ("peak_rss_mb") should follow the distinct cells, not ROWS
//   BM_CrossReport/ROWS          a report whose cross-tab reads ROWS rows of a data set and
//                                writes the whole table into the prepared pages

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "bench/platform/BenchApp.h"
#include "engine/vqxEngine.h"
#include "objects/crosstab/vqxCross.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace {

using namespace vqx;

constexpr int kRowValues = 1000, kColumnValues = 50;

void Register() {
  static const bool done = [] {
    EnsurePlatformApp();
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
    vqxRegisterCrossTabObjects();
    return true;
  }();
  (void)done;
}

// Tuple i: the row and column values spread over the rows in a scrambled order.
int RowOf(int i) { return static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % kRowValues); }
int ColumnOf(int i) { return (i / 7) % kColumnValues; }

void BuildAndLayout(int rows) {
  TvqxCrossView cross(nullptr);
  cross.BeginMatrix();
  for (int i = 0; i < rows; ++i)
    cross.AddValue({Variant("Customer " + std::to_string(RowOf(i)))}, {Variant(2000 + ColumnOf(i))}, {Variant(i % 97)});
  cross.EndMatrix();
  benchmark::DoNotOptimize(cross.RowHeaderWidth());
}

void BM_CrossBuildAndLayout(benchmark::State& state) {
  Register();
  for (auto _ : state) BuildAndLayout(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CrossBuildAndLayout)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CrossPeakMemory(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      BuildAndLayout(static_cast<int>(state.range(0)));
      _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["failed"] = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}
BENCHMARK(BM_CrossPeakMemory)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CrossReport(benchmark::State& state) {
  Register();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TvqxReport report;
    report.EngineOptions().NewSilentMode = simSilent;
    auto* rows = new TvqxUserDataSet(&report);
    rows->SetName("Rows");
    rows->SetRangeEnd(reCount);
    rows->SetRangeEndCount(count);
    rows->Fields().SetText("customer\nyear\namount");
    rows->UserHandlers().OnGetValue = [rows](const std::string& field, Variant& value) {
      const int i = rows->RecNo();
      if (field == "customer") value = Variant("Customer " + std::to_string(RowOf(i)));
      else if (field == "year") value = Variant(2000 + ColumnOf(i));
      else value = Variant(i % 97);
    };
    report.DataSets().AddDataSet(rows);
    auto* page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    auto* title = new TvqxReportTitle(page);
    title->SetName("Title");
    title->SetBounds(0, 0, 718, 20);
    auto* cross = new TvqxDBCrossView(title);
    cross->SetName("Cross1");
    cross->SetBounds(0, 0, 100, 20);
    cross->SetDataSet(rows);
    cross->RowFields().SetText("customer");
    cross->ColumnFields().SetText("year");
    cross->CellFields().SetText("amount");
    if (!report.PrepareReport()) state.SkipWithError("the report did not prepare");
    state.counters["pages"] = report.PreviewPages()->GetCount();
  }
}
BENCHMARK(BM_CrossReport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
