#pragma once
// The text and frame tool buttons: one handler for their numbers, applied to every selected
// object that may be modified, and the alignment commands over the selection.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vqxColor.h"
#include "report/vqxFrame.h"
#include "report/vqxTypes.h"

namespace vqx {

class TFont;
class TvqxCustomFill;
class TvqxDesignSession;

// What the tool bars show when a button is pressed: the boxes' texts, the buttons that are
// down, the colour picked last and what an editor dialog answered.
struct TvqxToolBarState {
  std::string FontName = "Arial";
  std::string FontSize = "10";
  bool Bold = false, Italic = false, Underline = false;
  TColor Color = clBlack;
  bool AlignLeft = true, AlignCenter = false, AlignRight = false;  // none down: block
  TvqxVAlign VAlign = vaTop;
  bool FrameTop = false, FrameBottom = false, FrameLeft = false, FrameRight = false;
  TvqxFrameStyle LineStyle = fsSolid;
  std::string FrameWidth = "1";
  std::int32_t Rotation = 0;
  std::string StyleName;  // empty: "No style"
  bool DMPStyleOn = false;
  const TvqxFrame* FrameResult = nullptr;   // number 32
  const TFont* FontResult = nullptr;        // number 43
  const TvqxCustomFill* FillResult = nullptr;  // number 44
};

// Applies tool button `number` to the selection; true when anything changed (the session
// then holds the change as one undo step, made by the window).
bool vqxApplyToolButton(TvqxDesignSession& session, int number, const TvqxToolBarState& state);
// Numbers after which the tool bars show the objects' new state.
bool vqxToolButtonRefreshesToolBars(int number) noexcept;

enum class TvqxAlignCommand : std::uint8_t {
  AlignLefts, AlignHorzCenters, AlignRights, AlignTops, AlignVertCenters, AlignBottoms,
  SpaceHorizontally, SpaceVertically, CenterHorizontally, CenterVertically, SameWidth, SameHeight,
};

// Aligns the selection to its first object; false when the selection is too small for the
// command. `workspaceWidth`/`Height` (report units) centre objects that lie on no band.
bool vqxAlignSelection(TvqxDesignSession& session, TvqxAlignCommand command, double workspaceWidth = 0,
                       double workspaceHeight = 0);

}  // namespace vqx
