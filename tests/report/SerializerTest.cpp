/*
 * Checks how component trees become XML text and come back, including references, fonts, fills,
 * defined properties and difference texts. Two test classes publish properties through class
 * definitions, and Save and Load run the serializer on a memory stream. Most tests build a tree,
 * save it and compare text or loaded values, and round trips also compare the second save with the
 * first. Classes must be registered before a load, because the reader creates objects by class
 * name. Damaged or unknown input is split into what is skipped, what is reported and what throws.
 */
#include <gtest/gtest.h>

#include "base/vqxClassDef.h"
#include "base/vqxClassRegistry.h"
#include "base/vqxError.h"
#include "base/vqxPropStream.h"
#include "base/vqxStream.h"
#include "platform/vqxFont.h"
#include "report/vqxLineView.h"
#include "report/vqxRegistration.h"
#include "report/vqxShapeView.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

using namespace vqx;

namespace {

// A root for documents, and an object with a reference, a font, a list, a text and values
// kept outside the published properties.
class TvqxTestRoot : public TvqxComponent {
  VQX_CLASS(TvqxTestRoot)
  using TvqxComponent::TvqxComponent;
  std::string FTitle;
};

const ClassInfo& TvqxTestRoot::StaticClass() {
  // The description is built on the first call and shared by all later ones. FTitle becomes the
  // attribute Title.
  static const ClassInfo info =
      ClassDef<TvqxTestRoot, TvqxComponent>("TvqxTestRoot").Prop<&TvqxTestRoot::FTitle>("Title").Build();
  return info;
}

class TvqxTestNote : public TvqxView {
  VQX_CLASS(TvqxTestNote)
  using TvqxView::TvqxView;
  // These three overrides work together: the flag announces a text, the getter supplies it on
  // saving and the setter receives it on loading. It appears as the attribute Text, although Text
  // is not a published property of this class.
  bool HasTextAttribute() const override { return true; }
  std::string TextAttribute() const override { return FText; }
  void SetTextAttribute(const std::string& t) override { FText = t; }
  void WriteDefinedProperties(PropWriter& w) const override {
    // Zero is the initial value, so nothing is written for it and a load without the entry gives
    // the same result.
    if (FSecret == 0) return;
    w.WritePropName("Secret");
    w.WriteInteger(FSecret);
  }
  bool ReadDefinedProperty(std::string_view name, PropReader& r) override {
    // Returning false before touching the reader leaves the value unread for whoever handles the
    // name. After a match the value must be read, or the next name would be looked for in the
    // wrong place.
    if (name != "Secret") return false;
    FSecret = r.ReadInteger();
    return true;
  }
  TFont& GetFont() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }

  // A plain reference: the target belongs to its own parent and is not deleted through this field.
  TvqxComponent* FLink = nullptr;
  StringList FLines;
  std::string FText;
  std::int64_t FSecret = 0;
};

const ClassInfo& TvqxTestNote::StaticClass() {
  // Stored ties Font to IsFontStored, and Default keeps FillType out of the text while it is
  // ftBrush. The names given here are the attribute names in the XML.
  static const ClassInfo info =
      ClassDef<TvqxTestNote, TvqxView>("TvqxTestNote")
          .Prop<&TvqxTestNote::GetFont, &TvqxTestNote::PutFont>("Font").Stored<&TvqxComponent::IsFontStored>()
          .Prop<&TvqxTestNote::FLink>("Link")
          .Prop<&TvqxTestNote::FLines>("Lines")
          .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
          .Prop<&TvqxView::FillType, &TvqxView::SetFillType>("FillType").Enum(kFillTypeInfo).Default(ftBrush)
          .Prop<&TvqxView::Fill, &TvqxView::SetFill>("Fill")
          .Build();
  return info;
}

// Tests may run alone or in any order, so each one that needs the classes calls this, and it has
// to tolerate being called repeatedly in one process.
void RegisterTestClasses() {
  vqxRegisterReportClasses();
  RegisterClasses<TvqxTestRoot, TvqxTestNote>();
}

std::string Save(TvqxComponent* root) {
  MemoryStream m;
  TvqxXMLSerializer s(&m);
  s.WriteRootComponent(root);
  return m.TakeData();
}

// The error list is copied out because the serializer that holds it ends with this function. If
// reading throws, no root is returned and the partly filled one is freed.
std::unique_ptr<TvqxTestRoot> Load(const std::string& text, StringList* errors = nullptr) {
  auto root = std::make_unique<TvqxTestRoot>(nullptr);
  MemoryStream m(text);
  TvqxXMLSerializer s(&m);
  s.ReadRootComponent(root.get());
  if (errors) *errors = s.Errors();
  return root;
}

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

}  // namespace

TEST(Serializer, WritesNamesFirstAndOnlyWhatDiffersFromDefaults) {
  RegisterTestClasses();
  TvqxTestRoot root(nullptr);
  root.FTitle = "Sales \"Q1\"";
  auto* shape = new TvqxShapeView(&root);
  shape->SetName("Shape1");
  shape->SetBounds(10, 20.5, 100, 1.0 / 3);
  shape->Frame().SetTyp({ftLeft, ftRight, ftTop, ftBottom});
  shape->SetShape(skEllipse);
  auto* line = new TvqxLineView(&root);
  line->SetName("Line1");
  line->SetBounds(0, 0, 50, 0);
  line->SetDiagonal(true);
  // Left, Top, Width and Height are written even when zero, and so is Frame.Typ, while other
  // values appear only when they differ from their defaults. Numbers get 15 significant digits, as
  // 1/3 shows, quotes become character references, and the four frame sides add up to 15.
  EXPECT_EQ(Save(&root),
            std::string(kHead) +
                "<TvqxTestRoot Title=\"Sales &#34;Q1&#34;\">\r\n"
                "  <TvqxShapeView Name=\"Shape1\" AllowVectorExport=\"1\" Left=\"10\" Top=\"20.5\" Width=\"100\""
                " Height=\"0.333333333333333\" Frame.Typ=\"15\" Shape=\"skEllipse\"/>\r\n"
                "  <TvqxLineView Name=\"Line1\" AllowVectorExport=\"1\" Left=\"0\" Top=\"0\" Width=\"50\""
                " Height=\"0\" Frame.Typ=\"0\" Diagonal=\"1\"/>\r\n"
                "</TvqxTestRoot>\r\n");
}

TEST(Serializer, RoundTripIsByteIdentical) {
  RegisterTestClasses();
  TvqxTestRoot root(nullptr);
  auto* note = new TvqxTestNote(&root);
  note->SetName("Note1");
  note->FText = "first line\r\nsecond & <third>";
  note->FLines.SetText("begin\r\n  x := 1;\r\nend.");
  // Larger than 32 bits can hold, so a narrowing anywhere on the way would be noticed.
  note->FSecret = 123456789012;
  TFont font;
  font.SetName("Times New Roman");
  font.SetStyle({fsBold, fsItalic});
  note->PutFont(font);
  note->Frame().SetColor(clRed);
  note->Frame().LeftLine().SetWidth(3);
  auto* target = new TvqxShapeView(&root);
  target->SetName("Target");
  // The target stands after the note in the tree. On loading, the name is read before the object
  // it refers to exists.
  note->FLink = target;
  note->SetFillType(ftGradient);
  // The cast works only after SetFillType, which puts a gradient fill in place of the brush fill.
  dynamic_cast<TvqxGradientFill&>(note->Fill()).SetEndColor(clBlue);

  const std::string first = Save(&root);
  EXPECT_NE(first.find(" Font.Name=\"Times New Roman\""), std::string::npos);
  // Bold counts 1 and italic 2, giving 3.
  EXPECT_NE(first.find(" Font.Style=\"3\""), std::string::npos);
  EXPECT_NE(first.find(" Font.Color=\"0\""), std::string::npos);
  EXPECT_NE(first.find(" Link=\"Target\""), std::string::npos);
  EXPECT_NE(first.find(" Frame.LeftLine.Width=\"3\""), std::string::npos);
  EXPECT_EQ(first.find("Frame.TopLine"), std::string::npos);  // lines equal to the frame stay out
  // Line breaks must be written as character references: an XML reader may turn raw ones inside an
  // attribute into spaces. The two leading blanks of the middle line survive as they are.
  EXPECT_NE(first.find(" Lines.Text=\"begin&#13;&#10;  x := 1;&#13;&#10;end.\""), std::string::npos);
  EXPECT_NE(first.find(" Text=\"first line&#13;&#10;second &#38; &#60;third&#62;\""), std::string::npos);
  // Values from WriteDefinedProperties travel here in hexadecimal. Only the beginning is compared;
  // the loaded FSecret below proves the rest.
  EXPECT_NE(first.find(" PropData=\"065365637265741314"), std::string::npos);

  auto back = Load(first);
  ASSERT_EQ(back->Objects().Count(), 2u);
  auto* note2 = dynamic_cast<TvqxTestNote*>(back->Objects()[0]);
  ASSERT_NE(note2, nullptr);
  EXPECT_EQ(note2->FLink, back->Objects()[1]);  // the reference was resolved after the whole tree
  EXPECT_EQ(note2->FSecret, 123456789012);
  EXPECT_EQ(note2->FillType(), ftGradient);  // FillType comes before Fill, so Fill.* lands in the new fill
  EXPECT_EQ(dynamic_cast<TvqxGradientFill&>(note2->Fill()).EndColor(), clBlue);
  EXPECT_EQ(note2->FText, "first line\r\nsecond & <third>");
  EXPECT_FALSE(note2->IsLoading());
  EXPECT_EQ(Save(back.get()), first);
}

TEST(Serializer, ReadsLenientlyAndReportsUnknownClasses) {
  RegisterTestClasses();
  StringList errors;
  // The unknown class is skipped together with its child and gives one error, while the unmatched
  // inherited element, the unknown attributes and the unknown Align name give none. Numbers may
  // have a comma or surrounding blanks, booleans may be words or digits, enumerations may be
  // ordinals, and t is short for Top.
  auto root = Load(std::string(kHead) +
                       "<TvqxTestRoot>"
                       "<TvqxGizmo Name=\"G\"><TvqxShapeView Name=\"Lost\"/></TvqxGizmo>"
                       "<TvqxShapeView Name=\"S\" Visible=\"False\" ShowHint=\"1\" Shape=\"4\" Align=\"baNoSuchAlign\""
                       " Width=\"12,5\" Height=\" 3 \" Frame.Typ=\"255\" Frame.NoSuch.X=\"1\" Unknown=\"1\" t=\"7\"/>"
                       "<inherited Name=\"NotThere\"/>"
                       "</TvqxTestRoot>",
                   &errors);
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"Cannot find class TvqxGizmo"}));
  ASSERT_EQ(root->Objects().Count(), 1u);
  auto* s = dynamic_cast<TvqxShapeView*>(root->Objects()[0]);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Visible());
  EXPECT_TRUE(s->ShowHint());
  EXPECT_EQ(s->Shape(), skDiamond);
  EXPECT_EQ(s->Align(), baNone);  // an unknown name leaves the value as it was
  EXPECT_EQ(s->Width(), 12.5);
  EXPECT_EQ(s->Height(), 3);
  EXPECT_EQ(s->Top(), 7);
  // 255 keeps only its lowest four bits, 15.
  EXPECT_EQ(s->Frame().Typ().Bits(), 15u);  // bits beyond the four sides are dropped

  // Leniency ends at numbers that cannot be read and at text that breaks off inside a tag: both
  // throw, unlike an unknown enumeration name.
  EXPECT_THROW(Load(std::string(kHead) + "<TvqxTestRoot><TvqxShapeView Curve=\"1x\"/></TvqxTestRoot>"), EConvertError);
  EXPECT_THROW(Load(std::string(kHead) + "<TvqxTestRoot><TvqxShapeView"), EVqxError);
}

TEST(Serializer, ReferencesToGlobalModulesAndDamagedPropData) {
  RegisterTestClasses();
  TComponent module(nullptr);
  module.SetName("DataModule1");
  auto* table = new TvqxShapeView(&module);
  table->SetName("Customers");
  // The module is outside the saved tree, so references into it can be resolved only while it is
  // registered.
  vqxRegisterGlobalModule(&module);

  TvqxTestRoot root(nullptr);
  auto* note = new TvqxTestNote(&root);
  note->FLink = table;
  const std::string text = Save(&root);
  // A target outside the tree is written with its module's name in front; inside the tree the bare
  // name is enough.
  EXPECT_NE(text.find(" Link=\"DataModule1.Customers\""), std::string::npos);
  auto back = Load(text);
  EXPECT_EQ(dynamic_cast<TvqxTestNote*>(back->Objects()[0])->FLink, table);
  // Has to happen before the module leaves scope, and here also sets up the next load, whose
  // reference finds no target.
  vqxUnregisterGlobalModule(&module);
  auto orphan = Load(text);  // the module is gone: the reference stays empty, no error
  EXPECT_EQ(dynamic_cast<TvqxTestNote*>(orphan->Objects()[0])->FLink, nullptr);

  // Damaged property data costs an object only those properties: both notes are still created, and
  // FSecret keeps its initial zero.
  auto damaged = Load(std::string(kHead) +
                      "<TvqxTestRoot><TvqxTestNote Name=\"N\" PropData=\"0653656372657413FF\"/>"
                      "<TvqxTestNote Name=\"M\" PropData=\"zz\"/></TvqxTestRoot>");
  EXPECT_EQ(damaged->Objects().Count(), 2u);
  EXPECT_EQ(dynamic_cast<TvqxTestNote*>(damaged->Objects()[0])->FSecret, 0);
}

TEST(Serializer, HexadecimalStreams) {
  // The explicit length is needed because the data starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(vqxStreamToString(std::string("\x00\x7F\xAB", 3)), "007FAB");
  EXPECT_EQ(vqxStringToStream("007fAB"), std::string("\x00\x7F\xAB", 3));
  // Two digits make one byte, so an odd count is refused just like a character that is not a
  // hexadecimal digit.
  EXPECT_THROW(vqxStringToStream("0"), EConvertError);
  EXPECT_THROW(vqxStringToStream("0G"), EConvertError);
}

TEST(Serializer, AssignCopiesPropertiesButNotChildrenOrPlace) {
  RegisterTestClasses();
  TvqxTestRoot page(nullptr), other(nullptr);
  auto* source = new TvqxShapeView(&page);
  source->SetName("Source");
  source->SetBounds(1, 2, 3, 4);
  source->SetShape(skTriangle);
  new TvqxShapeView(source);  // a child, not copied
  auto* target = new TvqxShapeView(&other);
  target->SetName("Target");
  // Bounds are copied along with the shape, but the name and the parent stay, so the target
  // remains in its own tree.
  target->Assign(*source);
  EXPECT_EQ(target->Name(), "Target");
  EXPECT_EQ(target->Parent(), &other);
  EXPECT_EQ(target->Shape(), skTriangle);
  EXPECT_EQ(target->Height(), 4);
  EXPECT_EQ(target->Objects().Count(), 0u);
}

TEST(Serializer, DifferenceTexts) {
  RegisterTestClasses();
  TvqxShapeView original(nullptr), copy(nullptr);
  original.SetBounds(10, 10, 50, 20);
  // Starting from equal objects means that the later difference contains only the four changes
  // made below.
  copy.Assign(original);
  // Against itself only what is always written remains, and no base differences.
  EXPECT_EQ(original.AllDiff(&original),
            "AllowVectorExport=\"1\" Left=\"10\" Top=\"10\" Width=\"50\" Height=\"20\" Frame.Typ=\"0\" ");
  copy.SetLeft(12.5);
  copy.SetShape(skDiamond);
  copy.Frame().SetTyp({ftTop});
  copy.SetColor(clRed);
  // The difference text is more compact than a saved template: Left shrinks to l, and the shape is
  // given as its number. SetColor shows up as the fill's background colour, and the order is that
  // of the properties, not of the setter calls.
  EXPECT_EQ(copy.Diff(original),
            " l=\"12.5\" Frame.Typ=\"4\" Fill.BackColor=\"255\" Shape=\"4\"");
  TFont a, b;
  b.SetName("Courier New");
  b.SetSize(12);
  b.SetStyle({fsBold, fsUnderline});
  // Bold 1 plus underline 4 gives 5. The first font is described against the second, with the last
  // argument as the prefix.
  EXPECT_EQ(TvqxComponent::DiffFont(b, a, " "),
            " Font.Name=\"Courier New\" Font.Size=\"12\" Font.Style=\"5\"");
}
