#pragma once
// The table's handles in the design workspace: selector strips above and left of it (a click
// selects a column or row, a drag along a strip selects several, a drag of a selected one moves
// it), the move handle, the size handle that adds or removes columns and rows, draggable grid
// lines, range selection of cells (drag, or Shift+click from the last cell clicked), fields
// dropped on a strip, and the copy and paste of rows, columns and cell blocks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "designer/core/vqxDesignContainers.h"

namespace vqx {

class TvqxTableCell;
class TvqxTableObject;

// Cells by index: left column, top row, right column, bottom row, all inclusive; -1 unset.
struct TvqxCellRange {
  std::int32_t Left = -1, Top = -1, Right = -1, Bottom = -1;
  bool Empty() const noexcept { return Left < 0; }
  bool Contains(std::int32_t x, std::int32_t y) const noexcept {
    return !Empty() && x >= Left && x <= Right && y >= Top && y <= Bottom;
  }
  bool operator==(const TvqxCellRange&) const = default;
};

// The handles around a table, in the order a mouse down tests them.
enum class TvqxTableHandle : std::uint8_t { None, Size, Move, ColumnStrip, RowStrip };

class TvqxTableDesigner final : public TvqxDesignContainer {
public:
  // What the system clipboard holds for copied rows, columns and cells.
  static constexpr std::string_view kClipboardPrefix = "#VQ6 clipboard#table#";

  explicit TvqxTableDesigner(TvqxDesignSession& session) noexcept : TvqxDesignContainer(session) {}

  // (x, y) in report units of the page; the handle there whether or not the table is active.
  static TvqxTableHandle HandleAt(const TvqxTableObject& table, double x, double y);
  // The tables whose handles answer: selected ones and those a selected part belongs to.
  std::vector<TvqxTableObject*> ActiveTables() const;

  TvqxContainerAnswer MouseDown(const TvqxMouse& m) override;
  void MouseMove(const TvqxMouse& m, bool snap) override;
  void MouseUp(const TvqxMouse& m) override;
  bool Hover(double x, double y) override;
  TvqxCursorType CursorAt(double x, double y) const override;
  void Marks(std::vector<TvqxDesignMark>& out) const override;
  bool DropFields(const std::vector<TvqxDroppedField>& fields, double x, double y) override;
  bool Copy() override;
  bool Paste() override;
  bool PasteAvailable() const override;
  bool EditsInPlace(const TvqxComponent& object) const override;
  // A cell's text typed in place replaces what its data field would show.
  void EditedInPlace(TvqxComponent& object) override;

  // The clipboard text of the selected rows, columns or cells (empty when none is selected).
  std::string CopyText() const;
  // Pastes clipboard text onto the selected row, column or cell; false when nothing was pasted.
  bool PasteText(std::string_view text);

  // While a range is being drawn, the cells it covers.
  const TvqxCellRange& CellsSelection() const noexcept { return FCellsSelection; }
  // During a drag of the size handle: the columns and rows to add (negative: to remove).
  std::int32_t NewColumnDim() const noexcept { return FNewColumnDim; }
  std::int32_t NewRowDim() const noexcept { return FNewRowDim; }

private:
  enum class Drag : std::uint8_t { None, Range, GridLine, Resize, SelectColumns, SelectRows, MoveColumn, MoveRow };
  TvqxTableObject* Table() const;
  void Begin(TvqxTableObject& table, Drag drag);
  TvqxContainerAnswer StripDown(TvqxTableObject& table, bool columns, double x, double y);
  TvqxContainerAnswer CellDown(const TvqxMouse& m);
  void SelectRange(TvqxTableObject& table, const TvqxCellRange& range, bool keepSelected);
  void Resize(TvqxTableObject& table, double x, double y);
  void Commit(bool structure);

  std::string FTableName;  // by name: undo frees and rebuilds the objects
  Drag FDrag = Drag::None;
  TvqxCellRange FSelectionStart, FCellsSelection;
  std::string FAnchorTable;  // the table of FSelectionStart, kept for Shift+click
  std::int32_t FGridColumn = -1, FGridRow = -1;
  std::int32_t FNewColumnDim = 0, FNewRowDim = 0;
  std::int32_t FSelectedRowCol = -1, FTargetRowCol = -1;
  double FLastX = 0, FLastY = 0, FAccX = 0, FAccY = 0;
  bool FMoved = false;
  // The strip segment under the mouse while no button is down.
  std::string FHoverTable;
  bool FHoverColumns = false;
  std::int32_t FHoverIndex = -1;
};

// Unbinds a cell whose text was set by hand: no data set, no data field.
void vqxClearCellBinding(TvqxTableCell& cell);

// The design library's part of the session: one table designer per session.
void vqxRegisterTableDesigner();

}  // namespace vqx
