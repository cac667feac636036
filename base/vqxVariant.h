#pragma once
// The dynamically typed value that expressions, data fields, script variables, aggregates and
// variant properties exchange. It is 16 bytes: short strings live inline, longer strings and
// arrays are shared with a reference count and copied on write, so copying a value per data
// row costs no allocation.
//
// operator== is identity of kind and value (for containers, tests and change detection); the
// script's comparison operators with their kind-mixing rules are separate functions.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vqx {

enum class VarKind : std::uint8_t {
  Empty,     // never assigned
  Null,
  Boolean,
  Integer,   // 32-bit
  Int64,
  Double,
  Currency,  // fixed point, the amount times 10000 in 64 bits
  DateTime,  // days since 1899-12-30
  String,    // UTF-8
  Char,      // one code point
  Array,     // one or more dimensions, each with its own bounds
  Object,    // a host object handle travelling as a 64-bit integer
};

std::string_view VarKindName(VarKind kind) noexcept;

struct ArrayBound {
  std::int32_t Low = 0;
  std::int32_t High = -1;
  bool operator==(const ArrayBound&) const = default;
};

namespace detail {
struct StrRep;
struct ArrRep;
template <class T>
inline constexpr bool kIsCharType =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
    std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;
}  // namespace detail

class Variant {
public:
  Variant() noexcept : FKind(VarKind::Empty) {}
  Variant(bool value) noexcept : FKind(VarKind::Boolean) { Store(value); }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !detail::kIsCharType<T>)
  Variant(T value) noexcept {
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
      FKind = VarKind::Integer;
      Store(static_cast<std::int32_t>(value));
    } else if constexpr (sizeof(T) == 4) {
      if (value <= 0x7FFFFFFFu) {
        FKind = VarKind::Integer;
        Store(static_cast<std::int32_t>(value));
      } else {
        FKind = VarKind::Int64;
        Store(static_cast<std::int64_t>(value));
      }
    } else {
      FKind = VarKind::Int64;
      Store(static_cast<std::int64_t>(value));
    }
  }
  // Enumerations travel as their ordinals.
  template <class E>
    requires std::is_enum_v<E>
  Variant(E value) noexcept : Variant(static_cast<std::int32_t>(value)) {}
  template <class T>
    requires std::is_floating_point_v<T>
  Variant(T value) noexcept : FKind(VarKind::Double) {
    Store(static_cast<double>(value));
  }
  Variant(std::string_view text) { InitString(text); }
  Variant(const std::string& text) { InitString(text); }
  Variant(const char* text) { InitString(text ? std::string_view(text) : std::string_view()); }
  // A pointer is no value: this keeps pointers from turning into booleans.
  template <class T>
  Variant(T*) = delete;
  Variant(char) = delete;

  static Variant Null() noexcept { return Variant(VarKind::Null); }
  static Variant FromCurrency(std::int64_t scaled) noexcept;
  static Variant FromDateTime(double days) noexcept;
  static Variant FromChar(char32_t cp) noexcept;
  static Variant FromObject(std::uint64_t handle) noexcept;
  // An array of the given shape with empty elements (or copies of `fill`); each dimension
  // needs Low <= High + 1.
  static Variant CreateArray(std::span<const ArrayBound> bounds);
  static Variant CreateArray(std::span<const ArrayBound> bounds, const Variant& fill);
  // A one-dimensional array 0..n-1 of the given elements.
  static Variant ArrayOf(std::initializer_list<Variant> items);

  // Only shared strings and arrays hold a reference; every other kind copies and dies inline.
  Variant(const Variant& other) noexcept : FKind(other.FKind), FInline(other.FInline) {
    std::memcpy(FData, other.FData, sizeof FData);
    if (Shares()) Retain();
  }
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other) noexcept;
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() {
    if (Shares()) Release();
  }

  VarKind Kind() const noexcept { return FKind; }
  bool IsEmpty() const noexcept { return FKind == VarKind::Empty; }
  bool IsNull() const noexcept { return FKind == VarKind::Null; }
  bool IsEmptyOrNull() const noexcept { return FKind <= VarKind::Null; }
  bool IsString() const noexcept { return FKind == VarKind::String; }
  bool IsArray() const noexcept { return FKind == VarKind::Array; }
  bool IsObject() const noexcept { return FKind == VarKind::Object; }
  // Boolean, integers, floats, currency and date-times.
  bool IsNumeric() const noexcept { return FKind >= VarKind::Boolean && FKind <= VarKind::DateTime; }
  bool IsOrdinal() const noexcept;  // Boolean, Integer, Int64, Char

  // Conversions; an impossible one raises EConvertError. Empty and null read as false, 0 and
  // the empty string; floats go to integers by rounding half to even.
  bool ToBool() const;
  std::int32_t ToInt() const;
  std::int64_t ToInt64() const;
  double ToDouble() const;
  std::int64_t ToCurrency() const;  // scaled by 10000
  double ToDateTime() const;
  std::string ToString() const;
  char32_t ToChar() const;
  std::uint64_t ToObject() const;
  // The text of a String value without a copy; empty for every other kind.
  std::string_view StringView() const noexcept;

  // Arrays. Index errors raise EVqxError("Variant array index out of bounds").
  int ArrayDimCount() const noexcept;
  ArrayBound ArrayBounds(int dim) const;
  std::span<const Variant> ArrayElements() const noexcept;  // row-major, last index fastest
  const Variant& ArrayGet(std::span<const std::int32_t> indices) const;
  void ArraySet(std::span<const std::int32_t> indices, Variant value);
  // Whether the array is shared with another value, so that a write copies it first.
  bool ArrayShared() const;
  const Variant& operator[](std::int32_t index) const { return ArrayGet({&index, 1}); }
  // Resizes the last dimension (a dynamic array's SetLength), keeping the elements that remain.
  void ArrayRedim(std::int32_t newHigh);

  bool operator==(const Variant& other) const noexcept;

private:
  explicit Variant(VarKind kind) noexcept : FKind(kind) {}
  void InitString(std::string_view text);
  bool Shares() const noexcept { return (FKind == VarKind::String && FInline == 0) || FKind == VarKind::Array; }
  void Release() noexcept;
  void Retain() const noexcept;
  detail::ArrRep* MutableArray();
  const detail::ArrRep* Array() const;
  size_t FlatIndex(std::span<const std::int32_t> indices) const;

  template <class T>
  void Store(T value) noexcept {
    static_assert(sizeof(T) <= sizeof FData);
    std::memcpy(FData, &value, sizeof value);
  }
  template <class T>
  T Load() const noexcept {
    T value;
    std::memcpy(&value, FData, sizeof value);
    return value;
  }

  static constexpr size_t kInline = 14;
  alignas(8) unsigned char FData[kInline];
  VarKind FKind;
  std::uint8_t FInline = 0;  // inline string length + 1; 0 for a shared string
};

static_assert(sizeof(Variant) == 16);

// Printing for test failure messages: kind and text.
void PrintTo(const Variant& value, std::ostream* os);

}  // namespace vqx
