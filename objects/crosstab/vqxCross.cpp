/*
 * Turns records into a cross-tab and paints its design-time sample. Level counts decide how many
 * template memos exist; those memos, with functions and sort orders, are stored as one XML string.
 * In a run, each tuple finds or creates a row, a column and their cells. Ending the matrix inserts
 * the total positions and builds the header trees, then computes the totals, then measures, and
 * that order matters because each step reads what the one before left. The sample goes through the
 * same steps with one made-up tuple, and its list of placed memos serves both drawing and dropping
 * objects.
 */
#include "objects/crosstab/vqxCross.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxPropStream.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxFont.h"
#include "platform/vqxUiService.h"
#include "report/data/vqxDBSet.h"
#include "report/res/vqxRes.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxStyles.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_ioperators.h"

namespace vqx {
namespace {

// Marks a total position in an index tuple. The row and column collections hold the bare mark,
// which HasTotalMark looks for, while the header trees get the mark followed by the caption to
// show.
constexpr std::string_view kTotalMark = "@@@";

// A value that cannot be turned into text reads as empty, so building a caption or testing for the
// total mark does not stop the report.
std::string TextOf(const Variant& v) {
  try {
    return v.ToString();
  } catch (const std::exception&) {
    return {};
  }
}


void AllSides(TvqxCustomMemoView& memo) { memo.Frame().SetTyp(TvqxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}); }

// `text` with its first "[VALUE]" (any letter case) replaced by `value`.
std::string ReplaceValueMark(std::string text, const std::string& value) {
  // The search runs on an upper-cased copy and the offset found is applied to the original, so
  // both must have the same byte positions. For "Total [value]" and "2003" the match is at 6,
  // seven characters go, and the result is "Total 2003".
  const std::string upper = UpperCase(text);
  if (const size_t at = upper.find("[VALUE]"); at != std::string::npos) text.replace(at, 7, value);
  return text;
}

// `value` / `count`; values that cannot be divided stay as they are.
Variant Divide(const Variant& value, int count) {
  // CalcTotal checks for a zero count before it calls this, so what is caught here are values that
  // are no numbers, such as text.
  try {
    Variant out;
    zqBinaryOp(TzqOp::DivFloat, value, Variant(count), out);
    return out;
  } catch (const std::exception&) {
    return value;
  }
}

// Guards the fixed arrays of functions and sort orders. The limit is the greatest number of
// levels, not the current one, so a level that is not in use yet can already be given its setting.
bool ValidLevel(int level) noexcept { return level >= 0 && level < kMaxCrossLevels; }

}  // namespace

// ---- classes ----------------------------------------------------------------------------------

const ClassInfo& TvqxCustomCrossView::StaticClass() {
  using C = TvqxCustomCrossView;
  // Built once, on the first call. Level counts go through their setters because a new count has
  // to grow the memo lists: ReadMemos fills slots that exist and adds none, so the counts must be
  // in place before "Memos" is read.
  static const ClassInfo info =
      ClassDef<C, TvqxView>("TvqxCustomCrossView")
          .Prop<&C::FAddHeight>("AddHeight").Default(0.0)
          .Prop<&C::FAddWidth>("AddWidth").Default(0.0)
          .Prop<&C::FAllowDuplicates>("AllowDuplicates").Default(true)
          .Prop<&C::FAutoSize>("AutoSize").Default(true)
          .Prop<&C::FBorder>("Border").Default(true)
          .Prop<&C::CellLevels, &C::SetCellLevels>("CellLevels").Default(1)
          .Prop<&C::ColumnLevels, &C::SetColumnLevels>("ColumnLevels").Default(1)
          .Prop<&C::FDefHeight>("DefHeight").Default(0)
          .Prop<&C::FDownThenAcross>("DownThenAcross").Default(false)
          .Prop<&C::GapX, &C::SetGapX>("GapX").Default(3)
          .Prop<&C::GapY, &C::SetGapY>("GapY").Default(3)
          .Prop<&C::FJoinEqualCells>("JoinEqualCells").Default(false)
          .Prop<&C::FKeepTogether>("KeepTogether").Default(false)
          .Prop<&C::FKeepRowsTogether>("KeepRowsTogether").Default(false)
          .Prop<&C::FMaxWidth>("MaxWidth").Default(200)
          .Prop<&C::FMinWidth>("MinWidth").Default(0)
          .Prop<&C::NextCross, &C::SetNextCross>("NextCross")
          .Prop<&C::FNextCrossGap>("NextCrossGap").Default(0.0)
          .Prop<&C::FPlainCells>("PlainCells").Default(false)
          .Prop<&C::FRepeatHeaders>("RepeatHeaders").Default(true)
          .Prop<&C::RowLevels, &C::SetRowLevels>("RowLevels").Default(1)
          .Prop<&C::FShowColumnHeader>("ShowColumnHeader").Default(true)
          .Prop<&C::FShowColumnTotal>("ShowColumnTotal").Default(true)
          .Prop<&C::FShowCorner>("ShowCorner").Default(true)
          .Prop<&C::FShowRowHeader>("ShowRowHeader").Default(true)
          .Prop<&C::FShowRowTotal>("ShowRowTotal").Default(true)
          .Prop<&C::FShowTitle>("ShowTitle").Default(true)
          .Prop<&C::FSuppressNullRecords>("SuppressNullRecords").Default(true)
          .Prop<&C::FOnCalcHeight>("OnCalcHeight").Event()
          .Prop<&C::FOnCalcWidth>("OnCalcWidth").Event()
          .Prop<&C::FOnPrintCell>("OnPrintCell").Event()
          .Prop<&C::FOnPrintColumnHeader>("OnPrintColumnHeader").Event()
          .Prop<&C::FOnPrintRowHeader>("OnPrintRowHeader").Event()
          .Build();
  return info;
}

const ClassInfo& TvqxCrossView::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCrossView, TvqxCustomCrossView>("TvqxCrossView").Build();
  return info;
}

const ClassInfo& TvqxDBCrossView::StaticClass() {
  using C = TvqxDBCrossView;
  static const ClassInfo info =
      ClassDef<C, TvqxCustomCrossView>("TvqxDBCrossView")
          .Prop<&C::GetCellFields, &C::SetCellFields>("CellFields")
          .Prop<&C::GetColumnFields, &C::SetColumnFields>("ColumnFields")
          .Prop<&C::GetRowFields, &C::SetRowFields>("RowFields")
          .Prop<&TvqxView::DataSet, &TvqxView::SetDataSet>("DataSet")
          .Prop<&TvqxDBCrossView::FDataSetName>("DataSetName")
          .Build();
  return info;
}

// The corner list starts with its three fixed memos: 0 for the corner itself, 1 for the column
// header's title, 2 for the caption over the cell headers. The level setters then create the rest.
// Calls made here reach this class's own setters even if a derived class overrides them, which is
// why TvqxCrossView names its fields again in its own constructor.
TvqxCustomCrossView::TvqxCustomCrossView(TComponent* owner) : TvqxView(owner) {
  FCellFunctions.fill(cfSum);
  FColumnSort.fill(soAscending);
  FRowSort.fill(soAscending);
  Frame().SetTyp(TvqxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  SetColor(clWhite);
  FComponentStyle.Include(cstDropContainer);
  FComponentStyle.Exclude(cstToPreview);
  Grow(FCornerMemos, 3, MemoKind::Corner);
  SetCellLevels(1);
  SetColumnLevels(1);
  SetRowLevels(1);
}

TvqxCustomCrossView::~TvqxCustomCrossView() = default;

std::string TvqxCustomCrossView::GetDescription() const { return vqxResources().Get("obCross"); }
std::string TvqxDBCrossView::GetDescription() const { return vqxResources().Get("obDBCross"); }

// Drops the link when the following cross-tab is being removed, so FNextCross does not point at a
// destroyed object.
void TvqxCustomCrossView::Notification(TComponent* component, TOperation operation) {
  TvqxView::Notification(component, operation);
  if (operation == TOperation::opRemove) ClearLink(FNextCross, component);
}

void TvqxCustomCrossView::SetNextCross(TvqxCustomCrossView* next) {
  // A cross-tab cannot follow itself; such a call leaves the present link as it was.
  if (next == this) return;
  SetLink(FNextCross, next);
}

// Switching on sets both gaps to zero. Switching off does not bring the earlier gaps back.
void TvqxCustomCrossView::SetDotMatrix(bool on) {
  FDotMatrix = on;
  if (on) FGapX = FGapY = 0;
}

// ---- levels and template memos ------------------------------------------------------------------

void TvqxCustomCrossView::Grow(MemoList& list, size_t count, MemoKind kind) {
  // Lists grow and never shrink, so lowering a level count and raising it again finds the old
  // memos with their settings. Owned holds the memos, View holds plain pointers to them at the
  // same indexes, and the two must stay in step.
  while (list.Owned.size() < count) {
    const size_t index = list.Owned.size();
    auto memo = std::make_unique<TvqxMemoView>(nullptr);
    TvqxComponentStyle style = memo->ComponentStyle();
    style.Include(cstInsideContainer);
    memo->SetComponentStyle(style);
    // Restrictions are collected in a copy, extended by kind in the switch below and written back
    // once at the end; a case that sets them on the memo directly would be overwritten.
    TvqxRestrictions r = memo->Restrictions();
    r.Include(rfDontDelete);
    AllSides(*memo);
    memo->SetVAlign(vaCenter);
    memo->SetAllowExpressions(false);
    switch (kind) {
      case MemoKind::Cell: memo->SetHAlign(haRight); break;
      case MemoKind::CellHeader: break;
      case MemoKind::Column:
      case MemoKind::Row:
        r.Include(rfDontEdit);
        memo->SetHAlign(haCenter);
        break;
      case MemoKind::ColumnTotal:
      case MemoKind::RowTotal: {
        memo->SetHAlign(haCenter);
        memo->SetAllowExpressions(true);
        TFont font = memo->Font();
        font.SetStyle(TFontStyles{fsBold});
        memo->SetFont(font);
        // Total memo 0 belongs to the grand total and the later ones to the group totals of their
        // level, the same split that CreateHeader and the styles use.
        memo->SetText(index == 0 ? "Grand Total" : "Total");
        break;
      }
      case MemoKind::Corner: memo->SetHAlign(haCenter); break;
    }
    memo->SetRestrictions(r);
    // The plain pointer must be taken before the move, which leaves `memo` null. The memo itself
    // stays at its address.
    list.View.push_back(memo.get());
    list.Owned.push_back(std::move(memo));
  }
}

// There is one cell memo for each cell level in each pairing of a row kind and a column kind,
// where a kind is either plain data or the total of one level. With 2 cell levels, 1 row level and
// 1 column level that makes 2 * 2 * 2 = 8 cell memos, and (1 + 1) * 2 = 4 cell header memos.
void TvqxCustomCrossView::GrowCellLists() {
  const auto n = static_cast<size_t>(std::max(FCellLevels, 0));
  Grow(FCellMemos, n * static_cast<size_t>(FRowLevels + 1) * static_cast<size_t>(FColumnLevels + 1), MemoKind::Cell);
  Grow(FCellHeaderMemos, static_cast<size_t>(std::max(FRowLevels, FColumnLevels) + 1) * n, MemoKind::CellHeader);
}

void TvqxCustomCrossView::SetCellLevels(std::int32_t n) {
  // A count out of range is ignored without an error and the old count stays, so a caller that
  // needs the result has to read it back.
  if (n > kMaxCrossLevels || n < 0) return;
  FCellLevels = n;
  GrowCellLists();
}

void TvqxCustomCrossView::SetColumnLevels(std::int32_t n) {
  if (n > kMaxCrossLevels || n < 0) return;
  FColumnLevels = n;
  // At least one column memo and one total memo exist even at zero levels, since UpdateVisibility
  // reads index 0 of both lists without checking.
  Grow(FColumnMemos, static_cast<size_t>(std::max(n, 1)), MemoKind::Column);
  Grow(FColumnTotalMemos, static_cast<size_t>(std::max(n, 1)), MemoKind::ColumnTotal);
  GrowCellLists();
}

void TvqxCustomCrossView::SetRowLevels(std::int32_t n) {
  if (n > kMaxCrossLevels || n < 0) return;
  FRowLevels = n;
  Grow(FRowMemos, static_cast<size_t>(std::max(n, 1)), MemoKind::Row);
  Grow(FRowTotalMemos, static_cast<size_t>(std::max(n, 1)), MemoKind::RowTotal);
  // The captions of the row levels come after the three fixed corner memos, so row level i has
  // corner memo 3 + i.
  Grow(FCornerMemos, static_cast<size_t>(n) + 3, MemoKind::Corner);
  GrowCellLists();
}

// A level out of range reads as cfNone here and as soAscending in the two sort getters; the
// setters ignore such a level.
TvqxCrossFunction TvqxCustomCrossView::CellFunctions(int level) const {
  return ValidLevel(level) ? FCellFunctions[static_cast<size_t>(level)] : cfNone;
}
void TvqxCustomCrossView::SetCellFunctions(int level, TvqxCrossFunction f) {
  if (ValidLevel(level)) FCellFunctions[static_cast<size_t>(level)] = f;
}
TvqxCrossSortOrder TvqxCustomCrossView::ColumnSort(int level) const {
  return ValidLevel(level) ? FColumnSort[static_cast<size_t>(level)] : soAscending;
}
void TvqxCustomCrossView::SetColumnSort(int level, TvqxCrossSortOrder s) {
  if (ValidLevel(level)) FColumnSort[static_cast<size_t>(level)] = s;
}
TvqxCrossSortOrder TvqxCustomCrossView::RowSort(int level) const {
  return ValidLevel(level) ? FRowSort[static_cast<size_t>(level)] : soAscending;
}
void TvqxCustomCrossView::SetRowSort(int level, TvqxCrossSortOrder s) {
  if (ValidLevel(level)) FRowSort[static_cast<size_t>(level)] = s;
}

// Cell levels vary fastest, then row kinds, then column kinds. With 2 cell levels and 1 row level,
// row kind 1, column kind 1 and cell level 1 give 2 * (1 + 1 * 2) + 1 = 7, the last of the 8
// memos. A larger index is cut to the last memo; the list is not empty, because the constructor
// fills it and nothing shrinks it.
TvqxCustomMemoView& TvqxCustomCrossView::CellMemo(int rowTotalIndex, int columnTotalIndex, int cellLevel) const {
  const size_t at = static_cast<size_t>(FCellLevels) *
                        static_cast<size_t>(rowTotalIndex + columnTotalIndex * (FRowLevels + 1)) +
                    static_cast<size_t>(cellLevel);
  return *FCellMemos.View.at(std::min(at, FCellMemos.View.size() - 1));
}

// The texts are more than labels: InitMemos builds component names from them and compares them to
// tell the kinds apart, so changing one changes the names that scripts use.
std::vector<std::pair<const char*, const TvqxCustomCrossView::MemoList*>> TvqxCustomCrossView::MemoSections() const {
  return {{"CellHeader", &FCellHeaderMemos}, {"Cell", &FCellMemos},   {"Column", &FColumnMemos},
          {"ColumnTotal", &FColumnTotalMemos}, {"Row", &FRowMemos},   {"RowTotal", &FRowTotalMemos},
          {"Corner", &FCornerMemos}};
}

// Gives the template memos what they share with the cross-tab, and names made of its name, the
// section and the index, such as "Cross1Cell0" for a cross-tab called "Cross1". The report start
// passes true to make them known to the script; the sample passes false.
void TvqxCustomCrossView::InitMemos(bool addToScript) {
  TvqxReport* report = Report();
  for (const auto& [suffix, list] : MemoSections()) {
    const std::string_view kind = suffix;
    for (size_t i = 0; i < list->Owned.size(); ++i) {
      TvqxMemoView& memo = *list->Owned[i];
      memo.SetGapX(FGapX);
      memo.SetGapY(FGapY);
      memo.SetAllowMirrorMode(AllowMirrorMode());
      const bool total = kind == "ColumnTotal" || kind == "RowTotal";
      if (!total) {
        TvqxRestrictions r = memo.Restrictions();
        r.Exclude(rfDontSize);
        r.Exclude(rfDontMove);
        memo.SetRestrictions(r);
      } else {
        // Undoes what Grow switched on for the total captions.
        memo.SetAllowExpressions(false);
      }
      // Cell, total and the three fixed corner memos are left out because their visibility carries
      // meaning: CreateHeader makes a total only where its memo is visible, and UpdateVisibility
      // sets the fixed corners from the Show options.
      if (kind == "CellHeader" || kind == "Column" || kind == "Row" || (kind == "Corner" && i >= 3)) memo.SetVisible(true);
      memo.SetName(Name() + std::string(kind) + IntToStr(static_cast<std::int64_t>(i)));
      // Names come from the tag, which ContainerAdd keeps unique across all memos of the
      // cross-tab, so the nested objects of two memos do not get the same name.
      for (TvqxComponent* nested : memo.AllObjects()) nested->SetName(Name() + "Object" + IntToStr(nested->Tag()));
      if (addToScript && report && !memo.Name().empty()) {
        report->Script().AddObject(memo.Name(), &memo);
        for (TvqxComponent* nested : memo.AllObjects())
          if (!nested->Name().empty()) report->Script().AddObject(nested->Name(), nested);
      }
    }
  }
}

// ---- the matrix -----------------------------------------------------------------------------------

void TvqxCustomCrossView::InitMatrix() {
  // Replaces both collections and all header trees. The trees hold plain pointers to the memos and
  // to the View lists, so they are good only as long as those memos are; after ReadMemos has
  // replaced memos, a new matrix is needed. The corner comes before the two headers because both
  // of them point to it.
  FNoRows = FRowLevels == 0;
  FNoColumns = FColumnLevels == 0;
  FRows = std::make_unique<TvqxCrossRows>(EffectiveRowLevels(), FRowSort, FCellLevels);
  FColumns = std::make_unique<TvqxCrossColumns>(EffectiveColumnLevels(), FColumnSort);
  FCorner = std::make_unique<TvqxCrossCorner>(FCellLevels, 1);
  FCorner->FMemo = FCornerMemos.View[0];
  FCorner->FValue = Variant(FCornerMemos.View[0]->Text());
  FRowHeader = std::make_unique<TvqxCrossRowHeader>(FCellLevels, EffectiveRowLevels());
  FRowHeader->FMemos = &FRowMemos.View;
  FRowHeader->FTotalMemos = &FRowTotalMemos.View;
  // Two or more cell levels need captions, and they appear on one side: in the row header when
  // cells are stacked, or in the column header when FPlainCells puts them side by side. The
  // matching condition for columns is further down.
  FRowHeader->FHasCellHeaders = FCellLevels >= 2 && !FPlainCells;
  FRowHeader->FCorner = FCorner.get();
  FRowHeader->FNoLevels = FNoRows;
  FColumnHeader = std::make_unique<TvqxCrossColumnHeader>(FCellLevels, EffectiveColumnLevels());
  FColumnHeader->FMemos = &FColumnMemos.View;
  FColumnHeader->FTotalMemos = &FColumnTotalMemos.View;
  FColumnHeader->FMemo = FCornerMemos.View[1];
  FColumnHeader->FValue = Variant(FCornerMemos.View[1]->Text());
  FColumnHeader->FHasCellHeaders = FCellLevels > 1 && FPlainCells;
  FColumnHeader->FCorner = FCorner.get();
  FColumnHeader->FNoLevels = FNoColumns;
}

void TvqxCustomCrossView::UpdateVisibility() {
  // Order counts here: the visibility of the corner and of each header is set before the lines
  // that read it. The corner fills the angle between the two headers, so it goes as soon as either
  // of them is hidden or there are no row levels.
  FCorner->FVisible = FShowCorner && !FNoRows && FShowColumnHeader && FShowRowHeader;
  const TvqxCrossMemos& corner = FCornerMemos.View;
  corner[0]->SetVisible(FCorner->FVisible && !FNoColumns && FShowTitle);
  corner[2]->SetVisible(FCorner->FVisible && FCellLevels >= 2 && !FPlainCells);
  FColumnHeader->FVisible = FShowColumnHeader;
  FColumnTotalMemos.View[0]->SetVisible(FShowColumnTotal && !FNoColumns);
  corner[1]->SetVisible(FShowTitle && FColumnHeader->FVisible);
  FColumnMemos.View[0]->SetVisible(FColumnHeader->FVisible && !FNoColumns);
  FRowHeader->FVisible = !FNoRows && FShowRowHeader;
  FRowTotalMemos.View[0]->SetVisible(FShowRowTotal && !FNoRows);
}

// Discards everything collected so far, including the band and terminal lists that belong to the
// old matrix, and starts an empty one with the current levels and options.
void TvqxCustomCrossView::BeginMatrix() {
  FColumnBands.clear();
  FRowBands.clear();
  FColumnTerminals.clear();
  FRowTerminals.clear();
  InitMatrix();
  UpdateVisibility();
}

// The checked way in: it throws when levels and fields do not fit. BuildSample calls AddTuple
// directly to get past this check.
void TvqxCustomCrossView::AddValue(const TvqxCrossTuple& rows, const TvqxCrossTuple& columns,
                                   const TvqxCrossTuple& cells) {
  if (!IsCrossValid()) throw EVqxError("Cross-tab is not valid");
  AddTuple(rows, columns, cells);
}

void TvqxCustomCrossView::AddTuple(const TvqxCrossTuple& rows, const TvqxCrossTuple& columns,
                                   const TvqxCrossTuple& cells) {
  // The first tuple starts the matrix if nobody has, so values can be added without a call to
  // BeginMatrix.
  if (!FRows) BeginMatrix();
  if (FSuppressNullRecords) {
    const auto allNull = [](const TvqxCrossTuple& t) {
      return std::all_of(t.begin(), t.end(), [](const Variant& v) { return v.IsNull(); });
    };
    // An empty tuple counts as all Null too. One value that is not Null, in a row, a column or a
    // cell, is enough to keep the record.
    if (allNull(rows) && allNull(columns) && allNull(cells)) return;
  }
  // Tuples are as long as the levels; missing values read as Null.
  const auto fit = [](const TvqxCrossTuple& t, int n, bool none) {
    // A side without levels gets a single Null key, so all its values meet in one row or one
    // column.
    if (none) return TvqxCrossTuple{Variant::Null()};
    // With 2 levels, {a, b, c} is cut to {a, b} and {a} becomes {a, Null}.
    TvqxCrossTuple out(t.begin(), t.begin() + std::min(t.size(), static_cast<size_t>(n)));
    out.resize(static_cast<size_t>(n), Variant::Null());
    return out;
  };
  auto& column = static_cast<TvqxCrossColumn&>(FColumns->FindOrInsert(fit(columns, FColumnLevels, FNoColumns)));
  auto& row = static_cast<TvqxCrossRow&>(FRows->FindOrInsert(fit(rows, FRowLevels, FNoRows)));
  // Cells are found by the column's CellIndex and not by its position, because positions shift
  // when a new column or a total is inserted in front.
  TvqxCrossCell* cell = row.GetCell(column.CellIndex(), true);
  for (int i = 0; i < FCellLevels; ++i) {
    Variant v = i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : Variant::Null();
    // Counting replaces the value by 1, or by 0 for Null, before merging: 5, Null, 7 go in as 1,
    // 0, 1.
    if (FCellFunctions[static_cast<size_t>(i)] == cfCount) v = Variant(v.IsNull() ? 0 : 1);
    cell[i].Value = vqxCrossMerge(cell[i].Value, v, FAllowDuplicates);
  }
}

// CreateHeaders inserts the total positions, CalcTotals fills their cells, and CalcBounds measures
// the finished result. Without any data the matrix is started here, so the later steps still find
// their objects.
void TvqxCustomCrossView::EndMatrix() {
  if (!FRows) BeginMatrix();
  CreateHeaders();
  CalcTotals();
  CalcBounds(FAddWidth, FAddHeight);
}

// Walks the collection in its order, adds each tuple to the header tree and, where a group ends,
// puts a total into both the tree and the collection. Both receive their entries in the same
// order, and CalcTotal relies on that to pair them. An empty collection produces no header entries
// and no grand total.
void TvqxCustomCrossView::CreateHeader(TvqxCrossHeader& header, TvqxIndexCollection& collection,
                                       const TvqxCrossMemos& totalMemos, bool withGrandTotal) {
  if (collection.Count() == 0) return;
  const int n = collection.IndexesCount();
  const bool byLast = collection.SortOrder(0) == soNone;
  // Starting from the first item itself means the first step sees no change and adds no total.
  TvqxCrossTuple prev = collection.Item(0).Indexes();
  const auto visible = [&](int level) {
    return level < static_cast<int>(totalMemos.size()) && totalMemos[static_cast<size_t>(level)]->Visible();
  };
  // Closes the groups that end between prev and cur: a total per level below the first
  // level that changed, innermost first, inserted before the current position.
  const auto addTotals = [&](const TvqxCrossTuple& cur, size_t& i) {
    // Finds the outermost level whose value changed; -1 means the tuples are equal and no group
    // ended.
    int j = -1;
    for (int l = 0; l < n; ++l)
      if (!vqxCrossEqual(prev[static_cast<size_t>(l)], cur[static_cast<size_t>(l)])) {
        j = l;
        break;
      }
    if (j < 0) return;
    // With three levels, going from (2003, 1, 5) to (2003, 2, 1) changes level 1, so just level 2
    // gets a total, and "[VALUE]" in its caption becomes 1, the value of the group that ended.
    // Going on to (2004, 1, 1) changes level 0 and gives totals at level 2 and then at level 1.
    for (int l = n - 1; l > j; --l) {
      if (!visible(l)) continue;
      const std::string caption = ReplaceValueMark(totalMemos[static_cast<size_t>(l)]->Text(),
                                                   TextOf(prev[static_cast<size_t>(l - 1)]));
      TvqxCrossTuple total = prev;
      total[static_cast<size_t>(l)] = Variant(std::string(kTotalMark) + caption);
      header.AddValues(total, byLast);
      // The tree has taken the caption by now; the collection gets the bare mark, which is what
      // IsTotalRow and IsTotalColumn recognize.
      total[static_cast<size_t>(l)] = Variant(std::string(kTotalMark));
      collection.InsertItem(i, total);
      // `i` is the caller's loop variable. Moving it past the inserted total keeps it on the
      // current item, which would otherwise be visited twice.
      ++i;
    }
  };
  for (size_t i = 0; i < collection.Count(); ++i) {
    // Taken as a copy, because addTotals inserts into the collection while this tuple is still in
    // use.
    const TvqxCrossTuple cur = collection.Item(i).Indexes();
    addTotals(cur, i);
    header.AddValues(cur, byLast);
    prev = cur;
  }
  size_t end = collection.Count();
  // A tuple of Nulls stands for the position after the last item: where level 0 differs from it,
  // all groups still open are closed.
  addTotals(TvqxCrossTuple(static_cast<size_t>(n), Variant::Null()), end);
  // The grand total goes to the very end. Its caption is used as written, since no outer group
  // exists whose value could replace a mark.
  if (withGrandTotal && visible(0)) {
    TvqxCrossTuple total = prev;
    total[0] = Variant(std::string(kTotalMark) + totalMemos[0]->Text());
    header.AddValues(total, byLast);
    total[0] = Variant(std::string(kTotalMark));
    collection.InsertItem(collection.Count(), total);
  }
}

// Must run once per matrix: a second run would insert the totals again and add the corner captions
// twice. A side without levels gets no grand total, as its single row or column already holds
// everything.
void TvqxCustomCrossView::CreateHeaders() {
  CreateHeader(*FColumnHeader, *FColumns, FColumnTotalMemos.View, !FNoColumns);
  CreateHeader(*FRowHeader, *FRows, FRowTotalMemos.View, !FNoRows);
  for (int i = 0; i < EffectiveRowLevels(); ++i) {
    TvqxCrossHeader& child = FCorner->AddChild();
    child.FMemo = FCornerMemos.View[static_cast<size_t>(3 + i)];
    child.FValue = Variant(child.FMemo->Text());
  }
  // The caption for the cell headers comes after those of the row levels. With two row levels, the
  // corner's children use memos 3, 4 and 2.
  if (FRowHeader->FHasCellHeaders) {
    TvqxCrossHeader& child = FCorner->AddChild();
    child.FMemo = FCornerMemos.View[2];
    child.FValue = Variant(child.FMemo->Text());
  }
}

namespace {

// Sums, averages and counts start at 0 so they can be added to. Minimum and maximum start as Null,
// which AddAggregate takes as "no value yet", so that 0 does not compete with the data.
void ResetAggregate(TvqxCrossHeader& node, const TvqxCrossFunctions& functions, int levels) {
  for (int c = 0; c < levels; ++c) {
    const TvqxCrossFunction f = functions[static_cast<size_t>(c)];
    node.FFuncValues[static_cast<size_t>(c)] = (f == cfSum || f == cfAvg || f == cfCount) ? Variant(0) : Variant::Null();
    node.FCounts[static_cast<size_t>(c)] = Variant(0);
  }
}

void AddAggregate(TvqxCrossHeader& node, const std::vector<Variant>& values, const std::vector<int>& counts,
                  const TvqxCrossFunctions& functions, int levels) {
  for (int c = 0; c < levels; ++c) {
    const Variant& v = values[static_cast<size_t>(c)];
    // Null and empty values are passed over completely, so they do not add to the count of an
    // average either.
    if (v.IsNull() || v.IsEmpty()) continue;
    Variant& agg = node.FFuncValues[static_cast<size_t>(c)];
    int order = 0;
    switch (functions[static_cast<size_t>(c)]) {
      case cfAvg:
        // An average is kept as a sum and a count, and the sum is added by the case below. The
        // division is left to CalcTotal, so that outer groups can still add up whole sums.
        node.FCounts[static_cast<size_t>(c)] = Variant(node.FCounts[static_cast<size_t>(c)].ToInt() + counts[static_cast<size_t>(c)]);
        [[fallthrough]];
      case cfSum:
      case cfCount: agg = vqxCrossMerge(agg, v, true); break;
      case cfMin:
        // Values that cannot be compared leave the present minimum as it is; the same holds for
        // the maximum.
        if (agg.IsNull() || (vqxCrossCompare(v, agg, order) && order < 0)) agg = v;
        break;
      case cfMax:
        if (agg.IsNull() || (vqxCrossCompare(v, agg, order) && order > 0)) agg = v;
        break;
      case cfNone: break;
    }
  }
}

}  // namespace

// For each line of `collection`, walks the end nodes of `header` from first to last. A data node
// adds its cell to itself and all its ancestors; a total node writes what its parent has gathered.
// This works because CreateHeader places a total after the items it covers: with 10 and 20 under
// one parent, the parent holds 30 when its total is reached.
void TvqxCustomCrossView::CalcTotal(TvqxCrossHeader& header, TvqxIndexCollection& collection, bool firstPass) {
  const std::vector<TvqxCrossHeader*> terminals = header.TerminalItems();
  const int levels = FCellLevels;
  std::vector<Variant> values(static_cast<size_t>(std::max(levels, 1)));
  std::vector<int> counts(values.size());
  for (size_t k = 0; k < collection.Count(); ++k) {
    // A full loop of its own, since ancestors are shared: resetting them while adding would wipe
    // what earlier nodes had put in.
    for (TvqxCrossHeader* t : terminals)
      for (TvqxCrossHeader* n = t; n; n = n->Parent()) ResetAggregate(*n, FCellFunctions, levels);
    for (size_t m = 0; m < terminals.size(); ++m) {
      TvqxCrossHeader& t = *terminals[m];
      // End node m belongs to item m of the header's own side, and k counts along the other side.
      // The first pass works along a row, the second down a column.
      const size_t rowAt = firstPass ? k : m, columnAt = firstPass ? m : k;
      if (rowAt >= FRows->Count() || columnAt >= FColumns->Count()) continue;
      TvqxCrossRow& row = FRows->Row(rowAt);
      const int cellIndex = FColumns->Column(columnAt).CellIndex();
      if (!t.FIsTotal) {
        // Asked for without creating it: a pairing with no data stays without a cell and adds
        // nothing to the totals.
        TvqxCrossCell* cell = row.GetCell(cellIndex, false);
        if (!cell) continue;
        for (int c = 0; c < levels; ++c) {
          // The undivided sum and count are copied before the cell itself is turned into its
          // average, so totals are weighted. A sum of 10 over 2 values and one of 20 over 3 give a
          // total of 30 / 5 = 6, not the mean of the two averages.
          values[static_cast<size_t>(c)] = cell[c].Value;
          counts[static_cast<size_t>(c)] = cell[c].Count;
          if (!firstPass && FCellFunctions[static_cast<size_t>(c)] == cfAvg && cell[c].Count != 0 && !cell[c].Value.IsNull()) {
            cell[c].Value = Divide(cell[c].Value, cell[c].Count);
          }
        }
        for (TvqxCrossHeader* n = &t; n; n = n->Parent()) AddAggregate(*n, values, counts, FCellFunctions, levels);
      } else if (TvqxCrossHeader* parent = t.Parent()) {
        // Total cells are created when needed, because no record has ever put a value there.
        TvqxCrossCell* cell = row.GetCell(cellIndex, true);
        for (int c = 0; c < levels; ++c) {
          const Variant& value = parent->FFuncValues[static_cast<size_t>(c)];
          const int count = parent->FCounts[static_cast<size_t>(c)].ToInt();
          cell[c].Value = value;
          cell[c].Count = count;
          const TvqxCrossFunction f = FCellFunctions[static_cast<size_t>(c)];
          // In the first pass the total keeps its sum, for the second pass has to add it down the
          // rows. An average over no values becomes 0, which also avoids the division.
          if (!firstPass && f == cfAvg) {
            if (count == 0) cell[c].Value = Variant(0);
            else cell[c].Value = Divide(value, count);
          }
          if (firstPass && f == cfCount) cell[c].Count = value.IsNull() ? 0 : value.ToInt();
        }
      }
    }
  }
}

// Total columns first, within each row, then total rows down all columns, including the total
// columns just filled; that is how the crossing of both grand totals gets its value. Averages are
// divided in the second pass, so the pair must run once per matrix.
void TvqxCustomCrossView::CalcTotals() {
  CalcTotal(*FColumnHeader, *FRows, true);
  CalcTotal(*FRowHeader, *FColumns, false);
}

// Indexes are positions in display order and include totals once the headers exist. A position
// outside the matrix and a pairing without a cell both read as Null, and no cell is created by
// asking.
Variant TvqxCustomCrossView::GetValue(int rowIndex, int columnIndex, int cellLevel) const {
  if (!FRows || rowIndex < 0 || columnIndex < 0 || cellLevel < 0 || cellLevel >= FCellLevels) return Variant::Null();
  if (static_cast<size_t>(rowIndex) >= FRows->Count() || static_cast<size_t>(columnIndex) >= FColumns->Count())
    return Variant::Null();
  TvqxCrossCell* cell = FRows->Row(static_cast<size_t>(rowIndex)).GetCell(FColumns->Column(static_cast<size_t>(columnIndex)).CellIndex(), false);
  return cell ? cell[cellLevel].Value : Variant::Null();
}

int TvqxCustomCrossView::ColCount() const noexcept { return FColumns ? static_cast<int>(FColumns->Count()) : 0; }
int TvqxCustomCrossView::RowCount() const noexcept { return FRows ? static_cast<int>(FRows->Count()) : 0; }

namespace {

bool HasTotalMark(const TvqxCrossTuple& tuple) {
  return std::any_of(tuple.begin(), tuple.end(), [](const Variant& v) { return TextOf(v) == kTotalMark; });
}

}  // namespace

// True only after CreateHeaders has put the totals in. An index outside the matrix is no total.
bool TvqxCustomCrossView::IsTotalColumn(int index) const {
  return index >= 0 && index < ColCount() && HasTotalMark(FColumns->Item(static_cast<size_t>(index)).Indexes());
}

bool TvqxCustomCrossView::IsTotalRow(int index) const {
  return index >= 0 && index < RowCount() && HasTotalMark(FRows->Item(static_cast<size_t>(index)).Indexes());
}

// The keys of a column from the outermost level in; a total column has the bare total mark at the
// level it closes.
Variant TvqxCustomCrossView::GetColumnIndexes(int index) const {
  if (index < 0 || index >= ColCount()) return Variant::Null();
  return vqxCrossArray(FColumns->Item(static_cast<size_t>(index)).Indexes());
}

Variant TvqxCustomCrossView::GetRowIndexes(int index) const {
  if (index < 0 || index >= RowCount()) return Variant::Null();
  return vqxCrossArray(FRows->Item(static_cast<size_t>(index)).Indexes());
}

// ---- styles -------------------------------------------------------------------------------------


void TvqxCustomCrossView::ApplyStyle(const TvqxStyles& styles) {
  const auto apply = [&](const char* name, const TvqxCrossMemos& memos, size_t from, size_t to) {
    // A style that is not in the set leaves its memos untouched, so a partial set changes just the
    // parts it names. The range is half open: the grand total is 0 to 1, the group totals run from
    // 1 on.
    const TvqxStyleItem* item = styles.Find(name);
    if (!item) return;
    for (size_t i = from; i < std::min(to, memos.size()); ++i) memos[i]->ApplyStyle(item);
  };
  // The largest size there is, cut down to the length of the list by the loop, so it means "to the
  // end".
  constexpr size_t all = static_cast<size_t>(-1);
  apply("cellheader", FCellHeaderMemos.View, 0, all);
  apply("cell", FCellMemos.View, 0, all);
  apply("column", FColumnMemos.View, 0, all);
  apply("colgrand", FColumnTotalMemos.View, 0, 1);
  apply("coltotal", FColumnTotalMemos.View, 1, all);
  apply("row", FRowMemos.View, 0, all);
  apply("rowgrand", FRowTotalMemos.View, 0, 1);
  apply("rowtotal", FRowTotalMemos.View, 1, all);
  apply("corner", FCornerMemos.View, 0, all);
}

// The reverse of ApplyStyle, with one memo speaking for its whole group, so differences between
// the memos of a group are not kept. An existing style of that name is updated in place. With a
// single total memo in the list, "coltotal" or "rowtotal" has no source and is not added.
void TvqxCustomCrossView::GetStyle(TvqxStyles& styles) const {
  const auto get = [&](const char* name, const TvqxCrossMemos& memos, size_t index) {
    if (index >= memos.size()) return;
    TvqxStyleItem* item = styles.Find(name);
    if (!item) {
      item = &styles.AddStyle();
      item->SetName(name);
    }
    const TvqxCustomMemoView& memo = *memos[index];
    item->SetColor(memo.Color());
    item->SetFont(memo.Font());
    item->SetFrame(memo.Frame());
  };
  get("cellheader", FCellHeaderMemos.View, 0);
  get("cell", FCellMemos.View, 0);
  get("column", FColumnMemos.View, 0);
  get("colgrand", FColumnTotalMemos.View, 0);
  get("coltotal", FColumnTotalMemos.View, 1);
  get("row", FRowMemos.View, 0);
  get("rowgrand", FRowTotalMemos.View, 0);
  get("rowtotal", FRowTotalMemos.View, 1);
  get("corner", FCornerMemos.View, 0);
}

// ---- storage ------------------------------------------------------------------------------------

namespace {

// ReadMemos looks sections up by these names, so the names are part of the stored format while
// their order is not.
constexpr const char* kSections[] = {"cellmemos",  "cellheadermemos", "columnmemos",   "columntotalmemos",
                                     "cornermemos", "rowmemos",       "rowtotalmemos", "cellfunctions",
                                     "columnsort",  "rowsort"};

void WriteMemo(TvqxXMLItem& section, TvqxCustomMemoView& memo) {
  TvqxXMLSerializer s;
  s.HandleNestedProperties = true;
  s.WriteRootComponent(&memo, true, section.Add());
}

void AddNumber(TvqxXMLItem& section, int value) {
  TvqxXMLItem* item = section.Add();
  item->SetName("item");
  item->SetText(IntToStr(value));
}

// The ordinal `index` of a section of numbers, `fallback` when missing or not a number of
// the enumeration.
int NumberAt(const TvqxXMLItem* section, size_t index, int count, int fallback) {
  // `count` is the first ordinal that is no longer accepted: with 6, "5" is taken and "6" gives
  // the fallback.
  if (!section || index >= section->Count()) return fallback;
  std::int64_t v = 0;
  if (!TryStrToInt64(TrimView(section->Items(index)->Text()), v) || v < 0 || v >= count) return fallback;
  return static_cast<int>(v);
}

}  // namespace

// Column and row memos are written for the levels in use, so spare ones kept by Grow are left out.
// Cell, cell header and corner lists are written whole. All sections are present, even when they
// stay empty.
std::string TvqxCustomCrossView::MemosText() const {
  TvqxXMLDocument doc;
  TvqxXMLItem& root = *doc.Root();
  root.SetName("cross");
  std::map<std::string_view, TvqxXMLItem*> section;
  for (const char* name : kSections) {
    TvqxXMLItem* item = root.Add();
    item->SetName(name);
    section[name] = item;
  }
  for (int i = 0; i < FCellLevels; ++i) AddNumber(*section["cellfunctions"], FCellFunctions[static_cast<size_t>(i)]);
  for (TvqxCustomMemoView* m : FCellHeaderMemos.View) WriteMemo(*section["cellheadermemos"], *m);
  for (TvqxCustomMemoView* m : FCellMemos.View) WriteMemo(*section["cellmemos"], *m);
  for (size_t i = 0; i < static_cast<size_t>(std::max(FColumnLevels, 0)); ++i) {
    if (i < FColumnMemos.View.size()) WriteMemo(*section["columnmemos"], *FColumnMemos.View[i]);
    if (i < FColumnTotalMemos.View.size()) WriteMemo(*section["columntotalmemos"], *FColumnTotalMemos.View[i]);
    AddNumber(*section["columnsort"], FColumnSort[i]);
  }
  for (size_t i = 0; i < static_cast<size_t>(std::max(FRowLevels, 0)); ++i) {
    if (i < FRowMemos.View.size()) WriteMemo(*section["rowmemos"], *FRowMemos.View[i]);
    if (i < FRowTotalMemos.View.size()) WriteMemo(*section["rowtotalmemos"], *FRowTotalMemos.View[i]);
    AddNumber(*section["rowsort"], FRowSort[i]);
  }
  for (TvqxCustomMemoView* m : FCornerMemos.View) WriteMemo(*section["cornermemos"], *m);
  MemoryStream out;
  doc.SaveToStream(out);
  return out.TakeData();
}

void TvqxCustomCrossView::ReadMemos(std::string_view text) {
  TvqxXMLDocument doc;
  MemoryStream in{std::string(text)};
  doc.LoadFromStream(in);
  TvqxXMLItem* root = doc.Root();
  if (!root) return;
  const auto section = [&](const char* name) { return root->FindItem(name); };
  // Missing numbers are treated differently from missing memos: a function falls back to cfNone
  // and a sort to soAscending, whatever was set before, while a missing memo section leaves its
  // memos as they are.
  for (int i = 0; i < kMaxCrossLevels && i < FCellLevels; ++i)
    FCellFunctions[static_cast<size_t>(i)] =
        static_cast<TvqxCrossFunction>(NumberAt(section("cellfunctions"), static_cast<size_t>(i), 6, cfNone));
  for (int i = 0; i < kMaxCrossLevels; ++i) {
    FColumnSort[static_cast<size_t>(i)] =
        static_cast<TvqxCrossSortOrder>(NumberAt(section("columnsort"), static_cast<size_t>(i), 4, soAscending));
    FRowSort[static_cast<size_t>(i)] =
        static_cast<TvqxCrossSortOrder>(NumberAt(section("rowsort"), static_cast<size_t>(i), 4, soAscending));
  }
  const auto read = [&](const char* name, MemoList& list) {
    const TvqxXMLItem* items = section(name);
    if (!items) return;
    // Stops at the shorter of the two, so surplus stored memos are ignored and slots without a
    // stored memo keep the one they have.
    for (size_t i = 0; i < list.Owned.size() && i < items->Count(); ++i) {
      // A memo read from the file starts from a plain memo: what was not written takes the
      // class defaults, not the look a new cross-tab gives its memos.
      auto memo = std::make_unique<TvqxMemoView>(nullptr);
      TvqxComponentStyle style = memo->ComponentStyle();
      style.Include(cstInsideContainer);
      memo->SetComponentStyle(style);
      TvqxXMLSerializer r;
      r.HandleNestedProperties = true;
      r.ReadRootComponent(memo.get(), items->Items(i));
      // The stored name is dropped; InitMemos gives each memo a name from its present place and
      // the present name of the cross-tab.
      memo->SetName({});
      // View is redirected first, then the assignment below destroys the old memo. Other pointers
      // to that memo, such as those in header trees, are no longer valid afterwards.
      list.View[i] = memo.get();
      list.Owned[i] = std::move(memo);
    }
  };
  read("cellmemos", FCellMemos);
  read("cellheadermemos", FCellHeaderMemos);
  read("columnmemos", FColumnMemos);
  read("columntotalmemos", FColumnTotalMemos);
  read("cornermemos", FCornerMemos);
  read("rowmemos", FRowMemos);
  read("rowtotalmemos", FRowTotalMemos);
}

// The whole set of memos, functions and sort orders travels as a single string property with XML
// inside; ReadDefinedProperty takes it apart again and leaves other names to the base class.
void TvqxCustomCrossView::WriteDefinedProperties(PropWriter& writer) const {
  TvqxView::WriteDefinedProperties(writer);
  writer.WritePropName("Memos");
  writer.WriteString(MemosText());
}

bool TvqxCustomCrossView::ReadDefinedProperty(std::string_view name, PropReader& reader) {
  if (name == "Memos") {
    ReadMemos(reader.ReadString());
    return true;
  }
  return TvqxView::ReadDefinedProperty(name, reader);
}

// ---- the report run -------------------------------------------------------------------------------

void TvqxCustomCrossView::BeforeStartReport() {
  TvqxView::BeforeStartReport();
  FSourceObjectsAdded = false;
  // The memos get their names and enter the script here, at the start, so script code can address
  // them during the run.
  InitMemos(true);
}

void TvqxCustomCrossView::BeforePrint() {
  TvqxView::BeforePrint();
  // With the option off, values added before printing stay in the matrix, and values from an
  // earlier print stay as well.
  if (FClearBeforePrint) BeginMatrix();
}

void TvqxCustomCrossView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // Must come before BeginDraw, as laying out the sample can change the size of the cross-tab. A
  // frozen sample is drawn from the list it already has.
  if (!FSampleFrozen) LayoutSample();
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  DrawFrame();
  DrawSample(canvas, scaleX, scaleY, offsetX, offsetY);
}

void TvqxCustomCrossView::LayoutSample() {
  BuildSample();
  const double w = RowHeaderWidth() + (FColumnHeader ? FColumnHeader->GetWidth() : 0);
  const double h = ColumnHeaderHeight() + (FRowHeader ? FRowHeader->GetHeight() : 0);
  // The cross-tab takes the size of its sample, but keeps its old size when either side comes out
  // as zero. The memos are listed afterwards because their places are worked out from its
  // position.
  if (w > 0 && h > 0) SetBounds(Left(), Top(), w, h);
  ListSampleMemos();
}

// Takes the steps of EndMatrix with one tuple of field names in brackets and zeros as cells: a
// field "Year" shows as "[Year]", a level without a field as "[]". It discards any matrix filled
// before.
void TvqxCustomCrossView::BuildSample() {
  BeginMatrix();
  InitMemos(false);
  const auto sample = [](const StringList& fields, int n) {
    TvqxCrossTuple out;
    for (int i = 0; i < n; ++i)
      out.push_back(Variant("[" + (static_cast<size_t>(i) < fields.Count() ? fields[static_cast<size_t>(i)] : std::string()) + "]"));
    return out;
  };
  // A cross-tab that cannot take values yet (no data set) still shows its captions.
  AddTuple(sample(FRowFields, FRowLevels), sample(FColumnFields, FColumnLevels),
           TvqxCrossTuple(static_cast<size_t>(std::max(FCellLevels, 0)), Variant(0)));
  CreateHeaders();
  CalcTotals();
  CalcBounds(FAddWidth, FAddHeight);
}

// Lists each visible memo with its absolute rectangle and text. The corner is at the origin, the
// column header is moved right by the row header's width, the row header down by the column
// header's height, and the cells by both. Hidden or empty ones are not listed, so they are neither
// drawn nor able to receive a dropped object.
void TvqxCustomCrossView::ListSampleMemos() {
  const double x0 = AbsLeft(), y0 = AbsTop();
  FAllMemos.clear();
  const double rowWidth = RowHeaderWidth(), columnHeight = ColumnHeaderHeight();
  const auto add = [&](TvqxCustomMemoView& memo, const TvqxCrossRect& r, double dx, double dy, std::string text) {
    if (!memo.Visible() || r.Width <= 0 || r.Height <= 0) return;
    FAllMemos.push_back({&memo, {x0 + dx + r.Left, y0 + dy + r.Top, r.Width, r.Height}, std::move(text)});
  };
  const auto addTree = [&](TvqxCrossHeader& tree, double dx, double dy) {
    for (TvqxCrossHeader* item : tree.AllItems()) add(*item->FMemo, item->FBounds, dx, dy, item->FMemo->FormatData(item->FValue));
  };
  if (FCorner->FVisible) addTree(*FCorner, 0, 0);
  if (FColumnHeader->FVisible || !FAutoSize) addTree(*FColumnHeader, rowWidth, 0);
  if (FRowHeader->FVisible) addTree(*FRowHeader, 0, columnHeight);
  const std::vector<TvqxCrossHeader*> rows = FRowHeader->TerminalItems(), columns = FColumnHeader->TerminalItems();
  for (TvqxCrossHeader* row : rows)
    for (TvqxCrossHeader* column : columns) {
      // Side by side, the column says which cell level is shown; stacked, the row does. With no
      // cell levels at all the result is 0, and the next line skips the cell.
      const int level = FCellLevels < 2 ? 0 : (FPlainCells ? column->FCellIndex : row->FCellIndex);
      if (level >= FCellLevels) continue;
      TvqxCustomMemoView& memo = CellMemo(row->FTotalIndex, column->FTotalIndex, level);
      const TvqxCrossRect r{column->FBounds.Left, row->FBounds.Top, column->FBounds.Width, row->FBounds.Height};
      // The look comes from the memo for this row and column kind, but the text is formatted by
      // the memo of the plain data cell of that level, so totals show in the same format as the
      // data.
      add(memo, r, rowWidth, columnHeight,
          FCellMemos.View[static_cast<size_t>(level)]->FormatData(GetValue(row->FIndex, column->FIndex, level)));
    }
}

void TvqxCustomCrossView::DrawSample(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  for (const TvqxCrossSampleMemo& s : FAllMemos) {
    // Each memo is drawn where the sample puts it and with the sample's text, then left as it was.
    TvqxCustomMemoView& memo = *s.Memo;
    // One template memo can appear in the list several times, with different places and texts, so
    // it has to be put back after each use.
    const double l = memo.Left(), t = memo.Top(), mw = memo.Width(), mh = memo.Height();
    const std::string saved = memo.Text();
    memo.SetBounds(s.Rect.Left, s.Rect.Top, s.Rect.Width, s.Rect.Height);
    memo.SetText(s.Text);
    memo.Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    for (TvqxComponent* nested : memo.Objects())
      if (auto* view = dynamic_cast<TvqxReportComponent*>(nested)) view->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    memo.SetText(saved);
    memo.SetBounds(l, t, mw, mh);
    if (memo.OnBeforePrint().empty()) continue;
    // A memo with script behind it: four red strokes in its top-left corner.
    canvas.Save();
    TPen pen;
    pen.Color = clRed;
    canvas.SetPen(pen);
    const double x = offsetX + s.Rect.Left * scaleX, y = offsetY + s.Rect.Top * scaleY;
    for (int i = 0; i < 4; ++i) canvas.Line({x + 1 + 2 * i * scaleX, y + 1}, {x + 1 + 2 * i * scaleX, y + 1 + 5 * scaleY});
    canvas.Restore();
  }
}

// Puts a dropped object into the template memo under its top left corner. Cross-tabs and
// subreports are refused. Edges count for the memo to the right or below, so a point on a shared
// edge has one owner. Before the sample has been listed there is nothing to hit, and the result is
// false.
bool TvqxCustomCrossView::ContainerAdd(TvqxComponent* object) {
  if (!object || dynamic_cast<TvqxCustomCrossView*>(object) || dynamic_cast<TvqxSubreport*>(object)) return false;
  const double x = object->AbsLeft(), y = object->AbsTop();
  for (const auto& [memo, r, text] : FAllMemos) {
    if (x < r.Left || x >= r.Right() || y < r.Top || y >= r.Bottom()) continue;
    // The tags of all nested objects, not just of this memo, since InitMemos makes names from
    // them. The smallest free number is used: with 1, 2 and 4 taken, the new object gets 3.
    std::vector<std::int64_t> used;
    for (const MemoList* list : {&FCellMemos, &FCellHeaderMemos, &FColumnMemos, &FColumnTotalMemos, &FRowMemos,
                                 &FRowTotalMemos, &FCornerMemos})
      for (TvqxCustomMemoView* m : list->View)
        for (TvqxComponent* nested : m->Objects()) used.push_back(nested->Tag());
    std::int64_t tag = 1;
    while (std::find(used.begin(), used.end(), tag) != used.end()) ++tag;
    // The object leaves its old parent and owner before it is renamed and placed. Its absolute
    // position was read at the top, because it depends on the parent that is removed here.
    object->SetParent(nullptr);
    if (TComponent* owner = object->Owner()) owner->RemoveComponent(object);
    object->SetName({});
    // From here on the position counts from the memo's corner: an object at 120 over a memo that
    // starts at 100 gets 20.
    object->SetBounds(x - r.Left, y - r.Top, object->Width(), object->Height());
    object->SetTag(tag);
    object->SetName(Name() + "Object" + IntToStr(tag));
    object->SetParent(memo);
    return true;
  }
  return false;
}

// ---- the two kinds --------------------------------------------------------------------------------

void TvqxCustomCrossView::RenameFields(StringList& fields, std::string_view stem, int n) {
  // One level gets the bare stem, several are numbered from 1: "Row" alone, or "Row1" and "Row2".
  // Zero levels leave the list empty.
  fields.Clear();
  if (n == 1) {
    fields.Add(std::string(stem));
    return;
  }
  for (int i = 1; i <= n; ++i) fields.Add(std::string(stem) + IntToStr(i));
}

TvqxCrossView::TvqxCrossView(TComponent* owner) : TvqxCustomCrossView(owner) {
  RenameFields(CellFields(), "Cell", CellLevels());
  RenameFields(ColumnFields(), "Column", ColumnLevels());
  RenameFields(RowFields(), "Row", RowLevels());
}

void TvqxCrossView::SetCellLevels(std::int32_t n) {
  TvqxCustomCrossView::SetCellLevels(n);
  // Uses the count now in force rather than `n`, because the base class may have refused `n`. The
  // column and row setters do the same.
  RenameFields(CellFields(), "Cell", CellLevels());
}

void TvqxCrossView::SetColumnLevels(std::int32_t n) {
  TvqxCustomCrossView::SetColumnLevels(n);
  RenameFields(ColumnFields(), "Column", ColumnLevels());
}

void TvqxCrossView::SetRowLevels(std::int32_t n) {
  TvqxCustomCrossView::SetRowLevels(n);
  RenameFields(RowFields(), "Row", RowLevels());
}

// The program supplies the values itself, so no fields are compared. Rows and columns may have no
// levels, but at least one cell level is needed.
bool TvqxCrossView::IsCrossValid() const { return CellLevels() > 0 && RowLevels() >= 0 && ColumnLevels() >= 0; }

// One field is needed for each level; AddValue checks this for each record and throws if a count
// differs.
bool TvqxDBCrossView::IsCrossValid() const {
  return DataSet() && CellLevels() > 0 && static_cast<int>(GetRowFields().Count()) == RowLevels() &&
         static_cast<int>(GetColumnFields().Count()) == ColumnLevels() &&
         static_cast<int>(GetCellFields().Count()) == CellLevels();
}

// Adds one tuple for each record, from the first to the end. It neither starts a new matrix nor
// ends it, so the values join what is already there. Without a data set or a report it does
// nothing.
void TvqxDBCrossView::FillMatrix() {
  TvqxDataSet* data = DataSet();
  TvqxReport* report = Report();
  if (!data || !report) return;
  data->Open();
  StringList fields;
  data->GetFieldList(fields);
  fields.SetSorted(true);
  const auto values = [&](const StringList& lines) {
    TvqxCrossTuple out;
    out.reserve(lines.Count());
    for (const std::string& line : lines) {
      size_t at = 0;
      // A line that is the name of a field gives the field's value; anything else is calculated by
      // the report as an expression. "Amount" is read from the record, "Amount * 2" is calculated.
      out.push_back(fields.Find(line, at) ? data->GetValue(line) : report->Calc(line));
    }
    return out;
  };
  data->First();
  using Clock = std::chrono::steady_clock;
  Clock::time_point breath = Clock::now();
  while (!data->Eof()) {
    // Lets the user interface react during a long loop, but not more often than every 50 ms, as
    // handling messages for each record would slow the filling. It is left out when the engine is
    // set to run thread-safe.
    if (!report->EngineOptions().EnableThreadSafe && Clock::now() - breath > std::chrono::milliseconds(50)) {
      GetUiService().ProcessMessages();
      breath = Clock::now();
    }
    // Checked right after the messages, where a request to stop may have arrived. The records read
    // so far remain in the matrix.
    if (report->Terminated()) return;
    AddValue(values(GetRowFields()), values(GetColumnFields()), values(GetCellFields()));
    data->Next();
  }
}

}  // namespace vqx
