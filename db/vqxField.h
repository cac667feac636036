#pragma once
// Field types, field definitions and fields. A field reads the value of its column in the
// current row of its data set; definitions describe the columns before any row is read.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxComponent.h"
#include "base/vqxVariant.h"

namespace vqx {

class Stream;
class TDataSet;

enum TFieldType : std::uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
  ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
  ftTimeStamp, ftFMTBcd
};

std::string_view FieldTypeName(TFieldType type) noexcept;
bool IsBlobFieldType(TFieldType type) noexcept;
bool IsStringFieldType(TFieldType type) noexcept;  // string, fixed and wide string
bool IsDateTimeFieldType(TFieldType type) noexcept;
// The class a script sees for a field of this type ("TStringField", "TIntegerField", ...).
std::string_view FieldClassName(TFieldType type) noexcept;

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;       // characters of a string field, digits of a numeric one
  int Precision = 0;  // decimals of a numeric field
  bool Required = false;
};

// The column descriptions of a data set; names are compared without regard to case.
class TFieldDefs {
public:
  explicit TFieldDefs(TDataSet* dataSet) : FDataSet(dataSet) {}

  void Add(std::string name, TFieldType type, int size = 0, bool required = false);
  TFieldDef& AddFieldDef();
  void Clear() noexcept;
  // Reads the descriptions from the source (without opening a closed data set) unless they
  // are up to date.
  void Update();
  bool Updated() const noexcept { return FUpdated; }
  void SetUpdated(bool on) noexcept { FUpdated = on; }

  int IndexOf(std::string_view name) const noexcept;
  TFieldDef* Find(std::string_view name) noexcept;
  size_t Count() const noexcept { return FItems.size(); }
  TFieldDef& operator[](size_t index) { return FItems.at(index); }
  const TFieldDef& operator[](size_t index) const { return FItems.at(index); }
  const std::vector<TFieldDef>& Items() const noexcept { return FItems; }

private:
  TDataSet* FDataSet;
  std::vector<TFieldDef> FItems;
  bool FUpdated = false;
};

class TField;
// Replaces a field's text: (field, text in/out, display text wanted).
using TFieldGetTextEvent = std::function<void(TField&, std::string&, bool)>;

class TField : public TComponent {
  VQX_CLASS(TField)
  TField(TDataSet* dataSet, const TFieldDef& def, int index);

  TDataSet* DataSet() const noexcept { return FDataSet; }
  const std::string& FieldName() const noexcept { return FDef.Name; }
  const std::string& DisplayName() const noexcept { return FDef.Name; }
  TFieldType DataType() const noexcept { return FDef.DataType; }
  int Size() const noexcept { return FDef.Size; }
  int Precision() const noexcept { return FDef.Precision; }
  int Index() const noexcept { return FIndex; }

  // The value in the current row: Null for a null, an empty data set or a closed one.
  const Variant& Value() const;
  Variant AsVariant() const { return Value(); }
  bool IsNull() const { return Value().IsEmptyOrNull(); }
  std::string AsString() const;
  std::int32_t AsInteger() const;
  std::int64_t AsLargeInt() const;
  double AsFloat() const;
  std::int64_t AsCurrency() const;  // scaled by 10000
  bool AsBoolean() const;
  double AsDateTime() const;

  // The text a user sees: empty for a null, the value's text otherwise; blob fields other
  // than memos show their kind in brackets. OnGetText may change it.
  std::string DisplayText() const;
  int DisplayWidth() const noexcept;
  void SetDisplayWidth(int width) noexcept { FDisplayWidth = width; }
  const TFieldGetTextEvent& OnGetText() const noexcept { return FOnGetText; }
  void SetOnGetText(TFieldGetTextEvent handler) { FOnGetText = std::move(handler); }

  bool IsBlob() const noexcept { return IsBlobFieldType(FDef.DataType); }
  // The kind of a blob's contents: ftMemo or ftWideMemo-like text types, ftBlob, ftGraphic, ...
  TFieldType BlobType() const noexcept { return FDef.DataType; }
  // Writes the raw bytes of the value (the text of a memo) into `stream`.
  void SaveToStream(Stream& stream) const;

  // Text read from the source goes through the data set's code-page conversion.
  bool Transliterate() const noexcept { return FTransliterate; }
  void SetTransliterate(bool on) noexcept { FTransliterate = on; }

private:
  std::string Text(bool display) const;

  TDataSet* FDataSet;
  TFieldDef FDef;
  int FIndex;
  int FDisplayWidth = 0;
  bool FTransliterate = false;
  TFieldGetTextEvent FOnGetText;
};

}  // namespace vqx
