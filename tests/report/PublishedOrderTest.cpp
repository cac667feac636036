// Templates write properties in published order, so each class's order is part of the file
// format: one row per class, its own published properties in the order it publishes them (the
// tail of the whole list, after what its bases publish). A row that starts at the class's first
// property is its whole list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/vqxReflection.h"
#include "report/data/vqxCustomDataset.h"
#include "report/data/vqxCustomQuery.h"
#include "report/data/vqxDBDataset.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxDisplayFormat.h"
#include "report/vqxFill.h"
#include "report/vqxFrame.h"
#include "report/vqxHighlight.h"
#include "report/vqxHyperlink.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxShapeView.h"
#include "report/vqxStyles.h"
#include "report/vqxVariables.h"
#include "report/vqxView.h"

namespace vqx {
namespace {

using Names = std::vector<std::string_view>;

// Ties one class to the names expected at the end of its property list. The test reads the real
// list through Class and compares its last Tail.size() names with Tail. Whatever comes before them
// is checked against the parent class instead, so a row needs to spell out just the part that its
// own class is responsible for.
struct OrderRow {
  // Holds the address of the class's static accessor instead of a reference to the class
  // information. Filling the table therefore calls nothing in the classes; the accessor runs when
  // the test reaches the row, after the static objects of this source are set up.
  const ClassInfo& (*Class)();
  // Compared name by name, including order and count. An empty list is a valid expectation: it
  // says that the class adds nothing, as for TvqxColumnFooter, and then the entire property list
  // has to be explained by the parent. The views point at string literals, which live as long as
  // the program.
  Names Tail;
};

// Band properties shared by several band classes, in their template order.
const Names kTitleBand{"AllowSplit",   "Child",     "KeepChild",  "PrintChildIfInvisible",
                       "StartNewPage", "Stretched", "ShiftEngine"};
// Seven rows share these 21 names: TvqxDataBand and the six concrete data bands. Sharing states
// that the concrete bands add nothing of their own. If one of them published a further property
// after these, its last 21 names would begin at "Child" instead of "AllowSplit" and its row would
// fail. The list has to stay above kRows, because the rows copy it while the table is being
// initialized, and objects in one source are initialized in the order they are defined.
const Names kDataBand{"AllowSplit",   "Child",        "Columns",   "ColumnWidth",          "ColumnGap",
                      "DataSet",      "DataSetName",  "FooterAfterEach",                   "Filter",
                      "KeepChild",    "KeepFooter",   "KeepHeader", "KeepTogether",        "OutlineText",
                      "PrintChildIfInvisible",        "PrintIfDetailEmpty",                "RowCount",
                      "StartNewPage", "Stretched",    "ShiftEngine", "OnMasterDetail"};

// The order of the rows does not matter to the test, because it finds the parent through the class
// information and not through a neighbouring row. The order of names inside a row does matter: a
// property that is added, moved or dropped within that part of the class's list makes the row
// fail. Editing a row to make the test pass again therefore accepts a change in what templates
// contain. A class without a row is not compared with anything here, so a new class needs its own
// entry to be covered.
const OrderRow kRows[] = {
    // ---- component bases ----
    {&TvqxReportComponent::StaticClass, {"Name", "Tag", "Description", "IndexTag"}},
    {&TvqxView::StaticClass,
     {"Anchors", "AllowMirrorMode", "Align", "AllowVectorExport", "Printable", "ShiftMode", "Left", "Top", "Width",
      "Height", "GroupIndex", "Restrictions", "Visible", "OnAfterData", "OnAfterPrint", "OnBeforePrint",
      "OnContentChanged", "OnMouseEnter", "OnMouseLeave", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnPreviewClick",
      "OnPreviewDblClick", "Hyperlink", "Hint", "ShowHint", "Visibility"}},
    {&TvqxStretcheable::StaticClass, {"CanShrink", "StretchMode"}},

    // ---- text objects ----
    {&TvqxMemoView::StaticClass,
     {"FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth", "AllowExpressions", "AllowHTMLTags",
      "BrushStyle", "CharSpacing", "Clipped", "Color", "DataField", "DataSet", "DataSetName", "DisplayFormat",
      "ExpressionDelimiters", "FlowTo", "Font", "Frame", "FillType", "Fill", "GapX", "GapY", "HAlign", "HideZeros",
      "Highlight", "LineSpacing", "Memo", "ParagraphGap", "ParentFont", "Processing", "Rotation", "RTLReading", "Style",
      "SuppressRepeated", "Duplicates", "Underlines", "UnderlinesTextMode", "UseDefaultCharset", "WordBreak",
      "WordWrap", "Wysiwyg", "VAlign"}},
    {&TvqxSysMemoView::StaticClass,
     {"FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth", "CharSpacing", "Color",
      "DisplayFormat", "Font", "Frame", "FillType", "Fill", "GapX", "GapY", "HAlign", "HideZeros", "Highlight", "Memo",
      "ParentFont", "Rotation", "RTLReading", "Style", "SuppressRepeated", "Duplicates", "VAlign", "WordWrap"}},
    {&TvqxFormat::StaticClass, {"DecimalSeparator", "ThousandSeparator", "FormatStr", "Kind"}},
    {&TvqxHighlight::StaticClass,
     {"Active", "ApplyFont", "ApplyFill", "ApplyFrame", "Font", "Color", "Condition", "InteractiveType", "FillType",
      "Fill", "Frame", "Visible"}},

    // ---- frames, fills, hyperlinks and simple views ----
    {&TvqxFrameLine::StaticClass, {"Color", "Style", "Width"}},
    {&TvqxFrame::StaticClass,
     {"Color", "DropShadow", "ShadowColor", "ShadowWidth", "Style", "Typ", "Width", "LeftLine", "TopLine", "RightLine",
      "BottomLine"}},
    {&TvqxBrushFill::StaticClass, {"BackColor", "ForeColor", "Style"}},
    {&TvqxGradientFill::StaticClass, {"StartColor", "EndColor", "GradientStyle"}},
    {&TvqxGlassFill::StaticClass, {"Color", "Blend", "Hatch", "Orientation"}},
    {&TvqxHyperlink::StaticClass,
     {"Kind", "DetailReport", "DetailPage", "Expression", "ReportVariable", "TabCaption", "Value", "ValuesSeparator"}},
    {&TvqxShapeView::StaticClass, {"Color", "Cursor", "Curve", "FillType", "Fill", "Frame", "Shape", "TagStr", "URL"}},
    {&TvqxLineView::StaticClass,
     {"Color", "TagStr", "ArrowEnd", "ArrowLength", "ArrowSolid", "ArrowStart", "ArrowWidth", "Frame", "Diagonal"}},
    {&TvqxPictureView::StaticClass,
     {"Cursor", "AutoSize", "Center", "DataField", "DataSet", "DataSetName", "Frame", "FillType", "Fill", "FileLink",
      "ImageIndex", "KeepAspectRatio", "Picture", "Stretched", "TagStr", "URL", "HightQuality", "Transparent",
      "TransparentColor"}},

    // ---- pages ----
    {&TvqxPage::StaticClass, {"Name", "Tag", "Font", "Visible"}},
    {&TvqxReportPage::StaticClass,
     {"Name",
      "Tag",
      "Font",
      "Visible",
      "Orientation",
      "PaperWidth",
      "PaperHeight",
      "PaperSize",
      "LeftMargin",
      "RightMargin",
      "TopMargin",
      "BottomMargin",
      "MirrorMargins",
      "Columns",
      "ColumnWidth",
      "ColumnPositions",
      "Bin",
      "BinOtherPages",
      "BackPicture",
      "BackPictureVisible",
      "BackPicturePrintable",
      "BackPictureStretched",
      "PageCount",
      "Color",
      "DataSet",
      "DataSetName",
      "Duplex",
      "Frame",
      "EndlessHeight",
      "EndlessWidth",
      "LargeDesignHeight",
      "MirrorMode",
      "OutlineText",
      "PrintIfEmpty",
      "PrintOnPreviousPage",
      "ShowTitleOnPreviousPage",
      "ResetPageNumbers",
      "TitleBeforeHeader",
      "HGuides",
      "VGuides",
      "OnAfterPrint",
      "OnBeforePrint",
      "OnManualBuild"}},
    {&TvqxDataPage::StaticClass, {"Left", "Top", "Width", "Height"}},
    {&TvqxDialogPage::StaticClass,
     {"BorderStyle", "Caption", "Color", "DoubleBuffered", "Height", "ClientHeight", "Left", "Position", "Top",
      "Width", "Scaled", "ClientWidth", "WindowState", "OnActivate", "OnClick", "OnCloseQuery", "OnDeactivate",
      "OnHide", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnShow", "OnResize"}},

    // ---- bands ----
    {&TvqxBand::StaticClass,
     {"Name", "Tag", "Description", "IndexTag", "AllowMirrorMode", "FillType", "Fill", "FillGap", "Frame", "Font",
      "Height", "Left", "ParentFont", "Restrictions", "Top", "Vertical", "Visible", "Width", "OnAfterCalcHeight",
      "OnAfterPrint", "OnBeforePrint"}},
    {&TvqxFillGaps::StaticClass, {"Top", "Left", "Bottom", "Right"}},
    {&TvqxReportTitle::StaticClass, kTitleBand},
    {&TvqxReportSummary::StaticClass, kTitleBand},
    {&TvqxPageHeader::StaticClass, {"Child", "PrintChildIfInvisible", "PrintOnFirstPage", "Stretched", "ShiftEngine"}},
    {&TvqxPageFooter::StaticClass, {"PrintOnFirstPage", "PrintOnLastPage"}},
    {&TvqxHeader::StaticClass,
     {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "ReprintOnNewPage", "StartNewPage", "Stretched",
      "ShiftEngine"}},
    {&TvqxFooter::StaticClass,
     {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched", "ShiftEngine"}},
    {&TvqxDataBand::StaticClass, kDataBand},
    {&TvqxMasterData::StaticClass, kDataBand},
    {&TvqxDetailData::StaticClass, kDataBand},
    {&TvqxSubdetailData::StaticClass, kDataBand},
    {&TvqxDataBand4::StaticClass, kDataBand},
    {&TvqxDataBand5::StaticClass, kDataBand},
    {&TvqxDataBand6::StaticClass, kDataBand},
    {&TvqxGroupHeader::StaticClass,
     {"AllowSplit", "Child", "Condition", "DrillDown", "ExpandDrillDown", "KeepChild", "KeepTogether",
      "ReprintOnNewPage", "OutlineText", "PrintChildIfInvisible", "ResetPageNumbers", "ShowFooterIfDrillDown",
      "ShowChildIfDrillDown", "StartNewPage", "Stretched", "ShiftEngine", "DrillName"}},
    {&TvqxGroupFooter::StaticClass,
     {"AllowSplit", "Child", "HideIfSingleDataRecord", "KeepChild", "PrintChildIfInvisible", "Stretched",
      "ShiftEngine"}},
    {&TvqxChild::StaticClass,
     {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched", "ShiftEngine",
      "ToNRows", "ToNRowsMode"}},
    {&TvqxColumnHeader::StaticClass, {"Child", "Stretched", "ShiftEngine"}},
    {&TvqxColumnFooter::StaticClass, {}},
    {&TvqxOverlay::StaticClass, {"PrintOnTop"}},
    {&TvqxSubreport::StaticClass, {"Page", "PrintOnParent"}},

    // ---- the report and its records ----
    // Of the report's events only the four that name script procedures are properties; the
    // host's callbacks are never stored. The preview control reference joins after
    // OldStyleProgress once the report holds one.
    {&TvqxReport::StaticClass,
     {"Name",
      "Tag",
      "Version",
      "ParentReport",
      "DataSet",
      "DataSetName",
      "DotMatrixReport",
      "EngineOptions",
      "IniFile",
      "OldStyleProgress",
      "PreviewOptions",
      "PrintOptions",
      "ReportOptions",
      "ScriptLanguage",
      "ScriptText",
      "ShowProgress",
      "StoreInDFM",
      "OnRunDialogs",
      "OnStartReport",
      "OnStopReport",
      "OnReportPrint"}},
    {&TvqxEngineOptions::StaticClass,
     {"ConvertNulls", "DoublePass", "MaxMemSize", "PrintIfEmpty", "SilentMode", "NewSilentMode", "TempDir",
      "UseFileCache", "IgnoreDevByZero", "IgnoreExprError"}},
    {&TvqxPreviewOptions::StaticClass,
     {"AllowEdit", "AllowPreviewEdit", "Buttons", "DoubleBuffered", "Maximized", "MDIChild", "Modal", "OutlineExpand",
      "OutlineVisible", "OutlineWidth", "PagesInCache", "ThumbnailVisible", "ShowCaptions", "Zoom", "ZoomMode",
      "PictureCacheInFile"}},
    {&TvqxPrintOptions::StaticClass,
     {"Copies", "Collate", "PageNumbers", "Printer", "PrintMode", "PrintOnSheet", "PrintPages", "Reverse",
      "ShowDialog", "SwapPageSize"}},
    {&TvqxReportOptions::StaticClass,
     {"Author", "Compressed", "ConnectionName", "CreateDate", "Description", "InitString", "Name", "LastChange",
      "Password", "Picture", "VersionBuild", "VersionMajor", "VersionMinor", "VersionRelease"}},
    {&TvqxStyleItem::StaticClass,
     {"Name", "Color", "Font", "Frame", "ApplyFont", "ApplyFill", "ApplyFrame", "FillType", "Fill"}},
    // The value is a stored record of its own, not a published property.
    {&TvqxVariable::StaticClass, {"Name"}},

    // ---- data sets ----
    {&TvqxDataSet::StaticClass,
     {"Enabled", "RangeBegin", "RangeEnd", "RangeEndCount", "UserName", "OnCheckEOF", "OnFirst", "OnNext", "OnPrior"}},
    {&TvqxUserDataSet::StaticClass, {"Fields", "OnGetValue", "OnNewGetValue", "OnGetBlobValue", "OnIsBlobField"}},
    {&TvqxCustomDBDataSet::StaticClass, {"CloseDataSource", "FieldAliases", "OpenDataSource", "OnClose", "OnOpen"}},
    {&TvqxDBDataset::StaticClass, {"DataSet", "DataSource", "BCDToCurrency"}},
    {&TvqxCustomDataset::StaticClass, {"Filter", "Filtered", "Master"}},
    {&TvqxCustomTable::StaticClass, {"MasterFields", "TableName", "IndexName", "IndexFieldNames"}},
    // The parameters are kept as the "Parameters" record rather than as a published collection.
    {&TvqxCustomQuery::StaticClass, {"IgnoreDupParams", "SQL", "SQLSchema"}},
    {&TvqxDBFTable::StaticClass, {"DBFCharset", "Active", "FilePath", "Translate"}},
    // The password lives for a run only and is never published.
    {&TvqxSQLiteDatabase::StaticClass,
     {"CharSet", "DatabaseName", "LoginPrompt", "Params", "UserName", "Options", "Connected"}},
    {&TvqxSQLiteQuery::StaticClass, {"Database"}},
};

// Flattens a class's property list to names, in the order Properties() yields them, with no
// sorting or removal of duplicates. Both checks in the test depend on that order. The result holds
// views, so no characters are copied and the property names must outlive it.
Names NamesOf(const ClassInfo& cls) {
  Names names;
  for (const PropInfo& p : cls.Properties()) names.push_back(p.Name);
  return names;
}

// `part` occurs in `whole` in the same order, gaps allowed.
bool IsSubsequence(const Names& part, const Names& whole) {
  // The search position moves forward and never back, which is what enforces the order. With whole
  // = Name, Tag, Font, Visible, the part Name, Font matches at positions 0 and 2. The part Font,
  // Name fails, because after Font is found at 2 the search for Name starts at 3.
  auto at = whole.begin();
  for (std::string_view name : part) {
    at = std::find(at, whole.end(), name);
    // This has to come before the increment below, since stepping past the end iterator is
    // undefined.
    if (at == whole.end()) return false;
    // Moves past the matched name so that it cannot be used twice. Without this step a part with
    // Tag listed two times would be accepted against a single Tag.
    ++at;
  }
  // An empty part never enters the loop and arrives here, so a row that covers the class's whole
  // list passes this check whatever the parent publishes.
  return true;
}

// Cuts each class's list in two. The last names must equal the row exactly, while the names before
// them must appear in the parent's list in the same relative order, with omissions allowed. With
// nine published names and a row of two, the cut falls after the seventh. Together the two checks
// catch a changed order as well as a new property that slipped in ahead of the row.
TEST(PublishedOrder, EachClassPublishesInItsOwnOrder) {
  for (const OrderRow& row : kRows) {
    const ClassInfo& cls = row.Class();
    // All rows run through the same assertions, so the trace adds the class name to a failure
    // message to show which row it belongs to.
    SCOPED_TRACE(cls.Name());
    const Names names = NamesOf(cls);
    // A list shorter than its row would put the cut before the beginning of the vector. The fatal
    // assertion prevents that, at the price of leaving the remaining rows unchecked.
    ASSERT_GE(names.size(), row.Tail.size());
    // The size is unsigned while iterator distances are signed; the cast makes the conversion
    // explicit. For an empty row the cut is the end itself, and the whole list counts as
    // inherited.
    const auto split = names.end() - static_cast<std::ptrdiff_t>(row.Tail.size());
    // Copies the end of the list so that two vectors are compared and a failure prints both in
    // full. It is not fatal, so the parent check and the later rows still run.
    EXPECT_EQ(Names(split, names.end()), row.Tail);
    // What precedes the row is inherited, in the parent's order (a class may leave some of it
    // out): the class publishes nothing of its own outside its row.
    const Names inherited(names.begin(), split);
    // NamesOf gives the parent's complete list, including what the parent took from its own bases,
    // so one step up is enough. A class without a parent gets an empty list, and then the check
    // passes only if nothing precedes the row.
    const Names parent = cls.Parent() ? NamesOf(*cls.Parent()) : Names{};
    EXPECT_TRUE(IsSubsequence(inherited, parent)) << ::testing::PrintToString(inherited);
  }
}

}  // namespace
}  // namespace vqx
