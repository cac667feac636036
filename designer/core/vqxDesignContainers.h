#pragma once
// Objects that work their own handles in the design workspace (a table's selector strips,
// grid lines and cell ranges). The workspace offers them the mouse before its own gestures
// and paints the marks they answer; the designer hands them the copy and paste of their parts
// (objects flagged cstInsideContainer), which the ordinary clipboard does not write.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "designer/core/vqxWorkspaceModel.h"

namespace vqx {

class TvqxComponent;
class TvqxDesignSession;

// What a container made of a mouse down.
enum class TvqxContainerAnswer : std::uint8_t {
  Ignored,  // not its: the workspace goes on as usual
  Taken,    // its gesture until the mouse is up
  Move      // the workspace moves the selection (the container chose it)
};

// A decoration the workspace paints over the page (report units, Left/Top/Right/Bottom).
enum class TvqxMarkKind : std::uint8_t {
  Strip,          // a selector strip along the container
  StripSelected,  // the part of a strip over a selected (or hovered) row or column
  MoveHandle,
  SizeHandle,
  SelectedCells,  // a selected cell, hatched
  GridLine,       // the grid line under the mouse or being dragged
  NewSize,        // where the container's edge will be once the mouse is up
  DropZone,       // a part of a container that takes dropped fields, labelled
  DropZoneActive  // the one the drag is over
};
struct TvqxDesignMark {
  TvqxMarkKind Kind;
  TvqxRect Rect;
  std::string Text = {};  // the label of a drop zone
};

// A text the container draws itself (not an object of the page), edited where it stands:
// its rectangle (report units of the page), the text, and what keeps an edited text (true
// when that changed the template).
struct TvqxContainerText {
  TvqxRect Rect;
  std::string Text;
  bool WordWrap = false;
  std::function<bool(const std::string&)> Keep;
};

class TvqxDesignContainer {
public:
  explicit TvqxDesignContainer(TvqxDesignSession& session) noexcept : FSession(session) {}
  virtual ~TvqxDesignContainer() = default;
  TvqxDesignContainer(const TvqxDesignContainer&) = delete;
  TvqxDesignContainer& operator=(const TvqxDesignContainer&) = delete;
  TvqxDesignSession& Session() const noexcept { return FSession; }

  // The mouse in report units of the page. `snap`: grid alignment applies to this move.
  virtual TvqxContainerAnswer MouseDown(const TvqxMouse&) { return TvqxContainerAnswer::Ignored; }
  virtual void MouseMove(const TvqxMouse&, bool /*snap*/) {}
  virtual void MouseUp(const TvqxMouse&) {}
  // The mouse passing with no button down; true when what the container shows changed.
  virtual bool Hover(double /*x*/, double /*y*/) { return false; }
  virtual TvqxCursorType CursorAt(double /*x*/, double /*y*/) const { return crNone; }
  virtual void Marks(std::vector<TvqxDesignMark>& /*out*/) const {}
  // Fields of the data tree dropped at (x, y); true when the container took them.
  virtual bool DropFields(const std::vector<TvqxDroppedField>&, double /*x*/, double /*y*/) { return false; }
  // The copy and paste of the selected parts; false when the selection is not the container's.
  virtual bool Copy() { return false; }
  virtual bool Paste() { return false; }
  virtual bool PasteAvailable() const { return false; }
  // A double click on `object` edits its text where it stands, not in the editor dialog.
  virtual bool EditsInPlace(const TvqxComponent&) const { return false; }
  // The text of `object` was just written back by the in-place editor.
  virtual void EditedInPlace(TvqxComponent&) {}
  // A double click at (x, y) on a text of the container's own; false when none is there.
  virtual bool TextAt(double /*x*/, double /*y*/, TvqxContainerText& /*out*/) { return false; }
  // A drag of data-tree fields over (x, y), or away (`over` false); true when what the
  // container shows changed.
  virtual bool DragOver(double /*x*/, double /*y*/, bool /*over*/) { return false; }
  // An object inserted or moved with its top-left corner on the container becomes a part of it
  // (it then leaves the page's objects and the selection); false when the container leaves it.
  virtual bool Adopt(TvqxComponent& /*object*/) { return false; }

private:
  TvqxDesignSession& FSession;
};

using TvqxDesignContainerFactory = std::unique_ptr<TvqxDesignContainer> (*)(TvqxDesignSession&);
// Registering a name again changes nothing.
void vqxRegisterDesignContainer(std::string_view name, TvqxDesignContainerFactory factory);
const std::vector<std::pair<std::string, TvqxDesignContainerFactory>>& vqxDesignContainerFactories();

}  // namespace vqx
