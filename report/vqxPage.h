#pragma once
// Pages of a report: report pages (paper, margins, columns, background, bands), the data
// page that holds data components, and dialog pages shown before a report is built.

#include <cstdint>
#include <memory>
#include <string>

#include "base/vqxStringList.h"
#include "platform/vqxColor.h"
#include "report/vqxComponent.h"

namespace vqx {

class TPicture;
class TvqxBand;
class TvqxDataSet;
class TvqxFrame;
class TvqxPictureView;

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape, poReversePortrait, poReverseLandscape };
extern const EnumInfo kPrinterOrientationInfo;  // "TPrinterOrientation"

class TvqxPage : public TvqxComponent {
  VQX_CLASS(TvqxPage)
  explicit TvqxPage(TComponent* owner);
  TvqxPage* AsPage() noexcept override { return this; }

protected:
  TFont& GetFont() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }
};

class TvqxReportPage : public TvqxPage {
  VQX_CLASS(TvqxReportPage)
  // A4 portrait, no margins until SetDefaults.
  explicit TvqxReportPage(TComponent* owner);
  ~TvqxReportPage() override;

  // Margins 10 mm and the default paper (A4 portrait).
  void SetDefaults();
  double PaperWidth() const noexcept { return FPaperWidth; }
  double PaperHeight() const noexcept { return FPaperHeight; }
  // Stored rounded to 8 decimals; the paper becomes a user size (256).
  void SetPaperWidth(double mm);
  void SetPaperHeight(double mm);
  std::int32_t PaperSize() const noexcept { return FPaperSize; }
  // A standard number takes its size from the paper table (swapped for landscape); an
  // unknown number keeps the dimensions.
  void SetPaperSize(std::int32_t size);
  void SetSizeAndDimensions(std::int32_t size, double width, double height);
  TPrinterOrientation Orientation() const noexcept { return FOrientation; }
  // Turning the page swaps the paper sides and rotates the margins.
  void SetOrientation(TPrinterOrientation orientation);
  void UpdateDimensions();
  std::int32_t Columns() const noexcept { return FColumns; }
  void SetColumns(std::int32_t columns);
  std::int32_t PageCount() const noexcept { return FPageCount; }
  void SetPageCount(std::int32_t count) noexcept {
    if (count >= 1) FPageCount = count;
  }
  TvqxBand* FindBand(const ClassInfo& bandClass) const;
  bool IsSubReport() const noexcept { return FSubReport != nullptr; }
  void ClearGuides();
  // Lays out the bands in the printable area, then restores the paper size.
  void AlignChildren(bool ignoreInvisible = false, TvqxMirrorControlModes modes = {}) override;

  TvqxPictureView& BackPictureView() const noexcept { return *FBackPicture; }
  TPicture& BackPicture() const;
  void SetBackPicture(const TPicture& picture);
  TColor Color() const;
  void SetColor(TColor color);
  TvqxFrame& Frame() const;
  void SetFrame(const TvqxFrame& frame);
  TvqxDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TvqxDataSet* dataSet);
  std::string GetDescription() const override;

  std::int32_t FBin = 7, FBinOtherPages = 7;
  double FLeftMargin = 0, FRightMargin = 0, FTopMargin = 0, FBottomMargin = 0;
  double FColumnWidth = 0;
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
  TvqxMirrorControlModes FMirrorMode;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvqxDataSet* FDataSet = nullptr;
  std::unique_ptr<TvqxPictureView> FBackPicture;
  std::int32_t FColumns = 0;
  TPrinterOrientation FOrientation = poPortrait;
  std::int32_t FPageCount = 1;
  double FPaperWidth = 0, FPaperHeight = 0;
  std::int32_t FPaperSize = 0;
};

class TvqxDataPage : public TvqxPage {
  VQX_CLASS(TvqxDataPage)
  explicit TvqxDataPage(TComponent* owner);
};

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

class TvqxDialogPage : public TvqxPage {
  VQX_CLASS(TvqxDialogPage)
  explicit TvqxDialogPage(TComponent* owner);
  bool IsDialogPage() const noexcept override { return true; }
  std::string GetDescription() const override;

  TFormBorderStyle FBorderStyle = bsSizeable;
  std::string FCaption;
  TColor FColor = static_cast<TColor>(0x8000000F);
  bool FDoubleBuffered = false;
  bool FScaled = true;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
  double FClientWidth = 0, FClientHeight = 0;
  std::int32_t FCurrentPPI = 96;
  std::string FOnActivate, FOnClick, FOnDeactivate, FOnHide, FOnKeyDown, FOnKeyPress, FOnKeyUp, FOnResize,
      FOnShow, FOnCloseQuery;
};

}  // namespace vqx
