#include <gtest/gtest.h>

#include "script/zq_iparser.h"

namespace vqx::test {
namespace {

// A tokenizer over `text` with the settings of a C-like language when `cLike`.
TzqParser Tokenizer(std::string_view text, bool cLike = false) {
  // Without cLike the parser keeps its Pascal-style defaults.
  TzqParser p;
  if (cLike) {
    TzqParserSettings s;
    s.StringQuotes = "\"";
    s.HexSequence = "0x";
    s.SpecStrChar = true;
    // Both comment blocks get the same pair, so that neither keeps a default opener such as a
    // brace, which is ordinary punctuation in a C-like language.
    s.SetCommentBlock1("/*,*/");
    s.SetCommentBlock2("/*,*/");
    p.ApplySettings(s);
  }
  p.SetText(text);
  return p;
}

TEST(Tokenizer, Numbers) {
  // A hexadecimal number is returned with "$" whatever prefix the language uses. A tail that does
  // not complete a number is left unread: "0x" gives "0" and stops at the "x", "1..5" leaves the
  // range dots, and "1e+" falls back to "1".
  struct {
    const char* Text;
    bool CLike;
    const char* Token;
    size_t After;
  } cases[] = {
      {"  12 ", false, "12", 5},  {"$1F", false, "$1F", 4},     {"0x1F", true, "$1F", 5},
      {"0x", true, "0", 2},       {"1..5", false, "1", 2},      {"1.5e3", false, "1.5e3", 6},
      {"2E-7x", false, "2E-7", 5}, {"1e+", false, "1", 2},      {"3.x", false, "3", 2},
      {"abc", false, "", 1},      {"$G", false, "", 1},         {"007", false, "007", 4},
  };
  for (const auto& c : cases) {
    TzqParser p = Tokenizer(c.Text, c.CLike);
    EXPECT_EQ(p.GetNumber(), c.Token) << c.Text;
    EXPECT_EQ(p.Position(), c.After) << c.Text;
  }
}

TEST(Tokenizer, Strings) {
  // The token always comes back in single quotes with its escapes resolved, and quotes inside it
  // are not doubled again. In the long hexadecimal escape, five digits make 7A7A7; a sixth would
  // pass 10FFFF, so the remaining "A7A" is plain text. A bad code after a good piece ends the
  // token there, but a bad code standing alone gives no token and leaves the position at 1.
  struct {
    const char* Text;
    bool CLike;
    const char* Token;
    size_t After;
  } cases[] = {
      {"'abc'#13#10'def'", false, "'abc\r\ndef'", 17},
      {"''", false, "''", 3},
      {"'it''s'", false, "'it's'", 8},
      {"#65#$42", false, "'AB'", 8},
      {"#233", false, "'\xC3\xA9'", 5},
      {"'a' 'b'", false, "'a'", 4},               // pieces follow one another without blanks
      {"'a'#", false, "'a'", 4},                  // "#" without a code is no piece
      {"'abc", false, "", 1},                     // unterminated
      {"'a\nb'", false, "", 1},                   // a line end breaks a string
      {"'a\tb'", false, "'a\tb'", 6},             // a tab does not
      {"#1114111", false, "'\xF4\x8F\xBF\xBF'", 9},
      {"#1114112", false, "", 1},                 // beyond the character range
      {"'a'#99999999999999999999999", false, "'a'", 4},
      {"#$D800", false, "", 1},                   // a surrogate is no character
      {"\"a\\nb\\X41\\\"\\q\"", true, "'a\nbA\"q'", 15},
      {"\"\\x7A7A7A7A\"", true, "'\xF1\xBA\x9E\xA7" "A7A'", 13},  // digits stop at the character range
      {"\"\\xZ\"", true, "'Z'", 6},
      {"\"a\"\"b\"", true, "'ab'", 7},
      {"\"a\\", true, "", 1},
      {"#0x41", true, "'A'", 6},
  };
  for (const auto& c : cases) {
    TzqParser p = Tokenizer(c.Text, c.CLike);
    EXPECT_EQ(p.GetString(), c.Token) << c.Text;
    EXPECT_EQ(p.Position(), c.After) << c.Text;
  }
}

TEST(Tokenizer, BlanksAndComments) {
  // An unclosed comment runs to the end of the text, and an opener of the other kind inside a
  // comment has no effect.
  struct {
    const char* Text;
    bool CLike;
    const char* Word;
  } cases[] = {
      {"  { note } (* more *) // line\r\n a", false, "a"},
      {"{ unclosed a", false, ""},
      {"(* { *) a", false, "a"},
      {"/* x */ a // b", true, "a"},
      {std::string_view("\0\0 a", 4).data(), false, ""},  // (the view stops at the first NUL)
  };
  for (const auto& c : cases) {
    TzqParser p = Tokenizer(c.Text, c.CLike);
    EXPECT_EQ(p.GetWord(), c.Word) << c.Text;
  }
  // NUL bytes are blanks, and the skip stops at the end of the text.
  TzqParser p = Tokenizer(std::string_view("\0\0 a\0", 5));
  EXPECT_EQ(p.GetWord(), "a");
  p.SkipSpaces();
  EXPECT_TRUE(p.AtEnd());
  EXPECT_EQ(p.GetWord(), "");
  EXPECT_EQ(p.GetChar(), "");
  EXPECT_EQ(p.GetString(), "");
  EXPECT_EQ(p.GetNumber(), "");
}

TEST(Tokenizer, LineEndsWhenSignificant) {
  TzqParserSettings s;
  // Line ends now count, so blanks are skipped only up to them and GetEOL has to consume each one.
  s.SkipEOL = false;
  s.CommentLine1 = "'";
  s.CommentLine2 = "rem";
  s.SkipChar = "_";
  TzqParser p;
  p.ApplySettings(s);

  p.SetText("a ' note\r\nb");
  EXPECT_EQ(p.GetWord(), "a");
  EXPECT_TRUE(p.GetEOL());  // the comment leaves the line end
  EXPECT_EQ(p.GetWord(), "b");
  EXPECT_TRUE(p.GetEOL());  // the end of the text ends the last line
  EXPECT_EQ(p.Position(), 12u);

  // The upper-case REM shows that a comment word is matched without regard to case.
  p.SetText("' note\r\nREM note\nb");
  EXPECT_FALSE(p.GetEOL());  // comment lines go with their line ends
  EXPECT_EQ(p.GetWord(), "b");

  // A comment word must be a whole word, or every name beginning with "rem" would vanish.
  p.SetText("remark");
  EXPECT_EQ(p.GetWord(), "remark");

  p.SetText("a _ ' why\r\n\r\n b _c");
  EXPECT_EQ(p.GetWord(), "a");
  EXPECT_EQ(p.GetWord(), "b");   // joined over the line ends
  EXPECT_EQ(p.GetChar(), "");    // blank before "_": GetChar does not skip
  p.SkipSpaces();
  EXPECT_EQ(p.GetWord(), "_c");  // "_" inside a line is a letter
  // Only the end of the text may count as a line end here.
  EXPECT_FALSE(p.GetEOL() && !p.AtEnd());

  p.SetText("a b");
  p.GetWord();
  // A failed GetEOL must not swallow the blank: the position stays at 2, directly after "a".
  EXPECT_FALSE(p.GetEOL());
  EXPECT_EQ(p.Position(), 2u);
}

TEST(Tokenizer, WordsCharsAndKeywords) {
  TzqParser p = Tokenizer("Begin 1a _x é $~");
  p.Settings.AddKeyword("BEGIN");
  p.Settings.AddKeyword("end");
  EXPECT_TRUE(p.IsKeyword("begin"));
  EXPECT_TRUE(p.IsKeyword("End"));
  EXPECT_FALSE(p.IsKeyword("ends"));
  // GetIdent refuses a keyword and leaves it unread, so GetWord can still take it on the next
  // call.
  EXPECT_EQ(p.GetIdent(), "");
  EXPECT_EQ(p.Position(), 1u);
  EXPECT_EQ(p.GetWord(), "Begin");
  EXPECT_EQ(p.GetWord(), "");  // a digit does not start a word
  EXPECT_EQ(p.GetNumber(), "1");
  EXPECT_EQ(p.GetIdent(), "a");
  EXPECT_EQ(p.GetIdent(), "_x");
  p.SkipSpaces();
  EXPECT_EQ(p.GetChar(), "");  // not punctuation
  // Steps over "é", which takes two bytes in UTF-8, and the blank after it.
  p.SetPosition(p.Position() + 3);
  EXPECT_EQ(p.GetChar(), "$");
  EXPECT_EQ(p.GetChar(), "~");

  TzqParserSettings cs;
  cs.CaseSensitive = true;
  cs.AddKeyword("if");
  p.ApplySettings(cs);
  EXPECT_TRUE(p.IsKeyword("if"));
  EXPECT_FALSE(p.IsKeyword("If"));

  p.Clear();
  // Clear comes first because it resets the settings, the word characters among them. With only
  // "a", "b" and "-" allowed, "a-b" is one word and "c" is none.
  p.ConstructCharSet("ab-");
  p.SetText("a-b c");
  EXPECT_EQ(p.GetWord(), "a-b");
  EXPECT_EQ(p.GetWord(), "");
}

TEST(Tokenizer, DataReferences) {
  // A reference ends before the first ">" that is outside quotes and brackets, or at the end of
  // the text. That ">" stays unread, which is why the position is the length of the reference plus
  // one. One kind of quote inside the other is plain text.
  struct {
    const char* Text;
    const char* Ref;
  } cases[] = {
      {"Customers.\"Name\"> x", "Customers.\"Name\""},
      {"a[<b>]> x", "a[<b>]"},
      {"'>'\">\"> x", "'>'\">\""},
      {"\"it's\"> x", "\"it's\""},
      {"unclosed", "unclosed"},
      {"> x", ""},
  };
  for (const auto& c : cases) {
    TzqParser p = Tokenizer(c.Text);
    EXPECT_EQ(p.GetVQString(), c.Ref) << c.Text;
    EXPECT_EQ(p.Position(), std::string_view(c.Ref).size() + 1) << c.Text;
  }
}

TEST(Tokenizer, PositionsCountCharactersPerLine) {
  TzqParser p = Tokenizer("ab\r\ncd\ré\nxy");
  struct {
    size_t Pos;
    const char* LineCol;
  } cases[] = {{1, "1:1"}, {3, "1:3"}, {4, "1:4"}, {5, "2:1"}, {8, "3:1"}, {10, "3:2"}, {11, "4:1"}, {13, "4:3"}};
  for (const auto& c : cases) {
    p.SetPosition(c.Pos);
    EXPECT_EQ(p.GetXYPosition(), c.LineCol) << c.Pos;
  }
  EXPECT_EQ(p.GetPlainPosition(3, 2), 10);
  EXPECT_EQ(p.GetPlainPosition(4, 1), 11);
  // The reverse lookup gives -1 for a line that does not exist, and lines count from 1.
  EXPECT_EQ(p.GetPlainPosition(5, 1), -1);
  EXPECT_EQ(p.GetPlainPosition(0, 1), -1);
}

// Columns deep in long lines, asked in any order, with characters of two and three bytes
// across the whole line (and so across every boundary of the parser's internal counts).
TEST(Tokenizer, ColumnsOfLongLinesInAnyOrder) {
  std::string text = "x\n";
  for (int i = 0; i < 300; ++i) text += i % 3 == 0 ? "\xC3\xA9" : i % 3 == 1 ? "\xE2\x82\xAC" : "a";
  text += "\nlast";
  TzqParser p = Tokenizer(text);
  const size_t second = 3;  // 1-based position of the long line's first byte
  for (size_t pos : {size_t{602}, second, size_t{64}, size_t{65}, size_t{500}, size_t{130}, size_t{129}, size_t{400}}) {
    size_t at = pos;
    while ((static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;  // the start of a character
    p.SetPosition(at);
    size_t column = 1;
    for (size_t i = second - 1; i < at - 1; ++i) column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    EXPECT_EQ(p.GetXYPosition(), "2:" + std::to_string(column)) << at;
  }
}

TEST(Tokenizer, SettingsDefaultsAndClear) {
  TzqParser p;
  p.Settings.AddKeyword("x");
  // The opening and closing marks are passed as one string, split at the comma.
  p.SetCommentBlock1("<<,>>");
  p.SetText("<< x >> y");
  EXPECT_EQ(p.GetWord(), "y");
  p.Clear();
  const TzqParserSettings& s = p.Settings;
  EXPECT_TRUE(s.Keywords.empty());
  EXPECT_EQ(s.CommentBlock1Open, "{");
  EXPECT_EQ(s.CommentBlock1Close, "}");
  EXPECT_EQ(s.CommentBlock2Open, "(*");
  EXPECT_EQ(s.CommentBlock2Close, "*)");
  EXPECT_EQ(s.CommentLine1, "//");
  EXPECT_EQ(s.StringQuotes, "'");
  EXPECT_EQ(s.HexSequence, "$");
  EXPECT_FALSE(s.CaseSensitive || s.SpecStrChar);
  EXPECT_TRUE(s.SkipEOL && s.SkipSpace && s.UseY);
  EXPECT_EQ(s.IdentifierCharSet.count(), 63u);
}

}  // namespace
}  // namespace vqx::test
