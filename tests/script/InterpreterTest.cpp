// The interpreter: one table of small programs in all four languages that must give the same
// output, then the edge cases of the program model.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "script/zq_iconst.h"
#include "tests/script/ScriptHost.h"

namespace vqx {
namespace {

using test::ScriptHost;

// A row holds one program written out in four languages with a single expected output. Because
// Expected is shared, a language that prints a value differently, say a boolean or a float in
// another form, fails its row even when its logic is right.
struct Program {
  // Becomes the last part of the test's name, so googletest needs it to be unique in the table and
  // made of letters, digits or underscores.
  const char* Name;
  const char* Pascal;
  const char* Cpp;
  const char* Basic;
  const char* JS;
  // The values passed to Emit, in order, joined with commas. When a program fails to compile, Run
  // answers "error: ..." instead, so such a failure shows up as a plain mismatch here.
  const char* Expected;
};

// Some results pin rules that differ from the languages the scripts resemble. In Loops, 1+3+5+7
// gives 16, and i is 9 after the loop because 8 is skipped by continue before the break test sees
// it. In Case, a C-style switch does not fall through: i = 1 prints just "one" without any break.
// In Arrays, an element that was never set reads as null, even in a Pascal array of Integer. In
// Arithmetic, 2147483647 + 1 widens instead of wrapping.
const Program kPrograms[] = {
    {"Arithmetic",
     "begin Emit(7 div 2); Emit(7 mod 3); Emit(1 / 2); Emit(2 + 3 * 4); Emit((2 + 3) * 4); Emit(-2 * 3);"
     " Emit(10 - 4 - 3); Emit(2147483647 + 1) end.",
     "{ Emit(7 div 2); Emit(7 % 3); Emit(1 / 2); Emit(2 + 3 * 4); Emit((2 + 3) * 4); Emit(-2 * 3);"
     " Emit(10 - 4 - 3); Emit(2147483647 + 1); }",
     "Emit(7 \\ 2)\nEmit(7 Mod 3)\nEmit(1 / 2)\nEmit(2 + 3 * 4)\nEmit((2 + 3) * 4)\nEmit(-2 * 3)\n"
     "Emit(10 - 4 - 3)\nEmit(2147483647 + 1)\n",
     "Emit(7 div 2); Emit(7 % 3); Emit(1 / 2); Emit(2 + 3 * 4); Emit((2 + 3) * 4); Emit(-2 * 3);"
     " Emit(10 - 4 - 3); Emit(2147483647 + 1);",
     "3,1,0.5,14,20,-6,3,2147483648"},
    {"Strings",
     "var s: String; begin s := 'äb'; s := s + 'c'; Emit(s); Emit(s[2]); s[1] := 'x'; Emit(s);"
     " Emit('abc' < 'abd'); Emit(s[3] = 'c') end.",
     "string s; { s = \"äb\"; s = s + \"c\"; Emit(s); Emit(s[2]); s[1] = \"x\"; Emit(s); Emit(\"abc\" < \"abd\");"
     " Emit(s[3] == \"c\"); }",
     "Dim s As String\ns = \"äb\"\ns = s + \"c\"\nEmit(s)\nEmit(s[2])\ns[1] = \"x\"\nEmit(s)\n"
     "Emit(\"abc\" < \"abd\")\nEmit(s[3] = \"c\")\n",
     "var s = \"äb\"; s = s + \"c\"; Emit(s); Emit(s[2]); s[1] = \"x\"; Emit(s); Emit(\"abc\" < \"abd\");"
     " Emit(s[3] == \"c\");",
     "äbc,b,xbc,True,True"},
    {"Loops",
     "var i, s, n: Integer;\n"
     "begin\n"
     "  for i := 1 to 10 do begin\n"
     "    if i mod 2 = 0 then continue;\n"
     "    if i > 7 then break;\n"
     "    s := s + i;\n"
     "  end;\n"
     "  Emit(s); Emit(i);\n"
     "  while true do begin n := n + 1; if n = 5 then break; end;\n"
     "  Emit(n);\n"
     "  repeat n := n - 1 until n = 0;\n"
     "  Emit(n);\n"
     "end.",
     "int i, s = 0, n = 0;\n"
     "{\n"
     "  for (i = 1; i <= 10; i++) { if (i % 2 == 0) continue; if (i > 7) break; s = s + i; }\n"
     "  Emit(s); Emit(i);\n"
     "  while (true) { n++; if (n == 5) break; }\n"
     "  Emit(n);\n"
     "  do n--; while (n != 0);\n"
     "  Emit(n);\n"
     "}",
     "Dim i, s, n\ns = 0\nn = 0\n"
     "For i = 1 To 10\n  If i Mod 2 = 0 Then Continue\n  If i > 7 Then Break\n  s = s + i\nNext\n"
     "Emit(s)\nEmit(i)\n"
     "While True\n  n = n + 1\n  If n = 5 Then Break\nWend\nEmit(n)\n"
     "Do\n  n = n - 1\nLoop Until n = 0\nEmit(n)\n",
     "var i, s = 0, n = 0;\n"
     "for (i = 1; i <= 10; i++) { if (i % 2 == 0) continue; if (i > 7) break; s = s + i; }\n"
     "Emit(s); Emit(i);\n"
     "while (true) { n++; if (n == 5) break; }\n"
     "Emit(n);\n"
     "do n--; while (n != 0);\n"
     "Emit(n);",
     "16,9,5,0"},
    {"Case",
     "var i: Integer; begin for i := 1 to 6 do case i of 1: Emit('one'); 2..4: Emit('few'); else Emit('many'); end;"
     " end.",
     "int i; { for (i = 1; i <= 6; i++) switch (i) { case 1: Emit(\"one\"); case 2..4: Emit(\"few\");"
     " default: Emit(\"many\"); } }",
     "Dim i\nFor i = 1 To 6\n  Select Case i\n  Case 1: Emit(\"one\")\n  Case 2..4: Emit(\"few\")\n"
     "  Case Else: Emit(\"many\")\n  End Select\nNext\n",
     "var i; for (i = 1; i <= 6; i++) switch (i) { case 1: Emit(\"one\"); case 2..4: Emit(\"few\");"
     " default: Emit(\"many\"); }",
     "one,few,few,few,many,many"},
    {"Try",
     "var x: Integer;\n"
     "begin\n"
     "  x := 0;\n"
     "  try x := 1 div x; Emit('no') except Emit(ExceptionMessage) end;\n"
     "  try Fail('boom') except Emit(ExceptionClassName + ':' + ExceptionMessage) end;\n"
     "  try Emit('body') finally Emit('fin') end;\n"
     "end.",
     "int x = 0;\n"
     "{\n"
     "  try { x = 1 div x; Emit(\"no\"); } except { Emit(ExceptionMessage); }\n"
     "  try { Fail(\"boom\"); } except { Emit(ExceptionClassName + \":\" + ExceptionMessage); }\n"
     "  try { Emit(\"body\"); } finally { Emit(\"fin\"); }\n"
     "}",
     "Dim x\nx = 0\n"
     "Try\n  x = 1 \\ x\n  Emit(\"no\")\nCatch\n  Emit(ExceptionMessage)\nEnd Try\n"
     "Try\n  Fail(\"boom\")\nCatch\n  Emit(ExceptionClassName & \":\" & ExceptionMessage)\nEnd Try\n"
     "Try\n  Emit(\"body\")\nFinally\n  Emit(\"fin\")\nEnd Try\n",
     "var x = 0;\n"
     "try { x = 1 div x; Emit(\"no\"); } except { Emit(ExceptionMessage); }\n"
     "try { Fail(\"boom\"); } except { Emit(ExceptionClassName + \":\" + ExceptionMessage); }\n"
     "try { Emit(\"body\"); } finally { Emit(\"fin\"); }",
     "Division by zero,Exception:boom,body,fin"},
    {"Recursion",
     "function Fib(n: Integer): Integer;\n"
     "begin\n"
     "  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);\n"
     "end;\n"
     "procedure Down(n: Integer);\n"
     "var v: Integer;\n"
     "begin\n"
     "  v := n;\n"
     "  if n > 0 then Down(n - 1);\n"
     "  Emit(v);\n"
     "end;\n"
     "begin Emit(Fib(15)); Down(2); end.",
     "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "void down(int n) { int v = n; if (n > 0) down(n - 1); Emit(v); }\n"
     "{ Emit(fib(15)); down(2); }",
     "Function Fib(n)\n  If n < 2 Then Return n\n  Return Fib(n - 1) + Fib(n - 2)\nEnd Function\n"
     "Sub Down(n)\n  Dim v\n  v = n\n  If n > 0 Then Down(n - 1)\n  Emit(v)\nEnd Sub\n"
     "Emit(Fib(15))\nDown(2)\n",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "function down(n) { var v = n; if (n > 0) down(n - 1); Emit(v); }\n"
     "Emit(fib(15)); down(2);",
     "610,0,1,2"},
    {"Arrays",
     "var a: array[1..3] of Integer;\n    m: array[0..1, 0..1] of Integer;\n"
     "begin a[1] := 10; a[2] := 20; a[3] := a[1] + a[2]; m[1, 1] := 5; Emit(a[3]); Emit(m[1, 1]); Emit(m[0, 0]) end.",
     "int a[4]; int m[2][2];\n"
     "{ a[1] = 10; a[2] = 20; a[3] = a[1] + a[2]; m[1][1] = 5; Emit(a[3]); Emit(m[1][1]); Emit(m[0][0]); }",
     "Dim a[4]\nDim m[2, 2]\na[1] = 10\na[2] = 20\na[3] = a[1] + a[2]\nm[1, 1] = 5\n"
     "Emit(a[3])\nEmit(m[1, 1])\nEmit(m[0, 0])\n",
     "var a[4]; var m[2, 2]; a[1] = 10; a[2] = 20; a[3] = a[1] + a[2]; m[1, 1] = 5;"
     " Emit(a[3]); Emit(m[1, 1]); Emit(m[0, 0]);",
     "30,5,null"},
    {"ByReference",
     "var x, y: Integer;\n"
     "procedure Swap(var a, b: Integer);\nvar t: Integer;\nbegin t := a; a := b; b := t; end;\n"
     "begin x := 1; y := 2; Swap(x, y); Emit(x); Emit(y) end.",
     "int x = 1, y = 2;\nvoid swap(int &a, int &b) { int t = a; a = b; b = t; }\n{ swap(x, y); Emit(x); Emit(y); }",
     "Dim x, y\nx = 1\ny = 2\nSub Swap(ByRef a, ByRef b)\n  Dim t\n  t = a\n  a = b\n  b = t\nEnd Sub\n"
     "Swap(x, y)\nEmit(x)\nEmit(y)\n",
     "var x = 1, y = 2;\nfunction swap(&a, &b) { var t = a; a = b; b = t; }\nswap(x, y); Emit(x); Emit(y);",
     "2,1"},
};

// Holds no state of its own; it just gives the parameter its type. The host is made inside the
// test body, one per language.
class ProgramTable : public ::testing::TestWithParam<Program> {};

// Runs one row in the four languages in turn. The checks are EXPECT, so a mismatch in one language
// still lets the remaining ones run and report.
TEST_P(ProgramTable, SameOutputInEveryLanguage) {
  const Program& p = GetParam();
  // The first string is the language name the host is built with, so each text must stay paired
  // with its own language.
  const std::pair<const char*, const char*> texts[] = {
      {"PascalScript", p.Pascal}, {"C++Script", p.Cpp}, {"BasicScript", p.Basic}, {"JScript", p.JS}};
  for (const auto& [language, text] : texts) {
    // A new host for each text keeps the variables and functions declared by one program from
    // clashing with the same names in the next.
    ScriptHost host(language);
    EXPECT_EQ(host.Run(text), p.Expected) << language;
  }
}

// The last argument names each instance after its row, so a failure reads as "Recursion" and not
// as an index. A new row in the table is picked up here without further changes.
INSTANTIATE_TEST_SUITE_P(Interpreter, ProgramTable, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- the program model -------------------------------------------------------------------

TEST(Interpreter, EmptyForRangeLeavesTheVariable) {
  ScriptHost host;
  // The range 5 to 1 is empty, so the body is skipped and i still holds 7: the start value must
  // not be stored before the range is tested. The same goes for 1 downto 3. The last loop prints 3
  // and 2, and i then stays at 2, the last value used, not one step past it.
  EXPECT_EQ(host.Run("var i: Integer; begin i := 7; for i := 5 to 1 do Emit(i); Emit(i); for i := 1 downto 3 do"
                     " Emit(i); for i := 3 downto 2 do Emit(i); Emit(i) end."),
            "7,3,2,2");
}

TEST(Interpreter, PrioritiesAndAssociativity) {
  ScriptHost host;
  // The operands are chosen so that most wrong groupings change the answer. 20 - 5 - 3 is 12 from
  // the left but 18 from the right; 1 shl 4 + 1 is 17 because shl binds tighter than +, where the
  // other order would give 32; 17 div 5 mod 2 is 3 mod 2 = 1, but 17 if grouped from the right.
  EXPECT_EQ(host.Run("var a, b: Integer; p, q: Boolean;\n"
                     "begin a := 2; b := 3; p := false; q := true;\n"
                     "  Emit(20 - 5 - 3); Emit(-a * b); Emit(not p = q); Emit(2 * 3 + 4 * 5); Emit(a < b);\n"
                     "  Emit(1 shl 4 + 1); Emit((a > 1) and (b > 5)); Emit(17 div 5 mod 2)\n"
                     "end."),
            "12,-6,True,26,True,17,False,1");
}

TEST(Interpreter, IntegerDivisionAssignedToExtendedOrInteger) {
  ScriptHost host;
  EXPECT_EQ(host.Run("var e: Extended; begin e := 1 / 2; Emit(e) end."), "0.5");
  // The type of 1 / 2 is Extended whatever its operands are, so the mismatch is found when
  // compiling. Position 2:8 is where the right side begins, not the variable or the assignment
  // sign.
  EXPECT_EQ(host.Run("var i: Integer; begin\n  i := 1 / 2\nend."),
            "error: Incompatible types: 'Integer', 'Extended' at 2:8");
}

TEST(Interpreter, UndeclaredNames) {
  ScriptHost pascal;
  // The x stands in column 3; the error position is just past the name, where the parser had got
  // to.
  EXPECT_EQ(pascal.Run("begin\n  x := 1\nend."), "error: Undeclared identifier: 'x' at 2:4");
  ScriptHost js("JScript");
  // In JScript, assigning to an unknown name declares it, even within a function. The variable
  // belongs to the script and not to f, so it can still be read after the call and FindLocal on
  // the script finds it.
  EXPECT_EQ(js.Run("function f() { x = 5; } f(); Emit(x);"), "5");
  EXPECT_NE(js.Script.FindLocal("x"), nullptr);
}

TEST(Interpreter, CompileErrors) {
  struct Case {
    const char* Text;
    const char* Error;
  };
  // Positions are part of the contract here. Most point just past the token that revealed the
  // error: in the first row the second a is in column 17 and the error is at 1:18. The unknown
  // type is the exception, as it is reported at the declared variable, 1:5, and not at the type
  // name.
  const Case cases[] = {
      {"var a: Integer; a: String; begin end.", "error: Identifier redeclared: 'a' at 1:18"},
      {"var a: TNothing; begin end.", "error: Unknown type: 'TNothing' at 1:5"},
      {"begin\n  Emit(1, 2)\nend.", "error: Too many actual parameters at 2:7"},
      {"begin\n  Emit\nend.", "error: Not enough actual parameters at 2:7"},
      {"const C = 1; begin C := 2 end.", "error: Left side cannot be assigned to at 1:21"},
      {"var s: String; begin s := 'a' - 'b' end.", "error: Incompatible types at 1:32"},
      {"var s: String; begin s.Foo := 1 end.", "error: Strings doesn't have properties or methods at 1:27"},
      {"var b: Boolean; begin for b := 1 to 2 do Emit(b) end.", "error: For loop variable must be numeric variable at 1:28"},
      {"var i: Integer; begin i[1] := 2 end.", "error: Array type required at 1:25"},
  };
  for (const Case& c : cases) {
    // Several cases declare the same names, so each gets its own host; otherwise a redeclaration
    // could hide the error being tested.
    ScriptHost host;
    EXPECT_EQ(host.Run(c.Text), c.Error) << c.Text;
  }
}

TEST(Interpreter, RecursionRestoresLocalsButKeepsByReferenceResults) {
  ScriptHost host;
  // The addition to total comes after the inner call, which is the hard case: on return, mine must
  // be put back but total must keep what the inner levels added. The calls unwind with mine = 0,
  // 1, 2, 3, so t ends at 6. Saving and restoring total along with the locals would lose the inner
  // sums.
  EXPECT_EQ(host.Run("procedure Count(n: Integer; var total: Integer);\n"
                     "var mine: Integer;\n"
                     "begin mine := n; if n > 0 then Count(n - 1, total); total := total + mine; Emit(mine) end;\n"
                     "var t: Integer;\n"
                     "begin t := 0; Count(3, t); Emit(t) end."),
            "0,1,2,3,6");
}

TEST(Interpreter, ClearLocalVarsResetsLocalsBetweenCalls) {
  const char* text =
      "function Grow: String; var s: String; begin s := s + 'x'; Result := s end;\n"
      "begin Emit(Grow); Emit(Grow) end.";
  ScriptHost keep;
  // By default a local keeps its value from one call to the next: s is 'x' after the first call,
  // and the second appends to it.
  EXPECT_EQ(keep.Run(text), "x,xx");
  ScriptHost clear;
  ASSERT_TRUE(clear.Compile(text));
  // The flag belongs to the procedure's own program, which can be looked up only after Compile and
  // must be set before Execute. That is why this half does not use Run. The cast is to a
  // reference, so it throws if Grow is not a procedure item.
  dynamic_cast<TzqProcVariable&>(*clear.Script.Find("Grow")).Prog().ClearLocalVars = true;
  clear.Script.Execute();
  EXPECT_EQ(clear.Output(), "x,x");
}

// A typed Result starts every call at its type's zero value, as a declared variable does, also
// where typed paths read it; an untyped one starts empty, and empty plus text is the text. A
// Variant variable changes kind freely while integers and appended text are kept unboxed.
TEST(Interpreter, ResultsAndVariantsAcrossTypedPaths) {
  ScriptHost pascal;
  // Calling Next, Grow and Appended twice shows that Result does not carry over, unlike an
  // ordinary local. With e empty, the order of operands matters for numbers: e + 1 is 1, but 1 + e
  // stays empty. With text the order does not matter, and both e + 'x' and 'x' + e give x.
  EXPECT_EQ(pascal.Run("function Next: Integer; begin Result := Result + 1 end;\n"
                       "function Grow: String; begin Result := Result + 'x' end;\n"
                       "function Half: Extended; begin Result := Result + 0.5 end;\n"
                       "function Nothing: Integer; begin end;\n"
                       "function No: Boolean; begin end;\n"
                       "function Untyped: Variant; begin end;\n"
                       "function Appended: Variant; begin Result := Result + 'y'; Result := Result + 'z' end;\n"
                       "var e: Variant;\n"
                       "begin Emit(Next); Emit(Next); Emit(Grow); Emit(Grow); Emit(Half); Emit(Nothing); Emit(No);\n"
                       "  Emit(Untyped); e := Untyped; Emit(e + 1); Emit(1 + e); Emit(e + 'x'); Emit('x' + e);\n"
                       "  Emit(Appended); Emit(Appended) end."),
            "1,1,x,x,0.5,0,False,empty,1,empty,x,x,yz,yz");
  ScriptHost cpp("C++Script");
  // Neither function has a return statement, so the answer is whatever Result holds at the end.
  // Count increments it from 0 on each call and so gives 1 twice.
  EXPECT_EQ(cpp.Run("string Grow() { Result = Result + \"x\"; }\nint Count() { Result++; }\n"
                    "{ Emit(Grow()); Emit(Grow()); Emit(Count()); Emit(Count()); }"),
            "x,x,1,1");
  ScriptHost js("JScript");
  // One variable passes through integer, text, integer, a product beyond 32 bits (6 * 2147483647 =
  // 12884901882) and text again. In the last step "2" + 1.5 is 3.5: text added to a number is
  // converted, not joined, whereas "3" + "a" joins.
  EXPECT_EQ(js.Run("var v = 1; v = v + 2; Emit(v); v = \"3\"; v = v + \"a\"; Emit(v); v = v + \"b\"; Emit(v); v = 5;"
                   " v++; Emit(v); v = v * 2147483647; Emit(v); v = \"2\"; v = v + 1.5; Emit(v);"),
            "3,3a,3ab,6,12884901882,3.5");
}

// Integer functions of one integer (most recursive helpers) pass argument and result as
// machine integers; what they give stays what the general call gives: a Result never assigned
// reads 0, results combine beyond 32 bits, an argument beyond 32 bits fails converting, and
// the locals of every store come back after each inner call.
TEST(Interpreter, IntegerFunctionsOfOneInteger) {
  ScriptHost host;
  EXPECT_EQ(host.Run("function Same(n: Integer): Integer; begin Result := n end;\n"
                     "function Never(n: Integer): Integer; begin end;\n"
                     "function Sum(n: Integer): Integer;\n"
                     "var mine: Integer; half: Extended; tag: String;\n"
                     "begin\n"
                     "  mine := n; half := n / 2; tag := 't';\n"
                     "  if n > 0 then begin tag := tag + 'x'; Result := Sum(n - 1) + mine end else Result := 0;\n"
                     "  Emit(tag); Emit(mine); Emit(half)\n"
                     "end;\n"
                     "function Boom(n: Integer): Integer; begin if n = 0 then Result := 1 div n else Result := Boom(n - 1) end;\n"
                     "var m: Integer;\n"
                     "begin\n"
                     "  Emit(Never(1) + 1); Emit(Same(2147483647) + 1); Emit(Same(3) * Same(4) div Same(5));\n"
                     "  try Emit(Same(2147483647 + 1)) except Emit(ExceptionClassName) end;\n"
                     "  Emit(Sum(2));\n"
                     "  try Emit(Boom(3)) except Emit(ExceptionMessage) end;\n"
                     "  Emit(Sum(1));\n"
                     "end."),
            "1,2147483648,2,EConvertError,t,0,0,tx,1,0.5,tx,2,1,3,Division by zero,t,0,0,tx,1,0.5,1");
  EXPECT_EQ(host.Script.CallFunction("Same", Variant::ArrayOf({-7})), Variant(-7));
  EXPECT_EQ(host.Script.Evaluate("Sum(0) + Same(40)"), Variant(40));
}

// A 32-bit variable plus or minus a constant is taken in 64 bits, as any integer sum.
TEST(Interpreter, VariableOffsetsBeyond32Bits) {
  ScriptHost host;
  EXPECT_EQ(host.Run("var m, k: Integer; v: Variant;\n"
                     "begin m := -2147483647 - 1; k := 2147483647; Emit(m - 1); Emit(m + 2147483647); Emit(k + 1);"
                     " v := k + 1; Emit(v - 1); Emit(k - (-1)); Emit(m + 0 < 0) end."),
            "-2147483649,-1,2147483648,2147483647,2147483648,True");
}

TEST(Interpreter, RecursionWithVariantLocals) {
  ScriptHost js("JScript");
  // The same local holds a different kind at different depths. In f, mine is "top", then 20, then
  // 10, so unwinding prints 10, 20, top; restoring it as the kind of the inner call would spoil
  // the outer text. In g, t is changed after the inner call returns, so "out" must be back before
  // "!" is added.
  EXPECT_EQ(js.Run("function f(n, tag) { var mine = tag; if (n > 0) f(n - 1, n * 10); Emit(mine); return n; }\n"
                   "f(2, \"top\"); function g(n, s) { var t = s; if (n > 0) { g(n - 1, \"in\"); } t = t + \"!\"; Emit(t); }\n"
                   "g(1, \"out\");"),
            "10,20,top,in!,out!");
}

// A recursive call saves and restores locals of every store: floats and date-times, text,
// booleans, and Variants holding a float or text.
TEST(Interpreter, RecursionRestoresLocalsOfEveryKind) {
  ScriptHost host;
  // Gives the script a date-time value. Stored in d, declared Extended, it must still print as a
  // date and not as a bare number.
  host.Script.AddMethod("function Day(n: Integer): Variant",
                        [](TzqMethodHelper& c) { return Variant::FromDateTime(c.Params(0).GetValue().ToInt()); });
  // The inner call, with n = 1, gives each local a value different from the outer one, so a local
  // that is not restored shows up in the second half of the output. Expected dates and booleans
  // are built with ToString, so the test does not depend on how they are written.
  EXPECT_EQ(host.Run("procedure Walk(n: Integer);\n"
                     "var f, d: Extended; s: String; b: Boolean; v: Variant;\n"
                     "begin\n"
                     "  f := n / 2; d := Day(n); b := n > 1;\n"
                     "  if n > 1 then begin s := 'outer'; v := 2.5 end else begin s := 'inner'; v := 'text' end;\n"
                     "  if n > 1 then Walk(n - 1);\n"
                     "  Emit(f); Emit(d); Emit(s); Emit(b); Emit(v)\n"
                     "end;\n"
                     "begin Walk(2) end."),
            "0.5," + Variant::FromDateTime(1).ToString() + ",inner," + Variant(false).ToString() + ",text,1," +
                Variant::FromDateTime(2).ToString() + ",outer," + Variant(true).ToString() + ",2.5");
}

// Conditions and integer operators on Variants read machine integers while the values are
// 32-bit integers, and take the general rules as soon as they are not.
TEST(Interpreter, VariantIntegersLeaveTheQuickPathsWhenOtherKindsArrive) {
  ScriptHost js("JScript");
  // Each part changes kind in the middle of its work. x turns into a float on the first pass, and
  // the loop then runs for 0, 0.5, 1, 1.5, 2 and 2.5, so k is 6. q reaches the lowest 32-bit
  // integer, where one more subtraction must widen to -2147483649 and not wrap. m becomes 1 -
  // 2147483647 = -2147483646, and taking off 2 lands exactly on that lowest value, still within
  // range.
  EXPECT_EQ(js.Run("var x = 0, k = 0; while (x < 3) { x = x + 0.5; k++; } Emit(k);"
                   " var y = 1; if (y < 2) Emit(\"int\"); y = \"1\"; if (y < 2) Emit(\"text\"); y = \"5\"; if (y < 2) Emit(\"no\");"
                   " var q = -2147483647; q = q - 1; Emit(q - 1); Emit(q); q = q - 1; Emit(q); if (q < 0) Emit(\"neg\");"
                   " var m = 7; m = m % 2; Emit(m); m = m - 2147483647; Emit(m - 2);"),
            "6,int,text,-2147483649,-2147483648,-2147483649,neg,1,-2147483648");
}

// A constant that is not an integer converts where an integer or a condition is needed as the
// same value held in a variable does.
TEST(Interpreter, ConstantsConvertLikeVariables) {
  ScriptHost pascal;
  // As a loop start, 1.5 becomes 2, so both loops print 2 and 3. As a condition, 0.5 is true;
  // cutting it down to an integer first would make it 0 and print "no". Each form is run once as a
  // constant and once through x.
  EXPECT_EQ(pascal.Run("var v, x: Variant; begin for v := 1.5 to 3 do Emit(v); x := 1.5; for v := x to 3 do Emit(v);"
                       " if 0.5 then Emit('yes') else Emit('no'); x := 0.5; if x then Emit('yes') else Emit('no') end."),
            "2,3,2,3,yes,yes");
  ScriptHost js("JScript");
  // The text "True" counts as true in a condition, both as a literal and in a variable.
  EXPECT_EQ(js.Run("var v = \"True\"; if (\"True\") Emit(1); else Emit(0); if (v) Emit(1); else Emit(0);"), "1,1");
}

// Members of a Variant are bound when the statement first runs (the object is known then);
// without a class that has them the binding fails as a script error.
TEST(Interpreter, LateBindingOfVariantMembers) {
  ScriptHost js("JScript");
  // The 1 in the output shows that the program compiled and started before the names failed. Since
  // binding happens at run time, the script's own except block can catch the error, for a property
  // as well as for a method call.
  EXPECT_EQ(js.Run("var o; Emit(1); try { o.Text = 1; } except { Emit(ExceptionMessage); }"
                   " try { Emit(o.Size(2)); } except { Emit(ExceptionMessage); }"),
            "1,Undeclared identifier: 'Text',Undeclared identifier: 'Size'");
  ScriptHost pascal;  // a name inside "with" an object of unknown class
  ASSERT_TRUE(pascal.Compile("var v: Variant;\nbegin\n  Emit(0);\n  with v do\n    Width := 3\nend."));
  try {
    pascal.Script.Execute();
    FAIL() << "no error";
  } catch (const EzqRuntimeError& e) {
    EXPECT_EQ(e.what(), std::string("Undeclared identifier: 'Width'"));
    EXPECT_EQ(e.Pos(), "5:5");
  }
  EXPECT_EQ(pascal.Output(), "0");
}

TEST(Interpreter, CaseLabelsAndSetMembership) {
  ScriptHost host;
  // The values 0, 4 and 6 match no label, and without an else part they do nothing, so the loop
  // prints four letters for seven passes. The last set test shows that ranges work on text too.
  EXPECT_EQ(host.Run("var i: Integer; begin for i := 0 to 6 do case i of 1, 5: Emit('a'); 2..3: Emit('b') end;"
                     " Emit(4 in [1, 3..5]); Emit(6 in [1, 3..5]); Emit('b' in ['a'..'c']) end."),
            "a,b,b,a,True,False,True");
}

TEST(Interpreter, MixedKindsFollowTheCommonKindTable) {
  ScriptHost js("JScript");
  // Literals have static kinds (text and number do not mix when compiling); variables do.
  EXPECT_EQ(js.Run("Emit(\"10\" == 10);"), "error: Incompatible types at 1:13");
  // A function that never sets its result answers empty.
  EXPECT_EQ(js.Run("var t = \"10\", two = \"2\", three = \"3\", a = \"a\", yes = true, n;"
                   " function e() { } Emit(t == 10); Emit(two * three); Emit(e() + 1); Emit(1 + e()); Emit(n + 1);"
                   " Emit(e() < 1);"
                   " Emit(yes + yes); Emit(a + \"1\" == \"a1\");"),
            "True,6,1,empty,null,True,2,True");
  ScriptHost bad("JScript");
  // The kinds held by variables are not known when compiling, so Compile must succeed here. The
  // failed conversion of "abc" to a number appears only in Execute.
  ASSERT_TRUE(bad.Compile("var t = \"abc\"; Emit(t < 1);"));
  EXPECT_THROW(bad.Script.Execute(), EConvertError);
  ScriptHost text("JScript");  // text and a number meet as floats
  ASSERT_TRUE(text.Compile("var a = \"a\"; Emit(a + 1);"));
  EXPECT_THROW(text.Script.Execute(), EConvertError);
}

TEST(Interpreter, CombinedAssignmentsAndIncrements) {
  ScriptHost cpp("C++Script");
  // Step by step, i goes 10, 15, 12, 24, 25, 24, 48. The operator += works on text as well, where
  // it appends.
  EXPECT_EQ(cpp.Run("int i = 10; string s = \"a\"; { i += 5; i -= 3; i *= 2; i++; i--; i = 2 * i; s = s + \"b\"; s += \"c\";"
                    " Emit(i); Emit(s); }"),
            "48,abc");
}

TEST(Interpreter, BreakContinueAndExitRunTheWholeFinallyPart) {
  ScriptHost host;
  // Each finally part has two statements, because a pending continue, break or exit could wrongly
  // end it after the first one. i = 1 leaves normally, i = 2 by continue and i = 3 by break, and
  // each prints f and g. In P the exit takes effect after p2, so 'after exit' is never printed.
  EXPECT_EQ(host.Run("var i: Integer;\n"
                     "procedure P;\nbegin try exit finally Emit('p1'); Emit('p2') end; Emit('after exit') end;\n"
                     "begin\n"
                     "  for i := 1 to 3 do try if i = 2 then continue; if i = 3 then break; Emit(i) finally Emit('f');"
                     " Emit('g') end;\n"
                     "  P; Emit('end')\n"
                     "end."),
            "1,f,g,f,g,f,g,p1,p2,end");
}

TEST(Interpreter, FinallyRunsAndTheErrorPropagates) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("var x: Integer;\nbegin\n  try\n    x := 1 div x\n  finally\n    Emit('cleanup')\n  end\nend."));
  try {
    host.Script.Execute();
    FAIL() << "no error";
  } catch (const EzqRuntimeError& e) {
    // The runtime error reaches the host with the script's class name for it, so the finally part
    // has neither swallowed nor replaced it.
    EXPECT_EQ(e.ClassName(), "EDivByZero");
    EXPECT_EQ(e.Pos(), "4:5");  // the statement that failed, not the finally part
  }
  EXPECT_EQ(host.Output(), "cleanup");
  EXPECT_EQ(host.Script.ErrorPos, "4:5");
}

TEST(Interpreter, EvaluateInTheScriptLanguage) {
  ScriptHost pascal;
  ASSERT_TRUE(pascal.Compile("var n: Integer; begin n := 4 end."));
  pascal.Script.Execute();
  // Global variables keep their values after Execute, so the expression sees n = 4 and gives 9.
  EXPECT_EQ(pascal.Script.Evaluate("n * 2 + 1"), Variant(9));
  EXPECT_FALSE(pascal.Script.EvaluteRiseError);
  // A bad expression does not throw: the message comes back as the result. The flag is what tells
  // an error message from an expression whose value happens to be text, so a caller has to look at
  // it after the call.
  const Variant error = pascal.Script.Evaluate("1 +");
  EXPECT_TRUE(pascal.Script.EvaluteRiseError);
  EXPECT_EQ(error, Variant("';' expected"));
  for (const char* language : {"C++Script", "BasicScript", "JScript"}) {
    ScriptHost host(language);
    // No program has been compiled on this host; Evaluate works on its own with the syntax of the
    // chosen language.
    EXPECT_EQ(host.Script.Evaluate("(2 + 3) * 4"), Variant(20)) << language;
  }
}

TEST(Interpreter, EvaluateSeesTheLocalsOfTheRunningProcedure) {
  ScriptHost host;
  // Peek is called while P is still running, so Evaluate is entered from within a run. It has to
  // resolve names in the active procedure first: local is 30 and k is 3, which gives 33, and
  // neither name exists at script level.
  host.Script.AddMethod("function Peek(e: String): Variant",
                        [&](TzqMethodHelper& c) { return host.Script.Evaluate(c.Params(0).GetValue().ToString()); });
  EXPECT_EQ(host.Run("procedure P(k: Integer); var local: Integer; begin local := k * 10; Emit(Peek('local + k')) end;\n"
                     "begin P(3) end."),
            "33");
}

TEST(Interpreter, CallFunctionPassesAndReturnsParameters) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("function Add(a, b: Integer): Integer; begin Result := a + b end;\n"
                           "procedure Twice(var v: Integer); begin v := v * 2 end;\nbegin end."));
  // Calling a function needs Compile but not Execute. A name the script does not have gives Null,
  // as the next check shows, and raises no error.
  EXPECT_EQ(host.Script.CallFunction("Add", Variant::ArrayOf({2, 5})), Variant(7));
  EXPECT_EQ(host.Script.CallFunction("Missing"), Variant::Null());
  Variant params = Variant::ArrayOf({21});
  // Unlike CallFunction above, this form takes a variable for the array, because the final values
  // of by-reference parameters are written back into it: 21 goes in and 42 comes out.
  host.Script.CallFunction1("Twice", params);
  EXPECT_EQ(params[0], Variant(42));
}

TEST(Interpreter, HostFunctionsWithDefaultsAndByReferenceParameters) {
  ScriptHost host;
  // A left-out argument arrives as its default, so the callback can read Params(1) either way.
  // SetValue on a var parameter changes the caller's variable, or the array element when one is
  // passed.
  host.Script.AddMethod("procedure Scale(var v: Integer; by: Integer = 2)", [](TzqMethodHelper& c) {
    c.Params(0).SetValue(Variant(c.Params(0).GetValue().ToInt() * c.Params(1).GetValue().ToInt()));
    return Variant::Null();
  });
  // For a macrofunction the parameter holds the source text of the argument, not its value. That
  // is why the script prints "x + 1" although x is 80 by then.
  host.Script.AddMethod("macrofunction Text(e: Variant): String",
                        [](TzqMethodHelper& c) { return c.Params(0).GetValue(); });
  EXPECT_EQ(host.Run("var x: Integer; a: array[0..1] of Integer;\n"
                     "begin x := 4; Scale(x); Emit(x); Scale(x, 10); Emit(x); a[1] := 3; Scale(a[1]); Emit(a[1]);"
                     " Emit(Text(x + 1)) end."),
            "8,80,6,x + 1");
}

TEST(Interpreter, VariablesOfTheScript) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("var total: Integer; begin total := total + 1 end."));
  // A value set between Compile and Execute survives the start of the run, so the script counts on
  // from 41. Names are matched without regard to case, and setting an unknown name, as below,
  // creates the variable.
  host.Script.SetVariable("total", Variant(41));
  host.Script.Execute();
  EXPECT_EQ(host.Script.GetVariable("TOTAL"), Variant(42));
  host.Script.SetVariable("Fresh", Variant("new"));
  EXPECT_EQ(host.Script.GetVariable("fresh"), Variant("new"));
}

TEST(Interpreter, GetVarValueOverridesReads) {
  ScriptHost host;
  // The handler is asked when a variable is read. A Null answer keeps the script's own value, so y
  // stays 2, while x reads as 100 despite having been assigned 1: 100 + 2 = 102.
  host.Script.OnGetVarValue = [](const std::string& name, TzqVarType, const Variant& old) {
    return name == "x" ? Variant(100) : old.IsNull() ? Variant::Null() : Variant::Null();
  };
  EXPECT_EQ(host.Run("var x, y: Integer; begin x := 1; y := 2; Emit(x + y) end."), "102");
}

TEST(Interpreter, RunLineAndTerminate) {
  ScriptHost host;
  std::vector<std::string> lines;
  host.Script.OnRunLine = [&](TzqScript&, const std::string&, const std::string& pos) { lines.push_back(pos); };
  host.Script.AddMethod("procedure Stop", [&](TzqMethodHelper&) {
    host.Script.Terminate();
    return Variant::Null();
  });
  EXPECT_EQ(host.Run("begin\n  Emit(1);\n  Stop;\n  Emit(2)\nend."), "1");
  EXPECT_EQ(lines, (std::vector<std::string>{"2:3", "3:3"}));
  EXPECT_TRUE(host.Script.IsExecutableLine(4));
  EXPECT_FALSE(host.Script.IsExecutableLine(5));
  // Without this the later runs would go on adding to lines.
  host.Script.OnRunLine = nullptr;
  host.Script.Execute();  // the stop holds for later runs
  EXPECT_EQ(host.Output(), "1");
  EXPECT_TRUE(host.Script.Terminated());
  host.Script.ClearTerminated();  // until the host lifts it
  // The program starts again from the top, prints 1 and is stopped by its own Stop once more, so
  // the output grows by a single value.
  host.Script.Execute();
  EXPECT_EQ(host.Output(), "1,1");
}

// A stop asked for between runs is not lost, and another thread may ask for it.
TEST(Interpreter, TerminateHoldsUntilCleared) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("procedure P; begin Emit('called') end;\nbegin Emit('ran') end."));
  host.Script.Terminate();
  host.Script.Execute();
  EXPECT_TRUE(host.Script.CallFunction("P").IsNull());
  EXPECT_EQ(host.Output(), "");
  host.Script.ClearTerminated();
  host.Script.Execute();
  host.Script.CallFunction("P");
  EXPECT_EQ(host.Output(), "ran,called");

  // A runaway loop, and a runaway recursion of integer calls, stopped from another thread.
  for (const char* runaway :
       {"var i: Integer; begin Emit('start'); i := 0; while True do i := i + 1; Emit('end') end.",
        "function Spin(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := Spin(n - 1) + Spin(n - 1) end;\n"
        "begin Emit('start'); Spin(60); Emit('end') end."}) {
    ScriptHost looping;
    ASSERT_TRUE(looping.Compile(runaway));
    looping.Script.SetTimeLimit(60);  // should the stop be lost, the test fails instead of hanging
    std::thread other([&looping] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      looping.Script.Terminate();
    });
    looping.Script.Execute();
    other.join();
    EXPECT_EQ(looping.Output(), "start") << runaway;
    EXPECT_TRUE(looping.Script.Terminated());
  }
}

TEST(Interpreter, TerminateInsideAProcedureStopsTheWholeProgram) {
  ScriptHost host;
  host.Script.AddMethod("procedure Stop", [&](TzqMethodHelper&) {
    host.Script.Terminate();
    return Variant::Null();
  });
  // The stop has to pass through two levels. In Step(2) the statement after Stop is skipped, and
  // back in the main program both the remaining passes and the final Emit are skipped too.
  EXPECT_EQ(host.Run("var i: Integer;\nprocedure Step(n: Integer); begin Emit(n); if n = 2 then Stop; Emit('after') end;\n"
                     "begin for i := 1 to 5 do Step(i); Emit('end') end."),
            "1,after,2");
}

TEST(Interpreter, ClearForgetsItemsAndProgram) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("var a: Integer; begin a := 1; Emit(a) end."));
  host.Script.Clear();
  EXPECT_EQ(host.Script.Find("a"), nullptr);
  // Clear also removes what the host had added, not just the script's declarations, so Emit is
  // gone as well.
  EXPECT_EQ(host.Script.Find("Emit"), nullptr);
  host.Script.Execute();  // nothing left to run
  EXPECT_TRUE(host.Out.empty());
}

TEST(Interpreter, IncludedUnitsAreBuiltOnce) {
  ScriptHost host;
  host.Script.OnGetUnit = [](const std::string& name, std::string& text) {
    if (name == "lib.pas") text = "function Twice(x: Integer): Integer; begin Result := 2 * x end; begin end.";
  };
  // Building the unit a second time would declare Twice again; naming it twice must therefore give
  // the same program as naming it once.
  EXPECT_EQ(host.Run("uses 'lib.pas', 'lib.pas'; begin Emit(Twice(21)) end."), "42");
}

TEST(Interpreter, IncludedUnitsMayComeAsIL) {
  ScriptHost host;
  host.Script.OnGetUnit = [](const std::string&, std::string& text) {
    text = "function Twice(x: Integer): Integer; begin Result := 2 * x end; begin end.";
  };
  // The host keeps the unit compiled to IL; that is what gets built.
  TzqScript compiler;
  // The IL version multiplies by 3 and the source version by 2, so the result tells which one was
  // built: 63 means that IL takes precedence when the host offers both.
  compiler.Lines.SetText("function Twice(x: Integer): Integer; begin Result := 3 * x end; begin end.");
  std::string il;
  ASSERT_TRUE(compiler.GetILCode(il));
  std::string asked;
  // The handler holds il by reference, so the later parts of the test swap the unit just by
  // changing that string.
  host.Script.OnGetILUnit = [&](TzqScript&, const std::string& unit, std::string& text) {
    asked = unit;
    text = il;
  };
  EXPECT_EQ(host.Run("uses 'lib.pas'; begin Emit(Twice(21)) end."), "63");
  EXPECT_EQ(asked, "lib.pas");
  // An error in it is reported in the unit; malformed IL fails the compilation.
  compiler.Lines.SetText("procedure P; begin Missing := 1 end; begin end.");
  EXPECT_FALSE(compiler.Compile());
  // The error as reported when the unit is compiled directly from source. Comparing against it
  // shows that IL keeps statement positions, so an error in an included unit points to the same
  // place.
  const std::string direct = "error: " + compiler.ErrorMsg + " at " + compiler.ErrorPos;
  // IL can be produced even though Compile has just failed: an undeclared name does not stop the
  // translation and is found when the IL is built.
  ASSERT_TRUE(compiler.GetILCode(il));
  EXPECT_EQ(host.Run("uses 'lib.pas'; begin end."), direct);
  EXPECT_EQ(host.Script.ErrorUnit, "lib.pas");
  // Cut off in the middle of a tag, so it cannot be read as a program. The check below compares
  // just the start of the message, leaving its remaining details open.
  il = "<program><uses";
  EXPECT_TRUE(host.Run("uses 'lib.pas'; begin end.").starts_with("error: Invalid file format"));
  EXPECT_EQ(host.Script.ErrorUnit, "lib.pas");
}

}  // namespace
}  // namespace vqx
