/*
 * Provides the UI answers for running without windows and holds the process-wide pointer to the
 * current service. A null pointer stands for the headless service, so GetUiService has an object
 * to return before anything is installed.
 */
#include "platform/vqxUiService.h"

#include <atomic>

namespace vqx {
namespace {

class HeadlessProgress final : public ProgressWindow {
public:
  void SetMessage(std::string_view) override {}
  void SetPosition(int, int) override {}
  bool Cancelled() const override { return false; }
};

HeadlessUiService& Headless() {
  // Built on first use, which C++ makes safe when several threads arrive together.
  static HeadlessUiService service;
  return service;
}

std::atomic<UiService*> gCurrent{nullptr};

}  // namespace

// The order of the tests decides: Yes with No gives mrNo, OK with Cancel gives mrCancel, and Yes
// alone gives mrNone.
int CancellingResult(TMsgDlgButtons b) noexcept {
  if (b.Contains(mbCancel)) return mrCancel;
  if (b.Contains(mbNo)) return mrNo;
  if (b.Contains(mbAbort)) return mrAbort;
  if (b.Contains(mbIgnore)) return mrIgnore;
  if (b.Contains(mbOK)) return mrOk;
  return mrNone;
}

ProgressWindow::~ProgressWindow() = default;
UiService::~UiService() = default;

std::string UiService::InputBox(std::string_view caption, std::string_view prompt, std::string_view def) {
  std::string value(def);
  return InputQuery(caption, prompt, value) ? value : std::string(def);
}

int HeadlessUiService::MessageDlg(std::string_view, TMsgDlgType, TMsgDlgButtons buttons, std::string_view) {
  return CancellingResult(buttons);
}

bool HeadlessUiService::InputQuery(std::string_view, std::string_view, std::string&) { return false; }

std::string HeadlessUiService::PasswordQuery(std::string_view, std::string_view) { return {}; }

std::unique_ptr<ProgressWindow> HeadlessUiService::ShowProgress(std::string_view, bool) {
  return std::make_unique<HeadlessProgress>();
}

UiService& GetUiService() noexcept {
  // Acquire pairs with the exchange in SetUiService, so a thread that sees a new pointer also sees
  // the finished object behind it.
  UiService* s = gCurrent.load(std::memory_order_acquire);
  return s ? *s : Headless();
}

UiService* SetUiService(UiService* service) noexcept {
  UiService* previous = gCurrent.exchange(service, std::memory_order_acq_rel);
  // Never null, so a caller can pass the result back later to reinstate what was there.
  return previous ? previous : &Headless();
}

}  // namespace vqx
