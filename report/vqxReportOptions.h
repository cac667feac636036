#pragma once
// The report's four option records: how the engine runs, how the preview looks, how the
// report prints, and what the template says about itself (author, dates, password).
// Each is a nested object of the report, stored as "EngineOptions.DoublePass" and so on.

#include <cstdint>
#include <memory>
#include <string>

#include "base/vqxReflection.h"
#include "base/vqxSet.h"
#include "base/vqxStringList.h"
#include "report/vqxTypes.h"

namespace vqx {

class TPicture;
class TvqxReport;

enum TvqxSilentMode : std::uint8_t { simMessageBoxes, simSilent, simReThrow };
enum TvqxPreviewButton : std::uint8_t {
  pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit,
  pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail, pbCopy, pbPaste, pbSelection,
  pbInplaceEdit
};
using TvqxPreviewButtons = SetOf<TvqxPreviewButton>;
enum TvqxZoomMode : std::uint8_t { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
enum TvqxPrintMode : std::uint8_t { pmDefault, pmSplit, pmJoin, pmScale };
enum TvqxPrintPages : std::uint8_t { ppAll, ppOdd, ppEven };

extern const EnumInfo kSilentModeInfo;     // "TvqxSilentMode"
extern const EnumInfo kPreviewButtonsInfo;  // "TvqxPreviewButtons"
extern const EnumInfo kZoomModeInfo;       // "TvqxZoomMode"
extern const EnumInfo kPrintModeInfo;      // "TvqxPrintMode"
extern const EnumInfo kPrintPagesInfo;     // "TvqxPrintPages"

// Print to Export Quick, Copy and Selection.
inline constexpr TvqxPreviewButtons kDefaultPreviewButtons = TvqxPreviewButtons::FromBits(167935);

class TvqxEngineOptions : public Persistent {
  VQX_CLASS(TvqxEngineOptions)
  TvqxEngineOptions() = default;
  void Assign(const Persistent& source) override;
  // The settings a report run on another thread takes over from its template report.
  void AssignThreadProps(const TvqxEngineOptions& source);
  void Clear();

  bool SilentMode() const noexcept { return NewSilentMode == simSilent; }
  void SetSilentMode(bool on) noexcept { NewSilentMode = on ? simSilent : simMessageBoxes; }

  bool ConvertNulls = true;
  bool DestroyForms = true;
  bool DoublePass = false;
  std::int32_t MaxMemSize = 10;
  bool PrintIfEmpty = true;
  bool EnableThreadSafe = false;
  TvqxSilentMode NewSilentMode = simMessageBoxes;
  std::string TempDir;
  bool UseFileCache = false;
  bool UseGlobalDataSetList = true;
  bool IgnoreDevByZero = false;
  bool IgnoreExprError = false;
};

class TvqxPreviewOptions : public Persistent {
  VQX_CLASS(TvqxPreviewOptions)
  TvqxPreviewOptions() = default;
  void Assign(const Persistent& source) override;
  void Clear();

  bool AllowEdit = true;
  bool AllowPreviewEdit = true;
  TvqxPreviewButtons Buttons = kDefaultPreviewButtons;
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  std::int32_t OutlineWidth = 120;
  std::int32_t PagesInCache = 50;
  bool ThumbnailVisible = false;
  bool ShowCaptions = false;
  double Zoom = 1.0;
  TvqxZoomMode ZoomMode = zmDefault;
  bool PictureCacheInFile = false;
  bool RTLPreview = false;
};

class TvqxPrintOptions : public Persistent {
  VQX_CLASS(TvqxPrintOptions)
  TvqxPrintOptions() { Clear(); }
  void Assign(const Persistent& source) override;
  void Clear();

  std::int32_t Copies = 1;
  bool Collate = true;
  std::string PageNumbers;
  std::int32_t PagesOnSheet = 0;
  std::string Printer;
  TvqxPrintMode PrintMode = pmDefault;
  std::int32_t PrintOnSheet = 0;
  TvqxPrintPages PrintPages = ppAll;
  bool Reverse = false;
  bool ShowDialog = true;
  bool SwapPageSize = false;
  std::string PrnOutFileName;
  TvqxDuplexMode Duplex = dmNone;
  std::int32_t SplicingLine = 3;
};

class TvqxReportOptions : public Persistent {
  VQX_CLASS(TvqxReportOptions)
  explicit TvqxReportOptions(TvqxReport* report = nullptr);
  ~TvqxReportOptions() override;
  void Assign(const Persistent& source) override;
  // With Info set the descriptive fields (author, description, picture, dates, version)
  // survive, so a report loaded for its description keeps them.
  void Clear();
  // Whether the template may be opened: true without a password or when the application
  // or an earlier prompt already supplied it; otherwise asks through the UI service.
  bool CheckPassword();

  TvqxReport* Report() const noexcept { return FReport; }
  const std::string& Password() const noexcept { return FPassword; }
  void SetPassword(std::string password);
  TPicture& Picture() const noexcept { return *FPicture; }
  void SetPicture(const TPicture& picture);

  // While a template is written, Password holds what the file stores (the password's hash,
  // or the password itself inside an "rij" file, whose older readers take it as it stands);
  // EndStore puts the answer of BeginStore back.
  std::string BeginStore(bool clearText);
  void EndStore(std::string password);
  // The password together with its stored hash, to put both back after a temporary change.
  struct PasswordState {
    std::string Password, Hash;
  };
  PasswordState SavePasswordState() const { return {FPassword, FPasswordHash}; }
  void RestorePasswordState(PasswordState state) {
    FPassword = std::move(state.Password);
    FPasswordHash = std::move(state.Hash);
  }
  // After reading a template that was not encrypted: a stored hash waits for CheckPassword,
  // an older scrambled password is unscrambled.
  void RestoreStoredPassword();
  // After reading an encrypted template with `usedKey`: the key is the password; a stored
  // hash that matches it is kept, so saving again writes the same.
  void RestoreDecryptedPassword(const std::string& usedKey);

  std::string Author;
  bool Compressed = false;
  std::string ConnectionName;
  double CreateDate = 0;
  StringList Description;
  std::string InitString;
  std::string Name;
  double LastChange = 0;
  std::string VersionBuild, VersionMajor, VersionMinor, VersionRelease;
  std::string PrevPassword;
  std::string HiddenPassword;
  bool Info = false;

private:
  bool Matches(const std::string& candidate) const;

  TvqxReport* FReport;
  std::string FPassword;
  // The stored hash of the password. While it is set and FPassword is empty the password
  // is not known yet: a matching one, given in advance or typed, becomes FPassword.
  std::string FPasswordHash;
  std::unique_ptr<TPicture> FPicture;
};

}  // namespace vqx
