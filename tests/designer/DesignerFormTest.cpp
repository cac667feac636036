// The designer window on the offscreen platform, driven through its actions, keys and mouse:
// opening, the command families, undo back to a byte-identical file, copy and paste between
// two windows, restrictions and preferences. Screenshots go to the build folder.

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QCheckBox>
#include <QClipboard>
#include <QRadioButton>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWidgetAction>

#include "base/vqxStream.h"
#include "designer/core/vqxDesignTrees.h"
#include "designer/vqxCodeEditor.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "designer/vqxDesignPageView.h"
#include "designer/vqxDesignTreeForms.h"
#include "designer/vqxDesignerForm.h"
#include "designer/dialogs/vqxConnectionsForm.h"
#include "designer/dialogs/vqxDataSetDialogs.h"
#include "designer/dialogs/vqxEditorDialogs.h"
#include "designer/dialogs/vqxEvaluateForm.h"
#include "designer/dialogs/vqxNewItemsForm.h"
#include "designer/vqxObjectProperties.h"
#include "designer/vqxDesignerRegistration.h"
#include "output/vqxInPlaceEditors.h"
#include "preview/vqxInPlaceHostWidget.h"
#include "preview/vqxPageSettingsForm.h"
#include "preview/vqxPreviewForm.h"
#include "preview/vqxPreviewRegistration.h"
#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "platform/vqxFont.h"
#include "platform/vqxUiService.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxStyles.h"
#include "report/vqxDisplayFormat.h"
#include "report/vqxFill.h"
#include "report/vqxFrame.h"
#include "report/vqxHighlight.h"
#include "report/vqxHyperlink.h"
#include "report/vqxVariables.h"
#include "report/vqxCustomPreviewPages.h"
#include "tests/support/Screenshot.h"
#include "tests/support/DesignerDriving.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

using C = TvqxDesignerCommand;

// Answers every message box with a fixed result and keeps the texts.
class AnsweringUi final : public UiService {
public:
  // Stays in force for every question until a test sets another. The default of No lets a window
  // with changes close without saving them.
  int Answer = mrNo;
  std::vector<std::string> Shown;
  bool Interactive() const override { return true; }
  int MessageDlg(std::string_view text, TMsgDlgType, TMsgDlgButtons, std::string_view) override {
    Shown.emplace_back(text);
    // Nothing is used up here, so a test that needs different answers must change Answer between
    // the steps that ask.
    return Answer;
  }
  bool InputQuery(std::string_view, std::string_view, std::string&) override { return false; }
  std::string PasswordQuery(std::string_view, std::string_view) override { return {}; }
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view, bool) override { return nullptr; }
  void ProcessMessages() override {}
};

// A complete left-button drag in report coordinates. The move half way makes it a movement of
// several steps, as a hand would produce, and not a jump from press to release.
void Drag(TvqxDesignPageView& view, double x1, double y1, double x2, double y2) {
  Mouse(view, QEvent::MouseButtonPress, x1, y1);
  Mouse(view, QEvent::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2);
  Mouse(view, QEvent::MouseMove, x2, y2);
  // After a release the button no longer counts as held down, hence NoButton for the state of the
  // buttons.
  Mouse(view, QEvent::MouseButtonRelease, x2, y2, Qt::NoButton);
}

// Builds a template in a separate report and saves it; the tests open it from disk through the
// window. The state they compare with is therefore one that has been through the file format and
// that the window loaded itself.
class DesignerForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
  }
  void SetUp() override {
    // Put back in TearDown, so that the global does not keep pointing at a fixture that is gone.
    previousUi = SetUiService(&ui);
    templ = folder.File("sales.vq3");
    // A local report that exists only to write the file. The fixture's own report stays empty
    // until a test opens the template.
    TvqxReport source;
    auto* page = new TvqxReportPage(&source);
    page->SetName("Page1");
    page->SetDefaults();
    auto* header = new TvqxPageHeader(&source);
    header->SetParent(page);
    header->SetName("PageHeader1");
    header->SetBounds(0, 20, 718, 30);
    auto* data = new TvqxMasterData(&source);
    data->SetParent(page);
    data->SetName("MasterData1");
    data->SetBounds(0, 90, 718, 24);
    for (auto [name, left, text] : {std::tuple{"Region", 0.0, "[Sales.\"region\"]"},
                                    std::tuple{"Amount", 200.0, "[Sales.\"amount\"]"}}) {
      auto* memo = new TvqxMemoView(&source);
      memo->SetParent(data);
      memo->SetName(name);
      memo->SetBounds(left, 2, 180, 20);
      memo->SetText(text);
    }
    source.SaveToFile(templ);
    // Preferences go to a file in this test's own folder. Tests do not see each other's scale or
    // units, yet two windows opened within one test share them.
    report.SetIniFile(folder.File("designer.ini"));
  }
  void TearDown() override { SetUiService(previousUi); }

  std::unique_ptr<TvqxDesignerForm> Open() { return OpenDesigner(report, templ); }
  std::string Saved() { return SnapshotOf(report); }

  // First of the members and so the last to be destroyed: the template and the preferences file
  // are still there while the report goes away.
  TempFolder folder;
  std::string templ;
  AnsweringUi ui;
  UiService* previousUi = nullptr;
  TvqxReport report;
};

TEST_F(DesignerForm, OpensATemplateWithTabsTreesAndAVisiblePage) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle().toStdString(), "Velquin - " + templ);
  ASSERT_EQ(form->PageTabs().count(), 3);
  EXPECT_EQ(form->PageTabs().tabText(0), "Code");
  EXPECT_EQ(form->PageTabs().tabText(2), "Page1");
  // The script and the data page come first, so a newly opened template starts on its first report
  // page, at index 2.
  EXPECT_EQ(form->PageTabs().currentIndex(), 2);
  EXPECT_DOUBLE_EQ(form->Scale(), 1);
  EXPECT_GT(form->PageView().viewport()->width(), 400) << "the page has room at 100 %";
  for (const char* bar : {"Standard", "Text", "Frame", "Alignment Palette", "Objects"}) {
    ASSERT_NE(form->ToolBar(bar), nullptr) << bar;
    EXPECT_TRUE(form->ToolBar(bar)->isVisible()) << bar;
    for (QAction* a : form->ToolBar(bar)->actions()) {
      // Separators, actions without text and embedded widgets such as font boxes have no icon of
      // their own, so they are left out of the check.
      if (a->isSeparator() || a->text().isEmpty() || qobject_cast<QWidgetAction*>(a)) continue;
      EXPECT_FALSE(a->icon().isNull()) << bar << ": " << a->text().toStdString();
    }
  }
  EXPECT_FALSE(form->ToolBar("Extra Tools")->isVisible()) << "no extra tools are registered";
  QTreeWidget* tree = form->ReportTree().Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Report");
  EXPECT_EQ(form->StatusPanel(0).text(), "Centimeters");
  EXPECT_FALSE(form->Action(C::Undo)->isEnabled());
  EXPECT_FALSE(form->Action(C::Save)->isEnabled());
  SaveScreenshot(*form, "designer-opened");
}

TEST_F(DesignerForm, ClickingSelectsAndTheWindowsFollow) {
  auto form = Open();
  TvqxDesignPageView& view = form->PageView();
  auto* amount = report.FindObject("Amount");
  ASSERT_NE(amount, nullptr);
  // A real click needs viewport pixels: the origin of the page in the view plus the report
  // position times the scale. The point lies 10 to the right and 5 below the text's corner, well
  // inside it.
  const QPointF o = view.Origin();
  const QPoint at(static_cast<int>(o.x() + (amount->AbsLeft() + 10) * view.Scale()),
                  static_cast<int>(o.y() + (amount->AbsTop() + 5) * view.Scale()));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(form->Session().SelectedObjects().First(), amount);
  EXPECT_EQ(form->StatusPanel(2).text(), "Amount: [Sales.\"amount\"]");
  // The row is looked up afresh from the inspector, so finding it shows that the selection made in
  // the view has reached that window.
  ASSERT_NE(form->Inspector().Row("Name"), nullptr);
  EXPECT_EQ(form->Inspector().Row("Name")->text(1), "Amount") << "the inspector shows the object";
  EXPECT_TRUE(form->Action(C::Copy)->isEnabled());
  SaveScreenshot(*form, "designer-selection");
}

TEST_F(DesignerForm, CommandsThenUndoToTheFirstStateGiveTheOpenedFile) {
  auto form = Open();
  const std::string opened = Saved();
  TvqxDesignSession& s = form->Session();
  s.SelectedObjects().SelectOnly(report.FindObject("Amount"));
  // The tool bar's state is set first and then applied with a button number, as when a font is
  // picked in the box. Number 0 applies the font name, as the redo at the end shows.
  form->ToolBarState().FontName = "Courier New";
  form->ApplyToolButton(0);
  form->Action(C::NewPage)->trigger();
  EXPECT_EQ(form->PageTabs().count(), 4);
  form->InsertBand(0);
  form->Action(C::NewDialog)->trigger();
  EXPECT_TRUE(form->Action(C::Undo)->isEnabled());
  // Font, page, band and dialog: four commands, one step for each.
  EXPECT_EQ(form->Action(C::Undo)->text(), "Undo (4)");
  EXPECT_TRUE(form->Action(C::Save)->isEnabled());
  // The keys go to the window itself, so the shortcut is tested along with the undo.
  for (int i = 0; i < 4; ++i) QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Saved(), opened);
  EXPECT_EQ(form->PageTabs().count(), 3);
  EXPECT_EQ(form->Action(C::Redo)->text(), "Redo (4)");
  // The first redo brings back the oldest of the undone steps, which is the font change.
  form->Action(C::Redo)->trigger();
  EXPECT_EQ(static_cast<TvqxMemoView*>(report.FindObject("Amount"))->Font().Name(), "Courier New");
}

TEST_F(DesignerForm, CopyAndPasteBetweenTwoWindowsAndIntoABand) {
  auto first = Open();
  first->Session().SelectedObjects().SelectOnly(report.FindObject("MasterData1"));
  // The selection was changed through the session and not by a click, so the window has to be
  // told. Until then its actions still have the state of the old selection.
  first->SelectionChanged();
  QTest::keyClick(first.get(), Qt::Key_C, Qt::ControlModifier);

  // Declared before the window that edits it, so that it is destroyed after it.
  TvqxReport other;
  TvqxDesignerForm second(other);
  // The skeleton already has a MasterData1, which forces the pasted band to take another name,
  // while "Region" is still free and keeps its own.
  second.Session().NewReport();
  second.show();
  QApplication::processEvents();
  // Refreshes the actions of the second window, so that Paste reflects what the first one put on
  // the clipboard.
  second.SelectionChanged();
  EXPECT_TRUE(second.Action(C::Paste)->isEnabled());
  second.RunCommand(C::Paste);
  auto* pasted = dynamic_cast<TvqxMasterData*>(other.FindObject("MasterData2"));
  ASSERT_NE(pasted, nullptr) << "the skeleton holds MasterData1 already";
  EXPECT_EQ(pasted->Objects().Count(), 2u);
  EXPECT_NE(other.FindObject("Region"), nullptr) << "free names are kept";
  EXPECT_EQ(other.FindObject("Region")->Parent(), pasted);
  SaveScreenshot(second, "designer-pasted");
}

TEST_F(DesignerForm, RestrictionsDisableTheirCommandsAndTheBandMenuKeepsBandsUnique) {
  // Must exist while the window is in use: the restrictions are read from the current designer
  // component, and they end when it is destroyed.
  TvqxDesigner designer;
  designer.SetRestrictions({drDontSaveReport, drDontCreatePage, drDontPreviewReport});
  auto form = Open();
  // Makes sure that Save is disabled by the restriction and not merely because there is nothing to
  // save.
  form->Session().SetModified(true);
  QApplication::processEvents();
  form->RunCommand(C::SelectAll);
  for (C c : {C::Save, C::SaveAs, C::NewPage, C::NewDialog, C::Preview})
    EXPECT_FALSE(form->Action(c)->isEnabled()) << vqxDesignerCommandInfo(c).Name;
  EXPECT_TRUE(form->Action(C::Open)->isEnabled());
  // The items get their state when the menu is about to show. The signal is sent by hand, so that
  // no popup has to be opened.
  emit form->BandMenu()->aboutToShow();
  for (QAction* a : form->BandMenu()->actions()) {
    // Entries without a band number, such as separators, carry no data and are passed over.
    // Without this test they would read as number 0.
    if (!a->data().isValid()) continue;
    if (a->data().toInt() == 2) {
      EXPECT_FALSE(a->isEnabled()) << "the page has its page header";
    }
    if (a->data().toInt() == 3) {
      EXPECT_TRUE(a->isEnabled());
    }
  }
  form->close();
  ui.Answer = mrNo;
}

TEST_F(DesignerForm, ClosingAsksAboutChangesAndPreferencesSurviveAReopen) {
  {
    auto form = Open();
    // Scale and units are changed before the window closes, since they are to be found again by
    // the next one.
    form->SetScale(1.5);
    form->Session().SetUnits(duInches);
    form->Session().SelectedObjects().SelectOnly(report.FindObject("Region"));
    // An actual change is needed, or closing would not ask.
    form->RunCommand(C::Delete);
    ui.Answer = mrCancel;
    EXPECT_FALSE(form->close()) << "Cancel keeps the window";
    EXPECT_EQ(ui.Shown.back(), "Save changes to " + templ + "?");
    ui.Answer = mrNo;
    EXPECT_TRUE(form->close());
    // Answering No gives up the changes, so the report is no longer marked as modified and the
    // next opening does not ask about them.
    EXPECT_FALSE(report.Modified());
  }
  // The first window is gone by now, with the block it lived in. This one can know the scale and
  // the units only from the preferences file.
  auto again = Open();
  EXPECT_DOUBLE_EQ(again->Scale(), 1.5);
  EXPECT_EQ(again->Session().Units(), duInches);
  EXPECT_EQ(again->StatusPanel(0).text(), "Inches");
  EXPECT_EQ(again->Session().RecentFiles().Files().back(), templ);
}

TEST_F(DesignerForm, TheScriptPageHoldsTheScriptAndItsLanguage) {
  auto form = Open();
  // Ctrl+E switches to the script, which has no page of its own; the session's page is null and
  // tab 0 is current.
  QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(form->Session().Page(), nullptr);
  EXPECT_EQ(form->PageTabs().currentIndex(), 0);
  EXPECT_EQ(form->LanguageBox().currentText(), "PascalScript");
  form->CodeEditor().setPlainText("begin\n  ShowMessage('hi');   \nend.");
  ui.Answer = mrYes;
  // Stands in for the file dialog: the handler returns the name to save under, so the command runs
  // without waiting for a user.
  form->SetSaveAsHandler([this] { return folder.File("saved.vq3"); });
  form->RunCommand(C::SaveAs);
  // Reads the saved file into a fresh report. The script was typed only into the editor, so
  // finding it there shows that saving collects the text first.
  TvqxReport saved;
  ASSERT_TRUE(saved.LoadFromFile(folder.File("saved.vq3")));
  EXPECT_EQ(saved.GetScriptText()[1], "  ShowMessage('hi');") << "trailing blanks are stripped";

  form->LanguageBox().setCurrentIndex(1);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent here to have the window react to the new language.
  emit form->LanguageBox().activated(1);
  EXPECT_EQ(report.ScriptLanguage(), "C++Script");
  // The Pascal text is replaced by the empty program of the new language, as the old script would
  // not be valid in it.
  EXPECT_EQ(form->CodeEditor().toPlainText(), "{\n\n}");
  SaveScreenshot(*form, "designer-code");
}

TEST_F(DesignerForm, ThePreviewsEditPageChangesThePreparedPage) {
  vqxRegisterDesigner();
  // A local object whose destructor undoes the registration. It also runs when an ASSERT leaves
  // the test early, so the following tests do not inherit the registered designer.
  struct Unregister {
    ~Unregister() { vqxUnregisterDesigner(); }
  } unregister;
  auto* page = new TvqxReportPage(&report);
  page->SetName("Page1");
  page->SetDefaults();
  auto* title = new TvqxReportTitle(&report);
  title->SetParent(page);
  title->SetName("ReportTitle1");
  title->SetBounds(0, 0, 718, 30);
  auto* memo = new TvqxMemoView(&report);
  memo->SetParent(title);
  memo->SetName("Hello");
  memo->SetBounds(0, 0, 200, 20);
  memo->SetText("Hello");
  // Keeps the engine from putting up message boxes while the report is prepared.
  report.EngineOptions().NewSilentMode = simSilent;
  ASSERT_TRUE(report.PrepareReport());
  TvqxCustomPreviewPages* store = report.PreviewPages();
  // The current page is counted from 1, whereas GetPage below counts from 0; both mean the only
  // prepared page.
  store->SetCurPreviewPage(1);
  // DesignPreviewPage opens the designer and does not return until it is closed, so the editing is
  // queued first and runs from the event loop inside that call. It finds the window among the
  // top-level ones, changes the text, sets the answer for the closing question and closes. The
  // result tells whether the edit was kept.
  const auto edit = [&](int answer, const char* text) {
    QTimer::singleShot(0, [&, answer, text] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = dynamic_cast<TvqxDesignerForm*>(w);
        if (!form || !form->isVisible()) continue;
        EXPECT_TRUE(form->Session().IsPreviewDesigner());
        for (TvqxComponent* c : form->Session().Page()->AllObjects())
          if (auto* m = dynamic_cast<TvqxMemoView*>(c); m && m->Text().starts_with("Hello")) m->SetText(text);
        // Without the mark the window would see no change and close without asking.
        form->Session().SetModified(true);
        ui.Answer = answer;
        form->close();
      }
    });
    return report.DesignPreviewPage();
  };
  EXPECT_FALSE(edit(mrNo, "Dropped")) << "No keeps the page as it was";
  EXPECT_EQ(ui.Shown.back(), "Save changes to preview page?");
  // Finds its text only because the refused edit left "Hello" in place; had "Dropped" been stored,
  // nothing would begin with "Hello" any more.
  ASSERT_TRUE(edit(mrYes, "Changed"));
  bool found = false;
  for (TvqxComponent* c : store->GetPage(0)->AllObjects())
    if (auto* m = dynamic_cast<TvqxMemoView*>(c)) found = found || m->Text() == "Changed\r\n";
  EXPECT_TRUE(found) << "the prepared page holds the edit";
}

TEST_F(DesignerForm, TheDesignerJoinsThePreviewsWindowsWithoutReplacingThem) {
  vqxRegisterPreview();
  vqxRegisterDesigner();
  // Takes the two registrations back in the reverse order, even if a check ends the test early.
  struct Unregister {
    ~Unregister() {
      vqxUnregisterDesigner();
      vqxUnregisterPreview();
    }
  } unregister;
  SetUiService(&ui);  // the preview installed its own message boxes
  ASSERT_TRUE(report.LoadFromFile(templ));
  // Not modal, so that ShowPreparedReport returns and the test can look for the window it left
  // open.
  report.PreviewOptions().Modal = false;
  report.EngineOptions().NewSilentMode = simSilent;
  ASSERT_TRUE(report.PrepareReport());
  report.ShowPreparedReport();
  bool previewShown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* preview = dynamic_cast<TvqxPreviewForm*>(w); preview && preview->isVisible()) {
      previewShown = true;
      preview->close();
    }
  EXPECT_TRUE(previewShown);
  // Queued before DesignReport, because a modal designer would otherwise wait for a user. The
  // timer fires in whichever event loop runs next and closes the window.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<TvqxDesignerForm*>(w); form && form->isVisible()) form->close();
  });
  report.DesignReport();
  // Gives a timer that has not yet fired its chance, so that no callback or open window is left
  // over for the next test.
  QApplication::processEvents();
}

TEST_F(DesignerForm, TheWorkspaceMovesSizesInsertsAndTakesDroppedFieldsByMouseAndKeys) {
  auto form = Open();
  TvqxDesignPageView& view = form->PageView();
  auto* amount = report.FindObject("Amount");
  const double left = amount->Left();
  // The cm grid is 0.1 cm: a drag of 1 cm moves by ten steps.
  Drag(view, amount->AbsLeft() + 20, amount->AbsTop() + 5, amount->AbsLeft() + 20 + vq1cm, amount->AbsTop() + 5);
  // Looked up again by name, since the pointer from before the gesture need not stand for the
  // current object.
  amount = report.FindObject("Amount");
  EXPECT_NEAR(amount->Left(), left + vq1cm, 1e-6);
  EXPECT_EQ(form->Action(C::Undo)->text(), "Undo (1)");
  // One pixel is less than a step of the grid, so this also shows that Ctrl lets the object leave
  // the grid.
  QTest::keyClick(view.viewport(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_NEAR(report.FindObject("Amount")->Left(), left + vq1cm - 1, 1e-6) << "Ctrl+arrow moves by a pixel";

  // The text tool of the palette, then a drawn rectangle in the band.
  form->findChild<QAction*>("Insert_TvqxMemoView")->trigger();
  auto* band = report.FindObject("MasterData1");
  // The band is 24 high and the rectangle runs from 2 to 20 below its top, so it lies wholly
  // inside and the new text becomes the band's child.
  Drag(view, 500, band->AbsTop() + 2, 600, band->AbsTop() + 20);
  auto* made = dynamic_cast<TvqxMemoView*>(form->Session().SelectedObjects().First());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), band);
  EXPECT_TRUE(form->findChild<QAction*>("Tool_select")->isChecked()) << "back to the select tool";

  // Fields dragged from the data tree.
  QMimeData data;
  // A line describes one field by parts with tabs between them: data set, field and a third part.
  // Without a data set the name becomes an expression in brackets, here "[Page#]".
  data.setData(kvqxFieldsMimeType, "\tPage#\t\n");
  // (A drop event reaches a widget only inside a real drag; the view's drop handling itself.)
  ASSERT_TRUE(view.DropFields(data, view.ToScreen(20, band->AbsTop() + 200).toPoint()));
  bool dropped = false;
  for (TvqxComponent* c : form->Session().SelectedObjects())
    if (auto* m = dynamic_cast<TvqxMemoView*>(c)) dropped = dropped || m->Text() == "[Page#]\r\n";
  EXPECT_TRUE(dropped);
  SaveScreenshot(*form, "designer-workspace");

  // The zoom tool: a rectangle half the view's width doubles the scale, about where it was.
  form->findChild<QAction*>("Tool_zoom")->trigger();
  const QSize room = view.viewport()->size();
  view.Zoom(QRect(QPoint(10, 10), QSize(room.width() / 2, room.height() / 2)), true);
  // The rectangle is fitted into the viewport less 16 pixels, and the tighter direction wins. For
  // a width of 800 that is 784 / 400 = 1.96, a little under the doubling.
  EXPECT_NEAR(form->Scale(), std::min((room.width() - 16.0) / (room.width() / 2), (room.height() - 16.0) / (room.height() / 2)), 1e-9);
  form->SetScale(1);
  form->findChild<QAction*>("Tool_select")->trigger();

  // Ctrl+wheel zooms about the mouse: the report point under it stays under it.
  const QPointF mouse = view.ToScreen(300, band->AbsTop() + 10);
  // An angle of 240 is two notches of an ordinary wheel, at 120 each. With a factor of 1.25 for a
  // notch the scale goes from 1 to 1.25 * 1.25 = 1.5625.
  QWheelEvent wheel(mouse, view.viewport()->mapToGlobal(mouse), {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_NEAR(form->Scale(), 1.5625, 1e-9);
  const QPointF still = view.ToScreen(300, band->AbsTop() + 10);
  // Scroll positions are whole pixels, so the point may be off by up to one.
  EXPECT_NEAR(still.x(), mouse.x(), 1.0);
  EXPECT_NEAR(still.y(), mouse.y(), 1.0);
  form->SetScale(1);

  // Rubber band with Ctrl from an empty place selects both texts of the data band.
  Mouse(view, QEvent::MouseButtonPress, 0, band->AbsTop() + 3, Qt::LeftButton, Qt::ControlModifier);
  // The rectangle is only 3 high, so touching a text is enough to select it. It stops at 450,
  // short of the text drawn at about 500, which is why two are selected and not three.
  Mouse(view, QEvent::MouseMove, 450, band->AbsTop() + 6, Qt::LeftButton, Qt::ControlModifier);
  Mouse(view, QEvent::MouseButtonRelease, 450, band->AbsTop() + 6, Qt::NoButton, Qt::ControlModifier);
  EXPECT_EQ(form->Session().SelectedObjects().Count(), 2u);
  form->RunCommand(C::Group);
  // Index 0 means that an object belongs to no group.
  EXPECT_NE(report.FindObject("Region")->GroupIndex(), 0);
}

TEST_F(DesignerForm, TheInspectorEditsPropertiesAndWritesEventHandlers) {
  auto form = Open();
  TvqxObjectInspector& inspector = form->Inspector();
  form->Session().SelectedObjects().SelectOnly(report.FindObject("Amount"));
  form->SelectionChanged();
  QTreeWidgetItem* left = inspector.Row("Left");
  ASSERT_NE(left, nullptr);
  // Typed with a decimal comma and in the units of the session. The row shows the value with a
  // point afterwards, so both spellings have to be understood.
  ASSERT_TRUE(inspector.Apply(left, "2,5"));
  EXPECT_NEAR(report.FindObject("Amount")->Left(), 2.5 * vq1cm, 1e-3) << "centimetres";
  EXPECT_EQ(form->Action(C::Undo)->text(), "Undo (1)");
  // A refused value returns false, leaves the object alone and says why in a message box that
  // contains the text that was typed.
  EXPECT_FALSE(inspector.Apply(left, "wide"));
  EXPECT_NE(ui.Shown.back().find("wide"), std::string::npos) << "the refusal is shown";
  EXPECT_EQ(inspector.Row("Left")->text(1), "2.5") << "the value stays";
  // No value is passed in: editing the row of a property with a fixed set of values moves it on to
  // another one, here haRight.
  inspector.EditRow(inspector.Row("HAlign"));
  EXPECT_EQ(static_cast<TvqxMemoView*>(report.FindObject("Amount"))->HAlign(), haRight);

  // Two objects: only what both have, written to both.
  form->Session().SelectedObjects().Add(report.FindObject("Region"));
  form->SelectionChanged();
  ASSERT_NE(inspector.Row("Top"), nullptr);
  ASSERT_TRUE(inspector.Apply(inspector.Row("Top"), "0,1"));
  EXPECT_NEAR(report.FindObject("Region")->Top(), 0.1 * vq1cm, 1e-3);
  EXPECT_NEAR(report.FindObject("Amount")->Top(), 0.1 * vq1cm, 1e-3);
  SaveScreenshot(*form, "designer-inspector");

  form->Session().SelectedObjects().SelectOnly(report.FindObject("Amount"));
  form->SelectionChanged();
  inspector.Tabs().setCurrentIndex(1);
  QTreeWidgetItem* event = inspector.Row("OnBeforePrint");
  ASSERT_NE(event, nullptr);
  // On an event without a handler this makes one: the name is built from the object and the event,
  // stored in the property, and a procedure of that name is added to the script.
  inspector.EditRow(event);
  TvqxComponent* amount = report.FindObject("Amount");
  EXPECT_EQ(amount->ClassType().FindProperty("OnBeforePrint")->Get(*amount).ToString(), "AmountOnBeforePrint");
  EXPECT_EQ(form->Session().Page(), nullptr) << "the script page shows the new handler";
  EXPECT_TRUE(form->CodeEditor().toPlainText().contains("procedure AmountOnBeforePrint(Sender: TvqxComponent);"));
  // Block numbers start at 0, so the caret is on the third line of the new script, ready for
  // typing the handler's body.
  EXPECT_EQ(form->CodeEditor().textCursor().blockNumber(), 2);
  SaveScreenshot(*form, "designer-event-handler");
}

// Runs `act` on the modal dialog that the next call opens, then closes it with OK.
template <class D, class F>
void OnDialog(F act) {
  // Must be called before the command that opens the dialog: that command blocks in the dialog's
  // own event loop, and the timer fires there. The function is captured by value because OnDialog
  // has returned by then; anything it refers to must live until the dialog closes.
  QTimer::singleShot(0, [act] {
    auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this callback. It reports that a dialog of another type came up,
    // or none at all.
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    // Each dialog driven here leaves a picture of what it showed.
    const std::string shot = "dialog-" + dialog->objectName().toStdString();
    SaveScreenshot(*dialog, shot.c_str());
    // Accepting is what writes the edits; the tests of Cancel below build their dialogs directly
    // and do not use this helper.
    dialog->accept();
  });
}

TEST_F(DesignerForm, TheEditorDialogsWriteWhatTheyShow) {
  // The application's data set, as a host hands one to the report.
  auto owned = std::make_unique<TvqxUserDataSet>(nullptr);
  TvqxUserDataSet* ds = owned.get();
  ds->SetName("Orders");
  ds->Fields().Add("Region");
  auto form = Open();
  report.DataSets().AddDataSet(ds);
  auto* amount = dynamic_cast<TvqxMemoView*>(report.FindObject("Amount"));
  form->Session().SelectedObjects().SelectOnly(amount);
  form->SelectionChanged();
  OnDialog<TvqxMemoEditorForm>([](TvqxMemoEditorForm& d) {
    d.Text().setPlainText("Total: ");
    // setPlainText leaves the caret at the start of the text, so without this move the expression
    // would go in front of "Total: ".
    d.Text().moveCursor(QTextCursor::End);
    // The editor puts the expression into the text's own brackets: <Orders."Amount"> becomes
    // [Orders."Amount"].
    d.InsertExpression("<Orders.\"Amount\">");
  });
  form->RunCommand(C::Edit);
  EXPECT_EQ(amount->Text(), "Total: [Orders.\"Amount\"]\r\n");
  EXPECT_EQ(form->Action(C::Undo)->text(), "Undo (1)");

  auto* data = dynamic_cast<TvqxMasterData*>(report.FindObject("MasterData1"));
  form->Session().SelectedObjects().SelectOnly(data);
  form->SelectionChanged();
  OnDialog<TvqxDataBandEditorForm>([](TvqxDataBandEditorForm& d) {
    // Row 1 is the Orders data set, as the band's DataSet shows after the dialog closes.
    d.DataSets().setCurrentRow(1);
    d.Filter().setText("<Orders.\"Region\"> <> ''");
  });
  form->RunCommand(C::Edit);
  EXPECT_EQ(data->DataSet(), ds);
  EXPECT_EQ(data->Filter(), "<Orders.\"Region\"> <> ''");

  // Two expressions in brackets give two entries in the dialog, and the text ends up with a format
  // for each.
  amount->SetText("[1234.5] and [Date]");
  // Queued ahead of the selection and of opening the editor. Nothing runs the event loop in
  // between, so the timer waits until the dialog is up.
  OnDialog<TvqxDisplayFormatForm>([](TvqxDisplayFormatForm& d) {
    EXPECT_EQ(d.Expressions().count(), 2);
    d.Categories().setCurrentRow(1);
    d.Presets().setCurrentRow(1);
    EXPECT_EQ(d.FormatString().text(), "%2.2f");
  });
  form->Session().SelectedObjects().SelectOnly(amount);
  form->SelectionChanged();
  form->Inspector().EditRow(form->Inspector().Row("DisplayFormat"));
  ASSERT_EQ(amount->Formats().Count(), 2u);
  EXPECT_EQ(amount->Formats()[0].FormatStr, "%2.2f");
  EXPECT_EQ(amount->Formats()[0].Kind, fkNumeric);
  OnDialog<TvqxHighlightForm>([](TvqxHighlightForm& d) {
    d.AddCondition("Value < 0");
    d.ApplyFont().setChecked(false);
  });
  form->Inspector().EditRow(form->Inspector().Row("Highlight"));
  ASSERT_GE(amount->Highlights().Count(), 1u);
  // The list may already have held conditions, so the new one is read from the end and not from
  // index 0.
  const TvqxHighlight& added = amount->Highlights()[amount->Highlights().Count() - 1];
  EXPECT_EQ(added.Condition, "Value < 0");
  EXPECT_FALSE(added.ApplyFont);

  // These steps build an aggregate from its parts: the function, the band it counts and the
  // running total come together as [COUNT(MasterData1,2)].
  OnDialog<TvqxSystemMemoForm>([](TvqxSystemMemoForm& d) {
    EXPECT_TRUE(d.VariableMode().isChecked()) << "an empty text opens on the variables";
    d.AggregateMode().setChecked(true);
    d.Function().setCurrentText("COUNT");
    d.Band().setCurrentText("MasterData1");
    d.RunningTotal().setChecked(true);
  });
  auto* sys = new TvqxSysMemoView(&report);
  sys->SetParent(data);
  sys->SetName("SysMemo1");
  // The object was made without the session, whose list of objects has to be rebuilt before it can
  // be selected and edited.
  form->Session().ReloadObjects(false);
  form->Session().SelectedObjects().SelectOnly(sys);
  form->SelectionChanged();
  form->RunCommand(C::Edit);
  EXPECT_EQ(sys->Text(), "[COUNT(MasterData1,2)]\r\n");

  OnDialog<TvqxReportOptionsForm>([](TvqxReportOptionsForm& d) {
    d.Name().setText("Sales by region");
    d.DoublePass().setChecked(true);
  });
  form->RunCommand(C::ReportOptions);
  EXPECT_EQ(report.ReportOptions().Name, "Sales by region");
  EXPECT_TRUE(report.EngineOptions().DoublePass);

  form->Session().SelectedObjects().SelectOnly(amount);
  form->SelectionChanged();
  OnDialog<TvqxFrameEditorForm>([](TvqxFrameEditorForm& d) {
    // The line numbers follow the order of the frame's sides: 0 is the left one and 2 the top one,
    // as the frame type shows afterwards.
    d.Line(0).setChecked(true);
    d.Line(2).setChecked(true);
    d.Width().setText("1,5");
  });
  form->Inspector().EditRow(form->Inspector().Row("Frame"));
  EXPECT_EQ(amount->Frame().Typ(), (TvqxFrameTypes{ftLeft, ftTop}));
  EXPECT_DOUBLE_EQ(amount->Frame().Width(), 1.5);
  OnDialog<TvqxHyperlinkEditorForm>([](TvqxHyperlinkEditorForm& d) {
    // The entries stand in the order of the enumeration, so its value serves as the index in the
    // list.
    d.Kind().setCurrentIndex(hkDetailReport);
    d.DetailReport().setText("detail.vq3");
  });
  form->Inspector().EditRow(form->Inspector().Row("Hyperlink"));
  EXPECT_EQ(amount->Hyperlink().Kind, hkDetailReport);
  EXPECT_EQ(amount->Hyperlink().DetailReport, "detail.vq3");

  // A category and then a variable: the stored names differ by the leading blank that marks the
  // category.
  OnDialog<TvqxVariablesEditorForm>([](TvqxVariablesEditorForm& d) {
    d.AddCategory();
    d.AddVariable();
  });
  form->RunCommand(C::Variables);
  ASSERT_EQ(report.Variables().Count(), 2u);
  EXPECT_EQ(report.Variables()[0].Name, " New Category");
  EXPECT_EQ(report.Variables()[1].Name, "New Variable");

  // The unit's enumeration value is again the index in the list. The change takes effect at once:
  // the session and the status bar have it as soon as the dialog closes.
  OnDialog<TvqxDesignerOptionsForm>([](TvqxDesignerOptionsForm& d) { d.Units().setCurrentIndex(duPixels); });
  form->RunCommand(C::Options);
  EXPECT_EQ(form->Session().Units(), duPixels);
  EXPECT_EQ(form->StatusPanel(0).text(), "Pixels");
}

TEST_F(DesignerForm, TextsAreEditedWhereTheyStandAndFieldsChosenFromTheirButton) {
  auto form = Open();
  TvqxDesignPageView& view = form->PageView();
  TvqxInPlaceHostWidget& host = view.InPlaceHost();
  const std::string opened = Saved();
  // Presses and releases at the same point, given as an offset from the object's corner, so it
  // cannot count as a drag.
  const auto click = [&](TvqxComponent* c, double dx, double dy) {
    Mouse(view, QEvent::MouseButtonPress, c->AbsLeft() + dx, c->AbsTop() + dy);
    Mouse(view, QEvent::MouseButtonRelease, c->AbsLeft() + dx, c->AbsTop() + dy, Qt::NoButton);
  };

  // A click of the text tool opens the text control over the object; Escape drops the edit.
  form->findChild<QAction*>("Tool_texttool")->trigger();
  click(report.FindObject("Amount"), 20, 5);
  ASSERT_NE(host.TextEditor(), nullptr);
  EXPECT_EQ(host.TextEditor()->toPlainText(), "[Sales.\"amount\"]");
  QTest::keyClick(host.TextEditor(), Qt::Key_Escape);
  // The control is gone as soon as the key has been handled, and the comparison with the opened
  // file shows that the edit left no trace.
  EXPECT_EQ(host.TextEditor(), nullptr);
  EXPECT_EQ(Saved(), opened);

  // Ctrl+Enter keeps it, as one undo step.
  click(report.FindObject("Amount"), 20, 5);
  ASSERT_NE(host.TextEditor(), nullptr);
  host.TextEditor()->setPlainText("Total\n[SUM(<Sales.\"amount\">)]");
  SaveScreenshot(*form, "designer-inplace-text");
  // Enter alone belongs to the text, where it breaks the line, so finishing needs Ctrl with it.
  QTest::keyClick(host.TextEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(static_cast<TvqxMemoView*>(report.FindObject("Amount"))->Text(), "Total\r\n[SUM(<Sales.\"amount\">)]\r\n");
  // Copy Content puts the selected texts on the clipboard: one row, a tab between them, the
  // line breaks inside a cell as spaces.
  form->Session().SelectedObjects().Clear();
  // "Amount" is added first but comes second on the clipboard: the cells follow the places of the
  // texts, with "Region" at 0 and "Amount" at 200.
  form->Session().SelectedObjects().Add(report.FindObject("Amount"));
  form->Session().SelectedObjects().Add(report.FindObject("Region"));
  form->RunCommand(C::CopyContent);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            "[Sales.\"region\"]\tTotal [SUM(<Sales.\"amount\">)]");
  // One undo is enough to reach the opened file, so copying the content has added no step of its
  // own.
  form->RunCommand(C::Undo);
  EXPECT_EQ(Saved(), opened);
  form->findChild<QAction*>("Tool_select")->trigger();

  // The field button of a selected text in a data band lists its data set's fields.
  TvqxUserDataSet sales(nullptr);
  sales.SetName("Sales");
  sales.Fields().Add("region");
  sales.Fields().Add("amount");
  report.DataSets().AddDataSet(&sales);
  static_cast<TvqxMasterData*>(report.FindObject("MasterData1"))->SetDataSet(&sales);
  // Found again after the undo above. It sits in the data band, and that is what ties its button
  // to the fields of Sales.
  auto* region = static_cast<TvqxMemoView*>(report.FindObject("Region"));
  click(region, 20, 5);  // selects it
  ASSERT_TRUE(form->Session().SelectedObjects().Contains(region));
  SaveScreenshot(*form, "designer-field-button");
  const QPointF corner = view.ToScreen(region->AbsLeft() + region->Width(), region->AbsTop());
  // The button lies in the upper right corner of the text. The offset of 4 to the left and 5 down
  // is in screen pixels, so it is added after the conversion.
  const QPoint button = (corner + QPointF(-4, 5)).toPoint();
  // Sent directly, as the point is already in viewport pixels while the Mouse helper takes report
  // coordinates. Only the press is needed to open the list.
  QMouseEvent press(QEvent::MouseButtonPress, button, view.viewport()->mapToGlobal(button), Qt::LeftButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(view.viewport(), &press);
  ASSERT_NE(host.List(), nullptr);
  ASSERT_EQ(host.List()->count(), 2);
  // Index 1 is the second field of the list, "amount", and choosing it sets both the data set and
  // the field of the text.
  host.FinishList(1);
  EXPECT_EQ(region->DataSet(), &sales);
  EXPECT_EQ(region->DataField(), "amount");

  // A field dropped on an existing text binds it instead of making a new one.
  const size_t objects = report.AllObjects().size();
  // Counted before the drop: an unchanged number shows that the field went into the text that was
  // hit and that no second one was made.
  QMimeData data;
  data.setData(kvqxFieldsMimeType, "Sales\tregion\tregion\n");
  ASSERT_TRUE(view.DropFields(data, view.ToScreen(region->AbsLeft() + 30, region->AbsTop() + 5).toPoint()));
  region = static_cast<TvqxMemoView*>(report.FindObject("Region"));
  EXPECT_EQ(region->DataField(), "region");
  EXPECT_EQ(report.AllObjects().size(), objects);
  // The band and the text let go of the data set while it still exists. It is a local declared
  // after the window, so it is destroyed before the window closes.
  region->SetDataSet(nullptr);
  static_cast<TvqxMasterData*>(report.FindObject("MasterData1"))->SetDataSet(nullptr);
}

TEST_F(DesignerForm, APicturesContentIsCopiedAsAnImageAndAnImageIsPastedIntoIt) {
  auto form = Open();
  TvqxDesignSession& session = form->Session();
  auto* picture = dynamic_cast<TvqxPictureView*>(session.InsertObject(TvqxPictureView::StaticClass(), 300, 10, 80, 40));
  ASSERT_NE(picture, nullptr);
  // The name is kept because the commands below may replace the object, and the saved text because
  // it is the state that the undo must give back.
  const std::string name = picture->Name(), empty = Saved();
  const size_t objects = report.AllObjects().size();
  QImage red(6, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(red);
  session.SelectedObjects().Clear();
  session.SelectedObjects().Add(picture);
  ASSERT_TRUE(session.PasteAvailable()) << "an image for the one selected picture";
  form->RunCommand(C::Paste);
  // Fetched by name after the paste, as the earlier pointer may be out of date.
  picture = dynamic_cast<TvqxPictureView*>(report.FindObject(name));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetPicture().Width(), 6);
  EXPECT_EQ(picture->GetPicture().Height(), 4);
  EXPECT_EQ(report.AllObjects().size(), objects) << "the image went into the picture, no object was pasted";
  EXPECT_NE(Saved(), empty);

  // Overwrites the image on the clipboard, so that the one read back below can only have come from
  // copying the picture's content.
  QGuiApplication::clipboard()->setText("no picture");
  session.SelectedObjects().Clear();
  session.SelectedObjects().Add(picture);
  form->RunCommand(C::CopyContent);
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(6, 4));
  // Size and colour together show that the picture came through as the 6 by 4 red image and not
  // just as something of the right shape.
  EXPECT_EQ(copied.pixelColor(2, 2), QColor(Qt::red));

  form->RunCommand(C::Undo);
  EXPECT_EQ(Saved(), empty) << "the paste is one undo step";
}

TEST_F(DesignerForm, AStandaloneDesignerGivesItsNamedConnectionsToDatabaseComponents) {
  TvqxDesigner designer;
  // Set before the window opens, since the action for connections is shown only in a designer that
  // runs on its own.
  designer.SetStandalone(true);
  auto form = Open();
  EXPECT_TRUE(form->findChild<QAction*>("ConnectionsAction")->isVisible());
  auto* database = new TvqxSQLiteDatabase(&report);
  // Pages(0) is the data page, where databases and tables have their place.
  database->SetParent(report.Pages(0));
  database->SetName("SalesDB");
  form->Session().ReloadObjects(false);
  form->Session().SetModified(true);  // the insertion's own undo step
  const std::string before = Saved();

  // An empty list owned by the test. The dialog works on a copy of it and writes back only on OK,
  // as the check after reject shows.
  TvqxConnections connections;
  TvqxConnectionsForm dialog(form->Session(), connections, form.get());
  dialog.Name().setText("Sales");
  dialog.Database().setText(QString::fromStdString(folder.File("sales.sqlite3")));
  dialog.Params().setPlainText("timeout=5\npassword=secret");
  dialog.AddConnection();
  ASSERT_EQ(dialog.List().count(), 1);
  // Returns false when there is no database component to receive the settings, so the caller can
  // tell that nothing was changed.
  EXPECT_FALSE(dialog.UseConnection()) << "nothing selected to give it to";
  form->Session().SelectedObjects().Clear();
  form->Session().SelectedObjects().Add(database);
  EXPECT_TRUE(dialog.UseConnection());
  EXPECT_EQ(database->GetDatabaseName(), folder.File("sales.sqlite3"));
  // Of the two parameter lines only the timeout arrives. The password line is dropped on the way,
  // so it cannot end up in the saved report.
  EXPECT_EQ(database->GetParams(), StringList{"timeout=5"}) << "no password goes anywhere";
  dialog.show();
  SaveScreenshot(dialog, "dialog-connections");
  dialog.reject();
  EXPECT_TRUE(connections.Items().empty()) << "Cancel keeps the list as it was";
  // Cancelling the dialog does not take back a connection already given to a component; that edit
  // belongs to the report and is reversed by the session's undo.
  form->RunCommand(C::Undo);
  EXPECT_EQ(Saved(), before) << "giving a connection is one undo step";
}

TEST_F(DesignerForm, NewItemsStartsAWizardOrATemplate) {
  TvqxDesigner designer;
  // File("") names the test's own folder, where the fixture saved sales.vq3; this is the one
  // template the dialog should list.
  designer.SetTemplateDir(folder.File(""));
  auto form = Open();
  const size_t pages = report.PagesCount();
  OnDialog<TvqxNewItemsForm>([](TvqxNewItemsForm& d) {
    const auto items = d.Items().findItems("Report page", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Only the item is chosen here. The page is made after the helper accepts the dialog, so the
    // count is checked once the command has returned.
    d.Items().setCurrentItem(items[0]);
    SaveScreenshot(d, "dialog-new-items");
  });
  form->RunCommand(C::NewItem);
  EXPECT_EQ(report.PagesCount(), pages + 1);

  // The template folder holds the opened template: starting from it loads it.
  form->RunCommand(C::Undo);
  OnDialog<TvqxNewItemsForm>([&](TvqxNewItemsForm& d) {
    ASSERT_EQ(d.Templates().count(), 1);
    EXPECT_EQ(d.Templates().item(0)->text(), "sales");
    // The tab in front decides what OK starts: a wizard on the first, a template on the second.
    // Choosing a row alone would not be enough.
    d.Tabs().setCurrentIndex(1);
    d.Templates().setCurrentRow(0);
  });
  form->RunCommand(C::NewItem);
  EXPECT_EQ(report.PagesCount(), pages);
  EXPECT_NE(report.FindObject("Amount"), nullptr);
}

TEST_F(DesignerForm, EvaluateFromTheScriptPageShowsAValue) {
  auto form = Open();
  auto* code = form->findChild<QPlainTextEdit*>("CodeEditor");
  ASSERT_NE(code, nullptr);
  // Written only into the editor. The evaluation must take this text over before it runs: Answer
  // gives 42, and 42 * 2 is 84.
  code->setPlainText("function Answer: Integer; begin Result := 42 end;\nbegin end.");
  OnDialog<TvqxEvaluateForm>([](TvqxEvaluateForm& d) {
    d.Expression().setText("Answer * 2");
    d.Evaluate();
    EXPECT_EQ(d.Result().toPlainText(), "84") << "the script on the page, not the one saved";
    SaveScreenshot(d, "dialog-evaluate");
  });
  form->findChild<QAction*>("EvaluateAction")->trigger();
}

TEST_F(DesignerForm, TheGroupFillAndPageDialogsWriteOnOkAndCancelKeepsAll) {
  auto form = Open();
  TvqxUserDataSet sales(nullptr);
  sales.SetName("Sales");
  sales.Fields().Add("region");
  sales.Fields().Add("amount");
  // Added after the window has loaded the template, so that the dialogs can offer its fields.
  report.DataSets().AddDataSet(&sales);
  auto* page = static_cast<TvqxReportPage*>(report.FindObject("Page1"));
  auto* group = new TvqxGroupHeader(&report);
  group->SetParent(page);
  group->SetName("GroupHeader1");
  // The data set's name and a quoted field: this form can be matched with a known field, so the
  // dialog starts in field mode instead of showing a free expression.
  group->SetCondition("Sales.\"region\"");
  {
    TvqxGroupEditorForm dialog(form->Session(), *group, form.get());
    EXPECT_TRUE(dialog.FieldMode().isChecked()) << "a known field opens in field mode";
    EXPECT_EQ(dialog.Fields().currentText(), "region");
    dialog.KeepTogether().setChecked(true);
    // The box was ticked but the dialog is cancelled, so the group must still have its old value
    // after the block.
    dialog.reject();
  }
  EXPECT_FALSE(group->KeepTogether());
  {
    TvqxGroupEditorForm dialog(form->Session(), *group, form.get());
    dialog.Fields().setCurrentText("amount");
    dialog.KeepTogether().setChecked(true);
    // The tick has no text of its own; on OK the group's condition becomes the outline text.
    dialog.Outline().setChecked(true);
    dialog.show();
    SaveScreenshot(dialog, "dialog-GroupEditor");
    dialog.accept();
  }
  EXPECT_EQ(group->Condition(), "Sales.\"amount\"");
  EXPECT_TRUE(group->KeepTogether());
  EXPECT_EQ(group->OutlineText(), "Sales.\"amount\"");

  auto* amount = static_cast<TvqxView*>(report.FindObject("Amount"));
  {
    TvqxFillEditorForm dialog(*amount, form.get());
    // Changing the kind in the dialog must not touch the text yet: after reject it still has its
    // brush fill.
    dialog.Kind().setCurrentIndex(ftGradient);
    dialog.reject();
  }
  EXPECT_EQ(amount->FillType(), ftBrush);
  {
    TvqxFillEditorForm dialog(*amount, form.get());
    dialog.Kind().setCurrentIndex(ftGradient);
    dialog.SetColors(0x0000FF, 0x00FF00);
    dialog.show();
    SaveScreenshot(dialog, "dialog-FillEditor");
    dialog.accept();
  }
  ASSERT_EQ(amount->FillType(), ftGradient);
  // The cast holds because the ASSERT above ends the test unless the fill is a gradient.
  EXPECT_EQ(static_cast<TvqxGradientFill&>(amount->Fill()).StartColor(), 0x0000FFu);
  EXPECT_EQ(static_cast<TvqxGradientFill&>(amount->Fill()).EndColor(), 0x00FF00u);

  TvqxPageSettingsForm settings(*page, form.get());
  settings.Landscape().setChecked(true);
  settings.MarginBox(0).setValue(2.5);  // centimetres
  settings.show();
  SaveScreenshot(settings, "dialog-PageSettings");
  // The form changes the page only through this call. It shows centimetres while the page stores
  // millimetres, so 2.5 becomes 25.
  settings.ApplyTo(*page);
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(page->LeftMargin(), 25);
}

TEST_F(DesignerForm, TheInspectorOpensTheDataSetDialogsFromTheirProperties) {
  auto form = Open();
  WriteFileBytes(folder.File("people.csv"), "id,name\r\n1,Ann\r\n");
  auto* people = new TvqxCSVTable(&report);
  people->SetParent(report.Pages(0));
  people->SetName("People");
  // The folder and the file name are set apart; together they must lead to the file written above,
  // or the dialogs would find no fields.
  people->SetFilePath(folder.File(""));
  people->SetTableName("people.csv");
  auto* orders = new TvqxCSVTable(&report);
  orders->SetParent(report.Pages(0));
  orders->SetName("Orders");
  // The link to a master is needed for the second dialog, which offers the fields of that master.
  orders->SetMasterDataSet(people);
  form->Session().ReloadObjects(false);
  form->Session().SetModified(true);  // the insertion's own undo step
  const std::string before = Saved();

  form->Session().SelectedObjects().SelectOnly(people);
  form->SelectionChanged();
  OnDialog<TvqxAliasesEditorForm>([](TvqxAliasesEditorForm& d) {
    ASSERT_EQ(d.Fields().rowCount(), 2);
    // Row 1 is the field "name" and column 1 its alias.
    d.Fields().item(1, 1)->setText("Customer");
  });
  form->Inspector().EditRow(form->Inspector().Row("FieldAliases"));
  // Renaming one field means that the other is written too: with any line present, a field that
  // has none would count as hidden.
  EXPECT_EQ(people->FieldAliases(), (StringList{"id=id", "name=Customer"}));

  form->Session().SelectedObjects().SelectOnly(orders);
  form->SelectionChanged();
  ASSERT_NE(form->Inspector().Row("MasterFields"), nullptr);
  OnDialog<TvqxMasterDetailForm>([](TvqxMasterDetailForm& d) {
    EXPECT_EQ(d.MasterFields().count(), 2) << "the master's fields by the names the report uses";
    EXPECT_EQ(d.MasterFields().item(1)->text(), "Customer");
  });
  form->Inspector().EditRow(form->Inspector().Row("MasterFields"));
  // Two dialogs were accepted but one undo is enough, so OK without a change adds no step.
  form->RunCommand(C::Undo);
  EXPECT_EQ(Saved(), before) << "the alias edit was one undo step";
}

TEST_F(DesignerForm, TheDataPagesPaletteInsertsDataSourcesAndTheReportPagesItsObjects) {
  auto form = Open();
  const std::string before = Saved();
  // An action that does not exist counts as not visible, which keeps a missing button from
  // crashing the test; the checks for true still report it.
  const auto visible = [&](const char* name) {
    QAction* a = form->findChild<QAction*>(name);
    return a && a->isVisible();
  };
  // Switching the tab changes the palette: objects that fit only the other kind of page are
  // hidden.
  form->Session().ShowTab(1);  // the data page
  EXPECT_TRUE(visible("Insert_TvqxSQLiteDatabase"));
  EXPECT_TRUE(visible("Insert_TvqxCSVTable"));
  EXPECT_TRUE(visible("Insert_TvqxMemoView")) << "a text may note something on the data page";
  EXPECT_FALSE(visible("Insert_TvqxPictureView"));
  EXPECT_FALSE(visible("Tool_band"));
  QApplication::processEvents();
  SaveScreenshot(*form, "designer-data-page");

  form->findChild<QAction*>("Insert_TvqxSQLiteDatabase")->trigger();
  TvqxDesignPageView& view = form->PageView();
  // A press and a release on one point, without drawing a rectangle: for a database a click is
  // enough to place it.
  Mouse(view, QEvent::MouseButtonPress, 60, 60);
  Mouse(view, QEvent::MouseButtonRelease, 60, 60, Qt::NoButton);
  TvqxComponent* inserted = nullptr;
  // Searches the data page only, so a component that had landed on a report page would not be
  // found.
  for (TvqxComponent* c : report.Pages(0)->Objects())
    if (dynamic_cast<TvqxSQLiteDatabase*>(c)) inserted = c;
  ASSERT_NE(inserted, nullptr) << "the database lands on the data page";

  form->Session().ShowTab(2);  // back on the report page
  EXPECT_FALSE(visible("Insert_TvqxSQLiteDatabase"));
  EXPECT_TRUE(visible("Insert_TvqxPictureView"));
  EXPECT_TRUE(visible("Tool_band"));
  form->RunCommand(C::Undo);
  EXPECT_EQ(Saved(), before);
}

TEST_F(DesignerForm, TheEditorsConfiguratorChoosesWhereEachEditorIsShownAndTheChoiceStays) {
  vqxRegisterStandardInPlaceEditors();
  // A reference to the list that the whole process shares, with a copy beside it to restore from.
  auto& regs = vqxInPlaceRegistrations();
  const std::vector<TvqxInPlaceRegistration> before = regs;
  {
    auto form = Open();
    // The dialog is modal: drive it once it is up.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TvqxEditorsConfiguratorForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      const auto items = dialog->Classes().findItems("TvqxMemoView", Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1);
      dialog->Classes().setCurrentItem(items[0]);
      QTreeWidget& editors = dialog->Editors();
      int memoRow = -1;
      // The editor's row is found by its name, as its position depends on what else is registered
      // for the class.
      for (int i = 0; i < editors.topLevelItemCount(); ++i)
        if (editors.topLevelItem(i)->text(0) == "TvqxInPlaceMemoEditor") memoRow = i;
      ASSERT_GE(memoRow, 0);
      EXPECT_EQ(editors.topLevelItem(memoRow)->text(1), "[evPreview,evDesigner]");
      // Switches the editor's use in the designer, the part that disappears from the text in the
      // column; the preview keeps it.
      dialog->Toggle(memoRow, 1);
      EXPECT_EQ(editors.topLevelItem(memoRow)->text(1), "[evPreview]");
      SaveScreenshot(*dialog, "designer-editors-configurator");
      dialog->reject();  // Cancel keeps the toggles too
    });
    form->RunCommand(C::EdConfig);
    // The text tool no longer edits in place.
    form->findChild<QAction*>("Tool_texttool")->trigger();
    TvqxComponent* amount = report.FindObject("Amount");
    Mouse(form->PageView(), QEvent::MouseButtonPress, amount->AbsLeft() + 20, amount->AbsTop() + 5);
    Mouse(form->PageView(), QEvent::MouseButtonRelease, amount->AbsLeft() + 20, amount->AbsTop() + 5, Qt::NoButton);
    // The same click that opens the text control in the other test now opens nothing, since the
    // editor is no longer meant for the designer.
    EXPECT_EQ(form->PageView().InPlaceHost().TextEditor(), nullptr);
  }
  // A new designer (a restart) reads the choice back with the preferences.
  regs = before;
  auto form = Open();
  bool found = false;
  for (const TvqxInPlaceRegistration& r : regs)
    if (r.Editor == "TvqxInPlaceMemoEditor" && r.Class->Name() == "TvqxMemoView") {
      found = true;
      EXPECT_EQ(vqxVisibilityText(r.Visibility), "[evPreview]");
    }
  EXPECT_TRUE(found);
  // The list outlives this test, so the changed entry must not stay for the tests that edit texts
  // in place.
  regs = before;
}

TEST_F(DesignerForm, HelpContentsListsEveryMenuCommandWithItsShortcut) {
  auto form = Open();
  form->RunCommand(C::HelpContents);
  auto* help = form->findChild<TvqxHelpForm*>();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isVisible()) << "beside the window, not modal";
  // The commands hang below the entries of their menus, so the search has to go into the children
  // as well.
  const auto found = help->Commands().findItems("Copy Content", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0]->text(1), "Ctrl+Alt+C");
  EXPECT_EQ(found[0]->parent()->text(0), "Edit");
  SaveScreenshot(*help, "designer-help");
  help->close();
}

TEST_F(DesignerForm, EveryGestureIsOneUndoStepBackToTheSameFile) {
  using Gesture = std::function<void(TvqxDesignerForm&, TvqxDesignPageView&)>;
  // Looks an object up at the moment of use. The gestures are defined before a window is open, so
  // no pointer could be kept for them.
  const auto at = [](const char* name, TvqxReport& r) { return r.FindObject(name); };
  const std::vector<std::pair<const char*, Gesture>> gestures = {
      {"move", [&](TvqxDesignerForm&, TvqxDesignPageView& v) {
         TvqxComponent* c = at("Amount", report);
         Drag(v, c->AbsLeft() + 20, c->AbsTop() + 5, c->AbsLeft() + 60, c->AbsTop() + 5);
       }},
      {"size by the right handle", [&](TvqxDesignerForm&, TvqxDesignPageView& v) {
         TvqxComponent* c = at("Amount", report);
         // The sizing handles belong to a selected object. A drag without this click would not
         // find one to grasp.
         Mouse(v, QEvent::MouseButtonPress, c->AbsLeft(), c->AbsTop() + 5);  // select it first
         Mouse(v, QEvent::MouseButtonRelease, c->AbsLeft(), c->AbsTop() + 5, Qt::NoButton);
         c = at("Amount", report);
         // Starts on the middle of the right edge, where the handle is, and moves only sideways,
         // so the height stays as it is.
         Drag(v, c->AbsLeft() + c->Width(), c->AbsTop() + c->Height() / 2, c->AbsLeft() + c->Width() + 40,
              c->AbsTop() + c->Height() / 2);
       }},
      {"size a band by its edge", [&](TvqxDesignerForm&, TvqxDesignPageView& v) {
         TvqxComponent* b = at("MasterData1", report);
         // At 600 there is no text, and the start lies exactly on the band's lower edge, so the
         // drag takes hold of the band and makes it higher.
         Drag(v, 600, b->AbsTop() + b->Height(), 600, b->AbsTop() + b->Height() + 30);
       }},
      {"insert a text", [&](TvqxDesignerForm& f, TvqxDesignPageView& v) {
         f.findChild<QAction*>("Insert_TvqxMemoView")->trigger();
         TvqxComponent* b = at("MasterData1", report);
         Drag(v, 450, b->AbsTop() + 2, 550, b->AbsTop() + 18);
       }},
      {"keyboard move", [&](TvqxDesignerForm& f, TvqxDesignPageView& v) {
         f.Session().SelectedObjects().SelectOnly(at("Region", report));
         // Ctrl moves by single pixels, and Shift is held as well; the whole key press still has
         // to count as one step.
         QTest::keyClick(v.viewport(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"keyboard size", [&](TvqxDesignerForm& f, TvqxDesignPageView& v) {
         f.Session().SelectedObjects().SelectOnly(at("Region", report));
         // With Shift alone the arrow changes the size and not the position.
         QTest::keyClick(v.viewport(), Qt::Key_Down, Qt::ShiftModifier);
       }},
  };
  for (const auto& [name, gesture] : gestures) {
    SCOPED_TRACE(name);
    // A new window for each gesture loads the template again, so the history starts empty and the
    // caption must say exactly one step.
    auto form = Open();
    const std::string opened = Saved();
    gesture(*form, form->PageView());
    // Without this check a gesture that missed its target would pass, since undoing nothing also
    // gives the opened file.
    ASSERT_NE(Saved(), opened) << "the gesture changed nothing";
    EXPECT_EQ(form->Action(C::Undo)->text(), "Undo (1)");
    form->RunCommand(C::Undo);
    EXPECT_EQ(Saved(), opened);
    // The undo restores the content but leaves the mark, so it is cleared before the window goes
    // away.
    form->Session().SetModified(false);  // closing must not ask
  }
}

TEST(LinesEditor, ShowsTheLinesWithTheCaretsPlaceAndGivesThemBack) {
  TvqxLinesEditorForm form("SQL", "select region,\n  sum(amount)\nfrom sales");
  EXPECT_EQ(form.windowTitle(), "SQL");
  QTextCursor c = form.Editor().textCursor();
  c.movePosition(QTextCursor::Down);
  c.movePosition(QTextCursor::EndOfLine);
  form.Editor().setTextCursor(c);
  // Lines and columns are shown from 1. The second line has 13 characters, two blanks and
  // "sum(amount)", so the place behind the last one is column 14.
  EXPECT_EQ(form.Position().text(), "Line 2, column 14");
  form.Editor().appendPlainText("group by region");
  EXPECT_EQ(form.Text(), "select region,\n  sum(amount)\nfrom sales\ngroup by region");
  SaveScreenshot(form, "designer-lines");
}

TEST_F(DesignerForm, TheStyleEditorEditsACopyAndOkAppliesItToTheTexts) {
  auto form = Open();
  auto* region = static_cast<TvqxMemoView*>(report.FindObject("Region"));
  // The text names a style that the report does not have yet, so its colour can change only once
  // that style arrives.
  region->SetStyle("Title");
  {
    TvqxStyleEditorForm dialog(report);
    dialog.AddStyle();
    EXPECT_EQ(dialog.Styles().currentItem()->text(), "Style1");
    EXPECT_TRUE(dialog.Rename("Title"));
    dialog.AddStyle();
    // The refusal leaves the second style under its old name, so the working set still has two
    // styles when it is saved.
    EXPECT_FALSE(dialog.Rename("TITLE")) << "names are unique whatever the case";
    EXPECT_EQ(dialog.Message().text(), "Duplicate name");
    // Changes the dialog's own copy. The colour reaches the report later, by way of the file, when
    // the second dialog is accepted.
    dialog.Working()[0].SetColor(0x00FFEE);
    const std::string sheet = folder.File("styles.vss");
    // Writes out the working copy, so the sheet holds the two styles even though this dialog is
    // cancelled afterwards.
    dialog.SaveSheet(QString::fromStdString(sheet));
    dialog.reject();
    EXPECT_EQ(report.Styles().Count(), 0u) << "Cancel leaves the report's set alone";

    TvqxStyleEditorForm again(report);
    again.LoadSheet(QString::fromStdString(sheet));
    ASSERT_EQ(again.Working().Count(), 2u);
    SaveScreenshot(again, "designer-style-editor");
    // OK does two things: it puts the styles into the report and applies them to the texts that
    // name them, which gives "Region" its colour.
    again.accept();
  }
  ASSERT_NE(report.Styles().Find("Title"), nullptr);
  EXPECT_EQ(region->Color(), 0x00FFEE) << "the text took its style";
}

}  // namespace
}  // namespace vqx::test
