/*
 * Checks the binary property stream, in which a record is a name followed by a typed value.
 * PropWriter appends to a byte string and PropReader consumes one from front to back, so reads
 * must come in the order of the writes. Exact bytes are checked first, then round trips, then
 * hand-made input for value types and for damaged data. Reading past the end has to raise
 * EStreamError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxPropStream.h"

using namespace vqx;

static std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned because a negative char would index before the digit table.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(PropStream, ValueRecordBytes) {
  PropWriter w;
  w.WritePropName("Value");
  w.WriteVariant(Variant("default"));
  // 05 is the length of "Value", followed by its letters; 06 marks a short string, 07 is its
  // length, and the letters of "default" follow.
  EXPECT_EQ(Hex(w.Data()), "0556616C7565060764656661756C74");

  // Integers use the smallest size that fits, low byte first: 5 takes one byte after its type,
  // -200 two (38FF) and 100000 four. Floats take ten bytes, with the mantissa before the exponent.
  const struct {
    Variant value;
    const char* hex;
  } cases[] = {
      {Variant(), "0D"},
      {Variant::Null(), "00"},
      {Variant(true), "09"},
      {Variant(false), "08"},
      {Variant(5), "0205"},
      {Variant(-200), "0338FF"},
      {Variant(100000), "04A0860100"},
      {Variant(std::int64_t(1) << 40), "130000000000010000"},
      {Variant(""), "0600"},
      {Variant::FromCurrency(15000), "10983A000000000000"},
      {Variant(1.0), "050000000000000080FF3F"},
  };
  for (const auto& c : cases) {
    PropWriter one;
    one.WriteVariant(c.value);
    EXPECT_EQ(Hex(one.Data()), c.hex) << c.value.ToString();
  }
}

TEST(PropStream, VariantsRoundTrip) {
  // The 300-letter string is too long for a one-byte length and so needs the longer string form.
  // The floats must come back exactly, which the ten-byte format allows.
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(true),
                            Variant(-7),
                            Variant(std::int64_t(-9000000000000000000)),
                            Variant(1.0 / 3),
                            Variant(-1e-310),  // subnormal
                            Variant(std::numeric_limits<double>::infinity()),
                            Variant::FromCurrency(-123456789),
                            Variant::FromDateTime(EncodeDate(2026, 12, 16) + 0.75),
                            Variant(""),
                            Variant(std::string(300, 'q')),
                            Variant("gr\xC3\xBC\xC3\x9F")};
  PropWriter w;
  for (const Variant& v : values) {
    w.WritePropName("V");
    w.WriteVariant(v);
  }
  PropReader r(w.Data());
  for (const Variant& v : values) {
    EXPECT_EQ(r.ReadPropName(), "V");
    const Variant back = r.ReadVariant();
    // Integers come back in the smallest kind that holds them.
    if (v.Kind() == VarKind::Int64 || v.Kind() == VarKind::Integer) EXPECT_EQ(back.ToInt64(), v.ToInt64());
    else EXPECT_EQ(back, v);
  }
  // Ending exactly here shows that no value read too few or too many bytes.
  EXPECT_TRUE(r.AtEnd());
}

// The length of 44 is given explicitly because the data contains zero bytes, at which a plain
// literal would be cut off. "abc" is a separate literal since its letters would otherwise be taken
// as part of the hex escape before it.
TEST(PropStream, ReadsEveryValueTypeAndSkipsLists) {
  // Single 1.5, Double 2.5, WString "hé", Ident "abc", a nested list, UTF8String "ok".
  const std::string data("\x0F\x00\x00\xC0\x3F"
                         "\x15\x00\x00\x00\x00\x00\x00\x04\x40"
                         "\x12\x02\x00\x00\x00h\x00\xE9\x00"
                         "\x07\x03" "abc"
                         "\x01\x02\x01\x01\x06\x01x\x00\x00"
                         "\x14\x02\x00\x00\x00ok",
                         44);
  PropReader r(data);
  EXPECT_EQ(r.ReadVariant(), Variant(1.5));
  EXPECT_EQ(r.ReadVariant(), Variant(2.5));
  EXPECT_EQ(r.ReadVariant(), Variant("h\xC3\xA9"));
  EXPECT_EQ(r.ReadVariant(), Variant("abc"));
  // The list holds the integer 1 and an inner list with the string "x". One call must pass both
  // closing zeros, or the next read would start inside the list.
  r.SkipValue();
  EXPECT_EQ(r.ReadString(), "ok");
  EXPECT_TRUE(r.AtEnd());
}

TEST(PropStream, MalformedDataRaisesInsteadOfReadingPastTheEnd) {
  // Lengths must be checked against the bytes that remain before anything is allocated or copied.
  // For wide strings the count is in two-byte units, so doubling 0xFFFFFFFF in 32 bits would wrap
  // around. The nested lists need a depth limit so that input can't exhaust the stack.
  const std::string cases[] = {
      std::string("\x05Val", 4),                       // name longer than the data
      std::string("\x0C\xFF\xFF\xFF\x7F" "ab", 7),     // string length far beyond the end
      std::string("\x0A\x10\x00\x00\x00", 5),          // binary without its bytes
      std::string("\x12\xFF\xFF\xFF\xFF", 5),          // wide string length overflow
      std::string("\x05\x00\x00", 3),                  // truncated extended float
      std::string("\x63", 1),                          // unknown value type
      std::string(200, '\x01'),                        // lists nested too deep, unterminated
  };
  for (const std::string& bytes : cases) {
    PropReader r(bytes);
    // The first row alone is read as a name, since its leading 05 would otherwise be taken as a
    // float type; the remaining rows go straight to SkipValue.
    EXPECT_THROW(
        {
          if (bytes.size() > 1 && bytes[0] == '\x05' && bytes[1] == 'V') r.ReadPropName();
          r.SkipValue();
        },
        EStreamError)
        << Hex(bytes);
  }
}
