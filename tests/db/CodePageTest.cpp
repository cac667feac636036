/*
 * Checks the conversion of code page text to UTF-8 and the two lookups that find a page number,
 * one from a DBF language driver byte and one from a written name. Both lookups give 0 for what
 * they do not know, and the converter accepts 0 as an unknown page, so a failed lookup still
 * yields readable text. Raw bytes are written as hex escapes, while the expected text needs this
 * source to be stored as UTF-8.
 */
#include <gtest/gtest.h>

#include "db/vqxCodePage.h"

namespace vqx {
namespace {

TEST(CodePage, ConvertsEachTableToUtf8) {
  struct Case {
    int Page;
    std::string Raw;
    std::string Utf8;
  };
  const Case cases[] = {
      {437, "\x80\x9A\xE1", "ÇÜß"},      {850, "\x9D\xD1", "ØÐ"},        {866, "\x80\xAF\xE0", "Апр"},
      {1250, "\x8A\xE8", "Šč"},          {1251, "\xC8\xE2\xE0\xED", "Иван"}, {1252, "\x80\xE9", "€é"},
      {kCodePageLatin1, "\x80\xE9", "\xC2\x80é"}, {kCodePageUtf8, "Grüße", "Grüße"},
      {1252, "plain ascii", "plain ascii"},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePageToUtf8(c.Raw, c.Page), c.Utf8) << c.Page;
}

TEST(CodePage, UnknownPageKeepsUtf8AndReadsOtherBytesAs1252) {
  EXPECT_EQ(CodePageToUtf8("Grüße", 0), "Grüße");
  // A lone E9 is no complete UTF-8 sequence, so the text falls back to 1252, where E9 is é.
  EXPECT_EQ(CodePageToUtf8("caf\xE9", 0), "café");
  // A byte a code page leaves undefined stands for itself, so every byte converts back.
  EXPECT_EQ(CodePageToUtf8("\x81", 1252), "\u0081");
  // UTF-8 text always leaves valid: broken sequences read as U+FFFD.
  EXPECT_EQ(CodePageToUtf8("a\xFFz", kCodePageUtf8), "a\ufffdz");
}

TEST(CodePage, LanguageDriversAndNames) {
  EXPECT_EQ(CodePageFromLanguageDriver(0x01), 437);
  EXPECT_EQ(CodePageFromLanguageDriver(0x02), 850);
  EXPECT_EQ(CodePageFromLanguageDriver(0x03), 1252);
  EXPECT_EQ(CodePageFromLanguageDriver(0x26), 866);
  EXPECT_EQ(CodePageFromLanguageDriver(0x57), 1252);
  EXPECT_EQ(CodePageFromLanguageDriver(0x65), 866);
  EXPECT_EQ(CodePageFromLanguageDriver(0xC8), 1250);
  EXPECT_EQ(CodePageFromLanguageDriver(0xC9), 1251);
  EXPECT_EQ(CodePageFromLanguageDriver(0x00), 0);
  EXPECT_EQ(CodePageFromName("UTF-8\r\n"), kCodePageUtf8);
  EXPECT_EQ(CodePageFromName("1251"), 1251);
  EXPECT_EQ(CodePageFromName("windows-1250"), 1250);
  EXPECT_EQ(CodePageFromName("CP866"), 866);
  EXPECT_EQ(CodePageFromName("ISO-8859-1"), kCodePageLatin1);
  EXPECT_EQ(CodePageFromName("cp9999"), 0);
  EXPECT_EQ(CodePageFromName("nonsense"), 0);
}

}  // namespace
}  // namespace vqx
