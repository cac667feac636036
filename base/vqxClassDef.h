#pragma once
// Declaring a reflected class: include this in the .cpp that defines StaticClass().
//
//   const ClassInfo& TShape::StaticClass() {
//     static const ClassInfo info = ClassDef<TShape, TvqxView>("TShape")
//         .Prop<&TShape::FShape>("Shape").Enum(kShapeKinds).Default(skRectangle)
//         .Prop<&TShape::GetCurve, &TShape::SetCurve>("Curve").Default(2)
//         .Prop<&TShape::FOnClick>("OnClick").Event()
//         .Build();
//     return info;
//   }
//
// A property is a data member, or a getter with an optional setter (none: read-only). Its
// kind follows from the C++ type: bool, integers, double, std::string, char32_t, Variant,
// enumerations, SetOf<>, StringList, nested objects (by value, unique_ptr or pointer) and
// pointers to components (references). Modifiers apply to the property declared last.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/vqxError.h"
#include "base/vqxReflection.h"
#include "base/vqxSet.h"
#include "base/vqxStringList.h"

namespace vqx {
namespace reflect {

// Finds the value type behind a field or a const getter, without const or reference, so a getter
// returning const std::string& counts as std::string.
template <class M>
struct Member;
template <class C, class V>
struct Member<V C::*> {
  using Value = std::remove_cvref_t<V>;
};
template <class C, class R>
struct Member<R (C::*)() const> {
  using Value = std::remove_cvref_t<R>;
};
// noexcept is part of a function's type, so such a getter needs a form of its own; otherwise the
// field form would match it, with the function type as its value.
template <class C, class R>
struct Member<R (C::*)() const noexcept> {
  using Value = std::remove_cvref_t<R>;
};

// Keeps the setter's parameter type as declared, so AssignObject can tell a setter that takes a
// pointer from one that takes a reference.
template <class S>
struct SetterArg;
template <class C, class A>
struct SetterArg<void (C::*)(A)> {
  using Type = A;
};
template <class C, class A>
struct SetterArg<void (C::*)(A) noexcept> {
  using Type = A;
};

template <class V>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<SetOf<E>> : std::true_type {};

// Plain values give void, which is not derived from Persistent, so they fail the object tests in
// KindOf without a compile error.
template <class V>
struct Pointee {
  using Type = void;
};
template <class U>
struct Pointee<U*> {
  using Type = U;
};
template <class U>
struct Pointee<std::unique_ptr<U>> {
  using Type = U;
};

// The persistent class a nested-object or reference property holds, or void.
template <class V>
using ObjectType = std::conditional_t<std::is_base_of_v<Persistent, V>, V, typename Pointee<V>::Type>;

// The order matters: bool and char32_t are integral types too and must be tested before the
// general integer case. A component held by pointer is a reference to it, while one held by value
// or unique_ptr is a nested object.
template <class V>
constexpr PropKind KindOf() {
  if constexpr (std::is_same_v<V, bool>) return PropKind::Boolean;
  else if constexpr (std::is_same_v<V, char32_t>) return PropKind::Char;
  else if constexpr (std::is_integral_v<V>) return sizeof(V) > 4 ? PropKind::Int64 : PropKind::Integer;
  else if constexpr (std::is_floating_point_v<V>) return PropKind::Float;
  else if constexpr (std::is_same_v<V, std::string>) return PropKind::String;
  else if constexpr (std::is_same_v<V, Variant>) return PropKind::Variant;
  else if constexpr (std::is_enum_v<V>) return PropKind::Enum;
  else if constexpr (IsSet<V>::value) return PropKind::Set;
  else if constexpr (std::is_same_v<V, StringList> || std::is_same_v<V, StringList*>) return PropKind::StringList;
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Persistent, ObjectType<V>>)
    return ObjectType<V>::kIsComponent ? PropKind::Component : PropKind::Object;
  else if constexpr (std::is_base_of_v<Persistent, ObjectType<V>>) return PropKind::Object;
  else static_assert(sizeof(V) == 0, "this C++ type has no property kind");
}

// decltype(auto) keeps references, so a field comes back as the member itself. AsObject and
// AsStrings hand out its address, which with a plain auto would belong to a temporary.
template <class T, auto G>
decltype(auto) Read(const T& t) {
  if constexpr (std::is_member_object_pointer_v<decltype(G)>) return (t.*G);
  else return (t.*G)();
}

// Enumerations travel as their ordinal and sets as their bit mask. A double looks the same for a
// number and a date, so only the property's kind can tell them apart.
template <class V>
Variant ToVariant(const PropInfo& p, const V& v) {
  if constexpr (std::is_enum_v<V>) return Variant(static_cast<std::int32_t>(v));
  else if constexpr (IsSet<V>::value) return Variant(static_cast<std::int32_t>(v.Bits()));
  else if constexpr (std::is_same_v<V, char32_t>) return Variant::FromChar(v);
  else if constexpr (std::is_floating_point_v<V>)
    return p.Kind == PropKind::DateTime ? Variant::FromDateTime(v) : Variant(static_cast<double>(v));
  else return Variant(v);
}

[[noreturn]] void OutOfRange(const PropInfo& p, const Variant& v);

// The way back from ToVariant, used when a property is written. Narrow integers, enumerations and
// sets are checked before the cast, so a value that does not fit raises instead of being cut.
template <class V>
V FromVariant(const PropInfo& p, const Variant& v) {
  if constexpr (std::is_same_v<V, bool>) return v.ToBool();
  else if constexpr (std::is_same_v<V, char32_t>) return v.ToChar();
  else if constexpr (std::is_same_v<V, std::int32_t>) return v.ToInt();
  else if constexpr (std::is_integral_v<V>) {
    const std::int64_t i = v.ToInt64();
    // For a std::uint8_t property 300 is above 255 and raises, where the cast alone would store
    // 44. Eight-byte types skip the check.
    if constexpr (sizeof(V) < 8)
      if (i < std::numeric_limits<V>::min() || i > std::numeric_limits<V>::max()) OutOfRange(p, v);
    return static_cast<V>(i);
  } else if constexpr (std::is_floating_point_v<V>) return static_cast<V>(v.ToDouble());
  else if constexpr (std::is_same_v<V, std::string>) return v.ToString();
  else if constexpr (std::is_same_v<V, Variant>) return v;
  else if constexpr (std::is_enum_v<V>) {
    const std::int32_t i = v.ToInt();
    // Valid ordinals run from 0 to Count() - 1: with three names, 2 passes and 3 raises.
    if (i < 0 || (p.Enum && i >= p.Enum->Count())) OutOfRange(p, v);
    return static_cast<V>(i);
  } else if constexpr (IsSet<V>::value) {
    const std::int64_t bits = v.ToInt64();
    const int count = p.Enum ? p.Enum->Count() : 32;
    // No bit may be set beyond the named ones: with three names 7 >> 3 is 0 and passes, while 8 >>
    // 3 is 1 and raises. The count < 32 test leaves larger sets to the 32-bit bound.
    if (bits < 0 || (count < 32 && (bits >> count) != 0) || bits > 0xFFFFFFFFLL) OutOfRange(p, v);
    return V::FromBits(static_cast<std::uint32_t>(bits));
  }
}

// Reading gives a const object, but callers change the nested object through this pointer, hence
// the casts. A null pointer or empty unique_ptr comes out as null.
template <class X>
Persistent* AsObject(const X& x) {
  if constexpr (std::is_pointer_v<X>) return const_cast<std::remove_const_t<std::remove_pointer_t<X>>*>(x);
  else if constexpr (std::is_base_of_v<Persistent, X>) return const_cast<X*>(&x);
  else return x.get();  // unique_ptr
}

// The text accessors dereference the result, so a property held by pointer must have its list
// before it is read or written.
template <class X>
StringList* AsStrings(const X& x) {
  if constexpr (std::is_pointer_v<X>) return x;
  else return const_cast<StringList*>(&x);
}

Variant NormalizeDefault(PropKind kind, const Variant& v);

}  // namespace reflect

template <class T, class Base = Persistent>
class ClassDef {
  static_assert(std::is_base_of_v<Persistent, T>);

public:
  // Asking for Base::StaticClass() builds the base's description first if need be. The list is
  // copied, so modifiers here leave the base class unchanged. The name is only viewed and must
  // outlive the ClassInfo.
  explicit ClassDef(std::string_view name) : FName(name) {
    if constexpr (!std::is_same_v<T, Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      const auto inherited = Base::StaticClass().Properties();
      FProps.assign(inherited.begin(), inherited.end());
    }
  }

  template <auto G, auto S = nullptr>
  ClassDef& Prop(std::string_view name) {
    using V = typename reflect::Member<decltype(G)>::Value;
    constexpr PropKind kind = reflect::KindOf<V>();
    constexpr bool isField = std::is_member_object_pointer_v<decltype(G)>;
    constexpr bool hasSetter = !std::is_same_v<decltype(S), std::nullptr_t>;

    PropInfo p;
    p.Name = name;
    p.Kind = kind;
    if constexpr (kind == PropKind::Component || kind == PropKind::Object) {
      using U = reflect::ObjectType<V>;
      p.ObjectClass = &U::StaticClass;
      p.GetObjectFn = [](const Persistent& o) { return reflect::AsObject(reflect::Read<T, G>(static_cast<const T&>(o))); };
      p.SetObjectFn = [](Persistent& o, Persistent* value) { AssignObject<U, G, S>(static_cast<T&>(o), value); };
      if constexpr (kind == PropKind::Component && !hasSetter && !isField) p.ReadOnly = true;
    } else if constexpr (kind == PropKind::StringList) {
      p.GetStringsFn = [](const Persistent& o) { return reflect::AsStrings(reflect::Read<T, G>(static_cast<const T&>(o))); };
      p.GetFn = [](const PropInfo&, const Persistent& o) {
        return Variant(reflect::AsStrings(reflect::Read<T, G>(static_cast<const T&>(o)))->Text());
      };
      // A list behind a setter (one whose owner must hear of every change) is set through it.
      p.SetFn = [](const PropInfo&, Persistent& o, const Variant& v) {
        if constexpr (hasSetter) {
          StringList lines;
          lines.SetText(v.ToString());
          (static_cast<T&>(o).*S)(lines);
        } else {
          reflect::AsStrings(reflect::Read<T, G>(static_cast<const T&>(o)))->SetText(v.ToString());
        }
      };
    } else {
      p.GetFn = [](const PropInfo& info, const Persistent& o) {
        return reflect::ToVariant<V>(info, reflect::Read<T, G>(static_cast<const T&>(o)));
      };
      // Floats within the tolerance the serializer writes them with.
      p.SameValuesFn = [](const PropInfo&, const Persistent& a, const Persistent& b) {
        const auto& x = reflect::Read<T, G>(static_cast<const T&>(a));
        const auto& y = reflect::Read<T, G>(static_cast<const T&>(b));
        if constexpr (std::is_floating_point_v<V>) return std::fabs(static_cast<double>(x) - static_cast<double>(y)) <= 0.000001;
        else if constexpr (reflect::IsSet<V>::value) return x.Bits() == y.Bits();
        else return x == y;
      };
      if constexpr (hasSetter || isField) {
        p.SetFn = [](const PropInfo& info, Persistent& o, const Variant& v) {
          T& t = static_cast<T&>(o);
          if constexpr (hasSetter) (t.*S)(reflect::FromVariant<V>(info, v));
          else t.*G = reflect::FromVariant<V>(info, v);
        };
      } else {
        p.ReadOnly = true;
      }
      if constexpr (kind == PropKind::String) {
        p.Default = Variant("");
        p.HasDefault = true;
      }
    }
    FProps.push_back(std::move(p));
    FLast = FProps.size() - 1;
    return *this;
  }

  ClassDef& Default(const Variant& value) {
    // The kind is read now, so DateTime() or Event() belongs before Default().
    Last().Default = reflect::NormalizeDefault(Last().Kind, value);
    Last().HasDefault = true;
    return *this;
  }
  template <class E>
    requires std::is_enum_v<E>
  ClassDef& Default(E value) {
    return Default(Variant(static_cast<std::int32_t>(value)));
  }
  template <class E>
  ClassDef& Default(SetOf<E> value) {
    return Default(Variant(static_cast<std::int32_t>(value.Bits())));
  }
  // Also removes a default that was inherited, or that Prop gave a string property.
  ClassDef& NoDefault() {
    Last().HasDefault = false;
    Last().Default = Variant();
    return *this;
  }
  // Only the address is kept, so the names must live as long as the ClassInfo.
  ClassDef& Enum(const EnumInfo& info) {
    Last().Enum = &info;
    return *this;
  }
  ClassDef& Type(std::string_view typeName) {
    Last().Type = typeName;
    return *this;
  }
  // Changes the kind alone; the accessors stay those Prop chose for the C++ type.
  ClassDef& Event() {
    Last().Kind = PropKind::Event;
    return *this;
  }
  // Works after Prop because ToVariant looks at the kind on each read, not when the accessor is
  // made.
  ClassDef& DateTime() {
    Last().Kind = PropKind::DateTime;
    return *this;
  }
  ClassDef& ReadOnly() {
    Last().ReadOnly = true;
    return *this;
  }
  ClassDef& NotStored() {
    Last().StoredFlag = false;
    return *this;
  }
  template <auto Fn>
  ClassDef& Stored() {
    // The member function is asked about the object at hand, so the answer can follow its state,
    // unlike the fixed flag of NotStored.
    Last().Stored = [](const Persistent& o) { return (static_cast<const T&>(o).*Fn)(); };
    return *this;
  }
  // Makes an inherited property the target of the modifiers that follow (a new default,
  // storage rule, ...); it keeps its place in the order.
  ClassDef& Override(std::string_view name) {
    FLast = IndexOf(name);
    return *this;
  }
  // Moves an inherited property in front of another, for a class that publishes its
  // inherited subset in an order of its own.
  ClassDef& MoveBefore(std::string_view name, std::string_view before) {
    const auto from = FProps.begin() + static_cast<std::ptrdiff_t>(IndexOf(name));
    const auto to = FProps.begin() + static_cast<std::ptrdiff_t>(IndexOf(before));
    // With A B C D, moving D before B rotates the last three into A D B C; moving A before D
    // rotates the first three into B C A D.
    if (from > to) std::rotate(to, from, from + 1);
    else if (from < to) std::rotate(from, from + 1, to);
    // Positions have shifted, so the old index could mark another property. A modifier right after
    // this raises until Prop or Override picks a target.
    FLast = npos;
    return *this;
  }
  // Unpublishes an inherited property.
  ClassDef& Hide(std::string_view name) {
    FProps.erase(FProps.begin() + static_cast<std::ptrdiff_t>(IndexOf(name)));
    FLast = npos;
    return *this;
  }

  ClassInfo Build() {
    ClassInfo::Factory factory = nullptr;
    if constexpr (!std::is_abstract_v<T>) {
      // A class with an OwnerType is created through a constructor taking that owner. If it has
      // none, the factory stays null and a default constructor is not tried, as for abstract
      // classes.
      if constexpr (requires { typename T::OwnerType; }) {
        if constexpr (std::is_constructible_v<T, typename T::OwnerType*>) {
          factory = [](Persistent* owner) -> Persistent* {
            auto* typed = dynamic_cast<typename T::OwnerType*>(owner);
            // A null owner is accepted and passed on; only an owner of the wrong class raises.
            if (owner && !typed) throw EVqxError("Invalid owner for class " + std::string(T::StaticClass().Name()));
            return new T(typed);
          };
        }
      } else if constexpr (std::is_default_constructible_v<T>) {
        factory = [](Persistent*) -> Persistent* { return new T(); };
      }
    }
    // Checked here because Enum() comes after Prop(), so the names cannot be demanded earlier.
    // Inherited properties are checked as well.
    for (const PropInfo& p : FProps)
      if ((p.Kind == PropKind::Enum || p.Kind == PropKind::Set) && !p.Enum)
        throw std::logic_error("enumeration property without value names: " + std::string(p.Name));
    const ClassInfo* parent = nullptr;
    if constexpr (!std::is_same_v<T, Base>) parent = &Base::StaticClass();
    return ClassInfo(FName, parent, factory, std::move(FProps));
  }

private:
  static constexpr size_t npos = static_cast<size_t>(-1);

  PropInfo& Last() {
    if (FLast == npos) throw std::logic_error("property modifier without a property");
    return FProps[FLast];
  }

  // Exact, case-sensitive search. A misspelt name raises when the class is first described, so it
  // cannot pass unnoticed.
  size_t IndexOf(std::string_view name) const {
    for (size_t i = 0; i < FProps.size(); ++i)
      if (FProps[i].Name == name) return i;
    throw std::logic_error("no inherited property " + std::string(name));
  }

  template <class U, auto G, auto S>
  static void AssignObject(T& t, Persistent* value) {
    using V = typename reflect::Member<decltype(G)>::Value;
    constexpr bool hasSetter = !std::is_same_v<decltype(S), std::nullptr_t>;
    // A null value and one of the wrong class both become null here: a reference is then cleared,
    // while a nested object is left as it was.
    U* typed = dynamic_cast<U*>(value);
    if constexpr (reflect::KindOf<V>() == PropKind::Component) {
      if constexpr (hasSetter) (t.*S)(typed);
      else if constexpr (std::is_member_object_pointer_v<decltype(G)>) t.*G = typed;
    } else {
      if (!typed) return;
      if constexpr (hasSetter) {
        using A = typename reflect::SetterArg<decltype(S)>::Type;
        if constexpr (std::is_pointer_v<A>) (t.*S)(typed);
        else (t.*S)(*typed);
      } else if (Persistent* target = reflect::AsObject(reflect::Read<T, G>(t))) {
        // With no setter the nested object stays in place and takes over the contents. Assigning
        // it to itself is skipped, and so is a property with no object.
        if (target != typed) target->Assign(*typed);
      }
    }
  }

  std::string_view FName;
  std::vector<PropInfo> FProps;
  size_t FLast = npos;
};

}  // namespace vqx
