#include "report/vqxReport.h"

#include <unistd.h>

#include <filesystem>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPicture.h"
#include "platform/vqxSettings.h"
#include "platform/vqxUiService.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/res/vqxRes.h"
#include "report/vqxCollection.h"
#include "report/vqxIOTransport.h"
#include "report/vqxPage.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "report/vqxStyles.h"
#include "report/script/vqxReportScripting.h"
#include "script/zq_iprogram.h"
#include "report/vqxVariables.h"
#include "report/vqxView.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

std::string ErrorText(const StringList& errors) {
  return vqxResources().Get("clErrors") + "\r\n" + errors.Text();
}

// What a load keeps of the caller's settings: the template decides only how the engine
// computes and what the outline and thumbnails show.
struct CallerSettings {
  // Copies are taken by value because the read changes these same option objects in place;
  // references would show the template's values.
  explicit CallerSettings(TvqxReport& r)
      : Engine(r.EngineOptions()), Preview(r.PreviewOptions()), IniFile(r.IniFile()),
        OldStyleProgress(r.OldStyleProgress()), ShowProgress(r.ShowProgress()), StoreInDFM(r.StoreInDFM()) {}

  void Restore(TvqxReport& r) const {
    TvqxEngineOptions& e = r.EngineOptions();
    // The values just read are set aside before the caller's overwrite them, then the chosen ones
    // are put back. If the caller had UseFileCache on and the template turns DoublePass on, the
    // report ends with both. An engine option that a template should decide has to be added to
    // this list.
    TvqxEngineOptions read = e;
    e = Engine;
    e.ConvertNulls = read.ConvertNulls;
    e.IgnoreDevByZero = read.IgnoreDevByZero;
    e.IgnoreExprError = read.IgnoreExprError;
    e.DoublePass = read.DoublePass;
    e.PrintIfEmpty = read.PrintIfEmpty;
    TvqxPreviewOptions& p = r.PreviewOptions();
    TvqxPreviewOptions readPreview = p;
    p = Preview;
    p.OutlineVisible = readPreview.OutlineVisible;
    p.OutlineWidth = readPreview.OutlineWidth;
    p.OutlineExpand = readPreview.OutlineExpand;
    p.PagesInCache = readPreview.PagesInCache;
    p.ThumbnailVisible = readPreview.ThumbnailVisible;
    r.SetIniFile(IniFile);
    r.SetOldStyleProgress(OldStyleProgress);
    r.SetShowProgress(ShowProgress);
    r.SetStoreInDFM(StoreInDFM);
  }

  TvqxEngineOptions Engine;
  TvqxPreviewOptions Preview;
  std::string IniFile;
  bool OldStyleProgress, ShowProgress, StoreInDFM;
};

}  // namespace

// The mutex is created on first use, which the language makes thread-safe, and being recursive it
// lets a thread that holds it lock it again.
std::recursive_mutex& vqxCS() {
  static std::recursive_mutex cs;
  return cs;
}

void vqxCommonErrorHandler(TvqxReport* report, const std::string& text) {
  // Without a report there is no silent mode to ask, so the text is shown in a message box. With
  // simReThrow this function does not return, so callers such as PrepareReport are left by
  // exception.
  const TvqxSilentMode mode = report ? report->EngineOptions().NewSilentMode : simMessageBoxes;
  switch (mode) {
    case simMessageBoxes:
      GetUiService().MessageDlg(text, mtError, {mbOK}, vqxResources().Get("mbError"));
      break;
    case simSilent:
      break;
    case simReThrow:
      throw EVqxError(text);
  }
}

// The progress window of a preparation, export or print.
class TvqxReport::Progress {
public:
  // Null while no progress window is open; the progress methods test this before writing to it.
  std::unique_ptr<ProgressWindow> Window;
};

const ClassInfo& TvqxReport::StaticClass() {
  using T = TvqxReport;
  static const ClassInfo info = ClassDef<T, TvqxComponent>("TvqxReport")
                                    .Prop<&T::Version, &T::SetVersion>("Version")
                                    .Prop<&T::FParentReport>("ParentReport")
                                    .Prop<&T::DataSet, &T::SetDataSet>("DataSet")
                                    .Prop<&T::FDataSetName>("DataSetName")
                                    .Prop<&T::FDotMatrixReport>("DotMatrixReport")
                                    .Prop<&T::EngineOptions, &T::SetEngineOptions>("EngineOptions")
                                    .Prop<&T::FIniFile>("IniFile")
                                    .Prop<&T::FOldStyleProgress>("OldStyleProgress").Default(false)
                                    .Prop<&T::PreviewOptions, &T::SetPreviewOptions>("PreviewOptions")
                                    .Prop<&T::PrintOptions, &T::SetPrintOptions>("PrintOptions")
                                    .Prop<&T::ReportOptions, &T::SetReportOptions>("ReportOptions")
                                    .Prop<&T::FScriptLanguage>("ScriptLanguage")
                                    .Prop<&T::FScriptText>("ScriptText")
                                    .Prop<&T::FShowProgress>("ShowProgress").Default(true)
                                    .Prop<&T::FStoreInDFM>("StoreInDFM").Default(true)
                                    .Prop<&T::FOnRunDialogs>("OnRunDialogs").Event()
                                    .Prop<&T::FOnStartReport>("OnStartReport").Event()
                                    .Prop<&T::FOnStopReport>("OnStopReport").Event()
                                    .Prop<&T::FOnReportPrint>("OnReportPrint").Event()
                                    .Build();
  return info;
}

TvqxReport::TvqxReport(TComponent* owner)
    : TvqxComponent(owner),
      FDataSets(std::make_unique<TvqxReportDataSets>(this)),
      FEnabledDataSets(std::make_unique<TvqxReportDataSets>()),
      FBoundDataSets(std::make_unique<TvqxReportDataSets>()),
      FVariables(std::make_unique<TvqxVariables>()),
      FEngineOptions(std::make_unique<TvqxEngineOptions>()),
      FPreviewOptions(std::make_unique<TvqxPreviewOptions>()),
      FPrintOptions(std::make_unique<TvqxPrintOptions>()),
      FReportOptions(std::make_unique<TvqxReportOptions>(this)),
      FStyles(std::make_unique<TvqxStyles>(this)),
      FProgress(std::make_unique<Progress>()),
      FPictureBudgetPixels(kPictureBudgetPixels),
      FCryptFormat(TvqxCryptFormat::Sealed),
      FMaxUnpackedSize(kvqxDefaultMaxUnpackedSize) {
  FErrors.SetSorted(true);
  FErrors.SetDuplicates(StringList::Duplicates::Ignore);
  FComponentStyle.Include(cstNestedProps);
  DoClear();
}

TvqxReport::~TvqxReport() {
  // The preview lets go of the report while its contents still exist.
  if (FPreview) FPreview->Detach();
  // The pages go first: their objects still reach the report's lists while they die.
  TvqxComponent::Clear();
}

std::string TvqxReport::GetDescription() const { return vqxResources().Get("obReport"); }

void TvqxReport::Clear() { DoClear(); }

// Resets what a template defines. The file name, ini file, error list, enabled data sets and
// prepared pages are not touched here; LoadFromFile relies on the file name surviving.
void TvqxReport::DoClear() {
  TvqxComponent::Clear();
  FDataSets->Clear();
  FVariables->Clear();
  FEngineOptions->Clear();
  FPreviewOptions->Clear();
  FPrintOptions->Clear();
  FReportOptions->Clear();
  FStyles->Clear();
  SetDataSet(nullptr);
  FDataSetName.clear();
  FDotMatrixReport = false;
  FParentReport.clear();
  FScriptLanguage = "PascalScript";
  // An empty main program, so a report without code of its own still has script text to work with.
  FScriptText.SetText("begin\r\n\r\nend.");
  FSysVariables.Clear();
  // The names are refilled at once, so a cleared report still knows the system variables.
  for (std::string_view name : vqxSystemVariableNames()) FSysVariables.Add(std::string(name));
  FOnRunDialogs.clear();
  FOnStartReport.clear();
  FOnStopReport.clear();
}

void TvqxReport::Notification(TComponent* component, TOperation operation) {
  TvqxComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Counting down keeps the remaining indexes right, because a deletion moves only the later
  // items. Without this step the list would keep entries for a component that is going away.
  for (size_t i = FDataSets->Count(); i-- > 0;)
    if ((*FDataSets)[i].Holds(component)) FDataSets->Delete(i);
  ClearLink(FDataSet, component);
}

// ---- contents -----------------------------------------------------------------------------------

void TvqxReport::SetDataSet(TvqxDataSet* dataSet) { SetLink(FDataSet, dataSet); }

void TvqxReport::SetEngineOptions(const TvqxEngineOptions& value) { FEngineOptions->Assign(value); }
void TvqxReport::SetPreviewOptions(const TvqxPreviewOptions& value) { FPreviewOptions->Assign(value); }
void TvqxReport::SetPrintOptions(const TvqxPrintOptions& value) { FPrintOptions->Assign(value); }
void TvqxReport::SetReportOptions(const TvqxReportOptions& value) { FReportOptions->Assign(value); }

void TvqxReport::SetStyles(const TvqxStyles* value) {
  // Null means no styles at all; this path ends before Apply.
  if (!value) {
    FStyles->Clear();
    return;
  }
  FStyles->Assign(*value);
  FStyles->Name = value->Name;
  FStyles->Apply();
}

TvqxPage* TvqxReport::Pages(size_t index) const { return Objects()[index]->AsPage(); }

// Makes sure a report has a data page, adding one when none is found and moving the existing
// dialog components onto it.
void TvqxReport::CheckDataPage() {
  // The list is taken before the page is created, so the new page is not in it and changing
  // parents does not disturb the loops.
  const std::vector<TvqxComponent*> all = AllObjects();
  for (TvqxComponent* c : all)
    if (dynamic_cast<TvqxDataPage*>(c)) return;
  auto* page = new TvqxDataPage(this);
  // The name may already belong to another object, in which case a unique one is made.
  if (FindObject("Data"))
    page->CreateUniqueName();
  else
    page->SetName("Data");
  // The new page was added last; it is moved to the front of the pages.
  Objects().Move(Objects().Count() - 1, 0);
  // The components are laid out in a row, 64 apart: at 60, 124, 188 and so on.
  double left = 60;
  for (TvqxComponent* c : all) {
    if (!dynamic_cast<TvqxDialogComponent*>(c)) continue;
    c->SetParent(page);
    c->SetLeft(left);
    c->SetTop(20);
    left += 64;
  }
}

std::string TvqxReport::GetApplicationFolder() const {
  std::error_code ec;
  // The link names the running program. Joining an empty name leaves a trailing separator, so
  // /opt/app/viewer gives /opt/app/ and a file name can be appended directly. If the link cannot
  // be read, the current folder is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return (std::filesystem::current_path(ec) / "").string();
  return (exe.parent_path() / "").string();
}

std::unique_ptr<SettingsStore> TvqxReport::GetIniFile() const { return OpenSettings(FIniFile); }

// ---- data sets ----------------------------------------------------------------------------------

TvqxDataSet* TvqxReport::FindDataSet(TvqxDataSet* current, std::string_view name) const {
  const auto named = [name](const TvqxDataSet* ds) {
    return ds && (SameText(ds->UserName(), name) || SameText(ds->Name(), name));
  };
  if (named(current)) return current;
  if (const TvqxDataSetItem* bound = FBoundDataSets->Find(name)) return bound->DataSet();
  if (!FEngineOptions->UseGlobalDataSetList) {
    const TvqxDataSetItem* item = FEnabledDataSets->Find(name);
    return item ? item->DataSet() : nullptr;
  }
  std::vector<TvqxDataSetEntry> list;
  vqxGetDataSetList(list);
  // This report's own data sets come before those of other reports with the same name.
  TvqxDataSet* found = nullptr;
  for (const auto& [userName, ds] : list) {
    if (!SameText(userName, name)) continue;
    if (ds->ReportNode() == this) return ds;
    if (!found) found = ds;
  }
  return found;
}

TvqxComponent* TvqxReport::FindObject(std::string_view name) const {
  if (TvqxComponent* c = TvqxComponent::FindObject(name)) return c;
  if (!IsLoading()) return nullptr;
  // While loading, a reference (written as an owner's name, a dot and its own) finds a data set
  // bound by the application, or, without the global list, one it enabled.
  const size_t dot = name.rfind('.');
  const std::string_view own = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (const TvqxDataSetItem* bound = FBoundDataSets->Find(own)) return bound->DataSet();
  if (FEngineOptions->UseGlobalDataSetList || FEnabledDataSets->Count() == 0) return nullptr;
  return FindDataSet(nullptr, own);
}

// Rebuilds the report's list when data sets are restricted to the enabled ones. Items without a
// data set drop out.
void TvqxReport::RebuildDataSetList() {
  if (FEngineOptions->UseGlobalDataSetList) return;
  // The survivors are collected first, because clearing the list destroys the items they are read
  // from.
  std::vector<TvqxDataSet*> kept;
  for (size_t i = 0; i < FDataSets->Count(); ++i) {
    const TvqxDataSetItem& item = (*FDataSets)[i];
    TvqxDataSet* ds = item.DataSet();
    if (!ds) continue;
    // An enabled data set with the item's name takes the place of the one loaded. Otherwise the
    // loaded one stays only if it has no owner or its owner is a report component; one owned by
    // something else is dropped.
    if (const TvqxDataSetItem* enabled = FEnabledDataSets->Find(item.DataSetName()))
      kept.push_back(enabled->DataSet());
    else if (!ds->Owner() || dynamic_cast<TvqxComponent*>(ds->Owner()))
      kept.push_back(ds);
  }
  FDataSets->Clear();
  for (TvqxDataSet* ds : kept) FDataSets->AddDataSet(ds);
}

// ---- templates ----------------------------------------------------------------------------------

void TvqxReport::AddLoadErrors(const StringList& errors) {
  for (size_t i = 0; i < errors.Count(); ++i) FErrors.Add(errors[i]);
}

void TvqxReport::WriteNestedProperties(TvqxXMLItem& item, const TvqxComponent* /*ancestor*/) {
  // Empty collections are left out of the file; ReadNestedProperty recognises the same three
  // names, so both methods must change together.
  if (FDataSets->Count()) vqxWriteCollection(*FDataSets, "Datasets", item, this);
  if (FVariables->Count()) vqxWriteCollection(*FVariables, "Variables", item, this);
  if (FStyles->Count()) vqxWriteCollection(*FStyles, "Styles", item, this);
}

bool TvqxReport::ReadNestedProperty(TvqxXMLItem& item) {
  TvqxCollection* target = nullptr;
  if (SameText(item.Name(), "Datasets"))
    target = FDataSets.get();
  else if (SameText(item.Name(), "Variables"))
    target = FVariables.get();
  else if (SameText(item.Name(), "Styles"))
    target = FStyles.get();
  // False tells the caller that the item is not one of these collections.
  if (!target) return false;
  vqxReadCollection(*target, item, this, nullptr, FXMLSerializer);
  return true;
}

std::unique_ptr<TvqxCustomCompressor> TvqxReport::CreateCompressor() const {
  // Null when no compressor is available; LoadFromStream then reads the stream as it is.
  std::unique_ptr<TvqxCustomCompressor> compressor = vqxCreateCompressor();
  if (!compressor) return nullptr;
  compressor->SetIsTemplate(true);
  compressor->SetUseFileCache(FEngineOptions->UseFileCache);
  compressor->SetTempDir(FEngineOptions->TempDir);
  compressor->SetMaxUnpackedSize(FMaxUnpackedSize);
  // The work stream is created last, once the cache, folder and size settings are in place.
  compressor->CreateStream();
  return compressor;
}

std::unique_ptr<TvqxCustomCrypter> TvqxReport::CreateCrypter() const {
  std::unique_ptr<TvqxCustomCrypter> crypter = vqxCreateCrypter();
  if (!crypter) return nullptr;
  // A report prepared on a worker thread never asks for a password.
  crypter->SetPromptAllowed(!FEngineOptions->EnableThreadSafe);
  crypter->SetWriteFormat(FCryptFormat);
  crypter->CreateStream();
  return crypter;
}

void TvqxReport::LoadFromStream(Stream& stream) {
  FErrors.Clear();
  FIgnoredProperties.clear();
  Stream* input = &stream;
  std::unique_ptr<TvqxCustomCompressor> compressor = CreateCompressor();
  if (compressor && compressor->Decompress(*input)) input = &compressor->WorkStream();
  FReportOptions->SetPassword(FReportOptions->HiddenPassword);
  std::unique_ptr<TvqxCustomCrypter> crypter = CreateCrypter();
  const bool encrypted = crypter && crypter->Decrypt(*input, FReportOptions->Password());
  if (encrypted) input = &crypter->WorkStream();

  FEngineOptions->PrintIfEmpty = true;
  const CallerSettings caller(*this);
  FStreamLoaded = true;
  FLoadStream = input;
  const auto finish = [&] {
    FLoadStream = nullptr;
    crypter.reset();
    compressor.reset();
    CheckDataPage();
    RebuildDataSetList();
    caller.Restore(*this);
  };
  try {
    TvqxComponent::LoadFromStream(*input);
  } catch (...) {
    finish();
    throw;
  }
  const std::string usedKey = encrypted ? crypter->UsedKey() : std::string();
  finish();
  AfterLoad(encrypted, usedKey);
}

void TvqxReport::AfterLoad(bool encrypted, const std::string& usedKey) {
  if (encrypted) FReportOptions->RestoreDecryptedPassword(usedKey);
  else FReportOptions->RestoreStoredPassword();
  BindDataSetReferences();
  if (!FReportOptions->Info &&
      (FReloading || FEngineOptions->EnableThreadSafe || encrypted || FReportOptions->CheckPassword())) {
    if (FErrors.Count()) vqxCommonErrorHandler(this, ErrorText(FErrors));
    return;
  }
  Clear();
}

void TvqxReport::SaveToStream(Stream& stream, bool saveChildren, bool saveDefaultValues, bool useGetAncestor) {
  // The file is the XML, encrypted when there is a password, compressed when asked.
  std::unique_ptr<TvqxCustomCompressor> compressor = FReportOptions->Compressed ? CreateCompressor() : nullptr;
  std::unique_ptr<TvqxCustomCrypter> crypter = FReportOptions->Password().empty() ? nullptr : CreateCrypter();
  // Each stage writes into the next one. With both, XML goes to the crypter's work stream, from
  // there encrypted to the compressor's, and from there to the caller's stream. With neither, XML
  // goes straight to the caller's stream.
  Stream* packed = compressor ? &compressor->WorkStream() : &stream;
  Stream* target = crypter ? &crypter->WorkStream() : packed;
  const std::string password =
      FReportOptions->BeginStore(crypter != nullptr && FCryptFormat == TvqxCryptFormat::Rij);
  FReportOptions->PrevPassword = password;
  try {
    TvqxComponent::SaveToStream(*target, saveChildren, saveDefaultValues, useGetAncestor);
  } catch (...) {
    // BeginStore needs its EndStore on failure too, with the same password; it must come before
    // the exception leaves.
    FReportOptions->EndStore(password);
    throw;
  }
  FReportOptions->EndStore(password);
  // Encryption fills the stream that compression reads, so these two cannot change places.
  // LoadFromStream undoes them in reverse.
  if (crypter) crypter->Crypt(*packed, password);
  if (compressor) compressor->Compress(stream);
}

void TvqxReport::SaveSnapshot(Stream& stream) {
  // Plain XML: the base writer, with no password to store.
  TvqxReportOptions::PasswordState password = FReportOptions->SavePasswordState();
  FReportOptions->SetPassword({});
  try {
    TvqxComponent::SaveToStream(stream, true, false, false);
  } catch (...) {
    FReportOptions->RestorePasswordState(std::move(password));
    throw;
  }
  FReportOptions->RestorePasswordState(std::move(password));
}

void TvqxReport::LoadSnapshot(Stream& stream) {
  // The snapshot holds no password; the one in force stays.
  TvqxReportOptions::PasswordState password = FReportOptions->SavePasswordState();
  FReloading = true;
  try {
    LoadFromStream(stream);
  } catch (...) {
    FReloading = false;
    FReportOptions->RestorePasswordState(std::move(password));
    throw;
  }
  FReloading = false;
  FReportOptions->RestorePasswordState(std::move(password));
}

bool TvqxReport::LoadFromFile(const std::string& fileName, bool exceptionIfNotFound) {
  // The argument may be a reference to FFileName itself. In that case the names are equal, and the
  // member is neither cleared nor reassigned, so the argument stays valid through the load.
  const bool same = fileName == FFileName;
  Clear();
  if (!same) FFileName.clear();
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(fileName, ec);
  // By now the report has been cleared, so a missing file leaves it empty, not with its old
  // contents.
  if (!exists && !exceptionIfNotFound) return false;
  TvqxIOTransportFile transport;
  if (!same) FFileName = fileName;
  ProcessIOTransport(transport, FFileName, TvqxFilterAccess::faRead);
  return exists;
}

void TvqxReport::SaveToFile(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  if (FParentReport.size() > 1 && FParentReport[1] == ':')
    FParentReport = std::filesystem::path(FParentReport).lexically_relative(folder).string();
  TvqxIOTransportFile transport;
  transport.BasePath = folder.string();
  // The transport finds the file in its base folder by its name alone.
  const std::string name = std::filesystem::path(fileName).filename().string();
  if (ProcessIOTransport(transport, name, TvqxFilterAccess::faWrite)) FFileName = fileName;
}

// Carries one load or save through a transport: open, get the stream, process it, free it, close.
// It answers false when the transport does not open, gives no stream, or the load leaves
// FStreamLoaded unset.
bool TvqxReport::ProcessIOTransport(TvqxCustomIOTransport& filter, const std::string& fileName,
                                    TvqxFilterAccess access) {
  filter.FilterAccess = access;
  // With no name from either side, the transport gets the report's own name without its folder:
  // /data/sales.xml becomes sales.xml.
  if (fileName.empty() && filter.FileName.empty())
    filter.FileName = std::filesystem::path(FFileName).filename().string();
  bool result = filter.OpenFilter();
  if (!result) return false;
  try {
    std::unique_ptr<Stream> stream = filter.GetStream(fileName);
    if (!stream) {
      // A transport that processes the stream itself skips the block below, and the result stays
      // true.
      result = false;
    } else if (!filter.ProcessesStream()) {
      try {
        if (access == TvqxFilterAccess::faWrite) {
          SaveToStream(*stream, true, false, false);
        } else {
          FStreamLoaded = false;
          LoadFromStream(*stream);
          result = FStreamLoaded;
        }
      } catch (...) {
        // The flag tells the transport that the work failed; the normal path passes true. The
        // inner handler frees the stream and the outer one closes the transport, in the same order
        // as on success.
        filter.FreeStream(std::move(stream), false);
        throw;
      }
    }
    if (!filter.FileName.empty()) FFileName = filter.FileName;
    if (stream) filter.FreeStream(std::move(stream), true);
  } catch (...) {
    filter.CloseFilter();
    throw;
  }
  filter.CloseFilter();
  return result;
}

// ---- running ------------------------------------------------------------------------------------

void TvqxReport::SetTerminated(bool value) {
  FTerminated.store(value, std::memory_order_relaxed);
  // A running script or expression stops at its next statement; a stop the host asked for
  // holds.
  if (value || StopRequested()) RequestScriptsStop();
  else if (FScripting)
    for (TzqScript* script : {&FScripting->Script(), &FScripting->Cache().Script()}) script->ClearTerminated();
}

void TvqxReport::RequestScriptsStop() noexcept {
  if (FScripting) {
    FScripting->Script().Terminate();
    FScripting->Cache().Script().Terminate();
  }
}

void TvqxReport::RequestStop() noexcept {
  FStopRequested.store(true, std::memory_order_relaxed);
  RequestScriptsStop();
}

void TvqxReport::ClearStopRequest() noexcept {
  FStopRequested.store(false, std::memory_order_relaxed);
  SetTerminated(FTerminated.load(std::memory_order_relaxed));
}

bool TvqxReport::PrepareReport(bool clearLastReport) {
  FErrors.Clear();
  SetTerminated(false);
  bool result = false;
  // Data sets the application added since the load are found now.
  BindDataSetReferences();
  for (size_t i = 0; i < FDataSets->Count(); ++i)
    if (!(*FDataSets)[i].DataSet()) FErrors.Add(vqxGetFormatted("clDSNotExist", (*FDataSets)[i].DataSetName()));
  if (FErrors.Count() == 0) {
    const bool snapshot = FEngineOptions->DestroyForms;
    const std::int32_t splicingLine = FPrintOptions->SplicingLine;
    MemoryStream saved;
    if (snapshot) SaveSnapshot(saved);
    try {
      if (FHandlers.OnBeginDoc) FHandlers.OnBeginDoc(*this);
      if (PrepareScript()) {
        if (FHandlers.OnAfterScriptCompile) FHandlers.OnAfterScriptCompile(*this);
        result = RunEngine(clearLastReport);
        if (result && FHandlers.OnEndDoc) FHandlers.OnEndDoc(*this);
      }
    } catch (const std::exception& e) {
      const std::string& position = Script().ErrorPos;
      FErrors.Add(position.empty() ? std::string(e.what()) : std::string(e.what()) + " " + position);
    }
    if (snapshot) {
      const StringList errors = FErrors;
      const TvqxDuplexMode duplex = FPrintOptions->Duplex;
      saved.SetPosition(0);
      LoadSnapshot(saved);
      FPrintOptions->SplicingLine = splicingLine;
      FPrintOptions->Duplex = duplex;
      FErrors = errors;
    }
  }
  if (FErrors.Count()) {
    result = false;
    vqxCommonErrorHandler(this, ErrorText(FErrors));
  }
  return result;
}

TvqxCustomEngine* TvqxReport::Engine() {
  // Created on first use. While no factory is set the result is null, and the next call tries
  // again.
  if (!FEngine)
    if (TvqxEngineFactory factory = vqxEngineFactory()) FEngine = factory(*this);
  return FEngine.get();
}

TvqxCustomPreviewPages* TvqxReport::PreviewPages() {
  if (!FPreviewPages)
    if (TvqxPreviewPagesFactory factory = vqxPreviewPagesFactory()) FPreviewPages = factory(*this);
  return FPreviewPages.get();
}

std::unique_ptr<TvqxCustomPreviewPages> TvqxReport::ExchangePreviewPages(std::unique_ptr<TvqxCustomPreviewPages> pages) {
  // After the swap the parameter holds the previous pages, which go to the caller together with
  // their ownership.
  std::swap(pages, FPreviewPages);
  return pages;
}

bool TvqxReport::PreparePage(TvqxPage& page) {
  // A second run would overwrite FOnlyPage while the engine is still using it.
  if (FEngineRunning) return false;
  FOnlyPage = &page;
  // The destructor clears FOnlyPage even when preparation throws; otherwise later runs would stay
  // limited to this page.
  struct Reset {
    TvqxPage*& P;
    ~Reset() { P = nullptr; }
  } reset{FOnlyPage};
  return PrepareReport(true);
}

TvqxDataAccess TvqxReport::RunDataAccess() const {
  TvqxDataAccess access = FDataAccess;
  // Works on a copy, so the folder filled in here applies to this run only. With no base folder
  // set, a report in /srv/reports/sales.xml uses /srv/reports.
  if (access.Paths.BaseFolder().empty() && !FFileName.empty())
    access.Paths.SetBaseFolder(std::filesystem::path(FFileName).parent_path().string());
  return access;
}

bool TvqxReport::RunEngine(bool clearLast) {
  // The data sets are open for the run and always closed again, whatever happens in it.
  struct Run {
    TvqxReport& R;
    explicit Run(TvqxReport& r) : R(r) { R.FEngineRunning = true; }
    ~Run() {
      try {
        R.FDataSets->Finalize();
      } catch (const std::exception& e) {
        R.FErrors.Add(e.what());
      }
      R.FEngineRunning = false;
    }
  } run(*this);
  TvqxDataAccess access = RunDataAccess();
  access.Statements = {[this] { return Terminated(); }, FCallTimeLimit};
  for (TvqxComponent* c : AllObjects())
    if (auto* data = dynamic_cast<TvqxDialogComponent*>(c)) data->ApplyDataAccess(access);
  FDataSets->Initialize(this, &FErrors);
  TvqxCustomEngine* engine = Engine();
  if (engine) engine->StartRun();
  // The script's main program runs first, with the data open.
  if (!Script().Statement().Items.empty()) Script().Execute();
  if (Terminated()) return false;
  if (engine && !engine->Run(true, clearLast, FOnlyPage)) return false;
  return !Terminated();
}

void TvqxReport::ShowReport(bool clearLastReport) {
  if (FEngineRunning) return;
  TvqxReportWindows* windows = vqxReportWindowsSlot();
  // The old style prepares the report inside this very call, which a running script of the same
  // report cannot go through.
  if (FOldStyleProgress && ScriptRunning())
    throw EVqxError("Rebuild itself from the script is not allowed!");
  // With the old progress style, or without a windows slot, preparation finishes first and only a
  // successful one is shown. Otherwise preparation is only scheduled and the window opens straight
  // away.
  if (FOldStyleProgress || !windows) {
    if (PrepareReport(clearLastReport)) ShowPreparedReport();
    return;
  }
  // The window opens on the empty store and the pages appear in it as they are built.
  if (clearLastReport)
    if (TvqxCustomPreviewPages* pages = PreviewPages()) pages->Clear();
  windows->PrepareSoon(*this);  // before showing: a modal window waits in its own loop
  ShowPreparedReport();
}

bool TvqxReport::ScriptRunning() {
  return FScripting && Script().IsRunning();
}

bool TvqxReport::OnTimer() {
  // False means the script is still busy and nothing was done. True says that a preparation was
  // attempted, not that it succeeded.
  if (ScriptRunning()) return false;
  PrepareReport(false);
  return true;
}

void TvqxReport::ShowPreparedReport() {
  // An attached preview takes the pages itself, and no separate window opens, even if there are no
  // pages to give it.
  if (FPreview) {
    if (TvqxCustomPreviewPages* pages = PreviewPages()) FPreview->Init(*this, *pages);
    return;
  }
  if (TvqxReportWindows* windows = vqxReportWindowsSlot()) windows->ShowPreparedReport(*this);
}

void TvqxReport::DesignReport(bool modal, bool mdiChild) {
  if (TvqxReportWindows* windows = vqxReportWindowsSlot()) windows->DesignReport(*this, modal, mdiChild);
}

bool TvqxReport::DesignPreviewPage() {
  TvqxReportWindows* windows = vqxReportWindowsSlot();
  return windows && windows->DesignPreviewPage(*this);
}

bool TvqxReport::InheritFromTemplate(const std::string& /*templName*/, TvqxInheriteMode /*mode*/) { return false; }

// ---- progress -----------------------------------------------------------------------------------

void TvqxReport::InternalOnProgressStart(TvqxProgressType kind) {
  // The progress methods return here in thread-safe mode, before handlers, windows or the message
  // queue are touched.
  if (FEngineOptions->EnableThreadSafe) return;
  if (FHandlers.OnProgressStart) FHandlers.OnProgressStart(*this, kind, 0);
  // In the new style a running preparation opens no window of its own; exports and prints still
  // do. The old window is released before the next one appears.
  if (FShowProgress && (FOldStyleProgress || kind != ptRunning)) {
    FProgress->Window.reset();
    FProgress->Window = GetUiService().ShowProgress(GetDescription(), true);
  }
  if (FPreview && kind == ptRunning) FPreview->PreparingStarted();
  GetUiService().ProcessMessages();
}

void TvqxReport::InternalOnProgress(TvqxProgressType kind, int progress) {
  if (FEngineOptions->EnableThreadSafe) return;
  if (FHandlers.OnProgress) FHandlers.OnProgress(*this, kind, progress);
  if (ProgressWindow* w = FProgress->Window.get()) {
    // The kind is used as an index, so the keys must keep the order of the progress kinds, and a
    // new kind needs a key here.
    static constexpr std::string_view kKeys[] = {"prRunning", "prExporting", "prPrinting"};
    w->SetMessage(vqxGetFormatted(kKeys[kind], std::to_string(progress)));
    // Cancelling only sets the flag and signals the scripts; RunEngine then answers false.
    if (w->Cancelled()) SetTerminated(true);
  }
  // The preview is given one less than the reported number: progress 3 arrives as 2.
  if (FPreview && kind == ptRunning) FPreview->PreparingProgress(progress - 1);
  GetUiService().ProcessMessages();
}

void TvqxReport::InternalOnProgressStop(TvqxProgressType kind) {
  if (FEngineOptions->EnableThreadSafe) return;
  if (FHandlers.OnProgressStop) FHandlers.OnProgressStop(*this, kind, 0);
  // The window goes whatever the kind; resetting is harmless when none was opened.
  FProgress->Window.reset();
  if (FPreview && kind == ptRunning) FPreview->PreparingStopped();
  GetUiService().ProcessMessages();
}

void TvqxReport::SetProgressMessage(const std::string& value, bool /*isHint*/, bool handleMessage) {
  // The text is shown only in the old style, during a run and with a window open; otherwise it is
  // dropped, though messages may still be processed.
  if (FOldStyleProgress && FEngineRunning && FShowProgress && FProgress->Window) FProgress->Window->SetMessage(value);
  if (handleMessage && !FEngineOptions->EnableThreadSafe) GetUiService().ProcessMessages();
}

}  // namespace vqx
