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

  double DefaultBottomMargin() const noexcept { return FDefaultBottomMargin; }
  void SetDefaultBottomMargin(double v) noexcept { FDefaultBottomMargin = v; }
  double DefaultLeftMargin() const noexcept { return FDefaultLeftMargin; }
  void SetDefaultLeftMargin(double v) noexcept { FDefaultLeftMargin = v; }
  TPrinterOrientation DefaultOrientation() const noexcept { return FDefaultOrientation; }
  void SetDefaultOrientation(TPrinterOrientation v) noexcept { FDefaultOrientation = v; }
  std::int32_t DefaultPaperSize() const noexcept { return FDefaultPaperSize; }
  void SetDefaultPaperSize(std::int32_t v) noexcept { FDefaultPaperSize = v; }
  double DefaultRightMargin() const noexcept { return FDefaultRightMargin; }
  void SetDefaultRightMargin(double v) noexcept { FDefaultRightMargin = v; }
  const std::string& DefaultScriptLanguage() const noexcept { return FDefaultScriptLanguage; }
  void SetDefaultScriptLanguage(std::string v) { FDefaultScriptLanguage = std::move(v); }
  double DefaultTopMargin() const noexcept { return FDefaultTopMargin; }
  void SetDefaultTopMargin(double v) noexcept { FDefaultTopMargin = v; }
  bool MemoParentFont() const noexcept { return FMemoParentFont; }
  void SetMemoParentFont(bool v) noexcept { FMemoParentFont = v; }
  bool RTLLanguage() const noexcept { return FRTLLanguage; }
  void SetRTLLanguage(bool v) noexcept { FRTLLanguage = v; }
  TvqxDesignerRestrictions Restrictions() const noexcept { return FRestrictions; }
  void SetRestrictions(TvqxDesignerRestrictions v) noexcept { FRestrictions = v; }
  const std::string& TemplatesExt() const noexcept { return FTemplatesExt; }
  void SetTemplatesExt(std::string v) { FTemplatesExt = std::move(v); }

  bool CloseQuery() const noexcept { return FCloseQuery; }
  void SetCloseQuery(bool v) noexcept { FCloseQuery = v; }
  const std::string& OpenDir() const noexcept { return FOpenDir; }
  void SetOpenDir(std::string v) { FOpenDir = std::move(v); }
  const std::string& SaveDir() const noexcept { return FSaveDir; }
  void SetSaveDir(std::string v) { FSaveDir = std::move(v); }
  const std::string& TemplateDir() const noexcept { return FTemplateDir; }
  // A designer of its own (not inside an application): it offers the named connections.
  bool Standalone() const noexcept { return FStandalone; }
  void SetStandalone(bool v) noexcept { FStandalone = v; }
  void SetTemplateDir(std::string v) { FTemplateDir = std::move(v); }

private:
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

public:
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
