/*
 * Holds the four option records of a report (engine, preview, print and report options): each
 * registers its properties by name in StaticClass, copies itself from another record in Assign and
 * goes back to a starting state in Clear. The report options also carry the template's password,
 * which lives in two fields: FPassword for the clear text and FPasswordHash for the form that is
 * written. A save brackets its writing with BeginStore and EndStore. After a read, one of the two
 * Restore methods sorts the text just loaded into the right field, and CheckPassword then decides
 * whether the template may be opened.
 */
#include "report/vqxReportOptions.h"

#include "base/vqxClassDef.h"
#include "base/vqxDateTime.h"
#include "platform/vqxPicture.h"
#include "platform/vqxUiService.h"
#include "report/crypt/vqxPassword.h"
#include "report/res/vqxRes.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

// The entries carry no numbers, so in these tables only the position ties a name to its
// enumerator. A new name goes where its enumerator stands, not wherever it reads well.
constexpr std::string_view kSilentModes[] = {"simMessageBoxes", "simSilent", "simReThrow"};
constexpr std::string_view kPreviewButtons[] = {
    "pbPrint",    "pbLoad",      "pbSave",        "pbExport",   "pbZoom",         "pbFind",  "pbOutline",
    "pbPageSetup", "pbTools",    "pbEdit",        "pbNavigator", "pbExportQuick", "pbNoClose", "pbNoFullScreen",
    "pbNoEmail",  "pbCopy",      "pbPaste",       "pbSelection", "pbInplaceEdit"};
constexpr std::string_view kZoomModes[] = {"zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages"};
constexpr std::string_view kPrintModes[] = {"pmDefault", "pmSplit", "pmJoin", "pmScale"};
constexpr std::string_view kPrintPages[] = {"ppAll", "ppOdd", "ppEven"};

}  // namespace

const EnumInfo kSilentModeInfo{"TvqxSilentMode", kSilentModes};
const EnumInfo kPreviewButtonsInfo{"TvqxPreviewButtons", kPreviewButtons};
const EnumInfo kZoomModeInfo{"TvqxZoomMode", kZoomModes};
const EnumInfo kPrintModeInfo{"TvqxPrintMode", kPrintModes};
const EnumInfo kPrintPagesInfo{"TvqxPrintPages", kPrintPages};

// ---- engine options -----------------------------------------------------------------------------

const ClassInfo& TvqxEngineOptions::StaticClass() {
  using T = TvqxEngineOptions;
  // A function-local static is built once, on the first call, and the language makes that first
  // call thread-safe. The defaults given here are separate from the values Clear sets, so a
  // changed default has to be changed in both places.
  static const ClassInfo info = ClassDef<T>("TvqxEngineOptions")
                                    .Prop<&T::ConvertNulls>("ConvertNulls").Default(true)
                                    .Prop<&T::DoublePass>("DoublePass").Default(false)
                                    .Prop<&T::MaxMemSize>("MaxMemSize").Default(10)
                                    .Prop<&T::PrintIfEmpty>("PrintIfEmpty").Default(true)
                                    .Prop<&T::SilentMode, &T::SetSilentMode>("SilentMode").Default(false)
                                    .Prop<&T::NewSilentMode>("NewSilentMode").Enum(kSilentModeInfo)
                                        .Default(simMessageBoxes)
                                    .Prop<&T::TempDir>("TempDir")
                                    .Prop<&T::UseFileCache>("UseFileCache").Default(false)
                                    .Prop<&T::IgnoreDevByZero>("IgnoreDevByZero").Default(false)
                                    .Prop<&T::IgnoreExprError>("IgnoreExprError").Default(false)
                                    .Build();
  return info;
}

// Fields are copied one by one, so a new option is carried over only when a line is added here. A
// source of another class is handed to the base class.
void TvqxEngineOptions::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxEngineOptions*>(&source);
  if (!s) return Persistent::Assign(source);
  ConvertNulls = s->ConvertNulls;
  DoublePass = s->DoublePass;
  MaxMemSize = s->MaxMemSize;
  PrintIfEmpty = s->PrintIfEmpty;
  NewSilentMode = s->NewSilentMode;
  TempDir = s->TempDir;
  UseFileCache = s->UseFileCache;
  IgnoreDevByZero = s->IgnoreDevByZero;
  IgnoreExprError = s->IgnoreExprError;
}

// DestroyForms, EnableThreadSafe and UseGlobalDataSetList are neither registered as properties nor
// copied by Assign, so this is the method here that carries them from one record to another.
void TvqxEngineOptions::AssignThreadProps(const TvqxEngineOptions& s) {
  NewSilentMode = s.NewSilentMode;
  UseFileCache = s.UseFileCache;
  DestroyForms = s.DestroyForms;
  EnableThreadSafe = s.EnableThreadSafe;
  UseGlobalDataSetList = s.UseGlobalDataSetList;
}

// Resets only the options that affect how data and expressions are evaluated. Settings such as
// TempDir, MaxMemSize and NewSilentMode keep their values across a Clear.
void TvqxEngineOptions::Clear() {
  ConvertNulls = true;
  DoublePass = false;
  IgnoreDevByZero = false;
  IgnoreExprError = false;
}

// ---- preview options ----------------------------------------------------------------------------

const ClassInfo& TvqxPreviewOptions::StaticClass() {
  using T = TvqxPreviewOptions;
  static const ClassInfo info = ClassDef<T>("TvqxPreviewOptions")
                                    .Prop<&T::AllowEdit>("AllowEdit").Default(true)
                                    .Prop<&T::AllowPreviewEdit>("AllowPreviewEdit").Default(true)
                                    .Prop<&T::Buttons>("Buttons").Enum(kPreviewButtonsInfo)
                                    .Prop<&T::DoubleBuffered>("DoubleBuffered").Default(true)
                                    .Prop<&T::Maximized>("Maximized").Default(true)
                                    .Prop<&T::MDIChild>("MDIChild").Default(false)
                                    .Prop<&T::Modal>("Modal").Default(true)
                                    .Prop<&T::OutlineExpand>("OutlineExpand").Default(true)
                                    .Prop<&T::OutlineVisible>("OutlineVisible").Default(false)
                                    .Prop<&T::OutlineWidth>("OutlineWidth").Default(120)
                                    .Prop<&T::PagesInCache>("PagesInCache").Default(50)
                                    .Prop<&T::ThumbnailVisible>("ThumbnailVisible").Default(false)
                                    .Prop<&T::ShowCaptions>("ShowCaptions").Default(false)
                                    .Prop<&T::Zoom>("Zoom")
                                    .Prop<&T::ZoomMode>("ZoomMode").Enum(kZoomModeInfo).Default(zmDefault)
                                    .Prop<&T::PictureCacheInFile>("PictureCacheInFile").Default(false)
                                    .Build();
  return info;
}

void TvqxPreviewOptions::Assign(const Persistent& source) {
  if (const auto* s = dynamic_cast<const TvqxPreviewOptions*>(&source)) {
    *this = *s;
    return;
  }
  Persistent::Assign(source);
}

// Touches the outline, thumbnail and page cache settings only; Buttons, Zoom, Modal and the rest
// stay as they were. The values equal the registered defaults, for example 120 for OutlineWidth
// and 50 for PagesInCache.
void TvqxPreviewOptions::Clear() {
  OutlineExpand = true;
  OutlineVisible = false;
  OutlineWidth = 120;
  PagesInCache = 50;
  ThumbnailVisible = false;
}

// ---- print options ------------------------------------------------------------------------------

const ClassInfo& TvqxPrintOptions::StaticClass() {
  using T = TvqxPrintOptions;
  static const ClassInfo info = ClassDef<T>("TvqxPrintOptions")
                                    .Prop<&T::Copies>("Copies").Default(1)
                                    .Prop<&T::Collate>("Collate").Default(true)
                                    .Prop<&T::PageNumbers>("PageNumbers")
                                    .Prop<&T::Printer>("Printer")
                                    .Prop<&T::PrintMode>("PrintMode").Enum(kPrintModeInfo).Default(pmDefault)
                                    .Prop<&T::PrintOnSheet>("PrintOnSheet")
                                    .Prop<&T::PrintPages>("PrintPages").Enum(kPrintPagesInfo).Default(ppAll)
                                    .Prop<&T::Reverse>("Reverse").Default(false)
                                    .Prop<&T::ShowDialog>("ShowDialog").Default(true)
                                    .Prop<&T::SwapPageSize>("SwapPageSize").NotStored()
                                    .Build();
  return info;
}

void TvqxPrintOptions::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxPrintOptions*>(&source);
  if (!s) return Persistent::Assign(source);
  Copies = s->Copies;
  Collate = s->Collate;
  PageNumbers = s->PageNumbers;
  Printer = s->Printer;
  PrintMode = s->PrintMode;
  PrintOnSheet = s->PrintOnSheet;
  PrintPages = s->PrintPages;
  Reverse = s->Reverse;
  ShowDialog = s->ShowDialog;
  SplicingLine = s->SplicingLine;
}

void TvqxPrintOptions::Clear() {
  Copies = 1;
  Collate = true;
  PageNumbers.clear();
  PagesOnSheet = 0;
  // The default printer is stored as the resource text for prDefault, not as an empty string, so
  // code that tests for it has to look up the same key.
  Printer = vqxResources().Get("prDefault");
  PrintMode = pmDefault;
  PrintOnSheet = 0;
  PrintPages = ppAll;
  Reverse = false;
  ShowDialog = true;
  Duplex = dmNone;
  SplicingLine = 3;
}

// ---- report options -----------------------------------------------------------------------------

const ClassInfo& TvqxReportOptions::StaticClass() {
  using T = TvqxReportOptions;
  // Password is set through SetPassword, so a loaded value lands in FPassword and drops any
  // earlier hash. At that point it may be a hash or a scrambled text; RestoreStoredPassword or
  // RestoreDecryptedPassword has to run before FPassword can be taken as clear text.
  static const ClassInfo info = ClassDef<T>("TvqxReportOptions")
                                    .Prop<&T::Author>("Author")
                                    .Prop<&T::Compressed>("Compressed").Default(false)
                                    .Prop<&T::ConnectionName>("ConnectionName")
                                    .Prop<&T::CreateDate>("CreateDate").DateTime()
                                    .Prop<&T::Description>("Description")
                                    .Prop<&T::InitString>("InitString")
                                    .Prop<&T::Name>("Name")
                                    .Prop<&T::LastChange>("LastChange").DateTime()
                                    .Prop<&T::Password, &T::SetPassword>("Password")
                                    .Prop<&T::Picture, &T::SetPicture>("Picture")
                                    .Prop<&T::VersionBuild>("VersionBuild")
                                    .Prop<&T::VersionMajor>("VersionMajor")
                                    .Prop<&T::VersionMinor>("VersionMinor")
                                    .Prop<&T::VersionRelease>("VersionRelease")
                                    .Build();
  return info;
}

// LastChange copies CreateDate so that a new record has one identical time in both. Members are
// initialized in the order of their declaration, so CreateDate must stay declared before
// LastChange. FPicture is created here because Assign, Clear and SetPicture use it without a null
// check.
TvqxReportOptions::TvqxReportOptions(TvqxReport* report)
    : CreateDate(Now()), LastChange(CreateDate), FReport(report), FPicture(std::make_unique<TPicture>()) {}

TvqxReportOptions::~TvqxReportOptions() = default;

void TvqxReportOptions::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxReportOptions*>(&source);
  if (!s) return Persistent::Assign(source);
  Author = s->Author;
  Compressed = s->Compressed;
  ConnectionName = s->ConnectionName;
  CreateDate = s->CreateDate;
  Description = s->Description;
  InitString = s->InitString;
  Name = s->Name;
  LastChange = s->LastChange;
  // Both password fields are copied directly: going through SetPassword would drop the hash, and a
  // record that holds only a hash would lose its protection. PrevPassword, HiddenPassword and the
  // owning report are not taken from the source.
  FPassword = s->FPassword;
  FPasswordHash = s->FPasswordHash;
  FPicture->Assign(*s->FPicture);
  VersionBuild = s->VersionBuild;
  VersionMajor = s->VersionMajor;
  VersionMinor = s->VersionMinor;
  VersionRelease = s->VersionRelease;
}

void TvqxReportOptions::Clear() {
  // With Info set, the descriptive fields (author, dates, description, picture, version) survive
  // the Clear. The connection name, the name and the passwords go in either case.
  if (!Info) {
    Author.clear();
    Compressed = false;
    CreateDate = LastChange = Now();
    Description.Clear();
    FPicture->SetValue({});
    VersionBuild.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
  }
  ConnectionName.clear();
  InitString.clear();
  Name.clear();
  FPassword.clear();
  FPasswordHash.clear();
  PrevPassword.clear();
}

// The old hash must go with the old password: BeginStore computes a hash only when none is kept,
// so a leftover one would be written for the new password.
void TvqxReportOptions::SetPassword(std::string password) {
  FPassword = std::move(password);
  FPasswordHash.clear();
}

void TvqxReportOptions::SetPicture(const TPicture& picture) { FPicture->Assign(picture); }

// Puts the form to be written into FPassword and returns the clear text, which the caller must
// hand to EndStore afterwards. With "abc" and no hash yet, the hash H is computed, FPassword
// becomes H and "abc" is returned. When a template was loaded but its password never given,
// FPassword is empty and the kept hash is written again, so the protection is not lost. With
// `clearText` FPassword stays as it is.
std::string TvqxReportOptions::BeginStore(bool clearText) {
  std::string password = FPassword;
  // The hash is kept, so saving twice writes the same file.
  if (!clearText) {
    if (!FPassword.empty() && FPasswordHash.empty()) FPasswordHash = vqxHashPassword(FPassword);
    FPassword = FPasswordHash;
  }
  return password;
}

// Has to follow each BeginStore, also when writing fails; otherwise FPassword keeps the hash and
// Matches would compare candidates with it as if it were the password.
void TvqxReportOptions::EndStore(std::string password) { FPassword = std::move(password); }

// For a template read without a key. A hash moves to FPasswordHash and leaves FPassword empty,
// since the clear text is unknown until CheckPassword is given it; other text is unscrambled in
// place.
void TvqxReportOptions::RestoreStoredPassword() {
  if (FPassword.empty()) return;
  if (vqxIsPasswordHash(FPassword)) {
    FPasswordHash = std::move(FPassword);
    // A moved-from string has no specified content, and Matches relies on FPassword being empty to
    // turn to the hash.
    FPassword.clear();
  } else {
    FPassword = vqxUnscramblePassword(FPassword);
  }
}

// For a template that was decrypted: the key that opened it becomes the clear password. The stored
// text is kept as the hash only if it is one and fits that key; otherwise the hash is left empty
// and the next BeginStore computes a new one.
void TvqxReportOptions::RestoreDecryptedPassword(const std::string& usedKey) {
  const std::string stored = std::move(FPassword);
  FPassword = usedKey;
  FPasswordHash = vqxIsPasswordHash(stored) && vqxVerifyPassword(usedKey, stored) ? stored : std::string();
}

// An empty candidate never matches, so an unset PrevPassword or HiddenPassword cannot open a
// template. The clear password, when known, takes precedence over the hash.
bool TvqxReportOptions::Matches(const std::string& candidate) const {
  if (candidate.empty()) return false;
  if (!FPassword.empty()) return vqxSamePassword(candidate, FPassword);
  return vqxVerifyPassword(candidate, FPasswordHash);
}

// Without a password and a hash the template is open to all. Otherwise the remembered and the
// preset password are tried before the user is asked, and a match is put into FPassword while the
// hash stays for the next save.
bool TvqxReportOptions::CheckPassword() {
  if (FPassword.empty() && FPasswordHash.empty()) return true;
  for (const std::string* given : {&PrevPassword, &HiddenPassword})
    if (Matches(*given)) {
      FPassword = *given;
      return true;
    }
  const std::string typed = GetUiService().PasswordQuery(vqxGet(5000), vqxGet(5001));
  if (Matches(typed)) {
    FPassword = typed;
    // Remembered so that a later check succeeds without asking again, until Clear empties it.
    PrevPassword = typed;
    return true;
  }
  if (FReport) {
    FReport->Errors().Add(vqxResources().Get("Invalid password"));
    // Depending on NewSilentMode this may throw, in which case the caller gets an exception
    // instead of false. Without a report the refusal is silent.
    vqxCommonErrorHandler(FReport, vqxResources().Get("clErrors") + "\r\n" + FReport->Errors().Text());
  }
  return false;
}

}  // namespace vqx
