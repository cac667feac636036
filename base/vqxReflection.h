#pragma once
// Property reflection. Every reflected class declares its published properties once, in
// declaration order with its base's first (see vqxClassDef.h); the serializer, the object
// inspector, the script binding and Assign all read that one table.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "base/vqxVariant.h"

namespace vqx {

class ClassInfo;
class Persistent;
class PropReader;
class PropWriter;
class StringList;

enum class PropKind : std::uint8_t {
  Integer,     // 32-bit; also colours and other integer-coded types
  Int64,
  Boolean,
  Float,
  DateTime,
  String,
  Enum,        // value names in EnumInfo; the value travels as its ordinal
  Set,         // bit mask of an enumeration's values
  Char,
  Variant,
  Component,   // a reference to another component, resolved by name when read
  Object,      // an owned nested object, written as dotted names (Font.Name)
  StringList,  // written as "Name.Text"
  Event,       // the name of a script routine; empty for none
};

std::string_view PropKindName(PropKind kind) noexcept;

struct EnumInfo {
  std::string_view Name;                     // the type name, for example "TvqxAlign"
  std::span<const std::string_view> Values;  // names in ordinal order

  int Count() const noexcept { return static_cast<int>(Values.size()); }
  int IndexOf(std::string_view name) const noexcept;  // ignoring case; -1 when unknown
  std::string_view NameOf(int ordinal) const noexcept;  // empty when out of range
};

// One published property. Accessors take the object the property belongs to; the object's
// class must be the declaring class or derive from it.
struct PropInfo {
  using Getter = Variant (*)(const PropInfo&, const Persistent&);
  using Setter = void (*)(const PropInfo&, Persistent&, const Variant&);
  using ObjectGetter = Persistent* (*)(const Persistent&);
  using ObjectSetter = void (*)(Persistent&, Persistent*);
  using StringsGetter = StringList* (*)(const Persistent&);
  using StoredFn = bool (*)(const Persistent&);
  using ClassFn = const ClassInfo& (*)();
  using SameFn = bool (*)(const PropInfo&, const Persistent&, const Persistent&);

  std::string_view Name;
  PropKind Kind = PropKind::Integer;
  std::string_view Type;           // type name shown to users; see TypeName()
  const EnumInfo* Enum = nullptr;  // Enum and Set kinds
  ClassFn ObjectClass = nullptr;   // Component and Object kinds: the declared class
  Variant Default;                 // meaningful when HasDefault
  bool HasDefault = false;
  bool ReadOnly = false;
  bool StoredFlag = true;          // false: never stored
  StoredFn Stored = nullptr;       // per-object storage predicate, when given
  int Index = 0;                   // position in the class's whole property list
  Getter GetFn = nullptr;
  Setter SetFn = nullptr;
  ObjectGetter GetObjectFn = nullptr;
  ObjectSetter SetObjectFn = nullptr;
  StringsGetter GetStringsFn = nullptr;
  SameFn SameValuesFn = nullptr;

  bool IsObjectKind() const noexcept { return Kind == PropKind::Component || Kind == PropKind::Object; }
  std::string_view TypeName() const noexcept;
  bool IsStored(const Persistent& obj) const { return StoredFlag && (!Stored || Stored(obj)); }
  // True when the property has a declared default and holds it.
  bool IsDefault(const Persistent& obj) const;

  // Value kinds (everything but Component and Object). A string list reads as its Text.
  Variant Get(const Persistent& obj) const;
  // Raises EVqxError on a read-only property and EConvertError on a value that does not
  // convert (an enumeration ordinal out of range, for one).
  void Set(Persistent& obj, const Variant& value) const;
  // Component and Object kinds. Setting an Object property copies the source into the
  // owned object; setting a Component property stores the reference (null when `value`
  // is not of the declared class).
  Persistent* GetObject(const Persistent& obj) const;
  void SetObject(Persistent& obj, Persistent* value) const;
  StringList* GetStrings(const Persistent& obj) const;  // StringList kind
  // Value kinds: whether `a` and `b` (both of the declaring class or derived from it) hold the
  // same value, compared as the values themselves (Float and DateTime within 0.000001), with
  // no Variant made; what comparing Get(a) with Get(b) would answer.
  bool SameValues(const Persistent& a, const Persistent& b) const {
    return SameValuesFn ? SameValuesFn(*this, a, b) : SameVariants(Kind, Get(a), Get(b));
  }
  // The same comparison of two values of a property of `kind` read as Variants.
  static bool SameVariants(PropKind kind, const Variant& a, const Variant& b);
};

class ClassInfo {
public:
  using Factory = Persistent* (*)(Persistent* owner);

  ClassInfo(std::string_view name, const ClassInfo* parent, Factory factory, std::vector<PropInfo> props);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  std::string_view Name() const noexcept { return FName; }
  const ClassInfo* Parent() const noexcept { return FParent; }
  // By position in the line of ancestors: casts by the class table ask for every object printed.
  bool InheritsFrom(const ClassInfo& base) const noexcept {
    const size_t depth = base.FLine.size() - 1;
    return depth < FLine.size() && FLine[depth] == &base;
  }

  // All published properties, base first, in declaration order.
  std::span<const PropInfo> Properties() const noexcept { return FProps; }
  const PropInfo* FindProperty(std::string_view name) const noexcept;  // ignoring case

  bool CanCreate() const noexcept { return FFactory != nullptr; }
  // A new instance; owned by `owner` when one is given (the owner frees what it owns),
  // else by the caller. Raises EVqxError for abstract classes.
  Persistent* Create(Persistent* owner = nullptr) const;

private:
  std::string FName;
  const ClassInfo* FParent;
  Factory FFactory;
  std::vector<PropInfo> FProps;
  std::vector<std::pair<std::string, std::uint32_t>> FLookup;  // lower-case name -> index
  std::vector<const ClassInfo*> FLine;  // the root class first, this one last
};

class Persistent {
public:
  // Components are referenced by name in files; everything else is nested by value.
  static constexpr bool kIsComponent = false;

  virtual ~Persistent() = default;
  static const ClassInfo& StaticClass();
  virtual const ClassInfo& ClassType() const { return StaticClass(); }

  std::string_view ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const ClassInfo& base) const { return ClassType().InheritsFrom(base); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  // Copies what `source` holds into this object. The default copies every published
  // property that both classes share (nested objects recursively); classes with more
  // state override it.
  virtual void Assign(const Persistent& source);

  // Values a class stores outside its published properties, as records (a name and a
  // value) of the binary property stream. Reading answers false for a name the class does
  // not define; the caller then skips the value.
  virtual void WriteDefinedProperties(PropWriter&) const {}
  virtual bool ReadDefinedProperty(std::string_view /*name*/, PropReader&) { return false; }

protected:
  void AssignProperties(const Persistent& source);
};

// `obj` as a T when its reflected class is T's or one derived from it, else null: a cast by
// the class table (T declares its own), for the paths run for every object of a report.
template <class T, class From>
T* vqxAs(From* obj) noexcept {
  return obj && obj->template Is<std::remove_const_t<T>>() ? static_cast<T*>(obj) : nullptr;
}

// Put at the top of a reflected class's body; leaves the access public.
#define VQX_CLASS(T)                                                \
public:                                                             \
  static const ::vqx::ClassInfo& StaticClass();                     \
  const ::vqx::ClassInfo& ClassType() const override { return StaticClass(); }

}  // namespace vqx
