/*
 * Fills a script with its built-in types, constants, helper objects, variables and functions when
 * a TzqSysFunctions is constructed. The functions come from a table that pairs a script
 * declaration with a lambda. At call time the lambda reads its parameters through a
 * TzqMethodHelper using the small readers Arg, Text, Float, Int and Small, and answers a Variant.
 * Procedures answer Null and hand results back by calling SetValue on their var parameters. Two
 * pieces of state outlive a call: the ShowMessage hook, one for the process, and the random
 * generator, one per thread.
 */
#include "script/zq_isysrtti.h"

#include <cmath>
#include <mutex>
#include <random>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxFormat.h"
#include "base/vqxFormatFloat.h"
#include "base/vqxMaskText.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_imemory.h"
#include "script/zq_ioperators.h"

namespace vqx {

namespace {

// Arrays made by VarArrayCreate and SetLength are refused beyond this: a script must not
// exhaust memory.
constexpr std::int64_t kMaxElements = std::int64_t{1} << 22;

// The hook lives in a function-local static, so it is constructed on first use and can be set or
// read at any point of start-up. The reference returned lets the same function serve both the
// setter and the ShowMessage handler.
std::function<void(const std::string&)>& ShowMessageHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

Variant Arg(TzqMethodHelper& c, size_t i) { return c.Params(i).GetValue(); }
std::string Text(TzqMethodHelper& c, size_t i) { return Arg(c, i).ToString(); }
double Float(TzqMethodHelper& c, size_t i) { return Arg(c, i).ToDouble(); }
std::int64_t Int(TzqMethodHelper& c, size_t i) { return Arg(c, i).ToInt64(); }
// Reads an integer for the date functions, which take int. Bounding the 64-bit value to plus or
// minus 1073741824, both ends allowed, before the cast means that a huge script number raises an
// error instead of wrapping into a plausible year or month.
int Small(TzqMethodHelper& c, size_t i) {
  const std::int64_t v = Int(c, i);
  if (v < -(std::int64_t{1} << 30) || v > (std::int64_t{1} << 30)) throw EConvertError("Argument out of range");
  return static_cast<int>(v);
}

[[noreturn]] void InvalidOp() { throw EzqRuntimeError("Invalid floating point operation", "EInvalidOp"); }

// Float results that are not numbers (the square root of -1, the logarithm of 0) are errors,
// as are results too large for a float.
Variant Checked(double v) {
  // One test covers both failures: the square root of -1 is a NaN, and Exp(1000) is infinite.
  if (!std::isfinite(v)) InvalidOp();
  return Variant(v);
}

Variant Date(double d) { return Variant::FromDateTime(d); }

std::mt19937_64& Generator() {
  // The fixed seed makes each thread start with the same sequence of random numbers until
  // Randomize is called on that thread. Reseeding on one thread leaves the generators of the
  // others as they are.
  thread_local std::mt19937_64 generator(0x5eed);
  return generator;
}

// Lower-cases the whole text first, then raises the first character and each one that follows a
// space. Only the space character starts a new word, so "mary-ann SMITH" becomes "Mary-ann Smith".
// Working by code point keeps multi-byte characters whole.
std::string NameCase(std::string_view s) {
  const std::string lower = LowerCase(s);
  std::string out;
  bool upNext = true;
  for (size_t at = 0; at < lower.size();) {
    const char32_t cp = utf8::Next(lower, at);
    utf8::Append(out, upNext ? utf8::ToUpper(cp) : cp);
    upNext = cp == U' ';
  }
  return out;
}

// Accepts True and False, or else any number, where zero is false: "0" gives false and "2.5" gives
// true. When it answers false for unreadable text, b keeps its former value, so the caller must
// test the result first.
bool StrToBool(std::string_view s, bool& b) {
  const std::string_view t = TrimView(s);
  if (SameText(t, "True")) b = true;
  else if (SameText(t, "False")) b = false;
  else if (double d; TryStrToFloat(t, d)) b = d != 0;
  else return false;
  return true;
}

// Gives the code that VarType reports, in the numbering of kKindCodes. Some kinds share a code:
// objects answer 20 like Int64, and a single character answers 256 like a string. An array answers
// 8204 (8192 plus 12) whatever its elements were created as.
std::int32_t VarTypeOf(const Variant& v) {
  switch (v.Kind()) {
    case VarKind::Empty: return 0;
    case VarKind::Null: return 1;
    case VarKind::Boolean: return 11;
    case VarKind::Integer: return 3;
    case VarKind::Int64:
    case VarKind::Object: return 20;
    case VarKind::Double: return 5;
    case VarKind::Currency: return 6;
    case VarKind::DateTime: return 7;
    case VarKind::String:
    case VarKind::Char: return 256;
    case VarKind::Array: return 8192 | 12;
  }
  return 12;
}

// The initial element of an array of the given kind code.
Variant ElementOf(std::int64_t code) {
  // The mask drops the flags above the kind, so 8195 (8192 plus 3) selects the integer case just
  // as 3 does.
  switch (code & 4095) {
    case 2: case 3: case 16: case 17: case 18: case 19: return Variant(0);
    case 20: return Variant(std::int64_t{0});
    case 4: case 5: return Variant(0.0);
    case 6: return Variant::FromCurrency(0);
    case 7: return Variant::FromDateTime(0);
    case 8: case 256: return Variant("");
    case 11: return Variant(false);
    // Codes without a case of their own, 12 among them, start their elements as Null.
    default: return Variant::Null();
  }
}

// Builds an array from a flat list of low and high bounds. The list 0, 9, 1, 3 describes 10 by 3
// elements, 30 in all. A value that is not an array leaves the list empty and is refused by the
// same test as a malformed one.
Variant VarArrayCreate(const Variant& boundsValue, std::int64_t code) {
  std::vector<std::int64_t> flat;
  if (boundsValue.IsArray())
    for (const Variant& v : boundsValue.ArrayElements()) flat.push_back(v.ToInt64());
  // Six numbers are three pairs, so three dimensions are the limit.
  if (flat.empty() || flat.size() % 2 != 0 || flat.size() > 6)
    throw EzqRuntimeError("Variant array bounds must be pairs of low and high bounds", "EVariantError");
  std::vector<ArrayBound> bounds;
  std::int64_t total = 1;
  for (size_t i = 0; i < flat.size(); i += 2) {
    const std::int64_t count = flat[i + 1] - flat[i] + 1;
    // The order of the tests matters: with both bounds inside 32 bits, count is at most 2 to the
    // power 32, and total is at most kMaxElements before each multiplication, so the product fits
    // in 64 bits. A high bound one below the low bound gives an empty dimension and is allowed. It
    // counts as 1 here, since a factor of 0 would hide the size of the dimensions after it.
    if (flat[i] < INT32_MIN || flat[i + 1] > INT32_MAX || count < 0 || (total *= std::max<std::int64_t>(count, 1)) > kMaxElements)
      throw EzqRuntimeError(std::string(SIndexOutOfRange), "ERangeError");
    bounds.push_back({static_cast<std::int32_t>(flat[i]), static_cast<std::int32_t>(flat[i + 1])});
  }
  // Charged before the array is created, so that a refusal comes before the allocation.
  zqChargeMemory(static_cast<size_t>(total) * sizeof(Variant));
  return Variant::CreateArray(bounds, ElementOf(code));
}

// For an array, counts only the first dimension: bounds 1 to 5 give 5. Any other value is
// converted to text and measured in characters rather than bytes, so the number 12345 also gives
// 5.
Variant Length(const Variant& v) {
  if (v.IsArray()) {
    // High is widened to 64 bits before the subtraction, because the distance between two 32-bit
    // bounds may not fit in 32 bits.
    const ArrayBound b = v.ArrayBounds(0);
    return Variant(static_cast<std::int64_t>(b.High) - b.Low + 1);
  }
  return Variant(static_cast<std::int64_t>(utf8::Length(v.ToString())));
}

// A dynamic array's SetLength: the last dimension gets `length` elements; the others stay, so
// the array holds their product times `length`.
Variant SetArrayLength(const Variant& v, std::int64_t length) {
  // Only the last dimension changes. For a 3 by 4 array with low bounds 0 and a new length of 6,
  // others is 3, high is 5 and 18 elements are charged. Length 0 puts high one below low, which is
  // an empty range.
  const int last = v.ArrayDimCount() - 1;
  std::int64_t others = 1;
  for (int d = 0; d < last; ++d) {
    const ArrayBound b = v.ArrayBounds(d);
    others *= static_cast<std::int64_t>(b.High) - b.Low + 1;
  }
  const std::int64_t low = v.ArrayBounds(last).Low;
  const std::int64_t high = low + length - 1;
  // The length is tested on its own first because others is 0 when another dimension is empty, and
  // the product would then accept any length. It also keeps the factor small before the
  // multiplication.
  if (length > kMaxElements || others * length > kMaxElements || high > INT32_MAX)
    throw EzqRuntimeError(std::string(SIndexOutOfRange), "ERangeError");
  zqChargeMemory(static_cast<size_t>(others * length) * sizeof(Variant));
  // The result is built in a local value and returned; the script's variable changes only when the
  // SetLength handler stores it.
  Variant a = v;
  a.ArrayRedim(static_cast<std::int32_t>(high));
  return a;
}

Variant SetLength(const Variant& v, std::int64_t length) {
  // A negative length means 0, so the casts to size_t further down see no negative number.
  if (length < 0) length = 0;
  if (v.IsArray()) return SetArrayLength(v, length);
  std::string s = v.ToString();
  const size_t have = utf8::Length(s);
  // Cuts by characters, starting at position 1. An unchanged length also leaves here, so the limit
  // and the memory charge below concern growing text only.
  if (static_cast<size_t>(length) <= have) return Variant(utf8::Copy(s, 1, length));
  // Text may grow to 67108864 characters.
  if (length > (std::int64_t{64} << 20)) throw EzqRuntimeError(std::string(SIndexOutOfRange), "ERangeError");
  zqChargeMemory(static_cast<size_t>(length));
  // A blank is one byte in UTF-8, so the count of missing characters is also the count of bytes to
  // append: from 5 to 8 characters adds three.
  s.append(static_cast<size_t>(length) - have, ' ');  // new characters are blanks
  return Variant(s);
}

// Carries out Inc and Dec through the script's own operator code and writes the result back to the
// first parameter. The second parameter is read unconditionally, so a call that leaves it out
// relies on the default of 1 in the registered declaration.
Variant IncDec(TzqMethodHelper& c, TzqOp op) {
  Variant out;
  zqBinaryOp(op, Arg(c, 0), Arg(c, 1), out);
  c.Params(0).SetValue(out);
  return Variant::Null();
}

// Serves both DecodeDate and DecodeTime. Parameter 0 is the moment to split, and each later
// parameter receives the part one place before it in v.
Variant DecodeParts(TzqMethodHelper& c, bool time) {
  const DateParts p = DecodeDateTime(Float(c, 0));
  // Four parts are enough for the longer declaration, DecodeTime. DecodeDate has three var
  // parameters, so its loop stops before the milliseconds. A declaration with a fifth output would
  // need a longer list.
  const int v[] = {time ? p.Hour : p.Year, time ? p.Minute : p.Month, time ? p.Second : p.Day, p.MSec};
  for (size_t i = 1; i < c.Count(); ++i) c.Params(i).SetValue(Variant(v[i - 1]));
  return Variant::Null();
}

// Keeps everything up to and including the last slash, backslash or colon: "/tmp/a.txt" gives
// "/tmp/" and "C:a.txt" gives "C:". A name without any of them has no path and gives empty text.
std::string ExtractFilePath(std::string_view name) {
  const size_t at = name.find_last_of("/\\:");
  return at == std::string_view::npos ? std::string() : std::string(name.substr(0, at + 1));
}

using Handler = Variant (*)(TzqMethodHelper&);

// One row of the function table. Call is a plain function pointer, so a handler can't capture
// anything; what it needs must come from its TzqMethodHelper or from the file's shared state. An
// empty Registered means that Declaration is registered as it stands.
struct Function {
  std::string_view Category;
  std::string_view Declaration;
  Handler Call;
  // What is registered when it differs from the declaration shown: Inc and Dec take their
  // variable as a 64-bit integer, so that they work on Int64 variables too; Round and Trunc
  // answer 64-bit integers.
  std::string_view Registered = {};
};

// The numbers passed to the readers are positions in the declaration beside them, counted from 0.
// Reordering, adding or removing a parameter in the text therefore calls for the same change in
// the lambda. Categories should be among the keys in kzqCategories.
const Function kFunctions[] = {
    {"ctConv", "function IntToStr(i: Integer): String", [](auto& c) { return Variant(IntToStr(Int(c, 0))); }},
    {"ctConv", "function FloatToStr(e: Extended): String", [](auto& c) { return Variant(FloatToStr(Float(c, 0))); }},
    {"ctConv", "function DateToStr(e: Extended): String", [](auto& c) { return Variant(DateToStr(Float(c, 0))); }},
    {"ctConv", "function TimeToStr(e: Extended): String", [](auto& c) { return Variant(TimeToStr(Float(c, 0))); }},
    {"ctConv", "function DateTimeToStr(e: Extended): String",
     [](auto& c) { return Variant(DateTimeToStr(Float(c, 0))); }},
    {"ctConv", "function BoolToStr(B: Boolean): string;", [](auto& c) { return Variant(Arg(c, 0).ToBool() ? "True" : "False"); }},
    {"ctConv", "function VarToStr(v: Variant): String",
     [](auto& c) { return Variant(Arg(c, 0).IsEmptyOrNull() ? std::string() : Text(c, 0)); }},
    {"ctConv", "function StrToInt(s: String): Integer", [](auto& c) { return Variant(StrToInt(Text(c, 0))); }},
    {"ctConv", "function StrToInt64(s: String): Int64", [](auto& c) { return Variant(StrToInt64(Text(c, 0))); }},
    {"ctConv", "function StrToFloat(s: String): Extended", [](auto& c) { return Variant(StrToFloat(Text(c, 0))); }},
    {"ctConv", "function StrToDate(s: String): Extended", [](auto& c) { return Date(StrToDate(Text(c, 0))); }},
    {"ctConv", "function StrToTime(s: String): Extended", [](auto& c) { return Date(StrToTime(Text(c, 0))); }},
    {"ctConv", "function StrToDateTime(s: String): Extended", [](auto& c) { return Date(StrToDateTime(Text(c, 0))); }},
    {"ctConv", "function StrToBool(const S: string): Boolean;",
     [](auto& c) {
       bool b = false;
       if (!StrToBool(Text(c, 0), b)) throw EConvertError("'" + Text(c, 0) + "' is not a valid boolean value");
       return Variant(b);
     }},
    {"ctFormat", "function Format(Fmt: String; Args: array): String",
     [](auto& c) {
       // Accepts three shapes of arguments: an array supplies its elements, an empty or Null value
       // supplies none, and a single value is treated as a list of one. In the last case the span
       // points at this local, which stays alive for the whole call.
       const Variant args = Arg(c, 1);
       if (args.IsArray()) return Variant(vqxFormat(Text(c, 0), args.ArrayElements()));
       if (args.IsEmptyOrNull()) return Variant(vqxFormat(Text(c, 0), {}));
       return Variant(vqxFormat(Text(c, 0), std::span<const Variant>(&args, 1)));
     }},
    {"ctFormat", "function FormatFloat(Fmt: String; Value: Extended): String",
     [](auto& c) { return Variant(vqxFormatFloat(Text(c, 0), Float(c, 1))); }},
    {"ctFormat", "function FormatDateTime(Fmt: String; DateTime: TDateTime): String",
     [](auto& c) { return Variant(FormatDateTime(Text(c, 0), Float(c, 1))); }},
    {"ctFormat", "function FormatMaskText(EditMask: string; Value: string): string",
     [](auto& c) { return Variant(vqxFormatMaskText(Text(c, 0), Text(c, 1))); }},
    {"ctDate", "function EncodeDate(Year, Month, Day: Word): TDateTime",
     [](auto& c) { return Date(EncodeDate(Small(c, 0), Small(c, 1), Small(c, 2))); }},
    {"ctDate", "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)",
     [](auto& c) { return DecodeParts(c, false); }},
    {"ctDate", "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime",
     [](auto& c) { return Date(EncodeTime(Small(c, 0), Small(c, 1), Small(c, 2), Small(c, 3))); }},
    {"ctDate", "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)",
     [](auto& c) { return DecodeParts(c, true); }},
    {"ctDate", "function Date: TDateTime", [](auto&) { return Date(Today()); }},
    {"ctDate", "function Time: TDateTime", [](auto&) { return Date(TimeOfDay()); }},
    {"ctDate", "function Now: TDateTime", [](auto&) { return Date(Now()); }},
    {"ctDate", "function DayOfWeek(aDate: TDateTime): Integer", [](auto& c) { return Variant(DayOfWeek(Float(c, 0))); }},
    {"ctDate", "function IsLeapYear(Year: Word): Boolean", [](auto& c) { return Variant(IsLeapYear(Small(c, 0))); }},
    {"ctDate", "function DaysInMonth(nYear, nMonth: Integer): Integer",
     [](auto& c) { return Variant(DaysInMonth(Small(c, 0), Small(c, 1))); }},
    {"ctString", "function Length(s: Variant): Integer", [](auto& c) { return Length(Arg(c, 0)); }},
    {"ctString", "function Copy(s: String; from, count: Integer): String",
     [](auto& c) { return Variant(utf8::Copy(Text(c, 0), Int(c, 1), Int(c, 2))); }},
    {"ctString", "function Pos(substr, s: String): Integer",
     [](auto& c) { return Variant(static_cast<std::int64_t>(utf8::Pos(Text(c, 0), Text(c, 1)))); }},
    {"ctString", "procedure Delete(var s: String; from, count: Integer)",
     [](auto& c) {
       // The var parameter is read into a local string, edited there and stored again; without the
       // SetValue the script would see no change.
       std::string s = Text(c, 0);
       utf8::Delete(s, Int(c, 1), Int(c, 2));
       c.Params(0).SetValue(Variant(s));
       return Variant::Null();
     }},
    {"ctString", "procedure DeleteStr(var s: String; from, count: Integer)",
     [](auto& c) {
       std::string s = Text(c, 0);
       utf8::Delete(s, Int(c, 1), Int(c, 2));
       c.Params(0).SetValue(Variant(s));
       return Variant::Null();
     }},
    {"ctString", "procedure Insert(s: String; var s2: String; pos: Integer)",
     [](auto& c) {
       // The target is parameter 1 and the text to insert is parameter 0, the reverse of Delete,
       // where the target comes first.
       std::string s = Text(c, 1);
       const std::string inserted = Text(c, 0);
       // The combined size in bytes is checked and charged before the insertion, so text that
       // would be too long is refused before it is built.
       zqCheckTextLength(s.size() + inserted.size());
       zqChargeMemory(s.size() + inserted.size());
       utf8::Insert(inserted, s, Int(c, 2));
       c.Params(1).SetValue(Variant(s));
       return Variant::Null();
     }},
    {"ctString", "function Uppercase(s: String): String", [](auto& c) { return Variant(UpperCase(Text(c, 0))); }},
    {"ctString", "function Lowercase(s: String): String", [](auto& c) { return Variant(LowerCase(Text(c, 0))); }},
    {"ctString", "function Trim(s: String): String", [](auto& c) { return Variant(TrimView(Text(c, 0))); }},
    {"ctString", "function NameCase(s: String): String", [](auto& c) { return Variant(NameCase(Text(c, 0))); }},
    {"ctString", "function CompareText(s, s1: String): Integer",
     [](auto& c) { return Variant(CompareText(Text(c, 0), Text(c, 1))); }},
    {"ctString", "function Chr(i: Integer): Char",
     [](auto& c) {
       const std::int64_t i = Int(c, 0);
       // Unicode ends at 0x10FFFF and reserves 0xD800 to 0xDFFF for surrogates, which aren't
       // characters and have no valid UTF-8 form. Chr(8364) gives the euro sign, while Chr(55296)
       // raises a range error.
       if (i < 0 || i > 0x10FFFF || (i >= 0xD800 && i <= 0xDFFF))
         throw EzqRuntimeError(std::string(SIndexOutOfRange), "ERangeError");
       return Variant::FromChar(static_cast<char32_t>(i));
     }},
    {"ctString", "function Ord(ch: Char): Integer",
     [](auto& c) {
       const Variant v = Arg(c, 0);
       // An ordinal that isn't a character answers its own value instead of being turned into
       // text: the integer 7 gives 7, whereas the character '7' gives 55.
       if (v.IsOrdinal() && v.Kind() != VarKind::Char) return Variant(v.ToInt64());
       const std::string s = v.ToString();
       size_t at = 0;
       // Only the first character counts, and empty text gives 0.
       return Variant(s.empty() ? 0 : static_cast<std::int64_t>(utf8::Next(s, at)));
     }},
    {"ctString", "procedure SetLength(var S: Variant; L: Integer)",
     [](auto& c) {
       // SetLength answers a new value for text and arrays alike, so it must be stored back into
       // the var parameter.
       c.Params(0).SetValue(SetLength(Arg(c, 0), Int(c, 1)));
       return Variant::Null();
     }},
    {"ctMath", "function Round(e: Extended): Integer", [](auto& c) { return Variant(Round(Float(c, 0))); },
     "function Round(e: Extended): Int64"},
    {"ctMath", "function Trunc(e: Extended): Integer", [](auto& c) { return Variant(Trunc(Float(c, 0))); },
     "function Trunc(e: Extended): Int64"},
    {"ctMath", "function Int(e: Extended): Integer", [](auto& c) { return Variant(std::trunc(Float(c, 0))); }},
    {"ctMath", "function Frac(X: Extended): Extended",
     [](auto& c) { return Variant(Float(c, 0) - std::trunc(Float(c, 0))); }},
    {"ctMath", "function Sqrt(e: Extended): Extended", [](auto& c) { return Checked(std::sqrt(Float(c, 0))); }},
    {"ctMath", "function Abs(e: Extended): Extended", [](auto& c) { return Variant(std::fabs(Float(c, 0))); }},
    {"ctMath", "function Sin(e: Extended): Extended", [](auto& c) { return Checked(std::sin(Float(c, 0))); }},
    {"ctMath", "function Cos(e: Extended): Extended", [](auto& c) { return Checked(std::cos(Float(c, 0))); }},
    {"ctMath", "function ArcTan(X: Extended): Extended", [](auto& c) { return Checked(std::atan(Float(c, 0))); }},
    {"ctMath", "function Tan(X: Extended): Extended", [](auto& c) { return Checked(std::tan(Float(c, 0))); }},
    {"ctMath", "function Exp(X: Extended): Extended", [](auto& c) { return Checked(std::exp(Float(c, 0))); }},
    {"ctMath", "function Ln(X: Extended): Extended",
     [](auto& c) {
       const double x = Float(c, 0);
       // Zero and negative numbers are stopped before the logarithm is taken. A NaN compares false
       // here and is caught by Checked instead.
       if (x <= 0) InvalidOp();
       return Checked(std::log(x));
     }},
    {"ctMath", "function Pi: Extended", [](auto&) { return Variant(3.14159265358979323846); }},
    {"ctOther", "procedure Inc(var i: Integer; incr: Integer = 1)", [](auto& c) { return IncDec(c, TzqOp::Plus); },
     "procedure Inc(var i: Int64; incr: Int64 = 1)"},
    {"ctOther", "procedure Dec(var i: Integer; decr: Integer = 1)", [](auto& c) { return IncDec(c, TzqOp::Minus); },
     "procedure Dec(var i: Int64; decr: Int64 = 1)"},
    {"ctOther", "procedure RaiseException(Param: String)",
     [](auto& c) -> Variant { throw EzqRuntimeError(Text(c, 0), "Exception"); }},
    {"ctOther", "procedure ShowMessage(Msg: Variant)",
     [](auto& c) {
       // With no hook set, the message is dropped without being converted to text.
       if (const auto& show = ShowMessageHook()) show(Text(c, 0));
       return Variant::Null();
     }},
    {"ctOther", "procedure Randomize",
     [](auto&) {
       // Replaces the fixed starting seed, on the calling thread only, so that later Random calls
       // there no longer follow the repeatable sequence.
       Generator().seed(std::random_device{}());
       return Variant::Null();
     }},
    {"ctOther", "function Random: Extended",
     [](auto&) { return Variant(std::uniform_real_distribution<double>(0.0, 1.0)(Generator())); }},
    {"ctOther", "function ValidInt(cInt: String): Boolean",
     [](auto& c) {
       // Only whether the text parses matters to ValidInt, ValidFloat and ValidDate; the parsed
       // value is thrown away.
       std::int32_t i;
       return Variant(TryStrToInt(Text(c, 0), i));
     }},
    {"ctOther", "function ValidFloat(cFlt: String): Boolean",
     [](auto& c) {
       double d;
       return Variant(TryStrToFloat(Text(c, 0), d));
     }},
    {"ctOther", "function ValidDate(cDate: String): Boolean",
     [](auto& c) {
       double d;
       return Variant(TryStrToDate(Text(c, 0), d));
     }},
    {"ctOther", "function ExtractFilePath(const FileName: string): string;",
     [](auto& c) { return Variant(ExtractFilePath(Text(c, 0))); }},
    {"ctOther", "function VarArrayCreate(Bounds: Array; Typ: Integer): Variant",
     [](auto& c) { return VarArrayCreate(Arg(c, 0), Int(c, 1)); }},
    {"ctOther", "function VarType(V: Variant): Integer", [](auto& c) { return Variant(VarTypeOf(Arg(c, 0))); }},
};

struct TypeEntry {
  std::string_view Name;
  TzqVarType Typ;
};

// Many script names share one underlying type. TDateTime, TDate and Currency are all floats to the
// script, which is why date functions can declare Extended and still take dates.
constexpr TypeEntry kTypes[] = {
    {"Byte", fvtInt},      {"Word", fvtInt},        {"Integer", fvtInt},   {"Longint", fvtInt},
    {"Cardinal", fvtInt},  {"TColor", fvtInt},      {"TAlphaColor", fvtInt}, {"Int64", fvtInt64},
    {"Boolean", fvtBool},  {"Real", fvtFloat},      {"Single", fvtFloat},  {"Double", fvtFloat},
    {"Extended", fvtFloat}, {"Currency", fvtFloat}, {"TDate", fvtFloat},   {"TTime", fvtFloat},
    {"TDateTime", fvtFloat}, {"Char", fvtChar},     {"String", fvtString}, {"Variant", fvtVariant},
    {"Pointer", fvtVariant}, {"Array", fvtArray},   {"Constructor", fvtConstructor},
};

struct KindCode {
  std::string_view Name;
  int Code;
};

// Published to scripts as Integer constants, to compare with VarType or to pass to VarArrayCreate.
// The numbers must agree with those in VarTypeOf and ElementOf. 4095 is the mask that separates a
// kind from the flags 8192 and 16384.
constexpr KindCode kKindCodes[] = {
    {"varEmpty", 0},      {"varNull", 1},      {"varSmallint", 2},  {"varInteger", 3},   {"varSingle", 4},
    {"varDouble", 5},     {"varCurrency", 6},  {"varDate", 7},      {"varOleStr", 8},    {"varDispatch", 9},
    {"varError", 10},     {"varBoolean", 11},  {"varVariant", 12},  {"varUnknown", 13},  {"varShortInt", 16},
    {"varByte", 17},      {"varWord", 18},     {"varLongWord", 19}, {"varInt64", 20},    {"varStrArg", 72},
    {"varString", 256},   {"varAny", 257},     {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
};

}  // namespace

// Replaces the hook for every script in the process. Passing an empty function makes ShowMessage
// silent again.
void zqSetShowMessage(std::function<void(const std::string& text)> show) { ShowMessageHook() = std::move(show); }

TzqSysFunctions::TzqSysFunctions(TzqScript& script) : TzqRTTIModule(script) {
  // Types come first because the constants, variables and declarations added below refer to them
  // by name.
  for (const TypeEntry& t : kTypes) script.AddType(t.Name, t.Typ);
  script.AddConst("True", "Boolean", Variant(true));
  script.AddConst("False", "Boolean", Variant(false));
  // nil is the integer 0 and Null is a separate value, so the two constants are not
  // interchangeable.
  script.AddConst("nil", "Variant", Variant(0));
  script.AddConst("Null", "Variant", Variant::Null());
  for (const KindCode& k : kKindCodes) script.AddConst(k.Name, "Integer", Variant(k.Code));
  // Each helper is added only if the script doesn't hold one under that name yet, so an existing
  // helper stays in place. The script takes ownership through the unique_ptr.
  if (!script.FindLocal("__StringHelper")) script.Add("__StringHelper", std::make_unique<TzqStringHelper>());
  if (!script.FindLocal("__ArrayHelper"))
    script.Add("__ArrayHelper", std::make_unique<TzqArrayHelper>("__ArrayHelper", 3, fvtVariant, 1));
  // Both exception variables begin as empty text, so a script can read them before anything has
  // been raised.
  script.AddVariable("ExceptionClassName", "String", Variant(""));
  script.AddVariable("ExceptionMessage", "String", Variant(""));
  for (const Function& f : kFunctions) {
    if (f.Registered.empty()) {
      script.AddMethod(f.Declaration, f.Call, f.Category);
      continue;
    }
    // The script uses the Registered form for the call, and Syntax is then overwritten with the
    // declaration meant for display. Inc, for example, takes an Int64 variable but is shown with
    // an Integer one.
    script.AddMethod(f.Registered, f.Call, f.Category).Syntax = std::string(f.Declaration);
  }
}

}  // namespace vqx
