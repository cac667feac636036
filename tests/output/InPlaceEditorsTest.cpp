// The in-place editors without a window: which editors a host gets, text editing, the field
// button, dropped fields, and content copied and pasted as rows and columns.

#include <gtest/gtest.h>

#include "output/vqxInPlaceEditors.h"
#include "platform/vqxSettings.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Answers the editors' requests as a user would, and keeps what they asked.
struct FakeHost final : TvqxInPlaceHost {
  std::string Typed;  // empty: the edit is cancelled (Escape)
  // Index of the item the user picks; a negative value closes the list without a choice, and the
  // callback is not called.
  int Choose = -1;
  TvqxRect Rect;
  std::vector<std::string> Offered;
  int Changes = 0;
  // Calls done before returning, so a test can check the object as soon as MouseUp comes back.
  void EditText(const TvqxRect& r, const std::string&, bool, std::function<void(const std::string&)> done) override {
    Rect = r;
    if (!Typed.empty()) done(Typed);
  }
  void ChooseFrom(const TvqxRect&, const std::vector<std::string>& items, int, std::function<void(int)> chosen) override {
    Offered = items;
    if (Choose >= 0) chosen(Choose);
  }
  void Changed(TvqxComponent&) override { ++Changes; }
};

class InPlaceEditors : public ::testing::Test {
protected:
  // The editor registrations are one list shared by all the tests, so they are filled once for the
  // suite, before any editor set is made.
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterStandardInPlaceEditors();
  }
  // Puts a data band bound to Orders on a page and one memo in the band. The field button takes
  // its list from the band's data set, so that link has to be in place before the tests use it.
  void SetUp() override {
    auto* page = new TvqxReportPage(&report);
    page->SetDefaults();
    band = new TvqxMasterData(&report);
    band->SetParent(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 100, 700, 40);
    ds = std::make_unique<TvqxUserDataSet>(nullptr);
    ds->SetName("Orders");
    ds->Fields().Add("Region");
    ds->Fields().Add("Amount");
    report.DataSets().AddDataSet(ds.get());
    band->SetDataSet(ds.get());
    memo = Memo("Memo1", 10, 5);
    context.Host = &host;
  }
  // Without a parent the memo goes on the band. The fixed size of 80 by 12 matters to the copy
  // test: a memo at left 100 reaches to 180.
  TvqxMemoView* Memo(const char* name, double left, double top, TvqxComponent* parent = nullptr) {
    auto* m = new TvqxMemoView(&report);
    m->SetParent(parent ? parent : band);
    m->SetName(name);
    m->SetBounds(left, top, 80, 12);
    return m;
  }

  TvqxReport report;
  TvqxMasterData* band = nullptr;
  // Created without an owner, so the fixture owns it. Being declared after report, it is destroyed
  // first, while the report and the band still exist.
  std::unique_ptr<TvqxUserDataSet> ds;
  TvqxMemoView* memo = nullptr;
  FakeHost host;
  TvqxInPlaceContext context;
};

TEST_F(InPlaceEditors, EachHostGetsTheEditorsOfItsKind) {
  TvqxInPlaceEditors designer(evDesigner), preview(evPreview);
  EXPECT_EQ(designer.EditorsOf(*memo).size(), 3u);
  EXPECT_EQ(preview.EditorsOf(*memo).size(), 2u) << "the field button is the designer's";
  // The list outlives this test, so the old value is kept and put back at the end.
  TvqxEditorVisibility saved = vqxInPlaceRegistrations()[1].Visibility;
  vqxInPlaceRegistrations()[1].Visibility = {};
  // This editor was in both hosts, so emptying its set takes one away from each: three become two,
  // and two become one.
  EXPECT_EQ(TvqxInPlaceEditors(evDesigner).EditorsOf(*memo).size(), 2u) << "an empty set: in neither";
  EXPECT_EQ(TvqxInPlaceEditors(evPreview).EditorsOf(*memo).size(), 1u);
  TempFolder folder;
  {
    // The inner block ends the first store before the second one opens the same file.
    IniSettings store(folder.File("editors.ini"));
    vqxSaveInPlaceVisibility(store);
  }
  // Put back before loading, so that an empty set afterwards can only have come from the file.
  vqxInPlaceRegistrations()[1].Visibility = saved;
  IniSettings store(folder.File("editors.ini"));
  vqxLoadInPlaceVisibility(store);
  EXPECT_TRUE(vqxInPlaceRegistrations()[1].Visibility.Empty()) << "the stored choice comes back";
  vqxInPlaceRegistrations()[1].Visibility = saved;
  for (auto [set, text] : {std::pair{TvqxEditorVisibility{}, "[]"}, {TvqxEditorVisibility{evDesigner}, "[evDesigner]"},
                           {TvqxEditorVisibility{evPreview, evDesigner}, "[evPreview,evDesigner]"}})
    EXPECT_EQ(vqxVisibilityText(set), text);
}

TEST_F(InPlaceEditors, TextIsEditedOnTheObjectWithTheTextToolAndEscapeChangesNothing) {
  TvqxInPlaceEditors editors(evDesigner);
  context.Scale = 2;
  context.OffsetX = 10;
  EXPECT_FALSE(editors.MouseUp(*memo, 0, 0, context)) << "only with the text tool";
  context.TextTool = true;
  host.Typed = "Hello";
  ASSERT_TRUE(editors.MouseUp(*memo, 0, 0, context));
  EXPECT_EQ(memo->Text(), "Hello\r\n");
  EXPECT_EQ(host.Changes, 1);
  // The editor's place is the object's position times the scale, with the offset added after
  // scaling.
  EXPECT_DOUBLE_EQ(host.Rect.Left, 10 + 2 * memo->AbsLeft());
  // With nothing typed the host never calls done, which stands for Escape.
  host.Typed.clear();
  editors.MouseUp(*memo, 0, 0, context);
  EXPECT_EQ(memo->Text(), "Hello\r\n");
  EXPECT_EQ(host.Changes, 1) << "no change, no undo step";

  TvqxInPlaceEditors preview(evPreview);
  // The copy keeps the text tool and the scale, so the mode, Alt and the object's restriction are
  // what differ from the edit that worked.
  TvqxInPlaceContext inPreview = context;
  inPreview.Mode = evPreview;
  inPreview.Alt = true;
  memo->SetRestrictions(TvqxRestrictions{rfDontEditInPreview});
  host.Typed = "Changed";
  EXPECT_FALSE(preview.MouseUp(*memo, 0, 0, inPreview)) << "the object may not be edited in the preview";
}

TEST_F(InPlaceEditors, TheFieldButtonOffersTheBandsFields) {
  // The button is 16 at 96 dpi and grows with the resolution: 16 * 144 / 96 = 24. An object 21
  // high cannot hold 24, so its height is used and made even, 20; a height of 12 still gets the
  // full 16.
  EXPECT_EQ(vqxFieldButtonSize(96, 12), 16) << "reduced only above 16";
  EXPECT_EQ(vqxFieldButtonSize(144, 30), 24);
  EXPECT_EQ(vqxFieldButtonSize(144, 21), 20) << "the object's height, made even";
  TvqxInPlaceEditors editors(evDesigner);
  host.Choose = 1;
  const double right = memo->AbsLeft() + memo->Width(), top = memo->AbsTop();
  // The button sits in the top right corner, so a point 3 in from both edges hits it, and one 40
  // to the left misses.
  ASSERT_TRUE(editors.MouseDown(*memo, right - 3, top + 3, context));
  EXPECT_EQ(host.Offered, (std::vector<std::string>{"Region", "Amount"}));
  EXPECT_EQ(memo->DataSet(), ds.get());
  EXPECT_EQ(memo->DataField(), "Amount");
  EXPECT_FALSE(editors.MouseDown(*memo, right - 40, top + 3, context)) << "outside the button";
  // Moved from the band to the page itself, the memo has no data set to offer fields from.
  memo->SetParent(band->Parent());
  EXPECT_FALSE(editors.MouseDown(*memo, memo->AbsLeft() + memo->Width() - 3, memo->AbsTop() + 3, context))
      << "outside a data band there is no button to hit";
}

TEST_F(InPlaceEditors, DroppedFieldsBindOneOrWriteTheReferencesOfSeveral) {
  TvqxInPlaceEditors editors(evDesigner);
  ASSERT_TRUE(editors.DropFields(*memo, {{"Orders", "Region"}}, context));
  EXPECT_EQ(memo->DataSet(), ds.get());
  EXPECT_EQ(memo->DataField(), "Region");
  ASSERT_TRUE(editors.DropFields(*memo, {{"Orders", "A"}, {"Orders", "B"}, {"", "C"}}, context));
  // Several fields become text, each reference put before the ones already written, so the last
  // comes first. A field without a data set is written by its name alone.
  EXPECT_EQ(memo->Text(), "[C][Orders.\"B\"][Orders.\"A\"]\r\n");
  // Writing references also undoes the binding made by the single field before.
  EXPECT_EQ(memo->DataSet(), nullptr);
  memo->SetIndexTag(2);
  // Dropped on a band, the fields go to its objects by IndexTag, counted from 1.
  ASSERT_TRUE(editors.DropFields(*band, {{"Orders", "Region"}, {"Orders", "Amount"}}, context));
  EXPECT_EQ(memo->DataField(), "Amount") << "the second field goes to IndexTag 2";
}

TEST_F(InPlaceEditors, GroupCopyAndPasteGoByRowsAndColumns) {
  TvqxInPlaceEditors editors(evDesigner);
  memo->SetText("a");
  auto* b = Memo("B", 100, 5);
  b->SetText("b");
  auto* c = Memo("C", 10, 20);
  c->SetText("c1\r\nc2");
  auto* d = Memo("D", 100, 20);
  d->SetText("d");
  std::string text;
  // The objects are passed in reverse, yet the text follows their places: top to bottom, then left
  // to right.
  ASSERT_TRUE(editors.CopyContent({d, c, b, memo}, text));
  // A line break inside an object's text becomes a space, because line breaks separate the rows
  // here.
  EXPECT_EQ(text, "a\tb\r\nc1 c2\td");
  // The first line has three values for two objects, so the "3" is dropped rather than carried
  // into the next row.
  ASSERT_TRUE(editors.PasteContent({memo, b, c, d}, "1\t2\t3\r\n4"));
  EXPECT_EQ(memo->Text(), "1\r\n");
  EXPECT_EQ(b->Text(), "2\r\n");
  EXPECT_EQ(c->Text(), "4\r\n") << "a new row takes the next line";
  EXPECT_EQ(d->Text(), "d\r\n") << "a line with fewer values leaves the rest";
  // Starts at 120, inside the 100 to 180 taken up by B.
  auto* inside = Memo("E", 120, 5);
  inside->SetText("e");
  ASSERT_TRUE(editors.CopyContent({memo, b, inside}, text));
  EXPECT_EQ(text, "1\t2e") << "inside the previous object's extent: no TAB";
}

TEST_F(InPlaceEditors, APictureCopiesAndPastesItsImageAndRefusesBytesThatAreNone) {
  TvqxInPlaceEditors editors(evPreview);
  auto* picture = new TvqxPictureView(&report);
  picture->SetParent(band);
  std::string bytes;
  EXPECT_FALSE(editors.CopyPicture(*picture, bytes)) << "an empty picture has nothing to copy";
  EXPECT_FALSE(editors.PastePicture(*picture, "not a picture")) << "bytes that are no picture are refused";
  // The refused bytes must leave the picture as it was, here empty.
  EXPECT_TRUE(picture->GetPicture().Empty());
  // A red and a blue pixel.
  const std::string png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02"
      "\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\xff\x01\x07\x00"
      "\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      70);
  ASSERT_TRUE(editors.PastePicture(*picture, png));
  EXPECT_EQ(picture->GetPicture().Width(), 2);
  ASSERT_TRUE(editors.CopyPicture(*picture, bytes));
  // The copy gives back exactly the bytes that were pasted, so the image is not encoded anew.
  EXPECT_EQ(bytes, png);
  picture->SetRestrictions({rfDontEditInPreview});
  EXPECT_FALSE(editors.CopyPicture(*picture, bytes)) << "the object's restriction holds";
}

}  // namespace
}  // namespace vqx::test
