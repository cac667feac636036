/*
 * Maps field types to names and groups, keeps the list of column definitions, and turns the
 * current row's values into numbers, text or stream bytes. A field stores no value of its own: the
 * accessors go through Value(), which asks the data set for the column at the field's index, so
 * results follow the cursor. AsString and DisplayText share Text(), which formats by data type and
 * then lets the OnGetText handler change the result. SaveToStream goes round that formatting and
 * writes the stored value.
 */
#include "db/vqxField.h"

#include <array>

#include "base/vqxClassDef.h"
#include "base/vqxDateTime.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "db/vqxDataSet.h"

namespace vqx {

namespace {

// The table row at position n must describe the enumerator with value n. A row missing at the end
// would still compile and leave empty names, so extend the array bound and the rows together with
// the enumeration.
struct TypeInfo {
  std::string_view Name;
  std::string_view ClassName;
};

// Indexed by TFieldType.
constexpr std::array<TypeInfo, ftFMTBcd + 1> kTypes = {{
    {"ftUnknown", "TField"},           {"ftString", "TStringField"},     {"ftSmallint", "TSmallintField"},
    {"ftInteger", "TIntegerField"},    {"ftWord", "TWordField"},         {"ftBoolean", "TBooleanField"},
    {"ftFloat", "TFloatField"},        {"ftCurrency", "TCurrencyField"}, {"ftBCD", "TBCDField"},
    {"ftDate", "TDateField"},          {"ftTime", "TTimeField"},         {"ftDateTime", "TDateTimeField"},
    {"ftBytes", "TBytesField"},        {"ftVarBytes", "TVarBytesField"}, {"ftAutoInc", "TAutoIncField"},
    {"ftBlob", "TBlobField"},          {"ftMemo", "TMemoField"},         {"ftGraphic", "TGraphicField"},
    {"ftFmtMemo", "TMemoField"},       {"ftParadoxOle", "TBlobField"},   {"ftDBaseOle", "TBlobField"},
    {"ftTypedBinary", "TBlobField"},   {"ftCursor", "TField"},           {"ftFixedChar", "TStringField"},
    {"ftWideString", "TStringField"},  {"ftLargeint", "TLargeintField"}, {"ftADT", "TField"},
    {"ftArray", "TField"},             {"ftReference", "TField"},        {"ftDataSet", "TField"},
    {"ftOraBlob", "TBlobField"},       {"ftOraClob", "TMemoField"},      {"ftVariant", "TField"},
    {"ftInterface", "TField"},         {"ftIDispatch", "TField"},        {"ftGuid", "TStringField"},
    {"ftTimeStamp", "TDateTimeField"}, {"ftFMTBcd", "TBCDField"},
}};

// The blob types whose content is readable text; Text() shows it instead of a placeholder.
bool IsMemoType(TFieldType t) noexcept {
  return t == ftMemo || t == ftFmtMemo || t == ftOraClob;
}

}  // namespace

std::string_view FieldTypeName(TFieldType type) noexcept {
  // Values past the table fall back to the name of the unknown type instead of reading outside the
  // array.
  return type < kTypes.size() ? kTypes[type].Name : "ftUnknown";
}

std::string_view FieldClassName(TFieldType type) noexcept {
  return type < kTypes.size() ? kTypes[type].ClassName : "TField";
}

bool IsBlobFieldType(TFieldType type) noexcept {
  switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

bool IsStringFieldType(TFieldType type) noexcept {
  return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

bool IsDateTimeFieldType(TFieldType type) noexcept {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// --- definitions ---

void TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
  // Checked before the list changes, so a rejected name leaves the definitions as they were.
  if (IndexOf(name) >= 0) throw EDatabaseError("Duplicate field name '" + name + "'");
  FItems.push_back(TFieldDef{std::move(name), type, size, 0, required});
}

// The new entry has no name yet, so no duplicate check happens here. Fill it in before adding
// another, since growth may move the elements.
TFieldDef& TFieldDefs::AddFieldDef() {
  return FItems.emplace_back();
}

void TFieldDefs::Clear() noexcept {
  FItems.clear();
  FUpdated = false;
}

// Linear search; the first match wins if entries filled in through AddFieldDef share a name.
int TFieldDefs::IndexOf(std::string_view name) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view name) noexcept {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &FItems[static_cast<size_t>(i)];
}

// --- fields ---

const ClassInfo& TField::StaticClass() {
  static const ClassInfo info = ClassDef<TField, TComponent>("TField").Build();
  return info;
}

// Created without a component owner because the data set holds its fields by unique_ptr; an owner
// would be a second party to free them.
TField::TField(TDataSet* dataSet, const TFieldDef& def, int index)
    : TComponent(nullptr), FDataSet(dataSet), FDef(def), FIndex(index) {}

// Returns a reference into the data set's current row; copy the value if it must outlive a move of
// the cursor.
const Variant& TField::Value() const {
  return FDataSet->CurrentValue(static_cast<size_t>(FIndex));
}

std::string TField::AsString() const {
  return Text(false);
}

std::int32_t TField::AsInteger() const { return Value().ToInt(); }
std::int64_t TField::AsLargeInt() const { return Value().ToInt64(); }
double TField::AsFloat() const { return Value().ToDouble(); }
std::int64_t TField::AsCurrency() const { return Value().ToCurrency(); }
bool TField::AsBoolean() const { return Value().ToBool(); }
double TField::AsDateTime() const { return Value().ToDateTime(); }

// Null is handled first, so the conversions below never meet it, yet the handler still runs and
// may supply text for it. For a graphic field, display gives "(GRAPHIC)" while AsString gives the
// stored bytes.
std::string TField::Text(bool display) const {
  const Variant& v = Value();
  std::string text;
  if (v.IsEmptyOrNull()) {
    text.clear();
  } else if (IsBlob() && !IsMemoType(FDef.DataType)) {
    text = display ? (FDef.DataType == ftGraphic ? "(GRAPHIC)" : "(BLOB)") : std::string(v.StringView());
  } else {
    switch (FDef.DataType) {
      case ftBoolean: text = v.ToBool() ? "True" : "False"; break;
      case ftDate: text = DateToStr(v.ToDateTime()); break;
      case ftTime: text = TimeToStr(v.ToDateTime()); break;
      case ftDateTime: case ftTimeStamp:
        // A timestamp already held as text is passed through unchanged, without being parsed and
        // formatted again.
        text = v.Kind() == VarKind::String ? v.ToString() : DateTimeToStr(v.ToDateTime());
        break;
      case ftCurrency: text = CurrToStr(v.ToCurrency()); break;
      default: text = v.ToString(); break;
    }
  }
  // The handler takes a non-const field, hence the cast. Inside it, read Value(): AsString and
  // DisplayText come back here and would call the handler again.
  if (FOnGetText) FOnGetText(const_cast<TField&>(*this), text, display);
  return text;
}

std::string TField::DisplayText() const {
  return Text(true);
}

// A positive explicit width wins; zero or less selects by type. A string of size 30 gives 30, one
// of size 0 gives 20. Integers get 11, enough for -2147483648.
int TField::DisplayWidth() const noexcept {
  if (FDisplayWidth > 0) return FDisplayWidth;
  switch (FDef.DataType) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid: return FDef.Size > 0 ? FDef.Size : 20;
    case ftBoolean: return 5;
    case ftSmallint: case ftWord: return 6;
    case ftInteger: case ftAutoInc: return 11;
    case ftLargeint: return 15;
    case ftDate: case ftTime: return 10;
    case ftDateTime: case ftTimeStamp: return 20;
    default: return 10;
  }
}

void TField::SaveToStream(Stream& stream) const {
  const Variant& v = Value();
  // Null writes nothing, so the stream gets the same bytes as for an empty string.
  if (v.IsEmptyOrNull()) return;
  if (v.IsString()) stream.Write(v.StringView());
  else stream.Write(v.ToString());
}

}  // namespace vqx
