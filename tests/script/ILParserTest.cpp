#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "ScriptTestUtil.h"
#include "base/vqxStream.h"
#include "script/zq_iconst.h"
#include "script/zq_itools.h"
#include "script/zq_xml.h"

namespace vqx::test {
namespace {

std::string Golden(const std::string& name) { return std::string(VQX_TEST_DATA) + "/" + name; }

// Puts a CR before each LF without looking at what precedes it, so the input must use bare LF:
// "a\n" becomes "a\r\n", but "a\r\n" would become "a\r\r\n".
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// ToXML ends lines with CR LF. Dropping every CR lets the result match expected files stored with
// bare LF; an expected file saved with CR LF would not match.
std::string IndentedIL(const TzqILParser& parser) {
  std::string s = parser.ILScript().ToXML(true);
  std::erase(s, '\r');
  return s;
}

// A representative program of each language (every statement kind the grammar knows) against
// its IL, written with indentation. VQX_UPDATE_GOLDEN=1 rewrites the expected files.
TEST(ILParser, RepresentativeProgramsGiveTheirIL) {
  zqRegisterStandardLanguages();
  const std::pair<const char*, const char*> programs[] = {
      {"PascalScript", "pascal"}, {"C++Script", "cpp"}, {"BasicScript", "basic"}, {"JScript", "js"}};
  for (const auto& [language, name] : programs) {
    const std::string source = ReadFileBytes(Golden(std::string(name) + ".src"));
    TzqParseContext ctx;
    TzqILParser parser(ctx);
    parser.SelectLanguage(language);
    ASSERT_TRUE(parser.MakeILScript(source)) << language << ": " << ctx.ErrorMsg << " at " << ctx.ErrorPos;
    const std::string il = IndentedIL(parser);
    const std::string expectedFile = Golden(std::string(name) + ".il");
    if (std::getenv("VQX_UPDATE_GOLDEN")) WriteFileBytes(expectedFile, il);
    EXPECT_EQ(il, ReadFileBytes(expectedFile)) << language;

    // Remembering rule results gives the same program.
    TzqILParser remembering(ctx);
    remembering.RememberRules = true;
    remembering.SelectLanguage(language);
    ASSERT_TRUE(remembering.MakeILScript(source)) << language << ": " << ctx.ErrorMsg << " at " << ctx.ErrorPos;
    EXPECT_EQ(IndentedIL(remembering), il) << language;

    // Line ends do not change the program: CR LF, as editors on some systems write, and
    // bare LF give the same IL.
    TzqParseContext ctx2;
    TzqILParser crlf(ctx2);
    crlf.SelectLanguage(language);
    ASSERT_TRUE(crlf.MakeILScript(WithCrLf(source))) << language << ": " << ctx2.ErrorMsg << " at " << ctx2.ErrorPos;
    EXPECT_EQ(IndentedIL(crlf), il) << language;
  }
}

// One row of a table test. Expected may be null in EdgeCases, whose loop skips such rows; a table
// compared without that check must fill it in, since comparing a std::string with a null pointer
// is undefined.
struct Case {
  const char* Language;
  const char* Text;
  const char* Expected;  // the IL without declaration and types, or "message at line:column"
};

std::string Outcome(const Case& c, bool rememberRules = false) {
  const ParseResult r = ParseIn(c.Language, c.Text, nullptr, rememberRules);
  return r.Ok ? r.IL : r.Error;
}

TEST(ILParser, EdgeCases) {
  const Case cases[] = {
      // The text after the final dot of a Pascal program is ignored.
      {"PascalScript", "begin end. anything", "<program><compoundstmt pos=\"1:1\"/></program>"},
      // The closing word of a compound statement carries "';' expected".
      {"PascalScript", "begin\r\n  a := 1\r\n", "';' expected at 3:1"},
      // The second character of a two-character operator may not follow a blank.
      {"PascalScript", "begin a : = 1 end.", "'=' expected at 1:11"},
      {"PascalScript", "begin a:=1 end.",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"a\" pos=\"1:8\"/></dsgn>"
       "<expr pos=\"1:10\" pos1=\"1:11\"><number text=\"1\" pos=\"1:11\"/></expr></assignstmt></compoundstmt></program>"},
      // A trailing comma in an argument list: the arguments before it, no error.
      {"PascalScript", "begin f(a,) end.",
       "<program><compoundstmt pos=\"1:1\"><callstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"f\" pos=\"1:8\"/>"
       "<expr pos=\"1:9\" pos1=\"1:10\"><dsgn pos=\"1:9\"><node text=\"a\" pos=\"1:10\"/></dsgn></expr></dsgn></callstmt>"
       "</compoundstmt></program>"},
      {"JScript", "f(a,);",
       "<program><compoundstmt pos=\"1:1\"><callstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"f\" pos=\"1:2\"/>"
       "<expr pos=\"1:3\" pos1=\"1:4\"><dsgn pos=\"1:3\"><node text=\"a\" pos=\"1:4\"/></dsgn></expr></dsgn></callstmt>"
       "</compoundstmt></program>"},
      // Keywords: case-sensitive in C++Script, not in JScript.
      {"C++Script", "{ If = 1; }",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:3\"><dsgn pos=\"1:3\"><node text=\"If\" pos=\"1:5\"/></dsgn>"
       "<expr pos=\"1:8\" pos1=\"1:9\"><number text=\"1\" pos=\"1:9\"/></expr></assignstmt></compoundstmt></program>"},
      {"JScript", "IF (a) b;",
       "<program><compoundstmt pos=\"1:1\"><ifstmt pos=\"1:1\"><expr pos=\"1:5\" pos1=\"1:6\"><dsgn pos=\"1:5\">"
       "<node text=\"a\" pos=\"1:6\"/></dsgn></expr><thenstmt pos=\"1:8\"><callstmt pos=\"1:8\"><dsgn pos=\"1:8\">"
       "<node text=\"b\" pos=\"1:9\"/></dsgn></callstmt></thenstmt></ifstmt></compoundstmt></program>"},
      // Hexadecimal literals give the same number leaf in every language.
      {"PascalScript", "begin a := $1F end.",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"a\" pos=\"1:8\"/></dsgn>"
       "<expr pos=\"1:12\" pos1=\"1:15\"><number text=\"$1F\" pos=\"1:15\"/></expr></assignstmt></compoundstmt></program>"},
      {"C++Script", "{ a = 0x1F; }",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:3\"><dsgn pos=\"1:3\"><node text=\"a\" pos=\"1:4\"/></dsgn>"
       "<expr pos=\"1:7\" pos1=\"1:11\"><number text=\"$1F\" pos=\"1:11\"/></expr></assignstmt></compoundstmt></program>"},
      {"BasicScript", "a = 0x1F",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"a\" pos=\"1:2\"/></dsgn>"
       "<expr pos=\"1:5\" pos1=\"1:9\"><number text=\"$1F\" pos=\"1:9\"/></expr></assignstmt></compoundstmt></program>"},
      // A data reference is a call of Get; brackets inside quotes do not end it.
      {"JScript", "x = <Customers.\"Na>]me\">;",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"x\" pos=\"1:2\"/></dsgn>"
       "<expr pos=\"1:5\" pos1=\"1:25\"><dsgn pos=\"1:24\"><node text=\"Get\" pos=\"1:24\"/><expr pos=\"1:24\">"
       "<string text=\"'Customers.&#34;Na&#62;]me&#34;'\" pos=\"1:24\"/></expr></dsgn></expr></assignstmt>"
       "</compoundstmt></program>"},
      {"PascalScript", "begin x := <A[<'>'>]> end.",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"x\" pos=\"1:8\"/></dsgn>"
       "<expr pos=\"1:12\" pos1=\"1:22\"><dsgn pos=\"1:21\"><node text=\"Get\" pos=\"1:21\"/><expr pos=\"1:21\">"
       "<string text=\"'A[&#60;'&#62;'&#62;]'\" pos=\"1:21\"/></expr></dsgn></expr></assignstmt></compoundstmt></program>"},
      // BasicScript comments: a comment line in the first column leaves no line end behind; a
      // comment after a statement leaves it; "_" joins lines.
      {"BasicScript", "If a Then\r\n' note\r\nb = 1 ' note\r\nEnd If",
       "<program><compoundstmt pos=\"1:1\"><ifstmt pos=\"1:1\"><expr pos=\"1:4\" pos1=\"1:5\"><dsgn pos=\"1:4\">"
       "<node text=\"a\" pos=\"1:5\"/></dsgn></expr><thenstmt pos=\"3:1\"><compoundstmt pos=\"3:1\"><assignstmt pos=\"3:1\">"
       "<dsgn pos=\"3:1\"><node text=\"b\" pos=\"3:2\"/></dsgn><expr pos=\"3:5\" pos1=\"3:6\"><number text=\"1\" pos=\"3:6\"/>"
       "</expr></assignstmt></compoundstmt></thenstmt></ifstmt></compoundstmt></program>"},
      {"BasicScript", "a = 1 + _\r\n  2",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"a\" pos=\"1:2\"/></dsgn>"
       "<expr pos=\"1:5\" pos1=\"2:4\"><number text=\"1\" pos=\"1:6\"/><op text=\"+\" pos=\"1:8\"/><number text=\"2\" pos=\"2:4\"/>"
       "</expr></assignstmt></compoundstmt></program>"},
      // REM starts a comment only as a word of its own, in any case.
      {"BasicScript", "remaining = 1 REM note\r\nRem note\r\nrem",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"remaining\" pos=\"1:10\"/>"
       "</dsgn><expr pos=\"1:13\" pos1=\"1:14\"><number text=\"1\" pos=\"1:14\"/></expr></assignstmt></compoundstmt></program>"},
      // An identifier that begins with the line-continuation character keeps it.
      {"BasicScript", "_total = 1",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"_total\" pos=\"1:7\"/></dsgn>"
       "<expr pos=\"1:10\" pos1=\"1:11\"><number text=\"1\" pos=\"1:11\"/></expr></assignstmt></compoundstmt></program>"},
      // The last line of a BasicScript text needs no line end; bare LF and CR end lines too.
      {"BasicScript", "a = 1\nb = 2", nullptr},
      {"BasicScript", "a = 1\rb = 2", nullptr},
      // Strings: adjacent pieces and character codes make one string.
      {"PascalScript", "begin s := 'it''s'#9'x' end.",
       "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"s\" pos=\"1:8\"/></dsgn>"
       "<expr pos=\"1:12\" pos1=\"1:24\"><string text=\"'it's\tx'\" pos=\"1:24\"/></expr></assignstmt></compoundstmt></program>"},
      // A unit list is written last unit first.
      {"PascalScript", "uses 'a', 'b'; begin end.", nullptr},
  };
  for (const Case& c : cases) {
    if (!c.Expected) continue;
    EXPECT_EQ(Outcome(c), c.Expected) << c.Language << ": " << c.Text;
    EXPECT_EQ(Outcome(c, true), c.Expected) << "remembering, " << c.Language << ": " << c.Text;
  }
  EXPECT_TRUE(ParseIn("BasicScript", "a = 1\nb = 2").Ok);
  // Declaration sections one after another: a section ends where its next name would be.
  const ParseResult decls = ParseIn("PascalScript",
                                    "const a = 1; b = 2;\r\nvar x, y: Integer;\r\nprocedure P; begin end;\r\n"
                                    "var z: String;\r\nbegin end.");
  ASSERT_TRUE(decls.Ok) << decls.Error;
  EXPECT_EQ(decls.IL.find("<procedure pos=\"3:1\"><name text=\"P\" pos=\"3:12\"/><compoundstmt pos=\"3:14\"/></procedure>"
                          "<var pos=\"4:5\"><ident text=\"z\" pos=\"4:6\"/><type text=\"String\" pos=\"4:14\"/></var>"),
            decls.IL.find("<procedure")) << decls.IL;
  EXPECT_EQ(ParseIn("BasicScript", "a = 1\rb = 2").IL, ParseIn("BasicScript", "a = 1\r\nb = 2\r\n").IL);
}

// The IL without positions.
std::string Shape(std::string il) {
  // The equals sign and quote belong to the search key, so " pos=" cannot match the start of "
  // pos1=", and each attribute needs its own pass.
  for (const std::string attr : {" pos=\"", " pos1=\""}) {
    // Erases from the blank before the attribute through its closing quote: <node text="a"
    // pos="1:2"/> becomes <node text="a"/>. Quotes inside values are written as &#34;, so the next
    // plain quote is the closing one. Each round shortens the string, which ends the loop.
    for (size_t at; (at = il.find(attr)) != std::string::npos;) il.erase(at, il.find('"', at + attr.size()) + 1 - at);
  }
  return il;
}

// One construct written in each language gives one IL.
TEST(ILParser, SameILInEveryLanguage) {
  // Texts is indexed in step with the languages array below, so both must keep the same order. IL
  // leaves out the program element, which the comparison adds.
  struct Row {
    const char* Texts[4];  // PascalScript, C++Script, BasicScript, JScript
    const char* IL;        // the compound statement, or null when only the four must agree
  };
  // The string row spells one value of six characters in four ways: x, a double quote, y, CR, LF
  // and a single quote. In the operator row "!=" arrives as "<>", "==" as "=", and a minus sign
  // before an operand as "unminus", so that it differs from subtraction.
  const Row rows[] = {
      // A trailing comma in an argument list is dropped without an error.
      {{"begin f(a,) end.", "{ f(a,); }", "f(a,)", "f(a,);"},
       "<compoundstmt><callstmt><dsgn><node text=\"f\"/><expr><dsgn><node text=\"a\"/></dsgn></expr></dsgn></callstmt>"
       "</compoundstmt>"},
      // Hexadecimal literals are written with "$".
      {{"begin a := $1F end.", "{ a = 0x1F; }", "a = 0x1F", "a = 0x1F;"},
       "<compoundstmt><assignstmt><dsgn><node text=\"a\"/></dsgn><expr><number text=\"$1F\"/></expr></assignstmt>"
       "</compoundstmt>"},
      // A data reference is a call of Get with the reference text.
      {{"begin a := <T.\"N[1]>\"> end.", "{ a = <T.\"N[1]>\">; }", "a = <T.\"N[1]>\">", "a = <T.\"N[1]>\">;"},
       "<compoundstmt><assignstmt><dsgn><node text=\"a\"/></dsgn><expr><dsgn><node text=\"Get\"/><expr>"
       "<string text=\"'T.&#34;N[1]&#62;&#34;'\"/></expr></dsgn></expr></assignstmt></compoundstmt>"},
      // Strings hold their value between single quotes.
      {{"begin a := 'x\"y'#13#10'''' end.", "{ a = \"x\\\"y\\r\\n'\"; }", "a = \"x\"\"y\"#13#10\"'\"",
        "a = \"x\\\"y\\r\\n'\";"},
       nullptr},
      // Operators arrive under the engine's names.
      {{"begin a := not (b <> c) or (d = -e) end.", "{ a = !(b != c) || (d == -e); }", "a = Not (b <> c) Or (d = -e)",
        "a = !(b != c) || (d == -e);"},
       "<compoundstmt><assignstmt><dsgn><node text=\"a\"/></dsgn><expr><op text=\"not\"/><op text=\"(\"/><expr><dsgn>"
       "<node text=\"b\"/></dsgn><op text=\"&#60;&#62;\"/><dsgn><node text=\"c\"/></dsgn></expr><op text=\")\"/>"
       "<op text=\"or\"/><op text=\"(\"/><expr><dsgn><node text=\"d\"/></dsgn><op text=\"=\"/><op text=\"unminus\"/>"
       "<dsgn><node text=\"e\"/></dsgn></expr><op text=\")\"/></expr></assignstmt></compoundstmt>"},
  };
  const char* const languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
  for (const Row& row : rows) {
    std::string first;
    for (int i = 0; i < 4; ++i) {
      const ParseResult r = ParseIn(languages[i], row.Texts[i]);
      ASSERT_TRUE(r.Ok) << languages[i] << ": " << row.Texts[i] << ": " << r.Error;
      const std::string il = Shape(r.IL);
      if (row.IL) {
        EXPECT_EQ(il, std::string("<program>") + row.IL + "</program>") << languages[i] << ": " << row.Texts[i];
      }
      // The PascalScript result becomes the reference for the other three languages. This is what
      // tests a row whose IL is null.
      if (i == 0) first = il;
      EXPECT_EQ(il, first) << languages[i] << ": " << row.Texts[i];
    }
  }
}

// Text that no statement can read is an error where it begins, never the silent end of the
// program.
TEST(ILParser, UnreadableTextIsAnError) {
  const Case cases[] = {
      {"BasicScript", "a = 1\r\nNext\r\nb = 2", "Statement expected at 2:1"},
      {"BasicScript", "End If", "Statement expected at 1:1"},
      {"JScript", "a = 1; ) b = 2;", "Statement expected at 1:8"},
      {"JScript", "a = 1;\n}", "Statement expected at 2:1"},
      {"C++Script", "{ a = 1; }\nvoid f() { }", "Statement expected at 2:1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c), c.Expected) << c.Language << ": " << c.Text;
    EXPECT_EQ(Outcome(c, true), c.Expected) << "remembering, " << c.Language << ": " << c.Text;
  }
  // Blank lines and comments after the program are fine.
  EXPECT_TRUE(ParseIn("BasicScript", "a = 1\r\n\r\n' done\r\n").Ok);
  EXPECT_TRUE(ParseIn("JScript", "a = 1;\n// done\n/* end */\n").Ok);
  EXPECT_TRUE(ParseIn("C++Script", "{ }\n// done\n").Ok);
}

// The parser starts in PascalScript and must leave it because of the directive alone. The
// directive line has to end at CR LF, LF or CR alike.
TEST(ILParser, LanguageDirectiveSelectsTheLanguageOfTheRest) {
  zqRegisterStandardLanguages();
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    TzqParseContext ctx;
    TzqILParser parser(ctx);
    parser.SelectLanguage("PascalScript");
    // The blank after the name is deliberate: the language is expected back as "BasicScript"
    // without it.
    const std::string text = std::string("#language BasicScript ") + lineEnd + "a = 1" + lineEnd;
    ASSERT_TRUE(parser.MakeILScript(text)) << ctx.ErrorMsg << " at " << ctx.ErrorPos;
    EXPECT_EQ(parser.Language(), "BasicScript");
    EXPECT_FALSE(parser.NeedDeclareVars());
    const std::string il = parser.ILScript().ToXML();
    EXPECT_NE(il.find("<assignstmt pos=\"2:1\">"), std::string::npos) << il;
  }
  TzqParseContext ctx;
  TzqILParser parser(ctx);
  parser.SelectLanguage("PascalScript");
  // The directive word is accepted in upper case, and a text that ends right after the language
  // name is an empty program, not an error.
  EXPECT_TRUE(parser.MakeILScript("#LANGUAGE JScript"));
  // An unknown language is thrown as an exception, unlike a syntax error, which makes MakeILScript
  // return false.
  EXPECT_THROW(parser.MakeILScript("#language Cobol\r\n"), EzqError);
}

// A recursive parser without a depth limit would exhaust the stack on such input and end the
// process, so the limit has to be reached first and reported as an ordinary error.
TEST(ILParser, DeepNestingFailsWithAnError) {
  // The rows nest in different ways: brackets, compound statements, a chain of if statements, and
  // a minus before a bracket. In the BasicScript row the opening text is repeated whole, so every
  // "=" after the first one is a comparison inside brackets.
  for (const auto& [language, open, close, prefix, suffix] :
       {std::tuple{"PascalScript", "(", ")", "begin a := ", " end."}, std::tuple{"PascalScript", "begin ", " end", "", "."},
        std::tuple{"C++Script", "{", "}", "", ""}, std::tuple{"JScript", "if (a) ", "", "", "b;"},
        std::tuple{"BasicScript", "a = -(", ")", "", ""}}) {
    // The middle of the text need not be valid: the PascalScript blocks enclose a bare 1, which is
    // no statement. The nesting error must come before the parser gets that far.
    std::string deep = prefix;
    for (int i = 0; i < 100000; ++i) deep += open;
    deep += "1";
    for (int i = 0; i < 100000; ++i) deep += close;
    deep += suffix;
    const ParseResult r = ParseIn(language, deep);
    EXPECT_FALSE(r.Ok) << language;
    // The message is followed by a position, so just its beginning is compared.
    EXPECT_EQ(r.Error.substr(0, SNestingTooDeep.size()), SNestingTooDeep) << language << ": " << r.Error;
  }
  // Ordinary depth is fine.
  std::string text = "begin a := ";
  // A lower bound for the limit: 60 nested brackets must still parse.
  for (int i = 0; i < 60; ++i) text += "(";
  text += "1";
  for (int i = 0; i < 60; ++i) text += ")";
  EXPECT_TRUE(ParseIn("PascalScript", text + " end.").Ok);
}

// Brackets of every kind nested in a way no rule can finish: backtracking over them would
// try every combination of the rules that begin with a bracket. Remembered rule results keep
// the work in proportion to the depth.
TEST(ILParser, HostileNestingTakesWorkInProportionToItsDepth) {
  struct Nesting {
    const char* Language;
    const char* Prefix;
    const char* Level;  // repeated once per level
  };
  const Nesting nestings[] = {
      {"C++Script", "e t", "[a[1]"},        {"C++Script", "{ a = ", "(a(1)"},   {"C++Script", "{ a = ", "a[f(1,"},
      {"C++Script", "{ a = ", "[1,"},       {"C++Script", "", "{ if (a) "},     {"C++Script", "", "{ try { "},
      {"PascalScript", "begin a := ", "(a(1)"}, {"PascalScript", "begin a := ", "[a[1]"},
      {"PascalScript", "begin a := ", "f(1,"},  {"PascalScript", "", "begin if a then "},
      {"PascalScript", "", "begin case a of 1: "},
      {"BasicScript", "a = ", "(a(1)"},     {"BasicScript", "a = ", "[a[1]"},    {"BasicScript", "a = ", "f(1,"},
      {"BasicScript", "", "If a Then\n"},  {"BasicScript", "", "While a\n"},
      {"JScript", "a = ", "(a(1)"},         {"JScript", "a = ", "[a[1]"},        {"JScript", "a = ", "a[f(1,"},
      {"JScript", "", "{ "},                {"JScript", "", "function f(){"},   {"JScript", "", "switch (a) { case 1: "},
  };
  const auto steps = [](const Nesting& n, int depth) {
    zqRegisterStandardLanguages();
    const std::string text = Nested(n.Prefix, n.Level, depth);
    TzqParseContext ctx;
    TzqILParser parser(ctx);
    parser.RememberRules = true;
    parser.SelectLanguage(n.Language);
    EXPECT_FALSE(parser.MakeILScript(text)) << n.Language << ": " << text;
    EXPECT_NE(ctx.ErrorMsg, SNestingTooDeep) << n.Language << ": " << text;
    return static_cast<double>(parser.WorkSteps());
  };
  for (const Nesting& n : nestings) {
    const double once = steps(n, 12), twice = steps(n, 24);
    // Twice the depth: about twice the work, and certainly not its square.
    EXPECT_GT(twice, 1.3 * once) << n.Language << ": " << n.Level;
    EXPECT_LT(twice, 2.2 * once) << n.Language << ": " << n.Level;
  }
}

// The 134 bytes that took minutes: plain backtracking gives up soon and the parse is done
// again with rule results remembered, with the error the grammar gives.
TEST(ILParser, TextThatBacktracksTooMuchIsParsedAgainRemembering) {
  const std::string text = Nested("e t", "[a[1]", 26) + "\n";
  ASSERT_EQ(text.size(), 134u);
  zqRegisterStandardLanguages();
  TzqParseContext ctx;
  TzqILParser parser(ctx);
  parser.SelectLanguage("C++Script");
  EXPECT_FALSE(parser.MakeILScript(text));
  EXPECT_EQ(ctx.ErrorMsg + " at " + ctx.ErrorPos, "']' expected at 2:1");
  EXPECT_LT(parser.WorkSteps(), 300000u);
  // A program that needs the second parse still compiles to what the first would give.
  const std::string program = Nested("{ a = b", "[a[1]", 20) + "[1]" + std::string(20, ']') + "; }";
  const ParseResult remembering = ParseIn("C++Script", program, nullptr, true);
  ASSERT_TRUE(remembering.Ok) << remembering.Error;
  EXPECT_EQ(ParseIn("C++Script", program).IL, remembering.IL);
}

// A grammar that goes round in circles (each position reads the whole rest of the text once
// more) meets the parser's work allowance and fails with its message.
TEST(ILParser, WorkBeyondTheAllowanceFailsTheParse) {
  zqRegisterLanguage("@Circles",
                     "<?xml version=\"1.0\"?><language text=\"@Circles\"><program><loop><item/></loop></program>"
                     "<item><switch><sequence><rest/><char text=\"!\"/></sequence><char text=\"+\"/></switch></item>"
                     "<rest><loop><char text=\"+\"/><optional><char text=\"*\"/></optional>"
                     "<optional><char text=\"/\"/></optional></loop></rest></language>");
  TzqParseContext ctx;
  TzqILParser parser(ctx);
  parser.SelectLanguage("@Circles");
  EXPECT_TRUE(parser.MakeILScript(std::string(100, '+'))) << ctx.ErrorMsg;
  EXPECT_FALSE(parser.MakeILScript(std::string(1500, '+')));
  EXPECT_EQ(ctx.ErrorMsg, SParseTooComplex);
  // Both allowances together, with room to spare: 64 and 256 steps per byte and a constant.
  EXPECT_LT(parser.WorkSteps(), 4000000u);
}

// Units supplied by the host.
class Units : public ::testing::Test {
protected:
  // Installs the host callback before each test. It captures this, which is valid because Ctx
  // belongs to the same fixture object.
  void SetUp() override {
    Ctx.OnGetUnit = [this](const std::string& name, std::string& text) {
      // Counted before the lookup and under the exact spelling received, so requests for unknown
      // names and for other spellings of a known unit become visible too.
      ++Requests[name];
      const auto it = Texts.find(name);
      text = it == Texts.end() ? std::string() : it->second;
    };
  }
  // Passes the fixture's context, so ErrorUnit can be read afterwards and the request counts add
  // up over several calls in one test.
  ParseResult Parse(std::string_view language, std::string_view text) { return ParseIn(language, text, &Ctx); }

  TzqParseContext Ctx;
  std::map<std::string, std::string> Texts;
  std::map<std::string, int> Requests;
};

// The main list is worked from its end: b is read first, then a, whose own use of b adds nothing
// more. Hence b stands before a in the IL, and a's program holds no uses element.
TEST_F(Units, AUnitUsedTwiceIsIncludedOnce) {
  Texts["a"] = "uses 'b'; var x: Integer; begin end.";
  Texts["b"] = "var y: Integer; begin end.";
  const ParseResult r = Parse("PascalScript", "uses 'a', 'b';\r\nbegin end.");
  ASSERT_TRUE(r.Ok) << r.Error;
  // Positions inside a unit count from the start of that unit's text: x is at 1:15 because "uses
  // 'b'; var " takes 14 columns.
  EXPECT_EQ(r.IL,
            "<program><uses unit=\"b\"><program><var pos=\"1:5\"><ident text=\"y\" pos=\"1:6\"/><type text=\"Integer\" "
            "pos=\"1:15\"/></var><compoundstmt pos=\"1:17\"/><types/></program></uses><uses unit=\"a\"><program><var "
            "pos=\"1:15\"><ident text=\"x\" pos=\"1:16\"/><type text=\"Integer\" pos=\"1:25\"/></var><compoundstmt "
            "pos=\"1:27\"/><types/></program></uses><compoundstmt pos=\"2:1\"/></program>");
  EXPECT_EQ(Requests["a"], 1);
  EXPECT_EQ(Requests["b"], 1);
}

TEST_F(Units, ASyntaxErrorInAUnitIsReportedThere) {
  Texts["a"] = "uses 'b'; begin end.";
  Texts["b"] = "begin\r\n  x := ;\r\nend.";
  // A leftover value, so the checks below show that a parse replaces it: the failure sets the
  // innermost unit, b, and the later success clears it.
  Ctx.ErrorUnit = "stale";
  const ParseResult r = Parse("PascalScript", "uses 'a';\r\nbegin end.");
  EXPECT_FALSE(r.Ok);
  // The position lies in b, not in the main text: the semicolon is in column 8 of its second line.
  EXPECT_EQ(r.Error, "Expression expected at 2:8");
  EXPECT_EQ(Ctx.ErrorUnit, "b");
  EXPECT_TRUE(Parse("PascalScript", "begin end.").Ok);
  EXPECT_EQ(Ctx.ErrorUnit, "");
}

TEST_F(Units, CyclesEndWhateverTheSpelling) {
  Texts["Lib/A.js"] = "import \"lib/b.js\"; a = 1;";
  // These names lead back to the two units already in use once "." and ".." are resolved,
  // backslashes are read as slashes and case is ignored. Comparing names as written would go on
  // requesting them.
  Texts["lib/b.js"] = "import \"./LIB/a.js\", \"lib/x/../b.js\", \"lib\\\\a.js\"; b = 1;";
  const ParseResult r = Parse("JScript", "import \"Lib/A.js\"; main();");
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(Requests["Lib/A.js"] + Requests["lib/b.js"], 2);
  // The sum above covers the two known spellings; the number of keys shows that no third spelling
  // was requested.
  EXPECT_EQ(Requests.size(), 2u);
}

TEST_F(Units, AChainOfUnitsEndsWithAnError) {
  // Every name is new, so recognising repeated units cannot end this chain; the depth limit must.
  // It does so in u31, the 32nd unit, long before the chain runs out.
  for (int i = 0; i < 100; ++i) Texts["u" + std::to_string(i)] = "import \"u" + std::to_string(i + 1) + "\";";
  const ParseResult r = Parse("JScript", "import \"u0\";");
  EXPECT_EQ(r.Error, std::string(SNestingTooDeep) + " at 1:1");
  EXPECT_EQ(Ctx.ErrorUnit, "u31");
}

TEST_F(Units, IncludesFromFilesStopAtTheSameFile) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zq_units_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sub");
  WriteFileBytes((dir / "a.pas").string(), "uses 'sub/../a.pas', './a.pas', 'sub/b.pas'; var x: Integer; begin end.");
  WriteFileBytes((dir / "sub" / "b.pas").string(), "uses './/a.pas'; var y: Integer; begin end.");
  TzqParseContext ctx;
  // This context has no OnGetUnit, so units are looked up as files. The first directory does not
  // exist, which must not end the search before the second one is tried.
  ctx.IncludePath = {"/nonexistent", dir.string()};
  const ParseResult r = ParseIn("PascalScript", "uses 'a.pas'; begin end.", &ctx);
  ASSERT_TRUE(r.Ok) << r.Error;
  // a.pas once, b.pas once inside it.
  EXPECT_EQ(r.IL.find("<uses unit=\"a.pas\">"), r.IL.rfind("<uses unit=\"a.pas\">"));
  // The program of b opens with its own var, so its reference back to a.pas, written as
  // ".//a.pas", left no element.
  EXPECT_NE(r.IL.find("<uses unit=\"sub/b.pas\"><program><var"), std::string::npos) << r.IL;
  // The same context serves again after a successful parse. The error is placed at the uses clause
  // that names the file.
  EXPECT_EQ(ParseIn("PascalScript", "uses 'missing.pas'; begin end.", &ctx).Error, "Cannot open file at 1:1");
  std::filesystem::remove_all(dir);
}

TEST_F(Units, BasicAndCppIncludes) {
  Texts["u"] = "x = 1";
  ParseResult r = Parse("BasicScript", "Imports \"u\"\r\ny = 2");
  ASSERT_TRUE(r.Ok) << r.Error;
  // Offset 0 makes this a test of how the IL begins. In BasicScript an import is a statement, so
  // its uses element sits inside the compound statement; in C++Script below it comes straight
  // under program, ahead of the declarations.
  EXPECT_EQ(r.IL.find("<program><compoundstmt pos=\"1:1\"><uses unit=\"u\"><program><compoundstmt"), 0u) << r.IL;
  Texts["h"] = "int x;\n{ }";
  r = Parse("C++Script", "#include \"h\"\nint y;\n{ x = y; }");
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.IL.find("<program><uses unit=\"h\"><program><var"), 0u) << r.IL;
}

TEST(ILParser, ExtendedCharsetAllowsOtherLetters) {
  TzqParseContext ctx;
  EXPECT_FALSE(ParseIn("PascalScript", "begin Größe := 1 end.", &ctx).Ok);
  // The same context and text as before, so this flag alone decides whether the name is accepted.
  ctx.ExtendedCharset = true;
  const ParseResult r = ParseIn("PascalScript", "begin Größe := 1 end.", &ctx);
  ASSERT_TRUE(r.Ok) << r.Error;
  // Columns count characters, not bytes.
  EXPECT_NE(r.IL.find("<node text=\"Größe\" pos=\"1:12\"/>"), std::string::npos) << r.IL;
  // The 1 is the 16th character. Two letters of the name take two bytes each in UTF-8, so counting
  // bytes would give column 18.
  EXPECT_NE(r.IL.find("<expr pos=\"1:16\" pos1=\"1:17\">"), std::string::npos) << r.IL;
}

TEST(ILParser, ILDocumentForms) {
  zqRegisterStandardLanguages();
  TzqParseContext ctx;
  TzqILParser parser(ctx);
  parser.SelectLanguage("C++Script");
  ASSERT_TRUE(parser.MakeILScript("{ a = 1; }"));
  // The complete output, with the declaration, its CR LF and the types element, which maps type
  // names of the language to those of the engine: int, long and void all become integer.
  EXPECT_EQ(parser.ILScript().ToXML(),
            "<?xml version=\"1.0\"?>\r\n<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:3\"><dsgn pos=\"1:3\">"
            "<node text=\"a\" pos=\"1:4\"/></dsgn><expr pos=\"1:7\" pos1=\"1:8\"><number text=\"1\" pos=\"1:8\"/></expr>"
            "</assignstmt></compoundstmt><types><int type=\"integer\"/><long type=\"integer\"/><void type=\"integer\"/>"
            "<bool type=\"boolean\"/><float type=\"extended\"/></types></program>");
  // The XML document form reads back the same attributes.
  TzqXMLDocument doc;
  parser.ILScript().ToXMLDocument(doc);
  EXPECT_EQ(doc.SaveToString(), parser.ILScript().ToXML());
  // The path runs from program to compoundstmt to assignstmt; item 0 of that is the dsgn being
  // assigned to and item 1 the expr.
  const TzqXMLItem& expr = doc.Root().Items(0).Items(0).Items(1);
  EXPECT_EQ(expr.Name, "expr");
  EXPECT_EQ(expr.Prop("pos1"), "1:8");
  // The tree as the interpreter walks it.
  const TzqILTree& il = parser.ILScript();
  // Nodes are handled as indices into the tree, not as pointers. Two steps down from the root,
  // through compoundstmt, lead to the assignment.
  const std::uint32_t stmt = il.FirstChild(il.FirstChild(il.Root()));
  EXPECT_EQ(il[stmt].Name, "assignstmt");
  EXPECT_EQ(il.ChildCount(stmt), 2u);
  const std::uint32_t number = il.FirstChild(il.Find(stmt, "expr"));
  EXPECT_EQ(il[number].Text, "1");
  // Line first, then column: the structured form of the "1:8" seen in the XML.
  EXPECT_EQ(il[number].Pos, (TzqILPos{1, 8}));
  EXPECT_EQ(il[il.Find(il.Root(), "types")].Kind, TzqILKind::Element);
}

}  // namespace
}  // namespace vqx::test
