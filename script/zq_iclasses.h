#pragma once
// Host classes in scripts. A class item (TzqClassVariable) is registered under the host
// class's name and owns its members: properties, methods, constructors, index and default
// properties, events and child components. Published properties come from the class's
// reflection table; nothing lists them twice. Members are looked up without regard to case
// among the class's own members, then the registered ancestor's. Handlers receive member names
// in upper case.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/zq_iinterpreter.h"

namespace vqx {

class Persistent;
class TzqPropertyHelper;
struct PropInfo;

// Reads and writes of a host property; the instance (a component or a nested object) is null
// for nil. The New kinds also receive the helper, for its parent and program.
using TzqGetValueEvent = std::function<Variant(Persistent* instance, const ClassInfo* cls, const std::string& name)>;
using TzqSetValueEvent =
    std::function<void(Persistent* instance, const ClassInfo* cls, const std::string& name, const Variant& value)>;
using TzqGetValueNewEvent = std::function<Variant(Persistent* instance, const ClassInfo* cls, const std::string& name,
                                                  TzqPropertyHelper& caller)>;
using TzqSetValueNewEvent = std::function<void(Persistent* instance, const ClassInfo* cls, const std::string& name,
                                               const Variant& value, TzqPropertyHelper& caller)>;

// A property member. A published one is read and written through the reflection table; any
// other through OnGetValue (else OnGetValueNew) and OnSetValue (else OnSetValueNew). Read-only
// when it has no way to be written. An object property answers a reference to the object:
// a component's serial, or for an owned object (Font) a nested reference through its owner.
class TzqPropertyHelper : public TzqCustomHelper {
public:
  TzqPropertyHelper(std::string name, TzqVarType typ, std::string typeName);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  const ClassInfo* ClassRef = nullptr;
  const PropInfo* Prop = nullptr;  // the reflected property when published
  bool IsPublished = false;
  TzqGetValueEvent OnGetValue;
  TzqSetValueEvent OnSetValue;
  TzqGetValueNewEvent OnGetValueNew;
  TzqSetValueNewEvent OnSetValueNew;
};

// Arguments of a host event: the script procedure's parameters in order; values the procedure
// writes to by-reference parameters are copied back.
using TzqEventCallback = std::function<void(std::span<Variant> args)>;
// Connects a host object's event to a callback (none to disconnect).
using TzqEventBinder = std::function<void(TComponent& instance, TzqEventCallback callback)>;

// Binds a host event to a script procedure for as long as the adapter lives. The adapter is an
// unnamed item of the script that bound it: when the script is cleared or destroyed the
// adapter is freed, and the callback the host still holds then does nothing.
class TzqCustomEvent : public TzqCustomVariable {
public:
  TzqCustomEvent(TComponent& instance, TzqProcVariable& handler);
  ~TzqCustomEvent() override;
  // The host-side callback; it calls CallHandler while the adapter lives.
  TzqEventCallback GetMethod() const;
  // Runs the script procedure with `args`, copying by-reference parameters back.
  void CallHandler(std::span<Variant> args);

  TzqProcVariable* Handler() const noexcept;
  std::uint64_t InstanceSerial() const noexcept { return FInstance; }

private:
  struct State;
  std::shared_ptr<State> FState;
  std::uint64_t FInstance;
};

// An event member. Writing a procedure's name (or its address) binds it, writing 0 (nil)
// unbinds; anything else fails with "Event handler must be a procedure". Reads as empty text.
// It is typed Variant so that names, addresses, 0 and nil all compile.
// A reflected event property stores the procedure's name; an event added with a binder is
// connected through an adapter.
class TzqEventHelper : public TzqCustomHelper {
public:
  TzqEventHelper(std::string name, const ClassInfo* cls, const PropInfo* prop, TzqEventBinder binder);
  Variant GetValue() override { return Variant(""); }
  void SetValue(const Variant& value) override;
  const ClassInfo* ClassRef;

private:
  const PropInfo* FProp;
  TzqEventBinder FBinder;
};

// A child component of a registered class (a form's button); its value is the component.
class TzqComponentHelper : public TzqCustomHelper {
public:
  explicit TzqComponentHelper(const TComponent& component);
  Variant GetValue() override;
  std::uint64_t Component;  // the serial, checked when used
};

// A member of an object whose class is known only when it runs (read on a Variant result no
// variable holds, such as a function's): looked up by name on the object's registered class
// at each use, the last class remembered. Arguments pass through to the member found.
class TzqLateMemberHelper : public TzqCustomHelper {
public:
  TzqLateMemberHelper(std::string name, size_t args);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

private:
  TzqCustomHelper& Bind();
  void CopyBack(TzqCustomHelper& member);
  const ClassInfo* FClass = nullptr;
  TzqCustomHelper* FMember = nullptr;
};

class TzqClassVariable : public TzqCustomVariable {
public:
  TzqClassVariable(const ClassInfo* cls, std::string name, std::string ancestor, TzqScript& script);
  ~TzqClassVariable() override;

  // With an argument, the argument (a cast such as TButton(Sender)); else the class
  // reference, which reads as the class name.
  Variant GetValue() override;

  TzqPropertyHelper& AddProperty(std::string_view name, std::string_view typeName, TzqGetValueEvent getter,
                                 TzqSetValueEvent setter = {});
  TzqPropertyHelper& AddProperty(std::string_view name, std::string_view typeName, TzqGetValueNewEvent getter,
                                 TzqSetValueNewEvent setter = {});
  TzqMethodHelper& AddMethod(std::string_view declaration, TzqMethodHandler handler);
  // Called on the class: the handler creates the object (Instance is null; ParentValue holds
  // the name of the class written in the script).
  TzqMethodHelper& AddConstructor(std::string_view declaration, TzqMethodHandler handler);
  // "function NAME(p0: T0; p1: T1 ...): TYPE" from the comma-separated parameter types.
  TzqMethodHelper& AddIndexProperty(std::string_view name, std::string_view paramTypes, std::string_view typeName,
                                    TzqMethodHandler handler, bool readOnly = false);
  TzqMethodHelper& AddDefaultProperty(std::string_view name, std::string_view paramTypes, std::string_view typeName,
                                      TzqMethodHandler handler, bool readOnly = false);
  TzqEventHelper& AddEvent(std::string_view name, TzqEventBinder binder);
  // A typed host event (zq_ievents.h): `setter(instance, callback)` stores the adapter's
  // callback in the object, or an empty one to disconnect.
  template <class Adapter, class Setter>
  TzqEventHelper& AddEvent(std::string_view name, Setter setter) {
    return AddEvent(name, TzqEventBinder([setter = std::move(setter)](TComponent& instance, TzqEventCallback cb) {
                      setter(instance, cb ? Adapter::Wrap(std::move(cb)) : typename Adapter::Callback());
                    }));
  }
  TzqComponentHelper& AddComponent(const TComponent& component);

  // A member of this class or of its registered ancestors; null when there is none.
  TzqCustomVariable* FindMember(std::string_view name) const;
  TzqMethodHelper* DefaultProperty() const;
  TzqMethodHelper* FindConstructor() const;
  TzqClassVariable* AncestorClass() const;

  std::string Ancestor;
  const ClassInfo* ClassRef;
  TzqMethodHelper* DefProperty = nullptr;
  TzqScript& Script;

private:
  friend class TzqScript;  // adds the reflected members
  template <class T>
  T& AddMember(std::unique_ptr<T> member);
  TzqPropertyHelper& NewProperty(std::string_view name, std::string_view typeName, bool readOnly);
  template <class G, class S>
  TzqPropertyHelper& AddHandled(std::string_view name, std::string_view typeName, G getter, S setter,
                                G TzqPropertyHelper::*getField, S TzqPropertyHelper::*setField);
  std::vector<std::unique_ptr<TzqCustomVariable>> FMembers;
  std::unordered_map<std::string, TzqCustomVariable*> FIndex;  // upper-case name
};

// The kind and type name of a reflected property in scripts.
void zqPropertyType(const PropInfo& prop, TzqVarType& typ, std::string& typeName);

}  // namespace vqx
