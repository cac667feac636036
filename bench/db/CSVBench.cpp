// Reading 100,000 rows of comma-separated text with six columns of every guessed kind (and a
// quoted text with a comma): opening alone (one pass that checks the text and guesses the
// types), opening and reading every field in order, and reading backwards, which reaches each
// row through the row index. The file is generated into the temporary folder once.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "base/vqxStream.h"
#include "db/vqxCSVTable.h"

namespace {

constexpr int kRows = 100000;

struct CsvFile {
  std::string Path;
  std::uint64_t Bytes = 0;
  ~CsvFile() {
    std::error_code ec;
    std::filesystem::remove(Path, ec);
  }
};

const CsvFile& TheFile() {
  static const CsvFile file = [] {
    CsvFile f;
    f.Path = (std::filesystem::temp_directory_path() / ("vqx_bench_items_" + std::to_string(::getpid()) + ".csv")).string();
    std::string text = "name,qty,price,day,paid,code\r\n";
    char row[160];
    for (int r = 0; r < kRows; ++r) {
      const int n = std::snprintf(row, sizeof row, "\"Item %d, size %d\",%d,%.2f,%04d-%02d-%02d,%s,C%d\r\n", r, r % 7,
                                  r % 1000, r * 0.25, 1990 + r % 30, 1 + r % 12, 1 + r % 28, r % 2 ? "true" : "false",
                                  r % 97);
      text.append(row, static_cast<size_t>(n));
    }
    vqx::WriteFileBytes(f.Path, text);
    f.Bytes = text.size();
    return f;
  }();
  return file;
}

void Count(benchmark::State& state, std::int64_t rows) {
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheFile().Bytes));
}

void BM_CSVOpen(benchmark::State& state) {
  const std::string& path = TheFile().Path;  // made before the timing starts
  std::int64_t rows = 0;
  for (auto _ : state) {
    vqx::TCSVTable table;
    table.SetTableName(path);
    table.Open();
    rows += table.RecordCount();
  }
  Count(state, rows);
}
BENCHMARK(BM_CSVOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CSVOpenAndRead(benchmark::State& state) {
  const std::string& path = TheFile().Path;  // made before the timing starts
  std::int64_t rows = 0;
  for (auto _ : state) {
    vqx::TCSVTable table;
    table.SetTableName(path);
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
      for (size_t i = 0; i < table.FieldCount(); ++i) benchmark::DoNotOptimize(table.Fields(i).Value());
      ++rows;
    }
  }
  Count(state, rows);
}
BENCHMARK(BM_CSVOpenAndRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CSVReadBackwards(benchmark::State& state) {
  vqx::TCSVTable table;
  table.SetTableName(TheFile().Path);
  table.Open();
  std::int64_t rows = 0;
  for (auto _ : state) {
    for (table.Last(); !table.Bof(); table.Prior()) {
      benchmark::DoNotOptimize(table.Fields(0).Value());
      ++rows;
    }
  }
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CSVReadBackwards)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
