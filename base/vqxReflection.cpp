/*
 * Looks up, reads, writes and copies published properties through the table of PropInfo records
 * that a ClassInfo owns. A call goes from an object's ClassType() to a record found by name, and
 * from there through that record's function pointers. The ClassInfo constructor builds the name
 * index and the line of ancestors, on which FindProperty and InheritsFrom rely. Persistent::Assign
 * joins these parts, pairing the records of two objects by name and kind.
 */
#include "base/vqxReflection.h"

#include <algorithm>
#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"

namespace vqx {

std::string_view PropKindName(PropKind kind) noexcept {
  // In the order of PropKind's values, which index the array without a check; a change to that
  // enumeration needs the same change here.
  static constexpr std::string_view kNames[] = {"Integer", "Int64",   "Boolean",   "Float",  "DateTime",
                                                "String",  "Enum",    "Set",       "Char",   "Variant",
                                                "Component", "Object", "StringList", "Event"};
  return kNames[static_cast<size_t>(kind)];
}

// ---- enumerations -------------------------------------------------------------------------

int EnumInfo::IndexOf(std::string_view name) const noexcept {
  for (size_t i = 0; i < Values.size(); ++i)
    if (SameText(Values[i], name)) return static_cast<int>(i);
  return -1;
}

std::string_view EnumInfo::NameOf(int ordinal) const noexcept {
  if (ordinal < 0 || ordinal >= Count()) return {};
  return Values[static_cast<size_t>(ordinal)];
}

// ---- properties -----------------------------------------------------------------------------

std::string_view PropInfo::TypeName() const noexcept {
  // A declared type name wins; the kind decides only when there is none, and an Enum or Set
  // without its EnumInfo then shows as "Integer".
  if (!Type.empty()) return Type;
  switch (Kind) {
    case PropKind::Enum:
    case PropKind::Set: return Enum ? Enum->Name : std::string_view("Integer");
    case PropKind::Component:
    case PropKind::Object: return ObjectClass ? ObjectClass().Name() : std::string_view("TObject");
    case PropKind::Float: return "Double";
    case PropKind::DateTime: return "TDateTime";
    case PropKind::StringList: return "TStrings";
    case PropKind::Event: return "TvqxNotifyEvent";
    default: return PropKindName(Kind);
  }
}

bool PropInfo::IsDefault(const Persistent& obj) const {
  // Without a getter the answer is false, where Get would raise.
  if (!HasDefault || !GetFn) return false;
  return GetFn(*this, obj) == Default;
}

Variant PropInfo::Get(const Persistent& obj) const {
  if (!GetFn) throw EVqxError("Property " + std::string(Name) + " has no value of its own");
  return GetFn(*this, obj);
}

bool PropInfo::SameVariants(PropKind kind, const Variant& a, const Variant& b) {
  // Float 1.0 and 1.0000005 count as the same, 1.0 and 1.00001 do not.
  if (kind == PropKind::Float || kind == PropKind::DateTime) return std::fabs(a.ToDouble() - b.ToDouble()) <= 0.000001;
  return a == b;
}

void PropInfo::Set(Persistent& obj, const Variant& value) const {
  if (ReadOnly || !SetFn) throw EVqxError("Property " + std::string(Name) + " is read-only");
  SetFn(*this, obj, value);
}

// A missing accessor gives null instead of raising, so AssignProperties can ask first and test the
// result.
Persistent* PropInfo::GetObject(const Persistent& obj) const { return GetObjectFn ? GetObjectFn(obj) : nullptr; }

void PropInfo::SetObject(Persistent& obj, Persistent* value) const {
  if (ReadOnly || !SetObjectFn) throw EVqxError("Property " + std::string(Name) + " is read-only");
  SetObjectFn(obj, value);
}

StringList* PropInfo::GetStrings(const Persistent& obj) const { return GetStringsFn ? GetStringsFn(obj) : nullptr; }

namespace reflect {

void OutOfRange(const PropInfo& p, const Variant& v) {
  throw EConvertError("Value " + v.ToString() + " is out of range for property " + std::string(p.Name));
}

// Brings a declared default to one Variant form per kind, for example an enumeration's to its
// integer ordinal and an event's to a string.
Variant NormalizeDefault(PropKind kind, const Variant& v) {
  switch (kind) {
    case PropKind::Integer:
    case PropKind::Enum:
    case PropKind::Set: return Variant(v.ToInt());
    case PropKind::Int64: return Variant(v.ToInt64());
    case PropKind::Boolean: return Variant(v.ToBool());
    case PropKind::Float: return Variant(v.ToDouble());
    case PropKind::DateTime: return Variant::FromDateTime(v.ToDouble());
    case PropKind::Char: return Variant::FromChar(v.ToChar());
    case PropKind::String:
    case PropKind::Event:
    case PropKind::StringList: return Variant(v.ToString());
    case PropKind::Variant: return v;
    case PropKind::Component:
    case PropKind::Object: break;
  }
  throw EVqxError("Object properties have no default value");
}

}  // namespace reflect

// ---- classes --------------------------------------------------------------------------------

ClassInfo::ClassInfo(std::string_view name, const ClassInfo* parent, Factory factory, std::vector<PropInfo> props)
    : FName(name), FParent(parent), FFactory(factory), FProps(std::move(props)) {
  // The parent's line is copied, so the parent must be fully built first. A class at depth 2 has a
  // line of three entries, itself at index 2, and InheritsFrom needs to compare just that one
  // slot.
  if (parent) FLine = parent->FLine;
  FLine.push_back(this);
  FLookup.reserve(FProps.size());
  for (size_t i = 0; i < FProps.size(); ++i) {
    FProps[i].Index = static_cast<int>(i);
    FLookup.emplace_back(AsciiLower(FProps[i].Name), static_cast<std::uint32_t>(i));
  }
  // Sorted for the binary search in FindProperty. Equal names order by index, so the one declared
  // earlier is found.
  std::sort(FLookup.begin(), FLookup.end());
}

const PropInfo* ClassInfo::FindProperty(std::string_view name) const noexcept {
  // The key is folded on the stack, without allocating; a name over 64 bytes is answered as
  // unknown.
  char lower[64];
  if (name.size() > sizeof lower) return nullptr;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  const std::string_view key(lower, name.size());
  auto it = std::lower_bound(FLookup.begin(), FLookup.end(), key,
                             [](const auto& entry, std::string_view k) { return std::string_view(entry.first) < k; });
  // The search stops at the first entry not below the key, so "font" could land on "fontsize";
  // hence the comparison.
  if (it == FLookup.end() || it->first != key) return nullptr;
  return &FProps[it->second];
}

Persistent* ClassInfo::Create(Persistent* owner) const {
  if (!FFactory) throw EVqxError("Cannot create an instance of abstract class " + FName);
  return FFactory(owner);
}

// ---- the root class ---------------------------------------------------------------------------

const ClassInfo& Persistent::StaticClass() {
  static const ClassInfo info = ClassDef<Persistent, Persistent>("TPersistent").Build();
  return info;
}

void Persistent::Assign(const Persistent& source) {
  if (&source == this) return;
  AssignProperties(source);
}

void Persistent::AssignProperties(const Persistent& source) {
  const ClassInfo& sourceClass = source.ClassType();
  for (const PropInfo& p : ClassType().Properties()) {
    // Looked up by name in the source's own class, so the two classes need not be related.
    const PropInfo* sp = sourceClass.FindProperty(p.Name);
    if (!sp || sp->Kind != p.Kind) continue;
    if (p.Kind == PropKind::Object) {
      Persistent* target = p.GetObject(*this);
      Persistent* from = sp->GetObject(source);
      // The owned object stays in place and takes over the contents through its own virtual
      // Assign.
      if (target && from && target != from) target->Assign(*from);
    } else if (p.Kind == PropKind::Component) {
      // Only the reference is copied; both objects then refer to the same component.
      if (!p.ReadOnly) p.SetObject(*this, sp->GetObject(source));
    } else if (!p.ReadOnly && p.SetFn && sp->GetFn) {
      p.Set(*this, sp->Get(source));
    }
  }
}

}  // namespace vqx
