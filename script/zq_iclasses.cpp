/*
 * Lets a script work with host objects: reflected classes and hand-registered members become
 * script items with a common read and write interface. AddClass and AddComponent fill a
 * TzqClassVariable, whose lookups climb the ancestors by registered name. A helper's ParentValue
 * must hold the object before the helper is read or written; the helper then resolves the live
 * instance and goes through reflection or a handler. When the class is known only at run time,
 * TzqLateMemberHelper finds the real member and forwards to it. Script procedures reach bound host
 * events through adapters that the main script owns.
 */
#include "script/zq_iclasses.h"

#include "base/vqxComponent.h"
#include "base/vqxNumbers.h"
#include "base/vqxReflection.h"
#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_ihandles.h"

namespace vqx {

namespace {

// Upper case makes member lookup ignore case. Property handlers get the name in this form too, so
// they must compare it with upper-case text.
std::string Key(std::string_view name) { return UpperCase(name); }

// The object a member runs on, a component or a nested object.
Persistent* InstanceOf(const Variant& value, const ClassInfo* cls) {
  return cls ? zqValueInstance(value, *cls) : zqValueInstance(value);
}

[[noreturn]] void NilObject() { throw EzqRuntimeError(std::string(SNilObject), "EAccessViolation"); }

// Gives the comma-separated form that AddEnumValues splits again, for example "Red,Green".
std::string JoinNames(const EnumInfo& e) {
  std::string names;
  for (std::string_view v : e.Values) names += (names.empty() ? "" : ",") + std::string(v);
  return names;
}

}  // namespace

// A new PropKind needs a case here, because AddClass passes typ uninitialised and reads it
// afterwards.
void zqPropertyType(const PropInfo& prop, TzqVarType& typ, std::string& typeName) {
  typeName = std::string(prop.TypeName());
  switch (prop.Kind) {
    case PropKind::Integer: typ = fvtInt; break;
    case PropKind::Int64: typ = fvtInt64; break;
    case PropKind::Boolean: typ = fvtBool; break;
    case PropKind::Float:
    case PropKind::DateTime: typ = fvtFloat; break;
    // String lists and events are text to the script; for an event the text is the name of the
    // handler procedure.
    case PropKind::String:
    case PropKind::StringList:
    case PropKind::Event: typ = fvtString; break;
    case PropKind::Char: typ = fvtChar; break;
    case PropKind::Variant: typ = fvtVariant; break;
    case PropKind::Enum:
      // A Boolean described as an enumeration still counts as fvtBool, so the property helper
      // converts its values with ToBool on both reading and writing.
      typ = prop.Enum && (SameText(prop.Enum->Name, "Boolean") || SameText(prop.Enum->Name, "bool")) ? fvtBool : fvtEnum;
      break;
    case PropKind::Set: typ = fvtEnum; break;
    case PropKind::Component:
    case PropKind::Object:
      typ = fvtClass;
      // The class behind the property gives the type name when it is known; otherwise the
      // property's own type name stays.
      if (prop.ObjectClass) typeName = std::string(prop.ObjectClass().Name());
      break;
  }
  // Class and enumeration names stay as declared because they identify registered types; the other
  // names are replaced by what zqFullTypeName gives for the type.
  if (typ != fvtClass && typ != fvtEnum) typeName = zqFullTypeName(typ, typeName);
}

// ---- properties ------------------------------------------------------------------------------

TzqPropertyHelper::TzqPropertyHelper(std::string name, TzqVarType typ, std::string typeName)
    : TzqCustomHelper(std::move(name), typ, std::move(typeName)) {}

// Tries reflection first, then OnGetValue, then OnGetValueNew. Reflection needs a resolved object,
// while a handler may be called with a null one when there is no ParentRef.
Variant TzqPropertyHelper::GetValue() {
  Persistent* object = InstanceOf(ParentValue, IsPublished ? ClassRef : nullptr);
  // A member written after a parent expression needs a live object, so a nil parent stops here
  // before a handler can see it.
  if (!object && ParentRef && ClassRef) NilObject();
  Variant v;
  if (IsPublished && Prop && object) {
    // A nested object is described by its owner's value and the property, while a component is
    // passed as an object value of its own.
    if (Prop->Kind == PropKind::Object) v = zqNestedValue(ParentValue, *Prop);
    else if (Prop->Kind == PropKind::Component) v = zqObjectValue(dynamic_cast<TComponent*>(Prop->GetObject(*object)));
    else v = Prop->Get(*object);
  } else if (OnGetValue) {
    v = OnGetValue(object, ClassRef, Key(Name));
  } else if (OnGetValueNew) {
    v = OnGetValueNew(object, ClassRef, Key(Name), *this);
  } else if (IsPublished) {
    NilObject();
  } else {
    // A property that is not published and has no getter reads as Null instead of raising an
    // error.
    return Variant::Null();
  }
  // Handlers may return a number for a Boolean property; the conversion makes the script see a
  // real Boolean.
  return Typ == fvtBool ? Variant(v.ToBool()) : v;
}

void TzqPropertyHelper::SetValue(const Variant& value) {
  // A write to a read-only property is dropped silently here. Late-bound writes raise an error
  // instead, because TzqLateMemberHelper tests the flag before it calls this method.
  if (IsReadOnly) return;
  Persistent* object = InstanceOf(ParentValue, IsPublished ? ClassRef : nullptr);
  if (!object && ParentRef && ClassRef) NilObject();
  if (IsPublished && Prop && object) {
    if (Prop->IsObjectKind()) {
      Prop->SetObject(*object, zqValueInstance(value));
    } else if (Typ == fvtChar) {
      const std::string text = value.ToString();
      size_t at = 0;
      // Only the first character of the text is stored: "Abc" gives "A", and empty text gives the
      // zero character.
      Prop->Set(*object, Variant::FromChar(text.empty() ? U'\0' : utf8::Next(text, at)));
    } else if (Typ == fvtBool) {
      Prop->Set(*object, Variant(value.ToBool()));
    } else {
      Prop->Set(*object, value);
    }
  } else if (OnSetValue) {
    OnSetValue(object, ClassRef, Key(Name), value);
  } else if (OnSetValueNew) {
    OnSetValueNew(object, ClassRef, Key(Name), value, *this);
  } else if (IsPublished) {
    NilObject();
  }
}

// ---- events ----------------------------------------------------------------------------------

struct TzqCustomEvent::State {
  // Shared by the adapter and the callbacks it hands out; null once the adapter is destroyed.
  TzqProcVariable* Handler;
};

// Keeps a reference to the handler, which must outlive the adapter, but only the serial number of
// the instance.
TzqCustomEvent::TzqCustomEvent(TComponent& instance, TzqProcVariable& handler)
    : TzqCustomVariable({}, fvtVariant, {}), FState(std::make_shared<State>(State{&handler})),
      FInstance(instance.Serial()) {}

TzqCustomEvent::~TzqCustomEvent() {
  // Disarms the callback the host may still hold.
  FState->Handler = nullptr;
}

TzqProcVariable* TzqCustomEvent::Handler() const noexcept { return FState->Handler; }

// The callback holds the state weakly, so the host may copy it and keep it longer than the
// adapter; a call after that does nothing.
TzqEventCallback TzqCustomEvent::GetMethod() const {
  std::weak_ptr<State> weak = FState;
  return [weak](std::span<Variant> args) {
    // The locked pointer keeps the state alive until the call returns, even if the handler
    // destroys the adapter meanwhile.
    const std::shared_ptr<State> state = weak.lock();
    if (!state || !state->Handler) return;
    state->Handler->Call(args);
  };
}

void TzqCustomEvent::CallHandler(std::span<Variant> args) {
  if (FState->Handler) FState->Handler->Call(args);
}

// A published event comes with its PropInfo and no binder, an event from AddEvent with a binder
// and no PropInfo. SetValue chooses its path by which one is present.
TzqEventHelper::TzqEventHelper(std::string name, const ClassInfo* cls, const PropInfo* prop, TzqEventBinder binder)
    : TzqCustomHelper(std::move(name), fvtVariant, "Variant"), ClassRef(cls), FProp(prop), FBinder(std::move(binder)) {}

// Takes the handler as text, the name of a script procedure, and attaches it to the object in
// ParentValue.
void TzqEventHelper::SetValue(const Variant& value) {
  TComponent* object = ClassRef ? zqValueObject(ParentValue, *ClassRef) : zqValueObject(ParentValue);
  if (!object) NilObject();
  const std::string text = value.ToString();
  // The text "0" means no handler: a published event gets an empty name, a bound one a null
  // callback.
  if (text == "0") {
    if (FProp) FProp->Set(*object, Variant(""));
    else if (FBinder) FBinder(*object, nullptr);
    return;
  }
  TzqScript* script = Prog ? Prog->MainScript() : nullptr;
  // The name is looked up from the current program, and anything found that is not a procedure
  // counts as missing.
  auto* proc = script ? dynamic_cast<TzqProcVariable*>(Prog->Find(text)) : nullptr;
  if (!proc) throw EzqRuntimeError(std::string(SEventError), "EInvalidOperation");
  if (FProp) {
    // Stores the procedure's name, not a callback, and in the spelling of its declaration rather
    // than that of the assignment.
    FProp->Set(*object, Variant(proc->Name));
  } else if (FBinder) {
    // The main script owns the adapter, which goes in under an empty name. The callback works for
    // as long as the adapter lives, so it must not be a local object here.
    auto& adapter = static_cast<TzqCustomEvent&>(script->Add({}, std::make_unique<TzqCustomEvent>(*object, *proc)));
    FBinder(*object, adapter.GetMethod());
  }
}

// ---- components ------------------------------------------------------------------------------

TzqComponentHelper::TzqComponentHelper(const TComponent& component)
    : TzqCustomHelper(component.Name(), fvtClass, std::string(component.ClassName())),
      Component(component.Serial()) {
  // The script may use the child component but not put another one in its place.
  IsReadOnly = true;
}

// Builds the value from the serial number, so the helper never holds a pointer to the component.
Variant TzqComponentHelper::GetValue() { return Variant::FromObject(Component); }

// ---- members bound when they run ---------------------------------------------------------------

TzqLateMemberHelper::TzqLateMemberHelper(std::string name, size_t args)
    : TzqCustomHelper(std::move(name), fvtVariant, "Variant") {
  // One Variant parameter for each argument at the call: two arguments give p0 and p1, both Null
  // until they are set.
  for (size_t i = 0; i < args; ++i)
    AddParam(std::make_unique<TzqParamItem>("p" + std::to_string(i), fvtVariant, "Variant", false, true,
                                            Variant::Null()));
}

// Finds the member for the object's actual class and loads it with this helper's parent, program
// and arguments. GetValue and SetValue must both call it first, and call CopyBack after the member
// has run.
TzqCustomHelper& TzqLateMemberHelper::Bind() {
  const Persistent* object = zqValueInstance(ParentValue);
  if (!object) NilObject();
  const ClassInfo* cls = &object->ClassType();
  if (cls != FClass) {
    FMember = nullptr;
    // Starts at the object's own class and climbs to the nearest registered one that knows the
    // name; classes the script has not registered are passed over.
    for (const ClassInfo* c = cls; c && !FMember && Prog; c = c->Parent())
      if (const TzqClassVariable* registered = Prog->FindClass(c->Name()))
        FMember = dynamic_cast<TzqCustomHelper*>(registered->FindMember(Name));
    if (!FMember) throw EzqRuntimeError(std::string(SIdUndeclared) + "'" + Name + "'", "EVariantError");
    FClass = cls;
  }
  // The member belongs to the registered class and is shared by every late call that finds it, so
  // its context is set again each time.
  FMember->ParentRef = ParentRef;
  FMember->ParentValue = ParentValue;
  FMember->Prog = Prog;
  FMember->NeedResult = NeedResult;
  for (size_t i = 0; i < Count() && i < FMember->Count(); ++i) FMember->Params(i).SetValue(Params(i).GetValue());
  return *FMember;
}

// Returns the member's parameter values to this helper, so that changes the member made to its
// arguments can reach the caller.
void TzqLateMemberHelper::CopyBack(TzqCustomHelper& member) {
  for (size_t i = 0; i < Count() && i < member.Count(); ++i) Params(i).SetValue(member.Params(i).GetValue());
}

Variant TzqLateMemberHelper::GetValue() {
  TzqCustomHelper& member = Bind();
  // The member must run before CopyBack, since running it is what may change the parameters.
  Variant v = member.GetValue();
  CopyBack(member);
  return v;
}

void TzqLateMemberHelper::SetValue(const Variant& value) {
  TzqCustomHelper& member = Bind();
  // What compiling refuses for a known class is refused here when the class is found.
  if (member.IsReadOnly) throw EzqRuntimeError(std::string(SLeftCantAssigned), "EVariantError");
  member.SetValue(value);
  CopyBack(member);
}

// ---- classes ---------------------------------------------------------------------------------

TzqClassVariable::TzqClassVariable(const ClassInfo* cls, std::string name, std::string ancestor, TzqScript& script)
    : TzqCustomVariable(name, fvtClass, name), Ancestor(std::move(ancestor)), ClassRef(cls), Script(script) {
  // The single parameter serves a cast such as TButton(x); it is Null when the class name stands
  // alone.
  AddParam(std::make_unique<TzqParamItem>("Value", fvtVariant, "Variant", false, true, Variant::Null()));
  IsReadOnly = true;
}

TzqClassVariable::~TzqClassVariable() = default;

// With an argument the class acts as a cast and returns it unchanged; with none, or with Null, it
// returns the class name.
Variant TzqClassVariable::GetValue() {
  const Variant arg = Params(0).GetValue();
  // Cleared after reading, or a later use of the bare class name would return the argument of an
  // earlier cast.
  Params(0).SetValue(Variant::Null());
  return arg.IsNull() ? Variant(Name) : arg;
}

template <class T>
T& TzqClassVariable::AddMember(std::unique_ptr<T> member) {
  // The reference is taken before the move and stays valid, since FMembers owns the object by
  // pointer. A second member of the same name takes over the index entry, while the first stays in
  // FMembers.
  T& ref = *member;
  FIndex[Key(ref.Name)] = &ref;
  FMembers.push_back(std::move(member));
  return ref;
}

TzqPropertyHelper& TzqClassVariable::AddProperty(std::string_view name, std::string_view typeName,
                                                 TzqGetValueEvent getter, TzqSetValueEvent setter) {
  return AddHandled(name, typeName, std::move(getter), std::move(setter), &TzqPropertyHelper::OnGetValue,
                    &TzqPropertyHelper::OnSetValue);
}

TzqPropertyHelper& TzqClassVariable::AddProperty(std::string_view name, std::string_view typeName,
                                                 TzqGetValueNewEvent getter, TzqSetValueNewEvent setter) {
  return AddHandled(name, typeName, std::move(getter), std::move(setter), &TzqPropertyHelper::OnGetValueNew,
                    &TzqPropertyHelper::OnSetValueNew);
}

// Serves both AddProperty overloads; the member pointers select which pair of handler fields is
// filled.
template <class G, class S>
TzqPropertyHelper& TzqClassVariable::AddHandled(std::string_view name, std::string_view typeName, G getter, S setter,
                                                G TzqPropertyHelper::*getField, S TzqPropertyHelper::*setField) {
  // A property without a setter becomes read-only. The setter must be tested before it is moved
  // from.
  TzqPropertyHelper& p = NewProperty(name, typeName, !setter);
  p.*getField = std::move(getter);
  p.*setField = std::move(setter);
  return p;
}

TzqPropertyHelper& TzqClassVariable::NewProperty(std::string_view name, std::string_view typeName, bool readOnly) {
  TzqVarType typ = fvtVariant;
  std::string resolved(typeName);
  // A type name the script cannot resolve is taken as a class, so a property may name a class that
  // is not registered yet.
  if (!Script.ResolveType(typeName, typ, resolved)) typ = fvtClass;
  auto p = std::make_unique<TzqPropertyHelper>(std::string(name), typ, resolved);
  p->ClassRef = ClassRef;
  p->IsReadOnly = readOnly;
  return AddMember(std::move(p));
}

TzqMethodHelper& TzqClassVariable::AddMethod(std::string_view declaration, TzqMethodHandler handler) {
  std::unique_ptr<TzqMethodHelper> m = zqReadDeclaration(Script, declaration, std::move(handler));
  m->ClassRef = ClassRef;
  m->Description = m->Name;
  return AddMember(std::move(m));
}

TzqMethodHelper& TzqClassVariable::AddConstructor(std::string_view declaration, TzqMethodHandler handler) {
  // "constructor Create(AOwner: TComponent)" is read as "function Create(AOwner: TComponent): Constructor".
  std::string_view rest = TrimView(declaration);
  // Drops the first word but keeps the space after it: "constructor Create(A: Integer);" leaves "
  // Create(A: Integer)" once the semicolon is gone, ready to follow "function".
  const size_t space = rest.find_first_of(" \t\r\n");
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space);
  while (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
  TzqMethodHelper& m = AddMethod("function" + std::string(rest) + ": Constructor", std::move(handler));
  // FindConstructor recognises constructors by this type alone.
  m.Typ = fvtConstructor;
  return m;
}

// Builds a function declaration from the type list and registers it as a method. For "Cells" with
// "Integer, Integer" and "string" it reads "function Cells(p0: Integer; p1: Integer): string".
TzqMethodHelper& TzqClassVariable::AddIndexProperty(std::string_view name, std::string_view paramTypes,
                                                    std::string_view typeName, TzqMethodHandler handler,
                                                    bool readOnly) {
  std::string declaration = "function " + std::string(name) + "(";
  int i = 0;
  // The loop ends when from passes the end of the text, so the last type, which has no comma after
  // it, is read too.
  for (size_t from = 0; from <= paramTypes.size();) {
    size_t comma = paramTypes.find(',', from);
    if (comma == std::string_view::npos) comma = paramTypes.size();
    const std::string_view type = TrimView(paramTypes.substr(from, comma - from));
    if (!type.empty())
      declaration += (i > 0 ? "; p" : "p") + std::to_string(i) + ": " + std::string(type);
    ++i;
    from = comma + 1;
  }
  declaration += "): " + std::string(typeName);
  TzqMethodHelper& m = AddMethod(declaration, std::move(handler));
  m.IndexMethod = true;
  m.IsReadOnly = readOnly;
  return m;
}

TzqMethodHelper& TzqClassVariable::AddDefaultProperty(std::string_view name, std::string_view paramTypes,
                                                      std::string_view typeName, TzqMethodHandler handler,
                                                      bool readOnly) {
  TzqMethodHelper& m = AddIndexProperty(name, paramTypes, typeName, std::move(handler), readOnly);
  // A later default property of the same class replaces this one, though both can still be found
  // by name.
  DefProperty = &m;
  return m;
}

TzqEventHelper& TzqClassVariable::AddEvent(std::string_view name, TzqEventBinder binder) {
  return AddMember(std::make_unique<TzqEventHelper>(std::string(name), ClassRef, nullptr, std::move(binder)));
}

TzqComponentHelper& TzqClassVariable::AddComponent(const TComponent& component) {
  return AddMember(std::make_unique<TzqComponentHelper>(component));
}

// Looks the ancestor up by name on each call, so it may be registered after its descendant. A
// class named as its own ancestor is a root.
TzqClassVariable* TzqClassVariable::AncestorClass() const {
  if (Ancestor.empty() || SameText(Ancestor, Name)) return nullptr;
  return Script.FindClass(Ancestor);
}

TzqCustomVariable* TzqClassVariable::FindMember(std::string_view name) const {
  // Ancestors form a chain of registered names; a cycle among them ends the search.
  const std::string key = Key(name);
  // The limit of 64 classes is what stops a cycle. The nearest class wins, so a member hides
  // inherited ones of the same name.
  int depth = 0;
  for (const TzqClassVariable* c = this; c && depth < 64; c = c->AncestorClass(), ++depth) {
    const auto it = c->FIndex.find(key);
    if (it != c->FIndex.end()) return it->second;
  }
  return nullptr;
}

TzqMethodHelper* TzqClassVariable::DefaultProperty() const {
  int depth = 0;
  for (const TzqClassVariable* c = this; c && depth < 64; c = c->AncestorClass(), ++depth)
    if (c->DefProperty) return c->DefProperty;
  return nullptr;
}

// Returns the constructor registered first in the nearest class that has one. The cast requires
// that only TzqMethodHelper members carry fvtConstructor, as AddConstructor makes them.
TzqMethodHelper* TzqClassVariable::FindConstructor() const {
  int depth = 0;
  for (const TzqClassVariable* c = this; c && depth < 64; c = c->AncestorClass(), ++depth)
    for (const auto& m : c->FMembers)
      if (m->Typ == fvtConstructor) return static_cast<TzqMethodHelper*>(m.get());
  return nullptr;
}

// ---- registration on the script ----------------------------------------------------------------

TzqClassVariable* TzqScript::FindClass(std::string_view name) const {
  return dynamic_cast<TzqClassVariable*>(Find(name));
}

// Returns null when the script itself already has an item of that name, whatever its kind. The
// helpers keep pointers into cls, which must outlive them.
TzqClassVariable* TzqScript::AddClass(const ClassInfo& cls, std::string_view ancestor) {
  const std::string name(cls.Name());
  if (FindLocal(name)) return nullptr;
  auto& c = static_cast<TzqClassVariable&>(
      Add(name, std::make_unique<TzqClassVariable>(&cls, name, std::string(ancestor), *this)));
  for (const PropInfo& p : cls.Properties()) {
    if (p.Kind == PropKind::Event) {
      c.AddMember(std::make_unique<TzqEventHelper>(std::string(p.Name), &cls, &p, nullptr));
      continue;
    }
    // Registers the enumeration with the property, so that scripts can use its value names; a type
    // already present is left alone.
    if (p.Enum && p.Kind == PropKind::Enum) AddEnum(p.Enum->Name, JoinNames(*p.Enum));
    // A set goes under the property's type name, with its elements as bit values instead of
    // ordinals.
    if (p.Enum && p.Kind == PropKind::Set) AddEnumSet(p.TypeName(), JoinNames(*p.Enum));
    TzqVarType typ;
    std::string typeName;
    zqPropertyType(p, typ, typeName);
    auto helper = std::make_unique<TzqPropertyHelper>(std::string(p.Name), typ, typeName);
    helper->ClassRef = &cls;
    helper->Prop = &p;
    helper->IsPublished = true;
    helper->IsReadOnly = p.ReadOnly;
    c.AddMember(std::move(helper));
  }
  return &c;
}

namespace {

// Registers the type and one read-only constant for each name. "Red,Green,Blue" gives 0, 1 and 2
// for an enumeration, and 1, 2 and 4 for a set, whose values can then be combined.
void AddEnumValues(TzqScript& script, std::string_view typeName, std::string_view names, bool set) {
  if (script.FindLocal(typeName)) return;
  const std::string type(typeName);
  // This entry also marks the type as done, so the test above ends a repeated registration.
  script.Add(type, std::make_unique<TzqVariable>(type, fvtEnum, type));
  std::int64_t value = set ? 1 : 0;
  for (size_t from = 0; from <= names.size();) {
    size_t comma = names.find(',', from);
    if (comma == std::string_view::npos) comma = names.size();
    const std::string name(TrimView(names.substr(from, comma - from)));
    // Moves on before the test for an empty name, since continue would otherwise repeat the same
    // piece forever. Empty names use up no value: "A,,B" gives 0 and 1.
    from = comma + 1;
    if (name.empty()) continue;
    // A name already taken keeps its first meaning, but the value still advances, so the names
    // after it keep their positions.
    if (!script.FindLocal(name)) {
      auto constant = std::make_unique<TzqVariable>(name, fvtEnum, type);
      constant->SetValue(Variant(value));
      constant->IsReadOnly = true;
      script.Add(name, std::move(constant));
    }
    value = set ? value * 2 : value + 1;
    if (set && value > (std::int64_t{1} << 62)) value = 0;
  }
}

}  // namespace

void TzqScript::AddEnum(std::string_view typeName, std::string_view names) {
  AddEnumValues(*this, typeName, names, false);
}

void TzqScript::AddEnumSet(std::string_view typeName, std::string_view names) {
  AddEnumValues(*this, typeName, names, true);
}

void TzqScript::AddObject(std::string_view name, TComponent* object) {
  // A null object is declared as TObject, since there is no instance to ask for its class.
  AddVariable(name, object ? object->ClassName() : std::string_view("TObject"), zqObjectValue(object));
}

// Accepts only descendants of TForm, TDataModule or TFrame and ignores other components. The
// matching base becomes the script ancestor, however many classes lie between.
void TzqScript::AddComponent(TComponent& form) {
  std::string ancestor;
  for (const ClassInfo* c = &form.ClassType(); c && ancestor.empty(); c = c->Parent())
    for (std::string_view kind : {"TForm", "TDataModule", "TFrame"})
      if (c->Name() == kind) ancestor = std::string(kind);
  if (ancestor.empty()) return;
  // Looks for the class first, because AddClass returns null for a name already in use; the second
  // test covers a name held by something other than a class.
  TzqClassVariable* cls = FindClass(form.ClassName());
  if (!cls) cls = AddClass(form.ClassType(), ancestor);
  if (!cls) return;
  for (size_t i = 0; i < form.ComponentCount(); ++i) {
    const TComponent* child = form.Components(i);
    // Unnamed children cannot be addressed from a script. A name already known to the class or its
    // ancestors is kept, so calling this again adds no duplicates.
    if (child && !child->Name().empty() && !cls->FindMember(child->Name())) cls->AddComponent(*child);
  }
  AddObject(form.Name(), &form);
}

}  // namespace vqx
