// Variant costs on the paths a report run repeats per data row.

#include <benchmark/benchmark.h>

#include <vector>

#include "base/vqxNumbers.h"
#include "base/vqxVariant.h"

using namespace vqx;

static void BM_VariantCopyRow(benchmark::State& state) {
  // A typical row: integers, a float, short and long text, a date.
  const std::vector<Variant> row = {Variant(42), Variant(1234.5), Variant("Smith"),
                                    Variant("A longer street address line"), Variant::FromDateTime(45000.5),
                                    Variant::Null()};
  for (auto _ : state) {
    std::vector<Variant> copy = row;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}
BENCHMARK(BM_VariantCopyRow);

static void BM_VariantToString(benchmark::State& state) {
  const Variant values[] = {Variant(42), Variant(1.0 / 3), Variant("text")};
  for (auto _ : state)
    for (const Variant& v : values) benchmark::DoNotOptimize(v.ToString());
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_VariantToString);

static void BM_FloatRoundTrip(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) {
    x = StrToFloat(FloatToStr(x)) + 1e-9;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_FloatRoundTrip);
