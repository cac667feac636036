/*
 * Checks the script language grammars from two sides. A table of broken programs is parsed in each
 * language and must yield the exact message and position, and the grammars' own rules are then
 * walked to prove that no message they refer to was missed by the table. The remaining tests pin
 * the settings each grammar hands to the parser and exercise the registry, where a definition is
 * registered by name, selected into a parser and then used to turn text into an XML tree.
 * Definitions must be registered before they are looked up or selected.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ScriptTestUtil.h"
#include "script/zq_igrammar.h"
#include "script/zq_itools.h"
#include "script/zq_iconst.h"
#include "base/vqxStringList.h"

namespace vqx::test {
namespace {

struct ErrorCase {
  // Also the key under which reported messages are collected, and that map compares exactly, so
  // spell it as in the language list of the test below.
  const char* Language;
  const char* Text;
  const char* Expected;  // "message at line:column"
};

// Columns count from 1, and an error at the end of the text points one past its last character:
// "begin a := 1" has 12 characters, so the missing semicolon is at 1:13. The same text can fail at
// different places: in "a[1 = 2" JScript stops at the equals sign, 1:5, while BasicScript reads on
// to the end, 1:8. A message added to a grammar rule needs a row here, or the coverage check
// fails.
const ErrorCase kErrors[] = {
    {"PascalScript", "program ;", "Identifier expected at 1:9"},
    {"PascalScript", "begin a := ; end.", "Expression expected at 1:12"},
    {"PascalScript", "var a integer; begin end.", "':' expected at 1:7"},
    {"PascalScript", "begin a := 1", "';' expected at 1:13"},
    {"PascalScript", "begin end", "'.' expected at 1:10"},
    {"PascalScript", "begin a := (1; end.", "')' expected at 1:14"},
    {"PascalScript", "begin a := b[1; end.", "']' expected at 1:15"},
    {"PascalScript", "begin a : = 1 end.", "'=' expected at 1:11"},
    {"PascalScript", "x.", "'BEGIN' expected at 1:1"},
    {"PascalScript", "begin case a of 1: x; 2: y ) end.", "'END' expected at 1:28"},
    {"PascalScript", "begin case a 1: x end end.", "'OF' expected at 1:14"},
    {"PascalScript", "begin if a b end.", "'THEN' expected at 1:12"},
    {"PascalScript", "begin repeat a end.", "'UNTIL' expected at 1:16"},
    {"PascalScript", "begin for i := 1 up 2 do end.", "'TO' or 'DOWNTO' expected at 1:18"},
    {"PascalScript", "begin while a b end.", "'DO' expected at 1:15"},
    {"PascalScript", "begin try a end end.", "'FINALLY' or 'EXCEPT' expected at 1:13"},
    {"PascalScript", "begin a := <b]; end.", "'>' expected at 1:14"},
    {"C++Script", "#define 5 5", "Identifier expected at 1:9"},
    {"C++Script", "{ a = ; }", "Expression expected at 1:7"},
    {"C++Script", "{ switch (a) { case 1 x; } }", "':' expected at 1:23"},
    {"C++Script", "{ a = 1 }", "';' expected at 1:9"},
    {"C++Script", "{ f(1; }", "')' expected at 1:6"},
    {"C++Script", "{ a[1 = 2; }", "']' expected at 1:7"},
    {"C++Script", "x", "'{' expected at 1:1"},
    {"C++Script", "{ a = 1;", "'}' expected at 1:9"},
    {"C++Script", "{ if a) b; }", "'(' expected at 1:6"},
    {"C++Script", "#defin x 1", "'DEFINE' expected at 1:2"},
    {"C++Script", "{ do a; until (b); }", "'WHILE' expected at 1:9"},
    {"C++Script", "{ try { a; } b; }", "'FINALLY' or 'EXCEPT' expected at 1:14"},
    {"C++Script", "{ a = <b]; }", "'>' expected at 1:9"},
    {"BasicScript", "Dim 5", "Identifier expected at 1:5"},
    {"BasicScript", "a = ", "Expression expected at 1:5"},
    {"BasicScript", "a = 1 2", "End of line expected at 1:7"},
    {"BasicScript", "Select Case a\r\nCase 1\r\nEnd Select", "':' expected at 2:7"},
    {"BasicScript", "f(1", "')' expected at 1:4"},
    {"BasicScript", "a[1 = 2", "']' expected at 1:8"},
    {"BasicScript", "For i 1 To 2\r\nNext", "'=' expected at 1:7"},
    {"BasicScript", "For i = 1 2\r\nNext", "'TO' expected at 1:11"},
    {"BasicScript", "Sub f\r\n", "'END' expected at 2:1"},
    {"BasicScript", "If a b", "'THEN' expected at 1:6"},
    {"BasicScript", "Do\r\nLoop x", "'WHILE' expected at 2:6"},
    {"BasicScript", "Select a", "'CASE' expected at 1:8"},
    {"BasicScript", "Select Case a\r\nCase 1: b\r\nEnd", "'SELECT' expected at 3:4"},
    {"BasicScript", "Try\r\na\r\nEnd Try", "'FINALLY' or 'CATCH' expected at 3:1"},
    {"BasicScript", "a = <b]", "'>' expected at 1:7"},
    {"BasicScript", "While a\r\nb\r\n", "'WEND' expected at 3:1"},
    {"BasicScript", "For i = 1 To 2\r\na\r\n", "'NEXT' expected at 3:1"},
    {"BasicScript", "With a\r\nb\r\nEnd", "'WITH' expected at 3:4"},
    {"BasicScript", "Try\r\na\r\nFinally\r\nb\r\nEnd", "'TRY' expected at 5:4"},
    {"BasicScript", "Sub f\r\nEnd", "'SUB' expected at 2:4"},
    {"BasicScript", "Function f\r\nEnd", "'FUNCTION' expected at 2:4"},
    {"BasicScript", "Select Case a\r\nCase 1: b\r\nCase : c\r\nEnd Select", "'ELSE' expected at 3:6"},
    {"BasicScript", "If a Then\r\nb\r\nEnd", "'IF' expected at 3:4"},
    {"JScript", "import 5", "Identifier expected at 1:8"},
    {"JScript", "a = ;", "Expression expected at 1:5"},
    {"JScript", "switch (a) { case 1 b; }", "':' expected at 1:21"},
    {"JScript", "do a; while (b)", "';' expected at 1:16"},
    {"JScript", "f(1", "')' expected at 1:4"},
    {"JScript", "a[1 = 2", "']' expected at 1:5"},
    {"JScript", "switch (a) case", "'{' expected at 1:12"},
    {"JScript", "{ a = 1;", "'}' expected at 1:9"},
    {"JScript", "if a) b;", "'(' expected at 1:4"},
    {"JScript", "do a; b", "'WHILE' expected at 1:7"},
    {"JScript", "try a; b;", "'FINALLY' or 'EXCEPT' expected at 1:8"},
    {"JScript", "a = <b];", "'>' expected at 1:7"},
};

// Every message that a grammar's rules can record, reached once with its position.
TEST(GrammarErrors, EveryMessageWithItsPosition) {
  // Messages actually reported, without positions, by language.
  std::map<std::string, std::set<std::string>> seen;
  for (const ErrorCase& c : kErrors) {
    const ParseResult r = ParseIn(c.Language, c.Text);
    EXPECT_EQ(r.Error, c.Expected) << c.Language << ": " << c.Text;
    // The second parse, with the last argument set, must agree with the first in both message and
    // position.
    EXPECT_EQ(ParseIn(c.Language, c.Text, nullptr, true).Error, c.Expected) << "remembering, " << c.Language << ": " << c.Text;
    // Cuts at the last " at ", so "';' expected at 1:13" is stored as "';' expected".
    seen[c.Language].insert(r.Error.substr(0, r.Error.rfind(" at ")));
  }
  // The opposite direction: from the grammar's items back to the table. A language without rows
  // gets an empty set here, so each of its messages would be reported as missing.
  for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"}) {
    const auto grammar = zqGetGrammar(language);
    for (const TzqGrammarItem& item : grammar->Items) {
      // A negative index means the item has no message; it must be skipped before the cast to an
      // unsigned index.
      if (item.Err < 0) continue;
      const std::string& message = grammar->Messages[static_cast<size_t>(item.Err)];
      EXPECT_TRUE(seen[language].count(message)) << language << " never reports " << message;
    }
  }
}

}  // namespace
}  // namespace vqx::test

namespace vqx::test {
namespace {

// The parser settings each grammar carries.
TEST(Languages, ParserSettings) {
  zqRegisterStandardLanguages();
  // Written in lower case on purpose: the lookup ignores case, and the grammar still carries its
  // proper name.
  const auto pascal = zqGetGrammar("pascalscript");
  EXPECT_EQ(pascal->Language, "PascalScript");
  EXPECT_EQ(pascal->Settings.CommentBlock2Open, "(*");
  // An exact count, so adding or removing a keyword means changing it here too.
  EXPECT_EQ(pascal->Settings.Keywords.size(), 40u);
  EXPECT_TRUE(pascal->DeclareVars);
  EXPECT_TRUE(pascal->Types.empty());

  const auto cpp = zqGetGrammar("C++Script");
  EXPECT_TRUE(cpp->Settings.CaseSensitive && cpp->Settings.SpecStrChar);
  EXPECT_EQ(cpp->Settings.StringQuotes, "\"");
  EXPECT_EQ(cpp->Settings.HexSequence, "0x");
  EXPECT_EQ(cpp->Settings.CommentBlock1Close, "*/");
  // Asserted rather than expected, because the lines below index the fifth entry.
  ASSERT_EQ(cpp->Types.size(), 5u);
  EXPECT_EQ(cpp->Types[4].Name, "float");
  EXPECT_EQ(cpp->Types[4].Type, "extended");

  const auto basic = zqGetGrammar("BasicScript");
  // Line ends count in this language, which is why its table rows include "End of line expected".
  EXPECT_FALSE(basic->Settings.SkipEOL);
  EXPECT_FALSE(basic->DeclareVars);
  EXPECT_EQ(basic->Settings.SkipChar, "_");
  EXPECT_EQ(basic->Settings.CommentLine1, "'");
  EXPECT_EQ(basic->Settings.CommentLine2, "rem");
  EXPECT_EQ(basic->Settings.CommentBlock1Open, "/\\");
  EXPECT_EQ(basic->Settings.CommentBlock1Close, "/\\");
  EXPECT_EQ(basic->Messages.size(), 28u);

  const auto js = zqGetGrammar("JScript");
  EXPECT_FALSE(js->Settings.CaseSensitive);
  EXPECT_FALSE(js->DeclareVars);
  EXPECT_EQ(js->Settings.Keywords.size(), 22u);
  // Compares pointers, not contents: both lookups must share one grammar object.
  EXPECT_EQ(zqGetGrammar("JScript").get(), js.get());  // compiled once
}

TEST(Languages, Registry) {
  zqRegisterStandardLanguages();
  try {
    zqGetLanguage("Cobol");
    ADD_FAILURE();
  } catch (const EzqError& e) {
    EXPECT_STREQ(e.what(), "Language 'Cobol' not found");
  }
  // The name with a leading @ stays out of the language list but can still be selected.
  zqRegisterLanguage("@Hidden", "<?xml version=\"1.0\"?><language text=\"@Hidden\"><program><number add=\"n\"/></program></language>");
  StringList list;
  zqGetLanguageList(list);
  EXPECT_EQ(list.IndexOf("PascalScript"), 0);
  EXPECT_EQ(list.IndexOf("JScript"), 3);
  EXPECT_EQ(list.IndexOf("@Hidden"), -1);

  TzqParseContext ctx;
  TzqILParser parser(ctx);
  parser.SelectLanguage("@hidden");
  EXPECT_TRUE(parser.MakeILScript(" 42"));
  // The position recorded is the one after the number: the space is column 1, 42 fills columns 2
  // and 3, so pos is 1:4. The node takes its name from the rule's add attribute.
  EXPECT_EQ(parser.ILScript().ToXML(), "<?xml version=\"1.0\"?>\r\n<program><n text=\"42\" pos=\"1:4\"/><types/></program>");

  // Registering again replaces the grammar. A rule that is not defined fails only when reached.
  zqRegisterLanguage("@HIDDEN", "<?xml version=\"1.0\"?><language><program><optional><char text=\"!\"/><nowhere/></optional><number/></program></language>");
  parser.SelectLanguage("@Hidden");
  // Without a "!" the optional part is left at its first item, so the undefined rule is never
  // looked up.
  EXPECT_TRUE(parser.MakeILScript("1"));
  try {
    // Here "!" matches and the undefined rule comes next. That is an exception, not a false result
    // as for a syntax error in the script.
    parser.MakeILScript("!1");
    ADD_FAILURE();
  } catch (const EzqError& e) {
    EXPECT_STREQ(e.what(), "Invalid language definition");
  }
  // Registering accepts this text, which lacks the XML header; the error comes only on selection.
  zqRegisterLanguage("@Hidden", "<language/>");
  EXPECT_THROW(parser.SelectLanguage("@Hidden"), EzqError);
  // With the header the empty language can be selected, and the failure moves on to parsing.
  zqRegisterLanguage("@Hidden", "<?xml version=\"1.0\"?><language/>");
  parser.SelectLanguage("@Hidden");
  EXPECT_THROW(parser.MakeILScript("1"), EzqError);  // no program rule
}

}  // namespace
}  // namespace vqx::test
