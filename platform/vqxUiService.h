#pragma once
// Everything the core would show in a window goes through the UI service: message boxes,
// input and password prompts, a progress window with cancel, and the idle hook that keeps
// windows responsive between steps of long work.
//
// The current service is process-wide and starts as the headless one, which shows nothing
// and answers as a user who closes every window would: a message box its cancelling
// button, an input prompt its default (InputQuery false), a password prompt the empty
// text, a progress window never cancelled. The GUI installs the Qt service at start-up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/vqxSet.h"

namespace vqx {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = SetOf<TMsgDlgBtn>;

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

// The result of the button that stands for closing the box: Cancel, else No, else Abort,
// else Ignore, else OK, else mrNone (what a headless message box answers).
int CancellingResult(TMsgDlgButtons buttons) noexcept;

// A progress window: shown when created, closed when destroyed.
class ProgressWindow {
public:
  virtual ~ProgressWindow();
  virtual void SetMessage(std::string_view text) = 0;
  // Position within 0 .. maximum; a maximum of 0 shows activity without a position.
  virtual void SetPosition(int position, int maximum) = 0;
  // True once the user pressed "Cancel".
  virtual bool Cancelled() const = 0;
};

class UiService {
public:
  virtual ~UiService();
  virtual bool Interactive() const = 0;
  // Answers a modal result (mrOk, mrYes, ...).
  virtual int MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                         std::string_view caption = {}) = 0;
  // True with `value` set when the user confirmed; `value` unchanged otherwise.
  virtual bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) = 0;
  // The typed text when the user confirmed, else the empty text. Never stored anywhere.
  virtual std::string PasswordQuery(std::string_view caption, std::string_view prompt) = 0;
  virtual std::unique_ptr<ProgressWindow> ShowProgress(std::string_view caption, bool canCancel) = 0;
  // Lets the GUI handle pending events; called between steps of long work on the GUI thread.
  virtual void ProcessMessages() = 0;

  void ShowMessage(std::string_view text) { MessageDlg(text, mtInformation, {mbOK}); }
  // The default when not confirmed.
  std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def);
};

class HeadlessUiService final : public UiService {
public:
  bool Interactive() const override { return false; }
  int MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                 std::string_view caption = {}) override;
  bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) override;
  std::string PasswordQuery(std::string_view caption, std::string_view prompt) override;
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view caption, bool canCancel) override;
  void ProcessMessages() override {}
};

// The current service (the headless one until another is installed).
UiService& GetUiService() noexcept;
// Installs `service` (not owned; nullptr restores the headless one). Answers the previous.
UiService* SetUiService(UiService* service) noexcept;

// The service the GUI installs: Qt dialogs, shown only on the GUI thread; calls from other
// threads answer as the headless service does.
std::unique_ptr<UiService> CreateQtUiService();

}  // namespace vqx
