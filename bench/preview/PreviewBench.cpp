// The preview on the 100,000-row list of the engine benchmark (1,924 pages), once the pages
// exist: the time until the window has painted its first page, and the time to jump to the
// last page and paint it.
//
//   BM_ShowFirstPage/100000   a new window attached to the prepared pages, first page painted
//   BM_JumpToLastPage/100000  the last page made current and painted (from the first page)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/engine/ListWorkload.h"
#include "preview/vqxPreview.h"
#include "preview/vqxPreviewForm.h"
#include "preview/vqxPreviewWorkspace.h"

namespace {

using namespace vqx;
using namespace vqx::bench;

QApplication& App() {
  static int argc = 1;
  static char name[] = "vqx_bench_preview";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Paints the view as the screen would (grabbing renders it whether or not it is exposed).
void Paint(TvqxPreviewForm& form) { form.Preview().Workspace().viewport()->grab(); }

// The list, prepared once per size.
ListReport& Prepared(int rows) {
  App();
  Start();
  static std::unique_ptr<ListReport> list;
  static int made = 0;
  if (made != rows) {
    list = std::make_unique<ListReport>(Database(rows));
    list->report.PreviewOptions().Modal = false;
    if (!list->Prepare()) throw std::runtime_error(list->report.Errors().Text());
    made = rows;
  }
  return *list;
}

void BM_ShowFirstPage(benchmark::State& state) {
  ListReport& list = Prepared(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TvqxPreviewForm form;
    form.resize(1200, 900);
    form.Init(list.report);
    form.show();
    QApplication::processEvents();
    Paint(form);
    state.counters["pages"] = form.Preview().PageCount();
    state.counters["drawn"] = form.Preview().Workspace().PagesDrawn();
  }
}
BENCHMARK(BM_ShowFirstPage)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_JumpToLastPage(benchmark::State& state) {
  ListReport& list = Prepared(static_cast<int>(state.range(0)));
  TvqxPreviewForm form;
  form.resize(1200, 900);
  form.Init(list.report);
  form.show();
  for (auto _ : state) {
    state.PauseTiming();
    form.Preview().First();
    Paint(form);
    state.ResumeTiming();
    form.Preview().Last();
    Paint(form);
  }
  state.counters["page"] = form.Preview().PageNo();
  state.counters["drawn"] = form.Preview().Workspace().PagesDrawn();
}
BENCHMARK(BM_JumpToLastPage)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
