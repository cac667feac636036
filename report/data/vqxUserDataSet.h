#pragma once
// A data set whose rows come from the application: Fields lists the field names, the value
// events answer values, and moving through rows is the business of OnFirst/OnNext/OnPrior/
// OnCheckEOF (or of a reCount range, which makes it a plain row counter).

#include <functional>
#include <string>

#include "base/vqxStringList.h"
#include "report/data/vqxDBSet.h"

namespace vqx {

class TvqxUserDataSet;
using TvqxGetValueEvent = std::function<void(const std::string& fieldName, Variant& value)>;
using TvqxNewGetValueEvent = std::function<void(TvqxUserDataSet&, const std::string& fieldName, Variant& value)>;
using TvqxGetBlobValueEvent =
    std::function<void(TvqxUserDataSet&, const std::string& fieldName, const TvqxBlobTarget& target)>;
using TvqxIsBlobFieldEvent = std::function<bool(TvqxUserDataSet&, const std::string& fieldName)>;

struct TvqxUserDataSetHandlers {
  TvqxGetValueEvent OnGetValue;
  TvqxNewGetValueEvent OnNewGetValue;
  TvqxGetBlobValueEvent OnGetBlobValue;
  TvqxIsBlobFieldEvent OnIsBlobField;
};

class TvqxUserDataSet : public TvqxDataSet {
  VQX_CLASS(TvqxUserDataSet)
  explicit TvqxUserDataSet(TComponent* owner);

  StringList& Fields() noexcept { return FFields; }
  const StringList& Fields() const noexcept { return FFields; }
  void SetFields(const StringList& fields) { FFields = fields; }
  TvqxUserDataSetHandlers& UserHandlers() noexcept { return FUserHandlers; }

  // OnGetValue first, then OnNewGetValue, which sees and may replace its result.
  Variant GetValue(const std::string& index) override;
  std::string GetDisplayText(const std::string& index) override;
  std::int32_t FieldsCount() override { return static_cast<std::int32_t>(FFields.Count()); }
  void GetFieldList(StringList& list) override { list = FFields; }
  bool IsBlobField(const std::string& fieldName) override;
  void AssignBlobTo(const std::string& fieldName, const TvqxBlobTarget& target) override;

private:
  std::string FOnGetValue, FOnNewGetValue, FOnGetBlobValue, FOnIsBlobField;

private:
  StringList FFields;
  TvqxUserDataSetHandlers FUserHandlers;
};

}  // namespace vqx
