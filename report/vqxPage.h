/*
 * Builds the page classes on one component base, with most of the state in the report page. That
 * class keeps its paper in millimetres and derives Width and Height from it, so the paper setters
 * recompute the size, while many of the other setters just store a value for later use. Stored
 * margins and column settings take effect when SetColumns or AlignChildren next runs. Pointers to
 * bands, datasets and other components are plain links, whereas the background view is owned. The
 * field initialisers are also the defaults that the property tables repeat.
 */
#pragma once
// Pages of a report: report pages (paper, margins, columns, background, bands), the data
// page that holds data components, and dialog pages shown before a report is built.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxStringList.h"
#include "platform/vqxColor.h"
#include "report/vqxComponent.h"

namespace vqx {

// Declaring the names is enough, as these classes appear here only behind pointers, references and
// a unique_ptr.
class TPicture;
class TvqxBand;
class TvqxDataSet;
class TvqxFrame;
class TvqxPictureView;

// Values count from 0, and the name table depends on that order. The enumerators share a namespace
// and the po prefix with TPosition, so a new one must not repeat a name from there.
enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape, poReversePortrait, poReverseLandscape };
extern const EnumInfo kPrinterOrientationInfo;  // "TPrinterOrientation"

// Common base of the page kinds. It adds the Font property and the AsPage answer; size and layout
// rules are left to the derived classes.
class TvqxPage : public TvqxComponent {
  VQX_CLASS(TvqxPage)
  explicit TvqxPage(TComponent* owner);
  // Lets code that holds a component reach the page without a cast.
  TvqxPage* AsPage() noexcept override { return this; }

protected:
  // Thin wrappers that serve the property table as the read and write accessors of Font.
  TFont& GetFont() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }
};

// Holds two sizes that must agree: the paper in millimetres and the inherited width and height in
// page units. Code that writes the paper fields directly has to call UpdateDimensions afterwards.
class TvqxReportPage : public TvqxPage {
  VQX_CLASS(TvqxReportPage)
  // A4 portrait, no margins until SetDefaults.
  explicit TvqxReportPage(TComponent* owner);
  ~TvqxReportPage() override;

  // Margins 10 mm and the default paper (A4 portrait).
  void SetDefaults();
  // Both sides are given as the sheet is turned, so a landscape A4 page reports 297 here and 210
  // as its height.
  double PaperWidth() const noexcept { return FPaperWidth; }
  double PaperHeight() const noexcept { return FPaperHeight; }
  // Stored rounded to 8 decimals; the paper becomes a user size (256).
  void SetPaperWidth(double mm);
  void SetPaperHeight(double mm);
  std::int32_t PaperSize() const noexcept { return FPaperSize; }
  // A standard number takes its size from the paper table (swapped for landscape); an
  // unknown number keeps the dimensions.
  void SetPaperSize(std::int32_t size);
  // For a number found in the paper table, that table overrides the given width and height.
  void SetSizeAndDimensions(std::int32_t size, double width, double height);
  TPrinterOrientation Orientation() const noexcept { return FOrientation; }
  // Turning the page swaps the paper sides and rotates the margins.
  void SetOrientation(TPrinterOrientation orientation);
  // Reads only the paper sides; margins and columns play no part in the full page size.
  void UpdateDimensions();
  std::int32_t Columns() const noexcept { return FColumns; }
  // Set paper and margins beforehand, since a later change of either leaves the column width and
  // positions as they are. A count of zero or less empties the positions but keeps the last column
  // width.
  void SetColumns(std::int32_t columns);
  std::int32_t PageCount() const noexcept { return FPageCount; }
  void SetPageCount(std::int32_t count) noexcept {
    // A count below 1 is ignored without notice: after 3, a call with 0 leaves 3 in place.
    if (count >= 1) FPageCount = count;
  }
  // Gives null when no child matches. The page keeps its link to the band, so the caller must not
  // delete the result on the strength of this call.
  TvqxBand* FindBand(const ClassInfo& bandClass) const;
  // Derived from the link set by SetSubReport, so there is no separate flag to keep in step.
  bool IsSubReport() const noexcept { return FSubReport != nullptr; }
  void ClearGuides();
  // Lays out the bands in the printable area, then restores the paper size.
  void AlignChildren(bool ignoreInvisible = false, TvqxMirrorControlModes modes = {}) override;

  // This is the same view that BackPicture, Color and Frame work on, so changes made through it
  // show up there as well.
  TvqxPictureView& BackPictureView() const noexcept { return *FBackPicture; }
  TPicture& BackPicture() const;
  void SetBackPicture(const TPicture& picture);
  TColor Color() const;
  void SetColor(TColor color);
  TvqxFrame& Frame() const;
  void SetFrame(const TvqxFrame& frame);
  TvqxDataSet* DataSet() const noexcept { return FDataSet; }
  // Null drops the link but not the stored name.
  void SetDataSet(TvqxDataSet* dataSet);
  std::string GetDescription() const override;

  std::int32_t Bin() const noexcept { return FBin; }
  void SetBin(std::int32_t value) noexcept { FBin = value; }
  std::int32_t BinOtherPages() const noexcept { return FBinOtherPages; }
  void SetBinOtherPages(std::int32_t value) noexcept { FBinOtherPages = value; }
  double LeftMargin() const noexcept { return FLeftMargin; }
  // The margin setters store millimetres without moving anything; bands feel the change at the
  // next AlignChildren.
  void SetLeftMargin(double value) noexcept { FLeftMargin = value; }
  double RightMargin() const noexcept { return FRightMargin; }
  void SetRightMargin(double value) noexcept { FRightMargin = value; }
  double TopMargin() const noexcept { return FTopMargin; }
  void SetTopMargin(double value) noexcept { FTopMargin = value; }
  double BottomMargin() const noexcept { return FBottomMargin; }
  void SetBottomMargin(double value) noexcept { FBottomMargin = value; }
  double ColumnWidth() const noexcept { return FColumnWidth; }
  // Leaves the positions alone. The next SetColumns with a positive count, outside loading,
  // overwrites the value.
  void SetColumnWidth(double value) noexcept { FColumnWidth = value; }
  const StringList& ColumnPositions() const noexcept { return FColumnPositions; }
  // Takes the list as given, without comparing its length with Columns; the next SetColumns call
  // clears it.
  void SetColumnPositions(StringList value) { FColumnPositions = std::move(value); }
  const std::string& DataSetName() const noexcept { return FDataSetName; }
  // Changes the text only and does not look for a dataset of that name, so name and link can
  // differ until SetDataSet is called with a dataset.
  void SetDataSetName(std::string value) { FDataSetName = std::move(value); }
  TvqxDuplexMode Duplex() const noexcept { return FDuplex; }
  void SetDuplex(TvqxDuplexMode value) noexcept { FDuplex = value; }
  bool EndlessHeight() const noexcept { return FEndlessHeight; }
  // Stores the choice only; neither the paper height nor the page height changes with it.
  void SetEndlessHeight(bool value) noexcept { FEndlessHeight = value; }
  bool EndlessWidth() const noexcept { return FEndlessWidth; }
  void SetEndlessWidth(bool value) noexcept { FEndlessWidth = value; }
  const StringList& HGuides() const noexcept { return FHGuides; }
  void SetHGuides(StringList value) { FHGuides = std::move(value); }
  const StringList& VGuides() const noexcept { return FVGuides; }
  void SetVGuides(StringList value) { FVGuides = std::move(value); }
  bool LargeDesignHeight() const noexcept { return FLargeDesignHeight; }
  void SetLargeDesignHeight(bool value) noexcept { FLargeDesignHeight = value; }
  bool MirrorMargins() const noexcept { return FMirrorMargins; }
  // Layout in this class does not consult the flag: AlignChildren uses the left and right margins
  // as they stand.
  void SetMirrorMargins(bool value) noexcept { FMirrorMargins = value; }
  const std::string& OutlineText() const noexcept { return FOutlineText; }
  void SetOutlineText(std::string value) { FOutlineText = std::move(value); }
  bool PrintIfEmpty() const noexcept { return FPrintIfEmpty; }
  void SetPrintIfEmpty(bool value) noexcept { FPrintIfEmpty = value; }
  bool PrintOnPreviousPage() const noexcept { return FPrintOnPreviousPage; }
  void SetPrintOnPreviousPage(bool value) noexcept { FPrintOnPreviousPage = value; }
  bool ResetPageNumbers() const noexcept { return FResetPageNumbers; }
  void SetResetPageNumbers(bool value) noexcept { FResetPageNumbers = value; }
  TvqxComponent* SubReport() const noexcept { return FSubReport; }
  // A value other than null makes IsSubReport true; null makes the page an ordinary one again.
  void SetSubReport(TvqxComponent* value) noexcept { FSubReport = value; }
  bool TitleBeforeHeader() const noexcept { return FTitleBeforeHeader; }
  void SetTitleBeforeHeader(bool value) noexcept { FTitleBeforeHeader = value; }
  const std::string& OnAfterPrint() const noexcept { return FOnAfterPrint; }
  void SetOnAfterPrint(std::string value) { FOnAfterPrint = std::move(value); }
  const std::string& OnBeforePrint() const noexcept { return FOnBeforePrint; }
  void SetOnBeforePrint(std::string value) { FOnBeforePrint = std::move(value); }
  const std::string& OnManualBuild() const noexcept { return FOnManualBuild; }
  void SetOnManualBuild(std::string value) { FOnManualBuild = std::move(value); }
  bool BackPictureVisible() const noexcept { return FBackPictureVisible; }
  void SetBackPictureVisible(bool value) noexcept { FBackPictureVisible = value; }
  bool BackPicturePrintable() const noexcept { return FBackPicturePrintable; }
  void SetBackPicturePrintable(bool value) noexcept { FBackPicturePrintable = value; }
  bool BackPictureStretched() const noexcept { return FBackPictureStretched; }
  void SetBackPictureStretched(bool value) noexcept { FBackPictureStretched = value; }
  bool ShowTitleOnPreviousPage() const noexcept { return FShowTitleOnPreviousPage; }
  void SetShowTitleOnPreviousPage(bool value) noexcept { FShowTitleOnPreviousPage = value; }
  // The top-level data bands the engine runs, horizontal and vertical (set up per run).
  std::vector<TvqxBand*>& SubBands() noexcept { return FSubBands; }
  // Both band lists are handed out by reference, so a caller fills or clears the page's own
  // vector.
  std::vector<TvqxBand*>& VSubBands() noexcept { return FVSubBands; }
  TvqxComponent* ParentReport() const noexcept { return FReport; }
  void SetParentReport(TvqxComponent* value) noexcept { FReport = value; }
  TvqxMirrorControlModes MirrorMode() const noexcept { return FMirrorMode; }
  // AlignChildren mirrors by the modes passed to it and does not read this value, so a caller that
  // wants it applied has to pass it on.
  void SetMirrorMode(TvqxMirrorControlModes value) noexcept { FMirrorMode = value; }

protected:
  // Keeps FDataSet from pointing at a removed component; an override further down has to call this
  // one to keep that guarantee.
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::int32_t FBin = 7, FBinOtherPages = 7;
  // In millimetres. When the page turns between upright and landscape, the four values change
  // places with the sides of the sheet.
  double FLeftMargin = 0, FRightMargin = 0, FTopMargin = 0, FBottomMargin = 0;
  // In millimetres; AlignChildren converts it to page units for bands that sit in a column.
  double FColumnWidth = 0;
  // One text entry per column, holding its left offset in millimetres, the first being 0.
  StringList FColumnPositions;
  std::string FDataSetName;
  TvqxDuplexMode FDuplex = dmNone;
  bool FEndlessHeight = false, FEndlessWidth = false;
  StringList FHGuides, FVGuides;
  bool FLargeDesignHeight = false;
  bool FMirrorMargins = false;
  std::string FOutlineText;
  bool FPrintIfEmpty = true, FPrintOnPreviousPage = false, FResetPageNumbers = false;
  TvqxComponent* FSubReport = nullptr;
  bool FTitleBeforeHeader = true;
  std::string FOnAfterPrint, FOnBeforePrint, FOnManualBuild;
  bool FBackPictureVisible = true, FBackPicturePrintable = true, FBackPictureStretched = true;
  bool FShowTitleOnPreviousPage = true;
  TvqxComponent* FReport = nullptr;  // the report of a page in prepared output
  // Starts as the empty set, the same value the property table gives as the default.
  TvqxMirrorControlModes FMirrorMode;
  // Not owned. Change it through SetDataSet, which registers the link and brings the name along.
  TvqxDataSet* FDataSet = nullptr;
  std::vector<TvqxBand*> FSubBands, FVSubBands;
  // Created in the constructor and kept for the page's lifetime; the accessors dereference it
  // without a null test.
  std::unique_ptr<TvqxPictureView> FBackPicture;
  // Both 0 and 1 mean that bands use the full printable width.
  std::int32_t FColumns = 0;
  TPrinterOrientation FOrientation = poPortrait;
  std::int32_t FPageCount = 1;
  // In millimetres and already turned to match FOrientation, so the two have to change together.
  double FPaperWidth = 0, FPaperHeight = 0;
  // The 0 lasts only until the constructor picks the default paper.
  std::int32_t FPaperSize = 0;
};

// Has no paper, margins or columns; its width and height are set directly as properties.
class TvqxDataPage : public TvqxPage {
  VQX_CLASS(TvqxDataPage)
  explicit TvqxDataPage(TComponent* owner);
};

// The order of this enum and of the two that follow is mirrored by the name tables in the .cpp,
// where the position in the table stands for the value.
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition : std::uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

// Holds the settings of a dialog window as plain values. The setters store and do nothing more, so
// nothing here opens, moves or resizes a window.
class TvqxDialogPage : public TvqxPage {
  VQX_CLASS(TvqxDialogPage)
  explicit TvqxDialogPage(TComponent* owner);
  // Tells a dialog page apart through the component interface, without a cast.
  bool IsDialogPage() const noexcept override { return true; }
  std::string GetDescription() const override;

  TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value) noexcept { FBorderStyle = value; }
  const std::string& Caption() const noexcept { return FCaption; }
  void SetCaption(std::string value) { FCaption = std::move(value); }
  // Kept in a field of this class, whereas a report page reads its colour from the background
  // view.
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor value) noexcept { FColor = value; }
  bool DoubleBuffered() const noexcept { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) noexcept { FDoubleBuffered = value; }
  bool Scaled() const noexcept { return FScaled; }
  void SetScaled(bool value) noexcept { FScaled = value; }
  TPosition Position() const noexcept { return FPosition; }
  void SetPosition(TPosition value) noexcept { FPosition = value; }
  TWindowState WindowState() const noexcept { return FWindowState; }
  void SetWindowState(TWindowState value) noexcept { FWindowState = value; }
  double ClientWidth() const noexcept { return FClientWidth; }
  // Does not adjust Width, and the property is marked as not stored, as is ClientHeight.
  void SetClientWidth(double value) noexcept { FClientWidth = value; }
  double ClientHeight() const noexcept { return FClientHeight; }
  void SetClientHeight(double value) noexcept { FClientHeight = value; }
  // Has no entry in this class's property table, unlike the fields around it.
  std::int32_t CurrentPPI() const noexcept { return FCurrentPPI; }
  void SetCurrentPPI(std::int32_t value) noexcept { FCurrentPPI = value; }
  // Event values are plain strings, marked as events in the property table; the setters accept any
  // text, including an empty one.
  const std::string& OnActivate() const noexcept { return FOnActivate; }
  void SetOnActivate(std::string value) { FOnActivate = std::move(value); }
  const std::string& OnClick() const noexcept { return FOnClick; }
  void SetOnClick(std::string value) { FOnClick = std::move(value); }
  const std::string& OnDeactivate() const noexcept { return FOnDeactivate; }
  void SetOnDeactivate(std::string value) { FOnDeactivate = std::move(value); }
  const std::string& OnHide() const noexcept { return FOnHide; }
  void SetOnHide(std::string value) { FOnHide = std::move(value); }
  const std::string& OnKeyDown() const noexcept { return FOnKeyDown; }
  void SetOnKeyDown(std::string value) { FOnKeyDown = std::move(value); }
  const std::string& OnKeyPress() const noexcept { return FOnKeyPress; }
  void SetOnKeyPress(std::string value) { FOnKeyPress = std::move(value); }
  const std::string& OnKeyUp() const noexcept { return FOnKeyUp; }
  void SetOnKeyUp(std::string value) { FOnKeyUp = std::move(value); }
  const std::string& OnResize() const noexcept { return FOnResize; }
  void SetOnResize(std::string value) { FOnResize = std::move(value); }
  const std::string& OnShow() const noexcept { return FOnShow; }
  void SetOnShow(std::string value) { FOnShow = std::move(value); }
  const std::string& OnCloseQuery() const noexcept { return FOnCloseQuery; }
  void SetOnCloseQuery(std::string value) { FOnCloseQuery = std::move(value); }
private:
  TFormBorderStyle FBorderStyle = bsSizeable;
  std::string FCaption;
  // The property table repeats this number as the default of Color, so change both or neither.
  TColor FColor = static_cast<TColor>(0x8000000F);
  bool FDoubleBuffered = false;
  bool FScaled = true;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
  double FClientWidth = 0, FClientHeight = 0;
  std::int32_t FCurrentPPI = 96;
  std::string FOnActivate, FOnClick, FOnDeactivate, FOnHide, FOnKeyDown, FOnKeyPress, FOnKeyUp, FOnResize, FOnShow, FOnCloseQuery;
};

}  // namespace vqx
