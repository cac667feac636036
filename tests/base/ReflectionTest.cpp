/*
 * Declares a few small persistent classes whose properties are described by chained builder calls,
 * then checks what can be done through the resulting tables. Each StaticClass holds one table,
 * which the tests reach directly or through ClassType on an object. Properties are looked up by
 * name and then read, written, compared or tested for being stored. Derived classes start from the
 * table of their parent and can override or hide entries. The last test also puts the class infos
 * in the registry and creates objects from their names, with and without an owner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/vqxClassDef.h"
#include "base/vqxClassRegistry.h"
#include "base/vqxError.h"

using namespace vqx;

namespace {

enum TAlign { alNone, alLeft, alRight };
// The names stand in the order of the enumerators, so position 2 is alRight. Their number also
// bounds what may be set: 0 to 2 are taken, 3 and -1 are refused below. An enumerator added above
// needs its name here at the same place.
constexpr std::string_view kAlignNames[] = {"alNone", "alLeft", "alRight"};
constexpr EnumInfo kAlign{"TAlign", kAlignNames};

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
constexpr std::string_view kSideNames[] = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
// The type name is that of the set, while the names are those of its elements. Four names allow
// the bits 0 to 3, so the values 0 to 15 are valid and 16 is refused.
constexpr EnumInfo kSides{"TSides", kSideNames};

// A nested object, written as dotted names.
class TBorder : public Persistent {
  VQX_CLASS(TBorder)
  double FWidth = 1;
  // Starts empty, which agrees with the default given in the table.
  SetOf<TSide> FSides;
};

const ClassInfo& TBorder::StaticClass() {
  // A local static is built once, on the first call, and keeps its address. The tests compare
  // classes by that address, so the info must be returned by reference and not copied.
  static const ClassInfo info = ClassDef<TBorder>("TBorder")
                                    .Prop<&TBorder::FWidth>("Width").Default(1)
                                    .Prop<&TBorder::FSides>("Sides").Enum(kSides).Default(SetOf<TSide>{})
                                    .Build();
  return info;
}

// A component: referenced by name, created with an owner.
class TNode : public Persistent {
  VQX_CLASS(TNode)
  static constexpr bool kIsComponent = true;
  using OwnerType = TNode;

  // A node given an owner puts itself into the owner's list, whose unique_ptr then deletes it.
  // Such a node must therefore come from new and must not be deleted by anyone else; a node on the
  // stack is created without an owner.
  explicit TNode(TNode* owner = nullptr) {
    if (owner) owner->FOwned.emplace_back(this);
  }
  std::string FName;
  std::int64_t FTag = 0;
  // Destroying a node destroys the nodes it owns, and theirs in turn.
  std::vector<std::unique_ptr<TNode>> FOwned;
};

const ClassInfo& TNode::StaticClass() {
  // Name can be read and set but is marked as not stored, so IsStored is false for it whatever its
  // value.
  static const ClassInfo info = ClassDef<TNode>("TNode")
                                    .Prop<&TNode::FName>("Name").NotStored()
                                    .Prop<&TNode::FTag>("Tag").Default(0)
                                    .Build();
  return info;
}

// Has a property of nearly every kind, so that one class serves the tests of kinds, conversion,
// comparison and assignment.
class TShape : public TNode {
  VQX_CLASS(TShape)
  using TNode::TNode;

  int GetCurve() const { return FCurve; }
  // Negative values become 0. Writing through the property must go through this rule too, which
  // the test with -3 relies on.
  void SetCurve(int v) { FCurve = v < 0 ? 0 : v; }
  // The exception is 7 and not the default 2, so that being stored and being the default can be
  // told apart: 2 is stored and default, 7 is neither.
  bool IsCurveStored() const { return FCurve != 7; }
  // Computed from the name and without a setter, which makes the property read-only. It changes
  // when FName changes.
  std::string Caption() const { return "Shape " + FName; }

  TAlign FAlign = alNone;
  int FCurve = 2;
  double FLeft = 0;
  Variant FValue;
  bool FVisible = true;
  std::string FOnClick;
  TBorder FBorder;
  // A plain reference: the shape neither owns nor deletes the node it points to.
  TNode* FLink = nullptr;
  StringList FLines;
};

const ClassInfo& TShape::StaticClass() {
  // The override gives Tag a new default for this class and leaves the entry of TNode at 0. It
  // changes only the table: a new shape still holds FTag 0, which is then not its default.
  static const ClassInfo info = ClassDef<TShape, TNode>("TShape")
                                    .Override("Tag").Default(5)
                                    .Prop<&TShape::FAlign>("Align").Enum(kAlign).Default(alNone)
                                    .Prop<&TShape::GetCurve, &TShape::SetCurve>("Curve").Default(2)
                                        .Stored<&TShape::IsCurveStored>()
                                    .Prop<&TShape::FLeft>("Left")
                                    .Prop<&TShape::FValue>("Value")
                                    .Prop<&TShape::FVisible>("Visible").Default(true)
                                    .Prop<&TShape::FOnClick>("OnClick").Event()
                                    .Prop<&TShape::FBorder>("Border")
                                    .Prop<&TShape::FLink>("Link")
                                    .Prop<&TShape::FLines>("Lines")
                                    .Prop<&TShape::Caption>("Caption")
                                    .Build();
  return info;
}

// Derived again: hides one inherited property.
class TPlainShape : public TShape {
  VQX_CLASS(TPlainShape)
  using TShape::TShape;
};

const ClassInfo& TPlainShape::StaticClass() {
  // Caption is the last property of TShape, so with it hidden the list ends with Lines.
  static const ClassInfo info = ClassDef<TPlainShape, TShape>("TPlainShape").Hide("Caption").Build();
  return info;
}

// Returns views and no copies, so the property names must outlive the result. They do here, as the
// class infos are static.
std::vector<std::string_view> Names(const ClassInfo& c) {
  std::vector<std::string_view> out;
  for (const PropInfo& p : c.Properties()) out.push_back(p.Name);
  return out;
}

}  // namespace

TEST(Reflection, DeclarationOrderRunsThroughTheHierarchy) {
  EXPECT_EQ(Names(TShape::StaticClass()),
            (std::vector<std::string_view>{"Name", "Tag", "Align", "Curve", "Left", "Value", "Visible", "OnClick",
                                           "Border", "Link", "Lines", "Caption"}));
  // Names are found without regard to case.
  const PropInfo* align = TShape::StaticClass().FindProperty("ALIGN");
  ASSERT_NE(align, nullptr);
  // The index counts the inherited properties first: Name is 0, Tag is 1, Align is 2.
  EXPECT_EQ(align->Index, 2);
  EXPECT_EQ(TShape::StaticClass().FindProperty("Frame"), nullptr);
  EXPECT_EQ(Names(TPlainShape::StaticClass()).back(), "Lines");
  EXPECT_TRUE(TPlainShape::StaticClass().InheritsFrom(TNode::StaticClass()));
  EXPECT_FALSE(TNode::StaticClass().InheritsFrom(TShape::StaticClass()));
  // A class counts as inheriting from itself.
  EXPECT_TRUE(TShape::StaticClass().InheritsFrom(TShape::StaticClass()));
  EXPECT_TRUE(TShape::StaticClass().InheritsFrom(Persistent::StaticClass()));
  EXPECT_FALSE(TBorder::StaticClass().InheritsFrom(TNode::StaticClass()));  // a sibling at the same depth
  EXPECT_FALSE(TNode::StaticClass().InheritsFrom(TPlainShape::StaticClass()));
  EXPECT_EQ(TShape::StaticClass().Parent(), &TNode::StaticClass());
}

TEST(Reflection, KindsTypeNamesAndDefaults) {
  const ClassInfo& c = TShape::StaticClass();
  // OnClick and Caption both give strings, yet the first is an event because the table marks it
  // so. Border is a member object, while Link is a pointer to a class with kIsComponent set and is
  // therefore a component reference.
  const struct {
    const char* name;
    PropKind kind;
    const char* type;
  } cases[] = {
      {"Tag", PropKind::Int64, "Int64"},         {"Align", PropKind::Enum, "TAlign"},
      {"Curve", PropKind::Integer, "Integer"},   {"Left", PropKind::Float, "Double"},
      {"Value", PropKind::Variant, "Variant"},   {"Visible", PropKind::Boolean, "Boolean"},
      {"OnClick", PropKind::Event, "TvqxNotifyEvent"}, {"Border", PropKind::Object, "TBorder"},
      {"Link", PropKind::Component, "TNode"},    {"Lines", PropKind::StringList, "TStrings"},
      {"Caption", PropKind::String, "String"},
  };
  for (const auto& k : cases) {
    const PropInfo* p = c.FindProperty(k.name);
    // Stops the test here, as the next lines use the pointer.
    ASSERT_NE(p, nullptr) << k.name;
    EXPECT_EQ(p->Kind, k.kind) << k.name;
    EXPECT_EQ(p->TypeName(), k.type) << k.name;
  }
  EXPECT_EQ(c.FindProperty("Tag")->Default, Variant(std::int64_t(5)));  // overridden in the derived class
  // The entry of the parent keeps its own default.
  EXPECT_EQ(TNode::StaticClass().FindProperty("Tag")->Default, Variant(std::int64_t(0)));
  EXPECT_FALSE(c.FindProperty("Left")->HasDefault);  // always written
  EXPECT_TRUE(c.FindProperty("Caption")->ReadOnly);
  EXPECT_TRUE(c.FindProperty("Caption")->HasDefault);  // strings default to empty
}

TEST(Reflection, StoredPredicatesAndDefaults) {
  TShape s;
  const ClassInfo& c = s.ClassType();
  EXPECT_FALSE(c.FindProperty("Name")->IsStored(s));
  // Curve is 2 at first: stored, since it is not 7, and also equal to its default.
  EXPECT_TRUE(c.FindProperty("Curve")->IsStored(s));
  EXPECT_TRUE(c.FindProperty("Curve")->IsDefault(s));
  s.SetCurve(7);
  EXPECT_FALSE(c.FindProperty("Curve")->IsStored(s));
  EXPECT_FALSE(c.FindProperty("Curve")->IsDefault(s));
  EXPECT_TRUE(c.FindProperty("Visible")->IsDefault(s));
  EXPECT_FALSE(c.FindProperty("Tag")->IsDefault(s));  // 0, but the class's default is 5
  // Left is 0, but no default was declared for it, so no value counts as the default.
  EXPECT_FALSE(c.FindProperty("Left")->IsDefault(s));
}

TEST(Reflection, GetAndSetThroughVariantsUseSetters) {
  TShape s;
  const ClassInfo& c = s.ClassType();
  c.FindProperty("Curve")->Set(s, Variant(-3));
  EXPECT_EQ(s.FCurve, 0);  // the setter's own rule applied
  c.FindProperty("Align")->Set(s, Variant(2));
  EXPECT_EQ(s.FAlign, alRight);
  EXPECT_EQ(c.FindProperty("Align")->Get(s), Variant(2));
  // A text is converted to the number, with a comma taken as the decimal sign.
  c.FindProperty("Left")->Set(s, Variant("12,5"));
  EXPECT_EQ(s.FLeft, 12.5);
  // The two line ends close two lines and leave no third, empty one. Reading gives each line its
  // end again, so the text comes back unchanged.
  c.FindProperty("Lines")->Set(s, Variant("a\r\nb\r\n"));
  EXPECT_EQ(s.FLines.Count(), 2u);
  EXPECT_EQ(c.FindProperty("Lines")->Get(s), Variant("a\r\nb\r\n"));
  s.FName = "One";
  EXPECT_EQ(c.FindProperty("Caption")->Get(s), Variant("Shape One"));

  EXPECT_THROW(c.FindProperty("Align")->Set(s, Variant(3)), EConvertError);
  EXPECT_THROW(c.FindProperty("Align")->Set(s, Variant(-1)), EConvertError);
  // A property without a setter refuses the value before anything else matters: the text itself
  // would suit a string.
  EXPECT_THROW(c.FindProperty("Caption")->Set(s, Variant("x")), EVqxError);
  EXPECT_THROW(c.FindProperty("Curve")->Set(s, Variant("abc")), EConvertError);
  EXPECT_EQ(s.FAlign, alRight);  // failed sets change nothing
}

// Comparing two objects' values through the table answers what comparing their Variants does,
// with floats equal within the serializer's tolerance.
TEST(Reflection, SameValuesAgreesWithTheVariantsOfEveryValueKind) {
  const ClassInfo& c = TShape::StaticClass();
  // Each change is made to one of two new shapes. For Left the other holds 0, so 0.0000004 lies
  // within the tolerance and 0.00001 outside it. An empty Variant is what a new shape has already,
  // so setting it again makes no difference.
  const struct {
    const char* property;
    std::function<void(TShape&)> change;
    bool same;
  } cases[] = {
      {"Tag", [](TShape& s) { s.FTag = 1LL << 40; }, false},
      {"Align", [](TShape& s) { s.FAlign = alRight; }, false},
      {"Curve", [](TShape& s) { s.FCurve = 3; }, false},
      {"Curve", [](TShape&) {}, true},
      {"Left", [](TShape& s) { s.FLeft = 0.0000004; }, true},
      {"Left", [](TShape& s) { s.FLeft = 0.00001; }, false},
      {"Value", [](TShape& s) { s.FValue = Variant("x"); }, false},
      {"Value", [](TShape& s) { s.FValue = Variant(); }, true},
      {"Visible", [](TShape& s) { s.FVisible = false; }, false},
      {"OnClick", [](TShape& s) { s.FOnClick = "ShapeClick"; }, false},
      {"Caption", [](TShape& s) { s.FName = "Other"; }, false},
      {"Name", [](TShape& s) { s.FName = std::string(40, 'n'); }, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.property);
    TShape a, b;
    k.change(b);
    const PropInfo* p = c.FindProperty(k.property);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SameValues(a, b), k.same);
    // The answer must not depend on which object comes first.
    EXPECT_EQ(p->SameValues(b, a), k.same);
    // The same question asked of the values as Variants must get the same answer as the typed
    // comparison.
    EXPECT_EQ(PropInfo::SameVariants(p->Kind, p->Get(a), p->Get(b)), k.same);
  }
  // A set compares bit for bit; a string list (no typed comparison) through its text.
  TBorder x, y;
  const PropInfo* sides = TBorder::StaticClass().FindProperty("Sides");
  EXPECT_TRUE(sides->SameValues(x, y));
  y.FSides.Include(sdTop);
  EXPECT_FALSE(sides->SameValues(x, y));
  TShape a, b;
  const PropInfo* lines = c.FindProperty("Lines");
  EXPECT_TRUE(lines->SameValues(a, b));
  b.FLines.SetText("one");
  EXPECT_FALSE(lines->SameValues(a, b));
}

TEST(Reflection, NestedObjectsSetsAndReferences) {
  TShape s, other;
  const ClassInfo& c = s.ClassType();
  // GetObject gives the address of the member itself, so what is set through this pointer shows in
  // s.
  auto* border = dynamic_cast<TBorder*>(c.FindProperty("Border")->GetObject(s));
  ASSERT_EQ(border, &s.FBorder);
  const PropInfo* sides = border->ClassType().FindProperty("Sides");
  // Bits 1 and 3 are set, which are the ordinals of sdTop and sdBottom.
  sides->Set(*border, Variant(0b1010));
  EXPECT_TRUE(s.FBorder.FSides.Contains(sdTop));
  EXPECT_TRUE(s.FBorder.FSides.Contains(sdBottom));
  EXPECT_THROW(sides->Set(*border, Variant(16)), EConvertError);  // bit beyond the enumeration

  other.FBorder.FWidth = 3;
  c.FindProperty("Border")->SetObject(s, &other.FBorder);  // copies into the owned object
  EXPECT_EQ(s.FBorder.FWidth, 3);
  // The owned object stays where it was; only its values were replaced.
  EXPECT_NE(c.FindProperty("Border")->GetObject(s), &other.FBorder);

  const PropInfo* link = c.FindProperty("Link");
  link->SetObject(s, &other);
  EXPECT_EQ(s.FLink, &other);
  link->SetObject(s, &other.FBorder);  // not a TNode: the reference is cleared
  EXPECT_EQ(s.FLink, nullptr);
}

TEST(Reflection, AssignCopiesSharedPropertiesRecursively) {
  TShape a, b;
  a.FCurve = 9;
  a.FValue = Variant("v");
  a.FBorder.FWidth = 4;
  a.FLines.SetText("x");
  // The link points at the object that will receive the values. Assigning copies the pointer and
  // not the node behind it, so b ends up linked to itself.
  a.FLink = &b;
  b.Assign(a);
  EXPECT_EQ(b.FCurve, 9);
  EXPECT_EQ(b.FValue, Variant("v"));
  EXPECT_EQ(b.FBorder.FWidth, 4);
  EXPECT_EQ(b.FLines.Text(), "x\r\n");
  EXPECT_EQ(b.FLink, &b);
}

TEST(ClassRegistry, CreatesByNameWithOwner) {
  // The registry is reached through free functions and keeps its entries beyond this test; only
  // TBorder is taken out again at the end.
  RegisterClasses<TNode, TShape, TBorder>();
  RegisterClass(TShape::StaticClass());  // again: nothing happens
  EXPECT_EQ(FindClass("tshape"), &TShape::StaticClass());
  EXPECT_EQ(FindClass("TCircle"), nullptr);

  TNode root;
  // With an owner the new object belongs to root, which deletes it. The returned pointer must not
  // be deleted and is valid only as long as root keeps the object.
  Persistent* made = CreateObject("TShape", &root);
  ASSERT_EQ(root.FOwned.size(), 1u);
  EXPECT_EQ(made, root.FOwned[0].get());
  EXPECT_TRUE(made->Is<TNode>());
  EXPECT_THROW(CreateObject("TCircle"), EVqxError);
  // TShape needs a TNode as its owner, and a TBorder is none.
  TBorder notAnOwner;
  EXPECT_THROW(CreateObject("TShape", &notAnOwner), EVqxError);
  // Without an owner the caller has to delete the object, hence the unique_ptr.
  std::unique_ptr<Persistent> border(CreateObject("TBorder"));
  EXPECT_EQ(border->ClassName(), "TBorder");

  // Registering the same info twice is harmless, but another info under a name already taken is an
  // error.
  static const ClassInfo impostor("TShape", nullptr, nullptr, {});
  EXPECT_THROW(RegisterClass(impostor), EVqxError);
  UnregisterClass(TBorder::StaticClass());
  EXPECT_EQ(FindClass("TBorder"), nullptr);
}
