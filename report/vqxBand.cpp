/*
 * Describes the band classes and the subreport to the property system and holds the behaviour that
 * bands share. Each StaticClass builds its description on the first call, and the simpler bands
 * are little more than a list of property names. A band owns its fill, frame and gaps. Its links
 * to a child, a data set or the fill memo, like a subreport's link to its page, rest on
 * notifications: the setters make the link and Notification clears it when the other object goes.
 * CreateFillMemo turns the band's fill and frame into a memo inside the band.
 */
#include "report/vqxBand.h"

#include "report/res/vqxRes.h"
#include "report/vqxMemoView.h"

#include <string_view>
#include <vector>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxFont.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxPage.h"

namespace vqx {
namespace {

constexpr std::string_view kShiftEngines[] = {"seLinear", "seTree", "seDontShift"};
constexpr std::string_view kToNRowsModes[] = {"rmCount", "rmAddToCount", "rmTillPageEnds"};

}  // namespace

// The properties bands publish beyond the band base, by name, with their defaults. Each band
// class lists the names it publishes, in its template order.
struct TvqxBandPublished {
  // Appends the properties in the order of `names`, so a class can call it several times and slip
  // its own properties in between. A name without a branch here throws when the class description
  // is first built, not at compile time.
  template <class T, class B>
  static void Add(ClassDef<T, B>& d, const std::vector<std::string_view>& names) {
    for (std::string_view n : names) {
      if (n == "AllowSplit") d.template Prop<&TvqxBand::FAllowSplit>("AllowSplit").Default(false);
      else if (n == "Child") d.template Prop<&TvqxBand::Child, &TvqxBand::SetChild>("Child");
      else if (n == "KeepChild") d.template Prop<&TvqxBand::FKeepChild>("KeepChild").Default(false);
      else if (n == "PrintChildIfInvisible")
        d.template Prop<&TvqxBand::FPrintChildIfInvisible>("PrintChildIfInvisible").Default(false);
      else if (n == "StartNewPage") d.template Prop<&TvqxBand::FStartNewPage>("StartNewPage").Default(false);
      else if (n == "Stretched") d.template Prop<&TvqxBand::FStretched>("Stretched").Default(false);
      else if (n == "ShiftEngine")
        d.template Prop<&TvqxBand::FShiftEngine>("ShiftEngine").Enum(kShiftEngineInfo).Default(seTree);
      else if (n == "OutlineText") d.template Prop<&TvqxBand::FOutlineText>("OutlineText");
      else if (n == "PrintOnFirstPage") d.template Prop<&TvqxBand::FPrintOnFirstPage>("PrintOnFirstPage").Default(true);
      else if (n == "PrintOnLastPage") d.template Prop<&TvqxBand::FPrintOnLastPage>("PrintOnLastPage").Default(true);
      else if (n == "ReprintOnNewPage")
        d.template Prop<&TvqxBand::FReprintOnNewPage>("ReprintOnNewPage").Default(false);
      else if (n == "HideIfSingleDataRecord")
        d.template Prop<&TvqxBand::FHideIfSingleDataRecord>("HideIfSingleDataRecord").Default(false);
      else if (n == "ToNRows") d.template Prop<&TvqxBand::FToNRows>("ToNRows").Default(0);
      else if (n == "ToNRowsMode")
        d.template Prop<&TvqxBand::FToNRowsMode>("ToNRowsMode").Enum(kToNRowsModeInfo).Default(rmCount);
      else if (n == "PrintOnTop") d.template Prop<&TvqxBand::FPrintOnTop>("PrintOnTop").Default(false);
      else throw std::logic_error("unknown band property " + std::string(n));
    }
  }
};

namespace {

template <class T, class B = TvqxBand>
ClassInfo BandClass(std::string_view name, const std::vector<std::string_view>& props) {
  ClassDef<T, B> d(name);
  TvqxBandPublished::Add(d, props);
  return d.Build();
}

const std::vector<std::string_view>& TitleProps() {
  // As a function-local static, the list exists by the time a StaticClass first asks for it,
  // whatever the order of initialisation across source files.
  static const std::vector<std::string_view> props{"AllowSplit",   "Child",     "KeepChild",  "PrintChildIfInvisible",
                                                   "StartNewPage", "Stretched", "ShiftEngine"};
  return props;
}

}  // namespace

const EnumInfo kShiftEngineInfo{"TvqxShiftEngine", kShiftEngines};
const EnumInfo kToNRowsModeInfo{"TvqxToNRowsMode", kToNRowsModes};

// ---- fill gaps ------------------------------------------------------------------------------------

const ClassInfo& TvqxFillGaps::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxFillGaps>("TvqxFillGaps")
                                    .Prop<&TvqxFillGaps::Top>("Top").Default(0)
                                    .Prop<&TvqxFillGaps::Left>("Left").Default(0)
                                    .Prop<&TvqxFillGaps::Bottom>("Bottom").Default(0)
                                    .Prop<&TvqxFillGaps::Right>("Right").Default(0)
                                    .Build();
  return info;
}

void TvqxFillGaps::Assign(const Persistent& source) {
  if (const auto* g = dynamic_cast<const TvqxFillGaps*>(&source)) *this = *g;
}

// ---- band base --------------------------------------------------------------------------------------

const ClassInfo& TvqxBand::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxBand, TvqxReportComponent>("TvqxBand")
          .Prop<&TvqxComponent::AllowMirrorMode, &TvqxComponent::SetAllowMirrorMode>("AllowMirrorMode").Default(false)
          .Prop<&TvqxBand::FillType, &TvqxBand::SetFillType>("FillType").Enum(kFillTypeInfo)
          .Prop<&TvqxBand::Fill, &TvqxBand::SetFill>("Fill")
          .Prop<&TvqxBand::FillGap, &TvqxBand::SetFillGap>("FillGap")
          .Prop<&TvqxBand::Frame, &TvqxBand::SetFrame>("Frame")
          .Prop<&TvqxBand::GetFont, &TvqxBand::PutFont>("Font").Stored<&TvqxComponent::IsFontStored>()
          .Prop<&TvqxComponent::Height, &TvqxComponent::SetHeight>("Height")
          .Prop<&TvqxComponent::Left, &TvqxComponent::SetLeft>("Left")
          .Prop<&TvqxComponent::ParentFont, &TvqxComponent::SetParentFont>("ParentFont").Default(true)
          .Prop<&TvqxComponent::Restrictions, &TvqxComponent::SetRestrictions>("Restrictions")
              .Enum(kRestrictionsInfo).Default(TvqxRestrictions{})
          .Prop<&TvqxComponent::Top, &TvqxComponent::SetTop>("Top")
          .Prop<&TvqxBand::FVertical>("Vertical").Default(false)
          .Prop<&TvqxComponent::Visible, &TvqxComponent::SetVisible>("Visible").Default(true)
          .Prop<&TvqxComponent::Width, &TvqxComponent::SetWidth>("Width")
          .Prop<&TvqxBand::FOnAfterCalcHeight>("OnAfterCalcHeight").Event()
          .Prop<&TvqxBand::FOnAfterPrint>("OnAfterPrint").Event()
          .Prop<&TvqxBand::FOnBeforePrint>("OnBeforePrint").Event()
          .Build();
  return info;
}

TvqxBand::TvqxBand(TComponent* owner)
    : TvqxReportComponent(owner),
      FFill(std::make_unique<TvqxBrushFill>()),
      FFrame(std::make_unique<TvqxFrame>()),
      FFillGap(std::make_unique<TvqxFillGaps>()) {
  FComponentStyle.Include(cstAcceptsChildren);
}

TvqxBand::~TvqxBand() {
  // The child may outlive this band, so the band withdraws its notification request; otherwise the
  // child would later report its end to an object that is gone.
  if (FChild) FChild->RemoveFreeNotification(this);
  DisposeFillMemo();
}

std::string TvqxBand::GetBandName() const {
  // Cuts the first "Tvqx" and then the first "Band" out of the class name: TvqxPageHeader gives
  // PageHeader and TvqxDataBand4 gives Data4.
  std::string name(ClassName());
  if (const size_t p = name.find("Tvqx"); p != std::string::npos) name.erase(p, 4);
  if (const size_t p = name.find("Band"); p != std::string::npos) name.erase(p, 4);
  return name;
}

void TvqxBand::SetChild(TvqxBand* child) {
  // Follows the chain that would hang below this band. If a header already has a footer as its
  // child, giving that footer the header walks header, then footer, and throws. The test comes
  // before any change, so a refused call leaves the old child in place. Null skips the loop and
  // just clears the link.
  for (TvqxBand* b = child; b; b = b->FChild)
    if (b == this) throw EVqxError(vqxResources().Get("clCirRefNotAllow"));
  if (FChild == child) return;
  if (FChild) FChild->RemoveFreeNotification(this);
  FChild = child;
  if (FChild) FChild->FreeNotification(this);
}

void TvqxBand::Notification(TComponent* component, TOperation operation) {
  TvqxReportComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FChild) FChild = nullptr;
  if (operation == TOperation::opRemove) ClearLink(FFillMemo, component);
}

void TvqxBand::CreateFillMemo() {
  if (IsNullBand() || !HasOwnAppearance()) return;
  if (!FFillMemo) {
    SetLink(FFillMemo, new TvqxMemoView(this));
    FFillMemo->SetAlign(baHidden);
  }
  // The memo is moved to the front of the list, ahead of the band's other objects. Index 0 needs
  // no move, and a negative one means the memo is not in the list.
  const auto at = Objects().IndexOf(FFillMemo);
  if (at > 0) Objects().Move(static_cast<size_t>(at), 0);
  // Copied on each call and not only on creation, so a memo kept from an earlier call takes on the
  // band's present fill, frame and size.
  FFillMemo->SetFill(*FFill);
  FFillMemo->SetFrame(*FFrame);
  FFillMemo->SetBounds(FFillGap->Left, FFillGap->Top, FWidth - FFillGap->Right, FHeight - FFillGap->Bottom);
}

// Deleting null does nothing, so this can be called for a band that never had a memo. The pointer
// is not reset here; clearing the link is left to Notification when the memo is removed.
void TvqxBand::DisposeFillMemo() { delete FFillMemo; }

// The helper gets the owning pointer itself and can put another fill object in its place, so do
// not keep a pointer to the fill across SetFill or SetFillType.
void TvqxBand::SetFill(const TvqxCustomFill& fill) { vqxAssignFill(FFill, fill); }

void TvqxBand::SetFillType(TvqxFillType type) { vqxSetFillType(FFill, type); }

bool TvqxBand::HasOwnAppearance() const noexcept {
  // A fill of another class counts as the band's own appearance whatever its settings, because the
  // cast gives null and plainFill turns false. A brush fill counts only if its background,
  // foreground or style departs from the values tested here.
  const auto* brush = dynamic_cast<const TvqxBrushFill*>(FFill.get());
  const bool plainFill = brush && brush->BackColor() == clNone && brush->ForeColor() == clBlack && brush->Style() == bsSolid;
  return !plainFill || !FFrame->Typ().Empty();
}

bool TvqxBand::IsContain(double x, double y) const {
  // Widens the area so that thin bands can be hit. A horizontal band at 0, 100, 700 wide and 20
  // high, with a header of 18, answers for x from 0 to 702 and y from 82 to 121. With height 0, b
  // grows from 1 to 5; with width 0, both sides reach out by 4. A vertical band has its header on
  // the left instead of above.
  const double wTol = FWidth == 0 ? 4 : 0;
  const double hTol = (FWidth != 0 && FHeight == 0) ? 4 : 0;
  const double r = FWidth == 0 ? 4 : 2;
  const double b = hTol + 1;
  const double l = FVertical ? FBandDesignHeader : wTol;
  const double t = FVertical ? hTol : FBandDesignHeader;
  const double ax = AbsLeft(), ay = AbsTop();
  return x >= ax - l && x <= ax + FWidth + r && y >= ay - t && y <= ay + FHeight + b;
}

void TvqxBand::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // The band's own fill and frame; the designer adds its caption strip.
  const int x = static_cast<int>(Round(AbsLeft() * scaleX + offsetX));
  // Each edge is rounded from its own absolute position, not from a rounded start plus a rounded
  // size, so bands that touch share an edge: at scale 1.5 and offset 0, one from 0 to 5 ends at
  // Round(7.5), where the next one begins.
  const int y = static_cast<int>(Round(AbsTop() * scaleY + offsetY));
  const int x1 = static_cast<int>(Round((AbsLeft() + FWidth) * scaleX + offsetX));
  const int y1 = static_cast<int>(Round((AbsTop() + FHeight) * scaleY + offsetY));
  FFill->Draw(canvas, x, y, x1, y1, scaleX, scaleY);
  FFrame->Draw(canvas, x, y, x1, y1, scaleX, scaleY);
}

// ---- data bands and group headers ------------------------------------------------------------------

const ClassInfo& TvqxDataBand::StaticClass() {
  // Shared and own properties alternate to keep one fixed order of publication; merging the calls
  // to Add would change it.
  static const ClassInfo info = [] {
    ClassDef<TvqxDataBand, TvqxBand> d("TvqxDataBand");
    TvqxBandPublished::Add(d, {"AllowSplit", "Child"});
    d.Prop<&TvqxDataBand::FColumns>("Columns").Default(0)
        .Prop<&TvqxDataBand::FColumnWidth>("ColumnWidth")
        .Prop<&TvqxDataBand::FColumnGap>("ColumnGap")
        .Prop<&TvqxDataBand::DataSet, &TvqxDataBand::SetDataSet>("DataSet")
        .Prop<&TvqxDataBand::FDataSetName>("DataSetName")
        .Prop<&TvqxDataBand::FFooterAfterEach>("FooterAfterEach").Default(false)
        .Prop<&TvqxDataBand::FFilter>("Filter");
    TvqxBandPublished::Add(d, {"KeepChild"});
    d.Prop<&TvqxDataBand::FKeepFooter>("KeepFooter").Default(false)
        .Prop<&TvqxDataBand::FKeepHeader>("KeepHeader").Default(false)
        .Prop<&TvqxDataBand::FKeepTogether>("KeepTogether").Default(false);
    TvqxBandPublished::Add(d, {"OutlineText", "PrintChildIfInvisible"});
    d.Prop<&TvqxDataBand::FPrintIfDetailEmpty>("PrintIfDetailEmpty").Default(false)
        .Prop<&TvqxDataBand::FRowCount>("RowCount");
    TvqxBandPublished::Add(d, {"StartNewPage", "Stretched", "ShiftEngine"});
    d.Prop<&TvqxDataBand::FOnMasterDetail>("OnMasterDetail").Event();
    return d.Build();
  }();
  return info;
}

TvqxDataBand::TvqxDataBand(TComponent* owner) : TvqxBand(owner) {}
TvqxDataBand::~TvqxDataBand() = default;

TvqxDataSet* TvqxDataBand::VirtualDataSet() {
  // Created when first asked for and owned by the band, so the pointer returned is good only while
  // the band lives. The row count is set again on each call, so a changed RowCount takes effect
  // the next time.
  if (!FVirtualDataSet) {
    FVirtualDataSet = std::make_unique<TvqxUserDataSet>(nullptr);
    FVirtualDataSet->SetRangeEnd(reCount);
  }
  FVirtualDataSet->SetRangeEndCount(FRowCount);
  return FVirtualDataSet.get();
}

void TvqxDataBand::SetDataSet(TvqxDataSet* dataSet) {
  // Clearing the link with null leaves FDataSetName alone, so the name of the last data set is
  // still there.
  SetLink(FDataSet, dataSet);
  if (dataSet) FDataSetName = dataSet->UserName();
}

void TvqxDataBand::Notification(TComponent* component, TOperation operation) {
  TvqxBand::Notification(component, operation);
  if (operation == TOperation::opRemove) ClearLink(FDataSet, component);
}

void TvqxDataBand::SetCurColumn(std::int32_t column) {
  // With 3 columns of width 200 and a gap of 10, column 3 lies at 420, while column 4 wraps to
  // column 1 at 0. Reaching column 1 also resets FMaxY, so its value from the previous round does
  // not carry over.
  if (column > FColumns) column = 1;
  FCurColumn = column;
  if (FCurColumn == 1) FMaxY = 0;
  SetLeft((FColumnWidth + FColumnGap) * (FCurColumn - 1));
}

const ClassInfo& TvqxGroupHeader::StaticClass() {
  static const ClassInfo info = [] {
    ClassDef<TvqxGroupHeader, TvqxBand> d("TvqxGroupHeader");
    TvqxBandPublished::Add(d, {"AllowSplit", "Child"});
    d.Prop<&TvqxGroupHeader::FCondition>("Condition")
        .Prop<&TvqxGroupHeader::FDrillDown>("DrillDown").Default(false)
        .Prop<&TvqxGroupHeader::FExpandDrillDown>("ExpandDrillDown").Default(false);
    TvqxBandPublished::Add(d, {"KeepChild"});
    d.Prop<&TvqxGroupHeader::FKeepTogether>("KeepTogether").Default(false);
    TvqxBandPublished::Add(d, {"ReprintOnNewPage", "OutlineText", "PrintChildIfInvisible"});
    d.Prop<&TvqxGroupHeader::FResetPageNumbers>("ResetPageNumbers").Default(false)
        .Prop<&TvqxGroupHeader::FShowFooterIfDrillDown>("ShowFooterIfDrillDown").Default(false)
        .Prop<&TvqxGroupHeader::FShowChildIfDrillDown>("ShowChildIfDrillDown").Default(false);
    TvqxBandPublished::Add(d, {"StartNewPage", "Stretched", "ShiftEngine"});
    d.Prop<&TvqxGroupHeader::FDrillName>("DrillName");
    return d.Build();
  }();
  return info;
}

// ---- the band classes ----------------------------------------------------------------------------

#define VQX_BAND_INFO(Name, Base, ...)                                        \
  const ClassInfo& Name::StaticClass() {                                      \
    static const ClassInfo info = BandClass<Name, Base>(#Name, __VA_ARGS__);  \
    return info;                                                              \
  }
// The commas in a braced list split it into several macro arguments, which __VA_ARGS__ joins
// again. The class name doubles as the published name. An empty list, as for the data bands, means
// that the class adds nothing to what its base publishes.
VQX_BAND_INFO(TvqxReportTitle, TvqxBand, TitleProps())
VQX_BAND_INFO(TvqxReportSummary, TvqxBand, TitleProps())
VQX_BAND_INFO(TvqxPageHeader, TvqxBand,
              {"Child", "PrintChildIfInvisible", "PrintOnFirstPage", "Stretched", "ShiftEngine"})
VQX_BAND_INFO(TvqxPageFooter, TvqxBand, {"PrintOnFirstPage", "PrintOnLastPage"})
VQX_BAND_INFO(TvqxHeader, TvqxBand,
              {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "ReprintOnNewPage", "StartNewPage",
               "Stretched", "ShiftEngine"})
VQX_BAND_INFO(TvqxFooter, TvqxBand,
              {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched", "ShiftEngine"})
VQX_BAND_INFO(TvqxMasterData, TvqxDataBand, {})
VQX_BAND_INFO(TvqxDetailData, TvqxDataBand, {})
VQX_BAND_INFO(TvqxSubdetailData, TvqxDataBand, {})
VQX_BAND_INFO(TvqxDataBand4, TvqxDataBand, {})
VQX_BAND_INFO(TvqxDataBand5, TvqxDataBand, {})
VQX_BAND_INFO(TvqxDataBand6, TvqxDataBand, {})
VQX_BAND_INFO(TvqxGroupFooter, TvqxBand,
              {"AllowSplit", "Child", "HideIfSingleDataRecord", "KeepChild", "PrintChildIfInvisible", "Stretched",
               "ShiftEngine"})
VQX_BAND_INFO(TvqxChild, TvqxBand,
              {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched",
               "ShiftEngine", "ToNRows", "ToNRowsMode"})
VQX_BAND_INFO(TvqxColumnHeader, TvqxBand, {"Child", "Stretched", "ShiftEngine"})
VQX_BAND_INFO(TvqxColumnFooter, TvqxBand, {})
VQX_BAND_INFO(TvqxOverlay, TvqxBand, {"PrintOnTop"})
VQX_BAND_INFO(TvqxNullBand, TvqxBand, {})
#undef VQX_BAND_INFO

// ---- subreports -------------------------------------------------------------------------------------

const ClassInfo& TvqxSubreport::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxSubreport, TvqxView>("TvqxSubreport")
                                    .Prop<&TvqxSubreport::Page, &TvqxSubreport::SetPage>("Page")
                                    .Prop<&TvqxSubreport::FPrintOnParent>("PrintOnParent").Default(false)
                                    .Build();
  return info;
}

TvqxSubreport::TvqxSubreport(TComponent* owner) : TvqxView(owner) {
  FComponentStyle.Exclude(cstToPreview);
  Frame().SetTyp({ftLeft, ftRight, ftTop, ftBottom});
  TFont f;
  f.SetName("Tahoma");
  f.SetSize(8);
  SetFont(f);
  SetColor(12632256);
}

TvqxSubreport::~TvqxSubreport() {
  // A subreport inside the very page it shows goes while that page is being freed: then only
  // the notification link is undone, since the page's own fields are already gone.
  if (FPageComponent && FPageComponent->IsState(csDestroying)) {
    // FPageComponent is the same page held as a plain TComponent, which can still be used while
    // the page is being destroyed. With FPage set to null here, the SetPage call below returns at
    // once.
    FPageComponent->RemoveFreeNotification(this);
    FPage = nullptr;
    FPageComponent = nullptr;
  }
  SetPage(nullptr);
}

void TvqxSubreport::SetPage(TvqxReportPage* page) {
  if (page == FPage) return;
  if (FPage) {
    // The page may have been given to another subreport since, so its back link is cleared only if
    // it still points here.
    if (FPage->SubReport() == this) FPage->SetSubReport(nullptr);
    FPage->RemoveFreeNotification(this);
  }
  FPage = page;
  // The conversion to the base class is made while the page is whole, so that the destructor and
  // Notification can use the pointer when only the base part remains.
  FPageComponent = page;
  if (FPage) {
    FPage->SetSubReport(this);
    FPage->FreeNotification(this);
  }
}

void TvqxSubreport::Notification(TComponent* component, TOperation operation) {
  TvqxView::Notification(component, operation);
  // The fields are dropped directly and not through SetPage, which would call into a page that is
  // going away.
  if (operation == TOperation::opRemove && component == FPageComponent) {
    FPage = nullptr;
    FPageComponent = nullptr;
  }
}

std::string TvqxBand::GetDescription() const { return vqxResources().Get("obBand"); }

std::string TvqxDataBand::GetDescription() const { return vqxResources().Get("obDataBand"); }

std::string TvqxSubreport::GetDescription() const { return vqxResources().Get("obSubRep"); }

}  // namespace vqx
