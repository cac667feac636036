/*
 * Puts messages, input prompts and progress windows on screen through Qt's dialogs, or hands the
 * request to a headless service when no user could see them. Each dialog request tests the calling
 * thread and the platform anew, so one service object can answer either way. Message boxes
 * translate buttons to Qt and back through one table. A progress window is handed to the caller,
 * with a cancelled flag to poll.
 */
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>

#include "platform/vqxQtPrivate.h"
#include "platform/vqxUiService.h"

namespace vqx {
namespace {

bool OnGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // The cast gives null both for no application and for one without widgets, and then the thread
  // is not looked at.
  return qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

// Whether a window shown now reaches a user: on the GUI thread of a platform with a screen.
// The platforms without one (a program or test run with no display) would wait forever on a
// modal box nobody can close, so there the service answers as the headless one does and the
// error stays with the report's error list and its caller.
bool UserSeesWindows() {
  if (!OnGuiThread()) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
         platform != QLatin1String("minimalegl");
}

struct ButtonMap {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Qt;
  int Result;
};
// Read forwards to build the box and backwards to turn the pressed button into a result. Two rows
// share YesToAll, so the reverse lookup also checks what was asked for: with only mbYesToAll
// requested, the mbAll row is passed over.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrNone},
};

class QtProgress final : public ProgressWindow {
public:
  QtProgress(std::string_view caption, bool canCancel) {
    FDialog.setWindowTitle(ToQString(caption));
    FDialog.setWindowModality(Qt::ApplicationModal);
    FDialog.setMinimumDuration(0);
    // Reaching the maximum must neither hide nor reset the window while its owner still reports
    // through it.
    FDialog.setAutoClose(false);
    FDialog.setAutoReset(false);
    if (!canCancel) FDialog.setCancelButton(nullptr);
    // An empty range shows a busy bar until SetPosition supplies a maximum; processing events then
    // lets the window appear before the constructor returns.
    FDialog.setRange(0, 0);
    FDialog.show();
    QCoreApplication::processEvents();
  }
  void SetMessage(std::string_view text) override { FDialog.setLabelText(ToQString(text)); }
  // A maximum of zero or less shows the busy bar; otherwise the position is clamped, so 120 of 100
  // shows 100. Because the dialog is modal, setValue also processes events, and other handlers may
  // run inside this call.
  void SetPosition(int position, int maximum) override {
    FDialog.setRange(0, maximum > 0 ? maximum : 0);
    if (maximum > 0) FDialog.setValue(position < 0 ? 0 : position > maximum ? maximum : position);
  }
  bool Cancelled() const override { return FDialog.wasCanceled(); }

private:
  QProgressDialog FDialog;
};

class QtUiService final : public UiService {
public:
  bool Interactive() const override { return UserSeesWindows(); }

  int MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons, std::string_view caption) override {
    if (!UserSeesWindows()) return FHeadless.MessageDlg(text, type, buttons, caption);
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                                   QMessageBox::Information, QMessageBox::Question,
                                                   QMessageBox::NoIcon};
    QMessageBox box(kIcons[type], ToQString(caption), ToQString(text));
    QMessageBox::StandardButtons qtButtons;
    for (const ButtonMap& b : kButtons)
      if (buttons.Contains(b.Button)) qtButtons |= b.Qt;
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
    const int pressed = box.exec();
    for (const ButtonMap& b : kButtons)
      if (pressed == b.Qt && buttons.Contains(b.Button)) return b.Result;
    // OK reaches this line only when it was added for an empty set; any other unmatched outcome
    // counts as cancelling.
    return pressed == QMessageBox::Ok ? mrOk : CancellingResult(buttons);
  }

  bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) override {
    if (!UserSeesWindows()) return FHeadless.InputQuery(caption, prompt, value);
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, ToQString(caption), ToQString(prompt), QLineEdit::Normal, ToQString(value), &ok);
    // Cancelling leaves the caller's text as it was.
    if (ok) value = FromQString(text);
    return ok;
  }

  std::string PasswordQuery(std::string_view caption, std::string_view prompt) override {
    if (!UserSeesWindows()) return FHeadless.PasswordQuery(caption, prompt);
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, ToQString(caption), ToQString(prompt), QLineEdit::Password, QString(), &ok);
    // Cancelling and accepting an empty field both give an empty string.
    return ok ? FromQString(text) : std::string();
  }

  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view caption, bool canCancel) override {
    if (!UserSeesWindows()) return FHeadless.ShowProgress(caption, canCancel);
    return std::make_unique<QtProgress>(caption, canCancel);
  }

  void ProcessMessages() override {
    // Tests only the thread, so events are handled on platforms without a screen too.
    if (OnGuiThread()) QCoreApplication::processEvents();
  }

private:
  HeadlessUiService FHeadless;
};

}  // namespace

std::unique_ptr<UiService> CreateQtUiService() { return std::make_unique<QtUiService>(); }

}  // namespace vqx
