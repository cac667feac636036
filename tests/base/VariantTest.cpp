/*
 * Checks a value type that carries its kind with it: which kind each C++ type gives, how values
 * convert to text and numbers, when a conversion raises EConvertError, and how strings and arrays
 * behave when copied. Equality covers kind and value, so expected values must be built from the
 * matching type. Currency is given as a whole number of ten-thousandths, so 15000 is 1.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxVariant.h"

using namespace vqx;

TEST(Variant, KindsFollowTheCppType) {
  EXPECT_EQ(Variant().Kind(), VarKind::Empty);
  EXPECT_EQ(Variant::Null().Kind(), VarKind::Null);
  EXPECT_EQ(Variant(true).Kind(), VarKind::Boolean);
  EXPECT_EQ(Variant(7).Kind(), VarKind::Integer);
  EXPECT_EQ(Variant(std::int16_t(7)).Kind(), VarKind::Integer);
  EXPECT_EQ(Variant(std::uint32_t(7)).Kind(), VarKind::Integer);
  // 3000000000 exceeds the 32-bit signed maximum of 2147483647, so this unsigned value needs Int64
  // while 7 does not.
  EXPECT_EQ(Variant(std::uint32_t(3000000000u)).Kind(), VarKind::Int64);
  EXPECT_EQ(Variant(std::int64_t(7)).Kind(), VarKind::Int64);
  EXPECT_EQ(Variant(7.5).Kind(), VarKind::Double);
  EXPECT_EQ(Variant("x").Kind(), VarKind::String);
  EXPECT_EQ(Variant::FromCurrency(15000).Kind(), VarKind::Currency);
  EXPECT_EQ(Variant::FromDateTime(1).Kind(), VarKind::DateTime);
  EXPECT_EQ(Variant::FromChar(U'\u00E9').Kind(), VarKind::Char);
  EXPECT_EQ(Variant::FromObject(42).Kind(), VarKind::Object);
}

TEST(Variant, ToTextIsLocaleFree) {
  // 9007199254740993 is 2 to the power 53 plus 1, which a double cannot hold, so it shows that
  // Int64 text does not pass through one. 1.0 / 3 is cut to 15 significant digits.
  const struct {
    Variant value;
    const char* text;
  } cases[] = {
      {Variant(), ""},
      {Variant::Null(), ""},
      {Variant(true), "True"},
      {Variant(-12), "-12"},
      {Variant(std::int64_t(9007199254740993)), "9007199254740993"},
      {Variant(1.0 / 3), "0.333333333333333"},
      {Variant(3.0), "3"},
      {Variant::FromCurrency(12345), "1.2345"},
      {Variant::FromDateTime(EncodeDate(2026, 12, 16) + 0.5), "2026-12-16 12:00:00"},
      {Variant::FromChar(U'\u00E9'), "\xC3\xA9"},
      {Variant::FromObject(42), "42"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

TEST(Variant, NumericConversions) {
  EXPECT_EQ(Variant(2.5).ToInt(), 2);  // half to even
  EXPECT_EQ(Variant(3.5).ToInt(), 4);
  EXPECT_EQ(Variant("42").ToInt(), 42);
  EXPECT_EQ(Variant(" 2.5 ").ToInt(), 2);
  EXPECT_EQ(Variant(true).ToInt(), 1);
  EXPECT_EQ(Variant::FromCurrency(25000).ToInt(), 2);
  // -3.5 is halfway and goes to the even -4, as 2.5 goes to 2 above.
  EXPECT_EQ(Variant::FromCurrency(-35000).ToInt(), -4);
  EXPECT_EQ(Variant().ToInt(), 0);
  EXPECT_EQ(Variant::Null().ToDouble(), 0);
  EXPECT_DOUBLE_EQ(Variant("12,5").ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(Variant::FromCurrency(12345).ToDouble(), 1.2345);
  EXPECT_EQ(Variant(1.2345).ToCurrency(), 12345);
  EXPECT_EQ(Variant(std::int64_t(1) << 40).ToInt64(), std::int64_t(1) << 40);
  EXPECT_TRUE(Variant("TRUE").ToBool());
  EXPECT_FALSE(Variant("0").ToBool());
  EXPECT_DOUBLE_EQ(Variant("2026-12-16").ToDateTime(), EncodeDate(2026, 12, 16));
  EXPECT_EQ(Variant("\xC3\xA9t\xC3\xA9").ToChar(), U'\u00E9');
}

TEST(Variant, ImpossibleConversionsRaise) {
  EXPECT_THROW(Variant("abc").ToInt(), EConvertError);
  EXPECT_THROW(Variant("abc").ToDouble(), EConvertError);
  EXPECT_THROW(Variant("maybe").ToBool(), EConvertError);
  // 2 to the power 40 fits Int64 but not the 32 bits of ToInt.
  EXPECT_THROW(Variant(std::int64_t(1) << 40).ToInt(), EConvertError);
  EXPECT_THROW(Variant(1e30).ToInt64(), EConvertError);
  EXPECT_THROW(Variant(std::nan("")).ToInt(), EConvertError);
  EXPECT_THROW(Variant(1e30).ToCurrency(), EConvertError);
  EXPECT_THROW(Variant::ArrayOf({1, 2}).ToString(), EConvertError);
  EXPECT_THROW(Variant(1.5).ToObject(), EConvertError);
}

TEST(Variant, StringsInlineAndSharedCopyAndCompare) {
  const std::string longText(1000, 'x');
  Variant a(longText), b = a, shortOne("fourteen bytes");
  EXPECT_EQ(b.StringView(), longText);
  EXPECT_EQ(shortOne.StringView(), "fourteen bytes");
  Variant moved = std::move(a);
  EXPECT_TRUE(a.IsEmpty());  // NOLINT: a moved-from value is empty by contract
  EXPECT_EQ(moved, b);
  b = shortOne;
  EXPECT_EQ(b, Variant("fourteen bytes"));
  b = b;  // self-assignment keeps the value
  EXPECT_EQ(b.StringView(), "fourteen bytes");
  EXPECT_EQ(Variant(""), Variant(std::string()));
  EXPECT_NE(Variant(""), Variant());
  EXPECT_NE(Variant(1), Variant(std::int64_t(1)));  // equality is of kind and value
}

TEST(Variant, ArraysAreValuesCopiedOnWrite) {
  // Both bounds are inclusive: 1 to 2 and 0 to 2 give 2 x 3 = 6 elements.
  const ArrayBound bounds[] = {{1, 2}, {0, 2}};
  Variant grid = Variant::CreateArray(bounds);
  const std::int32_t at[] = {2, 1};
  grid.ArraySet(at, Variant("mid"));
  Variant copy = grid;
  // Writing to the copy must leave grid as it was.
  copy.ArraySet(at, Variant(5));
  EXPECT_EQ(grid.ArrayGet(at), Variant("mid"));
  EXPECT_EQ(copy.ArrayGet(at), Variant(5));
  EXPECT_EQ(grid.ArrayElements().size(), 6u);
  // Element (2, 1) is at (2 - 1) * 3 + (1 - 0) = 4.
  EXPECT_EQ(grid.ArrayElements()[4], Variant("mid"));  // row-major
  const std::int32_t outside[] = {3, 0};
  EXPECT_THROW(grid.ArrayGet(outside), EVqxError);
  EXPECT_THROW(grid[1], EVqxError);  // wrong number of indices

  Variant list = Variant::ArrayOf({1, "two", 3.0});
  // The list starts with indexes 0 to 2. ArrayRedim takes the new upper bound, not a count: 4
  // makes five elements, the added ones empty, and 0 leaves one.
  list.ArrayRedim(4);
  EXPECT_EQ(list.ArrayBounds(0).High, 4);
  EXPECT_EQ(list[1], Variant("two"));
  EXPECT_TRUE(list[4].IsEmpty());
  list.ArrayRedim(0);
  EXPECT_EQ(list.ArrayElements().size(), 1u);
  // Two dimensions of 2000000001 make about 4 * 10^18 elements, which must raise.
  const ArrayBound huge[] = {{0, 2000000000}, {0, 2000000000}};
  EXPECT_THROW(Variant::CreateArray(huge), EVqxError);
}
