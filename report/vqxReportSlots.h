#pragma once
// What the layers above the report install into it. The report container prepares, shows and
// designs reports, but the engine, the preview window and the designer live in libraries that
// depend on this one; each installs itself here once at start-up, and a report calls through
// the slot. An empty slot makes the operation a documented no-op, so the core runs headless and
// without those libraries.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/vqxVariant.h"
#include "report/script/vqxSystemVariables.h"

#include "report/vqxCustomPreviewPages.h"

namespace vqx {

class TvqxComponent;
class TvqxPage;
class TvqxReport;

// The report engine as the container sees it: one per report, created on first use.
class TvqxCustomEngine {
public:
  explicit TvqxCustomEngine(TvqxReport& report) noexcept : FReport(report) {}
  virtual ~TvqxCustomEngine() = default;
  TvqxCustomEngine(const TvqxCustomEngine&) = delete;
  TvqxCustomEngine& operator=(const TvqxCustomEngine&) = delete;

  TvqxReport& Report() const noexcept { return FReport; }
  // Builds the prepared pages while the report's data sets are open; `page` limits the run to
  // one page when given. False when the run was stopped or failed (reasons in the report's
  // error list).
  virtual bool Run(bool runDialogs, bool clearLast, TvqxPage* page) = 0;
  // Asks the running report to stop.
  void StopReport();
  // False during the first pass of a two-pass run.
  virtual bool IsFinalPass() const noexcept { return true; }

  // The value of a system variable while the report runs ("CopyName#" excepted). This base
  // answers the date and time the run started and 0 for the counters.
  virtual Variant SystemValue(TvqxSystemVariable variable) const;
  // "SUM", "AVG", "MIN", "MAX" or "COUNT" of `expression` over `band` (null: the band being
  // printed) with the aggregate flags. This base raises: aggregates need a real engine.
  virtual Variant GetAggregateValue(std::string_view name, const std::string& expression, TvqxComponent* band,
                                    std::int32_t flags);
  // Marks the start of a run: the date and time system variables take this moment.
  void StartRun();
  double StartDateTime() const noexcept { return FStartDateTime; }

private:
  TvqxReport& FReport;
  double FStartDateTime = 0;
};

// A system variable's value before any page exists: the date and time of `startDateTime`,
// page 1, and 0 for the counters.
Variant vqxDefaultSystemValue(TvqxSystemVariable variable, double startDateTime);

using TvqxEngineFactory = std::unique_ptr<TvqxCustomEngine> (*)(TvqxReport& report);

// A preview control connected to a report: it shows the report's pages, also while they are
// being built. The report tells it when preparing starts, each page added and the end; a
// report that dies first detaches it.
class TvqxPreviewLink {
public:
  virtual ~TvqxPreviewLink() = default;
  virtual void Init(TvqxReport& report, TvqxCustomPreviewPages& pages) = 0;
  virtual void PreparingStarted() = 0;
  // `pageIndex`: the 0-based index of the page just added.
  virtual void PreparingProgress(int pageIndex) = 0;
  virtual void PreparingStopped() = 0;
  virtual void Detach() noexcept = 0;
};

// The windows a report opens on itself; installed by the preview and designer libraries.
class TvqxReportWindows {
public:
  virtual ~TvqxReportWindows() = default;
  // Shows the prepared pages (the preview window, or the report's own preview control).
  virtual void ShowPreparedReport(TvqxReport& report) = 0;
  // Calls the report's OnTimer from the event loop shortly, and again until it answers true,
  // so the window shown first paints pages while the report is being built.
  virtual void PrepareSoon(TvqxReport& report) = 0;
  // Opens the designer on the report; false when there is none.
  virtual bool DesignReport(TvqxReport& report, bool modal, bool mdiChild) = 0;
  // Edits the current prepared page in a designer; false when nothing was changed.
  virtual bool DesignPreviewPage(TvqxReport& report) = 0;
  // The print dialog over the report's print options (`currentPage`: 1-based); false when the
  // user cancelled. Without windows the options stand as they are.
  virtual bool PrintDialog(TvqxReport&, int /*currentPage*/) { return true; }
};

// Each setter answers the previous occupant, so a test or a host can restore it.
TvqxEngineFactory vqxSetEngineFactory(TvqxEngineFactory factory) noexcept;
TvqxEngineFactory vqxEngineFactory() noexcept;
TvqxPreviewPagesFactory vqxSetPreviewPagesFactory(TvqxPreviewPagesFactory factory) noexcept;
TvqxPreviewPagesFactory vqxPreviewPagesFactory() noexcept;
TvqxReportWindows* vqxSetReportWindows(TvqxReportWindows* windows) noexcept;
TvqxReportWindows* vqxReportWindowsSlot() noexcept;

}  // namespace vqx
