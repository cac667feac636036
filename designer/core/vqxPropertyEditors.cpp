/*
 * Turns object properties into rows that are read and written as text. An editor holds one
 * property of one or more objects, shows the first object's value and writes a new value to all of
 * them. The editor's class comes from a registry searched by class, name and type, and otherwise
 * from the property's kind; a registered null factory hides the property. vqxCreatePropertyList
 * builds the rows of the first object and then drops or extends them for each further object. The
 * standard registrations must be made before lists are built, or only the editors by kind appear.
 */
#include "designer/core/vqxPropertyEditors.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxReflection.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "base/vqxVariant.h"
#include "designer/core/vqxCustomDesigner.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxEventCode.h"
#include "platform/vqxColor.h"
#include "platform/vqxFont.h"
#include "platform/vqxPicture.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxCustomDataset.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxStyles.h"
#include "report/vqxView.h"

namespace vqx {

// ---- the base -----------------------------------------------------------------------------------

void TvqxPropertyEditor::Attach(TvqxCustomDesigner* designer, Persistent& object, const PropInfo& prop) {
  // Starts the target list afresh, so it must come before AddTarget. Object and property are kept
  // as pointers and have to outlive the editor.
  FDesigner = designer;
  FObjects.assign(1, &object);
  FProps.assign(1, &prop);
}

void TvqxPropertyEditor::AddTarget(Persistent& object, const PropInfo& prop) {
  // Both lists grow together: index i pairs an object with its own property record, which may
  // belong to a different class than the first one's.
  FObjects.push_back(&object);
  FProps.push_back(&prop);
}

std::string TvqxPropertyEditor::GetName() const { return std::string(Prop().Name); }

std::string TvqxPropertyEditor::GetValue() const { return Prop().Get(Object()).ToString(); }

void TvqxPropertyEditor::SetVariantValue(const Variant& value) {
  // The inspector refreshes once, when the last object has its value.
  if (FDesigner) FDesigner->DisableInspectorUpdate();
  try {
    for (size_t i = 0; i < FObjects.size(); ++i) {
      // Updates are switched on again just before the last write, so that write can cause the
      // refresh. For three objects this happens at i = 2.
      if (FDesigner && i + 1 == FObjects.size()) FDesigner->EnableInspectorUpdate();
      FProps[i]->Set(*FObjects[i], value);
    }
  } catch (...) {
    // A setter that fails before the last object would otherwise leave the inspector switched off.
    // Objects written before the failure keep the new value.
    if (FDesigner) FDesigner->EnableInspectorUpdate();
    throw;
  }
}

void TvqxPropertyEditor::SetValue(const std::string& text) { SetVariantValue(Variant(text)); }

// Steps to the next entry of the value list and wraps round at its end: for "False", "True" a
// current "True" has index 1, and (1 + 1) % 2 leads back to "False". A current value that is not
// in the list leads to the first entry.
bool TvqxPropertyEditor::Edit() {
  const std::vector<std::string> values = GetValues();
  // An empty list must leave here, as the step below would index into nothing.
  if (values.empty() || GetAttributes().Contains(paReadOnly)) return false;
  const std::string current = GetValue();
  auto it = std::find(values.begin(), values.end(), current);
  const size_t next = it == values.end() ? 0 : static_cast<size_t>(it - values.begin() + 1) % values.size();
  SetValue(values[next]);
  return true;
}

// Accepts a comma or a point as the decimal sign, whatever the system's locale. Thousands
// separators do not work: "1,234.5" becomes "1.234.5", parsing stops at the second point and the
// text is refused.
double vqxParseFloatText(std::string_view text) {
  std::string t(TrimView(text));
  std::replace(t.begin(), t.end(), ',', '.');
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // from_chars also reads "inf" and "nan", so the finite test is needed besides the error code.
  // The message quotes the text as it was typed.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

namespace {

// The designer's report comes first, since an edited object such as a font is no component and
// cannot name its report. Null is possible without a designer, and callers check for it.
TvqxReport* ReportOf(const TvqxPropertyEditor& e) {
  if (TvqxCustomDesigner* d = e.Designer()) return &d->Report();
  if (auto* c = dynamic_cast<TvqxComponent*>(&e.Object())) return c->Report();
  return nullptr;
}

TvqxDesignerUnits UnitsOf(const TvqxPropertyEditor& e) {
  const auto* session = dynamic_cast<const TvqxDesignSession*>(e.Designer());
  // Pixels are the fallback when the designer is missing or is not a design session.
  return session ? session->Units() : duPixels;
}

// "1" for an integral value, else the float text; to five decimals, which also hides the
// rounding of the pixels-per-millimetre constant (37.7953 pixels read as 1 cm).
std::string UnitText(double value) {
  const double rounded = std::nearbyint(value * 1e5) / 1e5;
  // A value that a second rounding leaves unchanged is whole and is written without decimals: 2
  // gives "2", while 2.5 rounds to 2 and goes to FloatToStr.
  return rounded == std::nearbyint(rounded) ? IntToStr(static_cast<std::int64_t>(rounded)) : FloatToStr(rounded);
}

// ---- the kinds ----

class TvqxIntegerProperty : public TvqxPropertyEditor {
public:
  void SetValue(const std::string& text) override {
    std::int64_t v = 0;
    if (!TryStrToInt64(std::string(TrimView(text)), v)) throw EConvertError("'" + text + "' is not a valid integer value");
    // The variant's type follows the property's kind, so a 64-bit property receives the full
    // value.
    SetVariantValue(Prop().Kind == PropKind::Int64 ? Variant(v) : Variant(static_cast<std::int32_t>(v)));
  }
};

class TvqxFloatProperty : public TvqxPropertyEditor {
public:
  // Date properties come here as well through DefaultEditor, so they are shown and typed as plain
  // numbers.
  std::string GetValue() const override { return FloatToStr(Prop().Get(Object()).ToDouble()); }
  void SetValue(const std::string& text) override { SetVariantValue(Variant(vqxParseFloatText(text))); }
};

class TvqxStringProperty : public TvqxPropertyEditor {};

// A text typed in place that also has a dialog ("...").
class TvqxDialogStringProperty : public TvqxStringProperty {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paDialog}; }
};

class TvqxCharProperty : public TvqxPropertyEditor {
public:
  void SetValue(const std::string& text) override {
    // The length is asked of utf8::Length and not of the string, whose size counts bytes, so a
    // character stored in several bytes can pass.
    if (utf8::Length(text) != 1) throw EConvertError("Invalid property value");
    TvqxPropertyEditor::SetValue(text);
  }
};

// Serves enumerations and Booleans alike. The Boolean case is tested first in each method, so the
// enumeration record is not needed for it.
class TvqxEnumProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList}; }
  std::string GetValue() const override {
    const Variant v = Prop().Get(Object());
    if (Prop().Kind == PropKind::Boolean) return v.ToBool() ? "True" : "False";
    return std::string(Prop().Enum->NameOf(static_cast<int>(v.ToInt64())));
  }
  std::vector<std::string> GetValues() const override {
    if (Prop().Kind == PropKind::Boolean) return {"False", "True"};
    return {Prop().Enum->Values.begin(), Prop().Enum->Values.end()};
  }
  void SetValue(const std::string& text) override {
    if (Prop().Kind == PropKind::Boolean) {
      // Other texts are refused here, because the comparison below would silently read them as
      // False.
      if (!SameText(text, "True") && !SameText(text, "False")) throw EConvertError("Invalid property value");
      SetVariantValue(Variant(SameText(text, "True")));
      return;
    }
    // The property stores the ordinal; a negative index means the name is unknown.
    const int ordinal = Prop().Enum->IndexOf(std::string(TrimView(text)));
    if (ordinal < 0) throw EConvertError("Invalid property value");
    SetVariantValue(Variant(static_cast<std::int32_t>(ordinal)));
  }
};

// One element of a set shown as a True/False row. It shares the object and property of the set's
// own row, so reading tests one bit and writing stores the whole set again.
class TvqxSetElementProperty : public TvqxPropertyEditor {
public:
  explicit TvqxSetElementProperty(int element) : FElement(element) {}
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList}; }
  std::string GetName() const override { return std::string(Prop().Enum->NameOf(FElement)); }
  std::string GetValue() const override { return Bits() & Bit() ? "True" : "False"; }
  std::vector<std::string> GetValues() const override { return {"False", "True"}; }
  void SetValue(const std::string& text) override {
    const bool on = SameText(text, "True");
    if (!on && !SameText(text, "False")) throw EConvertError("Invalid property value");
    // Changes one bit and keeps the rest: with bits 5 (binary 101), switching element 1 on stores
    // 7, and switching element 0 off stores 4.
    SetVariantValue(Variant(static_cast<std::int32_t>(on ? Bits() | Bit() : Bits() & ~Bit())));
  }

private:
  std::uint32_t Bits() const { return static_cast<std::uint32_t>(Prop().Get(Object()).ToInt64()); }
  // The element must lie in 0 to 31, the width of the mask.
  std::uint32_t Bit() const { return std::uint32_t(1) << FElement; }
  int FElement;
};

class TvqxSetProperty : public TvqxPropertyEditor {
public:
  // The set's text is read-only; its elements are changed through the sub-rows.
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paSubProperties, paReadOnly}; }
  std::string GetValue() const override {
    const auto bits = static_cast<std::uint32_t>(Prop().Get(Object()).ToInt64());
    std::string text = "[";
    for (int i = 0; i < Prop().Enum->Count(); ++i) {
      if (!(bits & (std::uint32_t(1) << i))) continue;
      // The opening bracket is already there, so a length above 1 means a name precedes. Bits 5
      // over the names A, B, C read "[A,C]".
      if (text.size() > 1) text += ",";
      text += Prop().Enum->NameOf(i);
    }
    return text + "]";
  }
  std::vector<std::unique_ptr<TvqxPropertyEditor>> SubProperties() const override {
    std::vector<std::unique_ptr<TvqxPropertyEditor>> rows;
    for (int i = 0; i < Prop().Enum->Count(); ++i) {
      auto row = std::make_unique<TvqxSetElementProperty>(i);
      row->Attach(Designer(), Object(), Prop());
      // Starts at 1 because Attach has already taken target 0. Each sub-row thus writes to the
      // same objects as the set's row.
      for (size_t t = 1; t < TargetCount(); ++t) row->AddTarget(Object(t), Prop(t));
      rows.push_back(std::move(row));
    }
    return rows;
  }
};

class TvqxComponentProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList, paSortList}; }
  std::string GetValue() const override {
    const auto* c = dynamic_cast<const TComponent*>(Prop().GetObject(Object()));
    return c ? c->Name() : std::string();
  }
  std::vector<std::string> GetValues() const override {
    std::vector<std::string> names;
    TvqxReport* report = ReportOf(*this);
    if (!report || !Prop().ObjectClass) return names;
    // Offers the report's named objects of the property's class. The edited object itself is left
    // out, so it cannot be picked as its own reference.
    for (const TvqxComponent* c : report->AllObjects())
      if (c != &Object() && c->InheritsFrom(Prop().ObjectClass()) && !c->Name().empty()) names.push_back(c->Name());
    std::sort(names.begin(), names.end());
    return names;
  }
  void SetValue(const std::string& text) override {
    TvqxReport* report = ReportOf(*this);
    // Empty text clears the reference. Without a report no name can be found, so a non-empty text
    // is refused below, before an object is touched.
    TvqxComponent* target = text.empty() || !report ? nullptr : report->FindObject(std::string(TrimView(text)));
    if (!text.empty() && (!target || !target->InheritsFrom(Prop().ObjectClass())))
      throw EConvertError("Invalid property value");
    // Repeats the pattern of SetVariantValue, because references are written with SetObject and
    // not as a variant.
    if (Designer()) Designer()->DisableInspectorUpdate();
    for (size_t i = 0; i < TargetCount(); ++i) {
      if (Designer() && i + 1 == TargetCount()) Designer()->EnableInspectorUpdate();
      Prop(i).SetObject(Object(i), target);
    }
  }
};

class TvqxClassProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override {
    const Persistent* value = Prop().GetObject(Object());
    TvqxPropertyAttributes a{paMultiSelect, paReadOnly};
    // The row can be opened only when there is a nested object and its class has properties to
    // show.
    if (value && !value->ClassType().Properties().empty()) a.Include(paSubProperties);
    return a;
  }
  std::string GetValue() const override {
    const Persistent* value = Prop().GetObject(Object());
    // Shows the actual class of the nested object, which may be a descendant of the declared type;
    // the declared type stands in when the object is missing.
    return "(" + std::string(value ? value->ClassName() : Prop().TypeName()) + ")";
  }
  std::vector<std::unique_ptr<TvqxPropertyEditor>> SubProperties() const override {
    std::vector<std::unique_ptr<TvqxPropertyEditor>> rows;
    Persistent* value = Prop().GetObject(Object());
    if (!value) return rows;
    for (const PropInfo& p : value->ClassType().Properties()) {
      if (p.Kind == PropKind::Event) continue;
      // Goes through the common entry point, so registered editors and hidden properties count for
      // nested objects too; a null answer leaves the property out.
      std::unique_ptr<TvqxPropertyEditor> row = vqxCreatePropertyEditor(*value, p, Designer());
      if (!row) continue;
      // A target whose nested object is missing is left out of the sub-row, so target indexes here
      // and in the sub-row need not agree.
      for (size_t t = 1; t < TargetCount(); ++t)
        if (Persistent* other = Prop(t).GetObject(Object(t))) row->AddTarget(*other, p);
      rows.push_back(std::move(row));
    }
    return rows;
  }
};

// A nested object whose row also opens the object's own dialog ("...").
class TvqxDialogClassProperty : public TvqxClassProperty {
public:
  TvqxPropertyAttributes GetAttributes() const override {
    TvqxPropertyAttributes a = TvqxClassProperty::GetAttributes();
    a.Include(paDialog);
    return a;
  }
};

// The same, for what belongs to one object's text (its formats, its highlights).
class TvqxOwnDialogClassProperty : public TvqxDialogClassProperty {
public:
  TvqxPropertyAttributes GetAttributes() const override {
    TvqxPropertyAttributes a = TvqxDialogClassProperty::GetAttributes();
    // Without this attribute vqxCreatePropertyList removes the row as soon as a second object is
    // selected.
    a.Exclude(paMultiSelect);
    return a;
  }
};

class TvqxStringsProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paDialog}; }
  // A fixed placeholder, as a list of lines does not fit in one row. SetValue below takes the full
  // text of the list, not this placeholder.
  std::string GetValue() const override { return "(TStrings)"; }
  void SetValue(const std::string& text) override { SetVariantValue(Variant(text)); }
};

class TvqxBooleanProperty : public TvqxEnumProperty {};

// Names are one object's own: the row is not shown for several objects.
class TvqxNameProperty : public TvqxStringProperty {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {}; }
};

class TvqxColorProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList, paDialog, paOwnerDraw}; }
  std::string GetValue() const override {
    return ColorToString(static_cast<TColor>(Prop().Get(Object()).ToInt64()));
  }
  std::vector<std::string> GetValues() const override {
    std::vector<std::string> names;
    for (const ColorName& c : ColorNames()) names.emplace_back(c.Name);
    return names;
  }
  void SetValue(const std::string& text) override {
    TColor c{};
    // The property is written only after the text was understood as a colour, so a bad name
    // changes nothing.
    if (!StringToColor(std::string(TrimView(text)), c)) throw EConvertError("Invalid property value");
    SetVariantValue(Variant(static_cast<std::int32_t>(c)));
  }
};

// Left, Top, Width and Height in the designer's units.
template <bool Vertical>
class TvqxLocSizeProperty : public TvqxFloatProperty {
public:
  std::string GetValue() const override { return UnitText(ToUnits(Prop().Get(Object()).ToDouble())); }
  // The typed number is stored unrounded; only the display is rounded. Typing 1 in centimetres
  // stores 96 / 2.54, about 37.7953 pixels, which GetValue shows as 1 again.
  void SetValue(const std::string& text) override { SetVariantValue(Variant(FromUnits(vqxParseFloatText(text)))); }

private:
  // The direction matters for character units only, whose cells have their own width and height.
  double Cell() const { return Vertical ? vq1CharY : vq1CharX; }
  // Stored values are pixels at 96 to the inch: 96 pixels read as 2.54 centimetres or 1 inch.
  // FromUnits must stay the exact inverse, or confirming an unchanged value would resize the
  // object.
  double ToUnits(double px) const {
    switch (UnitsOf(*this)) {
      case duCM:
        return px / 96 * 2.54;
      case duInches:
        return px / 96;
      case duChars:
        return px / Cell();
      default:
        return px;
    }
  }
  double FromUnits(double v) const {
    switch (UnitsOf(*this)) {
      case duCM:
        return v * 96 / 2.54;
      case duInches:
        return v * 96;
      case duChars:
        return v * Cell();
      default:
        return v;
    }
  }
};

// Paper sizes and margins, held in millimetres, in the designer's units.
template <bool Vertical>
class TvqxPaperLengthProperty : public TvqxFloatProperty {
public:
  std::string GetValue() const override { return UnitText(ToUnits(Prop().Get(Object()).ToDouble())); }
  void SetValue(const std::string& text) override { SetVariantValue(Variant(FromUnits(vqxParseFloatText(text)))); }

private:
  double Cell() const { return Vertical ? vq1CharY : vq1CharX; }
  // Starts from millimetres, unlike TvqxLocSizeProperty: a paper width of 210 reads as 21
  // centimetres, 8.26772 inches or 793.70079 pixels. Characters are reached by way of pixels, so
  // they depend on the same 96 to the inch.
  double ToUnits(double mm) const {
    switch (UnitsOf(*this)) {
      case duCM:
        return mm / 10;
      case duInches:
        return mm / 25.4;
      case duPixels:
        return mm * 96 / 25.4;
      case duChars:
        return mm * 96 / 25.4 / Cell();
    }
    return mm;
  }
  // Undoes ToUnits case by case, so a unit added to one switch needs its inverse in the other.
  double FromUnits(double v) const {
    switch (UnitsOf(*this)) {
      case duCM:
        return v * 10;
      case duInches:
        return v * 25.4;
      case duPixels:
        return v * 25.4 / 96;
      case duChars:
        return v * Cell() * 25.4 / 96;
    }
    return v;
  }
};

class TvqxDataSetProperty : public TvqxComponentProperty {
public:
  std::string GetValue() const override {
    TvqxReport* report = ReportOf(*this);
    const auto* ds = dynamic_cast<const TvqxDataSet*>(Prop().GetObject(Object()));
    // Shows the alias under which the report knows the data set, not the component name the base
    // class would show.
    return ds && report ? report->GetAlias(ds) : std::string();
  }
  std::vector<std::string> GetValues() const override {
    std::vector<std::string> names;
    TvqxReport* report = ReportOf(*this);
    if (!report) return names;
    // Entries without a bound data set are passed over, as choosing one would give SetValue
    // nothing to assign.
    for (size_t i = 0; i < report->DataSets().Count(); ++i)
      if (report->DataSets()[i].DataSet()) names.push_back(report->DataSets()[i].DataSetName());
    std::sort(names.begin(), names.end());
    return names;
  }
  void SetValue(const std::string& text) override {
    TvqxReport* report = ReportOf(*this);
    TvqxDataSet* ds = text.empty() || !report ? nullptr : report->GetDataset(std::string(TrimView(text)));
    // An unknown name is refused before the first object is written; empty text passes and clears
    // the reference.
    if (!text.empty() && !ds) throw EConvertError("Invalid property value");
    for (size_t i = 0; i < TargetCount(); ++i) Prop(i).SetObject(Object(i), ds);
  }
};

class TvqxDataFieldProperty : public TvqxStringProperty {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList, paSortList}; }
  std::vector<std::string> GetValues() const override {
    // The fields come from the first object's data set. An object that is no view or has no data
    // set gets an empty list, but a field name can still be typed, since the inherited SetValue
    // does not check it against the list.
    const auto* view = dynamic_cast<const TvqxView*>(&Object());
    StringList fields;
    if (view && view->DataSet()) {
      try {
        view->DataSet()->GetFieldList(fields);
      } catch (const std::exception&) {
        // A data set that cannot list its fields now offers none.
      }
    }
    std::vector<std::string> names(fields.begin(), fields.end());
    std::sort(names.begin(), names.end());
    return names;
  }
};

class TvqxStyleProperty : public TvqxStringProperty {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList}; }
  std::vector<std::string> GetValues() const override {
    // The empty first entry lets a style be taken away again. The list is not sorted, so it stays
    // first and the styles keep the report's order.
    std::vector<std::string> names{""};
    if (TvqxReport* report = ReportOf(*this))
      for (size_t i = 0; i < report->Styles().Count(); ++i) names.push_back(report->Styles()[i].Name());
    return names;
  }
};

class TvqxPictureProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paDialog, paReadOnly}; }
  std::string GetValue() const override {
    const auto* p = dynamic_cast<const TPicture*>(Prop().GetObject(Object()));
    // A missing picture object and an empty picture read the same.
    return p && !p->Value().Empty() ? "(Picture)" : "(Not assigned)";
  }
};

class TvqxEventProperty : public TvqxPropertyEditor {
public:
  TvqxPropertyAttributes GetAttributes() const override { return {paMultiSelect, paValueList, paSortList, paDialog}; }
  std::vector<std::string> GetValues() const override {
    TvqxReport* report = ReportOf(*this);
    if (!report) return {};
    const StringList code = Designer() ? Designer()->GetCode() : report->GetScriptText();
    // Handlers are matched by their parameter list, not by the property they were written for, so
    // OnKeyDown and OnKeyUp offer the same names.
    return vqxListEventHandlers(code, report->ScriptLanguage(), vqxEventTypeOf(Prop().Name));
  }
  // Replaces the base class's stepping through the values. Without a design session, the right to
  // edit the script or a component to hold the event, it answers false and opens nothing.
  bool Edit() override {
    auto* session = dynamic_cast<TvqxDesignSession*>(Designer());
    if (!session || !vqxDesignerAllows(drDontEditReportScript)) return false;
    auto* object = dynamic_cast<TvqxComponent*>(&Object());
    if (!object) return false;
    return session->EditEventHandler(*object, Prop());
  }
};

// Gives each editor class a plain creating function, whose address can be kept in the registry.
template <class E>
std::unique_ptr<TvqxPropertyEditor> Make() {
  return std::make_unique<E>();
}

// The editor of a property kind, when the registry has none.
std::unique_ptr<TvqxPropertyEditor> DefaultEditor(const PropInfo& p) {
  switch (p.Kind) {
    case PropKind::Integer:
    case PropKind::Int64:
      return std::make_unique<TvqxIntegerProperty>();
    case PropKind::Char:
      return std::make_unique<TvqxCharProperty>();
    case PropKind::Enum:
    case PropKind::Boolean:
      return std::make_unique<TvqxEnumProperty>();
    case PropKind::Float:
    case PropKind::DateTime:
      return std::make_unique<TvqxFloatProperty>();
    case PropKind::Set:
      return std::make_unique<TvqxSetProperty>();
    case PropKind::String:
    case PropKind::Variant:
      return std::make_unique<TvqxStringProperty>();
    case PropKind::Component:
      return std::make_unique<TvqxComponentProperty>();
    case PropKind::Object:
      return std::make_unique<TvqxClassProperty>();
    case PropKind::StringList:
      return std::make_unique<TvqxStringsProperty>();
    case PropKind::Event:
      return std::make_unique<TvqxEventProperty>();
  }
  // Reached only by a kind that has no case above; such a property is edited as text.
  return std::make_unique<TvqxStringProperty>();
}

// Entries take three useful shapes: class and name, type and name, or type alone. A null factory
// marks the property as hidden. The class is held by pointer and must outlive the registry.
struct Registration {
  std::string Type;
  const ClassInfo* Class;
  std::string Name;
  TvqxPropertyEditorFactory Factory;
};

std::vector<Registration>& Registry() {
  // Created on first use, so an editor may be registered during static initialisation, whatever
  // the order of the source files.
  static std::vector<Registration> registry;
  return registry;
}

// The registry's answer for a property of `object`: found (with a factory, or null for a
// hidden property) or not found.
bool FindRegistered(const Persistent& object, const PropInfo& p, TvqxPropertyEditorFactory& factory) {
  const std::vector<Registration>& r = Registry();
  const std::string_view type = p.TypeName();
  const Registration* byType = nullptr;
  // Runs from the newest entry to the oldest. A match with a name ends the search at once, so a
  // later registration replaces an earlier one, and the newest matching class wins rather than the
  // closest one. Type-only matches are merely remembered and count when no named entry fits,
  // whatever their age.
  for (auto it = r.rbegin(); it != r.rend(); ++it) {
    if (it->Class && !it->Name.empty()) {
      if (object.InheritsFrom(*it->Class) && SameText(it->Name, p.Name)) {
        factory = it->Factory;
        return true;
      }
    } else if (!it->Class && !it->Name.empty()) {
      if (SameText(it->Type, type) && SameText(it->Name, p.Name)) {
        factory = it->Factory;
        return true;
      }
    } else if (!it->Class && it->Name.empty() && SameText(it->Type, type)) {
      byType = &*it;  // the oldest such registration wins
    }
  }
  if (!byType) return false;
  factory = byType->Factory;
  return true;
}

}  // namespace

void vqxRegisterPropertyEditor(std::string_view type, const ClassInfo* cls, std::string_view name,
                               TvqxPropertyEditorFactory factory) {
  // Appended without looking for duplicates, since the position decides which entry wins. An entry
  // with a class but no name is not matched by FindRegistered.
  Registry().push_back({std::string(type), cls, std::string(name), factory});
}

void vqxHideProperties(const ClassInfo& cls, std::string_view names) {
  StringList list;
  size_t from = 0;
  while (from <= names.size()) {
    size_t end = names.find(';', from);
    if (end == std::string_view::npos) end = names.size();
    // Registers a null factory for the name. Empty pieces, as in "A;;B" or after a closing
    // semicolon, are skipped, because they would make entries without a name.
    if (end > from) vqxRegisterPropertyEditor({}, &cls, names.substr(from, end - from), nullptr);
    from = end + 1;
  }
}

std::unique_ptr<TvqxPropertyEditor> vqxCreatePropertyEditor(Persistent& object, const PropInfo& prop,
                                                            TvqxCustomDesigner* designer) {
  // A property that offers no value, object or string list to read cannot be shown, even when an
  // editor is registered for it.
  if (!prop.GetFn && !prop.GetObjectFn && !prop.GetStringsFn) return nullptr;
  std::unique_ptr<TvqxPropertyEditor> editor;
  TvqxPropertyEditorFactory factory = nullptr;
  if (FindRegistered(object, prop, factory)) {
    // Found but null means hidden. That differs from not found, which leads to the editor by kind.
    if (!factory) return nullptr;
    editor = factory();
  } else {
    editor = DefaultEditor(prop);
  }
  // Factories make editors without a target, and their other methods need one, so they are
  // attached before being handed out.
  editor->Attach(designer, object, prop);
  return editor;
}

std::vector<TvqxPropertyRow> vqxCreatePropertyList(const std::vector<Persistent*>& objects,
                                                   TvqxCustomDesigner* designer) {
  std::vector<TvqxPropertyRow> rows;
  if (objects.empty()) return rows;
  const auto build = [designer](Persistent& object) {
    std::vector<TvqxPropertyRow> list;
    for (const PropInfo& p : object.ClassType().Properties()) {
      std::unique_ptr<TvqxPropertyEditor> editor = vqxCreatePropertyEditor(object, p, designer);
      if (!editor) continue;
      list.push_back({std::move(editor), false, p.Kind == PropKind::Event});
    }
    return list;
  };
  // The first object decides which rows there can be and their order; further objects only take
  // rows away or join them.
  rows = build(*objects.front());
  for (size_t i = 1; i < objects.size(); ++i) {
    std::vector<TvqxPropertyRow> other = build(*objects[i]);
    // The predicate also has an effect: a row that stays gains the object as a further target.
    // This works because erase_if asks once for each row.
    std::erase_if(rows, [&](const TvqxPropertyRow& row) {
      if (!row.Editor->GetAttributes().Contains(paMultiSelect)) return true;
      const PropInfo& p = row.Editor->Prop();
      const auto match = std::find_if(other.begin(), other.end(), [&](const TvqxPropertyRow& o) {
        // Name and type must both agree, so properties that share a name but hold different things
        // do not become one row.
        return SameText(o.Editor->Prop().Name, p.Name) && o.Editor->Prop().TypeName() == p.TypeName();
      });
      if (match == other.end()) return true;
      // Only the property record is taken over; the editors in the other list are destroyed at the
      // end of this round. The records must therefore live in the class's lasting table and not in
      // the editor.
      row.Editor->AddTarget(*objects[i], match->Editor->Prop());
      return false;
    });
  }
  return rows;
}

void vqxRegisterStandardPropertyEditors() {
  static bool done = false;
  // A second call would add each entry again and lengthen every search.
  if (done) return;
  done = true;
  const ClassInfo& view = TvqxView::StaticClass();
  const ClassInfo& object = TvqxComponent::StaticClass();
  const ClassInfo& page = TvqxReportPage::StaticClass();
  // Entries for TvqxComponent also serve its descendants, and being named they win over a
  // type-only entry for the same property.
  for (const char* n : {"Left", "Width"}) vqxRegisterPropertyEditor({}, &object, n, &Make<TvqxLocSizeProperty<false>>);
  for (const char* n : {"Top", "Height"}) vqxRegisterPropertyEditor({}, &object, n, &Make<TvqxLocSizeProperty<true>>);
  for (const char* n : {"PaperWidth", "LeftMargin", "RightMargin"})
    vqxRegisterPropertyEditor({}, &page, n, &Make<TvqxPaperLengthProperty<false>>);
  for (const char* n : {"PaperHeight", "TopMargin", "BottomMargin"})
    vqxRegisterPropertyEditor({}, &page, n, &Make<TvqxPaperLengthProperty<true>>);
  // Column sizes of a data band are converted from pixels, like object sizes, and not from
  // millimetres like the paper lengths above.
  for (const char* n : {"ColumnWidth", "ColumnGap"})
    vqxRegisterPropertyEditor({}, &TvqxDataBand::StaticClass(), n, &Make<TvqxLocSizeProperty<false>>);
  vqxRegisterPropertyEditor({}, &object, "Name", &Make<TvqxNameProperty>);
  vqxRegisterPropertyEditor({}, &TvqxCustomDataset::StaticClass(), "MasterFields", &Make<TvqxDialogStringProperty>);
  // Type-only entries serve properties of that type in whatever class, nested objects included, as
  // long as no named entry fits.
  vqxRegisterPropertyEditor("Boolean", nullptr, {}, &Make<TvqxBooleanProperty>);
  vqxRegisterPropertyEditor("TColor", nullptr, {}, &Make<TvqxColorProperty>);
  vqxRegisterPropertyEditor("TPicture", nullptr, {}, &Make<TvqxPictureProperty>);
  vqxRegisterPropertyEditor("TvqxDataSet", nullptr, {}, &Make<TvqxDataSetProperty>);
  vqxRegisterPropertyEditor({}, &view, "DataField", &Make<TvqxDataFieldProperty>);
  vqxRegisterPropertyEditor({}, &TvqxCustomMemoView::StaticClass(), "Style", &Make<TvqxStyleProperty>);
  for (const char* type : {"TvqxFrame", "TvqxCustomFill", "TvqxHyperlink"})
    vqxRegisterPropertyEditor(type, nullptr, {}, &Make<TvqxDialogClassProperty>);
  for (const char* n : {"DisplayFormat", "Highlight"})
    vqxRegisterPropertyEditor({}, &TvqxCustomMemoView::StaticClass(), n, &Make<TvqxOwnDialogClassProperty>);

  // Hiding has to follow the registrations above. "Name" was given an editor for TvqxComponent,
  // and the newer null entry is what the search meets first for the report.
  vqxHideProperties(TvqxReport::StaticClass(),
                    "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;DataSetName;"
                    "DotMatrixReport;OldStyleProgress;ShowProgress;StoreInDFM;ParentReport");
  vqxHideProperties(TvqxEngineOptions::StaticClass(), "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache");
  vqxHideProperties(TvqxPreviewOptions::StaticClass(),
                    "AllowEdit;AllowPreviewEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;"
                    "ZoomMode");
  vqxHideProperties(TvqxReportOptions::StaticClass(), "CreateDate;LastChange;Compressed;Password");
  vqxHideProperties(page, "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides");
  vqxHideProperties(object, "GroupIndex");
  vqxHideProperties(view, "DataSetName;BrushStyle;URL;IndexTag");
  vqxHideProperties(TvqxBand::StaticClass(), "Vertical");
  vqxHideProperties(TvqxDataBand::StaticClass(), "DataSetName");
  vqxHideProperties(TvqxGroupHeader::StaticClass(), "DrillName");
  // Takes effect in the sub-rows of font properties, which TvqxClassProperty creates through the
  // same registry.
  vqxHideProperties(TFont::StaticClass(), "Height;Pitch");
  vqxHideProperties(TvqxPictureView::StaticClass(), "ImageIndex");
  vqxHideProperties(TvqxSubreport::StaticClass(), "Page");
  // Left and Top have unit editors registered above for TvqxComponent; these later entries
  // override them for data pages only.
  vqxHideProperties(TvqxDataPage::StaticClass(), "Left;Tag;Top;Visible");
  vqxHideProperties(TvqxCustomMemoView::StaticClass(), "FirstParaBreak;LastParaBreak");
}

}  // namespace vqx
