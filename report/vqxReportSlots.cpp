#include "report/vqxReportSlots.h"

#include <atomic>

#include "report/vqxReport.h"

namespace vqx {
namespace {

// Set at start-up, read by reports on any thread.
std::atomic<TvqxEngineFactory> gEngineFactory{nullptr};
std::atomic<TvqxReportWindows*> gWindows{nullptr};

}  // namespace

void TvqxCustomEngine::StopReport() { FReport.SetTerminated(true); }

TvqxEngineFactory vqxSetEngineFactory(TvqxEngineFactory factory) noexcept { return gEngineFactory.exchange(factory); }
TvqxEngineFactory vqxEngineFactory() noexcept { return gEngineFactory.load(); }
TvqxReportWindows* vqxSetReportWindows(TvqxReportWindows* windows) noexcept { return gWindows.exchange(windows); }
TvqxReportWindows* vqxReportWindowsSlot() noexcept { return gWindows.load(); }

}  // namespace vqx
