#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "db/vqxCodePage.h"
#include "report/res/vqxRes.h"

using namespace vqx;

namespace {

// The code page is passed as text, not as a number, so that a test can also declare a malformed
// one such as "12x".
std::string Document(std::string_view entries, std::string_view codePage = "1252") {
  return std::string("<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"") +
         std::string(codePage) + "\">" + std::string(entries) + "</Resources>";
}

// A private folder for language files, removed afterwards.
class TempFolder {
public:
  // Counts up until a folder is really new: create_directory answers false for one that already
  // exists, so two runs with the same seed do not share files. Any other failure throws, which
  // ends the loop.
  TempFolder() {
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
      FPath = base / ("vqx_res_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + std::to_string(i));
      if (std::filesystem::create_directory(FPath)) break;
    }
  }
  // The overload with an error code is used because an exception leaving a destructor would end
  // the whole test program.
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string path = (FPath / name).string();
    WriteFileBytes(path, bytes);
    return path;
  }
  std::string Path() const { return FPath.string(); }

private:
  std::filesystem::path FPath;
};

}  // namespace

// A lookup never fails here: a key without an entry is its own answer, also after the standard
// strings are added, and an empty key gives an empty text.
TEST(Resources, MissingKeyAnswersTheKey) {
  TvqxResources r;
  vqxAddStandardStrings(r);
  EXPECT_EQ(r.Get("Invalid password"), "Invalid password");
  EXPECT_EQ(r.Get(""), "");
  EXPECT_EQ(vqxResources().Get("Invalid password"), "Invalid password");
}

// Only one mark is taken, and only at the start: "!!Bang" answers "!Bang", while "a!b" is left
// alone. A lone "!" becomes an empty text, which is an entry of its own and does not fall back to
// the key.
TEST(Resources, LeadingExclamationMarkIsRemovedOnLookup) {
  const struct {
    const char* Stored;
    const char* Answered;
  } cases[] = {{"!Hidden", "Hidden"}, {"!!Bang", "!Bang"}, {"!", ""}, {"a!b", "a!b"}, {"", ""}};
  TvqxResources r;
  for (const auto& c : cases) {
    r.AddW("k", c.Stored);
    EXPECT_EQ(r.Get("k"), c.Answered) << c.Stored;
  }
  // All the cases were stored under the same key, so each replaced the one before.
  EXPECT_EQ(r.Count(), 1u);
}

// "MBERROR" lands on the entry of "mbError", so three additions leave two entries and the other
// key is untouched.
TEST(Resources, KeysIgnoreCaseAndLaterTextsReplaceEarlierOnes) {
  TvqxResources r;
  r.AddW("mbError", "Error");
  r.AddW("clErrors", "Errors");
  r.AddW("MBERROR", "Fehler");
  EXPECT_EQ(r.Count(), 2u);
  EXPECT_EQ(r.Get("mberror"), "Fehler");
  EXPECT_EQ(r.Get("clErrors"), "Errors");
}

// The XML reader does the first pass and the table the second. "&#38;#34;" first becomes "&#34;"
// and then a quote; "&amp;#60;" becomes "&#60;" and then "<". Elements other than StrRes are
// skipped.
TEST(Resources, StoredTextsAreUnescapedTwice) {
  TvqxResources r;
  r.AddXML(Document(R"(<StrRes Name="clDSNotExist" Text="Dataset &#38;#34;%s&#38;#34; does not exist"/>)"
                    R"(<StrRes Name="plain" Text="say &#34;hi&#34; &amp;#60;b&amp;#62;"/>)"
                    R"(<Other Name="ignored" Text="x"/>)"));
  EXPECT_EQ(r.Get("clDSNotExist"), "Dataset \"%s\" does not exist");
  EXPECT_EQ(r.Get("plain"), "say \"hi\" <b>");
  EXPECT_FALSE(r.Contains("ignored"));
  EXPECT_EQ(r.CodePage(), 1252);
}

// The root name is compared with case, so "resources" is a foreign document. It is passed over
// without an error, and even its code page is not taken.
TEST(Resources, DocumentWithAnotherRootAddsNothing) {
  TvqxResources r;
  r.AddXML(R"(<?xml version="1.1" encoding="utf-8"?><resources CodePage="1251"><StrRes Name="a" Text="b"/></resources>)");
  EXPECT_EQ(r.Count(), 0u);
  EXPECT_EQ(r.CodePage(), 0);
}

TEST(Resources, MalformedDocumentFailsAndKeepsEarlierEntries) {
  TvqxResources r;
  r.AddW("kept", "still here");
  try {
    r.AddXML(R"(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252"><StrRes Name="a" Text="b")");
    FAIL() << "no error";
  } catch (const EVqxError& e) {
    EXPECT_STREQ(e.what(), "Invalid file format at line 1, column 91: the file ends inside a tag");
  }
  EXPECT_EQ(r.Get("kept"), "still here");
  EXPECT_EQ(r.Count(), 1u);
  EXPECT_THROW(r.AddXML(Document(R"(<StrRes Name="a" Text="b"/>)", "12x")), EConvertError);
  EXPECT_EQ(r.Count(), 1u);
  // A broken reference stops the load; entries read before it stay.
  EXPECT_THROW(r.AddXML(Document(R"(<StrRes Name="a" Text="b"/><StrRes Name="c" Text="&#38;#99999999;"/>)")),
               EConvertError);
  EXPECT_EQ(r.Get("a"), "b");
  EXPECT_FALSE(r.Contains("c"));
}

TEST(Resources, LegacyCodePagesAreConverted) {
  TvqxResources r;
  // 0xE9 is "é" in 1252; 0xC0 is Cyrillic "А" in 1251; references mix with 8-bit bytes.
  r.AddXML(Document("<StrRes Name=\"w\" Text=\"caf\xE9 &#38;#8364;\x80\"/>", "1252"));
  // Both euro signs come out alike: one from the reference 8364, which is U+20AC, the other from
  // the byte 0x80, which is the euro sign in 1252.
  EXPECT_EQ(r.Get("w"), "caf\u00e9 \u20ac\u20ac");
  r.AddXML(Document("<StrRes Name=\"c\" Text=\"\xC0\xE1\"/>", "1251"));
  // The same table takes a document in another code page; bytes 0xC0 and 0xE1 are U+0410 and
  // U+0431 in 1251.
  EXPECT_EQ(r.Get("c"), "\u0410\u0431");
  // Valid UTF-8 is taken as it is, whatever the declared code page.
  r.AddXML(Document("<StrRes Name=\"u\" Text=\"caf\u00e9\"/>", "1252"));
  EXPECT_EQ(r.Get("u"), "caf\u00e9");
  // A UTF-8 document keeps its bytes; broken sequences read as U+FFFD.
  r.AddXML(Document("<StrRes Name=\"b\" Text=\"a\xFFz\"/>", "65001"));
  EXPECT_EQ(r.Get("b"), "a\ufffdz");
  // 8-bit text added by code goes through the table's code page.
  r.SetCodePage(1252);
  r.Add("a", "\x93quoted\x94");
  EXPECT_EQ(r.Get("a"), "\u201cquoted\u201d");
  // Text that is already valid UTF-8 is not converted a second time, here as in documents.
  r.Add("v", "d\u00e9j\u00e0");
  EXPECT_EQ(r.Get("v"), "d\u00e9j\u00e0");
}


// Both keys in the file already exist among the standard strings, so the count must stay the same
// while their texts change.
TEST(Resources, LanguageFileReplacesOnlyTheKeysItNames) {
  TempFolder folder;
  const std::string file = folder.Write(
      "german.vqc", Document(R"(<StrRes Name="mbError" Text="Fehler"/><StrRes Name="6000" Text="Vererbungsfehler"/>)"));
  TvqxResources r;
  vqxAddStandardStrings(r);
  const size_t count = r.Count();
  r.LoadFromFile(file);
  EXPECT_EQ(r.Get("mbError"), "Fehler");
  EXPECT_EQ(r.Get("6000"), "Vererbungsfehler");
  EXPECT_EQ(r.Get("prDupl"), "Duplicate name");
  EXPECT_EQ(r.Get("clErrors"), "The following error(s) have occured:");
  EXPECT_EQ(r.Count(), count);

  // A path that cannot be read as a file is ignored without an error, and the texts loaded before
  // stay in force.
  r.LoadFromFile(folder.Path() + "/missing.vqc");
  r.LoadFromFile(folder.Path());  // a folder is not a file either
  EXPECT_EQ(r.Get("mbError"), "Fehler");
}

// A language is named after its file, with a capital first letter and the rest in lower case:
// "FRENCH.VQC" gives "French". The extension is matched without case, the list is sorted, and
// folders and other files are left out.
TEST(Resources, UiLanguagesComeFromTheFolder) {
  TempFolder folder;
  folder.Write("german.vqc", Document(R"(<StrRes Name="mbError" Text="Fehler"/>)"));
  folder.Write("FRENCH.VQC", Document(R"(<StrRes Name="mbError" Text="Erreur"/>)"));
  folder.Write("readme.txt", "not a language");
  std::filesystem::create_directory(folder.Path() + "/dir.vqc");
  TvqxResources r;
  r.FindLanguages(folder.Path());
  EXPECT_EQ(r.Languages(), (std::vector<std::string>{"French", "German"}));

  r.LoadLanguage("French");
  EXPECT_EQ(r.Get("mbError"), "Erreur");
  r.LoadLanguage("German");
  EXPECT_EQ(r.Get("mbError"), "Fehler");
  // A language that was not found leaves the current texts as they are.
  r.LoadLanguage("Dutch");
  EXPECT_EQ(r.Get("mbError"), "Fehler");

  // A new search replaces the list, so a folder that does not exist empties it.
  r.FindLanguages(folder.Path() + "/absent");
  EXPECT_TRUE(r.Languages().empty());
}

// Setting the handler hands over the messages at once, so a handler set after loading misses
// nothing. Later loads send the complete set again, not just the changed texts.
TEST(Resources, ScriptMessagesAreHandedOverAfterEveryLoad) {
  TvqxResources r;
  vqxAddStandardStrings(r);
  std::vector<std::pair<std::string, std::string>> seen;
  r.SetScriptMessageHandler([&](std::string_view key, std::string_view text) {
    seen.emplace_back(std::string(key), std::string(text));
  });
  // This has to be an ASSERT, because front() and back() on an empty vector are undefined.
  ASSERT_EQ(seen.size(), 17u);
  EXPECT_EQ(seen.front(), (std::pair<std::string, std::string>{"SLangNotFound", "Language '%s' not found"}));
  EXPECT_EQ(seen.back(), (std::pair<std::string, std::string>{"SEventError", "Event handler must be a procedure"}));

  seen.clear();
  r.AddXML(Document(R"(<StrRes Name="SIdUndeclared" Text="Nicht deklarierter Bezeichner: "/>)"));
  ASSERT_EQ(seen.size(), 17u);
  // A replaced text keeps its place in the sequence, so the handler sees the same order after each
  // load.
  EXPECT_EQ(seen[5], (std::pair<std::string, std::string>{"SIdUndeclared", "Nicht deklarierter Bezeichner: "}));

  seen.clear();
  // Even a document that adds nothing triggers the handover.
  r.AddXML(R"(<?xml version="1.1" encoding="utf-8"?><Other/>)");
  EXPECT_EQ(seen.size(), 17u);
}

TEST(Resources, BuiltInTexts) {
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {
      {"prDupl", "Duplicate name"},
      {"clCirRefNotAllow", "Circular child reference is not allowed"},
      {"xrCantFindClass", "Cannot find class"},
      {"clDSNotExist", "Dataset \"%s\" does not exist"},
      {"prRunning", "Preparing page %d"},
      {"clScrError", "Script error at %s: %s"},
      {"crResize", "To resize a cross-tab, set its \"AutoSize\" property to False."},
      {"fkNumber4", "$1,234.50;%2.2m"},
      {"vt5", "[PAGE#] of [TOTALPAGES#]"},
      {"1", "OK"},
      {"SLangNotFound", "Language '%s' not found"},
      {"PascalScript", "proc=\"procedure\" begin=\"begin\" endproc=\"end;\" end=\"end\" lastend=\"end.\" "
                       "openquote=\"{\" closequote=\"}\""},
      {"TvqxCalcWidthEvent", "PascalScript=(ColumnIndex: Integer; ColumnValues: Variant; var Width: Extended);\r\n"
                             "C++Script=(int ColumnIndex, variant ColumnValues, float &Width)\r\n"
                             "BasicScript=(ColumnIndex, ColumnValues, byref Width)\r\n"
                             "JScript=(ColumnIndex, ColumnValues, &Width)"},
  };
  for (const auto& c : cases) EXPECT_EQ(vqxResources().Get(c.Key), c.Text) << c.Key;
  // The numeric form looks up the number's decimal digits as the key, so 6000 and "6000" reach the
  // same entry.
  EXPECT_EQ(vqxGet(6000), "Inherit error");
  EXPECT_EQ(vqxGet(6000), vqxResources().Get("6000"));
  EXPECT_EQ(vqxResources().CodePage(), 1252);
}
