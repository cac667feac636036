/*
 * Checks what callers get from a UI service when nobody can answer: from the default service, from
 * one installed with SetUiService, and from the Qt service off the GUI thread or on the offscreen
 * platform. The first test fixes the answers, and the Qt tests expect matching ones. The installed
 * service is global state read through GetUiService, so a test that replaces it must put it back
 * while its own object still lives.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <thread>

#include "platform/vqxUiService.h"
#include "tests/support/ModalBoxes.h"

using namespace vqx;

TEST(UiService, HeadlessAnswersAsAUserWhoClosesEveryWindow) {
  UiService& ui = GetUiService();
  EXPECT_FALSE(ui.Interactive());
  // The result depends on the buttons offered: Cancel wins over Yes and No, No wins over Yes, a
  // lone OK gives mrOk and a lone Help gives mrNone.
  EXPECT_EQ(ui.MessageDlg("Save changes?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);
  EXPECT_EQ(ui.MessageDlg("Continue?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(ui.MessageDlg("Error", mtError, {mbOK}), mrOk);
  EXPECT_EQ(ui.MessageDlg("Help", mtInformation, {mbHelp}), mrNone);
  std::string value = "kept";
  EXPECT_FALSE(ui.InputQuery("Caption", "Prompt", value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(ui.InputBox("Caption", "Prompt", "default"), "default");
  EXPECT_EQ(ui.PasswordQuery("Password", "Enter the password:"), "");
  auto progress = ui.ShowProgress("Preparing", true);
  progress->SetMessage("Page 1");
  progress->SetPosition(5, 10);
  EXPECT_FALSE(progress->Cancelled());
  ui.ProcessMessages();
  ui.ShowMessage("nothing is shown");
}

namespace {
class ScriptedUi final : public UiService {
public:
  bool Interactive() const override { return true; }
  int MessageDlg(std::string_view, TMsgDlgType, TMsgDlgButtons, std::string_view) override { return mrYes; }
  bool InputQuery(std::string_view, std::string_view, std::string& v) override {
    v = "typed";
    return true;
  }
  std::string PasswordQuery(std::string_view, std::string_view) override { return "secret"; }
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view, bool) override { return nullptr; }
  void ProcessMessages() override { ++Idle; }
  int Idle = 0;
};
}  // namespace

TEST(UiService, AnInstalledServiceAnswersUntilRemoved) {
  ScriptedUi scripted;
  UiService* previous = SetUiService(&scripted);
  EXPECT_FALSE(previous->Interactive());
  // ScriptedUi does not override InputBox, so "typed" shows that the base class builds it on
  // InputQuery and returns the edited value, not the default "d".
  EXPECT_EQ(GetUiService().InputBox("c", "p", "d"), "typed");
  GetUiService().ProcessMessages();
  EXPECT_EQ(scripted.Idle, 1);
  // Null brings the default service back. It must happen before scripted goes out of scope, or the
  // global would point to a dead object.
  SetUiService(nullptr);
  EXPECT_FALSE(GetUiService().Interactive());
}

TEST(UiService, TheQtServiceAnswersLikeHeadlessOffTheGuiThread) {
  auto qt = CreateQtUiService();
  int result = -1;
  std::string password = "x";
  std::thread worker([&] {
    result = qt->MessageDlg("Question", mtConfirmation, {mbYes, mbNo});
    password = qt->PasswordQuery("Password", "Enter the password:");
    EXPECT_FALSE(qt->Interactive());
    EXPECT_FALSE(qt->ShowProgress("p", true)->Cancelled());
    qt->ProcessMessages();
  });
  // The worker writes result and password, and join orders those writes before the reads below, so
  // no lock is needed.
  worker.join();
  EXPECT_EQ(result, mrNo);
  EXPECT_EQ(password, "");
}

// On a platform without a screen (the tests' offscreen one) a modal box would wait for a user
// who is not there: the Qt service answers at once, on the GUI thread too, as headless does.
TEST(UiService, TheQtServiceShowsNoModalBoxWhereNobodySeesIt) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  auto qt = CreateQtUiService();
  const test::ModalBoxes boxes;
  EXPECT_FALSE(qt->Interactive());
  EXPECT_EQ(qt->MessageDlg("Errors", mtError, {mbOK}), mrOk);
  EXPECT_EQ(qt->MessageDlg("Save changes?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);
  std::string value = "kept";
  EXPECT_FALSE(qt->InputQuery("Caption", "Prompt", value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(qt->PasswordQuery("Password", "Enter the password:"), "");
  EXPECT_FALSE(qt->ShowProgress("p", true)->Cancelled());
  EXPECT_EQ(boxes.Shown(), 0);
}
