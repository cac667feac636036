/*
 * Turns component trees into XML items and back through the property table of each object's class,
 * normally leaving out values that equal an ancestor's or the declared default. Writing goes from
 * WriteRootComponent through DoWrite to ObjToXML, which builds one object's attribute text and
 * calls AppendProperty, the two recursing into nested objects under a dotted prefix. Reading goes
 * from ReadRootComponent through DoRead and XMLToObj to ApplyAttribute, which handles a single
 * attribute. References are queued as fixups and resolved by name after the tree is built, since
 * the target may come later. FOwner is the scope for names in both directions.
 */
#include "report/vqxXMLSerializer.h"
#include "report/res/vqxRes.h"

#include <algorithm>
#include <cmath>

#include "base/vqxClassRegistry.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxPropStream.h"
#include "base/vqxReflection.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPicture.h"
#include "report/vqxComponent.h"
#include "report/vqxXML.h"

namespace vqx {

// A reference waiting for its target. Obj and Prop are not owned, so the object must stay alive
// until FixupReferences or ClearFixups has emptied the queue.
struct TvqxXMLSerializer::Fixup {
  Persistent* Obj;
  const PropInfo* Prop;
  // Already unescaped; empty or "nil" stands for a null reference.
  std::string Name;
};

namespace {

// The list is built on first use, so a module can register during static initialisation. The
// pointers are not owned: a module has to be unregistered before it is destroyed.
std::vector<TComponent*>& GlobalModules() {
  static std::vector<TComponent*> modules;
  return modules;
}

// A "PropData" stream of one empty "Value" string stands for the text "default".
constexpr std::string_view kEmptyValueRecord = "0556616C75650600";
constexpr std::string_view kDefaultValueRecord = "0556616C7565060764656661756C74";

// Floats and dates are equal within 0.000001, so rounding noise does not produce an attribute:
// 10.0000005 equals 10, while 10.00001 does not.
bool SameValue(const PropInfo& p, const Variant& a, const Variant& b) {
  if (p.Kind == PropKind::Float || p.Kind == PropKind::DateTime) return std::fabs(a.ToDouble() - b.ToDouble()) <= 0.000001;
  return a == b;
}

// The attribute text of a value kind: decimal, "1"/"0", the value's name, float text or
// escaped text.
std::string ValueText(const PropInfo& p, const Variant& v) {
  switch (p.Kind) {
    case PropKind::Boolean: return v.ToBool() ? "1" : "0";
    case PropKind::Enum: return std::string(p.Enum ? p.Enum->NameOf(v.ToInt()) : std::string_view());
    case PropKind::Float:
    case PropKind::DateTime: return FloatToStr(v.ToDouble());
    // A character is written as its code, so 'A' becomes 65.
    case PropKind::Char: return IntToStr(static_cast<std::int64_t>(v.ToChar()));
    case PropKind::Integer:
    case PropKind::Int64:
    // A set is written as its bit mask: with bits 0 and 2 on, the text is 5.
    case PropKind::Set: return IntToStr(v.ToInt64());
    default: return vqxStrToXML(v.ToString());
  }
}

// Ordinal from a decimal number or a value name; -1 when neither.
int EnumOrdinal(const PropInfo& p, std::string_view text) {
  // A number is tried before the names and is returned unchecked, so "99" gives 99 even for a
  // small enumeration; ApplyAttribute does the range check.
  std::int32_t n;
  if (TryStrToInt(text, n)) return n;
  if (p.Kind == PropKind::Boolean) {
    if (SameText(text, "True")) return 1;
    if (SameText(text, "False")) return 0;
    return -1;
  }
  return p.Enum ? p.Enum->IndexOf(text) : -1;
}

}  // namespace

// ---- names and hexadecimal ------------------------------------------------------------------------

void vqxRegisterGlobalModule(TComponent* module) {
  auto& m = GlobalModules();
  // Null and repeated registrations are ignored. The order of registration matters, since
  // vqxFindComponent takes the first module whose name matches.
  if (module && std::find(m.begin(), m.end(), module) == m.end()) m.push_back(module);
}

void vqxUnregisterGlobalModule(TComponent* module) noexcept {
  auto& m = GlobalModules();
  m.erase(std::remove(m.begin(), m.end(), module), m.end());
}

// The name is plain when the owner is missing, is `root` itself, is the owner of `root` or is its
// report; a global module's component gets "Module.Name". For other owners the result is empty,
// which FixupReferences reads as a null reference.
std::string vqxGetFullName(const TComponent* root, const TComponent* component) {
  if (!component) return {};
  const TComponent* owner = component->Owner();
  if (!owner || owner == root || (root && owner == root->Owner())) return component->Name();
  if (const auto* r = dynamic_cast<const TvqxComponent*>(root); r && owner == r->ReportNode()) return component->Name();
  const auto& m = GlobalModules();
  if (std::find(m.begin(), m.end(), owner) != m.end()) return owner->Name() + "." + component->Name();
  return {};
}

TComponent* vqxFindComponent(TvqxComponent* owner, std::string_view name) {
  if (name.find('.') != std::string_view::npos) {
    // "Module.Name" or "Module.Frame.Name".
    std::vector<std::string_view> parts;
    // Cuts the name at its dots: "Data.Frame1.Query" gives three parts, and a trailing dot gives
    // an empty last one.
    for (size_t start = 0;;) {
      const size_t dot = name.find('.', start);
      parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    if (parts.size() > 3) return nullptr;
    for (TComponent* module : GlobalModules()) {
      if (!SameText(module->Name(), parts[0])) continue;
      TComponent* scope = parts.size() == 3 ? module->FindComponent(parts[1]) : module;
      // The first module of that name decides: when it lacks the component, a later module with
      // the same name is not tried.
      return scope ? scope->FindComponent(parts.back()) : nullptr;
    }
    return nullptr;
  }
  if (!owner) return nullptr;
  if (TComponent* c = owner->FindComponent(name)) return c;
  // A report also searches its own owner, the counterpart of vqxGetFullName writing a plain name
  // for components owned there.
  if (owner->AsReport() && owner->Owner()) return owner->Owner()->FindComponent(name);
  return nullptr;
}

std::string vqxStreamToString(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The unsigned cast keeps `b >> 4` between 0 and 15 for bytes above 127, where a signed char
    // would give a negative index.
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = kDigits[b >> 4];
    out[2 * i + 1] = kDigits[b & 15];
  }
  return out;
}

// The inverse of vqxStreamToString, accepting lower case digits too. An odd length or a character
// that is no digit raises EConvertError before any bytes are returned.
std::string vqxStringToStream(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) throw EConvertError("Invalid hexadecimal data");
  std::string out(text.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) throw EConvertError("Invalid hexadecimal data");
    // High digit first: "1F" gives 1 * 16 + 15 = 31.
    out[i] = static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// ---- the serializer -------------------------------------------------------------------------------

TvqxXMLSerializer::TvqxXMLSerializer(Stream* stream) : FStream(stream) {}

// Defaulted here because destroying the fixup queue needs the full type of Fixup, which is defined
// above.
TvqxXMLSerializer::~TvqxXMLSerializer() = default;

// Works on a copy, so FErrors keeps its order and duplicates. The result is sorted, not in order
// of occurrence, and holds at most kMaxErrors messages plus one line counting the rest: five
// distinct messages over the limit end in a line for 5 more.
StringList TvqxXMLSerializer::Errors() const {
  std::vector<std::string> lines = FErrors;
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  StringList result;
  const size_t shown = std::min(lines.size(), kMaxErrors);
  for (size_t i = 0; i < shown; ++i) result.Add(lines[i]);
  if (lines.size() > shown) result.Add(vqxGetFormatted("xrMoreErrors", std::to_string(lines.size() - shown)));
  return result;
}

void TvqxXMLSerializer::AppendProperty(std::string& out, const Persistent& obj, const PropInfo& p,
                                       std::string_view prefix, const Persistent* ancestor) {
  if (!p.IsStored(obj)) return;
  // The ancestor may be of another class, so the property is looked up in its own table. One that
  // is absent or of another kind counts as no ancestor value, and the declared default decides
  // instead.
  const PropInfo* ap = ancestor ? ancestor->ClassType().FindProperty(p.Name) : nullptr;
  if (ap && ap->Kind != p.Kind) ap = nullptr;
  // With SaveAncestorOnly the values come from the ancestor, though whether the property is stored
  // was still asked of `obj`.
  const Persistent& src = (SaveAncestorOnly && ap) ? *ancestor : obj;

  switch (p.Kind) {
    case PropKind::Object: {
      const Persistent* sub = p.GetObject(src);
      if (!sub) return;
      const Persistent* ancestorSub = ap ? ap->GetObject(*ancestor) : nullptr;
      // The prefix grows with each level: a property Font holding an object whose Size is 10 is
      // written as Font.Size="10", which ApplyAttribute takes apart again.
      const std::string nested = std::string(prefix) + std::string(p.Name) + ".";
      out += ObjToXML(*sub, nested, ancestorSub);
      return;
    }
    case PropKind::StringList: {
      const StringList* lines = p.GetStrings(src);
      if (!lines) return;
      const std::string text = lines->JoinedText();
      if (!SerializeDefaultValues) {
        if (ap) {
          // A list emptied against a filled ancestor differs from it and is written as an empty
          // text; skipping it would let the ancestor's lines come back on reading.
          if (const StringList* al = ap->GetStrings(*ancestor); al && al->JoinedText() == text) return;
        } else if (lines->Empty()) {
          return;
        }
      }
      vqxAppendAttr(out, {prefix, p.Name, ".Text"}, vqxStrToXML(text));
      return;
    }
    case PropKind::Component: {
      const auto* ref = vqxAs<const TComponent>(p.GetObject(src));
      std::string value;
      if (ap) {
        const auto* aref = vqxAs<const TComponent>(ap->GetObject(*ancestor));
        // References to two components of the same name are equal, since the ancestor's one may be
        // a different object in a parallel tree.
        if (!SerializeDefaultValues && (ref == aref || (ref && aref && SameText(ref->Name(), aref->Name())))) return;
        // An inherited reference that was cleared must be written explicitly as "nil", or reading
        // would keep the ancestor's.
        value = ref ? vqxGetFullName(FOwner, ref) : "nil";
      } else {
        if (!ref && !SerializeDefaultValues) return;
        value = vqxGetFullName(FOwner, ref);
      }
      vqxAppendAttr(out, {prefix, p.Name}, vqxStrToXML(value));
      return;
    }
    default: {
      const Variant v = p.Get(src);
      // An ancestor's value takes the place of the default: equal values are skipped, unless
      // WriteUndefaulted is on and the property has no default. Without an ancestor, floats, dates
      // and variants are written even at their default.
      if (!SerializeDefaultValues) {
        if (ap) {
          if (SameValue(p, v, ap->Get(*ancestor)) && !(WriteUndefaulted && !p.HasDefault)) return;
        } else if (p.HasDefault && p.Kind != PropKind::Float && p.Kind != PropKind::DateTime &&
                   p.Kind != PropKind::Variant && v == p.Default) {
          return;
        }
      }
      vqxAppendAttr(out, {prefix, p.Name}, ValueText(p, v));
      return;
    }
  }
}

namespace {

// Marked as writing for the duration, so getters that depend on it answer stored values.
struct Writing {
  TvqxComponent* A;
  TvqxComponent* B;
  // Either pointer may be null, because an object or its ancestor need not be a component.
  Writing(TvqxComponent* a, TvqxComponent* b) : A(a), B(b) {
    if (A) A->SetIsWriting(true);
    if (B) B->SetIsWriting(true);
  }
  ~Writing() {
    if (A) A->SetIsWriting(false);
    if (B) B->SetIsWriting(false);
  }
  // A copy would clear the flags when it is destroyed, while the writing is still going on.
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
};

}  // namespace

// Gives one attribute with its leading blank, or an empty string when the value is skipped. Object
// properties give nothing here; ObjToXML expands them.
std::string TvqxXMLSerializer::PropertyToXML(const Persistent& obj, const PropInfo& p, const Persistent* ancestor) {
  const Writing writing(vqxAs<TvqxComponent>(const_cast<Persistent*>(&obj)),
                        vqxAs<TvqxComponent>(const_cast<Persistent*>(ancestor)));
  std::string out;
  if (p.Kind != PropKind::Object) AppendProperty(out, obj, p, {}, ancestor);
  return out;
}

std::string TvqxXMLSerializer::ObjToXML(const Persistent& obj, std::string_view prefix, const Persistent* ancestor) {
  auto* comp = vqxAs<TvqxComponent>(const_cast<Persistent*>(&obj));
  // Only components are looked up by name. Nested objects get their counterpart from
  // AppendProperty, which follows the same property in the ancestor.
  if (comp && !ancestor && OnGetAncestor) ancestor = OnGetAncestor(comp->Name());
  auto* ancestorComp = vqxAs<TvqxComponent>(const_cast<Persistent*>(ancestor));
  const Writing writing(comp, ancestorComp);

  std::string out;
  for (const PropInfo& p : obj.ClassType().Properties()) AppendProperty(out, obj, p, prefix, ancestor);

  if (comp && comp->HasTextAttribute()) {
    const TvqxComponent* textSource = (SaveAncestorOnly && ancestorComp) ? ancestorComp : comp;
    std::string text = textSource->TextAttribute();
    if (!(ancestorComp && !SaveAncestorOnly && ancestorComp->TextAttribute() == text)) {
      // One final line end is cut, after the comparison with the ancestor: "A\r\n" is written as
      // "A", and "A\r\n\r\n" keeps its first line end.
      if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
      vqxAppendAttr(out, {prefix, "Text"}, vqxStrToXML(text));
    }
  }

  // Such components leave this data to WriteNestedProperties, which DoWrite calls once the
  // attributes are done, so no PropData is written for them.
  const bool nested = comp && comp->ComponentStyle().Contains(cstNestedProps) && HandleNestedProperties;
  if (!nested) {
    PropWriter w;
    ((SaveAncestorOnly && ancestor) ? *ancestor : obj).WriteDefinedProperties(w);
    if (!w.Data().empty()) {
      bool same = false;
      if (ancestor && !SaveAncestorOnly) {
        PropWriter aw;
        ancestor->WriteDefinedProperties(aw);
        // The defined properties are compared as one block of bytes: a difference in one of them
        // writes them all.
        same = aw.Data() == w.Data();
      }
      if (!same) vqxAppendAttr(out, {prefix, "PropData"}, vqxStreamToString(w.Data()));
    }
  }
  return out;
}

// Attributes are applied in text order, so a repeated one overrides the earlier. When a value
// cannot be converted, those before it have already been set.
void TvqxXMLSerializer::XMLToObj(std::string_view text, Persistent& obj) {
  size_t pos = 0;
  TvqxXMLAttribute a;
  while (vqxNextAttribute(text, pos, a)) {
    try {
      ApplyAttribute(obj, a.Name, a.RawValue);
    } catch (const EConvertError& e) {
      // The value alone does not say where it is: name the object and the property.
      const auto* comp = dynamic_cast<const TvqxComponent*>(&obj);
      std::string where = comp && !comp->Name().empty() ? comp->Name() + "." : std::string();
      throw EConvertError(where + std::string(a.Name) + ": " + e.what());
    }
  }
}

// Counts the line feeds before the element's offset. Without a stream or a positive offset the
// answer is empty, and the message simply carries no line.
std::string TvqxXMLSerializer::LineOf(const TvqxXMLItem& item) const {
  if (!FStream || item.Offset() <= 0) return {};
  // The stream is shared with the caller, so its position is put back after counting.
  const std::int64_t saved = FStream->Position();
  FStream->SetPosition(0);
  std::int64_t line = 1;
  char buffer[16384];
  for (std::int64_t done = 0; done < item.Offset();) {
    // Reads stop exactly at the offset: for 20000 the blocks are 16384 and 3616 bytes.
    const size_t n = FStream->Read(buffer, static_cast<size_t>(std::min<std::int64_t>(sizeof buffer, item.Offset() - done)));
    if (n == 0) break;
    line += std::count(buffer, buffer + n, '\n');
    done += static_cast<std::int64_t>(n);
  }
  FStream->SetPosition(saved);
  return "line " + std::to_string(line) + ": ";
}

void TvqxXMLSerializer::Ignored(const Persistent& obj, std::string_view attribute) {
  const auto* comp = dynamic_cast<const TvqxComponent*>(&obj);
  // The cap keeps a file full of unknown attributes from growing the list without bound. Objects
  // that are not components have no name to report and are left out.
  if (!comp || FIgnored.size() >= kMaxErrors) return;
  const std::string who = comp->Name().empty() ? std::string(comp->ClassName()) : comp->Name();
  FIgnored.push_back(who + ": " + std::string(attribute));
}

void TvqxXMLSerializer::ApplyAttribute(Persistent& obj, std::string_view name, std::string_view raw) {
  // Kept whole for the report in Ignored, since the loop below shortens `name`.
  const std::string_view attribute = name;
  Persistent* target = &obj;
  // Walk the dotted path through nested objects; "List.Text" ends at a string list.
  while (true) {
    // For "Font.Size" the first pass moves `target` to the Font object and leaves "Size"; the
    // second finds no dot and ends. A missing first part is reported, while a path through a null
    // or non-object property is dropped silently.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) break;
    const PropInfo* p = target->ClassType().FindProperty(name.substr(0, dot));
    if (!p) return Ignored(obj, attribute);
    const std::string_view rest = name.substr(dot + 1);
    if (p->Kind == PropKind::StringList) {
      if (SameText(rest, "Text") && !p->ReadOnly) p->Set(*target, Variant(vqxXMLToStr(raw)));
      return;
    }
    if (p->Kind != PropKind::Object) return;
    target = p->GetObject(*target);
    if (!target) return;
    name = rest;
  }

  auto* comp = vqxAs<TvqxComponent>(target);
  // One-letter names are short forms for position, size and text, and every branch here returns,
  // so a property with a one-letter name is never looked up in the table.
  if (name.size() == 1) {
    // Setting bit 0x20 turns an upper case letter into lower case, so "L" and "l" are the same.
    const char c = static_cast<char>(name[0] | 0x20);
    if (!comp) return;
    if (c == 'u' || c == 'x') {
      if (comp->HasTextAttribute()) comp->SetTextAttribute(vqxXMLToStr(raw));
      return;
    }
    double v;
    if (c != 'l' && c != 't' && c != 'w' && c != 'h') return;
    v = StrToFloat(raw);
    if (c == 'l') comp->SetLeft(v);
    else if (c == 't') comp->SetTop(v);
    else if (c == 'w') comp->SetWidth(v);
    else comp->SetHeight(v);
    return;
  }
  if (SameText(name, "PropData")) {
    std::string hex(raw);
    if (hex == kEmptyValueRecord) hex = kDefaultValueRecord;
    // Records are applied as they are read, so those ahead of a damaged one keep their effect.
    try {
      const std::string bytes = vqxStringToStream(hex);
      PropReader reader(bytes);
      while (!reader.AtEnd()) {
        const std::string prop = reader.ReadPropName();
        // The value of an unknown record must still be skipped, or the next name would be read
        // from the middle of it.
        if (!target->ReadDefinedProperty(prop, reader)) reader.SkipValue();
      }
    } catch (const EPictureTooLarge& e) {
      // Left out, the picture would vanish from the next save: the load fails instead.
      const auto* owner = dynamic_cast<const TvqxComponent*>(&obj);
      throw EPictureTooLarge((owner && !owner->Name().empty() ? owner->Name() + ": " : std::string()) + e.what());
    } catch (const EVqxError& e) {
      // Damaged defined properties are left out and the rest of the object loads; the load
      // says so, naming the object, since the next save would write them as defaults.
      const auto* owner = vqxAs<TvqxComponent>(&obj);
      const std::string who = owner ? (owner->Name().empty() ? std::string(owner->ClassName()) : owner->Name()) : "";
      FErrors.push_back((who.empty() ? std::string() : who + ": ") + "damaged PropData left out: " + e.what());
    }
    return;
  }
  // A report keeps the name it has; the one in the file is ignored.
  if (comp && SameText(name, "Name") && comp->AsReport()) return;
  // Tested before the property table, so the text goes through SetTextAttribute even if the class
  // also has a property called Text.
  if (comp && SameText(name, "Text") && comp->HasTextAttribute()) {
    comp->SetTextAttribute(vqxXMLToStr(raw));
    return;
  }
  const PropInfo* p = target->ClassType().FindProperty(name);
  if (!p) return Ignored(obj, attribute);
  if (p->ReadOnly) return;
  switch (p->Kind) {
    case PropKind::Integer:
    case PropKind::Int64:
    case PropKind::Char:
      if (p->Kind == PropKind::Char) p->Set(*target, Variant::FromChar(static_cast<char32_t>(StrToInt64(raw))));
      else p->Set(*target, Variant(StrToInt64(raw)));
      return;
    case PropKind::Set: {
      // Bits of values the enumeration does not have are dropped.
      std::int64_t bits = StrToInt64(raw);
      const int count = p->Enum ? p->Enum->Count() : 32;
      // For three values the mask is (1 << 3) - 1 = 7, so 13 is read as 5. From 32 values on, this
      // step is skipped.
      if (count < 32) bits &= (std::int64_t(1) << count) - 1;
      // Keeps the low 32 bits as a non-negative number: -1 becomes 4294967295 when the enumeration
      // has 32 or more values.
      p->Set(*target, Variant(bits & 0xFFFFFFFF));
      return;
    }
    case PropKind::Enum:
    case PropKind::Boolean: {
      const int ordinal = EnumOrdinal(*p, vqxXMLToStr(raw));
      // An enumeration property without type data gets a count of 0, so any value for it is
      // ignored.
      const int count = p->Kind == PropKind::Boolean ? 2 : (p->Enum ? p->Enum->Count() : 0);
      if (ordinal < 0 || ordinal >= count) return;  // unknown values leave the property as it is
      p->Set(*target, p->Kind == PropKind::Boolean ? Variant(ordinal != 0) : Variant(ordinal));
      return;
    }
    case PropKind::Float:
    case PropKind::DateTime: {
      // Blanks are removed and a comma is read as the decimal point: "1 234,5" becomes 1234.5.
      std::string number;
      for (char c : raw)
        if (c != ' ') number += c == ',' ? '.' : c;
      p->Set(*target, Variant(StrToFloat(number)));
      return;
    }
    case PropKind::String:
    case PropKind::Event:
    case PropKind::Variant:
    // A string list written as a plain attribute (as earlier builds wrote the query's SQL):
    // the attribute is its text.
    case PropKind::StringList: p->Set(*target, Variant(vqxXMLToStr(raw))); return;
    case PropKind::Component: AddFixup(*target, *p, vqxXMLToStr(raw)); return;
    case PropKind::Object: return;
  }
}

// ---- whole trees ---------------------------------------------------------------------------------

void TvqxXMLSerializer::DoWrite(TvqxXMLItem& item, TvqxComponent* obj, bool saveChildren, bool streaming,
                                bool isRoot) {
  // An ancestor's object is written as "inherited", which DoRead can only match to an existing
  // object. Streaming writes the class name instead, so the object can be created from the text
  // alone.
  const bool inherited = obj->IsAncestor() && !streaming;
  item.SetName(inherited ? "inherited" : std::string(obj->ClassName()));
  std::string text;
  // The root's name is left out, as the caller supplies that object on reading. ObjToXML starts
  // each attribute with a blank, so its text can follow directly.
  if (!isRoot && !IgnoreName) text = "Name=\"" + vqxStrToXML(obj->Name()) + "\"";
  text += ObjToXML(*obj);
  if (isRoot || IgnoreName) {
    // The attribute text begins with its first attribute.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  }
  item.SetText(std::move(text));
  if (HandleNestedProperties && obj->ComponentStyle().Contains(cstNestedProps)) {
    Persistent* ancestor = OnGetAncestor ? OnGetAncestor(obj->Name()) : nullptr;
    obj->WriteNestedProperties(item, dynamic_cast<TvqxComponent*>(ancestor));
  }
  if (!saveChildren) return;
  for (TvqxComponent* child : obj->Objects()) DoWrite(*item.Add(), child, true, streaming, false);
}

void TvqxXMLSerializer::WriteRootComponent(TvqxComponent* root, bool saveChildren, TvqxXMLItem* item,
                                           bool streaming) {
  // Stays set after the call, so later calls on this serializer use the same scope.
  if (!FOwner) FOwner = root;
  // With a caller's item only the tree is built: the stream and the custom data event are not
  // used.
  if (item) {
    DoWrite(*item, root, saveChildren, streaming, true);
    return;
  }
  TvqxXMLDocument doc;
  doc.SetAutoIndent(true);
  DoWrite(*doc.Root(), root, saveChildren, streaming, true);
  if (OnSaveCustomDataEvent) {
    // Added after the root's children; DoRead recognises the name and hands the element to
    // OnGetCustomDataEvent.
    TvqxXMLItem* custom = doc.Root()->Add();
    custom->SetName("VqxCustomData");
    OnSaveCustomDataEvent(*custom);
  }
  if (!FStream) throw EVqxError("No stream to write to");
  doc.SaveToStream(*FStream);
}

void TvqxXMLSerializer::DoRead(TvqxXMLItem& item, TvqxComponent* parent, bool isRoot, TvqxComponent* root) {
  const std::string& name = item.Name();
  if (SameText(name, "VqxCustomData")) {
    if (OnGetCustomDataEvent) OnGetCustomDataEvent(item);
    return;
  }
  const bool inherited = SameText(name, "inherited");
  const ClassInfo* cls = inherited ? nullptr : FindClass(name);
  // The root is exempt because its object already exists, whatever the element is called.
  // Elsewhere an unusable class is recorded as an error and its whole subtree is skipped.
  if (!inherited && (!cls || !cls->InheritsFrom(TvqxComponent::StaticClass()) || !cls->CanCreate())) {
    if (!isRoot) {
      FErrors.push_back(vqxResources().Get("xrCantFindClass") + " " + name);
      return;
    }
  }

  TvqxComponent* obj = nullptr;
  if (isRoot) {
    obj = root;
  } else {
    // An object of that name already in FOwner is updated in place rather than created a second
    // time.
    if (!IgnoreName && FOwner) {
      const std::string objName = item.GetProp("Name");
      if (!objName.empty()) obj = dynamic_cast<TvqxComponent*>(FOwner->FindComponent(objName));
    }
    if (inherited) {
      if (!obj) return;  // the ancestor has no such object
      obj->SetParent(nullptr);
      obj->SetParent(parent);
    } else if (!obj) {
      obj = static_cast<TvqxComponent*>(cls->Create(parent));
    }
  }
  // The flag stays on until ReadRootComponent ends, not just for this object's attributes, so the
  // object also counts as loading while its children are read and references are resolved.
  obj->SetIsLoading(true);
  FLoading.push_back(obj);
  try {
    // The children are read outside this try, so an error gets its line prefix once, from the
    // element that holds the bad value.
    XMLToObj(item.Text(), *obj);
  } catch (const EConvertError& e) {
    throw EConvertError(LineOf(item) + e.what());
  }

  // Objects that no longer write nested elements still read those of files written earlier.
  for (TvqxXMLItem* child : std::vector<TvqxXMLItem*>(item.Children())) {
    if (HandleNestedProperties && obj->ReadNestedProperty(*child)) continue;
    DoRead(*child, obj, false, root);
  }
}

void TvqxXMLSerializer::ReadRootComponent(TvqxComponent* root, TvqxXMLItem* item) {
  if (!FOwner) FOwner = root;
  TvqxXMLDocument doc;
  if (!item) {
    if (!FStream) throw EVqxError("No stream to read from");
    doc.SetLimits(XMLLimits);
    doc.LoadFromStream(*FStream);
    FOldFormat = doc.OldVersion();
    // Points into the local document, so it is valid only until this method returns.
    item = doc.Root();
  }
  // Clears the loading flags and empties FLoading, on success and on failure alike, and returns
  // the objects in the order they were read, parents before children.
  const auto finish = [this] {
    for (TvqxComponent* c : FLoading) c->SetIsLoading(false);
    std::vector<TvqxComponent*> loaded;
    loaded.swap(FLoading);
    return loaded;
  };
  try {
    DoRead(*item, nullptr, true, root);
    FixupReferences();
  } catch (...) {
    finish();
    // Fixups left from a failed read could point to objects that are gone by the next
    // FixupReferences.
    ClearFixups();
    throw;
  }
  // All loading flags are off before the first Loaded call, so no object sees another still
  // loading. Reports are passed over.
  for (TvqxComponent* c : finish())
    if (!c->AsReport()) c->Loaded();
}

// Writes a single empty element with no header and no children.
void TvqxXMLSerializer::WriteComponent(TvqxComponent* obj, const Persistent* ancestor) {
  if (!FStream) throw EVqxError("No stream to write to");
  const std::string text = "<" + WriteComponentStr(obj, ancestor) + "/>";
  FStream->Write(text);
}

std::string TvqxXMLSerializer::WriteComponentStr(TvqxComponent* obj, const Persistent* ancestor) {
  return std::string(obj->ClassName()) + ObjToXML(*obj, {}, ancestor);
}

// Reads what WriteComponentStr produces, without the angle brackets WriteComponent adds. Blank
// text gives null, while an unknown or unusable class raises EVqxError.
TvqxComponent* TvqxXMLSerializer::ReadComponentStr(TvqxComponent* owner, std::string_view text, bool dontFixup) {
  text = TrimView(text);
  if (text.empty()) return nullptr;
  const size_t space = text.find(' ');
  const std::string_view className = text.substr(0, space);
  const ClassInfo* cls = FindClass(className);
  if (!cls || !cls->InheritsFrom(TvqxComponent::StaticClass()) || !cls->CanCreate())
    throw EVqxError(vqxResources().Get("xrCantFindClass") + " " + std::string(className));
  auto* obj = static_cast<TvqxComponent*>(cls->Create(owner));
  obj->SetIsLoading(true);
  try {
    if (space != std::string_view::npos) XMLToObj(text.substr(space + 1), *obj);
    // With `dontFixup` the references stay queued, so several components can be read first and
    // then resolved together.
    if (!dontFixup) FixupReferences();
  } catch (...) {
    obj->SetIsLoading(false);
    throw;
  }
  obj->SetIsLoading(false);
  if (!obj->AsReport()) obj->Loaded();
  return obj;
}

void TvqxXMLSerializer::ReadPersistentStr(TvqxComponent* root, Persistent& obj, std::string_view text) {
  TvqxComponent* saved = FOwner;
  // References in the text are resolved against `root` for this call. FixupReferences empties the
  // whole queue, so fixups still waiting from earlier reads are resolved against it too.
  FOwner = root;
  XMLToObj(text, obj);
  FixupReferences();
  FOwner = saved;
}

void TvqxXMLSerializer::AddFixup(Persistent& obj, const PropInfo& prop, std::string name) {
  FFixups.push_back({&obj, &prop, std::move(name)});
}

void TvqxXMLSerializer::FixupReferences() {
  std::vector<Fixup> fixups;
  // Taking the queue first keeps the loop valid if setting a property adds another fixup; that one
  // waits for the next call.
  fixups.swap(FFixups);
  for (const Fixup& f : fixups) {
    if (SameText(f.Name, "nil") || f.Name.empty()) {
      f.Prop->SetObject(*f.Obj, nullptr);
      continue;
    }
    TComponent* found = FOwner ? FOwner->FindObject(f.Name) : nullptr;
    if (!found) found = vqxFindComponent(FOwner, f.Name);
    // A name found nowhere leaves the property as it is, without an error.
    if (found) f.Prop->SetObject(*f.Obj, found);
  }
}

void TvqxXMLSerializer::ClearFixups() noexcept { FFixups.clear(); }

}  // namespace vqx
