// Measuring costs on the text layout's path: every wrapped paragraph asks for the
// per-character advances of its text at the layout's 600 pixels per inch.

#include <benchmark/benchmark.h>

#include <mutex>

#include "BenchApp.h"
#include "platform/vqxFont.h"
#include "platform/vqxFontMetrics.h"

using namespace vqx;

static void BM_AdvancesOfAParagraph(benchmark::State& state) {
  EnsurePlatformApp();
  TFont font;
  font.SetHeight(-83);
  const std::string text = "The quick brown fox jumps over the lazy dog; Grüße aus Köln, 1234.56 €.";
  std::vector<double> advances;
  for (auto _ : state) {
    std::lock_guard lock(TextLayoutLock());
    GetFontMetrics().Advances(font, text, advances);
    benchmark::DoNotOptimize(advances.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(advances.size()));
}
BENCHMARK(BM_AdvancesOfAParagraph);

static void BM_WidthAcrossFonts(benchmark::State& state) {
  EnsurePlatformApp();
  // Switching between a few fonts, as tagged text does.
  TFont fonts[3];
  fonts[1].SetStyle({fsBold});
  fonts[2].SetName("Times New Roman");
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(GetFontMetrics().TextWidth(fonts[i++ % 3], "Amount due"));
}
BENCHMARK(BM_WidthAcrossFonts);
