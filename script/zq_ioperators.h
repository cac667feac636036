#pragma once
// The value operators of the script engine: the rules that bring two values to a common kind,
// and the operations done in each kind. Integer faults (division by zero, the most negative
// number divided by -1 in 64 bits, 64-bit overflow) and float division by zero are script
// errors; shifts by a count outside the width give 0. Nothing here has undefined behaviour.
//
// The integer kernels are inline so that the interpreter's typed paths share them.

#include <cstdint>
#include <limits>

#include "base/vqxVariant.h"

namespace vqx {

// Operator types in the order of the engine's operator table.
enum class TzqOp : std::uint8_t {
  None, Great, Less, LessEq, GreatEq, NonEq, Eq, Plus, StrCat, Minus, Or, Xor, Mul, DivFloat, DivInt, Mod,
  And, Shl, Shr, LeftBracket, RightBracket, Not, UnMinus, In, Is,
};

inline bool zqIsComparison(TzqOp op) noexcept { return op >= TzqOp::Great && op <= TzqOp::Eq; }

[[noreturn]] void zqRaiseDivByZero();
[[noreturn]] void zqRaiseZeroDivide();
[[noreturn]] void zqRaiseOverflow();
[[noreturn]] void zqRaiseInvalidOp();

// The longest text a script may build (bytes); beyond it a script error, not the machine's
// memory, ends the program.
inline constexpr size_t kZqMaxTextLength = size_t(256) << 20;
void zqCheckTextLength(size_t length);
// a + b as text, within that limit.
std::string zqConcat(const Variant& a, const Variant& b);

// An integer result: a 32-bit value when it fits, else a 64-bit one.
inline Variant zqIntValue(std::int64_t v) noexcept {
  if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
    return Variant(static_cast<std::int32_t>(v));
  return Variant(v);
}

inline bool zqFits32(std::int64_t v) noexcept {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Integer operations. `wide` selects 64-bit width for the width-bound ones (div, mod, shifts,
// bit operations); +, - and * are always done in 64 bits with an overflow check.
inline std::int64_t zqIntOp(TzqOp op, std::int64_t a, std::int64_t b, bool wide) {
  std::int64_t r;
  switch (op) {
    case TzqOp::Plus:
      if (__builtin_add_overflow(a, b, &r)) zqRaiseOverflow();
      return r;
    case TzqOp::Minus:
      if (__builtin_sub_overflow(a, b, &r)) zqRaiseOverflow();
      return r;
    case TzqOp::Mul:
      if (__builtin_mul_overflow(a, b, &r)) zqRaiseOverflow();
      return r;
    case TzqOp::DivInt:
      if (b == 0) zqRaiseDivByZero();
      if (b == -1) {
        if (a == std::numeric_limits<std::int64_t>::min()) zqRaiseOverflow();
        return -a;  // a 32-bit minimum becomes 2147483648, a 64-bit value
      }
      // 32-bit division is the much quicker instruction.
      if (zqFits32(a) && zqFits32(b)) return static_cast<std::int32_t>(a) / static_cast<std::int32_t>(b);
      return a / b;
    case TzqOp::Mod:
      if (b == 0) zqRaiseDivByZero();
      if (b == -1) return 0;
      if (zqFits32(a) && zqFits32(b)) return static_cast<std::int32_t>(a) % static_cast<std::int32_t>(b);
      return a % b;
    case TzqOp::And: return a & b;
    case TzqOp::Or: return a | b;
    case TzqOp::Xor: return a ^ b;
    case TzqOp::Shl:
    case TzqOp::Shr: {
      const int width = wide ? 64 : 32;
      if (b < 0 || b >= width) return 0;
      if (wide) {
        const auto u = static_cast<std::uint64_t>(a);
        return static_cast<std::int64_t>(op == TzqOp::Shl ? u << b : u >> b);
      }
      const auto u = static_cast<std::uint32_t>(a);
      return static_cast<std::int32_t>(op == TzqOp::Shl ? u << b : u >> b);
    }
    default: zqRaiseInvalidOp();
  }
}

// An integer operator on two 32-bit integers: true with the result when it is a 32-bit
// integer and the operation raises nothing; false when the general way must decide (a
// division by zero, a result beyond 32 bits). Each case gives what zqIntOp gives for 32-bit
// operands; inline, so that a typed node's operator costs no call.
inline bool zqInt32Op(TzqOp op, std::int32_t a, std::int32_t b, std::int32_t& out) noexcept {
  std::int64_t r;
  switch (op) {
    case TzqOp::Plus: r = std::int64_t{a} + b; break;
    case TzqOp::Minus: r = std::int64_t{a} - b; break;
    case TzqOp::Mul: r = std::int64_t{a} * b; break;
    case TzqOp::DivInt:
    case TzqOp::Mod:
      if (b == 0 || b == -1) return false;
      r = op == TzqOp::DivInt ? a / b : a % b;
      break;
    case TzqOp::And: r = a & b; break;
    case TzqOp::Or: r = a | b; break;
    case TzqOp::Xor: r = a ^ b; break;
    case TzqOp::Shl:
    case TzqOp::Shr:
      if (b < 0 || b >= 32) r = 0;
      else r = static_cast<std::int32_t>(op == TzqOp::Shl ? static_cast<std::uint32_t>(a) << b
                                                          : static_cast<std::uint32_t>(a) >> b);
      break;
    default: return false;
  }
  if (!zqFits32(r)) return false;
  out = static_cast<std::int32_t>(r);
  return true;
}
// Whether zqInt32Op serves the operator: +, -, *, div, mod, and, or, xor, shl, shr.
inline bool zqHasInt32Op(TzqOp op) noexcept {
  switch (op) {
    case TzqOp::Plus: case TzqOp::Minus: case TzqOp::Mul: case TzqOp::DivInt: case TzqOp::Mod:
    case TzqOp::And: case TzqOp::Or: case TzqOp::Xor: case TzqOp::Shl: case TzqOp::Shr: return true;
    default: return false;
  }
}

// A comparison operator applied to the sign of a three-way result.
inline bool zqCompareResult(TzqOp op, int c) noexcept {
  switch (op) {
    case TzqOp::Great: return c > 0;
    case TzqOp::Less: return c < 0;
    case TzqOp::LessEq: return c <= 0;
    case TzqOp::GreatEq: return c >= 0;
    case TzqOp::NonEq: return c != 0;
    default: return c == 0;
  }
}

inline double zqFloatDiv(double a, double b) {
  if (b == 0) zqRaiseZeroDivide();
  return a / b;
}

// A binary operator on two values, with the common-kind rules (an empty left operand counts
// as 0 for the arithmetic operators; an empty value plus text gives the text). Comparisons
// give a boolean.
void zqBinaryOp(TzqOp op, const Variant& a, const Variant& b, Variant& out);
// -1, 0 or 1 after bringing both values to their common kind; empty is below everything,
// null below every other value.
int zqCompareValues(const Variant& a, const Variant& b);
// "not" and "unminus".
void zqUnaryOp(TzqOp op, const Variant& a, Variant& out);
// Membership in an array value: elements, and ranges written as low, null, high.
bool zqInArray(const Variant& value, const Variant& array);

}  // namespace vqx
