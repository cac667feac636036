#pragma once
// The object inspector's rows: one property editor per published property of the selected
// objects, chosen from a registry by property type, owning class and name, or by the kind of
// the property; each reads its value as text, offers its value list and writes a typed text
// back to every object it edits.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxSet.h"

namespace vqx {

class ClassInfo;
class Persistent;
class TvqxCustomDesigner;
struct PropInfo;

enum TvqxPropertyAttribute : std::uint8_t {
  paValueList, paSortList, paDialog, paMultiSelect, paSubProperties, paReadOnly, paOwnerDraw
};
using TvqxPropertyAttributes = SetOf<TvqxPropertyAttribute>;

class TvqxPropertyEditor;
using TvqxPropertyEditorFactory = std::unique_ptr<TvqxPropertyEditor> (*)();

class TvqxPropertyEditor {
public:
  virtual ~TvqxPropertyEditor() = default;

  // What the editor edits: the same property of one or more objects.
  void Attach(TvqxCustomDesigner* designer, Persistent& object, const PropInfo& prop);
  void AddTarget(Persistent& object, const PropInfo& prop);
  size_t TargetCount() const noexcept { return FObjects.size(); }
  Persistent& Object(size_t i = 0) const { return *FObjects.at(i); }
  const PropInfo& Prop(size_t i = 0) const { return *FProps.at(i); }
  TvqxCustomDesigner* Designer() const noexcept { return FDesigner; }

  virtual TvqxPropertyAttributes GetAttributes() const { return {paMultiSelect}; }
  virtual std::string GetName() const;
  // The value as the inspector shows it, read from the first object.
  virtual std::string GetValue() const;
  // The texts of the drop-down list (paValueList).
  virtual std::vector<std::string> GetValues() const { return {}; }
  // Writes `text` into every object; raises EConvertError (the value stays) for a bad text.
  virtual void SetValue(const std::string& text);
  // A double click or the "..." button: the next value of the list by default; true when
  // something changed.
  virtual bool Edit();
  // The nested rows of paSubProperties editors.
  virtual std::vector<std::unique_ptr<TvqxPropertyEditor>> SubProperties() const { return {}; }

protected:
  // Writes a value to every object, the inspector refreshing once at the end.
  void SetVariantValue(const class Variant& value);

private:
  TvqxCustomDesigner* FDesigner = nullptr;
  std::vector<Persistent*> FObjects;
  std::vector<const PropInfo*> FProps;
};

// ---- the registry ----

// An editor for a property type (the type's name, as PropInfo::TypeName gives it), a property
// of a class (and its descendants) by name, or both; a null factory hides the property.
void vqxRegisterPropertyEditor(std::string_view type, const ClassInfo* cls, std::string_view name,
                               TvqxPropertyEditorFactory factory);
// Hides the properties named in `names` (separated by ";") for `cls` and its descendants.
void vqxHideProperties(const ClassInfo& cls, std::string_view names);
// The designer's own editors and hidden properties; once per process.
void vqxRegisterStandardPropertyEditors();

// The editor for a property of `object`: the registry's, else the kind's; null when hidden.
std::unique_ptr<TvqxPropertyEditor> vqxCreatePropertyEditor(Persistent& object, const PropInfo& prop,
                                                            TvqxCustomDesigner* designer);

// One row of the inspector.
struct TvqxPropertyRow {
  std::unique_ptr<TvqxPropertyEditor> Editor;
  bool Expanded = false;
  bool IsEvent = false;
};

// The rows for a selection: with several objects only the properties all of them have and
// that allow it, each editing all of them. Empty for an empty selection.
std::vector<TvqxPropertyRow> vqxCreatePropertyList(const std::vector<Persistent*>& objects,
                                                   TvqxCustomDesigner* designer);

// A float as the user types it: "," or "." as the separator, blanks around ignored.
double vqxParseFloatText(std::string_view text);

}  // namespace vqx
