#pragma once
// The mouse over a prepared page in the preview: which view is under the pointer, the
// report's enter, leave, click and button-up events for it, and what the preview is to do
// next (show a cursor, hint or link text, follow a hyperlink, prepare again for a toggled
// drill-down group). The preview draws and scrolls; this decides.

#include <cstdint>
#include <string>

#include "report/vqxHyperlink.h"

namespace vqx {

class TvqxCustomPreviewPages;
class TvqxReport;
class TvqxView;

enum TvqxMouseEventKind : std::uint8_t { meClick, meDblClick, meMove, meUp, meDown, meDragOver, meDrop, meWheel };

// The platform's left button and shift-state bit for it.
inline constexpr int kMouseLeft = 0;
inline constexpr int kShiftShift = 1;
inline constexpr int kShiftAlt = 2;
// The hand-point cursor's code in templates.
inline constexpr std::int32_t crHandPoint = -21;

struct TvqxMouseAnswer {
  TvqxView* View = nullptr;  // under the pointer; valid until the store builds another page
  std::int32_t Cursor = 0;   // the cursor code to show (0: the default)
  std::string Status;        // hyperlink value or long hint, for the status bar
  std::string Hint;          // short hint, for a tool tip
  bool Refresh = false;      // an event handler asks for a repaint
  bool Modified = false;     // a click handler changed the page
  bool DrillToggled = false;  // a drill-down group changed: the report is to be prepared again
  bool Follow = false;        // a click nothing handled: follow Link
  TvqxHyperlink Link;
};

class TvqxPreviewMouse {
public:
  // `x`, `y`: the pointer in the workspace; `pageLeft`, `pageTop`: the page's origin there.
  // `useHints`: the preview shows the report's hints.
  TvqxMouseAnswer ObjectOver(TvqxCustomPreviewPages& pages, TvqxReport& report, int pageIndex, double x, double y,
                             int button, int shift, double zoom, double pageLeft, double pageTop,
                             TvqxMouseEventKind kind, bool useHints = true);
  // The pointer left the pages: the view last under it is left. Answers whether a handler
  // asked for a repaint.
  bool Leave(TvqxCustomPreviewPages& pages, TvqxReport& report);
  // Forgets the view last under the pointer (its page was rebuilt or the store changed).
  void Forget() noexcept;

private:
  // Fires leave and enter when the view under the pointer changed; `view` is looked up again
  // when the page had to be built anew.
  void EnterLeave(TvqxCustomPreviewPages& pages, TvqxReport& report, int pageIndex, int ordinal, TvqxView*& view,
                  TvqxMouseAnswer& answer);
  static bool ToggleDrill(TvqxReport& report, TvqxView& view);

  int FLastPage = -1, FLastOrdinal = -1;  // the view last under the pointer, by place
};

}  // namespace vqx
