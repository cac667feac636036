/*
 * Keeps the process-wide slots through which a report reaches its engine, its preview pages and
 * its windows, and the fallback answers of the engine base class. A slot is an atomic pointer that
 * starts null; its setter swaps in a new occupant and returns the old one, its getter loads the
 * current one. The slots own nothing, so an installed windows object has to outlive its use.
 */
#include "report/vqxReportSlots.h"

#include <atomic>
#include <cmath>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "report/res/vqxRes.h"

#include "report/vqxReport.h"

namespace vqx {
namespace {

// Set at start-up, read by reports on any thread.
std::atomic<TvqxEngineFactory> gEngineFactory{nullptr};
std::atomic<TvqxReportWindows*> gWindows{nullptr};
std::atomic<TvqxPreviewPagesFactory> gPreviewPagesFactory{nullptr};

}  // namespace

// Sets a flag on the report and returns at once, without waiting for the run to end.
void TvqxCustomEngine::StopReport() { FReport.SetTerminated(true); }

void TvqxCustomEngine::StartRun() { FStartDateTime = Now(); }

// The whole part of the start value is the date and the fraction the time: 45000.75 gives 45000
// and 0.75, which is 18:00.
Variant vqxDefaultSystemValue(TvqxSystemVariable variable, double startDateTime) {
  switch (variable) {
    case TvqxSystemVariable::Date: return Variant::FromDateTime(std::floor(startDateTime));
    case TvqxSystemVariable::Time: return Variant::FromDateTime(startDateTime - std::floor(startDateTime));
    case TvqxSystemVariable::Page:
    case TvqxSystemVariable::PageNo: return Variant(1);
    default: return Variant(0);
  }
}

// Uses the moment stored by StartRun, so date and time stay the same throughout a run.
Variant TvqxCustomEngine::SystemValue(TvqxSystemVariable variable) const {
  return vqxDefaultSystemValue(variable, FStartDateTime);
}

Variant TvqxCustomEngine::GetAggregateValue(std::string_view name, const std::string&, TvqxComponent*, std::int32_t) {
  throw EVqxError(vqxGetFormatted("xrNoAggregates", std::string(name)));
}

TvqxEngineFactory vqxSetEngineFactory(TvqxEngineFactory factory) noexcept { return gEngineFactory.exchange(factory); }
TvqxEngineFactory vqxEngineFactory() noexcept { return gEngineFactory.load(); }
TvqxPreviewPagesFactory vqxSetPreviewPagesFactory(TvqxPreviewPagesFactory factory) noexcept {
  return gPreviewPagesFactory.exchange(factory);
}
TvqxPreviewPagesFactory vqxPreviewPagesFactory() noexcept { return gPreviewPagesFactory.load(); }
TvqxReportWindows* vqxSetReportWindows(TvqxReportWindows* windows) noexcept { return gWindows.exchange(windows); }
TvqxReportWindows* vqxReportWindowsSlot() noexcept { return gWindows.load(); }

}  // namespace vqx
