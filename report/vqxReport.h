#pragma once
// The report container: the root of a template's tree and the one object through which an
// application loads, saves, prepares and shows reports. It owns the pages, the list of data
// sets the template uses, the variables, the styles, the script text and four option records.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"
#include "base/vqxVariant.h"
#include "report/data/vqxDataAccess.h"
#include "report/vqxComponent.h"
#include "report/vqxXML.h"

namespace vqx {

class SettingsStore;
class Stream;
class TvqxCustomCompressor;
class TvqxCustomCrypter;
class TvqxCustomDatabase;
class TvqxCustomEngine;
class TvqxCustomIOTransport;
class TvqxExpressionCache;
class TvqxCustomPreviewPages;
class TvqxDataSet;
class TvqxEngineOptions;
class TvqxPreviewOptions;
class TvqxPreviewLink;
class TvqxPrintOptions;
class TvqxReport;
class TvqxReportDataSets;
class TvqxReportComponent;
class TvqxReportOptions;
class TvqxReportPage;
class TvqxStyles;
class TvqxVariables;
class TvqxView;
class TvqxXMLSerializer;
class TzqScript;
enum class TvqxFilterAccess;
enum class TvqxCryptFormat : std::uint8_t;

enum TvqxProgressType : std::uint8_t { ptRunning, ptExporting, ptPrinting };
enum TvqxInheriteMode : std::uint8_t { imDefault, imDelete, imRename };

using TvqxProgressEvent = std::function<void(TvqxReport& report, TvqxProgressType kind, int progress)>;
using TvqxReportEvent = std::function<void(TvqxReport& report)>;
using TvqxCustomDataEvent = std::function<void(TvqxXMLItem& item)>;

// Reports the collected errors as EngineOptions.NewSilentMode asks: a message box, nothing,
// or an exception carrying `text`.
void vqxCommonErrorHandler(TvqxReport* report, const std::string& text);

// Serializes template reading while reports are prepared on several threads.
std::recursive_mutex& vqxCS();

// Callbacks of the hosting application (never stored). Mouse buttons and shift states are the
// platform's codes.
struct TvqxReportHandlers {
  std::function<void(TvqxCustomDatabase& database, bool& connected)> OnBeforeConnect;
  std::function<void(TvqxCustomDatabase& database)> OnAfterDisconnect;
  TvqxReportEvent OnBeginDoc, OnEndDoc, OnAfterScriptCompile, OnPreview, OnPrintReport, OnAfterPrintReport,
      OnClosePreview;
  std::function<void(TvqxReportComponent& component)> OnBeforePrint, OnAfterPrint;
  std::function<void(TvqxView& view, int button, int shift, bool& modified)> OnClickObject, OnDblClickObject;
  std::function<void(TvqxView& view)> OnMouseOverObject, OnMouseEnter, OnMouseLeave;
  std::function<void(const std::string& name, Variant& value)> OnGetValue;
  std::function<void(TvqxReport& report, const std::string& name, Variant& value)> OnNewGetValue;
  std::function<Variant(const std::string& method, std::vector<Variant>& params)> OnUserFunction;
  std::function<void(TvqxPage& page)> OnManualBuild;
  // Each page as it is printed, with the number of the copy it is printed for.
  std::function<void(TvqxReportPage& page, int copyNo)> OnPrintPage;
  std::function<void(TvqxReport& report, const std::string& templateName)> OnLoadTemplate, OnLoadDetailTemplate;
  TvqxProgressEvent OnProgressStart, OnProgress, OnProgressStop;
  TvqxCustomDataEvent OnGetCustomData, OnSaveCustomData;
};

class TvqxReport : public TvqxComponent {
  VQX_CLASS(TvqxReport)
  explicit TvqxReport(TComponent* owner = nullptr);
  ~TvqxReport() override;

  TvqxReport* AsReport() noexcept override { return this; }
  void Clear() override;
  std::string GetDescription() const override;
  TvqxComponent* FindObject(std::string_view name) const override;

  // ---- templates ----
  // False (with the report cleared) for a missing file unless `exceptionIfNotFound`.
  bool LoadFromFile(const std::string& fileName, bool exceptionIfNotFound = false);
  // The file is replaced only once the new one is complete.
  void SaveToFile(const std::string& fileName);
  void LoadFromStream(Stream& stream) override;
  void SaveToStream(Stream& stream, bool saveChildren = true, bool saveDefaultValues = false,
                    bool useGetAncestor = false) override;
  bool ProcessIOTransport(TvqxCustomIOTransport& filter, const std::string& fileName, TvqxFilterAccess access);
  // The whole tree as plain XML (never encrypted or packed), and back with Reloading set: the
  // copy a run restores the template from, and the designer's undo steps.
  void SaveSnapshot(Stream& stream);
  void LoadSnapshot(Stream& stream);

  // ---- running ----
  // Builds the prepared report; false with the reasons in Errors.
  bool PrepareReport(bool clearLastReport = true);
  // Builds only `page` (a detail page opened from the preview) into the prepared pages.
  bool PreparePage(TvqxPage& page);
  void ShowReport(bool clearLastReport = true);
  void ShowPreparedReport();
  // The tick of ShowReport's delayed preparation: false while the report's own script runs
  // (the caller tries again later), else prepares and answers true.
  bool OnTimer();
  // The preview control showing this report (not owned); it detaches itself when it dies.
  TvqxPreviewLink* Preview() const noexcept { return FPreview; }
  void SetPreview(TvqxPreviewLink* preview) noexcept { FPreview = preview; }
  void DesignReport(bool modal = true, bool mdiChild = false);
  bool DesignPreviewPage();
  bool InheritFromTemplate(const std::string& templName, TvqxInheriteMode mode = imDefault);
  // The report's engine, created through the installed engine factory; null without one.
  TvqxCustomEngine* Engine();
  // The report's prepared pages, created through the installed store factory; null without one.
  TvqxCustomPreviewPages* PreviewPages();
  // Puts `pages` in place of the report's prepared pages and answers the previous ones (a
  // detail page is prepared into a store of its own).
  std::unique_ptr<TvqxCustomPreviewPages> ExchangePreviewPages(std::unique_ptr<TvqxCustomPreviewPages> pages);
  // Whether the run is to end: it was terminated (SetTerminated), or the host asked it to
  // stop (RequestStop).
  bool Terminated() const noexcept { return FTerminated.load(std::memory_order_relaxed) || StopRequested(); }
  void SetTerminated(bool value);
  // Asks every run of the report to end, until ClearStopRequest: a running script stops at
  // its next statement, a running data query at once, the engine at its next row, an export
  // or print job at its next page. Only sets flags, so it is safe from another thread or a
  // signal handler.
  void RequestStop() noexcept;
  bool StopRequested() const noexcept { return FStopRequested.load(std::memory_order_relaxed); }
  void ClearStopRequest() noexcept;
  bool Reloading() const noexcept { return FReloading; }

  // ---- progress (the engine, export and printing report here) ----
  virtual void InternalOnProgressStart(TvqxProgressType kind);
  virtual void InternalOnProgress(TvqxProgressType kind, int progress);
  virtual void InternalOnProgressStop(TvqxProgressType kind);
  void SetProgressMessage(const std::string& value, bool isHint = false, bool handleMessage = true);

  // ---- data sets ----
  TvqxReportDataSets& DataSets() const noexcept { return *FDataSets; }
  // The data sets the application makes available when UseGlobalDataSetList is off.
  TvqxReportDataSets& EnabledDataSets() const noexcept { return *FEnabledDataSets; }
  TvqxDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TvqxDataSet* dataSet);
  // The data set named `name` (UserName, else Name, ignoring case): `current` when it is
  // that one, else the one bound by BindDataSet, else from the process-wide list or, without
  // it, from EnabledDataSets.
  TvqxDataSet* FindDataSet(TvqxDataSet* current, std::string_view name) const;
  // The application supplies `dataSet` under its UserName, in place of one it bound under that
  // name before: every reference of the template that names it (data bands, pages, views,
  // Datasets items, master links, the report's own) uses it in place of the template's data
  // set of that name, and DataSets lists it, now and after every later load, until it dies.
  // (A data set in the report's own tree is saved with the template.)
  void BindDataSet(TvqxDataSet& dataSet);
  // The names under which the template refers to data sets: its data sets' user names and the
  // names its references and Datasets items give; each once (ignoring case), in order.
  std::vector<std::string> DataSetNames() const;

  // ---- contents ----
  TvqxEngineOptions& EngineOptions() const noexcept { return *FEngineOptions; }
  void SetEngineOptions(const TvqxEngineOptions& value);
  TvqxPreviewOptions& PreviewOptions() const noexcept { return *FPreviewOptions; }
  void SetPreviewOptions(const TvqxPreviewOptions& value);
  TvqxPrintOptions& PrintOptions() const noexcept { return *FPrintOptions; }
  void SetPrintOptions(const TvqxPrintOptions& value);
  TvqxReportOptions& ReportOptions() const noexcept { return *FReportOptions; }
  void SetReportOptions(const TvqxReportOptions& value);
  TvqxVariables& Variables() const noexcept { return *FVariables; }
  TvqxStyles& Styles() const noexcept { return *FStyles; }
  // Copies `value` into Styles and applies it; null empties Styles.
  void SetStyles(const TvqxStyles* value);
  StringList& Errors() noexcept { return FErrors; }
  // Attributes of the last loaded template that no class publishes ("OBJECT: ATTRIBUTE");
  // loading ignores them, and velquin info lists them.
  const std::vector<std::string>& IgnoredProperties() const noexcept { return FIgnoredProperties; }
  void AddIgnoredProperties(const std::vector<std::string>& names) {
    FIgnoredProperties.insert(FIgnoredProperties.end(), names.begin(), names.end());
  }
  // Drill-down groups whose state the reader toggled in the preview, by drill name.
  StringList& DrillState() noexcept { return FDrillState; }
  const StringList& SysVariables() const noexcept { return FSysVariables; }
  StringList& ScriptText() noexcept { return FScriptText; }
  const StringList& GetScriptText() const noexcept { return FScriptText; }
  void SetScriptText(const StringList& text) { FScriptText = text; }
  const std::string& Version() const noexcept { return FVersion; }
  void SetVersion(const std::string&) { FVersion = kVersion; }
  size_t PagesCount() const noexcept { return Objects().Count(); }
  TvqxPage* Pages(size_t index) const;
  // A data page at the front, and every data component moved onto it.
  void CheckDataPage();
  // The folder of the running program, with a trailing separator.
  std::string GetApplicationFolder() const;
  // The settings store named by IniFile, where the preview and the designer keep theirs.
  std::unique_ptr<SettingsStore> GetIniFile() const;

  // The serializer of the load in progress, so collection readers share its references.
  TvqxXMLSerializer* XMLSerializer() const noexcept { return FXMLSerializer; }
  void SetXMLSerializer(TvqxXMLSerializer* serializer) noexcept { FXMLSerializer = serializer; }

  void AddLoadErrors(const StringList& errors) override;
  void WriteNestedProperties(TvqxXMLItem& item, const TvqxComponent* ancestor) override;
  bool ReadNestedProperty(TvqxXMLItem& item) override;

  static constexpr const char* kVersion = "6.4.6";
  static constexpr const char* kDefaultIniFile = "\\Software\\Orbisant";

  const std::string& CurObject() const noexcept { return FCurObject; }
  // The object an error belongs to, for the front of its line: the current object, else the
  // report's name; empty when neither is known.
  std::string ErrorPrefix() const;
  // A data field or name an expression read was not found (the error is already listed);
  // what the rest of that expression then fails with is a consequence, not another error.
  void NoteMissingName() noexcept { ++FMissingNames; }
  void SetCurObject(std::string value) { FCurObject = std::move(value); }
  const std::string& DataSetName() const noexcept { return FDataSetName; }
  void SetDataSetName(std::string value) { FDataSetName = std::move(value); }
  bool DotMatrixReport() const noexcept { return FDotMatrixReport; }
  void SetDotMatrixReport(bool value) noexcept { FDotMatrixReport = value; }
  const std::string& FileName() const noexcept { return FFileName; }
  void SetFileName(std::string value) { FFileName = std::move(value); }
  const std::string& IniFile() const noexcept { return FIniFile; }
  void SetIniFile(std::string value) { FIniFile = std::move(value); }
  bool Modified() const noexcept { return FModified; }
  void SetModified(bool value) noexcept { FModified = value; }
  bool OldStyleProgress() const noexcept { return FOldStyleProgress; }
  void SetOldStyleProgress(bool value) noexcept { FOldStyleProgress = value; }
  const std::string& ParentReport() const noexcept { return FParentReport; }
  void SetParentReport(std::string value) { FParentReport = std::move(value); }
  const std::string& ScriptLanguage() const noexcept { return FScriptLanguage; }
  void SetScriptLanguage(std::string value) { FScriptLanguage = std::move(value); }
  bool ShowProgress() const noexcept { return FShowProgress; }
  void SetShowProgress(bool value) noexcept { FShowProgress = value; }
  bool StoreInDFM() const noexcept { return FStoreInDFM; }
  void SetStoreInDFM(bool value) noexcept { FStoreInDFM = value; }
  bool StreamLoaded() const noexcept { return FStreamLoaded; }
  void SetStreamLoaded(bool value) noexcept { FStreamLoaded = value; }
  Stream* LoadStream() const noexcept { return FLoadStream; }
  void SetLoadStream(Stream* value) noexcept { FLoadStream = value; }

  // Script procedures named by the template.
  const std::string& OnRunDialogs() const noexcept { return FOnRunDialogs; }
  void SetOnRunDialogs(std::string value) { FOnRunDialogs = std::move(value); }
  const std::string& OnStartReport() const noexcept { return FOnStartReport; }
  void SetOnStartReport(std::string value) { FOnStartReport = std::move(value); }
  const std::string& OnStopReport() const noexcept { return FOnStopReport; }
  void SetOnStopReport(std::string value) { FOnStopReport = std::move(value); }
  const std::string& OnReportPrint() const noexcept { return FOnReportPrint; }
  void SetOnReportPrint(std::string value) { FOnReportPrint = std::move(value); }

  // The pixels all pictures of one loaded template may hold together; a template whose
  // pictures go beyond it fails to load, naming the first object that does not fit.
  std::int64_t PictureBudgetPixels() const noexcept { return FPictureBudgetPixels; }
  void SetPictureBudgetPixels(std::int64_t pixels) noexcept { FPictureBudgetPixels = pixels; }

  // Where the template's data files may lie and whether its SQL may write; applied to the
  // template's data components when a report runs.
  TvqxDataAccess& DataAccess() noexcept { return FDataAccess; }
  const TvqxDataAccess& DataAccess() const noexcept { return FDataAccess; }

  // The format templates with a password are written in: the sealed one by default, the
  // older "rij" when readers that know only it must open them.
  TvqxCryptFormat CryptFormat() const noexcept { return FCryptFormat; }
  void SetCryptFormat(TvqxCryptFormat format) noexcept { FCryptFormat = format; }
  // The most bytes a packed template may unpack to.
  std::uint64_t MaxUnpackedSize() const noexcept { return FMaxUnpackedSize; }
  void SetMaxUnpackedSize(std::uint64_t bytes) noexcept { FMaxUnpackedSize = bytes; }
  // The elements and bytes the XML of a loaded template may hold.
  const TvqxXMLLimits& XMLLimits() const noexcept { return FXMLLimits; }
  void SetXMLLimits(const TvqxXMLLimits& limits) noexcept { FXMLLimits = limits; }

  // What the hosting application installs.
  TvqxReportHandlers& Handlers() noexcept { return FHandlers; }
  const TvqxReportHandlers& Handlers() const noexcept { return FHandlers; }

  // ---- scripting ----
  // The report's script, with the standard library and the registered modules.
  TzqScript& Script();
  // The compiled expressions of the latest preparation.
  TvqxExpressionCache& ExpressionCache();
  // Registers the template's objects and the report's names and functions in the script and
  // compiles the script text; false with the reason in Errors.
  bool PrepareScript(TvqxReport* activeReport = nullptr);
  // The value of an expression text: a plain name (data field, system variable, report
  // variable, script variable) is looked up, anything else compiled once and run. `scope` is
  // the script whose names the expression sees (the report's when null). Errors raise unless
  // the engine options say to ignore them; from a script (`calledFromScript`) they are not
  // recorded in Errors.
  Variant Calc(std::string_view expr, TzqScript* scope = nullptr, bool calledFromScript = false);
  // Looks the whole text up as a name; false when nothing has that name.
  bool DoGetValue(std::string_view expr, Variant& value);
  // `Alias."Field"` split into the listed data set of that user name and the field name.
  void GetDataSetAndField(std::string_view complexName, TvqxDataSet*& dataSet, std::string& field) const;
  // The listed data set whose user name is `alias`, or null.
  TvqxDataSet* GetDataset(std::string_view alias) const;
  // The user name of a listed data set; a note for one that is not listed; empty for null.
  std::string GetAlias(const TvqxDataSet* dataSet) const;
  // The script function Get: a name's value, or null with an error line when it is unknown.
  Variant GetScriptValue(std::string_view name);
  // The script procedure Set: a report variable, appended when missing.
  void SetScriptValue(std::string_view name, const Variant& value);
  // Script events: the procedure named `eventName` is called while the engine runs (or with
  // `runAlways`) with [obj], or with `params` whose by-reference elements come back.
  void DoNotifyEvent(TComponent* obj, const std::string& eventName, bool runAlways = false);
  void DoParamEvent(const std::string& eventName, Variant& params, bool runAlways = false);
  // The host callback, then the component's own script event.
  void DoBeforePrint(TvqxReportComponent& component);
  void DoAfterPrint(TvqxReportComponent& component);
  // A click on a view in the preview: its script event may set `modified`, which the host's
  // click callback then receives.
  void DoPreviewClick(TvqxView& view, int button, int shift, bool& modified, bool dblClick = false);
  // The pointer entered or left a view in the preview, or a button went up over it: the host
  // callback, then the view's script event, which may ask for a repaint (`refresh`).
  void DoMouseEnter(TvqxView& view, bool& refresh);
  void DoMouseLeave(TvqxView& view, bool& refresh);
  void DoMouseUp(TvqxView& view, double x, double y, int button, int shift, bool& refresh);
  // The script variables "Value" (what a text object computed last) and "Self" (the view
  // being printed).
  void SetLocalValue(const Variant& value);
  void SetSelfValue(TvqxView* view);
  bool EngineRunning() const noexcept { return FEngineRunning; }
  // Ends the report's script, and any expression, still running `seconds` from now with
  // "Time limit exceeded"; 0 lifts the limit. For hosts running templates they do not trust.
  void SetScriptTimeLimit(double seconds);
  // A limit sized for whole reports: each call into the template's script (compiling it, its
  // main program, an event, an expression) and each step of a data query of the template
  // (reaching its next row) may take `seconds`, however long the run; past them it ends with
  // "Time limit exceeded". 0 (the default) lifts it.
  void SetCallTimeLimit(double seconds);
  double CallTimeLimit() const noexcept { return FCallTimeLimit; }


protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  class Progress;
  class Scripting;
  Scripting& GetScripting();
  // Errors of evaluating `expr`, as the engine options and the caller ask.
  Variant CalcFailed(std::string_view expr, const std::string& errorMsg, bool calledFromScript,
                     std::uint64_t missingBefore);
  Variant CallMethod(const std::string& name, std::span<Variant> args);
  void DoClear();
  void RebuildDataSetList();
  // Every data-set reference and Datasets item takes the data set bound under its name, and
  // one still without a data set the one its name finds; DataSets lists the bound data sets
  // and what the references took.
  void BindDataSetReferences();
  // The data access of this run: the host's, with the template's folder when it set none.
  TvqxDataAccess RunDataAccess() const;
  // Runs the engine over the listed data sets; false when stopped or failed.
  bool RunEngine(bool clearLast);
  // The registered compressor or crypter, ready for one load or save; null when none is.
  std::unique_ptr<TvqxCustomCompressor> CreateCompressor() const;
  std::unique_ptr<TvqxCustomCrypter> CreateCrypter() const;
  // Steps after a successful read: the stored password, unresolved data sets, the check.
  void AfterLoad(bool encrypted, const std::string& usedKey);
  // Whether the report's own script is running a program now.
  bool ScriptRunning();
  // The pointer entered or left `view`: the host callback, then the script event with
  // [view, refresh].
  void DoPointerEvent(TvqxView& view, const std::function<void(TvqxView&)>& host, const std::string& eventName,
                      bool& refresh);

  std::unique_ptr<TvqxReportDataSets> FDataSets;
  std::unique_ptr<TvqxReportDataSets> FEnabledDataSets;
  std::unique_ptr<TvqxReportDataSets> FBoundDataSets;  // BindDataSet's, kept across loads
  std::unique_ptr<TvqxVariables> FVariables;
  std::unique_ptr<TvqxEngineOptions> FEngineOptions;
  std::unique_ptr<TvqxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TvqxPrintOptions> FPrintOptions;
  std::unique_ptr<TvqxReportOptions> FReportOptions;
  std::unique_ptr<TvqxStyles> FStyles;
  std::unique_ptr<Progress> FProgress;
  std::unique_ptr<TvqxCustomEngine> FEngine;
  std::unique_ptr<Scripting> FScripting;
  std::unique_ptr<TvqxCustomPreviewPages> FPreviewPages;
  TvqxReportHandlers FHandlers;
  TvqxDataAccess FDataAccess;
  std::int64_t FPictureBudgetPixels;
  TvqxCryptFormat FCryptFormat;
  std::uint64_t FMaxUnpackedSize;
  TvqxXMLLimits FXMLLimits;
  std::string FCurObject;
  std::uint64_t FMissingNames = 0;
  std::string FDataSetName;
  bool FDotMatrixReport = false;
  std::string FFileName;
  std::string FIniFile = kDefaultIniFile;
  bool FModified = false;
  bool FOldStyleProgress = false;
  std::string FParentReport;
  std::string FScriptLanguage;
  bool FShowProgress = true;
  bool FStoreInDFM = true;
  bool FStreamLoaded = false;
  Stream* FLoadStream = nullptr;
  std::string FOnRunDialogs;
  std::string FOnStartReport;
  std::string FOnStopReport;
  std::string FOnReportPrint;
  StringList FErrors;
  std::vector<std::string> FIgnoredProperties;
  StringList FDrillState;
  StringList FSysVariables;
  StringList FScriptText;
  TvqxDataSet* FDataSet = nullptr;
  TvqxXMLSerializer* FXMLSerializer = nullptr;
  TvqxPreviewLink* FPreview = nullptr;
  TvqxPage* FOnlyPage = nullptr;  // PreparePage's page while it runs
  std::string FVersion = kVersion;
  // Sets the stop request of the report's scripts; only flags are touched.
  void RequestScriptsStop() noexcept;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStopRequested{false};
  double FCallTimeLimit = 0;
  bool FReloading = false;
  bool FEngineRunning = false;
};

}  // namespace vqx
