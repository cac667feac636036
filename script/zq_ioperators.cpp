/*
 * Applies the script operators to values whose kinds are known only while the script runs.
 * zqBinaryOp takes two plain integers down a short path; other pairs are settled in a fixed order:
 * comparisons, then values never assigned, then a common kind looked up in kCommon, which picks
 * integer, float, date, boolean or text work. Comparisons and zqInArray share CompareInCommon, so
 * membership and equality agree. Joined text is checked for length and charged to the script's
 * memory.
 */
#include "script/zq_ioperators.h"

#include <string>

#include "base/vqxError.h"
#include "script/zq_iconst.h"
#include "script/zq_imemory.h"

namespace vqx {

// EDivByZero goes with the integer operators DivInt and Mod, EZeroDivide with DivFloat; zqBinaryOp
// keeps that split when the divisor was never assigned.
void zqRaiseDivByZero() { throw EzqRuntimeError(std::string(SDivByZero), "EDivByZero"); }
void zqRaiseZeroDivide() { throw EzqRuntimeError(std::string(SZeroDivide), "EZeroDivide"); }
void zqRaiseOverflow() { throw EzqRuntimeError(std::string(SIntOverflow), "EIntOverflow"); }
// A length equal to the limit passes. zqConcat hands in the final length before appending, so an
// oversized result is refused before it is built.
void zqCheckTextLength(size_t length) {
  if (length > kZqMaxTextLength) throw EzqRuntimeError(std::string(STextTooLong), "EOutOfMemory");
}

std::string zqConcat(const Variant& a, const Variant& b) {
  std::string s = a.ToString();
  if (b.IsString()) {
    zqCheckTextLength(s.size() + b.StringView().size());
    s.append(b.StringView());
  } else {
    const std::string t = b.ToString();
    zqCheckTextLength(s.size() + t.size());
    s += t;
  }
  // The whole result is charged, not just the added part, because each call builds a new string.
  zqChargeMemory(s.size());
  return s;
}

void zqRaiseInvalidOp() { throw EzqRuntimeError(std::string(SInvalidVarOp), "EVariantError"); }

namespace {

// The kinds of the common-kind table.
enum Common : std::uint8_t { cInt, cBool, cFloat, cDate, cI64, cNull, cStr, cBoolOrStr };

// The result indexes kCommon, so the first seven enumerators must keep the order of its rows and
// columns. Empty and arrays raise here; both users of CommonKind deal with Empty beforehand.
Common CategoryOf(const Variant& v) {
  switch (v.Kind()) {
    case VarKind::Integer: return cInt;
    case VarKind::Boolean: return cBool;
    case VarKind::Double:
    case VarKind::Currency: return cFloat;
    case VarKind::DateTime: return cDate;
    case VarKind::Int64:
    case VarKind::Object: return cI64;
    case VarKind::Null: return cNull;
    case VarKind::String:
    case VarKind::Char: return cStr;
    default: zqRaiseInvalidOp();
  }
}

// Rows: left kind, columns: right kind. cBoolOrStr is boolean, or string for comparisons.
constexpr Common kCommon[7][7] = {
    /* int   */ {cInt, cBool, cFloat, cDate, cI64, cNull, cFloat},
    /* bool  */ {cInt, cBool, cFloat, cDate, cI64, cNull, cBoolOrStr},
    /* float */ {cFloat, cFloat, cFloat, cDate, cFloat, cNull, cFloat},
    /* date  */ {cDate, cDate, cDate, cDate, cDate, cNull, cDate},
    /* i64   */ {cI64, cI64, cFloat, cDate, cI64, cNull, cFloat},
    /* null  */ {cNull, cNull, cNull, cNull, cNull, cNull, cNull},
    /* str   */ {cFloat, cBoolOrStr, cFloat, cDate, cFloat, cNull, cStr},
};

// Order matters for some pairs: an integer with a boolean on its right meets as boolean, the
// reverse as integer. A boolean and a text compare as text but otherwise combine as booleans.
Common CommonKind(const Variant& a, const Variant& b, bool comparison) {
  const Common c = kCommon[CategoryOf(a)][CategoryOf(b)];
  if (c == cBoolOrStr) return comparison ? cStr : cBool;
  return c;
}

bool IsIntegerOp(TzqOp op) noexcept {
  return op == TzqOp::DivInt || op == TzqOp::Mod || op == TzqOp::Shl || op == TzqOp::Shr || op == TzqOp::And ||
         op == TzqOp::Or || op == TzqOp::Xor;
}

// The integer-only operators on values of any kind: 64 bits when either value needs them.
void IntegerOp(TzqOp op, const Variant& a, const Variant& b, Variant& out) {
  const std::int64_t x = a.ToInt64(), y = b.ToInt64();
  // A double of 3000000000 does not fit 32 bits, so its Mod by 7 is worked in 64 bits and gives 4.
  const bool wide = a.Kind() == VarKind::Int64 || b.Kind() == VarKind::Int64 || !zqFits32(x) || !zqFits32(y);
  const std::int64_t r = zqIntOp(op, x, y, wide);
  out = wide ? Variant(r) : zqIntValue(r);
}

void FloatOp(TzqOp op, double x, double y, Variant& out) {
  switch (op) {
    case TzqOp::Plus: out = Variant(x + y); break;
    case TzqOp::Minus: out = Variant(x - y); break;
    case TzqOp::Mul: out = Variant(x * y); break;
    case TzqOp::DivFloat: out = Variant(zqFloatDiv(x, y)); break;
    default: zqRaiseInvalidOp();
  }
}

int Sign(double x, double y) noexcept { return x < y ? -1 : x > y ? 1 : 0; }
template <class T>
int Sign3(T x, T y) noexcept {
  return x < y ? -1 : x > y ? 1 : 0;
}

int CompareInCommon(const Variant& a, const Variant& b) {
  // Empty sorts below everything, Null included, and equals only itself. It must be settled before
  // CommonKind, which would raise.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() ? (b.IsEmpty() ? 0 : -1) : 1;
  switch (CommonKind(a, b, true)) {
    case cInt:
    case cI64: return Sign3(a.ToInt64(), b.ToInt64());
    case cBool: return Sign3(a.ToBool(), b.ToBool());
    case cFloat: return Sign(a.ToDouble(), b.ToDouble());
    case cDate: return Sign(a.ToDateTime(), b.ToDateTime());
    // At least one side is Null here; Null sorts below other values and equals Null.
    case cNull: return a.IsNull() ? (b.IsNull() ? 0 : -1) : 1;
    default: {
      const std::string x = a.ToString(), y = b.ToString();
      const int c = x.compare(y);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
  }
}

}  // namespace

int zqCompareValues(const Variant& a, const Variant& b) { return CompareInCommon(a, b); }

void zqBinaryOp(TzqOp op, const Variant& left, const Variant& b, Variant& out) {
  if (left.Kind() == VarKind::Integer && b.Kind() == VarKind::Integer) {  // the common case, directly
    const std::int64_t x = left.ToInt(), y = b.ToInt();
    if (zqIsComparison(op)) out = Variant(zqCompareResult(op, x < y ? -1 : x > y ? 1 : 0));
    else if (op == TzqOp::DivFloat) out = Variant(zqFloatDiv(static_cast<double>(x), static_cast<double>(y)));
    else out = zqIntValue(zqIntOp(op == TzqOp::StrCat ? TzqOp::Plus : op, x, y, false));
    return;
  }
  // Comparisons come before the Empty and Null rules below, so they give a boolean even for those:
  // Null compared with Null is equal, not Null.
  if (zqIsComparison(op)) {
    out = Variant(zqCompareResult(op, CompareInCommon(left, b)));
    return;
  }
  if ((op == TzqOp::Plus || op == TzqOp::StrCat) && (left.IsEmpty() || b.IsEmpty())) [[unlikely]] {
    // Text added to a value never assigned is that text (a Result or Variant built by appends).
    const Variant& other = left.IsEmpty() ? b : left;
    if (other.IsString() || other.Kind() == VarKind::Char) {
      out = other.IsString() ? other : Variant(other.ToString());
      return;
    }
  }
  if (op == TzqOp::StrCat) {
    // Only a text on the left forces joining, and then a Null on the right is converted rather
    // than making the result Null. With other left kinds StrCat acts as Plus, as it does for two
    // integers: 2 and 3 give 5.
    if (left.IsString()) {
      out = Variant(zqConcat(left, b));
      return;
    }
    op = TzqOp::Plus;
  }
  static const Variant kZero(0);
  const bool arithmetic = op == TzqOp::Plus || op == TzqOp::Minus || op == TzqOp::Mul || op == TzqOp::DivFloat ||
                          op == TzqOp::DivInt || op == TzqOp::Mod;
  // A left value never assigned counts as 0 in arithmetic, so Empty minus 5 is -5. An Empty on the
  // right is not replaced: 5 minus Empty stays Empty, and division by it raises.
  const Variant& a = arithmetic && left.IsEmpty() ? kZero : left;
  if (a.IsEmpty() || b.IsEmpty()) {
    if (op == TzqOp::DivFloat) zqRaiseZeroDivide();
    if (op == TzqOp::DivInt || op == TzqOp::Mod) zqRaiseDivByZero();
    out = Variant();
    return;
  }
  const Common c = CommonKind(a, b, false);
  if (c == cNull) {
    out = Variant::Null();
    return;
  }
  // And, Or and Xor on a boolean pair are left to the switch below, which keeps the result
  // boolean; the other integer operators work on the operands' integer values.
  if (IsIntegerOp(op) && !(c == cBool && (op == TzqOp::And || op == TzqOp::Or || op == TzqOp::Xor))) {
    if (c == cInt || c == cI64 || c == cBool || c == cFloat || c == cDate || c == cStr) {
      if (c == cI64) {
        out = Variant(zqIntOp(op, a.ToInt64(), b.ToInt64(), true));
        return;
      }
      IntegerOp(op, a, b, out);
      return;
    }
  }
  switch (c) {
    case cInt:
      if (op == TzqOp::DivFloat) FloatOp(op, a.ToDouble(), b.ToDouble(), out);
      else out = zqIntValue(zqIntOp(op, a.ToInt64(), b.ToInt64(), false));
      return;
    case cI64:
      if (op == TzqOp::DivFloat) FloatOp(op, a.ToDouble(), b.ToDouble(), out);
      else out = Variant(zqIntOp(op, a.ToInt64(), b.ToInt64(), true));
      return;
    case cBool: {
      const bool x = a.ToBool(), y = b.ToBool();
      switch (op) {
        case TzqOp::And: out = Variant(x && y); return;
        case TzqOp::Or: out = Variant(x || y); return;
        case TzqOp::Xor: out = Variant(x != y); return;
        case TzqOp::DivFloat: zqRaiseInvalidOp();
        default: FloatOp(op, a.ToDouble(), b.ToDouble(), out); return;
      }
    }
    case cFloat: FloatOp(op, a.ToDouble(), b.ToDouble(), out); return;
    case cDate: {
      const double x = a.ToDateTime(), y = b.ToDateTime();
      if (op == TzqOp::Plus) out = Variant::FromDateTime(x + y);
      else if (op == TzqOp::Minus)
        out = a.Kind() == VarKind::DateTime && b.Kind() == VarKind::DateTime ? Variant(x - y)
                                                                             : Variant::FromDateTime(x - y);
      else FloatOp(op, x, y, out);
      return;
    }
    // Only two texts or characters get here: Plus joins "2" and "3" into "23", while Mul and the
    // like use their numeric values.
    default:  // string
      if (op == TzqOp::Plus) {
        out = Variant(zqConcat(a, b));
      } else {
        FloatOp(op, a.ToDouble(), b.ToDouble(), out);
      }
      return;
  }
}

void zqUnaryOp(TzqOp op, const Variant& a, Variant& out) {
  switch (a.Kind()) {
    case VarKind::Empty:
    case VarKind::Null: out = a; return;
    case VarKind::Boolean:
      if (op == TzqOp::Not) out = Variant(!a.ToBool());
      else out = Variant(a.ToBool() ? -1 : 0);
      return;
    case VarKind::Integer:
      if (op == TzqOp::Not) out = Variant(~a.ToInt());
      else out = zqIntValue(-a.ToInt64());
      return;
    case VarKind::Int64: {
      const std::int64_t v = a.ToInt64();
      if (op == TzqOp::Not) out = Variant(~v);
      else out = Variant(zqIntOp(TzqOp::Minus, 0, v, true));
      return;
    }
    case VarKind::DateTime:
      if (op == TzqOp::UnMinus) {
        out = Variant::FromDateTime(-a.ToDateTime());
        return;
      }
      break;
    case VarKind::Double:
    case VarKind::Currency:
    case VarKind::String:
    case VarKind::Char:
      if (op == TzqOp::UnMinus) {
        out = Variant(-a.ToDouble());
        return;
      }
      break;
    default: break;
  }
  // Not is logical for text, but flips bits for the remaining kinds after conversion to a 64-bit
  // integer.
  if (op == TzqOp::Not) {
    if (a.IsString()) {
      out = Variant(!a.ToBool());
      return;
    }
    out = Variant(~a.ToInt64());
    return;
  }
  zqRaiseInvalidOp();
}

bool zqInArray(const Variant& value, const Variant& array) {
  if (!array.IsArray()) zqRaiseInvalidOp();
  const auto items = array.ArrayElements();
  for (size_t i = 0; i < items.size(); ++i) {
    // A range is stored as three items: low, Null, high, with both bounds included. In [1, Null,
    // 5, 9] the value 3 matches the range, and 9 matches the single item after it. A Null with no
    // item following it is an ordinary element.
    if (i + 2 < items.size() && items[i + 1].IsNull() && !items[i].IsNull()) {
      if (CompareInCommon(value, items[i]) >= 0 && CompareInCommon(value, items[i + 2]) <= 0) return true;
      // Together with the loop's own step this passes all three items, so the separating Null is
      // never compared with a Null value.
      i += 2;
      continue;
    }
    if (CompareInCommon(value, items[i]) == 0) return true;
  }
  return false;
}

}  // namespace vqx
