#pragma once
// The parameters of a report query as the template stores them: name, data type, an
// expression evaluated before the query opens, and the value. UpdateParams follows the
// markers of the SQL text while keeping what was set for names that stay.

#include <functional>
#include <string>
#include <string_view>

#include "base/vqxVariant.h"
#include "db/vqxField.h"
#include "report/vqxCollection.h"

namespace vqx {

class TParams;
extern const EnumInfo kFieldTypeInfo;  // "TFieldType"

class TvqxParamItem : public TvqxCollectionItem {
  VQX_CLASS(TvqxParamItem)
  TvqxParamItem() = default;
  bool StoresUniqueIndex() const override { return false; }

  TFieldType DataType() const noexcept { return FDataType; }
  void SetDataType(TFieldType v) noexcept { FDataType = v; }
  const std::string& Expression() const noexcept { return FExpression; }
  void SetExpression(std::string v) { FExpression = std::move(v); }
  const std::string& Name() const noexcept { return FName; }
  void SetName(std::string v) { FName = std::move(v); }
  const Variant& Value() const noexcept { return FValue; }
  void SetValue(Variant v) { FValue = std::move(v); }

private:
  TFieldType FDataType = ftUnknown;
  std::string FExpression;
  std::string FName;
  Variant FValue;
};

class TvqxParams : public TvqxCollection {
public:
  TvqxParams();
  TvqxParamItem& operator[](size_t index) const { return static_cast<TvqxParamItem&>(*Items(index)); }
  TvqxParamItem& AddParam(std::string name);
  // First item of that name ignoring ASCII case, or -1 / null.
  std::ptrdiff_t IndexOf(std::string_view name) const noexcept;
  TvqxParamItem* Find(std::string_view name) const noexcept;
  // One item per marker of `sql` in text order (a repeated name once with IgnoreDuplicates);
  // items of names already present keep their type, value and expression.
  void UpdateParams(std::string_view sql);

  bool IgnoreDuplicates() const noexcept { return FIgnoreDuplicates; }
  void SetIgnoreDuplicates(bool v) noexcept { FIgnoreDuplicates = v; }

private:
  bool FIgnoreDuplicates = false;
};

// How a query's expressions are evaluated (the report's Calc with the query as current
// object); without one, expressions leave the values as they are.
using TvqxParamCalc = std::function<Variant(const std::string& expression)>;

// Hands the values of `items` to the database parameters of the same names. While loading or
// designing, parameters are only typed and marked bound (an expression counts as 0); otherwise
// expressions are evaluated into the items' values first. Date types travel as variants,
// everything else as text.
void vqxParamsToTParams(TvqxParams& items, TParams& params, bool designing, const TvqxParamCalc& calc);

}  // namespace vqx
