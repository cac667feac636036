// The prepared-page store at report size: 100,000 rows of six text objects (1,924 pages of 52
// rows) added with the file cache on, the .vp3 loaded back, the pages written to PDF, and the
// pages printed to a queue that keeps the job as a file (a print service of the benchmark's
// own, started by tools/private-cups.sh; skipped where it cannot run).
// Peak memory is reported as the counter "peak_rss_mb" (the process's high-water mark).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxPrintJob.h"
#include "platform/vqxPlatformApp.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace {

using namespace vqx;

constexpr int kRows = 100000;
constexpr int kRowsPerPage = 52;
constexpr int kCells = 6;

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Start() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static PlatformApplication app(argc, argv, true);
  vqxRegisterReportClasses();
  vqxRegisterOutput();
}

// A report whose template page has one data band of six text objects.
struct RowReport {
  RowReport() {
    Start();
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 0, 718, 20);
    for (int i = 0; i < kCells; ++i) {
      cells[i] = new TvqxMemoView(band);
      cells[i]->SetName("Memo" + IntToStr(i + 1));
      cells[i]->SetBounds(4 + 118 * i, 1, 114, 18);
    }
    report.EngineOptions().UseFileCache = true;
    pages = static_cast<TvqxPreviewPages*>(report.PreviewPages());
  }
  void Build() {
    pages->Clear();
    pages->Initialize();
    pages->AddSourcePage(page);
    for (int row = 0; row < kRows; ++row) {
      if (row % kRowsPerPage == 0) pages->AddPage(page);
      band->SetTop((row % kRowsPerPage) * 20.0);
      for (int i = 0; i < kCells; ++i) cells[i]->SetText("Row " + IntToStr(row) + " cell " + IntToStr(i));
      pages->AddObject(band);
    }
    pages->Finish();
  }
  TvqxReport report;
  TvqxReportPage* page = nullptr;
  TvqxMasterData* band = nullptr;
  TvqxMemoView* cells[kCells] = {};
  TvqxPreviewPages* pages = nullptr;
};

void BM_AddRowsToTheStore(benchmark::State& state) {
  RowReport r;
  for (auto _ : state) r.Build();
  state.counters["pages"] = r.pages->GetCount();
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_AddRowsToTheStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadPreparedReport(benchmark::State& state) {
  RowReport r;
  r.Build();
  MemoryStream saved;
  r.pages->SaveToStream(saved);
  const std::string bytes = saved.TakeData();
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  for (auto _ : state) {
    MemoryStream in(bytes);
    loaded.LoadFromStream(in);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["pages"] = loaded.GetCount();
}
BENCHMARK(BM_LoadPreparedReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rebuilding every page into report objects, which each export does first.
void BM_BuildAllPages(benchmark::State& state) {
  RowReport r;
  r.Build();
  for (auto _ : state)
    for (int i = 0; i < r.pages->GetCount(); ++i) benchmark::DoNotOptimize(r.pages->GetPage(i));
}
BENCHMARK(BM_BuildAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);

// Drawing every page onto the recording canvas: the text layout without a device.
void BM_DrawAllPages(benchmark::State& state) {
  RowReport r;
  r.Build();
  for (auto _ : state)
    for (int i = 0; i < r.pages->GetCount(); ++i) {
      RecordingCanvas canvas;
      r.pages->DrawPage(i, canvas, 12.5, 12.5, 0, 0);
    }
}
BENCHMARK(BM_DrawAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportPdf(benchmark::State& state) {
  RowReport r;
  r.Build();
  const std::string file = "/tmp/vqx_bench_pages.pdf";
  for (auto _ : state) {
    TvqxPdfExport pdf;
    pdf.SetFileName(file);
    r.pages->Export(pdf);
  }
  FILE* f = std::fopen(file.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    state.counters["pdf_mb"] = static_cast<double>(std::ftell(f)) / 1048576.0;
    std::fclose(f);
  }
  std::remove(file.c_str());
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// Printing every page to the queue; the time ends when the job is handed to the service.
void BM_PrintToFileQueue(benchmark::State& state) {
  RowReport r;
  r.Build();
  const std::string dir = "/tmp/vqx_bench_cups_" + std::to_string(getpid());
  const std::string script = std::string("bash ") + VQX_PRIVATE_CUPS;
  if (std::system((script + " start " + dir + " >/dev/null").c_str()) != 0) {
    state.SkipWithError("no print service of our own here (tools/private-cups.sh start failed)");
    return;
  }
  setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);
  r.report.PrintOptions().ShowDialog = false;
  for (auto _ : state) vqxPrintPreparedPages(*r.pages);
  // The job as the queue kept it.
  double mb = 0;
  for (int i = 0; i < 600 && mb == 0; ++i) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/out", ec))
      if (!e.path().has_extension()) mb = static_cast<double>(e.file_size()) / 1048576.0;
    if (mb == 0) usleep(100000);
  }
  state.counters["job_mb"] = mb;
  if (std::system((script + " stop " + dir).c_str()) != 0) state.SkipWithError("the print service did not stop");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintToFileQueue)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
