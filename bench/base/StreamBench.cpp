// Saving a 100 KB file safely: a new file beside the old one, made durable, then renamed
// over it and the rename made durable.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "base/vqxStream.h"

namespace {

void BM_SaveFileSafely(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vqx_bench_save_" + std::to_string(::getpid()) + ".vq3")).string();
  const std::string bytes(100000, 'x');
  for (auto _ : state) vqx::WriteFileBytes(path, bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFileSafely)->Unit(benchmark::kMillisecond);

}  // namespace
