// Recording and replaying the drawing of a page's worth of framed text objects: the
// preview keeps such recordings and searches them.

#include <benchmark/benchmark.h>

#include "BenchApp.h"
#include "platform/vqxQtCanvas.h"
#include "platform/vqxRecordingCanvas.h"

using namespace vqx;

namespace {

void DrawPage(Canvas& c) {
  for (int row = 0; row < 50; ++row) {
    const double y = row * 20;
    c.Pen().Color = clBlack;
    c.Brush().Color = row % 2 ? clWhite : clSilver;
    c.Rectangle({10, y, 200, y + 20});
    c.Font().SetStyle(row % 5 ? TFontStyles{} : TFontStyles{fsBold});
    c.TextOut(12, y + 2, "Customer number " + std::to_string(row));
  }
}

}  // namespace

static void BM_RecordPage(benchmark::State& state) {
  EnsurePlatformApp();
  for (auto _ : state) {
    RecordingCanvas rec(210, 1000);
    DrawPage(rec);
    benchmark::DoNotOptimize(rec.Count());
  }
}
BENCHMARK(BM_RecordPage);

static void BM_ReplayPageIntoImage(benchmark::State& state) {
  EnsurePlatformApp();
  RecordingCanvas rec(210, 1000);
  DrawPage(rec);
  auto image = QtCanvas::CreateImage(420, 2000);
  for (auto _ : state) rec.Replay(*image, {0, 0, 420, 2000});
}
BENCHMARK(BM_ReplayPageIntoImage);
