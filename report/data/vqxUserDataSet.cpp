/*
 * Answers field values, display texts and blobs by calling the application's handlers in
 * FUserHandlers. Each handler is optional, and a missing one yields a neutral answer: null, empty
 * text, false or an untouched target. The published On... strings are separate from these
 * handlers, and the value methods here do not read them.
 */
#include "report/data/vqxUserDataSet.h"

#include "base/vqxClassDef.h"

namespace vqx {

const ClassInfo& TvqxUserDataSet::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxUserDataSet, TvqxDataSet>("TvqxUserDataSet")
                                    .Prop<&TvqxUserDataSet::FFields>("Fields")
                                    .Prop<&TvqxUserDataSet::FOnGetValue>("OnGetValue").Event()
                                    .Prop<&TvqxUserDataSet::FOnNewGetValue>("OnNewGetValue").Event()
                                    .Prop<&TvqxUserDataSet::FOnGetBlobValue>("OnGetBlobValue").Event()
                                    .Prop<&TvqxUserDataSet::FOnIsBlobField>("OnIsBlobField").Event()
                                    .Build();
  return info;
}

TvqxUserDataSet::TvqxUserDataSet(TComponent* owner) : TvqxDataSet(owner) {}

Variant TvqxUserDataSet::GetValue(const std::string& index) {
  // Starts as null, so a field that neither handler answers reads as null.
  Variant value = Variant::Null();
  if (FUserHandlers.OnGetValue) FUserHandlers.OnGetValue(index, value);
  if (FUserHandlers.OnNewGetValue) FUserHandlers.OnNewGetValue(*this, index, value);
  return value;
}

std::string TvqxUserDataSet::GetDisplayText(const std::string& index) {
  // Goes through GetValue, so asking for the text runs the value handlers again.
  const Variant value = GetValue(index);
  return value.IsEmptyOrNull() ? std::string() : value.ToString();
}

bool TvqxUserDataSet::IsBlobField(const std::string& fieldName) {
  // Testing the handler first matters: calling an empty std::function throws.
  return FUserHandlers.OnIsBlobField && FUserHandlers.OnIsBlobField(*this, fieldName);
}

void TvqxUserDataSet::AssignBlobTo(const std::string& fieldName, const TvqxBlobTarget& target) {
  if (FUserHandlers.OnGetBlobValue) FUserHandlers.OnGetBlobValue(*this, fieldName, target);
}

}  // namespace vqx
