#pragma once
// Query parameters: the `:name` markers of an SQL text and their values. Values are always
// handed to the database separately from the SQL text, never pasted into it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxVariant.h"
#include "db/vqxField.h"

namespace vqx {

class TDataSet;
enum TParamType : std::uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
  explicit TParam(std::string name = {}, TFieldType type = ftUnknown) : FName(std::move(name)), FDataType(type) {}

  const std::string& Name() const noexcept { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  TFieldType DataType() const noexcept { return FDataType; }
  void SetDataType(TFieldType type) noexcept { FDataType = type; }
  TParamType ParamType() const noexcept { return FParamType; }
  void SetParamType(TParamType type) noexcept { FParamType = type; }

  // A value marks the parameter bound; Clear makes it null (the type stays).
  const Variant& Value() const noexcept { return FValue; }
  void SetValue(Variant value);
  void Clear() noexcept { FValue = Variant::Null(); }
  bool IsNull() const noexcept { return FValue.IsEmptyOrNull(); }
  bool Bound() const noexcept { return FBound; }
  void SetBound(bool on) noexcept { FBound = on; }

  std::string Text() const { return FValue.IsEmptyOrNull() ? std::string() : FValue.ToString(); }
  void SetText(std::string_view text) { SetValue(Variant(text)); }
  std::string AsString() const { return Text(); }
  void SetAsString(std::string_view text) { SetValue(Variant(text)); }
  std::int32_t AsInteger() const { return FValue.ToInt(); }
  void SetAsInteger(std::int32_t v);
  std::int64_t AsLargeInt() const { return FValue.ToInt64(); }
  void SetAsLargeInt(std::int64_t v);
  double AsFloat() const { return FValue.ToDouble(); }
  void SetAsFloat(double v);
  std::int64_t AsCurrency() const { return FValue.ToCurrency(); }
  void SetAsCurrency(std::int64_t scaled);
  bool AsBoolean() const { return FValue.ToBool(); }
  void SetAsBoolean(bool v);
  double AsDateTime() const { return FValue.ToDateTime(); }
  void SetAsDateTime(double v);
  void SetAsDate(double v);
  void SetAsTime(double v);

  // The value in the form the data type asks for: a number for numeric types (from text
  // too), a date-time for date types, text for string types; unchanged when it does not
  // convert, null for null.
  Variant TypedValue() const;

private:
  std::string FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = ptInput;
  Variant FValue = Variant::Null();
  bool FBound = false;
};

class TParams {
public:
  TParams() = default;
  TParams(const TParams& other);
  TParams& operator=(const TParams& other);

  // The names of the `:name` markers in text order, duplicates included. Markers inside
  // quoted text, quoted or bracketed identifiers and comments do not count, nor does "::".
  static std::vector<std::string> ParseSQL(std::string_view sql);
  // Parses `sql` and, with `create`, replaces the list with one parameter per marker
  // (duplicates too); answers the names.
  std::vector<std::string> ParseSQL(std::string_view sql, bool create);
  // `sql` with each marker replaced by a positional "?", for drivers that bind by position;
  // `names` gets the marker names in text order, one per "?".
  static std::string PositionalSQL(std::string_view sql, std::vector<std::string>& names);
  // Makes the list hold each marker name once, in text order; parameters that were already
  // there keep their type and value.
  void UpdateFromSQL(std::string_view sql);

  TParam& Add(std::string name, TFieldType type = ftUnknown);
  void Clear() noexcept { FItems.clear(); }
  size_t Count() const noexcept { return FItems.size(); }
  TParam& operator[](size_t index) const { return *FItems.at(index); }
  int IndexOf(std::string_view name) const noexcept;  // ignoring case; -1 when missing
  TParam* FindParam(std::string_view name) const noexcept;
  TParam& ParamByName(std::string_view name) const;  // EDatabaseError when missing

private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

// A detail query's parameters take the values of the master's fields of the same names (null
// without a master row); an untyped parameter takes its field's type.
void TakeMasterValues(TParams& params, const TDataSet* master);

}  // namespace vqx
