// The table in the designer, driven headless through the workspace model: its palette entry,
// the handles (selector strips, move and size handles, grid lines), range selection, fields
// dropped on a strip, the clipboard of rows, columns and cells, the context-menu commands and
// the inspector's hidden cell properties; each change is one undo step back to the same file.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/vqxStream.h"
#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxPropertyEditors.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "objects/table/design/vqxTableDesign.h"
#include "objects/table/design/vqxTableDesigner.h"
#include "objects/table/vqxTable.h"
#include "platform/vqxClipboard.h"
#include "report/vqxReportOptions.h"
#include "tests/engine/EngineFixture.h"

namespace vqx {
namespace {

// Each test starts from a 5 by 5 table in a report title, with the page selected so that the table
// is not yet active. Tests send mouse and key events to the workspace model in page units, then
// read the result from the table, the session's selection or the table designer. Direct changes to
// cells become an undo step once SetModified is called, while drags, pastes and drops go through
// the designer. To check an undo, a test compares two Saved() strings, one taken before the change
// and one after Undo().
class TableDesign : public test::EngineReport {
protected:
  // This static function hides the base fixture's one of the same name, so the base setup has to
  // be called by hand, and before the table's design classes are registered.
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterTableDesign();
    vqxRegisterTableDesign();  // a second registration must not double anything
  }
  void SetUp() override {
    EngineReport::SetUp();
    band = Band<TvqxReportTitle>("ReportTitle1", 0, 300);
    session.SetUnits(duPixels);  // grid step 4
    session.ReloadReport();
    table = dynamic_cast<TvqxTableObject*>(
        session.InsertObject(TvqxTableObject::StaticClass(), 40, band->AbsTop() + 40, 400, 120));
    ASSERT_NE(table, nullptr);
    // Grid alignment is off so that a drag of 20 units gives a change of exactly 20; the test
    // about alignment turns it on again.
    ws.SetGridAlign(false);
    session.SelectedObjects().SelectOnly(page);
    // Marks the inserted table as a finished change, so that a test's own steps come after it and
    // undoing them ends at this state.
    session.SetModified(true);
  }

  // Undo reads the report anew: the table is another object afterwards.
  void Undo() {
    // The name is copied before the undo because the old object must not be touched afterwards.
    // Only table is looked up again here: band and pointers to cells, rows or columns that a test
    // took earlier are stale after this call. A failed ASSERT leaves this helper, not the test
    // that called it.
    const std::string name = table->Name();
    session.Undo();
    table = dynamic_cast<TvqxTableObject*>(report.FindObject(name));
    ASSERT_NE(table, nullptr);
  }
  // Writes the whole report to memory, so comparing two results catches a difference in any saved
  // property, not just in the one under test. The text is copied out because the stream ends with
  // the function.
  std::string Saved() {
    MemoryStream m;
    report.SaveSnapshot(m);
    return std::string(m.View());
  }
  TvqxMouse At(double x, double y, bool shift = false) {
    TvqxMouse m;
    m.X = x, m.Y = y, m.Shift = shift;
    return m;
  }
  void Click(double x, double y, bool shift = false) {
    ws.MouseDown(At(x, y, shift));
    ws.MouseUp(At(x, y, shift));
  }
  // Sends two moves, one to the halfway point and one to the end, so a drag from 100 to 120 passes
  // 110. A handler that added up distances wrongly, or recorded an undo step per move, would show
  // here. Alt stays set from press to release.
  void Drag(double x1, double y1, double x2, double y2, bool alt = false) {
    TvqxMouse m = At(x1, y1);
    m.Alt = alt;
    ws.MouseDown(m);
    m.X = (x1 + x2) / 2, m.Y = (y1 + y2) / 2;
    ws.MouseMove(m);
    m.X = x2, m.Y = y2;
    ws.MouseMove(m);
    ws.MouseUp(m);
  }
  // The centre of cell (x, y) and the table's edges, in page units.
  double CellX(int x) { return table->AbsLeft() + table->GetColumn(x)->Left() + table->GetColumn(x)->Width() / 2; }
  // Read from the live row at each call, so the point is still right after a resize. It is the
  // centre of the grid row, not of a cell that spans several rows.
  double CellY(int y) { return table->AbsTop() + table->GetRow(y)->Top() + table->GetRow(y)->Height() / 2; }
  double L() { return table->AbsLeft(); }
  double T() { return table->AbsTop(); }
  double R() { return table->AbsLeft() + table->Width(); }
  double B() { return table->AbsTop() + table->Height(); }
  // Finds the designer by type among the session's containers. It throws when there is none, which
  // gtest reports as a failure, because a reference cannot stand for "not found".
  TvqxTableDesigner& Designer() {
    for (const auto& c : session.Containers())
      if (auto* d = dynamic_cast<TvqxTableDesigner*>(c.get())) return *d;
    throw std::logic_error("no table designer");
  }
  // Sorted, as in CellNames, so that tests compare which objects are selected and not the order in
  // which they were picked.
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (TvqxComponent* c : session.SelectedObjects()) names.push_back(c->Name());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The pairs are column first, then row, as in GetCell: {3, 1} is the fourth cell of the second
  // row.
  std::vector<std::string> CellNames(std::initializer_list<std::pair<int, int>> cells) {
    std::vector<std::string> names;
    for (auto [x, y] : cells) names.push_back(table->GetCell(x, y)->Name());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every cell's text is its place, as one change.
  void Number() {
    // The text records where a cell started, so after a move or paste it tells where the content
    // came from: "1,2" found in column 4 came from column 1, row 2. SetModified follows the loops,
    // which makes one undo step instead of 25.
    for (int y = 0; y < table->RowCount(); ++y)
      for (int x = 0; x < table->ColumnCount(); ++x) table->GetCell(x, y)->SetText(std::to_string(x) + "," + std::to_string(y));
    session.SetModified(true);
  }
  std::string Text(int x, int y) { return table->GetCell(x, y)->GetMemo().JoinedText(); }

  TvqxBand* band = nullptr;
  TvqxTableObject* table = nullptr;
  // Declared before ws, which is built on it: members are constructed in this order and destroyed
  // in reverse, so the model goes before its session.
  TvqxDesignSession session{report};
  TvqxWorkspaceModel ws{session};
};

TEST_F(TableDesign, ThePaletteEntryInsertsATableIntoTheBand) {
  int entries = 0;
  // The fixture registers the table design twice, so a registration that simply appended would be
  // counted as 2 here.
  for (const TvqxObjectItem& item : vqxPaletteObjects())
    if (item.Class == &TvqxTableObject::StaticClass()) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(table->Parent(), band);
  EXPECT_EQ(table->ColumnCount(), 5);
  EXPECT_EQ(table->RowCount(), 5);
  EXPECT_EQ(session.Containers().size(), 1u) << "one table designer per session, however often registered";
}

TEST_F(TableDesign, HandlesAnswerOnlyWhileTheTableIsActive) {
  // Right edge of column 0 and bottom edge of row 0. The cases below sit one unit off these lines,
  // so the grid lines must answer near the line and not just on it.
  const double colEdge = table->AbsLeft() + table->GetColumn(0)->Width();
  const double rowEdge = table->AbsTop() + table->GetRow(0)->Height();
  const struct {
    double X, Y;
    TvqxCursorType Cursor;
  } cases[] = {
      {CellX(2), T() - 10, crSelectColumn},  // the column strip above
      {L() - 10, CellY(2), crSelectRow},     // the row strip left of it
      {L() + 5, T() - 3, crMoveAll},         // the move handle at the top left corner
      {R() + 10, B() + 10, crBottomRight},   // the size handle past the bottom right corner
      {colEdge + 1, CellY(2), crColumnSplit},
      {CellX(2), rowEdge - 1, crRowSplit},
      {colEdge, rowEdge, crCellSplit},
      {CellX(2), CellY(2), crNone},
  };
  // The page is selected at this point. The crNone case is skipped because the inequality would
  // demand some other cursor in the middle of a cell.
  for (const auto& c : cases)
    if (c.Cursor != crNone) {
      EXPECT_NE(ws.CursorAt(c.X, c.Y), c.Cursor) << c.X << "," << c.Y;
    }
  // Selecting a cell is enough to make its table active; no click is needed.
  session.SelectedObjects().SelectOnly(table->GetCell(1, 1));
  for (const auto& c : cases) EXPECT_EQ(ws.CursorAt(c.X, c.Y), c.Cursor) << c.X << "," << c.Y;
  // A mouse down on the column strip picks the column under it.
  Click(CellX(3), T() - 10);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{table->GetColumn(3)->Name()});
}

TEST_F(TableDesign, ClickingACellSelectsItAndADragOrShiftClickSelectsTheRange) {
  Click(CellX(1), CellY(1));
  EXPECT_EQ(SelectedNames(), CellNames({{1, 1}}));
  TvqxMouse m = At(CellX(1), CellY(1));
  ws.MouseDown(m);
  m.X = CellX(3), m.Y = CellY(2);
  ws.MouseMove(m);
  // While the button is down the range lives in the designer and includes both corners: columns 1
  // to 3 and rows 1 to 2, six cells. On release it becomes the ordinary selection and the range is
  // emptied.
  EXPECT_EQ(Designer().CellsSelection(), (TvqxCellRange{1, 1, 3, 2}));
  ws.MouseUp(m);
  EXPECT_EQ(SelectedNames(), CellNames({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
  EXPECT_TRUE(Designer().CellsSelection().Empty());

  // Shift+click reaches from the last cell clicked.
  Click(CellX(0), CellY(0));
  Click(CellX(1), CellY(2), true);
  EXPECT_EQ(SelectedNames(), CellNames({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}));

  // A range touching a spanning cell covers the whole span; covered cells are not selected.
  table->JoinSelection(1, 1, 2, 2);
  // The range is 3 by 3, nine cells, but the cell at (1, 1) now covers (2, 1), (1, 2) and (2, 2),
  // which leaves six names.
  Drag(CellX(0), CellY(0), CellX(2), CellY(2));
  EXPECT_EQ(SelectedNames(), CellNames({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
}

TEST_F(TableDesign, ADraggedGridLineResizesItsColumnOrRowInOneUndoStep) {
  const std::string opened = Saved();
  const size_t steps = session.UndoBuffer().UndoCount();
  // Grid lines react only in an active table, so a cell is selected before the drag.
  session.SelectedObjects().SelectOnly(table->GetCell(0, 0));
  const double w0 = table->GetColumn(0)->Width(), w1 = table->GetColumn(1)->Width(), width = table->Width();
  const double edge = table->AbsLeft() + w0;
  Drag(edge, CellY(2), edge + 20, CellY(2));
  EXPECT_DOUBLE_EQ(table->GetColumn(0)->Width(), w0 + 20);
  EXPECT_DOUBLE_EQ(table->GetColumn(1)->Width(), w1) << "the next column keeps its width";
  EXPECT_DOUBLE_EQ(table->Width(), width + 20);
  EXPECT_DOUBLE_EQ(table->GetCell(1, 0)->Left(), w0 + 20);
  // The drag sent two moves, yet it counts as one step.
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps + 1);

  const double h = table->GetRow(2)->Height();
  // A row's Top is relative to the table, so the table's own absolute top is added to reach the
  // line in page units.
  const double bottom = table->AbsTop() + table->GetRow(2)->Top() + h;
  Drag(CellX(1), bottom, CellX(1), bottom + 10);
  EXPECT_DOUBLE_EQ(table->GetRow(2)->Height(), h + 10);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps + 2);

  Undo();
  Undo();
  EXPECT_EQ(Saved(), opened);
}

TEST_F(TableDesign, WithGridAlignmentAGridLineWaitsForAWholeStepUnlessAltIsHeld) {
  ws.SetGridAlign(true);
  session.SelectedObjects().SelectOnly(table->GetCell(0, 0));
  const double w0 = table->GetColumn(0)->Width();
  const double edge = table->AbsLeft() + w0;
  const size_t steps = session.UndoBuffer().UndoCount();
  // Half a grid step: with a step of 4, a drag of 2 is not enough to move the line.
  Drag(edge, CellY(2), edge + 2, CellY(2));
  EXPECT_DOUBLE_EQ(table->GetColumn(0)->Width(), w0);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps) << "nothing moved, nothing to undo";
  // 9 units hold two whole steps of 4, so the column grows by 8.
  Drag(edge, CellY(2), edge + 9, CellY(2));
  EXPECT_DOUBLE_EQ(table->GetColumn(0)->Width(), w0 + 8);
  // The line now stands at edge + 8. With Alt the 3 units count in full, which gives 8 + 3 = 11,
  // not a multiple of the step.
  Drag(edge + 8, CellY(2), edge + 11, CellY(2), true);
  EXPECT_DOUBLE_EQ(table->GetColumn(0)->Width(), w0 + 11);
}

TEST_F(TableDesign, TheSizeHandleAddsColumnsAndRowsLikeTheirNeighboursAndRemovesThem) {
  const std::string opened = Saved();
  // Fill on the last column and alignment on the last row are set up as marks: the first must be
  // copied to new cells, the second must not.
  for (int y = 0; y < 5; ++y) table->GetCell(4, y)->SetColor(0x00ff00);
  table->GetCell(0, 4)->SetHAlign(haRight);
  session.SetModified(true);
  const std::string colored = Saved();
  session.SelectedObjects().SelectOnly(table);
  const double cw = table->DefaultCellWidth(), ch = table->DefaultCellHeight();
  TvqxMouse m = At(R() + 10, B() + 10);
  ws.MouseDown(m);
  // 2.4 default widths beyond the edge give 2 new columns and 1.6 default heights give 2 new rows.
  // The counts can be read during the drag, before the release.
  m.X = R() + 2.4 * cw, m.Y = B() + 1.6 * ch;
  ws.MouseMove(m);
  EXPECT_EQ(Designer().NewColumnDim(), 2);
  EXPECT_EQ(Designer().NewRowDim(), 2);
  ws.MouseUp(m);
  EXPECT_EQ(table->ColumnCount(), 7);
  EXPECT_EQ(table->RowCount(), 7);
  EXPECT_EQ(table->GetCell(6, 2)->Color(), 0x00ff00) << "a new column takes its left neighbour's fill";
  // This corner cell is new in both directions, so the fill has to be passed on through new
  // columns and new rows alike.
  EXPECT_EQ(table->GetCell(6, 6)->Color(), 0x00ff00);
  EXPECT_NE(table->GetCell(0, 6)->HAlign(), haRight) << "only font, frame and fill are copied";

  // Back over the second column and row: the others go.
  m = At(R() + 10, B() + 10);
  ws.MouseDown(m);
  m.X = CellX(1), m.Y = CellY(1);
  ws.MouseMove(m);
  // The pointer is over column 1, so columns 0 and 1 stay and 2 - 7 = -5.
  EXPECT_EQ(Designer().NewColumnDim(), -5);
  ws.MouseUp(m);
  EXPECT_EQ(table->ColumnCount(), 2);
  EXPECT_EQ(table->RowCount(), 2);

  // Three steps lie on the buffer: the colouring, the growth and the shrinking. Two undos return
  // to the coloured table and the third to the start.
  Undo();
  Undo();
  EXPECT_EQ(Saved(), colored);
  Undo();
  EXPECT_EQ(Saved(), opened);
}

TEST_F(TableDesign, SelectorDragsSelectSeveralPartsOrMoveASelectedOne) {
  Number();
  session.SelectedObjects().SelectOnly(table->GetCell(0, 0));
  // None of these rows is selected yet, so the drag extends a selection; starting on a row that is
  // already selected would move it instead.
  Drag(L() - 10, CellY(1), L() - 10, CellY(3));
  std::vector<std::string> expected;
  for (int i : {1, 2, 3}) expected.push_back(table->GetRow(i)->Name());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SelectedNames(), expected);

  // A row selected alone is dragged by its selector onto another row's place.
  Click(L() - 10, CellY(0));
  const std::string opened = Saved();
  Drag(L() - 10, CellY(0), L() - 10, CellY(3));
  // The row is taken out and put in at place 3, so rows 1 to 3 each move up by one and the old row
  // 1 is now row 0.
  EXPECT_EQ(Text(0, 3), "0,0");
  EXPECT_EQ(Text(0, 0), "0,1");
  EXPECT_EQ(table->RowCount(), 5);
  Undo();
  EXPECT_EQ(Saved(), opened);

  // A column exchanges with the one it is dropped on (the table is active again first).
  Click(CellX(0), CellY(0));
  Click(CellX(1), T() - 10);
  Drag(CellX(1), T() - 10, CellX(4), T() - 10);
  // Unlike rows, the two columns swap and those between them stay where they are.
  EXPECT_EQ(Text(4, 2), "1,2");
  EXPECT_EQ(Text(1, 2), "4,2");
}

TEST_F(TableDesign, KeysDoNotMoveACellOutOfItsPlace) {
  session.SelectedObjects().SelectOnly(table->GetCell(1, 1));
  const double left = table->GetCell(1, 1)->Left();
  ws.KeyDown(TvqxKey::Right, false, true, false);
  EXPECT_DOUBLE_EQ(table->GetCell(1, 1)->Left(), left);
  // The key must not be passed on to the table either: 40 is the left position it was inserted at.
  EXPECT_DOUBLE_EQ(table->Left(), 40);
}

TEST_F(TableDesign, TheMoveHandleMovesTheWholeTable) {
  session.SelectedObjects().SelectOnly(table->GetCell(2, 2));
  const double left = table->Left(), top = table->Top();
  // From 5 right of the corner to 45 is 40 across, and from 3 above to 17 below is 20 down. The
  // selected cell gives way to the table as the selection.
  Drag(L() + 5, T() - 3, L() + 45, T() + 17);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{table->Name()});
  EXPECT_DOUBLE_EQ(table->Left(), left + 40);
  EXPECT_DOUBLE_EQ(table->Top(), top + 20);
  EXPECT_EQ(table->ColumnCount(), 5);
}

TEST_F(TableDesign, FieldsDroppedOnAStripFillItsCellsInOrderAndUnbindThem) {
  table->GetCell(0, 1)->SetDataSet(nullptr);
  const PropInfo* field = TvqxTableCell::StaticClass().FindProperty("DataField");
  ASSERT_NE(field, nullptr);
  // Gives the cell an old binding, so the check further down can show that a dropped field clears
  // it.
  field->Set(*table->GetCell(0, 1), Variant(std::string("old")));
  std::vector<TvqxDroppedField> fields;
  // Seven fields for a row of five cells: "Mail", the fifth, lands in column 4, and "Web" and
  // "Notes" find no place.
  for (const char* f : {"Name", "City", "Phone", "Fax", "Mail", "Web", "Notes"}) fields.push_back({"Customers", f, f});
  fields[2].DataSet.clear();  // a variable
  EXPECT_FALSE(Designer().DropFields(fields, CellX(2), CellY(2))) << "inside the table is not a strip";
  ASSERT_TRUE(Designer().DropFields(fields, L() - 10, CellY(1)));
  EXPECT_EQ(Text(0, 1), "[Customers.\"Name\"]");
  EXPECT_EQ(Text(1, 1), "[Customers.\"City\"]");
  EXPECT_EQ(Text(2, 1), "[Phone]");
  EXPECT_EQ(Text(4, 1), "[Customers.\"Mail\"]") << "as many fields as there are cells";
  EXPECT_EQ(field->Get(*table->GetCell(0, 1)).ToString(), "");
  // On a column strip, filling starts at the top cell. The row 1 cell keeps "Fax" from the drop
  // before, since there is no second field to reach it.
  ASSERT_TRUE(Designer().DropFields({{"Orders", "Total", ""}}, CellX(3), T() - 10));
  EXPECT_EQ(Text(3, 0), "[Orders.\"Total\"]");
  EXPECT_EQ(Text(3, 1), "[Customers.\"Fax\"]") << "one field fills one cell of the column";
}

TEST_F(TableDesign, ARowCopiedFromAWideTablePastesItsFirstCellsIntoANarrowOne) {
  Number();
  auto* narrow = dynamic_cast<TvqxTableObject*>(
      session.InsertObject(TvqxTableObject::StaticClass(), 40, band->AbsTop() + 200, 300, 60));
  ASSERT_NE(narrow, nullptr);
  narrow->SetColumnCount(3);
  narrow->SetRowCount(2);
  session.SetModified(true);
  const std::string before = Saved();

  session.SelectedObjects().SelectOnly(table->GetRow(2));
  session.Copy();
  EXPECT_TRUE(GetClipboardText().starts_with("#VQ6 clipboard#table#"));
  session.SelectedObjects().SelectOnly(narrow->GetRow(0));
  ASSERT_TRUE(session.PasteAvailable());
  // The copied row goes in front of the selected one, so the row count rises from 2 to 3 and row 0
  // reads "0,2", "1,2", "2,2". The other two of its five cells are dropped to fit the table.
  session.Paste();
  ASSERT_EQ(narrow->RowCount(), 3);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(narrow->GetCell(x, 0)->GetMemo().JoinedText(), std::to_string(x) + ",2");
  EXPECT_EQ(narrow->GetRow(0)->CellCount(), 3);
  EXPECT_EQ(session.SelectedObjects().First(), narrow->GetRow(0));
  // Names stay unique in the report.
  EXPECT_EQ(report.FindObject(narrow->GetCell(0, 0)->Name()), narrow->GetCell(0, 0));
  EXPECT_NE(narrow->GetCell(0, 0)->Name(), table->GetCell(0, 2)->Name());
  // Undo() looks up table again but not narrow, which must not be used from here on.
  Undo();
  EXPECT_EQ(Saved(), before);
}

TEST_F(TableDesign, ColumnsAndCellBlocksCopyAndPasteThroughTheClipboard) {
  Number();
  session.SelectedObjects().SelectOnly(table->GetColumn(1));
  session.Copy();
  session.SelectedObjects().SelectOnly(table->GetColumn(4));
  session.Paste();
  ASSERT_EQ(table->ColumnCount(), 6);
  EXPECT_EQ(Text(4, 3), "1,3") << "a new column in front of the one pasted on";
  EXPECT_EQ(Text(5, 3), "4,3");

  // A block of cells lands from the selected cell on; what passes the edge is left out.
  Number();
  // Two opposite corners are enough: the copy takes the rectangle around the selected cells, so
  // (0, 1) is copied although it is not selected, as the paste below shows.
  session.SelectedObjects().SelectOnly(table->GetCell(0, 0));
  session.SelectedObjects().Add(table->GetCell(1, 1));
  session.Copy();
  // Column 5 is the last one. The block's column 0 fits at (5, 3) and (5, 4), its column 1 would
  // need a column 6 and is left out, and the table does not grow.
  session.SelectedObjects().SelectOnly(table->GetCell(5, 3));
  session.Paste();
  EXPECT_EQ(Text(5, 3), "0,0");
  EXPECT_EQ(Text(5, 4), "0,1");
  EXPECT_EQ(Text(4, 4), "4,4") << "nothing left of the target";
  EXPECT_EQ(table->ColumnCount(), 6);
  EXPECT_EQ(table->RowCount(), 5);

  // What is not a copied table pastes nothing.
  for (const char* text : {"#VQ6 clipboard#table#<TvqxMemoView Name=\"X\"/>", "#VQ6 clipboard#table#<TvqxTableObject",
                           "#VQ6 clipboard#table#"}) {
    // The samples have the right prefix but fail behind it in three ways: an object of another
    // class, an element that breaks off, and no content.
    SetClipboardText(text);
    EXPECT_FALSE(Designer().PasteText(text)) << text;
  }
  session.SelectedObjects().SelectOnly(table);
  SetClipboardText("#VQ6 clipboard#table#<TvqxTableObject/>");
  EXPECT_FALSE(Designer().PasteAvailable()) << "a table itself is not a place to paste parts";
}

TEST_F(TableDesign, ContextMenuJoinsSplitsAndAddsPartsForTheWholeSelection) {
  // Returns the item by value, and the editor is gone by the time the caller uses it, so Toggle
  // has to work without its editor. A caption that is not found gives an item with an empty
  // Toggle.
  const auto item = [this](TvqxComponent& c, const std::string& caption) {
    std::unique_ptr<TvqxComponentEditor> editor = vqxCreateComponentEditor(c, session);
    std::vector<TvqxComponentMenuItem> items = editor ? editor->MenuItems() : std::vector<TvqxComponentMenuItem>{};
    for (TvqxComponentMenuItem& i : items)
      if (i.Caption == caption) return i;
    return TvqxComponentMenuItem{};
  };
  session.SelectedObjects().SelectOnly(table->GetCell(1, 1));
  EXPECT_FALSE(item(*table->GetCell(1, 1), "Join cell").Toggle) << "one cell has nothing to join";
  session.SelectedObjects().Add(table->GetCell(2, 2));
  item(*table->GetCell(1, 1), "Join cell").Toggle();
  EXPECT_EQ(table->GetCell(1, 1)->ColSpan(), 2);
  EXPECT_EQ(table->GetCell(1, 1)->RowSpan(), 2);
  EXPECT_TRUE(table->GetCell(2, 2)->Hidden());
  item(*table->GetCell(1, 1), "Split cell").Toggle();
  EXPECT_EQ(table->GetCell(1, 1)->ColSpan(), 1);

  session.SelectedObjects().SelectOnly(table->GetRow(1));
  session.SelectedObjects().Add(table->GetRow(3));
  TvqxComponentMenuItem autoSize = item(*table->GetRow(1), "Auto Size");
  EXPECT_FALSE(autoSize.Checked);
  // The command was looked up on row 1 but acts on the selected rows, 1 and 3, and leaves row 2
  // between them alone.
  autoSize.Toggle();
  EXPECT_TRUE(table->GetRow(1)->AutoSize());
  EXPECT_TRUE(table->GetRow(3)->AutoSize());
  EXPECT_FALSE(table->GetRow(2)->AutoSize());
  // The pointers are kept to prove that the old rows are moved and not rebuilt.
  TvqxTableRow *one = table->GetRow(1), *three = table->GetRow(3);
  item(*one, "Add row after").Toggle();
  // One new row follows each of the two selected ones: 5 + 2 = 7. Old row 3 shifts to 4 because of
  // the row added above it, and its own new neighbour is row 5.
  EXPECT_EQ(table->RowCount(), 7);
  EXPECT_EQ(table->GetRow(1), one);
  EXPECT_EQ(table->GetRow(4), three) << "a row came after row 1";
  EXPECT_NE(table->GetRow(5), nullptr);
  EXPECT_EQ(table->GetRow(5)->CellCount(), 5);

  session.SelectedObjects().SelectOnly(table->GetColumn(0));
  item(*table->GetColumn(0), "Add column before").Toggle();
  EXPECT_EQ(table->ColumnCount(), 6);
  EXPECT_EQ(table->GetRow(0)->CellCount(), 6);
}

TEST_F(TableDesign, ColumnsAddedThroughTheInspectorJoinTheDesignersObjects) {
  const PropInfo* count = TvqxTableObject::StaticClass().FindProperty("ColumnCount");
  ASSERT_NE(count, nullptr);
  // Writes the property directly, as an edit in the inspector does, so the session learns of the
  // new cells and columns through SetModifiedBy alone.
  count->Set(*table, Variant(std::int32_t{7}));
  session.SetModifiedBy(true, TvqxModifier::Inspector);
  const auto& objects = session.Objects();
  EXPECT_NE(std::find(objects.begin(), objects.end(), table->GetCell(6, 4)), objects.end());
  EXPECT_NE(std::find(objects.begin(), objects.end(), table->GetColumn(5)), objects.end());
  count->Set(*table, Variant(std::int32_t{2}));
  session.SetModifiedBy(true, TvqxModifier::Inspector);
  // Compares the size with what the page really contains, plus two further entries in the
  // session's list; a cell left over from the five removed columns would make the list longer.
  EXPECT_EQ(session.Objects().size(), page->AllObjects().size() + 2) << "freed cells leave the list";
}

TEST_F(TableDesign, TheInspectorLeavesOutACellsVisibilityShiftAndStretch) {
  TvqxTableCell& cell = *table->GetCell(0, 0);
  std::vector<std::string> names;
  for (const TvqxPropertyRow& row : vqxCreatePropertyList({&cell}, &session)) names.push_back(row.Editor->GetName());
  for (const char* hidden : {"Visible", "ShiftMode", "StretchMode"})
    EXPECT_EQ(std::count(names.begin(), names.end(), hidden), 0) << hidden;
  for (const char* shown : {"Memo", "ColSpan", "RowSpan", "Font"}) EXPECT_EQ(std::count(names.begin(), names.end(), shown), 1) << shown;
  // A plain memo serves as the counter-check: the properties are hidden for table cells, not for
  // the memo class in general.
  TvqxMemoView memo(nullptr);
  names.clear();
  for (const TvqxPropertyRow& row : vqxCreatePropertyList({&memo}, &session)) names.push_back(row.Editor->GetName());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Visible"), 1) << "other text objects keep them";
}

}  // namespace
}  // namespace vqx
