#include "report/vqxReportSlots.h"

#include <atomic>

#include "report/vqxReport.h"

namespace vqx {
namespace {

// Set at start-up, read by reports on any thread.
std::atomic<TvqxEngineFactory> gEngineFactory{nullptr};
std::atomic<TvqxReportWindows*> gWindows{nullptr};
std::atomic<TvqxPreviewPagesFactory> gPreviewPagesFactory{nullptr};

}  // namespace

void TvqxCustomEngine::StopReport() { FReport.SetTerminated(true); }

TvqxEngineFactory vqxSetEngineFactory(TvqxEngineFactory factory) noexcept { return gEngineFactory.exchange(factory); }
TvqxEngineFactory vqxEngineFactory() noexcept { return gEngineFactory.load(); }
TvqxPreviewPagesFactory vqxSetPreviewPagesFactory(TvqxPreviewPagesFactory factory) noexcept {
  return gPreviewPagesFactory.exchange(factory);
}
TvqxPreviewPagesFactory vqxPreviewPagesFactory() noexcept { return gPreviewPagesFactory.load(); }
TvqxReportWindows* vqxSetReportWindows(TvqxReportWindows* windows) noexcept { return gWindows.exchange(windows); }
TvqxReportWindows* vqxReportWindowsSlot() noexcept { return gWindows.load(); }

}  // namespace vqx
