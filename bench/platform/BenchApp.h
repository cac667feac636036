#pragma once
// The benchmarks' main comes from the benchmark library: the application object that
// fonts need is made on first use, on the main thread that runs the benchmarks.

#include "platform/vqxPlatformApp.h"

inline void EnsurePlatformApp() {
  static int argc = 1;
  static char name[] = "vqx_bench_platform";
  static char* argv[] = {name, nullptr};
  if (!vqx::PlatformApplication::Running()) static vqx::PlatformApplication app(argc, argv, true);
}
