#pragma once
// The binary property stream: records of a property name (one length byte) and a typed value.
// Objects keep the values they store outside their published properties in it, and a stored
// Variant uses its value types. Multi-byte numbers are little-endian.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/vqxVariant.h"

namespace vqx {

enum class PropValueType : std::uint8_t {
  Null = 0,  // also the end of a list
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,  // 10-byte extended float
  String = 6,    // one length byte
  Ident = 7,
  False = 8,
  True = 9,
  Binary = 10,   // 32-bit length
  Set = 11,
  LString = 12,  // 32-bit length
  Nil = 13,      // an empty value
  Collection = 14,
  Single = 15,
  Currency = 16,
  Date = 17,
  WString = 18,  // UTF-16, 32-bit length in characters
  Int64 = 19,
  UTF8String = 20,
  Double = 21,
};

class PropWriter {
public:
  void WritePropName(std::string_view name);  // at most 255 bytes
  void WriteListBegin() { Put(PropValueType::List); }
  void WriteListEnd() { Put(PropValueType::Null); }
  void WriteInteger(std::int64_t value);  // in the smallest type that holds it
  void WriteBoolean(bool value) { Put(value ? PropValueType::True : PropValueType::False); }
  void WriteString(std::string_view value);
  void WriteBinary(std::string_view bytes);
  void WriteFloat(double value);  // as a 10-byte extended float
  void WriteCurrency(std::int64_t scaled);
  void WriteDate(double value);
  // A stored value: empty, null, integers, floats, currency, dates, strings and booleans.
  // Arrays and object handles have no stored form and are written as null.
  void WriteVariant(const Variant& value);

  const std::string& Data() const noexcept { return FData; }
  std::string Take() noexcept { return std::move(FData); }

private:
  void Put(PropValueType t) { FData += static_cast<char>(t); }
  template <class T>
  void PutLE(T value);

  std::string FData;
};

// Reads a property stream; every length is checked and malformed data raises EStreamError.
class PropReader {
public:
  explicit PropReader(std::string_view data) noexcept : FData(data) {}

  bool AtEnd() const noexcept { return FPos >= FData.size(); }
  size_t Position() const noexcept { return FPos; }
  PropValueType NextValue() const;  // peeks at the type byte
  bool EndOfList();                 // consumes the end-of-list byte when it is next
  std::string ReadPropName();
  PropValueType ReadValueType();
  void ReadListBegin();
  void ReadListEnd();
  std::int64_t ReadInteger();
  bool ReadBoolean();
  std::string ReadString();
  std::string ReadBinary();
  double ReadFloat();
  Variant ReadVariant();
  // Skips one value of any type, lists included.
  void SkipValue();

private:
  [[noreturn]] static void Fail();
  const char* Take(size_t n);
  template <class T>
  T GetLE();
  std::string ReadStringBody(PropValueType t);
  void SkipValue(int depth);

  std::string_view FData;
  size_t FPos = 0;
};

// 80-bit extended floats as the stream stores them.
void DoubleToExtended(double value, unsigned char out[10]) noexcept;
double ExtendedToDouble(const unsigned char in[10]) noexcept;

}  // namespace vqx
