/*
 * Checks how TvqxHTMLTagsList turns tagged text into plain text with one TvqxHTMLTag of attributes
 * for each character, and how vqxRestoreTags writes tags from such attributes. Reset sets the
 * colour, size and style that text has outside any tag, and must come before ExpandHTMLTags. What
 * is not a valid tag stays in the text.
 */
#include "text/vqxHTMLTags.h"

#include <gtest/gtest.h>

using namespace vqx;

namespace {

struct Parsed {
  std::string Plain;
  std::vector<TvqxHTMLTag> Tags;
};

// Parses one paragraph with a fresh list, starting from black, size 10 and no style, so no state
// passes between cases.
Parsed Parse(std::string_view s, bool allowTags = true) {
  TvqxHTMLTagsList list;
  list.Reset(clBlack, 10, {});
  list.SetAllowTags(allowTags);
  Parsed p;
  list.ExpandHTMLTags(s, p.Plain, p.Tags);
  return p;
}

}  // namespace

TEST(HTMLTags, TagNamesIgnoreCaseAndUnknownTagsStay) {
  const Parsed p = Parse("a<b>bold</B> <x>y</x> <bb>");
  EXPECT_EQ(p.Plain, "abold <x>y</x> <bb>");
  ASSERT_EQ(p.Tags.size(), p.Plain.size());
  EXPECT_FALSE(p.Tags[0].Style.Contains(fsBold));
  // Characters 1 to 4 are "bold". The text is ASCII, so byte and character indexes agree.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(p.Tags[i].Style.Contains(fsBold)) << i;
  EXPECT_FALSE(p.Tags[5].Style.Contains(fsBold));
  // Default marks where the look changes.
  EXPECT_TRUE(p.Tags[0].Default);
  EXPECT_FALSE(p.Tags[1].Default);
  EXPECT_TRUE(p.Tags[2].Default);
  EXPECT_FALSE(p.Tags[5].Default);
}

TEST(HTMLTags, BracketsWithoutTagsStayAsText) {
  // Long runs of brackets come from data and must stay cheap to parse.
  const std::string brackets(20000, '<');
  // Only the last bracket opens a tag, so 19999 of the 20000 remain.
  EXPECT_EQ(Parse(brackets + "b>x").Plain, std::string(19999, '<') + "x");
  EXPECT_EQ(Parse("a < b > c <").Plain, "a < b > c <");
  EXPECT_EQ(Parse("<<b>>").Plain, "<>");
}

TEST(HTMLTags, FontColours) {
  struct Case {
    const char* Text;
    const char* Plain;
    TColor Color;  // of the first character
  };
  // Spaces around the equals sign and missing quotes are accepted. An unknown colour name, a bad
  // hex digit or a missing closing bracket leaves the whole tag as text in the default colour.
  const Case cases[] = {
      {"<font color=\"#FF0000\">r</font>", "r", clRed},
      {"<FONT COLOR = \"#0000ff\">b", "b", clBlue},
      {"<font color=red>r", "r", clRed},
      {"<font color=navy>n</font>", "n", clNavy},
      {"<font color=nosuchcolour>x", "<font color=nosuchcolour>x", clBlack},
      {"<font color=\"#GG0000\">x", "<font color=\"#GG0000\">x", clBlack},
      {"<font color=red", "<font color=red", clBlack},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.Text);
    EXPECT_EQ(p.Plain, c.Plain) << c.Text;
    ASSERT_FALSE(p.Tags.empty());
    EXPECT_EQ(p.Tags.front().Color, c.Color) << c.Text;
  }
  // The closing tag restores the default colour.
  const Parsed p = Parse("<font color=red>r</font>k");
  EXPECT_EQ(p.Tags[1].Color, clBlack);
}

TEST(HTMLTags, SubscriptSuperscriptAndNoWrap) {
  const Parsed p = Parse("H<sub>2</sub>O x<sup>2</sub> <nowrap>a b</nowrap> c");
  EXPECT_EQ(p.Plain, "H2O x2 a b c");
  const TvqxHTMLTag& sub = p.Tags[1];
  EXPECT_EQ(sub.SubType, ssSubscript);
  EXPECT_EQ(sub.AddY, 1);
  EXPECT_EQ(sub.Size, 7);  // 10 / 1.5, rounded
  EXPECT_TRUE(sub.Small);
  // Index 5 is the second "2" of "H2O x2 a b c".
  const TvqxHTMLTag& sup = p.Tags[5];
  EXPECT_EQ(sup.SubType, ssSuperscript);
  EXPECT_EQ(sup.AddY, 0);
  EXPECT_TRUE(sup.Small);
  // Either closing form ends either.
  EXPECT_EQ(p.Tags[6].SubType, ssNormal);
  EXPECT_EQ(p.Tags[6].Size, 10);
  EXPECT_TRUE(p.Tags[8].DontWrap);  // the space inside <nowrap>
  // The space after </nowrap> is a break point again.
  EXPECT_FALSE(p.Tags[10].DontWrap);
}

TEST(HTMLTags, PositionsCountCodePointsOfTheSourceText) {
  TvqxHTMLTagsList list;
  list.Reset(clBlack, 10, {});
  std::string plain;
  std::vector<TvqxHTMLTag> tags;
  // A character outside the Basic Multilingual Plane counts as one; tags count too; each
  // paragraph ends with CR LF.
  list.ExpandHTMLTags("a\xF0\x9F\x98\x80<b>b", plain, tags);
  list.ExpandHTMLTags("\xC3\xA9", plain, tags);
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].Position, 1);
  EXPECT_EQ(tags[1].Position, 2);
  EXPECT_EQ(tags[2].Position, 6);
  EXPECT_EQ(tags[3].Position, 9);
  // Without tags everything stays; a paragraph left empty becomes one space.
  EXPECT_EQ(Parse("<b>x", false).Plain, "<b>x");
  const Parsed empty = Parse("<b></b>");
  EXPECT_EQ(empty.Plain, " ");
  EXPECT_EQ(empty.Tags.size(), 1u);
}

TEST(HTMLTags, RestoringTags) {
  TvqxHTMLTag t;
  t.Color = clRed;
  t.Style = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  t.SubType = ssSuperscript;
  // The tags come in a fixed order, whatever the order in the source was. Strikeout adds none.
  EXPECT_EQ(vqxRestoreTags(t, clBlack), "<font color=\"#FF0000\"><sup><u><i><b>");
  t.Color = RGBColor(0x12, 0x34, 0x56);
  t.Style = {};
  t.SubType = ssNormal;
  EXPECT_EQ(vqxRestoreTags(t, clBlack), "<font color=\"#123456\">");
  // A colour equal to the default needs no tag, so nothing is written.
  EXPECT_EQ(vqxRestoreTags(t, t.Color), "");
}
