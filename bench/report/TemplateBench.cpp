// Whole templates through the report container: 10,000 text objects on 50 pages, each bound
// to one of five data sets, saved and loaded again. Loading resolves every reference by
// name, so it shows whether that stays linear in the size of the template.

#include <benchmark/benchmark.h>

#include <string>

#include "base/vqxStream.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

using namespace vqx;

namespace {

// Builds one template text and times loading it into a report and saving it from one. The lambda
// runs once per process: it registers the classes, fills a report with data sets, pages, bands and
// text objects, and streams it into a static string that both benchmarks share. Each benchmark
// calls Template() before its first load, so the classes are registered by then.
const std::string& Template() {
  static const std::string text = [] {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    TvqxReport r;
    auto* data = new TvqxDataPage(&r);
    data->SetName("Data");
    TvqxUserDataSet* sets[5];
    for (int i = 0; i < 5; ++i) {
      sets[i] = new TvqxUserDataSet(data);
      sets[i]->SetName("Set" + std::to_string(i));
      r.DataSets().AddDataSet(sets[i]);
    }
    int n = 0;
    for (int p = 0; p < 50; ++p) {
      auto* page = new TvqxReportPage(&r);
      page->SetName("Page" + std::to_string(p + 1));
      for (int b = 0; b < 4; ++b) {
        auto* band = new TvqxMasterData(page);
        // Numbers run on across pages: the second page (p = 1) starts with MasterData5, and the
        // last band is MasterData200.
        band->SetName("MasterData" + std::to_string(p * 4 + b + 1));
        band->SetDataSet(sets[b]);
        for (int m = 0; m < 50; ++m) {
          auto* memo = new TvqxMemoView(band);
          // n rises before its first use, so the lines below see the new value: the seventh object
          // is Memo7 with m = 6, bound to Set2 (7 % 5) and Field6.
          memo->SetName("Memo" + std::to_string(++n));
          memo->SetBounds(m * 14, 0, 14, 18);
          memo->SetDataSet(sets[n % 5]);
          memo->SetDataField("Field" + std::to_string(m));
          memo->SetText("[Set" + std::to_string(n % 5) + ".\"Field" + std::to_string(m) + "\"]");
        }
      }
    }
    MemoryStream out;
    r.SaveToStream(out);
    return out.TakeData();
  }();
  return text;
}

void BM_TemplateLoad(benchmark::State& state) {
  const std::string& text = Template();
  TvqxReport r;
  for (auto _ : state) {
    MemoryStream in(text);
    r.LoadFromStream(in);
    benchmark::DoNotOptimize(r.PagesCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  // 50 pages of 4 bands with 50 text objects each; a fixed number, to be changed together with the
  // loops in Template().
  state.counters["objects"] = 10000;
}

void BM_TemplateSave(benchmark::State& state) {
  TvqxReport r;
  MemoryStream in(Template());
  // Loaded once ahead of the loop, so only the saving is timed.
  r.LoadFromStream(in);
  for (auto _ : state) {
    MemoryStream out;
    r.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Template().size()));
}

BENCHMARK(BM_TemplateLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateSave)->Unit(benchmark::kMillisecond);

}  // namespace
