// The value operators with their common-kind rules, called directly.

#include <gtest/gtest.h>

#include "base/vqxError.h"
#include "script/zq_iconst.h"
#include "script/zq_ioperators.h"

namespace vqx {
namespace {

// Pins down how the value operators choose a common kind for two operands, which operands they
// refuse, and how unary operators and array membership behave at their edges. Op wraps zqBinaryOp,
// which returns its result through an out parameter, so that a call can stand inside an EXPECT
// macro. Binary results are compared as Variants and refusals by exception class, while the unary
// and membership tests call their functions directly.
Variant Op(TzqOp op, const Variant& a, const Variant& b) {
  Variant out;
  zqBinaryOp(op, a, b, out);
  return out;
}

TEST(Operators, CommonKinds) {
  struct Case {
    TzqOp Op;
    Variant A, B, Expected;
  };
  // An empty left operand counts as zero, so empty minus 4 is -4, but an empty right one makes 4
  // plus empty empty. Integer division drops the fraction: -7 by 2 gives -3 with remainder -1, and
  // -3 * 2 - 1 is -7 again. A fractional operand is rounded first: 7.6 becomes 8, and 8 by 2 is 4,
  // where cutting it to 7 would give 3.
  const Case cases[] = {
      {TzqOp::Plus, 2, 3, 5},
      {TzqOp::Plus, 2147483647, 1, Variant(std::int64_t{2147483648})},
      {TzqOp::Plus, Variant(std::int64_t{1}), 2, Variant(std::int64_t{3})},
      {TzqOp::Plus, 1, 0.5, 1.5},
      {TzqOp::Plus, "1", 2, 3.0},
      {TzqOp::Plus, "a", "b", "ab"},
      {TzqOp::StrCat, "a", 1, "a1"},
      {TzqOp::StrCat, 1, 2, 3},
      {TzqOp::Plus, Variant(), 4, 4},
      {TzqOp::Minus, Variant(), 4, -4},
      {TzqOp::Plus, 4, Variant(), Variant()},
      // Empty plus text, either way round, is the text (a Result or Variant built by appends).
      {TzqOp::Plus, Variant(), "x", "x"},
      {TzqOp::Plus, "x", Variant(), "x"},
      {TzqOp::StrCat, Variant(), "x", "x"},
      {TzqOp::Plus, Variant(), Variant::FromChar(U'ä'), "ä"},
      {TzqOp::Minus, Variant(), "2", -2.0},
      {TzqOp::Plus, Variant(), Variant(), Variant()},
      {TzqOp::Plus, Variant::Null(), 4, Variant::Null()},
      {TzqOp::Plus, true, true, 2.0},
      {TzqOp::And, true, false, false},
      {TzqOp::And, 6, 3, 2},
      {TzqOp::Xor, 6, 3, 5},
      {TzqOp::DivFloat, 1, 4, 0.25},
      {TzqOp::DivInt, -7, 2, -3},
      {TzqOp::Mod, -7, 2, -1},
      {TzqOp::DivInt, 7.6, 2, 4},
      {TzqOp::Plus, Variant::FromDateTime(1), 1, Variant::FromDateTime(2)},
      {TzqOp::Minus, Variant::FromDateTime(5), Variant::FromDateTime(2), 3.0},
      {TzqOp::Eq, "10", 10, true},
      {TzqOp::Eq, "abc", "ABC", false},
      {TzqOp::Less, Variant(), Variant::Null(), true},
      {TzqOp::Eq, Variant(), Variant(), true},
      {TzqOp::Less, Variant::Null(), 0, true},
      {TzqOp::NonEq, true, "True", false},
      {TzqOp::GreatEq, Variant(std::int64_t{5}), 5.0, true},
  };
  for (const Case& c : cases) {
    const Variant r = Op(c.Op, c.A, c.B);
    // The message names the operator number and both operands because every row fails at this same
    // line.
    EXPECT_EQ(r, c.Expected) << "op " << int(c.Op) << " on " << ::testing::PrintToString(c.A) << ", "
                             << ::testing::PrintToString(c.B) << " gave " << ::testing::PrintToString(r);
  }
}

TEST(Operators, Faults) {
  EXPECT_EQ(Op(TzqOp::DivFloat, Variant(), 1), Variant(0.0));  // an empty left counts as 0
  EXPECT_THROW(Op(TzqOp::DivFloat, 1, Variant()), EzqRuntimeError);
  EXPECT_THROW(Op(TzqOp::DivInt, 1, Variant()), EzqRuntimeError);
  EXPECT_THROW(Op(TzqOp::DivFloat, true, true), EzqRuntimeError);
  EXPECT_THROW(Op(TzqOp::Less, "abc", 1), EConvertError);
  EXPECT_THROW(Op(TzqOp::Plus, Variant::ArrayOf({1}), 1), EzqRuntimeError);
  // 1e300 is far beyond the 64-bit range, so the conversion to an integer fails before any
  // division.
  EXPECT_THROW(Op(TzqOp::DivInt, 1e300, 1), EConvertError);
}

TEST(Operators, UnaryAndMembership) {
  Variant out;
  // Negating the lowest 32-bit value must widen the result, since 2147483648 has no 32-bit signed
  // form.
  zqUnaryOp(TzqOp::UnMinus, Variant(-2147483647 - 1), out);
  EXPECT_EQ(out, Variant(std::int64_t{2147483648}));
  zqUnaryOp(TzqOp::Not, Variant(5), out);
  EXPECT_EQ(out, Variant(-6));
  zqUnaryOp(TzqOp::Not, Variant(true), out);
  EXPECT_EQ(out, Variant(false));
  // Null between two elements marks a range: 5, Null, 9 covers 5 to 9, so 7 is a member. There is
  // no Null between 1 and 5, so 3 is not.
  const Variant set = Variant::ArrayOf({1, 5, Variant::Null(), 9});
  EXPECT_TRUE(zqInArray(Variant(7), set));
  EXPECT_TRUE(zqInArray(Variant(1), set));
  EXPECT_FALSE(zqInArray(Variant(3), set));
}

}  // namespace
}  // namespace vqx
