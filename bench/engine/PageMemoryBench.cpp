// What a report's size makes the process hold. Each case runs in a child process of its own, so
// that its peak resident memory (the counter "peak_rss_mb") is its alone; a child past
// the cap of 6 GB fails (the counter then reads the cap, "capped" is 1).
//
//   BM_PrepareList/ROWS      a list of ten text objects a row, 53 rows a page, over a data
//                            set of ROWS rows: the memory should not grow with ROWS
//   BM_PrepareEndless/PAGES  a data set with no end (RangeEnd reLast, no OnCheckEOF), run to a
//                            cap of PAGES pages
//   BM_ReadPrepared/ROWS     the list saved as .vp3, loaded and every page built, as an export
//                            reads it
//   BM_HostileSeed/N         the hostile seeds of tests/fuzz/seeds/vp3 (texts, dictionary,
//                            pictures) loaded and every page built: each should fail at its
//                            bound, holding little

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/engine/ListWorkload.h"
#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace {

using namespace vqx;
using namespace vqx::bench;

// The benchmark of `work`: its peak resident memory in megabytes, whether it succeeded.
void InChild(benchmark::State& state, const std::function<bool()>& work) {
  for (auto _ : state) {
    const ChildResult r = RunInChild(work);
    state.counters["peak_rss_mb"] = r.PeakRssMb;
    state.counters["capped"] = r.Capped;
    state.counters["failed"] = !r.Done;
  }
}

// A page of one data band over `rows`: ten text objects of a line each.
void ListOver(TvqxReport& report, TvqxDataSet& rows) {
  report.EngineOptions().NewSilentMode = simSilent;
  report.EngineOptions().DestroyForms = false;
  report.DataSets().AddDataSet(&rows);
  auto* page = new TvqxReportPage(&report);
  page->SetName("Page1");
  page->SetDefaults();
  auto* band = new TvqxMasterData(page);
  band->SetName("List");
  band->SetBounds(0, 20, 718, 18);
  band->SetDataSet(&rows);
  for (int i = 0; i < 10; ++i) {
    auto* memo = new TvqxMemoView(band);
    memo->SetName("Cell" + std::to_string(i));
    memo->SetBounds(70 * i, 0, 70, 18);
    memo->SetText("Row [Line#] cell " + std::to_string(i) + " with some text to print");
  }
}

TvqxUserDataSet& Rows(TvqxReport& report, int count) {
  auto* rows = new TvqxUserDataSet(&report);
  rows->SetName("Rows");
  if (count > 0) {
    rows->SetRangeEnd(reCount);
    rows->SetRangeEndCount(count);
  }
  return *rows;
}

bool PrepareList(int rows, const std::string& saveTo = {}) {
  Start();
  vqxRegisterEngine();
  TvqxReport report;
  ListOver(report, Rows(report, rows));
  if (!report.PrepareReport()) return false;
  if (!saveTo.empty()) report.PreviewPages()->SaveToFile(saveTo);
  return true;
}

// Loads `file` and builds every page, as the text export does.
bool ReadPrepared(const std::string& file) {
  Start();
  TvqxReport report;
  auto& pages = static_cast<TvqxPreviewPages&>(*report.PreviewPages());
  pages.LoadFromFile(file, true);
  for (int i = 0; i < pages.GetCount(); ++i) TvqxTextExport::PageText(*pages.GetPage(i), pages.GetCount());
  return true;
}

void BM_PrepareList(benchmark::State& state) {
  InChild(state, [&] { return PrepareList(static_cast<int>(state.range(0))); });
}
BENCHMARK(BM_PrepareList)->Arg(50000)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrepareEndless(benchmark::State& state) {
  InChild(state, [&] {
    Start();
    vqxRegisterEngine();
    TvqxReport report;
    ListOver(report, Rows(report, 0));
    TvqxPreviewPagesLimits limits;
    limits.MaxPages = static_cast<int>(state.range(0));
    static_cast<TvqxPreviewPages&>(*report.PreviewPages()).SetLimits(limits);
    // It ends at the cap, which is what is measured.
    return !report.PrepareReport() && report.PreviewPages()->GetCount() == limits.MaxPages;
  });
}
BENCHMARK(BM_PrepareEndless)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadPrepared(benchmark::State& state) {
  const std::string file = Folder() + "/list-" + std::to_string(state.range(0)) + ".vp3";
  const auto prepare = [&] { return PrepareList(static_cast<int>(state.range(0)), file); };
  if (!std::filesystem::exists(file) && !RunInChild(prepare).Done) return state.SkipWithError("the list did not prepare");
  InChild(state, [&] { return ReadPrepared(file); });
}
BENCHMARK(BM_ReadPrepared)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileSeed(benchmark::State& state) {
  static const char* const kSeeds[] = {"hostile-texts.vp3", "hostile-dictionary.vp3", "hostile-pictures.vp3"};
  const char* seed = kSeeds[state.range(0)];
  state.SetLabel(seed);
  InChild(state, [seed] { return ReadPrepared(std::string(VQX_VP3_SEEDS) + "/" + seed); });
}
BENCHMARK(BM_HostileSeed)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
