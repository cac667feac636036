#pragma once
// The platform's application object, which fonts, pictures and canvases need before
// their first use. GUI programs create theirs; programs and tests that run without a
// display create this one on the main thread, which draws off-screen when no display is
// available (or when `headless` is set).

#include <memory>

namespace vqx {

class PlatformApplication {
public:
  // `argc` and `argv` must outlive the object. Raises EVqxError when an application
  // object exists already.
  PlatformApplication(int& argc, char** argv, bool headless = false);
  ~PlatformApplication();
  PlatformApplication(const PlatformApplication&) = delete;
  PlatformApplication& operator=(const PlatformApplication&) = delete;

  // Whether an application object able to draw and measure exists (this one or the GUI's).
  static bool Running() noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
