// The cross-tab's layout and output: every caption and cell measured, the geometry of the
// header trees, and the table written into the prepared pages as generated bands cut into
// pieces across the page width and down the free page height, with the script events of
// every caption and cell.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "engine/vqxEngine.h"
#include "objects/crosstab/vqxCross.h"
#include "platform/vqxUiService.h"
#include "report/res/vqxRes.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxVariables.h"
#include "script/zq_ihandles.h"

namespace vqx {
namespace {

// A memo's text as one caption: its lines without the line end after the last.
std::string Caption(const TvqxCustomMemoView& memo) {
  std::string text = memo.Text();
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

// Stands in for empty cells and captions, so a Null is stored and formatted as the number 0.
Variant NullAsZero(const Variant& v) { return v.IsNull() ? Variant(0) : v; }

// Works on a copy of the frame's line set and writes it back. The cutting code calls it on both
// halves of a split caption, so no frame line is drawn where the page cuts it.
void DropLine(TvqxCustomMemoView& memo, TvqxFrameType line) {
  TvqxFrameTypes typ = memo.Frame().Typ();
  typ.Exclude(line);
  memo.Frame().SetTyp(typ);
}

void AddLine(TvqxCustomMemoView& memo, TvqxFrameType line) {
  TvqxFrameTypes typ = memo.Frame().Typ();
  typ.Include(line);
  memo.Frame().SetTyp(typ);
}

// The kinds must match as well as the values, so a string never joins with a number. CreateMemo
// has already turned Null into 0 by the time cells are compared.
bool SameValue(const Variant& a, const Variant& b) { return a.Kind() == b.Kind() && vqxCrossEqual(a, b); }

// Objects placed inside a template memo, which every generated copy of it carries along.
std::vector<TvqxComponent*> Nested(const TvqxCustomMemoView& memo) {
  // Copies the pointers, so the caller's loop does not run over the memo's own list while print
  // events execute.
  return {memo.Objects().begin(), memo.Objects().end()};
}

}  // namespace

// Null without a report, or when the report's engine is of another type. Callers test for it and
// then skip output or fall back to the object's own size.
TvqxEngine* TvqxCustomCrossView::Engine() const {
  TvqxReport* report = Report();
  return report ? dynamic_cast<TvqxEngine*>(report->Engine()) : nullptr;
}

double TvqxCustomCrossView::ColumnHeaderHeight() const { return FColumnHeader ? FColumnHeader->GetHeight() : 0; }

// Without row fields the cells start at the table's left edge, so no width is reserved.
double TvqxCustomCrossView::RowHeaderWidth() const {
  if (FNoRows || !FRowHeader) return 0;
  return FRowHeader->GetWidth();
}

// ---- events ---------------------------------------------------------------------------------------

bool TvqxCustomCrossView::DoCalcWidth(int columnIndex, double& width) {
  // The script event runs first and the host handler then receives the width the script left, so
  // the host has the last word. The result tells whether the number changed: a handler that
  // assigns the same width counts as not having set one.
  const double before = width;
  TvqxReport* report = Report();
  if (report && !FOnCalcWidth.empty()) {
    Variant params = Variant::ArrayOf({Variant(columnIndex), GetColumnIndexes(columnIndex), Variant(width)});
    report->DoParamEvent(FOnCalcWidth, params);
    // The script changes the width through the parameter array, so it has to be read back from
    // slot 2.
    width = params[2].ToDouble();
  }
  if (FHostEvents.OnBeforeCalcWidth) FHostEvents.OnBeforeCalcWidth(columnIndex, GetColumnIndexes(columnIndex), width);
  return width != before;
}

// Same order as DoCalcWidth: script, then host. Nothing is returned because CalcBounds stores the
// height whether or not it changed.
void TvqxCustomCrossView::DoCalcHeight(int rowIndex, double& height) {
  TvqxReport* report = Report();
  if (report && !FOnCalcHeight.empty()) {
    Variant params = Variant::ArrayOf({Variant(rowIndex), GetRowIndexes(rowIndex), Variant(height)});
    report->DoParamEvent(FOnCalcHeight, params);
    height = params[2].ToDouble();
  }
  if (FHostEvents.OnBeforeCalcHeight) FHostEvents.OnBeforeCalcHeight(rowIndex, GetRowIndexes(rowIndex), height);
}

// Handlers receive the generated memo, not the template, so their changes touch one cell only. It
// is called before the equal-cell comparison, which therefore sees a value a handler has replaced.
void TvqxCustomCrossView::DoOnCell(TvqxMemoView& memo, int rowIndex, int columnIndex, int cellIndex,
                                   const Variant& value) {
  TvqxReport* report = Report();
  if (report && !FOnPrintCell.empty()) {
    Variant params = Variant::ArrayOf({zqObjectValue(&memo), Variant(rowIndex), Variant(columnIndex), Variant(cellIndex),
                                       GetRowIndexes(rowIndex), GetColumnIndexes(columnIndex), value});
    report->DoParamEvent(FOnPrintCell, params);
  }
  if (FHostEvents.OnBeforePrintCell)
    FHostEvents.OnBeforePrintCell(memo, rowIndex, columnIndex, cellIndex, GetRowIndexes(rowIndex),
                                  GetColumnIndexes(columnIndex), value);
}

void TvqxCustomCrossView::DoOnHeader(TvqxMemoView& memo, TvqxCrossHeader& header, bool column) {
  TvqxReport* report = Report();
  const std::string& event = column ? FOnPrintColumnHeader : FOnPrintRowHeader;
  // Built once, so the script and the host see the same paths.
  const Variant indexes = header.HeaderIndexes(), values = header.HeaderValues();
  if (report && !event.empty()) {
    Variant params = Variant::ArrayOf({zqObjectValue(&memo), indexes, values, header.FValue});
    report->DoParamEvent(event, params);
  }
  auto& host = column ? FHostEvents.OnBeforePrintColumnHeader : FHostEvents.OnBeforePrintRowHeader;
  if (host) host(memo, indexes, values, header.FValue);
}

// ---- measuring ------------------------------------------------------------------------------------

TvqxCustomCrossView::DoCalcResult TvqxCustomCrossView::DoCalc(TvqxCustomMemoView& memo, const Variant& value,
                                                            int cellLevel, TvqxCrossHeader& column) {
  // Measures one cell with the template memo itself. Text, rotation and width are borrowed for the
  // measurement and put back afterwards, because the same template serves many cells.
  DoCalcResult r;
  double width = -1;
  bool forced = false;
  if (FAutoSize) {
    const std::string text = memo.Text();
    const std::int32_t rotation = memo.Rotation();
    const double oldWidth = memo.Width();
    // The format comes from the cell memo of this level even when the template is a total memo.
    // GetCellBand formats the same way, so the measured text matches the printed one.
    memo.SetText(FCellMemos.View[static_cast<size_t>(cellLevel)]->FormatData(value));
    memo.SetRotation(0);
    // The width starts at -1, so a handler that sets any real width, zero included, is seen as a
    // change. Without one the text may wrap at FMaxWidth.
    forced = DoCalcWidth(column.FIndex, width);
    if (!forced) width = FMaxWidth;
    memo.SetWidth(width);
    const TvqxCrossSize size = vqxCrossCalcSize(memo, FDotMatrix);
    // The upper limit is applied first and the lower one last, so FMinWidth wins if the two
    // conflict. With limits 50 and 200 and an addition of 4, a text 30 wide gives 50 and one 230
    // wide gives 200.
    r.W = std::max(std::min(size.X + FAddWidth, static_cast<double>(FMaxWidth)), static_cast<double>(FMinWidth));
    r.H = size.Y + FAddHeight;
    memo.SetText(text);
    memo.SetRotation(rotation);
    memo.SetWidth(oldWidth);
  } else {
    width = memo.Width();
    forced = DoCalcWidth(column.FIndex, width);
    memo.SetWidth(width);
  }
  // A width set by a handler replaces the clamped one and is written straight to the column, not
  // merged by maximum, so it can also make the column narrower. Cell headers under the column get
  // the same width.
  if (forced) {
    r.W = width;
    column.FSize.X = width;
    column.FRecalcSizes = true;
    for (const auto& c : column.Items()) {
      c->FSize.X = width;
      c->FRecalcSizes = true;
    }
  }
  // A fixed height overrides the measured one, but a zero width is tested last and wins: a column
  // hidden by its width must not make the row taller.
  if (FDefHeight != 0) r.H = FDefHeight;
  if (r.W == 0) r.H = 0;
  return r;
}

// Sizes everything and then places it: cell headers are added, captions measured, cells allowed to
// enlarge them, and rectangles computed last. It expects freshly built trees, since each call adds
// cell headers below the terminals it finds.
void TvqxCustomCrossView::CalcBounds(double addWidth, double addHeight) {
  FAddWidth = addWidth;
  FAddHeight = addHeight;
  // Collected before the cell headers are added, so both lists hold the real columns and rows for
  // the whole method. RenderMatrix asks again later and then gets the cell headers as terminals.
  std::vector<TvqxCrossHeader*> columns = FColumnHeader->TerminalItems();
  std::vector<TvqxCrossHeader*> rows = FRowHeader->TerminalItems();
  if (FCellLevels > 1) {
    // With several cell levels, each terminal gets one child per level: under the columns when
    // cells lie side by side (FPlainCells), under the rows when they are stacked.
    for (TvqxCrossHeader* t : FPlainCells ? columns : rows) {
      const size_t position = static_cast<size_t>(std::find(FPlainCells ? columns.begin() : rows.begin(),
                                                            FPlainCells ? columns.end() : rows.end(), t) -
                                                  (FPlainCells ? columns.begin() : rows.begin()));
      for (int c = 0; c < FCellLevels; ++c) {
        TvqxCrossHeader& h = t->AddChild();
        // The cell header carries its parent's position, not its own, because GetCellBand passes
        // FIndex to GetValue and takes the level from FCellIndex.
        h.FIndex = static_cast<int>(position);
        h.FCellIndex = c;
        h.FIsTotal = t->FIsTotal;
        h.FTotalIndex = t->FTotalIndex;
        h.FIsCellHeader = true;
        // The memos are grouped by total index, one per cell level. With 2 levels, total index 1
        // and level 1 use memo 1 * 2 + 1 = 3. An index past the end falls back to the last memo,
        // so the list must hold at least one.
        const size_t at = static_cast<size_t>(t->FTotalIndex * FCellLevels + c);
        h.FMemo = FCellHeaderMemos.View[std::min(at, FCellHeaderMemos.View.size() - 1)];
        h.FValue = Variant(Caption(*h.FMemo));
      }
    }
  }
  const double maxWidth = FMaxWidth, minWidth = FMinWidth;
  if (FCorner->FVisible) FCorner->CalcSizes(maxWidth, minWidth, FAutoSize, FDotMatrix);
  // The corner is measured first because the rounded height of its second item becomes the default
  // height of the column header's second item, unless that one already has a default.
  if (FColumnHeader->FVisible || !FAutoSize) {
    std::vector<TvqxCrossHeader*> corner = FCorner->AllItems(), header = FColumnHeader->AllItems();
    if (corner.size() > 1 && header.size() > 1 && corner[1]->FMemo->Visible() && header[1]->FDefaultHeight == 0)
      header[1]->FDefaultHeight = static_cast<int>(Round(corner[1]->FSize.Y));
    FColumnHeader->CalcSizes(maxWidth, minWidth, FAutoSize, FDotMatrix);
  }
  FRowHeader->CalcSizes(maxWidth, minWidth, FAutoSize, FDotMatrix);

  // Cell values are visited only when they can affect sizes. Otherwise the widths and heights
  // measured from the captions stand.
  const bool measureCells = FAutoSize || (!FOnCalcWidth.empty() && !IsDesigning());
  // Every column needs its index before the row loop starts, since GetValue and DoCalc read it
  // from the column.
  for (size_t j = 0; j < columns.size(); ++j) {
    columns[j]->FIsIndex = true;
    columns[j]->FIndex = static_cast<int>(j);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    TvqxCrossHeader& row = *rows[i];
    row.FIsIndex = true;
    row.FIndex = static_cast<int>(i);
    if (measureCells) {
      for (TvqxCrossHeader* column : columns) {
        for (int c = 0; c < FCellLevels; ++c) {
          TvqxCustomMemoView& memo = CellMemo(row.FTotalIndex, column->FTotalIndex, c);
          const DoCalcResult size = DoCalc(memo, GetValue(static_cast<int>(i), column->FIndex, c), c, *column);
          // Where a cell's size counts depends on the arrangement. With one level it goes to the
          // row and the column. Side by side, each level widens its own cell header while the row
          // takes the tallest. Stacked, each level heightens its own cell header while the column
          // takes the widest.
          if (FCellLevels < 2) {
            row.FSize.Y = std::max(row.FSize.Y, size.H);
            column->FSize.X = std::max(column->FSize.X, size.W);
          } else if (FPlainCells) {
            TvqxCrossSize& cell = column->Items()[static_cast<size_t>(c)]->FSize;
            cell.X = std::max(cell.X, size.W);
            row.FSize.Y = std::max(row.FSize.Y, size.H);
          } else {
            TvqxCrossSize& cell = row.Items()[static_cast<size_t>(c)]->FSize;
            cell.Y = std::max(cell.Y, size.H);
            column->FSize.X = std::max(column->FSize.X, size.W);
          }
        }
      }
    }
    double height = row.FSize.Y;
    // Stacked levels leave the row's own height at 0, so it is summed from the cell headers:
    // levels of 17 and 20 give a row of 37. The height event then sees the full row.
    if (height == 0 && !row.Items().empty() && !FPlainCells) {
      for (const auto& c : row.Items()) height += c->FSize.Y;
    }
    DoCalcHeight(static_cast<int>(i), height);
    row.FSize.Y = height;
    // A height of zero, measured or set by a handler, hides the row.
    if (height == 0) row.FVisible = false;
  }
  // Second pass over the column header, because measuring the cells may have widened columns or
  // set their width through a handler.
  FColumnHeader->CalcSizes(-1, -1, FAutoSize, FDotMatrix);
  FCorner->CalcBounds();
  FColumnHeader->CalcBounds();
  FRowHeader->CalcBounds();
  FCorner->CalcBounds();
}

// ---- output ---------------------------------------------------------------------------------------

void TvqxCustomCrossView::AddSourceObjects() {
  TvqxReport* report = Report();
  // The flag is set only once preview pages exist, so a call made without them does not use up the
  // single registration.
  if (FSourceObjectsAdded || !report || !report->PreviewPages()) return;
  FSourceObjectsAdded = true;
  for (const auto& [suffix, list] : MemoSections())
    for (TvqxCustomMemoView* memo : list->View) report->PreviewPages()->AddToSourcePage(memo);
}

// A source that is itself a generated copy passes on its own original. The part cut off a caption
// in BuildColumnBands thus refers to the template and not to the temporary memo it was cut from.
void TvqxCustomCrossView::SetupOriginalComponent(TvqxComponent& copy, TvqxComponent& source) {
  copy.SetOriginalComponent(source.OriginalComponent() ? source.OriginalComponent() : &source);
  copy.SetAliasName(source.AliasName());
}

// The copy takes over the whole template and then loses its name, since many copies of one
// template exist together. It has no parent yet: the caller owns it until it releases it into a
// band.
std::unique_ptr<TvqxMemoView> TvqxCustomCrossView::CreateMemo(TvqxCustomMemoView& source, const Variant& value,
                                                             const std::string& text) {
  auto memo = std::make_unique<TvqxMemoView>(nullptr);
  memo->Assign(source);
  memo->SetName({});
  memo->SetParentFont(false);
  TvqxComponentStyle style = memo->ComponentStyle();
  style.Include(cstInsideContainer);
  memo->SetComponentStyle(style);
  SetupOriginalComponent(*memo, source);
  memo->SetValue(NullAsZero(value));
  memo->SetText(text);
  return memo;
}

// Moves the left and top edges inwards and leaves the right and bottom ones in place. Left 96 and
// width 96 become 105.6 and 86.4, and the right edge stays at 192.
void TvqxCustomCrossView::CorrectDMPBounds(TvqxComponent& memo) const {
  if (!FDotMatrix) return;
  memo.SetBounds(memo.Left() + 9.6, memo.Top() + 17, memo.Width() - 9.6, memo.Height() - 17);
}

// The band belongs to the page only while the engine shows it. The guard detaches it even on an
// exception, so ownership stays with the caller, who may show the same band again on another page.
void TvqxCustomCrossView::ShowGeneratedBand(TvqxNullBand& band) {
  TvqxEngine* engine = Engine();
  TvqxComponent* page = Page();
  if (!engine) return;
  band.SetParent(page);
  struct Detach {
    TvqxNullBand& Band;
    ~Detach() { Band.SetParent(nullptr); }
  } detach{band};
  engine->ShowBand(&band);
}

namespace {

// A generated band: never shifts its objects, mirrors with the cross-tab.
std::unique_ptr<TvqxNullBand> NewBand(bool mirror) {
  auto band = std::make_unique<TvqxNullBand>(nullptr);
  band->SetShiftEngine(seDontShift);
  band->SetAllowMirrorMode(mirror);
  return band;
}

// Evaluates the before-print step of a generated object and of what is nested in it.
void BeforePrintCopy(TvqxReport* report, TvqxComponent& object, const std::string& name) {
  if (!report) return;
  // Generated copies have no name, so the template's name is reported as the current object.
  report->SetCurObject(name);
  if (auto* rc = dynamic_cast<TvqxReportComponent*>(&object)) report->DoBeforePrint(*rc);
}

}  // namespace

// Builds all captions once into a temporary band as wide as the whole table, then cuts that band
// into pieces that fit the page. Each piece records the half-open range of terminal columns it
// covers, which GetCellBand uses to print the matching cells.
void TvqxCustomCrossView::BuildColumnBands() {
  TvqxEngine* engine = Engine();
  TvqxReport* report = Report();
  auto temp = NewBand(AllowMirrorMode());
  std::vector<TvqxCrossHeader*> items = FColumnHeader->AllItems();
  for (size_t k = 0; k < items.size(); ++k) {
    TvqxCrossHeader& item = *items[k];
    // AllItems lists the root first, so item 0 is the title.
    if (k == 0 && !FShowTitle) continue;
    std::unique_ptr<TvqxMemoView> memo = CreateMemo(*item.FMemo, item.FValue, item.FMemo->FormatData(NullAsZero(item.FValue)));
    if (memo->Highlights().Count() > 0) memo->Highlight().Condition.clear();
    memo->SetBounds(item.FBounds.Left, item.FBounds.Top, item.FBounds.Width, item.FBounds.Height);
    CorrectDMPBounds(*memo);
    // Visibility is set before the header event, so a handler can still overrule it. The
    // dot-matrix correction can bring a small caption down to no size.
    memo->SetVisible(item.FMemo->Visible() && memo->Width() > 0 && memo->Height() > 0);
    DoOnHeader(*memo, item, true);
    // Has to precede the before-print step, so that expressions in the caption and its nested
    // objects see this caption's value.
    if (report) report->SetLocalValue(item.FValue);
    BeforePrintCopy(report, *memo, item.FMemo->Name());
    for (TvqxComponent* nested : Nested(*memo)) BeforePrintCopy(report, *nested, item.FMemo->Name());
    memo.release()->SetParent(temp.get());
  }
  const std::vector<TvqxCrossHeader*> terminals = FColumnHeader->TerminalItems();
  const double pageWidth = engine ? engine->PageWidth() : Width();
  // Captions are measured from the table's own left edge, so the first piece starts at -Left() to
  // allow for the table's position. With Left 20, page width 700 and row header 100, avail is 600
  // and right is 580: a column ending at 580 still fits.
  double w = RowHeaderWidth(), avail = pageWidth - w, left = -Left(), right = left + avail;
  size_t from = 0;
  std::ptrdiff_t to = static_cast<std::ptrdiff_t>(terminals.size()) - 1;
  const auto makePiece = [&] {
    auto band = NewBand(AllowMirrorMode());
    band->SetLeft(w);
    // A copy of the list, because moving a memo to the piece takes it out of the temporary band
    // during the loop.
    std::vector<TvqxComponent*> objects(temp->Objects().begin(), temp->Objects().end());
    for (TvqxComponent* c : objects) {
      auto* memo = static_cast<TvqxMemoView*>(c);
      if (memo->Left() >= right) continue;
      // An overhang of up to 5 is tolerated, which avoids splitting off slivers. What lies wholly
      // beyond the cut stays in the temporary band for the next piece.
      if (memo->Left() + memo->Width() <= right + 5) {
        memo->SetParent(band.get());
        if (memo->Width() <= 0) memo->SetVisible(false);
      } else {
        // A group caption crossing the cut is split. With right at 580, a caption at 500 of width
        // 200 leaves a part 80 wide here, and the original shrinks to 120 starting at 580 for the
        // next piece.
        std::unique_ptr<TvqxMemoView> part = CreateMemo(*memo, memo->Value(), memo->Text());
        part->SetVisible(memo->Visible());
        part->SetBounds(memo->Left(), memo->Top(), right - memo->Left(), memo->Height());
        DropLine(*part, ftRight);
        part.release()->SetParent(band.get());
        const double cut = right - memo->Left();
        memo->SetBounds(right, memo->Top(), memo->Width() - cut, memo->Height());
        if (FDotMatrix) memo->SetBounds(memo->Left() + 9.6, memo->Top(), memo->Width() - 9.6, memo->Height());
        DropLine(*memo, ftLeft);
        continue;
      }
    }
    // Converts from table coordinates to the piece's own.
    for (TvqxComponent* c : band->Objects()) c->SetLeft(c->Left() - left);
    // If not even the first column fits, to is -1 and the piece covers the empty range 0 to 0, for
    // which GetCellBand returns a band without cells.
    FColumnBands.push_back({std::move(band), from, static_cast<size_t>(std::max<std::ptrdiff_t>(to + 1, 0))});
  };
  const bool endless = engine && engine->CurrentPage() && engine->CurrentPage()->EndlessWidth();
  if (!endless) {
    for (size_t t = 0; t < terminals.size(); ++t) {
      const TvqxCrossRect& b = terminals[t]->FBounds;
      if (b.Left + b.Width - left > avail) {
        // The cut falls on the left edge of the column that did not fit, so terminal columns stay
        // whole and only captions above them are split.
        right = b.Left;
        to = static_cast<std::ptrdiff_t>(t) - 1;
        makePiece();
        left = b.Left;
        // Later pieces start at the page's left edge and reserve room for the row header only if
        // it is repeated there.
        w = FRepeatHeaders ? RowHeaderWidth() : 0;
        avail = pageWidth - w;
        right = left + avail;
        from = t;
        to = static_cast<std::ptrdiff_t>(terminals.size()) - 1;
      }
    }
  } else {
    // On an endless page nothing is cut: the page is widened to hold the table and the right limit
    // is put far out. A table 1500 wide at Left 20 with a row header of 100 needs 1620.
    const double needed = (terminals.empty() ? 0 : terminals.back()->FBounds.Right()) - left + w;
    if (engine && engine->PageWidth() < needed) engine->SetPageWidth(needed);
    right = 1000000;
  }
  // The last piece is made unconditionally, so there is at least one even without columns.
  makePiece();
}

// The same scheme as BuildColumnBands turned downwards: one tall temporary band, cut where the
// page height runs out. It may start a new page, so RenderMatrix reads the page number and
// position only after this call.
void TvqxCustomCrossView::BuildRowBands() {
  TvqxEngine* engine = Engine();
  TvqxReport* report = Report();
  auto temp = NewBand(AllowMirrorMode());
  double lowest = 0;
  for (TvqxCrossHeader* item : FRowHeader->AllItems()) {
    std::unique_ptr<TvqxMemoView> memo = CreateMemo(*item->FMemo, item->FValue, item->FMemo->FormatData(NullAsZero(item->FValue)));
    if (memo->Highlights().Count() > 0) memo->Highlight().Condition.clear();
    memo->SetBounds(item->FBounds.Left, item->FBounds.Top, item->FBounds.Width, item->FBounds.Height);
    CorrectDMPBounds(*memo);
    memo->SetVisible(item->FMemo->Visible() && memo->Width() > 0 && memo->Height() > 0);
    DoOnHeader(*memo, *item, false);
    if (report) report->SetLocalValue(item->FValue);
    BeforePrintCopy(report, *memo, item->FMemo->Name());
    for (TvqxComponent* nested : Nested(*memo)) BeforePrintCopy(report, *nested, item->FMemo->Name());
    lowest = std::max(lowest, item->FBounds.Bottom());
    memo.release()->SetParent(temp.get());
  }
  const auto freeSpace = [&] { return engine ? engine->FreeSpace() : Height(); };
  double h = ColumnHeaderHeight(), avail = freeSpace() - h;
  // Tried once: a table that does not fit even on the fresh page is cut like any other.
  if (lowest > avail && FKeepTogether && engine) {
    engine->NewPage();
    h = ColumnHeaderHeight();
    avail = freeSpace() - h;
  }
  const std::vector<TvqxCrossHeader*> terminals = FRowHeader->TerminalItems();
  double top = 0, bottom = avail;
  size_t from = 0;
  std::ptrdiff_t to = static_cast<std::ptrdiff_t>(terminals.size()) - 1;
  const auto makePiece = [&] {
    auto band = NewBand(AllowMirrorMode());
    // Only the offset below the table's top on a page. DoPagination adds the actual position when
    // it shows the band.
    band->SetTop(h);
    std::vector<TvqxComponent*> objects(temp->Objects().begin(), temp->Objects().end());
    for (TvqxComponent* c : objects) {
      auto* memo = static_cast<TvqxMemoView*>(c);
      if (memo->Top() >= bottom) continue;
      if (memo->Top() + memo->Height() <= bottom + 5) {
        memo->SetParent(band.get());
        if (memo->Height() <= 0) memo->SetVisible(false);
      } else {
        std::unique_ptr<TvqxMemoView> part = CreateMemo(*memo, memo->Value(), memo->Text());
        part->SetVisible(memo->Visible());
        part->SetBounds(memo->Left(), memo->Top(), memo->Width(), bottom - memo->Top());
        DropLine(*part, ftBottom);
        part.release()->SetParent(band.get());
        const double cut = bottom - memo->Top();
        memo->SetBounds(memo->Left(), bottom, memo->Width(), memo->Height() - cut);
        if (FDotMatrix) memo->SetBounds(memo->Left(), memo->Top() + 17, memo->Width(), memo->Height() - 17);
        DropLine(*memo, ftTop);
      }
    }
    for (TvqxComponent* c : band->Objects()) c->SetTop(c->Top() - top);
    FRowBands.push_back({std::move(band), from, static_cast<size_t>(std::max<std::ptrdiff_t>(to + 1, 0))});
  };
  // A row header reprinted on every page takes the space below it on the next page too.
  const auto* data = dynamic_cast<const TvqxDataBand*>(Parent());
  const bool reprinted = data && data->RunState().Header && data->RunState().Header->ReprintOnNewPage();
  for (size_t t = 0; t < terminals.size(); ++t) {
    const TvqxCrossRect& b = terminals[t]->FBounds;
    const TvqxCrossHeader* group = nullptr;
    // Climbs to the top-level group of this row, the ancestor directly below the root.
    if (FKeepRowsTogether)
      for (const TvqxCrossHeader* n = terminals[t]; n && n->Parent(); n = n->Parent()) group = n;
    // A group moves as a whole only if a full page can hold it and the rest of this one cannot.
    // With 500 available and the piece starting at 0, a group at 400 of height 150 has 100 left
    // and moves.
    const bool groupMoves = group && group->FBounds.Height < avail &&
                            group->FBounds.Height > avail - (group->FBounds.Top - top);
    // The first row of a piece never causes a cut, so each piece ending at a cut holds at least
    // one row, even one taller than the page.
    if (t > from && (groupMoves || b.Top + b.Height - top > avail)) {
      bottom = b.Top;
      to = static_cast<std::ptrdiff_t>(t) - 1;
      makePiece();
      top = bottom;
      h = FRepeatHeaders ? ColumnHeaderHeight() : 0;
      // The space on the following pages. With a page height of 1000, a footer of 50, a column
      // header of 40 and the position at 200, a reprinted header leaves 710; otherwise the
      // engine's header height is subtracted in place of the position.
      if (engine)
        avail = reprinted ? engine->GetPageHeight() - engine->CurY() - engine->FooterHeight() - h
                          : engine->GetPageHeight() - engine->HeaderHeight() - engine->FooterHeight() - h;
      bottom = top + avail;
      from = t;
      to = static_cast<std::ptrdiff_t>(terminals.size()) - 1;
    }
  }
  makePiece();
}

// Adds the corner straight to the prepared page, without a band, so x and y are page positions. It
// prints the template memos themselves, which must therefore get their state back after each one.
void TvqxCustomCrossView::DrawCorner(double x, double y) {
  TvqxReport* report = Report();
  if (!FShowRowHeader || !FShowColumnHeader || !FShowCorner || FNoRows || !report || !report->PreviewPages()) return;
  for (TvqxCrossHeader* item : FCorner->AllItems()) {
    TvqxCustomMemoView& memo = *item->FMemo;
    // Right and Bottom of this rectangle hold the width and height, and the restoring SetBounds
    // call reads them that way.
    const TvqxRect saved{memo.Left(), memo.Top(), memo.Width(), memo.Height()};
    memo.BeforePrint();
    memo.SetText(memo.FormatData(NullAsZero(item->FValue)));
    memo.SetValue(NullAsZero(item->FValue));
    memo.SetBounds(item->FBounds.Left + x, item->FBounds.Top + y, item->FBounds.Width, item->FBounds.Height);
    CorrectDMPBounds(memo);
    struct Restore {
      TvqxCustomMemoView& Memo;
      TvqxRect Saved;
      ~Restore() {
        Memo.AfterPrint();
        Memo.SetBounds(Saved.Left, Saved.Top, Saved.Right, Saved.Bottom);
      }
    } restore{memo, saved};
    if (memo.Width() > 0 && memo.Height() > 0) report->PreviewPages()->AddObject(&memo);
  }
}

// Makes the band for one row across one column piece. It needs the terminal lists that
// RenderMatrix fills, and raises maxRight to the furthest cell edge, from which the next
// cross-tab's position is derived.
std::unique_ptr<TvqxNullBand> TvqxCustomCrossView::GetCellBand(size_t rowAt, size_t columnPiece, double xOffset,
                                                               double& maxRight) {
  TvqxReport* report = Report();
  TvqxCrossHeader& row = *FRowTerminals[rowAt];
  auto band = NewBand(AllowMirrorMode());
  band->SetHeight(row.FBounds.Height);
  const CutBand& piece = FColumnBands[columnPiece];
  // A piece without columns still yields a band of the row's height.
  if (piece.EndIndex <= piece.FromIndex || piece.FromIndex >= FColumnTerminals.size()) return band;
  const double x0 = FColumnTerminals[piece.FromIndex]->FBounds.Left;
  // The last cell that a neighbour may join, one slot per stacked level. The slots live for one
  // band, so cells never join across rows or page cuts.
  std::vector<TvqxMemoView*> slots(FPlainCells ? 1 : static_cast<size_t>(std::max(FCellLevels, 1)), nullptr);
  for (size_t j = piece.FromIndex; j < piece.EndIndex && j < FColumnTerminals.size(); ++j) {
    TvqxCrossHeader& column = *FColumnTerminals[j];
    // The terminals on one side are cell headers and carry the level. Side by side with 2 levels,
    // terminal 2 has FIndex 1 and FCellIndex 0: the second column's first value.
    const int level = FCellLevels < 2 ? 0 : (FPlainCells ? column.FCellIndex : row.FCellIndex);
    const Variant value = GetValue(row.FIndex, column.FIndex, level);
    TvqxCustomMemoView& tmpl = CellMemo(row.FTotalIndex, column.FTotalIndex, level);
    // Only real numbers are blanked: a text "0" stays, and a Null is printed as a formatted zero.
    // Comparing in single precision also treats vanishingly small remainders as zero.
    const bool hide = tmpl.HideZeros() && !value.IsNull() && !value.IsString() && value.IsNumeric() &&
                      static_cast<float>(value.ToDouble()) == 0.0f;
    const std::string text = hide ? std::string() : FCellMemos.View[static_cast<size_t>(level)]->FormatData(NullAsZero(value));
    std::unique_ptr<TvqxMemoView> memo = CreateMemo(tmpl, value, text);
    memo->SetBounds(column.FBounds.Left - x0 + xOffset, 0, column.FBounds.Width, row.FBounds.Height);
    CorrectDMPBounds(*memo);
    maxRight = std::max(maxRight, memo->Left() + memo->Width());
    memo->SetVisible(tmpl.Visible() && memo->Width() != 0 && memo->Height() != 0);
    DoOnCell(*memo, row.FIndex, column.FIndex, level, value);
    // Positions are compared with the whole table, not the piece, so the border runs around the
    // outside and adds no line at a page cut.
    if (FBorder) {
      if (rowAt == 0) AddLine(*memo, ftTop);
      if (j == 0) AddLine(*memo, ftLeft);
      if (j + 1 == FColumnTerminals.size()) AddLine(*memo, ftRight);
      if (rowAt + 1 == FRowTerminals.size()) AddLine(*memo, ftBottom);
    }
    if (FJoinEqualCells) {
      TvqxMemoView*& slot = slots[FPlainCells ? 0 : static_cast<size_t>(level)];
      if (row.FIsTotal || column.FIsTotal) {
        slot = nullptr;
      } else if (slot && SameValue(slot->Value(), memo->Value())) {
        // The earlier cell grows over this one, which is then discarded without a before-print
        // step. Values 7, 7, 8 in columns 50 wide print as one cell of 100 and one of 50. Totals
        // end a run and never join.
        slot->SetWidth(slot->Width() + memo->Width());
        slot->SetHAlign(haCenter);
        continue;
      } else {
        slot = memo.get();
      }
    }
    if (report) {
      report->Variables().Set("RowIndex", Variant(static_cast<int>(rowAt)));
      report->Variables().Set("ColumnIndex", Variant(static_cast<int>(j)));
      report->SetLocalValue(value);
    }
    BeforePrintCopy(report, *memo, tmpl.Name());
    // The band takes over the memo, but the pointer is still needed to place the nested objects
    // relative to it.
    TvqxMemoView* made = memo.release();
    made->SetParent(band.get());
    for (TvqxComponent* nested : Nested(tmpl)) {
      std::unique_ptr<Persistent> copy(nested->ClassType().Create(nullptr));
      auto* object = dynamic_cast<TvqxComponent*>(copy.get());
      if (!object) continue;
      copy.release();
      object->Assign(*nested);
      object->SetName({});
      object->SetBounds(nested->Left() + made->Left(), nested->Top() + made->Top(), nested->Width(), nested->Height());
      object->SetParent(band.get());
      BeforePrintCopy(report, *object, tmpl.Name());
    }
  }
  return band;
}

// Writes one page's share of the table: column header, row header, corner, then the cells row by
// row, with y as the table's top on this page.
void TvqxCustomCrossView::DoPagination(size_t rowPiece, size_t columnPiece, double y, double& maxRight) {
  TvqxEngine* engine = Engine();
  if (!engine) return;
  const bool columnHeader = FShowColumnHeader && (FRepeatHeaders || rowPiece == 0);
  if (columnHeader) {
    TvqxNullBand& band = *FColumnBands[columnPiece].Band;
    band.SetTop(y);
    ShowGeneratedBand(band);
  }
  if (FShowRowHeader && (FRepeatHeaders || columnPiece == 0) && !FNoRows) {
    TvqxNullBand& band = *FRowBands[rowPiece].Band;
    band.SetLeft(columnPiece > 0 ? 0 : Left());
    // The band's top holds its offset within the table and must be restored, because the same band
    // is shown again for every column piece.
    const double top = band.Top();
    band.SetTop(top + y);
    ShowGeneratedBand(band);
    band.SetTop(top);
    if (columnHeader) DrawCorner(band.Left(), y);
  }
  // Showing the header bands moves the engine's position, so it is set explicitly to just below
  // the column header. Each cell band then starts where the one before it ended.
  engine->SetCurY(y + (FRepeatHeaders || rowPiece == 0 ? ColumnHeaderHeight() : 0));
  // Must agree with the space BuildColumnBands reserved. With Left 20 and a row header of 100,
  // cells start at 120 on the first piece, then at 100 with repeated headers or at 0 without.
  double xOffset = FRepeatHeaders || columnPiece == 0 ? RowHeaderWidth() : 0;
  if (columnPiece == 0) xOffset += Left();
  const CutBand& rows = FRowBands[rowPiece];
  for (size_t i = rows.FromIndex; i < rows.EndIndex && i < FRowTerminals.size(); ++i) {
    std::unique_ptr<TvqxNullBand> band = GetCellBand(i, columnPiece, xOffset, maxRight);
    band->SetTop(engine->CurY());
    ShowGeneratedBand(*band);
  }
}

void TvqxCustomCrossView::RenderMatrix() {
  TvqxEngine* engine = Engine();
  TvqxReport* report = Report();
  if (!engine || !report || !report->PreviewPages()) return;
  TvqxCustomPreviewPages& pages = *report->PreviewPages();
  // Runs on every exit from here on, exceptions included. The terminal lists only point into the
  // header trees and must not outlive this rendering.
  struct Clear {
    TvqxCustomCrossView& Cross;
    ~Clear() {
      Cross.FPrevCrossLastPage = -1;
      Cross.FColumnBands.clear();
      Cross.FRowBands.clear();
      Cross.FColumnTerminals.clear();
      Cross.FRowTerminals.clear();
    }
  } clear{*this};
  if (ColumnHeaderHeight() >= engine->FreeSpace()) engine->NewPage();
  BuildColumnBands();
  BuildRowBands();
  FColumnTerminals = FColumnHeader->TerminalItems();
  FRowTerminals = FRowHeader->TerminalItems();
  const int start = pages.CurPage();
  int p = start;
  const double y0 = engine->CurY();
  double y = y0;
  report->Variables().Set("RowIndex", Variant(0));
  report->Variables().Set("ColumnIndex", Variant(0));
  const size_t columns = FColumnBands.size(), rows = FRowBands.size();
  const auto breathe = [&] {
    // User interface messages are left alone in thread-safe mode. In both modes the result tells
    // the loops whether to go on.
    if (!report->EngineOptions().EnableThreadSafe) GetUiService().ProcessMessages();
    return !report->Terminated();
  };
  double maxRight = 0;
  if (!FDownThenAcross) {
    for (size_t r = 0; r < rows; ++r) {
      for (size_t c = 0; c < columns; ++c) {
        // Across first: one row piece fills a run of consecutive pages, one per column piece,
        // before the next row piece starts.
        pages.SetCurPage(p + static_cast<int>(c));
        maxRight = 0;
        DoPagination(r, c, y, maxRight);
        if (c + 1 < columns) {
          pages.SetAddPageAction(apWriteOver);
          engine->NewPage();
        } else if (FNextCross) {
          FNextCross->SetLeft(maxRight + FNextCrossGap);
        }
        if (!breathe()) break;
      }
      if (r + 1 == rows || report->Terminated()) {
        // Leaves p one past the last page used. With 3 column pieces and 2 row pieces from page 5,
        // the rows take pages 5 to 7 and 8 to 10, p ends at 11, and the final SetCurPage returns
        // to 8.
        p += static_cast<int>(columns);
      } else {
        pages.SetAddPageAction(apAdd);
        engine->BreakAllKeep();
        engine->NewPage();
        p = pages.CurPage();
      }
      y = engine->CurY();
      if (report->Terminated()) break;
    }
  } else {
    const double y1 = engine->CurY();
    for (size_t c = 0; c < columns; ++c) {
      for (size_t r = 0; r < rows; ++r) {
        // Down first: one column piece runs through all row pieces on consecutive pages, and the
        // next column piece starts again at the height y1.
        pages.SetCurPage(p + static_cast<int>(r));
        maxRight = 0;
        DoPagination(r, c, y, maxRight);
        if (r + 1 < rows) {
          engine->BreakAllKeep();
          engine->NewPage();
          y = engine->CurY();
        } else if (FNextCross && (columns == 1 || c >= 1)) {
          FNextCross->SetLeft(maxRight + FNextCrossGap);
        }
        if (!breathe()) break;
      }
      pages.SetAddPageAction(apAdd);
      if (c + 1 < columns && !report->Terminated()) engine->NewPage();
      y = y1;
      // A cross-tab placed beside a previous one continues after that one's pages for its second
      // column piece. The value is used once and then reset.
      if (FPrevCrossLastPage != -1) {
        p = FPrevCrossLastPage;
        FPrevCrossLastPage = -1;
      } else {
        p += static_cast<int>(rows);
      }
      if (report->Terminated()) break;
    }
    y = engine->CurY();
  }
  if (Parent() && Parent()->IsBand()) y -= Height();
  if (columns >= 2) engine->EndPage();
  const int pieces = static_cast<int>(columns);
  if (FNextCross) {
    if (FDownThenAcross && columns >= 1) {
      // The next cross-tab starts beside this one: on the first page of the last column piece, at
      // the old height. With start 0, 2 column pieces and 3 row pieces, that is page 3, and its
      // further columns go on from page 6.
      pages.SetCurPage(start + (pieces - 1) * static_cast<int>(rows));
      FNextCross->FPrevCrossLastPage = start + pieces * static_cast<int>(rows);
      pages.SetAddPageAction(apWriteOver);
    } else {
      pages.SetCurPage(start + pieces - 1);
      pages.SetAddPageAction(apAdd);
    }
    engine->SetCurY(y0);
  } else {
    pages.SetCurPage(p - pieces);
    pages.SetAddPageAction(apAdd);
    engine->SetCurY(y);
  }
}

// The order matters: the matrix is filled and ended before anything is drawn, and the templates
// are registered before the copies that name them as originals. If the cross-tab is not valid,
// only the filling is skipped.
void TvqxCustomCrossView::GetData() {
  TvqxView::GetData();
  TvqxReport* report = Report();
  if (report) report->SetProgressMessage(vqxResources().Get("crFillMx"), false, true);
  if (IsCrossValid()) FillMatrix();
  if (report) report->SetProgressMessage(vqxResources().Get("crBuildMx"), false, true);
  EndMatrix();
  AddSourceObjects();
  RenderMatrix();
}

}  // namespace vqx
