// The inspector's rows and editors, and the script handlers the event editor writes.

#include <gtest/gtest.h>

#include "base/vqxError.h"
#include "base/vqxReflection.h"
#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxEventCode.h"
#include "designer/core/vqxPropertyEditors.h"
#include "platform/vqxFont.h"
#include "report/vqxBand.h"
#include "report/vqxFrame.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxRegistration.h"
#include "report/vqxShapeView.h"
#include "report/vqxReport.h"

namespace vqx::test {
namespace {

// Drives the inspector through a design session over a live report: a page holding a master band,
// which holds a text and a picture. Tests build rows with vqxCreatePropertyList, write through an
// editor and read the result back from the object. Classes and standard editors are registered
// once, before the first test. The registration calls are free functions, so nothing in the
// fixture takes back what one test registers or hides.
class PropertyEditors : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterStandardPropertyEditors();
  }
  void SetUp() override {
    auto* page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    band = new TvqxMasterData(&report);
    band->SetParent(page);
    band->SetName("MasterData1");
    memo = new TvqxMemoView(&report);
    memo->SetParent(band);
    memo->SetName("Memo1");
    // Left is exactly one centimetre and Height a plain 20, so the same bounds read "1" in
    // centimetres and "20" in pixels.
    memo->SetBounds(vq1cm, 0, 2 * vq1cm, 20);
    picture = new TvqxPictureView(&report);
    picture->SetParent(band);
    picture->SetName("Picture1");
    // Comes last: the session was constructed over a still empty report, before this tree of
    // objects existed.
    session.ReloadReport();
  }
  // Lends a pointer into `rows`, usable while that vector keeps its editors. Null means no row has
  // the name, which is how the tests check that a property is hidden.
  TvqxPropertyEditor* Row(std::vector<TvqxPropertyRow>& rows, std::string_view name) {
    for (TvqxPropertyRow& r : rows)
      if (r.Editor->GetName() == name) return r.Editor.get();
    return nullptr;
  }

  TvqxReport report;
  // Must stay below `report`: members are constructed in this order and destroyed in reverse, so
  // the report exists for as long as the session refers to it.
  TvqxDesignSession session{report};
  TvqxBand* band = nullptr;
  TvqxMemoView* memo = nullptr;
  TvqxPictureView* picture = nullptr;
};

TEST_F(PropertyEditors, RowsShowValuesInTheDesignersUnitsAndTakeTypedText) {
  std::vector<TvqxPropertyRow> rows = vqxCreatePropertyList({memo}, &session);
  TvqxPropertyEditor* left = Row(rows, "Left");
  ASSERT_NE(left, nullptr);
  // The rows already exist here. Editors take the session's units when asked for a value, so a
  // change of units needs no new list.
  session.SetUnits(duCM);
  EXPECT_EQ(left->GetValue(), "1") << "37.7953 pixels in centimetres";
  // A comma works as the decimal separator: 1.5 * 37.7953 stores about 56.69 pixels. The blanks
  // around the next text are dropped.
  left->SetValue("1,5");
  EXPECT_NEAR(memo->Left(), 1.5 * vq1cm, 1e-3);
  left->SetValue(" 2.5 ");
  EXPECT_NEAR(memo->Left(), 2.5 * vq1cm, 1e-3);
  // The text is a 3 followed by two letters O. A parser content with the leading digit would store
  // 3, so the whole text has to be a number.
  EXPECT_THROW(left->SetValue("3OO"), EConvertError);
  EXPECT_NEAR(memo->Left(), 2.5 * vq1cm, 1e-3) << "a bad text changes nothing";
  session.SetUnits(duPixels);
  EXPECT_EQ(Row(rows, "Height")->GetValue(), "20");

  TvqxPropertyEditor* halign = Row(rows, "HAlign");
  ASSERT_NE(halign, nullptr);
  EXPECT_EQ(halign->GetValue(), "haLeft");
  EXPECT_TRUE(halign->GetAttributes().Contains(paValueList));
  // Starting from haLeft, three edits walk through the other values and the fourth comes back to
  // haLeft.
  for (const char* expected : {"haRight", "haCenter", "haBlock", "haLeft"}) {
    halign->Edit();
    EXPECT_EQ(halign->GetValue(), expected) << "double clicks cycle and wrap";
  }
  TvqxPropertyEditor* visible = Row(rows, "Visible");
  EXPECT_EQ(visible->GetValues(), (std::vector<std::string>{"False", "True"}));
  visible->SetValue("False");
  EXPECT_FALSE(memo->Visible());
  EXPECT_EQ(Row(rows, "GroupIndex"), nullptr) << "hidden for every report object";
  EXPECT_EQ(Row(rows, "FirstParaBreak"), nullptr) << "hidden for text objects";
}

TEST_F(PropertyEditors, SetsNestedObjectsAndReferences) {
  std::vector<TvqxPropertyRow> rows = vqxCreatePropertyList({memo}, &session);
  TvqxPropertyEditor* font = Row(rows, "Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetValue(), "(TFont)");
  // The sub-rows are owned by this vector; `name` and `style` below borrow from it and need it
  // alive.
  std::vector<std::unique_ptr<TvqxPropertyEditor>> fontRows = font->SubProperties();
  TvqxPropertyEditor* name = nullptr;
  TvqxPropertyEditor* style = nullptr;
  for (auto& r : fontRows) {
    if (r->GetName() == "Name") name = r.get();
    if (r->GetName() == "Style") style = r.get();
    EXPECT_NE(r->GetName(), "Height") << "hidden for fonts";
  }
  ASSERT_TRUE(name && style);
  name->SetValue("Courier New");
  EXPECT_EQ(memo->Font().Name(), "Courier New");
  EXPECT_EQ(style->GetValue(), "[]");
  // A set opens into one True/False row for each possible element. Writing "True" to the first
  // adds fsBold to the font's own style, and the parent row then shows "[fsBold]" without being
  // rebuilt.
  std::vector<std::unique_ptr<TvqxPropertyEditor>> bits = style->SubProperties();
  ASSERT_EQ(bits.size(), 4u);
  bits[0]->SetValue("True");
  EXPECT_TRUE(memo->Font().Style().Contains(fsBold));
  EXPECT_EQ(style->GetValue(), "[fsBold]");

  TvqxPropertyEditor* color = Row(rows, "Color");
  if (color) {
    color->SetValue("clRed");
    EXPECT_EQ(color->GetValue(), "clRed");
    EXPECT_THROW(color->SetValue("no colour"), EConvertError);
  }

  // A second band on the page gives the reference editor something to offer. Its list holds bands
  // that fit the property, so neither Memo1 nor MasterData1 appears.
  auto* child = new TvqxChild(&report);
  child->SetParent(session.Page());
  child->SetName("Child1");
  std::vector<TvqxPropertyRow> bandRows = vqxCreatePropertyList({band}, &session);
  TvqxPropertyEditor* link = Row(bandRows, "Child");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetValues(), (std::vector<std::string>{"Child1"}));
  link->SetValue("Child1");
  EXPECT_EQ(band->Child(), child);
  // Memo1 does exist in the report, so it is the class that is refused, not an unknown name.
  EXPECT_THROW(link->SetValue("Memo1"), EConvertError) << "not a band";
}

TEST_F(PropertyEditors, SeveralObjectsShareTheRowsTheyHaveAndAChangeReachesAll) {
  std::vector<TvqxPropertyRow> rows = vqxCreatePropertyList({memo, picture}, &session);
  EXPECT_NE(Row(rows, "Left"), nullptr);
  EXPECT_EQ(Row(rows, "HAlign"), nullptr) << "a picture has none";
  EXPECT_EQ(Row(rows, "Picture"), nullptr);
  EXPECT_EQ(Row(rows, "Name"), nullptr) << "a name is one object's";
  session.SetUnits(duPixels);
  // One write goes to both objects, although their Left values differed before.
  Row(rows, "Left")->SetValue("50");
  EXPECT_DOUBLE_EQ(memo->Left(), 50);
  EXPECT_DOUBLE_EQ(picture->Left(), 50);
}

TEST_F(PropertyEditors, RegistrationsForAClassAndNameBeatATypeAlone) {
  struct Fixed final : TvqxPropertyEditor {
    std::string GetValue() const override { return "fixed"; }
  };
  struct ByType final : TvqxPropertyEditor {
    std::string GetValue() const override { return "by type"; }
  };
  // Registered for a type, with no class and no property name, so it matches every String
  // property. The next one names a class and a property but no type. TagStr fits both and takes
  // the second; Hint fits the first alone.
  vqxRegisterPropertyEditor("String", nullptr, {}, [] { return std::unique_ptr<TvqxPropertyEditor>(new ByType); });
  vqxRegisterPropertyEditor({}, &TvqxMemoView::StaticClass(), "TagStr",
                            [] { return std::unique_ptr<TvqxPropertyEditor>(new Fixed); });
  std::vector<TvqxPropertyRow> rows = vqxCreatePropertyList({memo}, &session);
  EXPECT_EQ(Row(rows, "TagStr")->GetValue(), "fixed");
  EXPECT_EQ(Row(rows, "Hint")->GetValue(), "by type");
  vqxHideProperties(TvqxView::StaticClass(), "Hint");
  // The list has to be made again: hiding affects lists created afterwards, while the old vector
  // still holds its Hint editor.
  rows = vqxCreatePropertyList({memo}, &session);
  EXPECT_EQ(Row(rows, "Hint"), nullptr) << "hidden for a base class, hidden for its descendants";
}

TEST_F(PropertyEditors, ComponentEditorsOfferTheSwitchesAnObjectHas) {
  vqxRegisterStandardDesignObjects();
  std::unique_ptr<TvqxComponentEditor> editor = vqxCreateComponentEditor(*band, session);
  ASSERT_NE(editor, nullptr);
  std::vector<TvqxComponentMenuItem> items = editor->MenuItems();
  const auto find = [&](const char* caption) {
    return std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.Caption == caption; });
  };
  ASSERT_NE(find("Keep Together"), items.end());
  EXPECT_EQ(find("Word Wrap"), items.end()) << "a band has none";
  editor.reset();  // the window's context menu outlives the editor that made its items
  // The item has to reach the band and the session by itself, since its editor is already gone.
  // The toggle also marks the session as modified.
  find("Keep Together")->Toggle();
  EXPECT_TRUE(static_cast<TvqxDataBand*>(band)->KeepTogether());
  EXPECT_TRUE(session.Modified());
  std::vector<TvqxComponentMenuItem> memoItems = vqxCreateComponentEditor(*memo, session)->MenuItems();
  EXPECT_TRUE(std::any_of(memoItems.begin(), memoItems.end(), [](const auto& i) { return i.Caption == "Word Wrap" && i.Checked; }));
  const auto& palette = vqxPaletteObjects();
  // Class, Flags and Category are compared together, because entries of one class can differ in
  // their flags alone.
  EXPECT_TRUE(std::any_of(palette.begin(), palette.end(), [](const TvqxObjectItem& i) {
    return i.Class == &TvqxShapeView::StaticClass() && i.Flags == 2 && i.Category == "Draw";
  })) << "the ellipse";
}

TEST(EventCode, HandlersAreFoundListedAndAddedInEachLanguage) {
  vqxRegisterReportClasses();
  StringList pascal = vqxEmptyCode("PascalScript");
  EXPECT_EQ(pascal, (StringList{"begin", "", "end."}));
  // The handler goes in front of the main block, whose "begin" moves from index 0 to 5. The result
  // is the header's index plus three: 0 gives 3 here, and the Basic header at index 1 gives 4
  // below.
  EXPECT_EQ(vqxAddEventHandler(pascal, "PascalScript", "Memo1OnBeforePrint", "TvqxNotifyEvent"), 3);
  EXPECT_EQ(pascal[0], "procedure Memo1OnBeforePrint(Sender: TvqxComponent);");
  EXPECT_EQ(pascal[3], "end;");
  EXPECT_EQ(pascal[5], "begin");
  // Pascal names are compared without regard to case, and the result is the index of the header
  // line.
  EXPECT_EQ(vqxFindEventHandler(pascal, "PascalScript", "memo1onbeforeprint"), 0);
  EXPECT_EQ(vqxListEventHandlers(pascal, "PascalScript", "TvqxNotifyEvent"),
            (std::vector<std::string>{"Memo1OnBeforePrint"}));
  // Listing goes by signature: a handler taking just a Sender is not offered for an event with
  // more parameters.
  EXPECT_TRUE(vqxListEventHandlers(pascal, "PascalScript", "TvqxPreviewClickEvent").empty());

  StringList commented{"{", "procedure Hidden(Sender: TvqxComponent);", "}", "begin", "end."};
  EXPECT_EQ(vqxFindEventHandler(commented, "PascalScript", "Hidden"), -1) << "inside a comment";

  StringList cpp = vqxEmptyCode("C++Script");
  EXPECT_EQ(vqxAddEventHandler(cpp, "C++Script", "Memo1OnPreviewClick", "TvqxPreviewClickEvent"), 3);
  EXPECT_EQ(cpp[0], "void Memo1OnPreviewClick(TvqxView Sender, TMouseButton Button, int Shift, bool &Modified)");
  StringList basic{"sub Main", "end sub"};
  EXPECT_EQ(vqxAddEventHandler(basic, "BasicScript", "B", "TvqxCloseQueryEvent"), 4);
  EXPECT_EQ(basic[1], "sub B(Sender, byref CanClose)");
  StringList none;
  EXPECT_EQ(vqxAddEventHandler(none, "PascalScript", "X", "TvqxNotifyEvent"), -1) << "no main block";
}

TEST_F(PropertyEditors, TheEventEditorNamesAddsAndShowsAHandler) {
  const PropInfo* prop = memo->ClassType().FindProperty("OnBeforePrint");
  ASSERT_NE(prop, nullptr);
  // With the property still empty, the handler's name is made from the object's name and the
  // property's, "Memo1" + "OnBeforePrint". True reports that a handler was added.
  EXPECT_TRUE(session.EditEventHandler(*memo, *prop));
  EXPECT_EQ(prop->Get(*memo).ToString(), "Memo1OnBeforePrint");
  EXPECT_EQ(report.GetScriptText()[0], "procedure Memo1OnBeforePrint(Sender: TvqxComponent);");
  EXPECT_TRUE(session.Modified());
  EXPECT_FALSE(session.EditEventHandler(*memo, *prop)) << "an existing handler is only shown";
  // An empty script has no main block to insert before. OnAfterPrint is used because OnBeforePrint
  // already has its handler and would merely be shown.
  report.SetScriptText(StringList{});
  const PropInfo* after = memo->ClassType().FindProperty("OnAfterPrint");
  EXPECT_THROW(session.EditEventHandler(*memo, *after), EVqxError);
  EXPECT_EQ(after->Get(*memo).ToString(), "") << "cleared when there is no place";
}

}  // namespace
}  // namespace vqx::test
