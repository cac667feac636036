// Compiling script text into IL: the many small expressions a report compiles while it is
// prepared, and a long script, in each language.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/zq_iilparser.h"
#include "script/zq_ilanguages.h"

namespace {

using namespace vqx;

// Generates script texts and times the parser on them: small wrapped expressions, a long script
// and deeply nested brackets, and also the writing of a parsed script as XML. An index into this
// array stands for the language throughout: the benchmarks' range argument, the switches in the
// text builders and the name given to the parser must agree on the order. Texts are built before
// the timed loops, and the scripts are only parsed, never run.
const char* const kLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

// Expressions as report objects hold them, varied by `i`.
std::string Expression(int i) {
  // The number goes into every form, so no two of the 2,000 texts are the same and none can be
  // answered from an earlier one.
  const std::string n = std::to_string(i);
  switch (i % 8) {
    case 0: return "<Customers.\"Name" + n + "\">";
    case 1: return "SUM(<Orders.\"Amount\">, MasterData" + n + ")";
    case 2: return "FormatFloat('#,##0.00', <Orders.\"Amount\"> * 1.19 + " + n + ")";
    case 3: return "IIF(<Page#> = " + n + ", 'First', 'Next')";
    case 4: return "(<Line#> mod 2 = 0) and (Memo" + n + ".Visible)";
    case 5: return "Copy(<Customers.\"Name\">, 1, " + n + ") + ' ' + IntToStr(Length(Text))";
    case 6: return "DateToStr(<Date>) + ' ' + Report.Variables['V" + n + "']";
    default: return "-(" + n + " + Abs(<Orders.\"Qty\">) div 3) * $1F";
  }
}

// The small function a report wraps an expression in, in the report's language.
std::string ExpressionFunction(int language, int i, const std::string& e) {
  const std::string n = std::to_string(i);
  // Pascal and C++Script get an empty main block after the function; the other two end with the
  // function itself.
  switch (language) {
    case 0: return "function vq3f" + n + ": Variant; begin Result := " + e + " end; begin end.";
    case 1: return "Variant vq3f" + n + "() { return " + e + "; } {}";
    case 2: return "function vq3f" + n + "\r\nreturn " + e + "\r\nend function";
    default: return "function vq3f" + n + "() { return " + e + "; }";
  }
}

// The expression written in the language's own operators, quotes and hex prefix.
std::string ForLanguage(int language, std::string e) {
  auto replace = [&e](const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement is never searched again.
    for (size_t p = 0; (p = e.find(from, p)) != std::string::npos; p += to.size()) e.replace(p, from.size(), to);
  };
  // Expression() writes Pascal already.
  if (language == 0) return e;
  replace("'", "\"");
  replace("$1F", "0x1F");
  // Basic keeps mod, and, and the single = for comparison; only the integer division differs.
  if (language == 2) {
    replace(" div ", " \\ ");
    return e;
  }
  // The blanks around each operator keep the replacement away from letters inside names. Form 4
  // with i = 4 becomes (<Line#> % 2 == 0) && (Memo4.Visible).
  replace(" mod ", " % ");
  replace(" div ", " / ");
  replace(" and ", " && ");
  replace(" = ", " == ");
  return e;
}

// About 2,000 lines: one block of statements repeated.
std::string LongScript(int language) {
  std::string s;
  // Whole blocks are added until 1,980 line ends are reached, so the length differs a little by
  // language: a Pascal block has 16 lines, which gives 124 blocks and 1,984 lines before the
  // closing part.
  for (int i = 0; s.size() < 1 || std::count(s.begin(), s.end(), '\n') < 1980; ++i) {
    const std::string n = std::to_string(i);
    switch (language) {
      case 0:
        s += "procedure P" + n + "(var a: Integer; b: String);\r\nvar i, j: Integer;\r\nbegin\r\n"
             "  for i := 0 to 10 do\r\n  begin\r\n    if a > i then a := a - i else a := a + i * 2;\r\n"
             "    case i of\r\n      1, 2: b := b + 'x';\r\n    else\r\n      j := Length(b) div 2;\r\n    end;\r\n"
             "  end;\r\n  while a < 100 do a := a + 1;\r\n  Memo1.Text := Format('%d', [a]);\r\nend;\r\n\r\n";
        break;
      case 1:
        s += "void P" + n + "(int &a, string b) {\r\n  int i, j;\r\n"
             "  for (i = 0; i <= 10; i++) {\r\n    if (a > i) a = a - i; else a = a + i * 2;\r\n"
             "    switch (i) {\r\n      case 1: b = b + \"x\";\r\n      default: j = Length(b) / 2;\r\n    }\r\n"
             "  }\r\n  while (a < 100) a++;\r\n  Memo1.Text = Format(\"%d\", [a]);\r\n}\r\n\r\n";
        break;
      case 2:
        s += "Sub P" + n + "(ByRef a, b)\r\n  Dim i, j\r\n  For i = 0 To 10\r\n"
             "    If a > i Then\r\n      a = a - i\r\n    Else\r\n      a = a + i * 2\r\n    End If\r\n"
             "    Select Case i\r\n    Case 1, 2: b = b & \"x\"\r\n    Case Else: j = Length(b) \\ 2\r\n    End Select\r\n"
             "  Next\r\n  While a < 100\r\n    a = a + 1\r\n  Wend\r\n  Memo1.Text = Format(\"%d\", [a])\r\nEnd Sub\r\n\r\n";
        break;
      default:
        s += "function P" + n + "(&a, b) {\r\n  var i, j;\r\n"
             "  for (i = 0; i <= 10; i++) {\r\n    if (a > i) a = a - i; else a = a + i * 2;\r\n"
             "    switch (i) {\r\n      case 1: b = b + \"x\";\r\n      default: j = Length(b) / 2;\r\n    }\r\n"
             "  }\r\n  while (a < 100) a++;\r\n  Memo1.Text = Format(\"%d\", [a]);\r\n}\r\n\r\n";
        break;
    }
  }
  // The closing part calls the first routine. Its x is declared nowhere in the text, which is
  // enough for parsing but not a program to run.
  switch (language) {
    case 0: return s + "begin\r\n  P0(x, 'a');\r\nend.";
    case 1: return s + "{\r\n  P0(x, \"a\");\r\n}";
    default: return s + "P0(x, \"a\")\r\n";
  }
}

// Makes a new parser for each text while the caller's context is used again. On false the callers
// take the message from that context, so it has to be read before the next call.
bool Compile(const char* language, const std::string& text, TzqParseContext& ctx) {
  TzqILParser parser(ctx);
  parser.SelectLanguage(language);
  return parser.MakeILScript(text);
}

void BM_Compile2000Expressions(benchmark::State& state) {
  // Comes before any SelectLanguage call, and each benchmark does it for itself because a filter
  // may run just one of them.
  zqRegisterStandardLanguages();
  const int language = static_cast<int>(state.range(0));
  std::vector<std::string> texts;
  // Translated first and wrapped second: the wrapper is already in the target language and must
  // not pass through the replacements.
  for (int i = 0; i < 2000; ++i) texts.push_back(ExpressionFunction(language, i, ForLanguage(language, Expression(i))));
  TzqParseContext ctx;
  ctx.ExtendedCharset = true;
  for (auto _ : state) {
    for (const std::string& text : texts)
      if (!Compile(kLanguages[language], text, ctx)) state.SkipWithError((text + ": " + ctx.ErrorMsg).c_str());
  }
  state.SetLabel(kLanguages[language]);
  // An item is one expression, so the reported rate is expressions per second.
  state.SetItemsProcessed(state.iterations() * 2000);
}
// Both ends are included: 0 to 3 are the four entries of kLanguages.
BENCHMARK(BM_Compile2000Expressions)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Compile2000LineScript(benchmark::State& state) {
  zqRegisterStandardLanguages();
  const int language = static_cast<int>(state.range(0));
  const std::string text = LongScript(language);
  TzqParseContext ctx;
  for (auto _ : state)
    if (!Compile(kLanguages[language], text, ctx)) state.SkipWithError((ctx.ErrorMsg + " at " + ctx.ErrorPos).c_str());
  state.SetLabel(kLanguages[language]);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Compile2000LineScript)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Brackets that plain backtracking would take minutes over: 134 bytes that no rule finishes,
// and 64 KB of statements that each index through twenty levels of them.
void BM_CompileHostileNesting(benchmark::State& state) {
  zqRegisterStandardLanguages();
  std::string text;
  if (state.range(0) == 0) {
    text = "e t";
    // Each piece opens two brackets and closes one, so 26 stay open at the end of the text.
    for (int i = 0; i < 26; ++i) text += "[a[1]";
    text += "\n";
  } else {
    std::string statement = "a = b";
    for (int i = 0; i < 20; ++i) statement += "[a[1]";
    // The last index and twenty closing brackets balance the statement. With two levels instead of
    // twenty it would read a = b[a[1][a[1][1]]];
    statement += "[1]" + std::string(20, ']') + "; ";
    text = "{ ";
    while (text.size() + statement.size() < 65536) text += statement;
    // A statement is 130 bytes, so 504 of them fit below the limit and the text ends at 65,523
    // bytes.
    text += "}";
  }
  TzqParseContext ctx;
  // The result is not checked, since the first text cannot be parsed; a failed parse is timed like
  // a successful one.
  for (auto _ : state) benchmark::DoNotOptimize(Compile("C++Script", text, ctx));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CompileHostileNesting)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Writing the IL document of the long script as text, on demand.
void BM_ILTextOf2000LineScript(benchmark::State& state) {
  zqRegisterStandardLanguages();
  TzqParseContext ctx;
  // Not done through Compile(), whose parser is gone on return: the document is asked of the
  // parser, which must live through the loop.
  TzqILParser parser(ctx);
  parser.SelectLanguage("PascalScript");
  if (!parser.MakeILScript(LongScript(0))) state.SkipWithError(ctx.ErrorMsg.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(parser.ILScript().ToXML());
}
BENCHMARK(BM_ILTextOf2000LineScript)->Unit(benchmark::kMillisecond);

}  // namespace
