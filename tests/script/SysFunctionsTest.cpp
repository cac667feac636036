// The standard functions: each function's main behaviour as one table evaluated in all four
// languages, then var parameters, errors and hostile format strings.

#include <gtest/gtest.h>

#include "script/zq_irtti.h"
#include "script/zq_isysrtti.h"
#include "tests/script/RttiHost.h"

namespace vqx {
namespace {

using test::RttiHost;

// Runs small script programs through RttiHost and compares the joined text they emit with a fixed
// string. Simple expressions come from one table and are wrapped for each language by EmitProgram;
// longer programs cover var parameters, array resizing, value semantics and errors. Run clears the
// script and registers Emit again each time, so one host can serve many programs. The last two
// tests look at the registrations themselves: how long they last, what a helper records, and how
// the global unit serves a script as its parent.
struct Case {
  const char* Expression;
  const char* Expected;
};

// Strings are written in double quotes because EmitProgram turns them into single quotes for
// PascalScript, so an expression must also avoid apostrophes. Several rows fix choices that are
// easy to change by accident: lengths and widths count characters (a width of 5 puts three blanks
// before "äb"), Round takes halves to the even neighbour (2.5 gives 2, 3.5 gives 4), and Round and
// Trunc report type 20 even for small results, whereas the literal 1 reports 3. DayOfWeek counts
// from Sunday as 1.
const Case kCases[] = {
    {"Length(\"äbc\")", "3"},
    {"Copy(\"äbc\", 2, 1)", "b"},
    {"Copy(\"äbc\", 2, 100)", "bc"},
    {"Pos(\"c\", \"äbc\")", "3"},
    {"Pos(\"x\", \"äbc\")", "0"},
    {"Uppercase(\"äbc\")", "ÄBC"},
    {"Lowercase(\"ÄBC\")", "äbc"},
    {"Trim(\"  a b  \")", "a b"},
    {"NameCase(\"hELLO wORLD ärger\")", "Hello World Ärger"},
    {"CompareText(\"abc\", \"ABC\")", "0"},
    {"CompareText(\"abc\", \"abd\") < 0", "True"},
    {"Chr(228)", "ä"},
    {"Ord(\"ä\")", "228"},
    {"IntToStr(42) + \"!\"", "42!"},
    {"FloatToStr(1 / 3)", "0.333333333333333"},
    {"StrToInt(\"12\") + 1", "13"},
    {"StrToInt64(\"9000000000\")", "9000000000"},
    {"StrToFloat(\"1.5\") * 2", "3"},
    {"BoolToStr(1 < 2)", "True"},
    {"StrToBool(\"false\")", "False"},
    {"VarToStr(Null)", ""},
    {"Format(\"%d-%s-%.2f\", [3, \"x\", 1.5])", "3-x-1.50"},
    {"Format(\"%5s|%-3d|\", [\"äb\", 7])", "   äb|7  |"},
    {"FormatFloat(\"#,##0.00\", 1234.5)", "1,234.50"},
    {"FormatDateTime(\"yyyy-mm-dd\", EncodeDate(2024, 2, 29))", "2024-02-29"},
    {"FormatDateTime(\"hh:nn:ss\", EncodeTime(13, 5, 9, 0))", "13:05:09"},
    {"FormatMaskText(\"!(999) 000-0000;0;_\", \"5551234567\")", "(555) 123-4567"},
    {"DaysInMonth(2023, 2)", "28"},
    {"DaysInMonth(2024, 2)", "29"},
    {"DaysInMonth(2024, 12)", "31"},
    {"IsLeapYear(1900)", "False"},
    {"IsLeapYear(2000)", "True"},
    {"DayOfWeek(EncodeDate(2024, 1, 7))", "1"},
    {"Round(2.5)", "2"},
    {"Round(3.5)", "4"},
    {"Round(1e12 + 0.7)", "1000000000001"},
    {"Trunc(-2.7)", "-2"},
    {"VarType(Round(2.4))", "20"},
    {"VarType(Trunc(2.4))", "20"},
    {"VarType(Round(1e12 + 0.7))", "20"},
    {"VarType(Round(2.4) + 1)", "20"},
    {"Int(2.7)", "2"},
    {"Frac(2.5)", "0.5"},
    {"Abs(-3)", "3"},
    {"Sqrt(16)", "4"},
    {"Pi", "3.14159265358979"},
    {"Exp(0)", "1"},
    {"ValidInt(\"12a\")", "False"},
    {"ValidInt(\"-12\")", "True"},
    {"ValidFloat(\"1.5\")", "True"},
    {"ValidDate(\"x\")", "False"},
    {"ExtractFilePath(\"/a/b/c.txt\")", "/a/b/"},
    {"VarType(1)", "3"},
    {"VarType(\"s\")", "256"},
    {"varArray", "8192"},
    {"Length(VarArrayCreate([1, 5], varVariant))", "5"},
    {"Random < 1", "True"},
};

TEST(SysFunctions, EveryFunctionInEveryLanguage) {
  for (std::string_view language : test::kLanguages) {
    RttiHost host(language);
    // The language goes into the failure message because the same row runs four times, and a fault
    // may show in only one of them.
    for (const Case& c : kCases)
      EXPECT_EQ(host.Run(test::EmitProgram(language, c.Expression)), c.Expected) << language << ": " << c.Expression;
  }
}

TEST(SysFunctions, VarParametersAreWrittenBack) {
  RttiHost host;
  // Each step works on what the previous call wrote back. Deleting two characters at 2 turns
  // "äbcd" into "äd", and inserting there gives "äXYd". The counter goes 5, 6, 16, 14, 13. The
  // time parts are packed into one number, 1000 + 200 + 30 + 4 = 1234, so a swapped part would
  // show. The element read after growing the integer array is 0.
  EXPECT_EQ(host.Run("var s: String; i: Integer; big: Int64; v: Variant; y, m, d, ms: Word;\n"
                     "begin\n"
                     "  s := 'äbcd'; Delete(s, 2, 2); Emit(s);\n"
                     "  Insert('XY', s, 2); Emit(s);\n"
                     "  i := 5; Inc(i); Inc(i, 10); Dec(i, 2); Dec(i); Emit(i);\n"
                     "  big := 5000000000; Inc(big); Emit(big);\n"
                     "  SetLength(s, 2); Emit(s);\n"
                     "  v := VarArrayCreate([0, 2], varInteger); SetLength(v, 5); Emit(Length(v)); Emit(v[1]);\n"
                     "  DecodeDate(EncodeDate(2021, 3, 4), y, m, d); Emit(y); Emit(m); Emit(d);\n"
                     "  DecodeTime(EncodeTime(1, 2, 3, 4), y, m, d, ms); Emit(y * 1000 + m * 100 + d * 10 + ms);\n"
                     "end."),
            "äd|äXYd|13|5000000001|äX|5|0|2021|3|4|1234");
}

// SetLength resizes an array's last dimension, keeping the others, and is held to the element
// limit by the size it makes.
TEST(SysFunctions, SetLengthResizesTheLastDimension) {
  RttiHost host;
  // The first array has bounds 1..3 and 5..6; a length of 4 makes the last dimension 5..8, so [3,
  // 8] becomes valid while [4, 5] and [3, 9] stay outside. Length still reports 3, the size of the
  // first dimension. In the second array, ten rows of 1000000 would make 10000000 elements and are
  // refused, while ten rows of 100000 pass. In the third, 1000 elements from 2147483000 would end
  // at 2147483999, above the 32-bit maximum, and the refusal leaves the length at 2.
  EXPECT_EQ(host.Run("var v: Variant;\n"
                     "begin v := VarArrayCreate([1, 3, 5, 6], varInteger); v[3, 6] := 36; SetLength(v, 4);\n"
                     "  Emit(Length(v)); Emit(v[3, 6]); v[3, 8] := 38; Emit(v[3, 8]);\n"
                     "  try v[4, 5] := 1 except Emit(ExceptionMessage) end;\n"
                     "  try v[3, 9] := 1 except Emit(ExceptionMessage) end;\n"
                     "  SetLength(v, 0); try v[1, 5] := 1 except Emit(ExceptionMessage) end;\n"
                     "  v := VarArrayCreate([0, 9, 0, 1], varVariant);\n"
                     "  try SetLength(v, 1000000) except Emit(ExceptionClassName) end; Emit(v[9, 1]);\n"
                     "  SetLength(v, 100000); v[9, 99999] := 'last'; Emit(v[9, 99999]);\n"
                     "  v := VarArrayCreate([2147483000, 2147483001], varVariant);\n"
                     "  try SetLength(v, 1000) except Emit(ExceptionClassName) end; Emit(Length(v)) end."),
            "3|36|38|Variant array index out of bounds|Variant array index out of bounds|"
            "Variant array index out of bounds|ERangeError|null|last|ERangeError|2");
}

// Arrays in Variants are values: elements are written in place, but never into a copy
// another variable holds; a Variant holding text is indexed by character.
TEST(SysFunctions, VariantArraysAreValues) {
  for (std::string_view language : {"PascalScript", "JScript"}) {
    RttiHost host(language);
    // The programs are written out per language because EmitProgram can only wrap a single
    // expression. After b takes the array, writing 2 into a[0] must leave b[0] at 1. Text is
    // indexed from 1 in both languages, so "xy" yields "y" at 2.
    const std::string text =
        language == "JScript"
            ? "var a = VarArrayCreate([0, 2], varVariant), b, t = \"äb\"; a[0] = 1; b = a; a[0] = 2; a[1] = a[0] + 1;"
              " Emit(b[0]); Emit(a[0]); Emit(a[1]); Emit(t[1]); a = \"xy\"; Emit(a[2]);"
            : "var a, b, t: Variant; begin a := VarArrayCreate([0, 2], varVariant); a[0] := 1; b := a; a[0] := 2;"
              " a[1] := a[0] + 1; t := 'äb'; Emit(b[0]); Emit(a[0]); Emit(a[1]); Emit(t[1]); a := 'xy'; Emit(a[2]) end.";
    EXPECT_EQ(host.Run(text), "1|2|3|ä|y") << language;
  }
}

TEST(SysFunctions, ConversionErrorsAreScriptErrors) {
  RttiHost host;
  // The last conversion stands outside any try on purpose: its error leaves the program, and Run
  // catches it and appends it as "runtime-error" after the output so far. The three-element bounds
  // list fails because bounds come in pairs of low and high.
  EXPECT_EQ(host.Run("begin\n"
                     "  try StrToInt('x') except Emit(ExceptionClassName); Emit(ExceptionMessage) end;\n"
                     "  try RaiseException('mine') except Emit(ExceptionMessage) end;\n"
                     "  try Sqrt(-1) except Emit(ExceptionMessage) end;\n"
                     "  try Chr(-1) except Emit(ExceptionMessage) end;\n"
                     "  try VarArrayCreate([1, 2, 3], 12) except Emit('bounds') end;\n"
                     "  try VarArrayCreate([0, 100000000], 12) except Emit('too large') end;\n"
                     "  StrToFloat('1,5x');\n"
                     "end."),
            "EConvertError|'x' is not a valid integer value|mine|Invalid floating point operation|"
            "Index out of range|bounds|too large|runtime-error: '1,5x' is not a valid floating point value");
}

TEST(SysFunctions, HostileFormatStringsGiveScriptErrors) {
  RttiHost host;
  // The only argument supplied is one text value, so each entry must fail by being incomplete,
  // asking for another kind of value, wanting more arguments or using an unsupported form. A star
  // takes its width from the arguments, and text cannot be one.
  const char* const kHostile[] = {"%", "%d", "%s%s", "%.2f", "%999999999d", "%*d", "%-*.*f", "%1000000:d",
                                  "%n", "%x", "%ls", "%p%p%p"};
  for (const char* format : kHostile) {
    // The format is pasted into a single-quoted script string as it is, so an entry containing an
    // apostrophe would end that string early.
    const std::string r = host.Run(std::string("begin try Emit(Format('") + format +
                                   "', ['text'])) except Emit(ExceptionMessage) end end.");
    EXPECT_EQ(r, std::string("Format '") + format + "' invalid or incompatible with argument") << format;
  }
  // A width beyond the limit is refused; one inside it is honoured and bounded.
  EXPECT_EQ(host.Run("begin Emit(Length(Format('%*d', [4096, 1]))) end."), "4096");
}

TEST(SysFunctions, RegistrationsSurviveClearUntilClearRTTI) {
  RttiHost host;
  EXPECT_EQ(host.Run("begin Emit(Length('ab')) end."), "2");
  host.Script.Clear();
  EXPECT_EQ(host.Run("begin Emit(Length('abc')) end."), "3");
  host.Script.ClearRTTI();
  // Run registers Emit again, so Length is the first name that cannot be found. Column 18 is the
  // parenthesis just after Length, which starts at column 12.
  EXPECT_EQ(host.Run("begin Emit(Length('abc')) end."), "error: Undeclared identifier: 'Length' at 1:18");
  host.Script.AddRTTI();
  host.Script.AddRTTI();  // once only
  EXPECT_EQ(host.Run("begin Emit(Copy('abc', 2, 1)) end."), "b");
  // The lower-case name finds Copy, so the lookup ignores case. The ASSERT that follows must stay
  // fatal, because the pointer is dereferenced next.
  const auto* copy = dynamic_cast<TzqMethodHelper*>(host.Script.Find("copy"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Category, "ctString");
  EXPECT_EQ(copy->Description, "Copy");
  EXPECT_EQ(copy->Syntax, "function Copy(s: String; from, count: Integer): String");
  EXPECT_EQ(zqRTTIModules().front(), &zqCreateModule<TzqSysFunctions>);
  const auto* inc = dynamic_cast<TzqMethodHelper*>(host.Script.Find("Inc"));
  ASSERT_TRUE(inc);
  // The recorded syntax keeps the var marker and the default value, which is what lets a program
  // call Inc with one argument or two.
  EXPECT_EQ(inc->Syntax, "procedure Inc(var i: Integer; incr: Integer = 1)");
}

TEST(SysFunctions, GlobalUnitServesAsParent) {
  test::RttiHost unused;  // registers the languages
  EXPECT_TRUE(zqGlobalUnit().Find("FormatFloat"));
  EXPECT_TRUE(zqIsGlobalUnitExist());
  // AddRTTI is not called on this script, so Uppercase can only be resolved through the parent
  // unit.
  TzqScript script(&zqGlobalUnit());
  std::string out;
  // The handler writes to a local by reference, so it may only run while this test body is active.
  script.AddMethod("procedure Emit(v: Variant)", [&](TzqMethodHelper& c) {
    out = c.Params(0).GetValue().ToString();
    return Variant::Null();
  });
  script.Lines.SetText("begin Emit(Uppercase('ok')) end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorMsg;
  script.Execute();
  EXPECT_EQ(out, "OK");
}

}  // namespace
}  // namespace vqx
