// The design session headless: undo snapshots, the object clipboard, pages, bands, insertion,
// search, files and restrictions, checked through the report's objects and its saved file.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxDesignerCommands.h"
#include "designer/core/vqxDesignerTexts.h"
#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "platform/vqxClipboard.h"
#include "platform/vqxUiService.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "tests/support/TestPictures.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Answers message boxes from a queue and keeps what they said.
class ScriptedUi final : public UiService {
public:
  std::vector<int> Answers;
  std::vector<std::string> Shown;
  bool Interactive() const override { return true; }
  int MessageDlg(std::string_view text, TMsgDlgType, TMsgDlgButtons buttons, std::string_view) override {
    Shown.emplace_back(text);
    // With the queue empty, the answer is the one that cancels for the given buttons, so a
    // question the test did not expect changes as little as possible and never waits.
    if (Answers.empty()) return CancellingResult(buttons);
    const int a = Answers.front();
    // An answer is used once. Tests must queue them in the order the questions come up.
    Answers.erase(Answers.begin());
    return a;
  }
  bool InputQuery(std::string_view, std::string_view, std::string&) override { return false; }
  std::string PasswordQuery(std::string_view, std::string_view) override { return {}; }
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view, bool) override { return nullptr; }
  void ProcessMessages() override {}
};

// Builds a small report in code: a page header with one text and a master data band with two. The
// session then opens it as if it had been loaded. The raw pointers are good only while the objects
// live; after an undo or a load the tests look objects up by name again.
class DesignSession : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Classes must be registered before a report is read back, because files and snapshots name
    // them as text, such as TvqxMasterData.
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
  }
  void SetUp() override {
    // The previous service is kept and put back in TearDown; otherwise the global would go on
    // pointing at this fixture's ui after it is destroyed.
    previousUi = SetUiService(&ui);
    auto* page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    header = Band<TvqxPageHeader>(page, "PageHeader1", 0, 30);
    data = Band<TvqxMasterData>(page, "MasterData1", 60, 30);
    title = Memo(header, "Title", 10, 5, "Sales by region");
    amount = Memo(data, "Amount", 10, 5, "[Sales.\"amount\"]");
    Memo(data, "Region", 120, 5, "[Sales.\"region\"]");
    // Comes last, so that the session takes in the finished objects. Its history then starts with
    // one snapshot, which is the state that undo can go back to.
    session.ReloadReport();
  }
  void TearDown() override { SetUiService(previousUi); }

  template <class B>
  B* Band(TvqxComponent* page, const char* name, double top, double height) {
    auto* band = new B(&report);
    // The report given to the constructor is not the place in the tree; SetParent puts the band on
    // its page. Bounds are relative to that parent.
    band->SetParent(page);
    band->SetName(name);
    band->SetBounds(0, top, 700, height);
    return band;
  }
  TvqxMemoView* Memo(TvqxComponent* parent, const char* name, double left, double top, const char* text) {
    auto* memo = new TvqxMemoView(&report);
    memo->SetParent(parent);
    memo->SetName(name);
    memo->SetBounds(left, top, 100, 18);
    memo->SetText(text);
    return memo;
  }
  // The whole report as text. Comparing two of these strings checks every saved property at once,
  // which is how the undo tests prove that nothing was lost. Unlike the undo buffer's own
  // snapshots, this text includes picture data.
  std::string Saved() {
    MemoryStream m;
    report.SaveSnapshot(m);
    return std::string(m.View());
  }
  // Null when the script tab is showing, since the session then has no page.
  TvqxReportPage* Page() { return dynamic_cast<TvqxReportPage*>(session.Page()); }
  void Select(std::initializer_list<TvqxComponent*> objects) {
    session.SelectedObjects().Clear();
    // The first object added becomes the one that First() returns, so the order of the list can
    // matter to a command.
    for (TvqxComponent* c : objects) session.SelectedObjects().Add(c);
  }
  bool Enabled(TvqxDesignerCommand c) { return vqxDesignerCommandEnabled(session, c); }

  ScriptedUi ui;
  UiService* previousUi = nullptr;
  TvqxReport report;
  // Declared after the report it works on, so it is built later and destroyed earlier.
  TvqxDesignSession session{report};
  TvqxBand* header = nullptr;
  TvqxBand* data = nullptr;
  TvqxMemoView* title = nullptr;
  TvqxMemoView* amount = nullptr;
};

TEST_F(DesignSession, ReloadShowsTheFirstPageBehindTheDataPageWithItsTabs) {
  // Tab 0 is the script, tab 1 the data page and the report's pages follow. In the report itself
  // the data page is Pages(0), so "Page1" is tab 2 but Pages(1).
  EXPECT_EQ(session.Tabs(), (std::vector<std::string>{"Code", "Data", "Page1"}));
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(Page()->Name(), "Page1");
  EXPECT_EQ(session.Objects().size(), 5u + 2u);  // two bands, three texts, the report, the page
  EXPECT_TRUE(session.SelectedObjects().Contains(Page()));
  EXPECT_FALSE(session.Modified());
  session.ShowTab(0);
  EXPECT_EQ(session.Page(), nullptr);
  session.ShowTab(1);
  EXPECT_NE(dynamic_cast<TvqxDataPage*>(session.Page()), nullptr);
}

TEST_F(DesignSession, UndoAndRedoWalkTheSnapshotsBackToTheOpenedFileByteForByte) {
  const std::string opened = Saved();
  EXPECT_FALSE(session.CanUndo()) << "one snapshot after opening";
  EXPECT_FALSE(Enabled(TvqxDesignerCommand::Undo));

  amount->SetText("changed once");
  // Changing an object records nothing by itself. SetModified(true) is the call that takes the
  // snapshot, so each edit followed by it becomes one undo step.
  session.SetModified(true);
  report.Pages(1)->FindObject("Title");
  static_cast<TvqxMemoView*>(report.FindObject("Title"))->SetLeft(200);
  session.SetModified(true);
  EXPECT_EQ(session.UndoCaption(), "Undo (2)");
  const std::string changed = Saved();

  session.Undo();
  session.Undo();
  EXPECT_EQ(Saved(), opened);
  EXPECT_FALSE(session.CanUndo());
  EXPECT_EQ(session.RedoCaption(), "Redo (2)");
  ASSERT_NE(Page(), nullptr) << "the same page is shown again";
  // Undoing to the opened state leaves the report marked as modified, although its content equals
  // the file again.
  EXPECT_TRUE(session.Modified());

  session.Redo();
  session.Redo();
  EXPECT_EQ(Saved(), changed);

  // An edit after an undo starts a new branch: nothing left to redo.
  session.Undo();
  // Looked up by name because the undo has restored the objects from a snapshot and older pointers
  // may no longer stand for them.
  static_cast<TvqxMemoView*>(report.FindObject("Region"))->SetText("x");
  session.SetModified(true);
  EXPECT_EQ(session.UndoBuffer().RedoCount(), 0u);
  EXPECT_FALSE(session.CanRedo());
}

TEST_F(DesignSession, PicturesSurviveUndoThroughTheirIndex) {
  auto* picture = new TvqxPictureView(&report);
  picture->SetParent(data);
  picture->SetName("Logo");
  Picture p;
  p.LoadFromBytes(Bmp(4, 3));
  picture->SetPicture(p);
  session.SetModified(true);
  const size_t snapshotBytes = session.UndoBuffer().LastUndo()->View().size();
  // The snapshot leaves the picture data out, which keeps it small. The picture itself is held
  // apart from the text and has to be joined to the object again on undo.
  EXPECT_EQ(std::string(session.UndoBuffer().LastUndo()->View()).find("Picture.PropData"), std::string::npos);
  picture->SetLeft(300);
  session.SetModified(true);
  // Goes back over the move only, to the snapshot that already contains the picture. The view
  // found afterwards must therefore have got its image back from outside the snapshot.
  session.Undo();
  auto* restored = dynamic_cast<TvqxPictureView*>(report.FindObject("Logo"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetPicture().Width(), 4);
  EXPECT_EQ(restored->GetPicture().Bytes(), p.Bytes());
  EXPECT_NE(Saved().find("Picture.PropData"), std::string::npos) << "a save writes the picture again";
  EXPECT_GT(snapshotBytes, 0u);
}

TEST_F(DesignSession, SavingAddsNoUndoStepAndClearsModified) {
  TempFolder folder;
  amount->SetText("edited");
  session.SetModified(true);
  // The count is taken after the edit, so that a step added by the save alone would show as a
  // difference.
  const size_t steps = session.UndoBuffer().UndoCount();
  ASSERT_TRUE(session.SaveFile(folder.File("out.vq3")));
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps);
  EXPECT_FALSE(session.Modified());
  EXPECT_FALSE(Enabled(TvqxDesignerCommand::Save));
  EXPECT_EQ(report.FileName(), folder.File("out.vq3"));
  EXPECT_EQ(session.Caption(), "Velquin - " + folder.File("out.vq3"));
  // The list runs from oldest to newest, so the file just saved stands at the back.
  EXPECT_EQ(session.RecentFiles().Files().back(), folder.File("out.vq3"));

  // A second report reads the file, so the check rests on what was written and not on what is
  // still in memory.
  TvqxReport reread;
  ASSERT_TRUE(reread.LoadFromFile(folder.File("out.vq3")));
  auto* memo = dynamic_cast<TvqxMemoView*>(reread.FindObject("Amount"));
  ASSERT_NE(memo, nullptr);
  // A text is kept as lines that each end in a line break, so "edited" reads back with "\r\n"
  // behind it.
  EXPECT_EQ(memo->Text(), "edited\r\n");
}

TEST_F(DesignSession, CopyingABandCarriesItsChildrenUnlessOneIsSelected) {
  Select({data});
  std::string text = session.Clipboard().CopyText();
  EXPECT_TRUE(text.starts_with("#VQ3 clipboard#\n\r"));
  EXPECT_NE(text.find("<TvqxMasterData Name=\"MasterData1\""), std::string::npos);
  EXPECT_NE(text.find("Name=\"Amount\""), std::string::npos);
  EXPECT_NE(text.find("Name=\"Region\""), std::string::npos);

  // Selecting a child along with its band narrows the copy to the selected children. Without that,
  // "Region" would be carried as well, as in the copy above.
  Select({data, amount});
  text = session.Clipboard().CopyText();
  EXPECT_NE(text.find("Name=\"Amount\""), std::string::npos);
  EXPECT_EQ(text.find("Name=\"Region\""), std::string::npos);
}

TEST_F(DesignSession, PastedObjectsKeepFreeNamesLandInTheirBandAndUniqueBandsStayUnique) {
  Select({header, data});
  session.Copy();
  // Into a fresh report: the names are free, the objects go into their pasted bands.
  TvqxReport other;
  TvqxDesignSession second(other);
  second.ReloadReport();
  second.Paste();
  auto* pastedData = dynamic_cast<TvqxMasterData*>(other.FindObject("MasterData1"));
  ASSERT_NE(pastedData, nullptr);
  auto* pastedAmount = dynamic_cast<TvqxMemoView*>(other.FindObject("Amount"));
  ASSERT_NE(pastedAmount, nullptr);
  EXPECT_EQ(pastedAmount->Parent(), pastedData);
  // The position is relative to the band and so survives the move into another report: 5 in the
  // source band, 5 in the pasted one.
  EXPECT_DOUBLE_EQ(pastedAmount->Top(), 5);
  EXPECT_EQ(pastedAmount->Text(), "[Sales.\"amount\"]\r\n");
  EXPECT_TRUE(second.SelectedObjects().Contains(pastedData));
  EXPECT_FALSE(second.SelectedObjects().Contains(pastedAmount)) << "objects inside a pasted band are not selected";
  EXPECT_TRUE(second.Modified());

  // Again into the same report: the page header is there already, the rest is renamed.
  second.Paste();
  std::vector<TvqxComponent*> headers, masters;
  for (TvqxComponent* c : second.Page()->Objects()) {
    if (c->Is<TvqxPageHeader>()) headers.push_back(c);
    if (c->Is<TvqxMasterData>()) masters.push_back(c);
  }
  EXPECT_EQ(headers.size(), 1u);
  ASSERT_EQ(masters.size(), 2u);
  EXPECT_EQ(masters[1]->Name(), "MasterData2");
  ASSERT_EQ(masters[1]->Objects().Count(), 2u);
  // The copies do not become variants of "Amount" or "Region": a taken name is replaced by one
  // formed from the kind of object, "Memo" and a number.
  for (TvqxComponent* c : masters[1]->Objects()) EXPECT_TRUE(c->Name().starts_with("Memo")) << c->Name();
}

TEST_F(DesignSession, CutDeletesWhatItCopiedAndRestrictedObjectsStay) {
  // Only the deletion is restricted. "Amount" may still be copied, so a cut has to treat the two
  // selected objects differently.
  amount->SetRestrictions(TvqxRestrictions{rfDontDelete});
  auto* region = static_cast<TvqxComponent*>(report.FindObject("Region"));
  Select({amount, region});
  session.Cut();
  EXPECT_EQ(report.FindObject("Region"), nullptr);
  EXPECT_EQ(report.FindObject("Amount"), amount);
  EXPECT_TRUE(session.SelectedObjects().Contains(amount)) << "an object that may not be deleted stays selected";
  // The text must reach the clipboard before the object is deleted, or the cut would lose it.
  EXPECT_TRUE(GetClipboardText().find("Name=\"Region\"") != std::string::npos);
}

TEST_F(DesignSession, BandsInsertAtTheEndOfTheStackOrBelowTheLowestInFreePlacement) {
  // The argument is the number of an item in the band menu: 3 gives the page footer and 2 stands
  // for the page header, which is why both are disabled further down.
  TvqxBand* footer = session.InsertBand(3);
  ASSERT_NE(footer, nullptr);
  EXPECT_TRUE(footer->Is<TvqxPageFooter>());
  EXPECT_GT(footer->Top(), data->Top() + data->Height()) << "stacked last";
  EXPECT_LT(footer->Top(), 1000);
  // 22.677 is 6 mm at 96 pixels to the inch: 6 / 25.4 * 96.
  EXPECT_NEAR(footer->Height(), 22.677, 1e-3);
  EXPECT_EQ(footer->Name(), "PageFooter1");
  EXPECT_TRUE(session.SelectedObjects().Contains(footer));
  EXPECT_FALSE(session.BandItemEnabled(3)) << "one page footer per page";
  EXPECT_FALSE(session.BandItemEnabled(2));
  EXPECT_TRUE(session.BandItemEnabled(6));

  // With free placement the bands are no longer stacked, so the tops set below stay as they are
  // and the footer, at 100, is the lowest band.
  session.SetFreeBands(true);
  session.SetUnits(duPixels);
  header->SetTop(0);
  data->SetTop(0);
  footer->SetTop(100);
  TvqxBand* child = session.InsertBand(14);
  // Below the lowest band (100 + 22.677), a caption strip and 4 pixels, on the 4-pixel grid.
  EXPECT_DOUBLE_EQ(child->Top(), 144);
  EXPECT_DOUBLE_EQ(child->Height(), 20);

  TvqxBand* vertical = session.InsertBand(106);
  EXPECT_TRUE(vertical->Is<TvqxMasterData>());
  EXPECT_TRUE(vertical->Vertical());
  // A vertical band is measured across the page, so its default size of 20 pixels is a width and
  // not a height.
  EXPECT_DOUBLE_EQ(vertical->Width(), 20);
}

TEST_F(DesignSession, AChildBandHangsBetweenItsParentAndTheParentsOldChild) {
  Select({data});
  TvqxBand* first = session.AddChildBand();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(data->Child(), first);
  Select({data});
  TvqxBand* second = session.AddChildBand();
  EXPECT_EQ(data->Child(), second);
  // The new child is linked in between: MasterData1 leads to the second band and that one to the
  // first, so the older child is not lost.
  EXPECT_EQ(second->Child(), first);
  EXPECT_LT(second->Top(), first->Top()) << "stacked behind its parent";
  Select({amount});
  // A text cannot have a child band, so with one selected the call makes nothing and returns null.
  EXPECT_EQ(session.AddChildBand(), nullptr);
}

TEST_F(DesignSession, BandsStackInPrintOrderWithChildrenBehindTheirParent) {
  session.SetUnits(duPixels);
  // The tops given here are out of order on purpose: the title sits at 900 and the footer at 0.
  // Stacking goes by the kind of band, so these places must not decide the order.
  auto* footer = Band<TvqxPageFooter>(Page(), "PageFooter1", 0, 20);
  auto* child = Band<TvqxChild>(Page(), "Child1", 5, 10);
  auto* title = Band<TvqxReportTitle>(Page(), "ReportTitle1", 900, 25);
  data->SetChild(child);
  header->SetTop(400);
  // Stacking happens on this call and before the snapshot is taken; the last check relies on that
  // order.
  session.SetModified(true);
  const double c = TvqxDesignSession::kBandCaptionHeight;
  EXPECT_DOUBLE_EQ(title->Top(), c) << "the title prints before the page header by default";
  EXPECT_DOUBLE_EQ(header->Top(), 64) << "round((4 + 18 + 25 + 18) / 4) * 4";
  // The header ends at 64 + 30 = 94; a caption of 18 and 4 pixels of space lead to 116, and the
  // section gap adds 40.
  EXPECT_DOUBLE_EQ(data->Top(), 116 + 40) << "past the top section by the section gap";
  // Data ends at 156 + 30 = 186, and 186 + 18 + 4 = 208. No section gap comes in between, because
  // the child belongs to its parent's section.
  EXPECT_DOUBLE_EQ(child->Top(), 208) << "right behind its parent";
  // The child ends at 218, then 218 + 18 + 4 = 240, plus the section gap of 40 before the footer.
  EXPECT_DOUBLE_EQ(footer->Top(), 240 + 40);
  EXPECT_NE(std::string(session.UndoBuffer().LastUndo()->View()).find("Top=\"280\""), std::string::npos)
      << "the snapshot holds the stacked places";
}

TEST_F(DesignSession, InsertedTextTakesTheSampleFormatAndTheBandUnderIt) {
  amount->Font().SetName("Courier New");
  session.SampleFormat().SetAsSample(*amount);
  // The place is given in page coordinates. The session finds the band under it and turns the top
  // into one relative to that band, so AbsTop() + 2 becomes 2.
  TvqxComponent* obj = session.InsertObject(TvqxMemoView::StaticClass(), 300, data->AbsTop() + 2, 80, 16);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->Parent(), data);
  EXPECT_DOUBLE_EQ(obj->Top(), 2);
  EXPECT_EQ(obj->Font().Name(), "Courier New");
  EXPECT_TRUE(session.SelectedObjects().Contains(obj));
  EXPECT_EQ(session.SelectedObjects().Count(), 1u);
  EXPECT_EQ(session.InsertObject(TvqxMemoView::StaticClass(), 300, 10, 0, 0), nullptr) << "an empty rectangle";

  // Existing is enough: the component becomes the current designer when it is built, and the
  // session consults it without being handed a reference.
  TvqxDesigner designer;
  designer.SetRestrictions({drDontInsertObject});
  EXPECT_EQ(session.InsertObject(TvqxMemoView::StaticClass(), 300, 10, 80, 16), nullptr);
}

TEST_F(DesignSession, ASubreportGetsAPageLikeItsOwn) {
  // Set before the insertion, because the subreport's new page takes its settings from the page
  // that is showing.
  Page()->SetOrientation(poLandscape);
  auto* sub = dynamic_cast<TvqxSubreport*>(session.InsertObject(TvqxSubreport::StaticClass(), 20, 70, 200, 20));
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->Page(), nullptr);
  EXPECT_EQ(sub->Page()->Orientation(), poLandscape);
  EXPECT_EQ(session.Page(), sub->Page()) << "the new page is shown";
  EXPECT_EQ(session.Tabs().back(), sub->Name());
}

TEST_F(DesignSession, PagesAreAddedAndDeletedWithinTheRules) {
  // PagesCount includes the data page, so a count of 2 means a single report page, and that one
  // has to stay.
  EXPECT_FALSE(session.CanDeletePage()) << "the data page and one page";
  TvqxReportPage* second = session.NewPage();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Name(), "Page2");
  EXPECT_EQ(session.Page(), second);
  EXPECT_TRUE(session.CanDeletePage());
  session.DeletePage();
  EXPECT_EQ(report.PagesCount(), 2u);
  EXPECT_EQ(session.Page(), report.Pages(1));

  TvqxPage* dialog = session.NewDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_DOUBLE_EQ(dialog->Width(), 300);
  // The script, the data page, "Page1" and the new dialog make four.
  EXPECT_EQ(session.Tabs().size(), 4u);

  TvqxDesigner designer;
  designer.SetRestrictions({drDontDeletePage});
  EXPECT_FALSE(session.CanDeletePage());
  EXPECT_FALSE(Enabled(TvqxDesignerCommand::DeletePage));
}

TEST_F(DesignSession, TheNewReportSkeleton) {
  session.NewReport();
  EXPECT_EQ(report.FileName(), "");
  EXPECT_EQ(session.Tabs(), (std::vector<std::string>{"Code", "Data", "Page1"}));
  auto* page = Page();
  ASSERT_NE(page, nullptr);
  const double b = TvqxDesignSession::kBandCaptionHeight;
  auto* titleBand = dynamic_cast<TvqxReportTitle*>(report.FindObject("ReportTitle1"));
  auto* master = dynamic_cast<TvqxMasterData*>(report.FindObject("MasterData1"));
  auto* footer = dynamic_cast<TvqxPageFooter*>(report.FindObject("PageFooter1"));
  ASSERT_TRUE(titleBand && master && footer);
  EXPECT_DOUBLE_EQ(titleBand->Top(), b);
  EXPECT_NEAR(titleBand->Height(), 6 * vq01cm, 1e-9);
  // The distance of more than one caption height leaves room for the strip drawn above each band.
  EXPECT_GT(master->Top(), titleBand->Top() + titleBand->Height() + b);
  EXPECT_GT(footer->Top(), master->Top() + master->Height() + b);
  auto* memo = dynamic_cast<TvqxMemoView*>(footer->FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), "[Page#]\r\n");
  EXPECT_EQ(memo->HAlign(), haRight);
  // In millimetres: a page 210 wide, less margins of 10 on both sides, less the text's own width
  // of 20, puts its left edge at 170, flush with the right margin.
  EXPECT_NEAR(memo->Left(), (210 - 10 - 10 - 20) * vq01cm, 1e-6);
  EXPECT_EQ(report.GetScriptText(), (StringList{"begin", "", "end."}));
  EXPECT_FALSE(session.Modified());
  EXPECT_FALSE(session.CanUndo()) << "the replaced report is not one undo away";
}

TEST_F(DesignSession, SelectAllAndSameType) {
  Select({amount});
  session.SelectAll();
  // For a selected text the scope is its band, so "Amount" and "Region" are taken and the title in
  // the header is not.
  EXPECT_EQ(session.SelectedObjects().Count(), 2u) << "the band of the single selected object";
  Select({Page()});
  session.SelectAll();
  EXPECT_EQ(session.SelectedObjects().Count(), 2u) << "the page's bands";
  Select({amount});
  // The flag limits the search to the same parent. Without it the three texts of the page are
  // found, with it only the two in the data band.
  session.SelectAllOfType(false);
  EXPECT_EQ(session.SelectedObjects().Count(), 3u);
  Select({amount});
  session.SelectAllOfType(true);
  EXPECT_EQ(session.SelectedObjects().Count(), 2u);
}

TEST_F(DesignSession, BringToFrontAndSendToBackReorderWithinTheParent) {
  Select({amount});
  session.BringToFront();
  // Front is the end of the parent's list and back is its start; with two texts these are the
  // indexes 1 and 0.
  EXPECT_EQ(data->Objects()[1], amount);
  session.SendToBack();
  EXPECT_EQ(data->Objects()[0], amount);
  EXPECT_TRUE(session.Modified());
}

TEST_F(DesignSession, FindAndReplaceThroughTheQuestions) {
  session.Search().Text = "SALES";
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.SelectedObjects().First(), title) << "case ignored";
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.SelectedObjects().First(), amount);

  // Starts over with default options, so that nothing of the previous search carries into this
  // one.
  session.Search() = {};
  session.Search().Text = "nowhere";
  EXPECT_FALSE(session.FindNext());
  EXPECT_EQ(ui.Shown.back(), "Text 'nowhere' not found");

  session.Search() = {};
  session.Search().Text = "sales";
  session.Search().Replacement = "Orders";
  session.Search().Replace = true;
  // No skips the match in the title. All replaces the next match and the remaining ones without
  // asking again, so two answers cover three texts.
  ui.Answers = {mrNo, mrAll};
  session.FindNext();
  session.FindNext();
  EXPECT_EQ(title->Text(), "Sales by region\r\n");
  EXPECT_EQ(amount->Text(), "[Orders.\"amount\"]\r\n");
  EXPECT_EQ(static_cast<TvqxMemoView*>(report.FindObject("Region"))->Text(), "[Orders.\"region\"]\r\n");
  EXPECT_EQ(ui.Shown[ui.Shown.size() - 2], "Replace this occurence of 'sales'?");
}

TEST_F(DesignSession, AFileThatCannotBeReadLeavesTheReportAsItWas) {
  TempFolder folder;
  // The file breaks off inside a tag, so reading fails only after it has begun. Comparing the
  // saved text afterwards proves that no half-read state is left behind.
  WriteFileBytes(folder.File("bad.vq3"), "<?xml version=\"1.0\"?><TvqxReport><broken");
  const std::string before = Saved();
  EXPECT_FALSE(session.LoadFile(folder.File("bad.vq3")));
  EXPECT_EQ(ui.Shown.back(), "Couldn't load file");
  EXPECT_EQ(Saved(), before);
  EXPECT_NE(Page(), nullptr);
}

TEST_F(DesignSession, OpeningAsksToSaveChangesFirst) {
  TempFolder folder;
  report.SaveToFile(folder.File("a.vq3"));
  amount->SetText("unsaved");
  session.SetModified(true);
  ui.Answers = {mrCancel};
  EXPECT_FALSE(session.LoadFile(folder.File("a.vq3")));
  // Cancel stops before anything is loaded, so the old pointer is still good here. After the real
  // load below the text is looked up again.
  EXPECT_EQ(amount->Text(), "unsaved\r\n");
  EXPECT_EQ(ui.Shown.back(), "Save changes to " + folder.File("a.vq3") + "?");
  ui.Answers = {mrNo};
  ASSERT_TRUE(session.LoadFile(folder.File("a.vq3")));
  EXPECT_FALSE(session.Modified());
  EXPECT_EQ(static_cast<TvqxMemoView*>(report.FindObject("Amount"))->Text(), "[Sales.\"amount\"]\r\n");
}

TEST_F(DesignSession, RecentFilesKeepTheEightNewest) {
  TvqxRecentFiles recent;
  for (int i = 0; i < 10; ++i) recent.Use("f" + std::to_string(i) + ".vq3");
  // Ten files leave f2 to f9. Using f4 again moves it to the end and adds no second entry, so the
  // list starts with f2 and still has eight.
  recent.Use("f4.vq3");
  ASSERT_EQ(recent.Files().size(), 8u);
  EXPECT_EQ(recent.Files().front(), "f2.vq3");
  EXPECT_EQ(recent.Files().back(), "f4.vq3");
  TvqxRecentFiles copy;
  // A name with a comma, blanks and quotes tests that the comma-separated form quotes its entries;
  // otherwise it would come back as several files.
  recent.Use("with space, and \"quote\".vq3");
  copy.SetCommaText(recent.CommaText());
  EXPECT_EQ(copy.Files(), recent.Files());
}

TEST_F(DesignSession, RestrictionsDisableWhatTheyName) {
  // An unsaved change is needed because Save is disabled on an unmodified report, and the first
  // check of its case would fail.
  amount->SetText("x");
  session.SetModified(true);
  struct Case {
    TvqxDesignerRestriction Restriction;
    TvqxDesignerCommand Command;
  };
  const Case cases[] = {
      {drDontCreateReport, TvqxDesignerCommand::NewReport}, {drDontCreatePage, TvqxDesignerCommand::NewPage},
      {drDontLoadReport, TvqxDesignerCommand::Open},        {drDontSaveReport, TvqxDesignerCommand::Save},
      {drDontPreviewReport, TvqxDesignerCommand::Preview},  {drDontChangePageOptions, TvqxDesignerCommand::PageSettings},
      {drDontEditVariables, TvqxDesignerCommand::Variables}, {drDontEditReportData, TvqxDesignerCommand::ReportData},
      {drDontChangeReportOptions, TvqxDesignerCommand::ReportOptions},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Enabled(c.Command)) << vqxDesignerCommandInfo(c.Command).Name;
    // Built after the first check and destroyed at the end of the pass, so each case meets a
    // designer with no restrictions and then with just its own.
    TvqxDesigner designer;
    designer.SetRestrictions({c.Restriction});
    EXPECT_FALSE(Enabled(c.Command)) << vqxDesignerCommandInfo(c.Command).Name;
  }
  EXPECT_EQ(TvqxDesigner::Current(), nullptr) << "a destroyed designer component is no longer current";
}

}  // namespace
}  // namespace vqx::test
