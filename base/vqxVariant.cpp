/*
 * Implements a tagged value: FKind tells which type the raw bytes in FData hold, and Load and
 * Store must use that same type. Short strings sit in FData itself, while longer strings and
 * arrays live in reference-counted heap blocks that copies share through Retain and Release. Array
 * changes go through MutableArray, which first gives the variant a block of its own. Conversions
 * switch on the kind and throw when the value does not fit the target, and equality compares
 * without converting.
 */
#include "base/vqxVariant.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <ostream>
#include <vector>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxFormatSettings.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"

namespace vqx {
namespace detail {

// Header of a heap string, with the text bytes directly behind it in the same allocation. There is
// no terminator, so Size is the only record of the length. Data relies on the text starting at
// this + 1.
struct StrRep {
  std::atomic<std::int32_t> Refs;
  size_t Size;
  char* Data() noexcept { return reinterpret_cast<char*>(this + 1); }

  static StrRep* Make(std::string_view text) {
    // The count starts at 1, and that reference belongs to the caller.
    void* raw = ::operator new(sizeof(StrRep) + text.size());
    auto* rep = new (raw) StrRep{{1}, text.size()};
    std::memcpy(rep->Data(), text.data(), text.size());
    return rep;
  }
  static void Free(StrRep* rep) noexcept {
    // Mirrors Make: an object placed in raw memory needs an explicit destructor call and the plain
    // operator delete.
    rep->~StrRep();
    ::operator delete(rep);
  }
};

// Items holds the elements of all dimensions in one row, the last index running fastest, so its
// size is the product of the lengths in Bounds.
struct ArrRep {
  std::atomic<std::int32_t> Refs{1};
  std::vector<ArrayBound> Bounds;
  std::vector<Variant> Items;
};

}  // namespace detail

namespace {

[[noreturn]] void CannotConvert(VarKind from, std::string_view to) {
  throw EConvertError("Could not convert variant of type (" + std::string(VarKindName(from)) + ") into type (" +
                      std::string(to) + ")");
}

[[noreturn]] void IndexOutOfBounds() { throw EVqxError("Variant array index out of bounds"); }

// Half-to-even division of a currency amount by 10000.
std::int64_t CurrencyToInt(std::int64_t scaled) noexcept {
  // Division truncates toward zero and the remainder takes the sign of the amount. 25000 gives 2
  // with remainder 5000 and stays 2, 35000 goes to 4, and -15000 goes from -1 to -2.
  std::int64_t q = scaled / 10000, r = scaled % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  if (r < -5000 || (r == -5000 && (q & 1))) --q;
  return q;
}

}  // namespace

std::string_view VarKindName(VarKind kind) noexcept {
  // Indexed by the numeric value of the kind, so the order here has to follow VarKind.
  static constexpr std::string_view kNames[] = {"Empty",    "Null",     "Boolean", "Integer", "Int64",  "Double",
                                                "Currency", "DateTime", "String",  "Char",    "Array", "Object"};
  return kNames[static_cast<size_t>(kind)];
}

// ---- construction and lifetime ------------------------------------------------------------

void Variant::InitString(std::string_view text) {
  // Overwrites kind and payload without releasing anything, so the variant must not own a block at
  // this point.
  FKind = VarKind::String;
  if (text.size() <= kInline) {
    // Stores the length plus one, which leaves 0 free to mean a heap string. An empty text is
    // therefore stored as 1.
    FInline = static_cast<std::uint8_t>(text.size() + 1);
    if (!text.empty()) std::memcpy(FData, text.data(), text.size());
  } else {
    FInline = 0;
    Store(detail::StrRep::Make(text));
  }
}

Variant Variant::FromCurrency(std::int64_t scaled) noexcept {
  // The amount is already in ten-thousandths: 12.5 is passed as 125000.
  Variant v(VarKind::Currency);
  v.Store(scaled);
  return v;
}

Variant Variant::FromDateTime(double days) noexcept {
  Variant v(VarKind::DateTime);
  v.Store(days);
  return v;
}

Variant Variant::FromChar(char32_t cp) noexcept {
  Variant v(VarKind::Char);
  v.Store(cp);
  return v;
}

Variant Variant::FromObject(std::uint64_t handle) noexcept {
  Variant v(VarKind::Object);
  v.Store(handle);
  return v;
}

Variant Variant::CreateArray(std::span<const ArrayBound> bounds) { return CreateArray(bounds, Variant()); }

Variant Variant::CreateArray(std::span<const ArrayBound> bounds, const Variant& fill) {
  if (bounds.empty()) throw EVqxError("Variant array needs at least one dimension");
  size_t count = 1;
  for (const ArrayBound& b : bounds) {
    // Both bounds are inclusive, and 64-bit arithmetic keeps extreme 32-bit bounds from
    // overflowing. High equal to Low - 1 gives 0, a valid empty dimension.
    const std::int64_t n = static_cast<std::int64_t>(b.High) - b.Low + 1;
    // Limits the array to 2^28 elements, dividing first so that the product cannot overflow. With
    // count 1000 and n 300000 the quotient is 894, so the bounds are refused.
    if (n < 0 || (n > 0 && count > (std::size_t(1) << 28) / static_cast<size_t>(n)))
      throw EVqxError("Variant array bounds are invalid");
    count *= static_cast<size_t>(n);
  }
  auto* rep = new detail::ArrRep;
  rep->Bounds.assign(bounds.begin(), bounds.end());
  rep->Items.assign(count, fill);
  Variant v(VarKind::Array);
  v.Store(rep);
  return v;
}

Variant Variant::ArrayOf(std::initializer_list<Variant> items) {
  // Zero-based. An empty list gives the bounds 0 to -1, which is an array without elements.
  const ArrayBound b{0, static_cast<std::int32_t>(items.size()) - 1};
  Variant v = CreateArray({&b, 1});
  // Written directly, without MutableArray, because the new block has no other owner yet.
  auto* rep = v.Load<detail::ArrRep*>();
  std::copy(items.begin(), items.end(), rep->Items.begin());
  return v;
}

void Variant::Retain() const noexcept {
  // Only heap strings and arrays carry a count; other kinds are complete in their bytes. Relaxed
  // order is enough, as the caller already holds a reference.
  if (FKind == VarKind::String && FInline == 0)
    Load<detail::StrRep*>()->Refs.fetch_add(1, std::memory_order_relaxed);
  else if (FKind == VarKind::Array)
    Load<detail::ArrRep*>()->Refs.fetch_add(1, std::memory_order_relaxed);
}

void Variant::Release() noexcept {
  if (FKind == VarKind::String && FInline == 0) {
    auto* rep = Load<detail::StrRep*>();
    // fetch_sub answers the former count, so 1 means this was the last owner. The acquire-release
    // order makes the other owners' accesses finish before the block is freed.
    if (rep->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) detail::StrRep::Free(rep);
  } else if (FKind == VarKind::Array) {
    auto* rep = Load<detail::ArrRep*>();
    // Deleting the block destroys Items, which in turn releases nested strings and arrays.
    if (rep->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
  }
  // Marks the payload as gone, so a second Release does nothing.
  FKind = VarKind::Empty;
}

Variant::Variant(Variant&& other) noexcept : FKind(other.FKind), FInline(other.FInline) {
  std::memcpy(FData, other.FData, sizeof FData);
  // The reference changes hands without touching the count, so the source must forget it or it
  // would be released twice.
  other.FKind = VarKind::Empty;
}

Variant& Variant::operator=(const Variant& other) noexcept {
  if (this != &other) {
    other.Retain();
    Release();
    std::memcpy(FData, other.FData, sizeof FData);
    FKind = other.FKind;
    FInline = other.FInline;
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Release();
    std::memcpy(FData, other.FData, sizeof FData);
    FKind = other.FKind;
    FInline = other.FInline;
    other.FKind = VarKind::Empty;
  }
  return *this;
}

// ---- conversions ----------------------------------------------------------------------------

bool Variant::IsOrdinal() const noexcept {
  // Currency is not ordinal, although its payload is an integer.
  return FKind == VarKind::Boolean || FKind == VarKind::Integer || FKind == VarKind::Int64 || FKind == VarKind::Char;
}

std::string_view Variant::StringView() const noexcept {
  if (FKind != VarKind::String) return {};
  // Points into this variant, so the view ends when the variant is changed, moved or destroyed. A
  // heap string's view points into the shared block instead.
  if (FInline) return {reinterpret_cast<const char*>(FData), static_cast<size_t>(FInline - 1)};
  const auto* rep = Load<detail::StrRep*>();
  return {const_cast<detail::StrRep*>(rep)->Data(), rep->Size};
}

bool Variant::ToBool() const {
  switch (FKind) {
    case VarKind::Empty:
    case VarKind::Null: return false;
    case VarKind::Boolean: return Load<bool>();
    case VarKind::Integer: return Load<std::int32_t>() != 0;
    case VarKind::Int64:
    case VarKind::Currency: return Load<std::int64_t>() != 0;
    case VarKind::Double:
    case VarKind::DateTime: return Load<double>() != 0;
    case VarKind::Object: return Load<std::uint64_t>() != 0;
    case VarKind::String:
    case VarKind::Char: {
      // Words are tried before numbers, in any letter case. Text such as "2" is true, "0" is
      // false, and text that is neither a word nor a number throws.
      const std::string text = ToString();
      if (SameText(TrimView(text), "true")) return true;
      if (SameText(TrimView(text), "false")) return false;
      double d;
      if (TryStrToFloat(text, d)) return d != 0;
      CannotConvert(FKind, "Boolean");
    }
    case VarKind::Array: break;
  }
  CannotConvert(FKind, "Boolean");
}

std::int64_t Variant::ToInt64() const {
  switch (FKind) {
    case VarKind::Empty:
    case VarKind::Null: return 0;
    case VarKind::Boolean: return Load<bool>() ? 1 : 0;
    case VarKind::Integer: return Load<std::int32_t>();
    case VarKind::Int64: return Load<std::int64_t>();
    // Rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4.
    case VarKind::Currency: return CurrencyToInt(Load<std::int64_t>());
    case VarKind::Object: return static_cast<std::int64_t>(Load<std::uint64_t>());
    case VarKind::Char: return static_cast<std::int64_t>(Load<char32_t>());
    case VarKind::Double:
    case VarKind::DateTime: {
      std::int64_t r;
      // TryRound refuses values it cannot turn into an Int64, and the refusal becomes an exception
      // here.
      if (TryRound(Load<double>(), r)) return r;
      throw EConvertError("Invalid floating point operation");
    }
    case VarKind::String: {
      const std::string_view text = StringView();
      std::int64_t r;
      // Integer parsing comes first because a double cannot hold every large Int64:
      // 9007199254740993 would lose its last digit. Only text that fails here is read as a
      // floating point number and rounded.
      if (TryStrToInt64(text, r)) return r;
      double d;
      if (TryStrToFloat(text, d) && TryRound(d, r)) return r;
      throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    }
    case VarKind::Array: break;
  }
  CannotConvert(FKind, "Int64");
}

std::int32_t Variant::ToInt() const {
  if (FKind == VarKind::Integer) return Load<std::int32_t>();
  const std::int64_t v = ToInt64();
  // Checked before narrowing, so 3000000000 throws instead of wrapping to a negative number.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw EConvertError("Integer overflow: " + IntToStr(v) + " does not fit 32 bits");
  return static_cast<std::int32_t>(v);
}

double Variant::ToDouble() const {
  switch (FKind) {
    case VarKind::Empty:
    case VarKind::Null: return 0;
    case VarKind::Boolean: return Load<bool>() ? 1 : 0;
    case VarKind::Integer: return Load<std::int32_t>();
    // Beyond 2^53 the nearest double is taken, so the last digits may change.
    case VarKind::Int64: return static_cast<double>(Load<std::int64_t>());
    case VarKind::Currency: return static_cast<double>(Load<std::int64_t>()) / 10000.0;
    case VarKind::Double:
    case VarKind::DateTime: return Load<double>();
    case VarKind::Object: return static_cast<double>(Load<std::uint64_t>());
    case VarKind::String:
    case VarKind::Char: {
      const std::string text = ToString();
      double d;
      if (TryStrToFloat(text, d)) return d;
      throw EConvertError("'" + text + "' is not a valid floating point value");
    }
    case VarKind::Array: break;
  }
  CannotConvert(FKind, "Double");
}

std::int64_t Variant::ToCurrency() const {
  switch (FKind) {
    case VarKind::Currency: return Load<std::int64_t>();
    // Widened before the multiplication, since 32 bits would overflow; the largest Integer times
    // 10000 fits easily in 64.
    case VarKind::Integer: return static_cast<std::int64_t>(Load<std::int32_t>()) * 10000;
    case VarKind::Int64: {
      const std::int64_t v = Load<std::int64_t>();
      // Compares with the limits divided by 10000, so the multiplication below cannot overflow.
      if (v > std::numeric_limits<std::int64_t>::max() / 10000 || v < std::numeric_limits<std::int64_t>::min() / 10000)
        throw EConvertError("Currency overflow");
      return v * 10000;
    }
    default: {
      std::int64_t scaled;
      if (TryFloatToCurr(ToDouble(), scaled)) return scaled;
      throw EConvertError("Currency overflow");
    }
  }
}

double Variant::ToDateTime() const {
  if (FKind == VarKind::String) {
    const std::string_view text = StringView();
    double d;
    // Text is tried as a date first and then as a plain number of days.
    if (TryStrToDateTime(text, d) || TryStrToFloat(text, d)) return d;
    throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  }
  // Other kinds are taken as a day count, so an Integer 2 becomes 2.0.
  return ToDouble();
}

std::string Variant::ToString() const {
  switch (FKind) {
    case VarKind::Empty:
    case VarKind::Null: return {};
    case VarKind::Boolean: return Load<bool>() ? "True" : "False";
    case VarKind::Integer: return IntToStr(Load<std::int32_t>());
    case VarKind::Int64: return IntToStr(Load<std::int64_t>());
    case VarKind::Object: return std::to_string(Load<std::uint64_t>());
    case VarKind::Double: return FloatToStr(Load<double>(), vqxFormatSettings());
    case VarKind::Currency: {
      std::string s = CurrToStr(Load<std::int64_t>());
      // The decimal point from CurrToStr is exchanged for the configured separator. The separator
      // is a string and may be longer than one byte.
      const std::string& sep = vqxFormatSettings().DecimalSeparator;
      if (sep != ".")
        if (const size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, sep);
      return s;
    }
    case VarKind::DateTime: return DateTimeToStr(Load<double>());
    case VarKind::String: return std::string(StringView());
    case VarKind::Char: return utf8::Encode(Load<char32_t>());
    case VarKind::Array: break;
  }
  CannotConvert(FKind, "String");
}

char32_t Variant::ToChar() const {
  switch (FKind) {
    case VarKind::Char: return Load<char32_t>();
    case VarKind::String: {
      const std::string_view text = StringView();
      size_t pos = 0;
      // Takes the first code point and ignores the rest. A malformed first byte gives the
      // replacement character, an empty string gives 0.
      return text.empty() ? U'\0' : utf8::Next(text, pos);
    }
    case VarKind::Empty:
    case VarKind::Null: return U'\0';
    case VarKind::Integer:
    case VarKind::Int64: {
      const std::int64_t v = ToInt64();
      if (v < 0 || v > 0x10FFFF) throw EConvertError("Character code out of range: " + IntToStr(v));
      return static_cast<char32_t>(v);
    }
    default: break;
  }
  CannotConvert(FKind, "Char");
}

std::uint64_t Variant::ToObject() const {
  switch (FKind) {
    case VarKind::Object: return Load<std::uint64_t>();
    case VarKind::Empty:
    case VarKind::Null: return 0;
    case VarKind::Integer:
    // A negative number wraps to a large unsigned handle, and ToInt64 turns it back into the same
    // number.
    case VarKind::Int64: return static_cast<std::uint64_t>(ToInt64());
    default: break;
  }
  CannotConvert(FKind, "Object");
}

// ---- arrays ---------------------------------------------------------------------------------

const detail::ArrRep* Variant::Array() const {
  if (FKind != VarKind::Array) throw EVqxError("Variant is not an array");
  return Load<detail::ArrRep*>();
}

// Counts only the owners of this outer block; nested arrays have counts of their own.
bool Variant::ArrayShared() const { return Array()->Refs.load(std::memory_order_acquire) != 1; }

detail::ArrRep* Variant::MutableArray() {
  auto* rep = const_cast<detail::ArrRep*>(Array());
  // With a count of 1 no other variant can see the block, so it may be changed in place. Otherwise
  // the variant moves to a copy, whose elements still share their own strings and nested arrays.
  if (rep->Refs.load(std::memory_order_acquire) != 1) {
    auto* copy = new detail::ArrRep;
    copy->Bounds = rep->Bounds;
    copy->Items = rep->Items;
    // The other owners may have let go since the count was read, so the old block still has to be
    // freed if this was the last reference.
    if (rep->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
    Store(copy);
    rep = copy;
  }
  return rep;
}

int Variant::ArrayDimCount() const noexcept {
  return FKind == VarKind::Array ? static_cast<int>(Load<detail::ArrRep*>()->Bounds.size()) : 0;
}

ArrayBound Variant::ArrayBounds(int dim) const {
  const auto* rep = Array();
  // Dimensions are numbered from 0.
  if (dim < 0 || static_cast<size_t>(dim) >= rep->Bounds.size()) throw EVqxError("Variant array dimension out of range");
  return rep->Bounds[static_cast<size_t>(dim)];
}

std::span<const Variant> Variant::ArrayElements() const noexcept {
  // The span refers to the shared block, so it must not be used after the array is changed or
  // released.
  if (FKind != VarKind::Array) return {};
  return Load<detail::ArrRep*>()->Items;
}

size_t Variant::FlatIndex(std::span<const std::int32_t> indices) const {
  const auto* rep = Array();
  if (indices.size() != rep->Bounds.size()) IndexOutOfBounds();
  size_t flat = 0;
  for (size_t k = 0; k < indices.size(); ++k) {
    const ArrayBound& b = rep->Bounds[k];
    if (indices[k] < b.Low || indices[k] > b.High) IndexOutOfBounds();
    // Multiplies by each dimension's length before adding its offset. With bounds 0..1 and 1..3,
    // the indices 1, 2 give 1 and then 1 * 3 + 1 = 4.
    flat = flat * static_cast<size_t>(static_cast<std::int64_t>(b.High) - b.Low + 1) +
           static_cast<size_t>(static_cast<std::int64_t>(indices[k]) - b.Low);
  }
  return flat;
}

const Variant& Variant::ArrayGet(std::span<const std::int32_t> indices) const {
  return Array()->Items[FlatIndex(indices)];
}

void Variant::ArraySet(std::span<const std::int32_t> indices, Variant value) {
  // Resolved first, so a wrong index throws before any block is copied. Passing the array itself
  // as value raises the count to 2, so MutableArray separates them and no block comes to contain
  // itself.
  const size_t flat = FlatIndex(indices);
  MutableArray()->Items[flat] = std::move(value);
}

void Variant::ArrayRedim(std::int32_t newHigh) {
  // Only the last dimension can be resized; the others and all lower bounds stay.
  auto* rep = MutableArray();
  ArrayBound& last = rep->Bounds.back();
  // A new upper bound of Low - 1 is allowed and empties the array.
  if (static_cast<std::int64_t>(newHigh) < static_cast<std::int64_t>(last.Low) - 1)
    throw EVqxError("Variant array bounds are invalid");
  size_t outer = 1;
  for (size_t k = 0; k + 1 < rep->Bounds.size(); ++k)
    outer *= static_cast<size_t>(rep->Bounds[k].High - rep->Bounds[k].Low + 1);
  const auto oldInner = static_cast<size_t>(static_cast<std::int64_t>(last.High) - last.Low + 1);
  const auto newInner = static_cast<size_t>(static_cast<std::int64_t>(newHigh) - last.Low + 1);
  if (newInner != 0 && outer > (std::size_t(1) << 28) / newInner) throw EVqxError("Variant array bounds are invalid");
  // Allocated before anything is moved or changed, so a failure here leaves the elements intact.
  // Cells without an old element keep the default value.
  std::vector<Variant> items(outer * newInner);
  // Elements keep their indices but not their flat position: growing 2 x 2 to 2 x 3 moves element
  // (1, 0) from 2 to 3. When shrinking, the surplus of each row is dropped.
  for (size_t o = 0; o < outer; ++o)
    for (size_t i = 0; i < std::min(oldInner, newInner); ++i) items[o * newInner + i] = std::move(rep->Items[o * oldInner + i]);
  rep->Items = std::move(items);
  last.High = newHigh;
}

// ---- equality and printing --------------------------------------------------------------------

bool Variant::operator==(const Variant& other) const noexcept {
  // An Integer 1 and an Int64 1 are therefore different.
  if (FKind != other.FKind) return false;
  switch (FKind) {
    case VarKind::Empty:
    case VarKind::Null: return true;
    case VarKind::Boolean: return Load<bool>() == other.Load<bool>();
    case VarKind::Integer: return Load<std::int32_t>() == other.Load<std::int32_t>();
    case VarKind::Int64:
    case VarKind::Currency: return Load<std::int64_t>() == other.Load<std::int64_t>();
    case VarKind::Double:
    // Follows floating point rules, so NaN does not equal itself.
    case VarKind::DateTime: return Load<double>() == other.Load<double>();
    case VarKind::Char: return Load<char32_t>() == other.Load<char32_t>();
    case VarKind::Object: return Load<std::uint64_t>() == other.Load<std::uint64_t>();
    case VarKind::String: return StringView() == other.StringView();
    case VarKind::Array: {
      const auto* a = Load<detail::ArrRep*>();
      const auto* b = other.Load<detail::ArrRep*>();
      // A shared block is equal at once, without looking at its elements. Otherwise the bounds
      // must match too, so 2 x 3 and 3 x 2 arrays differ even with the same elements.
      return a == b || (a->Bounds == b->Bounds && a->Items == b->Items);
    }
  }
  return false;
}

void PrintTo(const Variant& value, std::ostream* os) {
  *os << VarKindName(value.Kind());
  if (value.IsArray()) {
    *os << '[';
    bool first = true;
    // Elements come out in flat order without marking the dimensions, for example
    // Array[Integer(1), String(a)]. Nested arrays recurse, and Empty and Null print only their
    // kind.
    for (const Variant& item : value.ArrayElements()) {
      if (!first) *os << ", ";
      first = false;
      PrintTo(item, os);
    }
    *os << ']';
  } else if (!value.IsEmptyOrNull()) {
    *os << '(' << value.ToString() << ')';
  }
}

}  // namespace vqx
