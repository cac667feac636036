#include <gtest/gtest.h>

#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxVariant.h"
#include "report/vqxXML.h"

using namespace vqx;

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The stream ends with this call, which suits a full load. A partially loaded document goes back
// to its source later, so those tests hold a stream of their own.
void Load(TvqxXMLDocument& doc, const std::string& text, bool partial = false) {
  MemoryStream m(text);
  doc.LoadFromStream(m, partial);
}

std::string Save(TvqxXMLDocument& doc) {
  MemoryStream m;
  doc.SaveToStream(m);
  return m.TakeData();
}

// Gives the message of the error, or "loaded" when nothing is thrown, so that an input accepted by
// mistake shows up as a plain mismatch.
std::string LoadError(const std::string& text) {
  TvqxXMLDocument doc;
  try {
    Load(doc, text);
  } catch (const EVqxError& e) {
    return e.what();
  }
  return "loaded";
}

}  // namespace

// Names match without regard to case: A is found as "a", and </INNER> closes <inner>. The comment
// holds both "<b>" and a lone ">", so it must be skipped as far as "-->"; otherwise b could count
// as a further child.
TEST(XMLDocument, ReadsElementsAndSkipsEverythingElse) {
  TvqxXMLDocument doc;
  Load(doc, std::string("\xEF\xBB\xBF") + kHeader +
                "\r\n<report A=\"1\">text<!-- a <b> > c --><empty x=\"1\"/><spaced X=\"2\" />"
                "<?pi skipped?><inner>more text</INNER></Report>trailing");
  TvqxXMLItem* root = doc.Root();
  EXPECT_EQ(root->Name(), "report");
  EXPECT_EQ(root->GetProp("a"), "1");
  ASSERT_EQ(root->Count(), 3u);
  EXPECT_EQ(root->Items(0)->GetProp("X"), "1");
  EXPECT_EQ(root->Items(1)->Name(), "spaced");
  EXPECT_EQ(root->Items(1)->GetProp("x"), "2");
  EXPECT_EQ(root->Items(1)->Count(), 0u);
  EXPECT_EQ(root->Items(2)->Name(), "inner");
  EXPECT_TRUE(doc.OldVersion());
}

TEST(XMLDocument, MalformedInputFailsWithInvalidFileFormatAtItsLineAndColumn) {
  const std::string h = kHeader;
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 1, column 1: the file does not begin with <?xml"},
      {"<a/>", "line 1, column 1: the file does not begin with <?xml"},
      {h + "\r\n<a>\r\n  <b></c></a>", "line 3, column 6: the end tag </c> does not close <b>"},
      {h + "\n<a x=\"<\"/>", "line 2, column 7: a \"<\" inside a tag"},
      {h + "<a><b x=\"1\"", "line 1, column 50: the file ends inside a tag"},
      {h + "<a>\n<b></b>", "line 2, column 8: the file ends before the end tag of <a>"},
      {h, "line 1, column 39: there is no root element"},
      {h + "</a>", "line 1, column 39: an end tag </a> where the root element should begin"},
      {h + deep, "line 1, column 3039: elements nested deeper than 1000"},
  };
  for (const auto& [text, where] : cases)
    EXPECT_EQ(LoadError(text), "Invalid file format at " + where) << text.substr(0, 60);
}

TEST(XMLDocument, StreamEndsRightAfterTheRootElement) {
  const std::string first = std::string(kHeader) + "<a><b/></a>";
  MemoryStream m(first + "<?xml?><second/>");
  TvqxXMLDocument doc;
  doc.LoadFromStream(m);
  // The reader may not take bytes beyond the end tag, since the second load starts where this one
  // stopped and needs its "<?xml" whole.
  EXPECT_EQ(m.Position(), static_cast<std::int64_t>(first.size()));
  doc.LoadFromStream(m);
  EXPECT_EQ(doc.Root()->Name(), "second");
}

TEST(XMLDocument, WritesOneLineOrIndentedLines) {
  TvqxXMLDocument doc;
  TvqxXMLItem* root = doc.Root();
  root->SetName("TvqxReport");
  root->SetProp("Version", "1");
  TvqxXMLItem* page = root->Add();
  page->SetName("TvqxReportPage");
  page->SetText(" Name=\"Page1\"");
  page->Add()->SetName("TvqxMasterData");
  TvqxXMLItem* memo = page->Add();
  memo->SetName("memo");
  memo->SetValue("content");
  EXPECT_EQ(Save(doc), std::string(kHeader) +
                           "<TvqxReport Version=\"1\"><TvqxReportPage Name=\"Page1\"><TvqxMasterData/>"
                           "<memo>content</memo></TvqxReportPage></TvqxReport>");
  // Indenting adds two blanks a level and ends each line with CRLF, the last included. The memo
  // element, with a value and no children, stays on one line.
  doc.SetAutoIndent(true);
  EXPECT_EQ(Save(doc), std::string(kHeader) +
                           "\r\n<TvqxReport Version=\"1\">\r\n  <TvqxReportPage Name=\"Page1\">\r\n"
                           "    <TvqxMasterData/>\r\n    <memo>content</memo>\r\n  </TvqxReportPage>\r\n"
                           "</TvqxReport>\r\n");
}

TEST(XMLItem, PropertiesKeepTheirPlaceAndMatchOnlyWholeNames) {
  TvqxXMLItem item;
  item.SetText("Text=\"x Name=\" Left=\"10\"");
  // The value of Text ends in ` Name=`: a look-up must not take that for an attribute.
  EXPECT_EQ(item.GetProp("Name"), "");
  EXPECT_FALSE(item.HasProp("Name"));
  EXPECT_EQ(item.GetProp("text"), "x Name=");
  EXPECT_EQ(item.GetProp("Lef"), "");
  item.SetProp("Left", "say \"hi\"");
  // The quote has to be stored as &#34;, or it would end the value early. GetProp turns it back.
  EXPECT_EQ(item.Text(), "Text=\"x Name=\" Left=\"say &#34;hi&#34;\"");
  EXPECT_EQ(item.GetProp("LEFT"), "say \"hi\"");
  item.SetProp("Top", "5");
  EXPECT_EQ(item.Text(), "Text=\"x Name=\" Left=\"say &#34;hi&#34;\" Top=\"5\"");
  // Replacing an attribute keeps its place but takes the spelling of this call: Text becomes text
  // and stays first.
  item.SetProp("text", "y");
  EXPECT_EQ(item.Text(), "text=\"y\" Left=\"say &#34;hi&#34;\" Top=\"5\"");
}

TEST(XMLItem, TreeOperations) {
  TvqxXMLItem root;
  TvqxXMLItem* a = root.Add();
  a->SetName("A");
  TvqxXMLItem* b = root.FindItem("b");  // appended when missing
  EXPECT_EQ(root.Count(), 2u);
  EXPECT_EQ(root.FindItem("a"), a);
  a->AddItem(b);  // moves from root into a
  EXPECT_EQ(root.Count(), 1u);
  EXPECT_EQ(b->Parent(), a);
  root.InsertItem(0, b);
  EXPECT_EQ(root.IndexOf(b), 0);
  EXPECT_EQ(a->Count(), 0u);
  // At this point root is the parent of b, so the call would make a cycle and must be refused.
  EXPECT_THROW(b->AddItem(&root), EVqxError);
  delete b;  // a freed element leaves its parent
  EXPECT_EQ(root.Count(), 1u);
}

TEST(XMLEscaping, RoundTripsEveryByteItWrites) {
  const struct {
    std::string value, escaped;
  } cases[] = {
      {"a\"b", "a&#34;b"},
      {"<&>\r\n", "&#60;&#38;&#62;&#13;&#10;"},
      {"&quot;", "&#38;quot;"},  // a literal entity text stays literal
      {std::string("ab\0cd", 5), "ab&#0;cd"},
      {"gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vqxStrToXML(c.value), c.escaped);
    EXPECT_EQ(vqxXMLToStr(c.escaped), c.value);
  }
  std::string longValue(40, 'x');
  // In this longer value the NUL comes out as a blank, not as &#0;, so the original cannot be read
  // back and just the writing is checked.
  longValue[20] = '\0';
  std::string expected(40, 'x');
  expected[20] = ' ';
  EXPECT_EQ(vqxStrToXML(longValue), expected);
}

TEST(XMLEscaping, ReadsReferencesOfAnyForm) {
  EXPECT_EQ(vqxXMLToStr("&quot;&amp;&lt;&gt;&apos;"), "\"&<>'");
  // The three references take two, three and four bytes in UTF-8: decimal 233 gives C3 A9, hex
  // 20AC gives E2 82 AC, hex 1F600 gives F0 9F 98 80.
  EXPECT_EQ(vqxXMLToStr("&#233;&#x20AC;&#X1F600;"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(vqxXMLToStr("a & b &#12"), "a & b &#12");  // no end: left as it is
  EXPECT_EQ(vqxXMLToStr("tail&"), "tail&");
  EXPECT_EQ(vqxXMLToStr("&unknown;"), "&unknown;");
  // A reference that ends in ";" but holds a malformed number, or one past the last Unicode code
  // point (1114111), raises an error, while an unfinished or unknown one is kept as text.
  EXPECT_THROW(vqxXMLToStr("&#12a;"), EConvertError);
  EXPECT_THROW(vqxXMLToStr("&#99999999;"), EConvertError);
  EXPECT_EQ(vqxValueToXML(Variant(true)), "1");
  EXPECT_EQ(vqxValueToXML(Variant(2.5)), "2.5");
  // 46372 days after 1899-12-30 is 2026-12-16; the .75, which is 18:00, is left out.
  EXPECT_EQ(vqxValueToXML(Variant::FromDateTime(46372.75)), "2026-12-16");
  EXPECT_EQ(vqxValueToXML(Variant("a<b")), "a&#60;b");
  EXPECT_EQ(vqxValueToXML(Variant::Null()), "");
}

TEST(XMLDocument, UnloadableElementsLeaveMemoryAndComeBack) {
  const std::string text = std::string(kHeader) +
                           "<pages><page ld=\"0\"><obj n=\"1\"/></page><page N=\"2\" LD=\"0\"><obj n=\"2\"/></page></pages>";
  TvqxXMLDocument full;
  Load(full, text);
  ASSERT_EQ(full.Root()->Items(0)->Count(), 1u);
  EXPECT_EQ(full.Root()->Items(0)->Text(), "");  // the mark is gone after a normal load
  EXPECT_EQ(full.Root()->Items(1)->Text(), "N=\"2\"");

  // Declared before doc and so destroyed after it, because doc goes on reading page contents from
  // this stream.
  MemoryStream source(text);
  TvqxXMLDocument doc;
  doc.LoadFromStream(source, true);
  TvqxXMLItem* page1 = doc.Root()->Items(0);
  TvqxXMLItem* page2 = doc.Root()->Items(1);
  EXPECT_FALSE(page1->Loaded());
  EXPECT_EQ(page1->Count(), 0u);
  doc.LoadItem(page2);  // from the source stream
  ASSERT_EQ(page2->Count(), 1u);
  EXPECT_EQ(page2->Items(0)->GetProp("n"), "2");
  page2->Items(0)->SetProp("n", "changed");
  doc.UnloadItem(page2);  // to the private temporary file
  EXPECT_EQ(page2->Count(), 0u);
  // Writing brings every unloaded element back for the moment it is written.
  const std::string saved = Save(doc);
  // The child of page1 appears although page1 is not in memory. The mark is written last and in
  // lower case: N="2" LD="0" turns into N="2" ld="0".
  EXPECT_NE(saved.find("<page ld=\"0\"><obj n=\"1\"/></page>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<page N=\"2\" ld=\"0\"><obj n=\"changed\"/></page>"), std::string::npos) << saved;
  EXPECT_FALSE(page1->Loaded());
  doc.LoadItem(page1);  // the source still serves elements that never moved
  EXPECT_EQ(page1->Items(0)->GetProp("n"), "1");
}

// ReleaseItem drops the children and writes them to the temporary file just when the element is
// marked modified; otherwise the place they were read from still serves.
TEST(XMLDocument, ReleasedElementsGoToTheTemporaryFileOnlyWhenChanged) {
  const std::string text = std::string(kHeader) + "<pages><page ld=\"0\"><obj n=\"1\"/></page></pages>";
  MemoryStream source(text);
  TvqxXMLDocument doc;
  doc.LoadFromStream(source, true);
  TvqxXMLItem* page = doc.Root()->Items(0);
  // Read back and released, over and over, as a preview pages through: nothing is written.
  for (int i = 0; i < 3; ++i) {
    doc.LoadItem(page);
    ASSERT_EQ(page->Count(), 1u);
    doc.ReleaseItem(page);
    EXPECT_FALSE(page->Loaded());
  }
  EXPECT_EQ(doc.TempFileSize(), 0);
  Save(doc);
  EXPECT_EQ(doc.TempFileSize(), 0);  // saving reads elements back without writing them away
  // A changed element is written once, and read back from there.
  doc.LoadItem(page);
  page->Items(0)->SetProp("n", "changed");
  page->SetModified(true);
  doc.ReleaseItem(page);
  const std::int64_t size = doc.TempFileSize();
  EXPECT_GT(size, 0);
  doc.LoadItem(page);
  EXPECT_EQ(page->Items(0)->GetProp("n"), "changed");
  doc.ReleaseItem(page);
  // An equal size shows that the earlier change no longer counts: this release found the copy in
  // the file still good.
  EXPECT_EQ(doc.TempFileSize(), size);
}

TEST(XMLDocument, TheTemporaryFileGrowsNoFurtherThanItsLimit) {
  TvqxXMLDocument doc;
  TvqxXMLItem* big = doc.Root()->Add();
  big->SetName("page");
  big->SetUnloadable(true);
  big->Add()->SetProp("text", std::string(1000, 'x'));
  // The element needs more than 1000 bytes, so it cannot fit. Its children may be freed only after
  // the whole write has succeeded.
  doc.SetTempFileLimit(500);
  EXPECT_THROW(doc.UnloadItem(big), EVqxError);
  EXPECT_TRUE(big->Loaded());  // the element stays in memory, whole
  EXPECT_EQ(big->Items(0)->GetProp("text").size(), 1000u);
  EXPECT_LE(doc.TempFileSize(), 500);
}

TEST(XMLDocument, SaveToFileReplacesTheFileOnlyWhenComplete) {
  const auto path = (std::filesystem::temp_directory_path() / "vqx_xml_test.xml").string();
  TvqxXMLDocument doc;
  doc.Root()->SetName("first");
  doc.SaveToFile(path);
  TvqxXMLDocument back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Root()->Name(), "first");
  // The writer fails after its first bytes. The error must reach the caller, and the file saved
  // above must still be whole, which the next load checks.
  EXPECT_THROW(SaveFileSafely(path, [](Stream& s) {
                 s.Write("partial");
                 throw EStreamError("disk full");
               }),
               EStreamError);
  back.LoadFromFile(path);
  EXPECT_EQ(back.Root()->Name(), "first");
  std::filesystem::remove(path);
  // Looks for leftovers of the failed save, named after the target with ".~" added.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    EXPECT_EQ(entry.path().filename().string().find("vqx_xml_test.xml.~"), std::string::npos);
}

TEST(XMLDocument, WhatItWritesReadsBackWithTheSameShape) {
  TvqxXMLDocument doc;
  TvqxXMLItem* root = doc.Root();
  root->SetName("r");
  // Written plainly, the start tag would end in "/>", and the two children would be lost on
  // reading.
  root->SetText("path=\"a\" tail/");  // a text ending in "/" must not close the element
  root->Add()->SetName("child");
  TvqxXMLItem* marked = root->Add();
  marked->SetName("page");
  marked->SetUnloadable(true);
  const std::string once = Save(doc);
  TvqxXMLDocument back;
  Load(back, once);
  ASSERT_EQ(back.Root()->Count(), 2u);
  EXPECT_EQ(back.Root()->Text(), "path=\"a\" tail/");
  EXPECT_EQ(back.Root()->Items(1)->Text(), "");  // `<page ld="0"/>`: the mark is recognised first too
  // The full load dropped the mark, so it is set again; without it the second save would lack
  // ld="0" and differ.
  back.Root()->Items(1)->SetUnloadable(true);
  EXPECT_EQ(Save(back), once);
}

// Limits on what a load holds: a file of many small elements cannot grow the tree out of all
// proportion to its size. The error names the line of the element that went beyond.
TEST(XMLDocument, LoadsHoldNoMoreThanTheLimits) {
  const auto elements = [](int n) {
    std::string text = std::string(kHeader) + "\n<root>\n";
    for (int i = 0; i < n; ++i) text += "<a/>\n";
    return text + "</root>";
  };
  struct Case {
    std::string Text;
    TvqxXMLLimits Limits;
    bool Partial;
    const char* Outcome;
  };
  const std::string pages = std::string(kHeader) + "<r><p ld=\"0\"><a/><a/><a/></p><p ld=\"0\"><a/><a/><a/></p></r>";
  const Case cases[] = {
      {elements(4), {5, 0}, false, "loaded"},  // the root and four elements
      {elements(5), {5, 0}, false, "line 7: the XML document holds more than 5 elements"},
      {elements(100000), {0, 0}, false, "loaded"},
      {std::string(kHeader) + "<r a=\"" + std::string(90, 'x') + "\"/>", {0, 100}, false, "loaded"},
      {std::string(kHeader) + "<r>\r\n<e a=\"" + std::string(100, 'x') + "\"/></r>", {0, 100}, false,
       "line 2: the XML document holds more than 100 bytes of element names and attributes"},
      // Elements that unloadable elements drop after parsing are not held.
      {pages, {6, 0}, true, "loaded"},
      {pages, {6, 0}, false, "line 1: the XML document holds more than 6 elements"},
  };
  for (const Case& c : cases) {
    TvqxXMLDocument doc;
    doc.SetLimits(c.Limits);
    std::string outcome = "loaded";
    try {
      Load(doc, c.Text, c.Partial);
    } catch (const EVqxError& e) {
      outcome = e.what();
    }
    EXPECT_EQ(outcome, c.Outcome) << c.Text.substr(0, 120);
  }
  // A dropped element brought back is read within the limits too; a file names itself.
  MemoryStream source(pages);
  TvqxXMLDocument doc;
  doc.SetLimits({6, 0});
  doc.LoadFromStream(source, true);
  doc.SetLimits({3, 0});
  EXPECT_THROW(doc.LoadItem(doc.Root()->Items(0)), EVqxError);
  const auto path = (std::filesystem::temp_directory_path() / "vqx_xml_limits.xml").string();
  WriteFileBytes(path, elements(10));
  try {
    doc.LoadFromFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const EVqxError& e) {
    EXPECT_EQ(e.what(), path + ": line 5: the XML document holds more than 3 elements");
  }
  std::filesystem::remove(path);
}

// Unloadable marks glued to the text around them: what a load keeps is read the same way the
// next time, so one round of saving and loading changes nothing, with or without partial
// loading. A mark that cannot be written back where it would be read again (after text that
// ends inside an attribute) is no mark.
TEST(XMLDocument, UnloadableMarksSettleInOneRound) {
  struct Form {
    const char* Text;
    const char* Kept;
    bool Unloadable;  // with partial loading
  };
  const Form forms[] = {
      {"a=\"1\"ld=\"0\"", "a=\"1\"", true},
      {"ld=\"0\"a=\"1\"", "a=\"1\"", true},
      {"LD=\"0\"a=\"1\"Ld=\"0\"", "a=\"1\"", true},
      // Each mark glued to the text after it made that text part of the value before, which
      // then took in the next mark: one mark went per round.
      {"l=Laal ld=\"0\"# ld=\"0\"&& ld=\"0\"", "l=Laal#&&", true},
      {"a=x ld=\"0\"y ld=\"0\"z", "a=xyz", true},
      {"d=# ld=\"0\"& ld=\"0\"# ld=\"0\"#", "d=#&##", true},
      {"ld=\"0\" a=\"x", "ld=\"0\" a=\"x", false},
      {"ld=\"0\" x", "ld=\"0\" x", false},
      {"ld=\"0\" a=", "ld=\"0\" a=", false},
      {"=\"1\" ld=\"0\"", "=\"1\" ld=\"0\"", false},       // the walk ends at a nameless attribute
      {"a=\"ld=\"0\"\" ld=\"0\"", "a=\"ld=\"0\"\" ld=\"0\"", false},  // no mark where attributes are read
  };
  const auto cycle = [](const std::string& text, bool partial) {
    MemoryStream in(text), out;
    TvqxXMLDocument doc;
    doc.LoadFromStream(in, partial);
    doc.SaveToStream(out);
    return out.TakeData();
  };
  for (const Form& f : forms) {
    const std::string text = std::string(kHeader) + "<r><p " + f.Text + "><c/></p></r>";
    for (const bool partial : {false, true}) {
      TvqxXMLDocument doc;
      Load(doc, text, partial);
      const TvqxXMLItem& p = *doc.Root()->Items(0);
      EXPECT_EQ(p.Text(), f.Kept) << f.Text;
      EXPECT_EQ(p.Unloadable(), partial && f.Unloadable) << f.Text;
      const std::string once = cycle(text, partial);
      EXPECT_EQ(cycle(once, partial), once) << f.Text << (partial ? ", partial" : "");
    }
  }
}
