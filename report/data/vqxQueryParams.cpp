/*
 * Keeps a report query's parameters in step with its SQL text and transfers their values to the
 * database parameters. UpdateParams rebuilds the items from the markers in the SQL, and
 * vqxParamsToTParams later matches items to database parameters by name, evaluates expressions and
 * sets the values. Both go through Find, which ignores ASCII case and returns the first match.
 */
#include "report/data/vqxQueryParams.h"

#include <algorithm>
#include <vector>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "db/vqxParams.h"

namespace vqx {
namespace {

constexpr std::string_view kFieldTypes[] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency", "ftBCD",
    "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic",
    "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString",
    "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd"};
// Catches a name added or left out, but not two names in the wrong order.
static_assert(std::size(kFieldTypes) == ftFMTBcd + 1);

}  // namespace

const EnumInfo kFieldTypeInfo{"TFieldType", kFieldTypes};

const ClassInfo& TvqxParamItem::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxParamItem, TvqxCollectionItem>("TvqxParamItem")
                                    .Prop<&TvqxParamItem::FDataType>("DataType").Enum(kFieldTypeInfo)
                                        .Default(ftUnknown)
                                    .Prop<&TvqxParamItem::FExpression>("Expression")
                                    .Prop<&TvqxParamItem::FName>("Name")
                                    .Build();
  return info;
}

TvqxParams::TvqxParams() : TvqxCollection(TvqxParamItem::StaticClass()) {}

TvqxParamItem& TvqxParams::AddParam(std::string name) {
  auto& item = static_cast<TvqxParamItem&>(*Add());
  item.SetName(std::move(name));
  return item;
}

std::ptrdiff_t TvqxParams::IndexOf(std::string_view name) const noexcept {
  for (size_t i = 0; i < Count(); ++i)
    if (SameText((*this)[i].Name(), name)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

TvqxParamItem* TvqxParams::Find(std::string_view name) const noexcept {
  const std::ptrdiff_t i = IndexOf(name);
  return i < 0 ? nullptr : &(*this)[static_cast<size_t>(i)];
}

// If the items are A and B and the new text has markers B and C, B keeps its type, value and
// expression, C starts as ftUnknown without a value, and A is dropped.
void TvqxParams::UpdateParams(std::string_view sql) {
  struct Fresh {
    std::string Name;
    TFieldType DataType = ftUnknown;
    Variant Value;
    std::string Expression;
  };
  std::vector<Fresh> fresh;
  for (std::string& name : TParams::ParseSQL(sql)) {
    // Compared ignoring case, so id and ID count as one. When duplicates are kept, each repeat
    // copies the settings of the first old item of that name.
    if (FIgnoreDuplicates &&
        std::any_of(fresh.begin(), fresh.end(), [&](const Fresh& f) { return SameText(f.Name, name); }))
      continue;
    Fresh f;
    f.Name = std::move(name);
    if (const TvqxParamItem* old = Find(f.Name)) {
      f.DataType = old->DataType();
      f.Value = old->Value();
      f.Expression = old->Expression();
    }
    fresh.push_back(std::move(f));
  }
  // Clearing must wait until the loop above has copied the old settings, since Find reads them
  // from these items.
  Clear();
  for (Fresh& f : fresh) {
    TvqxParamItem& item = AddParam(std::move(f.Name));
    item.SetDataType(f.DataType);
    item.SetValue(std::move(f.Value));
    item.SetExpression(std::move(f.Expression));
  }
}

// Walks the database parameters, not the items: a parameter without an item is left untouched, and
// an item without a parameter is not evaluated.
void vqxParamsToTParams(TvqxParams& items, TParams& params, bool designing, const TvqxParamCalc& calc) {
  for (size_t i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    TvqxParamItem* item = items.Find(p.Name());
    if (!item) continue;
    p.Clear();
    p.SetDataType(item->DataType());
    if (designing) {
      if (!item->Expression().empty()) p.SetValue(Variant(0));
      p.SetBound(true);
    } else {
      // Stays unbound unless a value turns up below, so an expression that gives Null leaves the
      // parameter unbound.
      p.SetBound(false);
      // The result is stored in the item and stays there after the call. With no calc or a blank
      // expression, the item's earlier value is used.
      if (!TrimView(item->Expression()).empty() && calc) item->SetValue(calc(item->Expression()));
    }
    // Reached in both modes: when designing, a value held by the item replaces the 0 set for its
    // expression.
    if (!item->Value().IsEmptyOrNull()) {
      if (IsDateTimeFieldType(item->DataType())) p.SetValue(item->Value());
      else p.SetText(item->Value().ToString());
      p.SetBound(true);
    }
  }
}

}  // namespace vqx
