/*
 * Builds the property tables through which the page classes are described by name, and keeps a
 * report page's geometry consistent. A report page holds its paper sides and margins in
 * millimetres as the source values; the inherited pixel width and height are derived from them, so
 * each change of paper side, size code or direction ends in UpdateDimensions. AlignChildren
 * borrows that same pixel size for a while to lay out the bands within the margins, then derives
 * it again. Picture, colour and frame of the background live in one picture object the page owns.
 */
#include "report/vqxPage.h"
#include "report/res/vqxRes.h"

#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "platform/vqxFont.h"
#include "platform/vqxPicture.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxBand.h"
#include "report/vqxPaper.h"
#include "report/vqxPictureView.h"

namespace vqx {
namespace {

// EnumInfo receives only a type name and a list of names, so a name's position in the list is what
// ties it to its enumerator; keep the order when editing these lists.
constexpr std::string_view kOrientations[] = {"poPortrait", "poLandscape", "poReversePortrait", "poReverseLandscape"};
constexpr std::string_view kBorderStyles[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
constexpr std::string_view kPositions[] = {"poDesigned",       "poDefault",      "poDefaultPosOnly",  "poDefaultSizeOnly",
                                           "poScreenCenter",   "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
constexpr std::string_view kWindowStates[] = {"wsNormal", "wsMinimized", "wsMaximized"};
const EnumInfo kBorderStyleInfo{"TFormBorderStyle", kBorderStyles};
const EnumInfo kPositionInfo{"TPosition", kPositions};
const EnumInfo kWindowStateInfo{"TWindowState", kWindowStates};

// Both landscape forms count alike, so going from poLandscape to poReverseLandscape is not a
// change of sides for SetOrientation.
bool IsLandscape(TPrinterOrientation o) { return o == poLandscape || o == poReverseLandscape; }

}  // namespace

const EnumInfo kPrinterOrientationInfo{"TPrinterOrientation", kOrientations};

// ---- pages ------------------------------------------------------------------------------------

const ClassInfo& TvqxPage::StaticClass() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. Stored, Default and similar calls qualify the Prop just before them.
  static const ClassInfo info = ClassDef<TvqxPage, TvqxComponent>("TvqxPage")
                                    .Prop<&TvqxPage::GetFont, &TvqxPage::PutFont>("Font")
                                        .Stored<&TvqxComponent::IsFontStored>()
                                    .Prop<&TvqxComponent::Visible, &TvqxComponent::SetVisible>("Visible").Default(true)
                                    .Build();
  return info;
}

TvqxPage::TvqxPage(TComponent* owner) : TvqxComponent(owner) { FComponentStyle.Include(cstAcceptsChildren); }

// ---- report pages -------------------------------------------------------------------------------

const ClassInfo& TvqxReportPage::StaticClass() {
  // Order matters when values are applied from top to bottom: the setters of PaperWidth and
  // PaperHeight reset the size code to kUserPaperSize, so PaperSize follows them, and SetColumns
  // clears the positions, so ColumnPositions follows Columns. Entries bound to a field are written
  // without any recalculation.
  static const ClassInfo info =
      ClassDef<TvqxReportPage, TvqxPage>("TvqxReportPage")
          .Prop<&TvqxReportPage::Orientation, &TvqxReportPage::SetOrientation>("Orientation")
              .Enum(kPrinterOrientationInfo).Default(poPortrait)
          .Prop<&TvqxReportPage::PaperWidth, &TvqxReportPage::SetPaperWidth>("PaperWidth")
          .Prop<&TvqxReportPage::PaperHeight, &TvqxReportPage::SetPaperHeight>("PaperHeight")
          .Prop<&TvqxReportPage::PaperSize, &TvqxReportPage::SetPaperSize>("PaperSize")
          .Prop<&TvqxReportPage::FLeftMargin>("LeftMargin")
          .Prop<&TvqxReportPage::FRightMargin>("RightMargin")
          .Prop<&TvqxReportPage::FTopMargin>("TopMargin")
          .Prop<&TvqxReportPage::FBottomMargin>("BottomMargin")
          .Prop<&TvqxReportPage::FMirrorMargins>("MirrorMargins").Default(false)
          .Prop<&TvqxReportPage::Columns, &TvqxReportPage::SetColumns>("Columns").Default(0)
          .Prop<&TvqxReportPage::FColumnWidth>("ColumnWidth")
          .Prop<&TvqxReportPage::FColumnPositions>("ColumnPositions")
          .Prop<&TvqxReportPage::FBin>("Bin").Default(7)
          .Prop<&TvqxReportPage::FBinOtherPages>("BinOtherPages").Default(7)
          .Prop<&TvqxReportPage::BackPicture, &TvqxReportPage::SetBackPicture>("BackPicture")
          .Prop<&TvqxReportPage::FBackPictureVisible>("BackPictureVisible").Default(true)
          .Prop<&TvqxReportPage::FBackPicturePrintable>("BackPicturePrintable").Default(true)
          .Prop<&TvqxReportPage::FBackPictureStretched>("BackPictureStretched").Default(true)
          .Prop<&TvqxReportPage::PageCount, &TvqxReportPage::SetPageCount>("PageCount").Default(1)
          .Prop<&TvqxReportPage::Color, &TvqxReportPage::SetColor>("Color").Type("TColor").Default(clNone)
          .Prop<&TvqxReportPage::DataSet, &TvqxReportPage::SetDataSet>("DataSet")
          .Prop<&TvqxReportPage::FDataSetName>("DataSetName")
          .Prop<&TvqxReportPage::FDuplex>("Duplex").Enum(kDuplexModeInfo).Default(dmNone)
          .Prop<&TvqxReportPage::Frame, &TvqxReportPage::SetFrame>("Frame")
          .Prop<&TvqxReportPage::FEndlessHeight>("EndlessHeight").Default(false)
          .Prop<&TvqxReportPage::FEndlessWidth>("EndlessWidth").Default(false)
          .Prop<&TvqxReportPage::FLargeDesignHeight>("LargeDesignHeight").Default(false)
          .Prop<&TvqxReportPage::FMirrorMode>("MirrorMode").Enum(kMirrorControlModesInfo)
              .Default(TvqxMirrorControlModes{})
          .Prop<&TvqxReportPage::FOutlineText>("OutlineText")
          .Prop<&TvqxReportPage::FPrintIfEmpty>("PrintIfEmpty").Default(true)
          .Prop<&TvqxReportPage::FPrintOnPreviousPage>("PrintOnPreviousPage").Default(false)
          .Prop<&TvqxReportPage::FShowTitleOnPreviousPage>("ShowTitleOnPreviousPage").Default(true)
          .Prop<&TvqxReportPage::FResetPageNumbers>("ResetPageNumbers").Default(false)
          .Prop<&TvqxReportPage::FTitleBeforeHeader>("TitleBeforeHeader").Default(true)
          .Prop<&TvqxReportPage::FHGuides>("HGuides")
          .Prop<&TvqxReportPage::FVGuides>("VGuides")
          .Prop<&TvqxReportPage::FOnAfterPrint>("OnAfterPrint").Event()
          .Prop<&TvqxReportPage::FOnBeforePrint>("OnBeforePrint").Event()
          .Prop<&TvqxReportPage::FOnManualBuild>("OnManualBuild").Event()
          .Build();
  return info;
}

// The back picture has to exist before the body runs, because the colour is forwarded to it. It
// gets no owner component, so the unique_ptr alone deletes it.
TvqxReportPage::TvqxReportPage(TComponent* owner)
    : TvqxPage(owner), FBackPicture(std::make_unique<TvqxPictureView>(nullptr)) {
  FBackPicture->SetColor(clNone);
  SetBaseName("Page");
  // Also gives the page its first pixel size, through UpdateDimensions.
  SetPaperSize(kDefaultPaperSize);
}

// Defined here, where TvqxPictureView is a complete type, as the unique_ptr needs in order to
// delete it.
TvqxReportPage::~TvqxReportPage() = default;

void TvqxReportPage::SetDefaults() {
  FLeftMargin = FRightMargin = FTopMargin = FBottomMargin = 10;
  // Assigned directly, ahead of SetPaperSize, which reads the orientation to decide whether to
  // swap the sides. SetOrientation would turn the old sides and margins first.
  FOrientation = poPortrait;
  SetPaperSize(kDefaultPaperSize);
}

void TvqxReportPage::SetPaperWidth(double mm) {
  FPaperWidth = Round8(mm);
  // A side set by hand need not match a listed format, so the size code becomes the custom one;
  // the other side is kept.
  FPaperSize = kUserPaperSize;
  UpdateDimensions();
}

void TvqxReportPage::SetPaperHeight(double mm) {
  FPaperHeight = Round8(mm);
  FPaperSize = kUserPaperSize;
  UpdateDimensions();
}

// Looks up codes below kUserPaperSize; for the custom code, or one the lookup does not know, the
// code is stored and the present sides stay. A format listed as 210 by 297 becomes 297 wide and
// 210 high on a landscape page.
void TvqxReportPage::SetPaperSize(std::int32_t size) {
  FPaperSize = size;
  double w = 0, h = 0;
  if (size < kUserPaperSize && vqxGetPaperDimensions(size, w, h)) {
    if (IsLandscape(FOrientation)) std::swap(w, h);
    FPaperWidth = w;
    FPaperHeight = h;
  }
  UpdateDimensions();
}

// Writes the sides before the code so that a custom or unknown size keeps them. For a size found
// by the lookup, SetPaperSize replaces them with the listed sides.
void TvqxReportPage::SetSizeAndDimensions(std::int32_t size, double width, double height) {
  FPaperWidth = Round8(width);
  FPaperHeight = Round8(height);
  SetPaperSize(size);
}

void TvqxReportPage::SetOrientation(TPrinterOrientation orientation) {
  if (orientation == FOrientation) return;
  // While a template loads, the stored paper sides and margins are already turned.
  if (!IsLoading() && IsLandscape(orientation) != IsLandscape(FOrientation)) {
    std::swap(FPaperWidth, FPaperHeight);
    // Copies are needed because each margin is overwritten while another still has to take its old
    // value.
    const double l = FLeftMargin, r = FRightMargin, t = FTopMargin, b = FBottomMargin;
    // The margins turn with the sheet. Left 10, right 20, top 30, bottom 40 become left 30, right
    // 40, top 20, bottom 10 in landscape; the other branch is the exact inverse and gives 10, 20,
    // 30, 40 again.
    if (IsLandscape(orientation)) {
      FLeftMargin = t, FRightMargin = b, FTopMargin = r, FBottomMargin = l;
    } else {
      FLeftMargin = b, FRightMargin = t, FTopMargin = l, FBottomMargin = r;
    }
  }
  FOrientation = orientation;
  UpdateDimensions();
}

// Rounds to whole pixels and covers the full sheet, margins included.
void TvqxReportPage::UpdateDimensions() {
  FWidth = static_cast<double>(Round(FPaperWidth * vq01cm));
  FHeight = static_cast<double>(Round(FPaperHeight * vq01cm));
}

// Divides the width between the margins evenly. A 210 mm sheet with side margins of 10 and two
// columns gives a column width of 95 and positions 0 and 95, counted from the left margin. Zero or
// a negative count only clears the positions and leaves the column width as it was.
void TvqxReportPage::SetColumns(std::int32_t columns) {
  FColumns = columns;
  FColumnPositions.Clear();
  // While loading, width and positions are not computed, so they cannot replace stored values.
  if (columns <= 0 || IsLoading()) return;
  FColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / columns;
  for (std::int32_t i = 0; i < columns; ++i) FColumnPositions.Add(FloatToStr(FColumnWidth * i));
}

// Looks at direct children only and returns the first match in their order, or null when there is
// none. A class outside the band family also yields null, through the dynamic_cast.
TvqxBand* TvqxReportPage::FindBand(const ClassInfo& bandClass) const {
  for (TvqxComponent* c : Objects())
    if (c->InheritsFrom(bandClass)) return dynamic_cast<TvqxBand*>(c);
  return nullptr;
}

void TvqxReportPage::ClearGuides() {
  FHGuides.Clear();
  FVGuides.Clear();
}

void TvqxReportPage::AlignChildren(bool ignoreInvisible, TvqxMirrorControlModes modes) {
  const double printableWidth = (FPaperWidth - FLeftMargin - FRightMargin) * vq01cm;
  const double printableHeight = (FPaperHeight - FTopMargin - FBottomMargin) * vq01cm;
  // The inherited alignment works on this object's own size, so the page poses as its printable
  // area: 190 by 277 mm, in pixels, for a 210 by 297 sheet with margins of 10. Leaving before the
  // closing UpdateDimensions would keep the page at that reduced size.
  FWidth = printableWidth;
  FHeight = printableHeight;
  TvqxComponent::AlignChildren(ignoreInvisible, modes);
  for (TvqxComponent* c : Objects()) {
    auto* band = dynamic_cast<TvqxBand*>(c);
    if (!band) continue;
    if (band->Vertical()) {
      // A vertical band reaches from its top down to the bottom margin.
      band->SetHeight(printableHeight - band->Top());
    } else {
      const int n = band->BandNumber();
      // Title, summary, page header and footer, overlay and null bands span the page.
      const bool spansPage = n == 0 || n == 1 || n == 2 || n == 3 || n == 17 || band->IsNullBand();
      // With two or more columns, a band that does not span the page is as wide as one column;
      // otherwise it runs from its left edge to the right margin.
      if (FColumns > 1 && !spansPage) band->SetWidth(FColumnWidth * vq01cm);
      else band->SetWidth(printableWidth - band->Left());
    }
    // Mirroring and the alignment of the band's children come after the sizing above, since the
    // children are laid out inside the band's new width or height.
    band->DoMirror(modes);
    band->AlignChildren(ignoreInvisible, modes);
  }
  // Brings back the full sheet size in place of the printable area.
  UpdateDimensions();
}

void TvqxReportPage::SetDataSet(TvqxDataSet* dataSet) {
  SetLink(FDataSet, dataSet);
  // Unlinking with null keeps the last name, so the page still tells which data set it used.
  if (dataSet) FDataSetName = dataSet->UserName();
}

void TvqxReportPage::Notification(TComponent* component, TOperation operation) {
  TvqxPage::Notification(component, operation);
  // Drops the pointer when the linked data set goes away, so it never dangles; FDataSetName is
  // left alone.
  if (operation == TOperation::opRemove) ClearLink(FDataSet, component);
}

// The page has no copies of picture, colour or frame: these six accessors all work on
// FBackPicture. The picture and frame getters hand out non-const references even on a const page,
// so callers can change them without the setters.
TPicture& TvqxReportPage::BackPicture() const { return FBackPicture->PictureProperty(); }
void TvqxReportPage::SetBackPicture(const TPicture& picture) { FBackPicture->SetPictureProperty(picture); }
TColor TvqxReportPage::Color() const { return FBackPicture->Color(); }
void TvqxReportPage::SetColor(TColor color) { FBackPicture->SetColor(color); }
TvqxFrame& TvqxReportPage::Frame() const { return FBackPicture->Frame(); }
void TvqxReportPage::SetFrame(const TvqxFrame& frame) { FBackPicture->SetFrame(frame); }

// ---- data and dialog pages ------------------------------------------------------------------------

const ClassInfo& TvqxDataPage::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDataPage, TvqxPage>("TvqxDataPage")
                                    .Prop<&TvqxComponent::Left, &TvqxComponent::SetLeft>("Left")
                                    .Prop<&TvqxComponent::Top, &TvqxComponent::SetTop>("Top")
                                    .Prop<&TvqxComponent::Width, &TvqxComponent::SetWidth>("Width")
                                    .Prop<&TvqxComponent::Height, &TvqxComponent::SetHeight>("Height")
                                    .Build();
  return info;
}

// Sets a starting size directly, since a data page has no paper from which to derive one.
TvqxDataPage::TvqxDataPage(TComponent* owner) : TvqxPage(owner) {
  FWidth = 1000;
  FHeight = 1000;
}

const ClassInfo& TvqxDialogPage::StaticClass() {
  // ClientHeight and ClientWidth can be reached by name but are marked as not stored, unlike the
  // outer Width and Height.
  static const ClassInfo info =
      ClassDef<TvqxDialogPage, TvqxPage>("TvqxDialogPage")
          .Prop<&TvqxDialogPage::FBorderStyle>("BorderStyle").Enum(kBorderStyleInfo).Default(bsSizeable)
          .Prop<&TvqxDialogPage::FCaption>("Caption")
          .Prop<&TvqxDialogPage::FColor>("Color").Type("TColor").Default(static_cast<TColor>(0x8000000F))
          .Prop<&TvqxDialogPage::FDoubleBuffered>("DoubleBuffered").Default(false)
          .Prop<&TvqxComponent::Height, &TvqxComponent::SetHeight>("Height")
          .Prop<&TvqxDialogPage::FClientHeight>("ClientHeight").NotStored()
          .Prop<&TvqxComponent::Left, &TvqxComponent::SetLeft>("Left")
          .Prop<&TvqxDialogPage::FPosition>("Position").Enum(kPositionInfo).Default(poScreenCenter)
          .Prop<&TvqxComponent::Top, &TvqxComponent::SetTop>("Top")
          .Prop<&TvqxComponent::Width, &TvqxComponent::SetWidth>("Width")
          .Prop<&TvqxDialogPage::FScaled>("Scaled").Default(true)
          .Prop<&TvqxDialogPage::FClientWidth>("ClientWidth").NotStored()
          .Prop<&TvqxDialogPage::FWindowState>("WindowState").Enum(kWindowStateInfo).Default(wsNormal)
          .Prop<&TvqxDialogPage::FOnActivate>("OnActivate").Event()
          .Prop<&TvqxDialogPage::FOnClick>("OnClick").Event()
          .Prop<&TvqxDialogPage::FOnCloseQuery>("OnCloseQuery").Event()
          .Prop<&TvqxDialogPage::FOnDeactivate>("OnDeactivate").Event()
          .Prop<&TvqxDialogPage::FOnHide>("OnHide").Event()
          .Prop<&TvqxDialogPage::FOnKeyDown>("OnKeyDown").Event()
          .Prop<&TvqxDialogPage::FOnKeyPress>("OnKeyPress").Event()
          .Prop<&TvqxDialogPage::FOnKeyUp>("OnKeyUp").Event()
          .Prop<&TvqxDialogPage::FOnShow>("OnShow").Event()
          .Prop<&TvqxDialogPage::FOnResize>("OnResize").Event()
          .Build();
  return info;
}

TvqxDialogPage::TvqxDialogPage(TComponent* owner) : TvqxPage(owner) {
  // The font is completed in a local copy and handed over once, so SetFont sees the name and size
  // together.
  TFont f;
  f.SetName("Tahoma");
  f.SetSize(8);
  SetFont(f);
}

// The wording comes from the resources by key, so it can change without touching this class.
std::string TvqxReportPage::GetDescription() const { return vqxResources().Get("obRepPage"); }

std::string TvqxDialogPage::GetDescription() const { return vqxResources().Get("obDlgPage"); }

}  // namespace vqx
