#pragma once
// The designer's settings component: what a host application sets once for every designer
// window (defaults of new reports, folders, the operations it forbids) and the callbacks
// that replace the built-in file handling. The last one created is the current one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxComponent.h"
#include "base/vqxSet.h"
#include "report/vqxPage.h"

namespace vqx {

class TFont;
class TvqxComponent;
class TvqxReport;

enum TvqxDesignerRestriction : std::uint8_t {
  drDontInsertObject,
  drDontDeletePage,
  drDontCreatePage,
  drDontChangePageOptions,
  drDontCreateReport,
  drDontLoadReport,
  drDontSaveReport,
  drDontPreviewReport,
  drDontEditVariables,
  drDontChangeReportOptions,
  drDontEditReportData,
  drDontShowRecentFiles,
  drDontEditReportScript,
  drDontEditInternalDatasets,
};
using TvqxDesignerRestrictions = SetOf<TvqxDesignerRestriction>;
extern const EnumInfo kDesignerRestrictionsInfo;  // "TvqxDesignerRestrictions"

enum TvqxDesignerUnits : std::uint8_t { duCM, duInches, duPixels, duChars };
extern const EnumInfo kDesignerUnitsInfo;  // "TvqxDesignerUnits"

// What the host installs; each replaces a built-in step when set.
struct TvqxDesignerHandlers {
  // Instead of the open dialog; true when a report was loaded.
  std::function<bool(TvqxReport& report)> OnLoadReport;
  std::function<bool(TvqxReport& report, const std::string& fileName)> OnLoadRecentReport;
  // Instead of saving; true when saved.
  std::function<bool(TvqxReport& report, bool saveAs)> OnSaveReport;
  std::function<void()> OnShow;
  std::function<void(TvqxComponent& object)> OnInsertObject;
  std::function<void()> OnShowStartupScreen;
  // Instead of the template search of "New...".
  std::function<void(std::vector<std::string>& templates)> OnGetTemplateList;
};

class TvqxDesigner : public TComponent {
  VQX_CLASS(TvqxDesigner)
  explicit TvqxDesigner(TComponent* owner = nullptr);
  ~TvqxDesigner() override;

  // The last designer component created that still exists, or null.
  static TvqxDesigner* Current() noexcept;

  bool FCloseQuery = true;
  std::string FDefaultScriptLanguage = "PascalScript";
  double FDefaultLeftMargin = 10, FDefaultRightMargin = 10, FDefaultTopMargin = 10, FDefaultBottomMargin = 10;
  std::int32_t FDefaultPaperSize = 9;
  TPrinterOrientation FDefaultOrientation = poPortrait;
  std::string FOpenDir, FSaveDir;
  std::string FTemplatesExt = "vq3";
  std::string FTemplateDir;
  bool FStandalone = false;
  TvqxDesignerRestrictions FRestrictions;
  bool FRTLLanguage = false;
  bool FMemoParentFont = false;

  TFont& DefaultFont() const noexcept { return *FDefaultFont; }
  void SetDefaultFont(const TFont& font);
  TvqxDesignerHandlers& Handlers() noexcept { return FHandlers; }

private:
  std::unique_ptr<TFont> FDefaultFont;
  TvqxDesignerHandlers FHandlers;
};

// True when no designer component exists or the current one does not forbid `restriction`.
bool vqxDesignerAllows(TvqxDesignerRestriction restriction) noexcept;

}  // namespace vqx
