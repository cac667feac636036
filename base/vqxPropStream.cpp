/*
 * Writes typed values into a byte string and reads them back. Each value is a type byte followed
 * by its payload, if it has one; the writer appends to FData, and the reader moves FPos forward
 * through the same layout and raises EStreamError on an unexpected tag or when the data run short.
 * Property names carry a length byte but no tag, so reads must follow the order of the writes.
 * ReadVariant and SkipValue take whatever value comes next and pass some types to each other by
 * stepping back to the tag.
 */
#include "base/vqxPropStream.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"

namespace vqx {

// Numbers are copied as they lie in memory, with no byte swapping, so another byte order would
// produce a different stream.
static_assert(std::endian::native == std::endian::little, "the stream format is little-endian");

// ---- extended floats --------------------------------------------------------------------

void DoubleToExtended(double value, unsigned char out[10]) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = bits >> 63;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
  std::uint16_t e;
  std::uint64_t mantissa;
  if (exp == 0 && frac == 0) {
    e = 0, mantissa = 0;
  } else if (exp == 0x7FF) {
    e = 0x7FFF;
    mantissa = (std::uint64_t(1) << 63) | (frac << 11);
  } else if (exp == 0) {
    // Subnormal double: normalise into the wider exponent range.
    const int shift = std::countl_zero(frac) - 11;
    // The shift brings the highest set bit to bit 52, and the exponent drops by as much. The
    // smallest subnormal has frac 1, shift 52 and exponent 15309, which is 2^-1074.
    frac <<= shift;
    e = static_cast<std::uint16_t>(1 - 1023 + 16383 - shift);
    mantissa = frac << 11;
  } else {
    e = static_cast<std::uint16_t>(exp - 1023 + 16383);
    mantissa = (std::uint64_t(1) << 63) | (frac << 11);
  }
  // Set after all the cases, so negative zero and negative infinity keep their sign.
  if (negative) e |= 0x8000;
  std::memcpy(out, &mantissa, 8);
  std::memcpy(out + 8, &e, 2);
}

double ExtendedToDouble(const unsigned char in[10]) noexcept {
  std::uint64_t mantissa;
  std::uint16_t e;
  std::memcpy(&mantissa, in, 8);
  std::memcpy(&e, in + 8, 2);
  const bool negative = e & 0x8000;
  const int exp = e & 0x7FFF;
  double v;
  // Shifting out the explicit leading one leaves the fraction: zero means infinity, anything else
  // NaN. Otherwise the mantissa counts units of 2^(exp - 16383 - 63); bits beyond a double's
  // precision are rounded off.
  if (exp == 0x7FFF)
    v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  else if (mantissa == 0)
    v = 0;
  else
    v = std::ldexp(static_cast<double>(mantissa), exp - 16383 - 63);
  return negative ? -v : v;
}

// ---- writer -------------------------------------------------------------------------------

template <class T>
void PropWriter::PutLE(T value) {
  char buf[sizeof(T)];
  std::memcpy(buf, &value, sizeof(T));
  FData.append(buf, sizeof(T));
}

// The length must fit one byte. An empty name would be a lone zero byte, which EndOfList takes for
// the end of the list, so a property in a list needs a name.
void PropWriter::WritePropName(std::string_view name) {
  if (name.size() > 255) throw EStreamError("Property name too long: " + std::string(name.substr(0, 40)));
  FData += static_cast<char>(name.size());
  FData += name;
}

// Takes the smallest form that holds the value: 127 needs one payload byte, 128 needs two.
// ReadInteger accepts all four forms, so readers need not know which was chosen.
void PropWriter::WriteInteger(std::int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    Put(PropValueType::Int8);
    PutLE(static_cast<std::int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    Put(PropValueType::Int16);
    PutLE(static_cast<std::int16_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    Put(PropValueType::Int32);
    PutLE(static_cast<std::int32_t>(value));
  } else {
    Put(PropValueType::Int64);
    PutLE(value);
  }
}

void PropWriter::WriteString(std::string_view value) {
  if (value.size() <= 255) {
    Put(PropValueType::String);
    FData += static_cast<char>(value.size());
  } else {
    // Checked before the tag is written, so a refused string leaves the stream unchanged.
    if (value.size() > UINT32_MAX) throw EStreamError("String too long for a property stream");
    Put(PropValueType::LString);
    PutLE(static_cast<std::uint32_t>(value.size()));
  }
  FData += value;
}

void PropWriter::WriteBinary(std::string_view bytes) {
  if (bytes.size() > UINT32_MAX) throw EStreamError("Binary value too long for a property stream");
  Put(PropValueType::Binary);
  PutLE(static_cast<std::uint32_t>(bytes.size()));
  FData += bytes;
}

void PropWriter::WriteFloat(double value) {
  Put(PropValueType::Extended);
  unsigned char ext[10];
  DoubleToExtended(value, ext);
  FData.append(reinterpret_cast<const char*>(ext), 10);
}

void PropWriter::WriteCurrency(std::int64_t scaled) {
  Put(PropValueType::Currency);
  PutLE(scaled);
}

void PropWriter::WriteDate(double value) {
  Put(PropValueType::Date);
  PutLE(value);
}

// Not every kind comes back as it was: a Char returns as a string, a small Int64 as a 32-bit
// integer, and arrays and objects as null because their contents are not written.
void PropWriter::WriteVariant(const Variant& value) {
  switch (value.Kind()) {
    case VarKind::Empty: Put(PropValueType::Nil); break;
    case VarKind::Boolean: WriteBoolean(value.ToBool()); break;
    // 64-bit values keep all their bits: narrowing them to 32 would lose data.
    case VarKind::Integer:
    case VarKind::Int64: WriteInteger(value.ToInt64()); break;
    case VarKind::Double: WriteFloat(value.ToDouble()); break;
    case VarKind::Currency: WriteCurrency(value.ToCurrency()); break;
    case VarKind::DateTime: WriteDate(value.ToDouble()); break;
    case VarKind::String: WriteString(value.StringView()); break;
    case VarKind::Char: WriteString(value.ToString()); break;
    case VarKind::Null:
    case VarKind::Array:
    case VarKind::Object: Put(PropValueType::Null); break;
  }
}

// ---- reader -------------------------------------------------------------------------------

void PropReader::Fail() { throw EStreamError("Invalid property stream"); }

const char* PropReader::Take(size_t n) {
  // Compared with what is left rather than as FPos + n, which could wrap for a huge n. FPos never
  // passes the end, so the subtraction cannot wrap either.
  if (n > FData.size() - FPos) Fail();
  const char* p = FData.data() + FPos;
  FPos += n;
  return p;
}

template <class T>
T PropReader::GetLE() {
  T value;
  std::memcpy(&value, Take(sizeof(T)), sizeof(T));
  return value;
}

// Peeks without moving and without the range check that ReadValueType makes.
PropValueType PropReader::NextValue() const {
  if (AtEnd()) Fail();
  return static_cast<PropValueType>(FData[FPos]);
}

PropValueType PropReader::ReadValueType() {
  const auto t = static_cast<std::uint8_t>(*Take(1));
  // Double must stay the highest type value; a type added above it would be refused here until
  // this bound moves.
  if (t > static_cast<std::uint8_t>(PropValueType::Double)) Fail();
  return static_cast<PropValueType>(t);
}

// Consumes the zero byte only when it is there. At the end of the data it returns false, so a loop
// over a list goes on to a read that fails instead of ending quietly.
bool PropReader::EndOfList() {
  if (!AtEnd() && FData[FPos] == 0) {
    ++FPos;
    return true;
  }
  return false;
}

std::string PropReader::ReadPropName() {
  // Without the unsigned cast, a length of 128 or more could turn negative and then into a huge
  // size.
  const auto len = static_cast<std::uint8_t>(*Take(1));
  return std::string(Take(len), len);
}

void PropReader::ReadListBegin() {
  if (ReadValueType() != PropValueType::List) Fail();
}

void PropReader::ReadListEnd() {
  if (ReadValueType() != PropValueType::Null) Fail();
}

std::int64_t PropReader::ReadInteger() {
  switch (ReadValueType()) {
    case PropValueType::Int8: return GetLE<std::int8_t>();
    case PropValueType::Int16: return GetLE<std::int16_t>();
    case PropValueType::Int32: return GetLE<std::int32_t>();
    case PropValueType::Int64: return GetLE<std::int64_t>();
    default: Fail();
  }
}

bool PropReader::ReadBoolean() {
  switch (ReadValueType()) {
    case PropValueType::True: return true;
    case PropValueType::False: return false;
    default: Fail();
  }
}

// The caller has already consumed the tag and passes it in. Byte strings are returned unchanged;
// only WString is converted, from UTF-16 to UTF-8.
std::string PropReader::ReadStringBody(PropValueType t) {
  switch (t) {
    case PropValueType::String:
    case PropValueType::Ident: {
      const auto len = static_cast<std::uint8_t>(*Take(1));
      return std::string(Take(len), len);
    }
    case PropValueType::LString:
    case PropValueType::UTF8String: {
      const auto len = GetLE<std::uint32_t>();
      return std::string(Take(len), len);
    }
    case PropValueType::WString: {
      const auto chars = GetLE<std::uint32_t>();
      // Checked in characters before doubling, so the byte count cannot overflow, and before
      // reserve, so a false length allocates nothing.
      if (chars > (FData.size() - FPos) / 2) Fail();
      const char* p = Take(size_t(chars) * 2);
      std::string out;
      out.reserve(chars);
      for (size_t i = 0; i < chars; ++i) {
        char32_t u = static_cast<unsigned char>(p[2 * i]) | (static_cast<unsigned char>(p[2 * i + 1]) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < chars) {
          const char32_t lo = static_cast<unsigned char>(p[2 * i + 2]) | (static_cast<unsigned char>(p[2 * i + 3]) << 8);
          if (lo >= 0xDC00 && lo < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i passes over the low half.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            ++i;
          }
        }
        utf8::Append(out, u);
      }
      return out;
    }
    default: Fail();
  }
}

std::string PropReader::ReadString() { return ReadStringBody(ReadValueType()); }

std::string PropReader::ReadBinary() {
  if (ReadValueType() != PropValueType::Binary) Fail();
  const auto len = GetLE<std::uint32_t>();
  return std::string(Take(len), len);
}

// Goes through ReadVariant, so integers and other values the variant counts as numeric are
// accepted besides floats.
double PropReader::ReadFloat() {
  const Variant v = ReadVariant();
  if (!v.IsNumeric()) Fail();
  return v.ToDouble();
}

Variant PropReader::ReadVariant() {
  const PropValueType t = ReadValueType();
  switch (t) {
    case PropValueType::Null: return Variant::Null();
    case PropValueType::Nil: return Variant();
    case PropValueType::Int8: return Variant(static_cast<std::int32_t>(GetLE<std::int8_t>()));
    case PropValueType::Int16: return Variant(static_cast<std::int32_t>(GetLE<std::int16_t>()));
    case PropValueType::Int32: return Variant(GetLE<std::int32_t>());
    case PropValueType::Int64: return Variant(GetLE<std::int64_t>());
    case PropValueType::False: return Variant(false);
    case PropValueType::True: return Variant(true);
    case PropValueType::Extended: {
      unsigned char ext[10];
      std::memcpy(ext, Take(10), 10);
      return Variant(ExtendedToDouble(ext));
    }
    case PropValueType::Single: return Variant(static_cast<double>(GetLE<float>()));
    case PropValueType::Double: return Variant(GetLE<double>());
    case PropValueType::Currency: return Variant::FromCurrency(GetLE<std::int64_t>());
    case PropValueType::Date: return Variant::FromDateTime(GetLE<double>());
    case PropValueType::String:
    case PropValueType::Ident:
    case PropValueType::LString:
    case PropValueType::UTF8String:
    case PropValueType::WString: return Variant(ReadStringBody(t));
    // Binary data become a string variant, so writing the value again gives it a string tag.
    case PropValueType::Binary: {
      const auto len = GetLE<std::uint32_t>();
      return Variant(std::string_view(Take(len), len));
    }
    case PropValueType::Set:
    case PropValueType::List:
    case PropValueType::Collection:
      // No value of ours has these forms; step over them and read null.
      --FPos;
      SkipValue();
      return Variant::Null();
  }
  Fail();
}

void PropReader::SkipValue() { SkipValue(0); }

void PropReader::SkipValue(int depth) {
  // Bounds the recursion, so deeply nested data raise an error before they can exhaust the stack.
  if (depth > 64) Fail();
  const PropValueType t = ReadValueType();
  switch (t) {
    case PropValueType::List:
      while (!EndOfList()) SkipValue(depth + 1);
      break;
    case PropValueType::Collection:
      // Items: an optional order value, then a list of properties up to an end marker.
      while (!EndOfList()) {
        const PropValueType k = NextValue();
        // ReadInteger reads the tag again itself, since NextValue only peeked at it.
        if (k == PropValueType::Int8 || k == PropValueType::Int16 || k == PropValueType::Int32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadPropName();
          SkipValue(depth + 1);
        }
      }
      break;
    case PropValueType::Set:
      // A set is a run of names, each with a length byte, closed by an empty one.
      while (true) {
        const auto len = static_cast<std::uint8_t>(*Take(1));
        if (len == 0) break;
        Take(len);
      }
      break;
    default:
      // ReadVariant needs the tag, so it is put back. It calls SkipValue only for the three types
      // handled above, so the two cannot call each other endlessly; a new compound type needs a
      // case in both.
      --FPos;
      ReadVariant();
      break;
  }
}

}  // namespace vqx
