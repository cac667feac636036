#pragma once
// A typed front over the user data set: the program hands a report its own rows (a
// std::vector of structs, any other range, or a callback that makes row N) with named columns
// whose values come from data members, member functions or lambdas. The C++ type of a column's
// value gives its field type and value:
//
//   bool                                   boolean
//   integers, enumerations, floating point numeric
//   std::string, std::string_view, char*   string
//   std::chrono::year_month_day            date (date-time without a time of day)
//   std::chrono::sys_time<...>             date-time (UTC as given)
//   std::optional<any of these>            that type, null when empty
//   Variant                                as it is (reported as string)
//
//   struct Order { std::string Customer; double Amount; std::optional<int> Discount; };
//   std::vector<Order> orders = ...;
//   vqx::TvqxUserRows<Order> data(nullptr);
//   data.SetUserName("Orders");
//   data.SetRows(orders)                             // kept by reference, read at each run
//       .Column("customer", &Order::Customer)
//       .Column("amount", &Order::Amount)
//       .Column("discount", &Order::Discount)
//       .Column("gross", [](const Order& o) { return o.Amount * 1.2; });
//   report.BindDataSet(data);
//
// The callback form names the row count and makes each row when the report reaches it:
//
//   data.SetRows([&] { return count; }, [&](std::int32_t n) { return LoadOrder(n); });
//
// A handler in UserHandlers().OnNewGetValue still sees and may replace each value.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "report/data/vqxUserDataSet.h"

namespace vqx {

namespace user_rows {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSysTime : std::false_type {};
template <class D>
struct IsSysTime<std::chrono::sys_time<D>> : std::true_type {};

template <class T>
inline constexpr bool kDependentFalse = false;

// The system's date-time counts days from 1899-12-30, 25569 days before 1970-01-01.
inline constexpr double kUnixEpochDays = 25569.0;

template <class T>
constexpr TvqxFieldType FieldTypeOf() {
  if constexpr (IsOptional<T>::value) return FieldTypeOf<typename T::value_type>();
  else if constexpr (std::is_same_v<T, bool>) return fftBoolean;
  else if constexpr (std::is_same_v<T, char>) return fftString;
  else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return fftNumeric;
  else if constexpr (std::is_same_v<T, std::chrono::year_month_day> || IsSysTime<T>::value) return fftDateTime;
  else if constexpr (std::is_convertible_v<const T&, std::string_view> || std::is_same_v<T, Variant>) return fftString;
  else
    static_assert(kDependentFalse<T>,
                  "a column's value is a number, text, bool, date, date-time, a std::optional of one, or a Variant");
}

template <class T>
Variant ValueOf(const T& value) {
  if constexpr (IsOptional<T>::value) return value ? ValueOf(*value) : Variant::Null();
  else if constexpr (std::is_same_v<T, char>) return Variant(std::string_view(&value, 1));
  else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
    return value ? Variant(static_cast<const char*>(value)) : Variant::Null();
  else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return Variant(value);
  else if constexpr (std::is_same_v<T, std::chrono::year_month_day>)
    return Variant::FromDateTime(
        static_cast<double>(std::chrono::sys_days(value).time_since_epoch().count()) + kUnixEpochDays);
  else if constexpr (IsSysTime<T>::value)
    return Variant::FromDateTime(
        std::chrono::duration<double, std::chrono::days::period>(value.time_since_epoch()).count() + kUnixEpochDays);
  else if constexpr (std::is_same_v<T, Variant>) return value;
  else return Variant(std::string_view(value));
}

}  // namespace user_rows

template <class Row>
class TvqxUserRows : public TvqxUserDataSet {
public:
  explicit TvqxUserRows(TComponent* owner = nullptr) : TvqxUserDataSet(owner) {}

  // The rows of `rows`, which the program keeps alive (and unchanged while a report runs);
  // they are read again as each run starts, so rows added between runs are seen.
  template <std::ranges::forward_range R>
    requires std::convertible_to<std::ranges::range_reference_t<const R&>, const Row&>
  TvqxUserRows& SetRows(const R& rows) {
    FCollect = [&rows](std::vector<const Row*>& out) {
      out.clear();
      for (const Row& row : rows) out.push_back(&row);
    };
    FCount = nullptr;
    FMake = nullptr;
    return *this;
  }
  // A temporary would be gone before the report reads it.
  template <std::ranges::forward_range R>
    requires(!std::is_lvalue_reference_v<R>)
  TvqxUserRows& SetRows(R&& rows) = delete;
  // The callback form: the number of rows (asked as each run starts) and row N, from 0, made
  // when the report reaches it.
  TvqxUserRows& SetRows(std::function<std::int32_t()> count, std::function<Row(std::int32_t)> make) {
    FCollect = nullptr;
    FCount = std::move(count);
    FMake = std::move(make);
    return *this;
  }

  // A column named `name`: `get` is a data member or member function pointer of Row, or any
  // callable that takes a const Row&; the type it answers gives the field's type.
  template <class Get>
    requires std::invocable<const Get&, const Row&>
  TvqxUserRows& Column(std::string name, Get get) {
    using T = std::remove_cvref_t<std::invoke_result_t<const Get&, const Row&>>;
    Fields().Add(name);
    FColumns.push_back({std::move(name), user_rows::FieldTypeOf<T>(),
                        [get = std::move(get)](const Row& row) { return user_rows::ValueOf<T>(std::invoke(get, row)); }});
    return *this;
  }

  void First() override {
    FMadeAt = -1;
    FMade.reset();
    if (FCollect) FCollect(FRows);
    // A counted range stops on the last row, so that footers after the rows still read it.
    SetRangeEnd(reCount);
    SetRangeEndCount(Count());
    TvqxUserDataSet::First();
  }
  std::int32_t RecordCount() override { return Count(); }

  Variant GetValue(const std::string& index) override {
    const ColumnDef* column = Find(index);
    if (!column) return TvqxUserDataSet::GetValue(index);
    const Row* row = Current();
    Variant value = row ? column->Get(*row) : Variant::Null();
    if (UserHandlers().OnNewGetValue) UserHandlers().OnNewGetValue(*this, index, value);
    return value;
  }
  TvqxFieldType GetFieldType(const std::string& index) override {
    const ColumnDef* column = Find(index);
    return column ? column->Type : TvqxUserDataSet::GetFieldType(index);
  }

private:
  struct ColumnDef {
    std::string Name;
    TvqxFieldType Type;
    std::function<Variant(const Row&)> Get;
  };

  std::int32_t Count() const {
    if (FCollect) return static_cast<std::int32_t>(FRows.size());
    return FCount ? FCount() : 0;
  }
  const ColumnDef* Find(const std::string& name) const noexcept {
    for (const ColumnDef& c : FColumns)
      if (c.Name == name) return &c;
    return nullptr;
  }
  // The row the data set stands on; null past the rows.
  const Row* Current() {
    const std::int32_t at = RecNo();
    if (FCollect) return at >= 0 && static_cast<size_t>(at) < FRows.size() ? FRows[static_cast<size_t>(at)] : nullptr;
    if (!FMake || at < 0 || at >= RangeEndCount()) return nullptr;
    if (at != FMadeAt) {
      FMade.reset();
      FMade.emplace(FMake(at));
      FMadeAt = at;
    }
    return &*FMade;
  }

  std::vector<ColumnDef> FColumns;
  std::function<void(std::vector<const Row*>&)> FCollect;
  std::vector<const Row*> FRows;
  std::function<std::int32_t()> FCount;
  std::function<Row(std::int32_t)> FMake;
  std::optional<Row> FMade;
  std::int32_t FMadeAt = -1;
};

}  // namespace vqx
