// Host classes in scripts: reflected properties read and written from each language, nested
// objects reached through their owner, members found through ancestors, index and default
// properties, both kinds of handlers, constructors, casts and "is", with, events bound to
// script procedures (reflected names, native and typed callbacks through adapters), and forms
// with their components.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/vqxClassDef.h"
#include "base/vqxComponent.h"
#include "script/zq_iclasses.h"
#include "script/zq_iconst.h"
#include "script/zq_ievents.h"
#include "script/zq_ihandles.h"
#include "script/zq_irtti.h"
#include "tests/script/RttiHost.h"

namespace vqx {
namespace {

enum TTestAlign { alNone, alLeft, alRight };
// Must keep the order of the enumerators, since a name stands for the value at its place: alRight
// is the third name and has the value 2.
constexpr std::string_view kAlignNames[] = {"alNone", "alLeft", "alRight"};
constexpr EnumInfo kAlign{"TTestAlign", kAlignNames};

// Objects owned by value, as a font and its outline pen are.
class TTestPen : public Persistent {
  VQX_CLASS(TTestPen)
  std::int32_t FWidth = 1;
};

// The description is built on the first call and kept in a local static, so it does not depend on
// the order in which static objects of other files are set up.
const ClassInfo& TTestPen::StaticClass() {
  static const ClassInfo info = ClassDef<TTestPen, Persistent>("TTestPen").Prop<&TTestPen::FWidth>("Width").Build();
  return info;
}

class TTestFont : public Persistent {
  VQX_CLASS(TTestFont)
  std::int32_t FSize = 8;
  std::string FName = "Sans";
  // Held by value inside the font, which itself lies inside the button. A reference to the pen
  // therefore becomes stale when the button is destroyed.
  TTestPen FOutline;
};

const ClassInfo& TTestFont::StaticClass() {
  static const ClassInfo info = ClassDef<TTestFont, Persistent>("TTestFont")
                                    .Prop<&TTestFont::FSize>("Size")
                                    .Prop<&TTestFont::FName>("Name")
                                    .Prop<&TTestFont::FOutline>("Outline")
                                    .Build();
  return info;
}

// Carries one property of each kind that the tests need: text, number, Boolean, enumeration,
// character, method result, reflected event, object pointer and owned object. The three callbacks
// at the end are not reflected and are bound by the events that the host registers.
class TTestButton : public TComponent {
  VQX_CLASS(TTestButton)
  using TComponent::TComponent;
  // Published as a property without a setter, which makes Area read-only in scripts. A width of 15
  // gives 30.
  int Area() const { return FWidth * 2; }

  std::string FCaption;
  std::int32_t FWidth = 10;
  bool FEnabled = true;
  TTestAlign FAlign = alNone;
  // Holds one code point, so a longer text assigned by a script keeps only its first character:
  // 'xyz' stores x.
  char32_t FHotKey = U'a';
  // Holds the name of a script procedure and not something callable; the host calls the procedure
  // by this name.
  std::string FOnClick;
  // Refers to another button without owning it, and is nil in scripts until it is set.
  TTestButton* FBuddy = nullptr;
  TTestFont FFont;
  TzqEventCallback OnPress;  // a native event, bound through an adapter
  TzqKeyPressEvent::Callback OnKeyPress;  // typed events
  TzqCanResizeEvent::Callback OnCanResize;
};

const ClassInfo& TTestButton::StaticClass() {
  // Enum and Event refine the property named just before them, so their place in the chain
  // matters.
  static const ClassInfo info = ClassDef<TTestButton, TComponent>("TTestButton")
                                    .Prop<&TTestButton::FCaption>("Caption")
                                    .Prop<&TTestButton::FWidth>("Width")
                                    .Prop<&TTestButton::FEnabled>("Enabled")
                                    .Prop<&TTestButton::FAlign>("Align").Enum(kAlign)
                                    .Prop<&TTestButton::FHotKey>("HotKey")
                                    .Prop<&TTestButton::Area>("Area")
                                    .Prop<&TTestButton::FOnClick>("OnClick").Event()
                                    .Prop<&TTestButton::FBuddy>("Buddy")
                                    .Prop<&TTestButton::FFont>("Font")
                                    .Build();
  return info;
}

class TForm : public TComponent {
  VQX_CLASS(TForm)
  using TComponent::TComponent;
};

const ClassInfo& TForm::StaticClass() {
  static const ClassInfo info = ClassDef<TForm, TComponent>("TForm").Build();
  return info;
}

// Derives from TForm and not straight from TComponent, so that the forms test can check the
// ancestor recorded for it.
class TTestForm : public TForm {
  VQX_CLASS(TTestForm)
  using TForm::TForm;
};

const ClassInfo& TTestForm::StaticClass() {
  static const ClassInfo info = ClassDef<TTestForm, TForm>("TTestForm").Build();
  return info;
}

// A host with one button, Button1, and the classes registered: TComponent with a method
// answering the instance's name, TTestButton with a constructor, the native event OnPress and
// a default index property that records how it was called.
class Host : public test::RttiHost {
public:
  explicit Host(std::string_view language = "PascalScript") : RttiHost(language) {
    Button.SetName("Button1");
    Button.FCaption = "OK";
  }

  // Run calls this override by itself. A test that adds items of its own calls Script.Clear, then
  // this, then adds them, and compiles and executes by hand. The base version must run as well,
  // since it brings the items common to all hosts.
  void AddHostItems() override {
    RttiHost::AddHostItems();
    TzqClassVariable* component = Script.AddClass(TComponent::StaticClass(), "");
    // Registered for TComponent only, so the cast to TComponent holds for each instance it is
    // called with, a button included.
    component->AddMethod("function Describe(Prefix: String): String", [](TzqMethodHelper& c) {
      return Variant(c.Params(0).GetValue().ToString() + static_cast<TComponent*>(c.Instance())->Name());
    });
    // Naming TComponent as the ancestor is what lets Describe be found on a button.
    TzqClassVariable* button = Script.AddClass(TTestButton::StaticClass(), "TComponent");
    button->AddConstructor("constructor Create", [this](TzqMethodHelper& c) {
      auto made = std::make_unique<TTestButton>();
      made->SetName("Made");
      // The script becomes the owner of the new object; the value returned is only a reference to
      // it.
      return c.Prog->AdoptObject(std::move(made));
    });
    // The callback is moved into the button and can be copied from there, so it may outlive the
    // script that made it.
    button->AddEvent("OnPress", [](TComponent& instance, TzqEventCallback callback) {
      static_cast<TTestButton&>(instance).OnPress = std::move(callback);
    });
    // One handler serves both reading and writing. IsSetting tells them apart, and SetVal is used
    // only when a value is being set, so writing x to index 4 is recorded as "ITEMS.SET(4,x) ".
    button->AddDefaultProperty("Items", "Integer", "String", [this](TzqMethodHelper& c) {
      Calls += c.CallName() + "(" + c.Params(0).GetValue().ToString() + (c.IsSetting ? "," + c.SetVal.ToString() : "") + ") ";
      return Variant("item" + c.Params(0).GetValue().ToString());
    });
    // Only a getter is given. Its name argument arrives in upper case, so a width of 10 gives
    // "DOUBLED:20".
    button->AddProperty("Doubled", "Integer", [](Persistent* instance, const ClassInfo*, const std::string& name) {
      return Variant(name + ":" + std::to_string(static_cast<TTestButton*>(instance)->FWidth * 2));
    });
    button->AddEvent<TzqKeyPressEvent>("OnKeyPress", [](TComponent& instance, TzqKeyPressEvent::Callback cb) {
      static_cast<TTestButton&>(instance).OnKeyPress = std::move(cb);
    });
    button->AddEvent<TzqCanResizeEvent>("OnCanResize", [](TComponent& instance, TzqCanResizeEvent::Callback cb) {
      static_cast<TTestButton&>(instance).OnCanResize = std::move(cb);
    });
    // Registering the font and pen classes lets a script use them as types, as in "var f:
    // TTestFont".
    Script.AddClass(TTestFont::StaticClass(), "");
    Script.AddClass(TTestPen::StaticClass(), "");
    Script.AddObject("Button1", &Button);
  }

  TTestButton Button;
  // Collects over all runs of the same host and is not cleared between them.
  std::string Calls;
};

struct LanguageProgram {
  const char* Language;
  const char* Text;
};

TEST(HostBinding, PropertiesAreReadAndWrittenFromEachLanguage) {
  // The same steps in each syntax, so one expected output serves all four. The width goes from 10
  // to 15, and Area follows to 30.
  const LanguageProgram kPrograms[] = {
      {"PascalScript",
       "begin Emit(Button1.Caption); Button1.Caption := 'Go'; Button1.Width := Button1.Width + 5;"
       " Button1.Enabled := False; Button1.Align := alRight; Button1.HotKey := 'xyz';"
       " Emit(Button1.Width); Emit(Button1.Enabled); Emit(Button1.Align = alRight); Emit(Button1.Area) end."},
      {"C++Script",
       "{ Emit(Button1.Caption); Button1.Caption = \"Go\"; Button1.Width = Button1.Width + 5;"
       " Button1.Enabled = false; Button1.Align = alRight; Button1.HotKey = \"xyz\";"
       " Emit(Button1.Width); Emit(Button1.Enabled); Emit(Button1.Align == alRight); Emit(Button1.Area); }"},
      {"BasicScript",
       "Emit(Button1.Caption)\nButton1.Caption = \"Go\"\nButton1.Width = Button1.Width + 5\n"
       "Button1.Enabled = False\nButton1.Align = alRight\nButton1.HotKey = \"xyz\"\n"
       "Emit(Button1.Width)\nEmit(Button1.Enabled)\nEmit(Button1.Align = alRight)\nEmit(Button1.Area)\n"},
      {"JScript",
       "Emit(Button1.Caption); Button1.Caption = \"Go\"; Button1.Width = Button1.Width + 5;"
       " Button1.Enabled = false; Button1.Align = alRight; Button1.HotKey = \"xyz\";"
       " Emit(Button1.Width); Emit(Button1.Enabled); Emit(Button1.Align == alRight); Emit(Button1.Area);"},
  };
  for (const LanguageProgram& p : kPrograms) {
    // The program changes the button, so each language starts from a new one.
    Host host(p.Language);
    EXPECT_EQ(host.Run(p.Text), "OK|15|False|True|30") << p.Language;
    EXPECT_EQ(host.Button.FCaption, "Go") << p.Language;
    EXPECT_EQ(host.Button.FWidth, 15);
    EXPECT_FALSE(host.Button.FEnabled);
    EXPECT_EQ(host.Button.FAlign, alRight);
    EXPECT_EQ(host.Button.FHotKey, U'x');
  }
}

TEST(HostBinding, NestedObjectsAreReachedThroughTheirOwner) {
  // f refers to the font inside the button and is no copy: the name set through f is read back
  // through Button1.Font, and adding 2 to the size of 12 gives 14 from either side.
  const LanguageProgram kPrograms[] = {
      {"PascalScript",
       "var f: TTestFont; begin Button1.Font.Size := 12; Emit(Button1.Font.Size);"
       " Button1.Font.Outline.Width := 3; Emit(Button1.Font.Outline.Width);"
       " f := Button1.Font; f.Name := 'Serif'; Emit(Button1.Font.Name); Emit(Button1.Font = f);"
       " with Button1.Font do Size := Size + 2; Emit(f.Size); Emit(f is TTestFont) end."},
      {"JScript",
       "Button1.Font.Size = 12; Emit(Button1.Font.Size); Button1.Font.Outline.Width = 3;"
       " Emit(Button1.Font.Outline.Width); var f = Button1.Font; f.Name = \"Serif\"; Emit(Button1.Font.Name);"
       " Emit(Button1.Font == f); f.Size = f.Size + 2; Emit(f.Size); Emit(f is TTestFont);"},
  };
  for (const LanguageProgram& p : kPrograms) {
    Host host(p.Language);
    EXPECT_EQ(host.Run(p.Text), "12|3|Serif|True|14|True") << p.Language;
    EXPECT_EQ(host.Button.FFont.FSize, 14) << p.Language;
    EXPECT_EQ(host.Button.FFont.FOutline.FWidth, 3) << p.Language;
  }

  // Assigning a nested object copies it; a reference kept past its owner's life is refused.
  Host host;
  auto temp = std::make_unique<TTestButton>();
  temp->FFont.FSize = 30;
  host.Script.Clear();
  host.AddHostItems();
  host.Script.AddObject("Temp", temp.get());
  // Lets the script destroy the button while f still refers to the pen inside its font.
  host.Script.AddMethod("procedure FreeTemp", [&](TzqMethodHelper&) {
    temp.reset();
    return Variant::Null();
  });
  // f refers to a pen two levels inside Temp. The pen is not freed by itself but goes with its
  // owner, and the reference must notice that.
  host.Script.Lines.SetText("var f: TTestPen; begin Button1.Font := Temp.Font; Emit(Button1.Font.Size);"
                            " f := Temp.Font.Outline; FreeTemp; Emit(f.Width) end.");
  ASSERT_TRUE(host.Script.Compile()) << host.Script.ErrorMsg;
  // The inner handler checks the message and throws again, so the macro can still check the type.
  EXPECT_THROW(
      try { host.Script.Execute(); } catch (const EzqRuntimeError& e) {
        EXPECT_STREQ(e.what(), "Object reference is no longer valid");
        throw;
      },
      EzqRuntimeError);
  EXPECT_EQ(host.Output(), "30");
  // The size was copied into the button's own font, so it remains after Temp is gone.
  EXPECT_EQ(host.Button.FFont.FSize, 30);
}

TEST(HostBinding, ArrayHandlersAndHelperHandlers) {
  Host host;
  host.Script.Clear();
  host.AddHostItems();
  std::string calls;
  // The array form: parameters in order, the value to set last; by-reference ones come back.
  auto record = [&](Persistent* instance, const ClassInfo* cls, const std::string& name, std::span<Variant> args) {
    calls += name + (instance ? "@" + static_cast<TComponent*>(instance)->Name() : "") +
             (cls ? ":" + std::string(cls->Name()) : "") + "(";
    for (const Variant& a : args) calls += a.ToString() + ",";
    calls += ") ";
    // Writing into args changes the caller's variable only for a var parameter: i goes in as 21
    // and is 42 after the call.
    if (!args.empty() && name == "TWICE") args[0] = Variant(args[0].ToInt() * 2);
    return Variant("cell");
  };
  host.Script.AddMethod("procedure Twice(var x: Integer; Note: String)", record);
  TzqClassVariable* button = host.Script.FindClass("TTestButton");
  button->AddIndexProperty("Cells", "Integer, Integer", "String", record);
  // The helper kinds get the helper itself, with its parent.
  std::string stored;
  // ParentRef is the item to the left of the dot, here Button1, so the getter can tell through
  // what it was reached.
  button->AddProperty(
      "Owned", "String",
      [](Persistent*, const ClassInfo*, const std::string& name, TzqPropertyHelper& caller) {
        return Variant(name + " of " + caller.ParentRef->Name);
      },
      [&](Persistent*, const ClassInfo*, const std::string&, const Variant& value, TzqPropertyHelper&) {
        stored = value.ToString();
      });
  host.Script.Lines.SetText("var i: Integer; begin i := 21; Twice(i, 'n'); Emit(i); Button1.Cells[1, 2] := 'v';"
                            " Emit(Button1.Cells[3, 4]); Emit(Button1.Owned); Button1.Owned := 'w' end.");
  ASSERT_TRUE(host.Script.Compile()) << host.Script.ErrorMsg;
  host.Script.Execute();
  EXPECT_EQ(host.Output(), "42|cell|OWNED of Button1");
  // Writing passes both indexes and then the value, while reading passes the indexes alone. Twice
  // has no instance or class after its name.
  EXPECT_EQ(calls, "TWICE(21,n,) CELLS.SET@Button1:TTestButton(1,2,v,) CELLS.GET@Button1:TTestButton(3,4,) ");
  EXPECT_EQ(stored, "w");
}

// Pick is declared to return Variant, so the compiler cannot know the class of the result. Members
// are looked up while the program runs, which turns a missing name or a write to a read-only
// property into a runtime error instead of a compile error.
TEST(HostBinding, MembersOfResultsWhoseClassIsKnownWhenTheyRun) {
  struct PickHost : Host {
    void AddHostItems() override {
      Host::AddHostItems();
      // Any number other than 1 gives Null, which member access treats as nil.
      Script.AddMethod("function Pick(Which: Integer): Variant", [this](TzqMethodHelper& c) {
        return c.Params(0).GetValue().ToInt() == 1 ? zqObjectValue(&Button) : Variant::Null();
      });
    }
  } host;
  EXPECT_EQ(host.Run("begin Emit(Pick(1).Caption); Pick(1).Width := 7; Emit(Pick(1).Font.Size);"
                     " Emit(Pick(1).Describe('d:')); Emit(Pick(1).Missing) end."),
            "OK|8|d:Button1|runtime-error: Undeclared identifier: 'Missing'");
  EXPECT_EQ(host.Button.FWidth, 7);
  EXPECT_EQ(host.Run("begin Pick(1).Area := 1 end."), "runtime-error: Left side cannot be assigned to");
  EXPECT_EQ(host.Run("begin Emit(Pick(2).Caption) end."), "runtime-error: Object reference is nil");
}

TEST(HostBinding, DefaultPropertyOfAVariantHoldingAnObject) {
  Host pascal;
  // Indexing a Variant goes to the default property when it holds an object, and to the element
  // when it holds an array, as the JScript program below shows with a[1].
  EXPECT_EQ(pascal.Run("var v: Variant; begin v := Button1; Emit(v[3]); v[4] := 'x' end."), "item3");
  EXPECT_EQ(pascal.Calls, "ITEMS.GET(3) ITEMS.SET(4,x) ");
  Host js("JScript");
  EXPECT_EQ(js.Run("var v = Button1; Emit(v[5]); var a = VarArrayCreate([0, 1], varVariant); a[1] = 7; Emit(a[1]);"),
            "item5|7");
}

TEST(HostBinding, MembersAndTheirErrors) {
  Host host;
  // A read-only property refuses assignment when compiling.
  EXPECT_EQ(host.Run("begin Button1.Area := 3 end."), "error: Left side cannot be assigned to at 1:19");
  // "Missing" takes columns 15 to 21, and the error stands at 22, just past the name.
  EXPECT_EQ(host.Run("begin Button1.Missing := 3 end."), "error: Undeclared identifier: 'Missing' at 1:22");
  // A method of the registered ancestor runs with the derived object as instance.
  EXPECT_EQ(host.Run("begin Emit(Button1.Describe('I am ')); Emit(Button1.Name); Button1.Tag := 7; Emit(Button1.Tag) end."),
            "I am Button1|Button1|7");
  // Handlers receive upper-case names; index properties add .GET and .SET, the value last.
  EXPECT_EQ(host.Run("begin Emit(Button1.Doubled); Button1[3] := 'x'; Emit(Button1[4]); Emit(Button1.Items[5]) end."),
            "DOUBLED:20|item4|item5");
  // Button1[3] and Button1.Items[5] reach the same handler, so both forms are recorded under the
  // same name.
  EXPECT_EQ(host.Calls, "ITEMS.SET(3,x) ITEMS.GET(4) ITEMS.GET(5) ");
  // No handler is called on nil.
  EXPECT_EQ(host.Run("var b: TTestButton; begin Emit(b.Doubled) end."), "runtime-error: Object reference is nil");
  EXPECT_EQ(host.Run("var b: TTestButton; begin b[1] := 'x' end."), "runtime-error: Object reference is nil");
  EXPECT_EQ(host.Run("begin Emit(Button1.Buddy.Describe('x')) end."), "runtime-error: Object reference is nil");
  // Object properties answer references; an enumeration out of range is a script error.
  EXPECT_EQ(host.Run("begin Button1.Buddy := Button1; Emit(Button1.Buddy.Caption); Button1.Buddy := nil;"
                     " Emit(Button1.Buddy = nil); Button1.Align := 7 end."),
            "OK|True|runtime-error: Value 7 is out of range for property Align");
}

TEST(HostBinding, ConstructorsCastsIsAndWith) {
  Host pascal;
  // A Variant holding a button is a reference, so v.Width := 3 changes Button1 itself. Testing nil
  // with "is" answers False and is no error.
  EXPECT_EQ(pascal.Run("var b: TTestButton; v: Variant;\n"
                       "procedure Show(Sender: Variant); begin Emit(TTestButton(Sender).Caption) end;\n"
                       "begin\n"
                       "  b := TTestButton.Create; b.Caption := 'new'; Show(b);\n"
                       "  Emit(b is TTestButton); Emit(b is TComponent); Emit(nil is TComponent);\n"
                       "  with Button1 do begin Caption := 'w'; Emit(Width) end;\n"
                       "  v := Button1; Emit(v.Caption); v.Width := 3; Emit(Button1.Width);\n"
                       "end."),
            "new|True|True|False|10|w|3");
  Host js("JScript");
  // The name "Made" is set only by the registered constructor, which proves that "new" went
  // through it.
  EXPECT_EQ(js.Run("var b = new TTestButton(); b.Caption = \"js\"; Emit(b.Caption); Emit(b.Name);"), "js|Made");
  Host cpp("C++Script");
  EXPECT_EQ(cpp.Run("{ TTestButton b = new TTestButton(); b.Width = 4; Emit(b.Width); }"), "4");
}

TEST(HostBinding, FreedObjectsGiveScriptErrors) {
  Host host;
  auto other = std::make_unique<TTestButton>();
  other->FCaption = "gone";
  host.Script.Clear();
  host.AddHostItems();
  host.Script.AddObject("Other", other.get());
  host.Script.Lines.SetText("begin Emit(Other.Caption) end.");
  ASSERT_TRUE(host.Script.Compile()) << host.Script.ErrorMsg;
  host.Script.Execute();
  // The program is not compiled again, so the second Execute still has the item for Other, whose
  // object is now gone.
  other.reset();
  EXPECT_THROW(host.Script.Execute(), EzqRuntimeError);
  EXPECT_EQ(host.Out.front(), "gone");

  // A number is no object, even the right one: guessing at references reaches nothing.
  Host guesser;
  const std::string serial = std::to_string(guesser.Button.Serial());
  EXPECT_EQ(guesser.Run("var v: Variant; begin v := " + serial + "; Emit(TTestButton(v).Caption) end."),
            "runtime-error: Object reference expected");
}

TEST(HostBinding, ReflectedEventsHoldTheProcedureName) {
  Host host;
  // Assigning the name stores it in the field, but reading OnClick back in the script emits an
  // empty text. That is why the output is empty while the check below finds "Clicked".
  EXPECT_EQ(host.Run("var NotAProc: Integer;\n"
                     "procedure Clicked(Sender: Variant); begin Emit('clicked ' + TTestButton(Sender).Name) end;\n"
                     "begin Button1.OnClick := 'Clicked'; Emit(Button1.OnClick) end."),
            "");
  EXPECT_EQ(host.Button.FOnClick, "Clicked");
  // Stands for the host raising the event: the stored name is looked up in the program that Run
  // has just left compiled, so this must come before the next Run.
  host.Script.CallFunction(host.Button.FOnClick, Variant::ArrayOf({zqObjectValue(&host.Button)}));
  EXPECT_EQ(host.Out.back(), "clicked Button1");
  // The @ form stores the same name as the quoted one.
  EXPECT_EQ(host.Run("procedure Clicked; begin end; begin Button1.OnClick := @Clicked; Emit(1) end."), "1");
  EXPECT_EQ(host.Button.FOnClick, "Clicked");
  EXPECT_EQ(host.Run("begin Button1.OnClick := 0 end."), "");
  EXPECT_EQ(host.Button.FOnClick, "");
  // The field is filled by hand so that nil has something to clear; the run before had already
  // emptied it.
  host.Button.FOnClick = "Clicked";
  EXPECT_EQ(host.Run("begin Button1.OnClick := nil end."), "");
  EXPECT_EQ(host.Button.FOnClick, "");
  // The name exists but belongs to a variable, so the assignment is refused at once and not when
  // the event is raised.
  EXPECT_EQ(host.Run("var NotAProc: Integer; begin Button1.OnClick := 'NotAProc' end."),
            "runtime-error: Event handler must be a procedure");
}

TEST(HostBinding, NativeEventsCallTheProcedureUntilTheScriptIsCleared) {
  // Held by pointer so that the script can be destroyed while the callback is still in use.
  auto host = std::make_unique<Host>();
  EXPECT_EQ(host->Run("procedure Pressed(Sender: Variant; var Key: Integer);\n"
                      "begin Emit(Key); Key := Key * 2 end;\n"
                      "begin Button1.OnPress := 'Pressed' end."),
            "");
  ASSERT_TRUE(host->Button.OnPress);
  // A copy, because the button is part of the host and goes away with it.
  TzqEventCallback callback = host->Button.OnPress;
  Variant args[] = {zqObjectValue(&host->Button), Variant(21)};
  callback(args);
  EXPECT_EQ(host->Out.back(), "21");
  EXPECT_EQ(args[1].ToInt(), 42);  // by-reference parameters are copied back
  host->Script.Clear();
  // If the procedure still ran it would double this to 10, so an unchanged 5 shows that nothing
  // was called.
  args[1] = Variant(5);
  callback(args);  // disarmed: the adapter is gone
  EXPECT_EQ(args[1].ToInt(), 5);
  EXPECT_EQ(host->Run("procedure P(Sender: Variant; var Key: Integer); begin Emit('again') end;\n"
                      "begin Button1.OnPress := 'P' end."),
            "");
  // Taken again because the first callback stays disarmed; only the new assignment made a live
  // one.
  callback = host->Button.OnPress;
  host.reset();  // destroying the script disarms too
  callback(args);
}

TEST(HostBinding, TypedEventsPackAndCopyBackTheirArguments) {
  Host host;
  EXPECT_EQ(host.Run("procedure KeyPressed(Sender: Variant; var Key: Char);\n"
                     "begin Emit(TTestButton(Sender).Name + Key); Key := 'Ж' end;\n"
                     "procedure Resizing(Sender: Variant; var W, H: Integer; var Resize: Boolean);\n"
                     "begin W := W * 2; Resize := H < 100 end;\n"
                     "begin Button1.OnKeyPress := 'KeyPressed'; Button1.OnCanResize := 'Resizing' end."),
            "");
  // Both must be bound before they are called below, so a missing one ends the test here.
  ASSERT_TRUE(host.Button.OnKeyPress && host.Button.OnCanResize);
  char32_t key = U'q';
  host.Button.OnKeyPress(&host.Button, key);
  EXPECT_EQ(host.Output(), "Button1q");
  // The new key lies outside ASCII and comes back as one whole code point.
  EXPECT_EQ(key, U'Ж');
  int width = 10, height = 200;
  bool resize = true;
  // The width doubles from 10 to 20. The height is passed by reference too but is not written, so
  // it stays 200, and as 200 is not below 100, Resize becomes false.
  host.Button.OnCanResize(&host.Button, width, height, resize);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 200);
  EXPECT_FALSE(resize);
  // Assigning nil empties the callback itself, so native code can see that no handler is set.
  EXPECT_EQ(host.Run("begin Button1.OnKeyPress := nil end."), "");
  EXPECT_FALSE(host.Button.OnKeyPress);
}

TEST(HostBinding, EvaluateSeesHostItemsAndModules) {
  Host host;
  // An empty program is enough to bring in the host items, which Evaluate then finds.
  host.Run("begin end.");
  EXPECT_EQ(host.Script.Evaluate("Button1.Caption + IntToStr(2)").ToString(), "OK2");
  EXPECT_EQ(host.Script.Evaluate("Button1.Font.Size").ToInt(), 8);
  TzqScript plain;
  // This script has no items of its own; Copy is found through its parent, the global unit.
  plain.SetParent(&zqGlobalUnit());
  EXPECT_EQ(plain.Evaluate("Copy('abc', 2, 1)").ToString(), "b");
  EXPECT_FALSE(plain.EvaluteRiseError);
}

TEST(HostBinding, FormsBringTheirComponents) {
  Host host;
  TTestForm form;
  form.SetName("Form1");
  // The form is the owner of the button, so it is not deleted here. Its name must be set before
  // AddForm, since the script reaches it as Form1.Button2.
  auto* button = new TTestButton(&form);
  button->SetName("Button2");
  button->FCaption = "on form";
  host.Script.Clear();
  host.AddHostItems();
  TComponent plain;
  host.Script.AddForm(plain);  // not a form: ignored
  host.Script.AddForm(form);
  host.Script.Lines.SetText("begin Emit(Form1.Button2.Caption); Form1.Button2.Caption := 'x' end.");
  ASSERT_TRUE(host.Script.Compile()) << host.Script.ErrorMsg;
  host.Script.Execute();
  EXPECT_EQ(host.Output(), "on form");
  EXPECT_EQ(button->FCaption, "x");
  // The test does not register this class, so AddForm must have done it, along with the link to
  // its ancestor.
  ASSERT_TRUE(host.Script.FindClass("TTestForm"));
  EXPECT_EQ(host.Script.FindClass("TTestForm")->Ancestor, "TForm");
}

TEST(HostBinding, EnumerationsAndMacroFunctions) {
  Host host;
  host.Script.Clear();
  host.AddHostItems();
  // Values count from 0 and the spaces around the commas are dropped, so ckBlue is 2.
  host.Script.AddEnum("TColorKind", "ckRed, ckGreen ,ckBlue");
  // The members of a set are powers of two: 1, 2 and 4, so stUnderline emits 4.
  host.Script.AddEnumSet("TStyles", "stBold,stItalic,stUnderline");
  // A macrofunction receives the source text of its argument and not the value, so the 3 is not
  // calculated.
  host.Script.AddMethod("macrofunction Source(x: Variant): String",
                        [](TzqMethodHelper& c) { return Variant("[" + c.Params(0).GetValue().ToString() + "]"); });
  // Typed parameters still receive the text; one left out receives its declared default.
  host.Script.AddMethod("macrofunction Pick(Cond: Boolean; Flags: Integer = 7): String",
                        [](TzqMethodHelper& c) {
                          return Variant(c.Params(0).GetValue().ToString() + "/" + c.Params(1).GetValue().ToString());
                        });
  // The two spaces before the 2 matter: they come back in the output, which shows that the text is
  // passed exactly as written.
  host.Script.Lines.SetText(
      "var k: TColorKind; begin k := ckBlue; Emit(k); Emit(stUnderline); Emit(Source(1 +  2)); Emit(Pick(k > 1)) end.");
  ASSERT_TRUE(host.Script.Compile()) << host.Script.ErrorMsg;
  host.Script.Execute();
  // Pick receives "k > 1" as text although Cond is declared Boolean, and 7 is the default of the
  // argument left out.
  EXPECT_EQ(host.Output(), "2|4|[1 +  2]|k > 1/7");
}

}  // namespace
}  // namespace vqx
