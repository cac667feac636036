#pragma once
// The cross-tab's sample table in the design workspace: the lines between its columns and rows
// are dragged to resize the template memos on them (one change per drag), the move handle
// above a hovered or selected cross-tab moves it, captions are edited where they stand, and
// fields dragged from the data tree onto a DB cross-tab fall into one of four zones that make
// it a new table or add a row, column or cell level.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "designer/core/vqxDesignContainers.h"
#include "objects/crosstab/vqxCross.h"

namespace vqx {

class TvqxReport;

// Memos of the sample whose right (bottom) edges meet at one coordinate.
struct TvqxCrossGridLine {
  double Coord = 0;
  std::vector<size_t> Memos;  // positions in the cross-tab's SampleMemos
};
// The vertical (right edges) or horizontal (bottom edges) lines of the laid-out sample; an
// edge within 1 unit of a line joins it and moves it there.
std::vector<TvqxCrossGridLine> vqxCrossGridLines(const std::vector<TvqxCrossSampleMemo>& memos, bool vertical);

// The quarters of a DB cross-tab that take dropped fields.
enum class TvqxCrossDropZone : std::uint8_t { None, NewTable, Column, Row, Cell };
TvqxCrossDropZone vqxCrossDropZoneAt(const TvqxComponent& cross, double x, double y);
// The zone's label, as the drag shows it.
const char* vqxCrossDropZoneName(TvqxCrossDropZone zone);
// Fields (data set alias and field, in the order the data tree selected them) dropped into a
// zone; false when nothing changed.
bool vqxDropOnCross(TvqxDBCrossView& cross, TvqxCrossDropZone zone, const std::vector<TvqxDroppedField>& fields);

class TvqxCrossDesigner final : public TvqxDesignContainer {
public:
  explicit TvqxCrossDesigner(TvqxDesignSession& session) noexcept : TvqxDesignContainer(session) {}

  TvqxContainerAnswer MouseDown(const TvqxMouse& m) override;
  void MouseMove(const TvqxMouse& m, bool snap) override;
  void MouseUp(const TvqxMouse& m) override;
  bool Hover(double x, double y) override;
  TvqxCursorType CursorAt(double x, double y) const override;
  void Marks(std::vector<TvqxDesignMark>& out) const override;
  bool DropFields(const std::vector<TvqxDroppedField>& fields, double x, double y) override;
  bool DragOver(double x, double y, bool over) override;
  bool TextAt(double x, double y, TvqxContainerText& out) override;
  // Into the template memo drawn under the object's top-left corner.
  bool Adopt(TvqxComponent& object) override;

private:
  struct Grab {
    bool Vertical = false;
    size_t Line = 0;
  };
  // Cross-tabs of the page, topmost first.
  std::vector<TvqxCustomCrossView*> Crosses() const;
  TvqxCustomCrossView* CrossAt(double x, double y) const;
  TvqxCustomCrossView* Dragged() const;
  bool ShowsHandle(const TvqxCustomCrossView& cross) const;
  static bool OnHandle(const TvqxCustomCrossView& cross, double x, double y);
  // The line of the sample within reach of (x, y), if any.
  static bool LineAt(const TvqxCustomCrossView& cross, double x, double y, Grab& grab);
  void Release(TvqxCustomCrossView& cross, bool keep);

  std::string FCross;  // by name: undo frees and rebuilds the objects
  Grab FGrab;
  std::vector<TvqxCrossGridLine> FLines;
  struct Size {
    TvqxCustomMemoView* Memo;
    double Width, Height;
  };
  std::vector<Size> FSizes;  // the memos on the line, as they were before the drag
  double FFirstX = 0, FFirstY = 0, FLastX = 0, FLastY = 0;
  bool FMouseDown = false, FDragged = false;
  std::string FHover;  // the cross-tab under the mouse (its move handle shows)
  std::string FDropCross;
  TvqxCrossDropZone FDropZone = TvqxCrossDropZone::None;
};

// The design library's part of the session: one cross-tab designer per session.
void vqxRegisterCrossDesigner();

}  // namespace vqx
