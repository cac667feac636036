/*
 * Loads, edits and saves small XML trees and checks the results. LoadFromString builds items under
 * Root(), and SaveToString writes them back. An item keeps its attributes as one escaped string in
 * Text, which Prop and SetProp read and change by name. Element and attribute names match whatever
 * their case.
 */
#include <gtest/gtest.h>

#include "base/vqxStream.h"
#include "script/zq_iconst.h"
#include "script/zq_xml.h"

namespace vqx::test {
namespace {

TEST(XML, ReadsElementsAndAttributes) {
  TzqXMLDocument doc;
  // The comment and loose text ahead of the root are skipped, </LANGUAGE> closes <language>, and
  // text after the root has no effect.
  doc.LoadFromString(
      "<?xml version=\"1.0\"?>\r\n<!-- a <comment> -->text<language text=\"Pascal&#38;Co\">"
      "<parser><char Text=\"&#60;\" err=\"err1\"/><keywords><and/><Begin /></keywords></parser>"
      "<rule node=\"x&quot;y\" ></rule></LANGUAGE>ignored");
  const TzqXMLItem& root = doc.Root();
  EXPECT_EQ(root.Name, "language");
  EXPECT_EQ(root.Prop("text"), "Pascal&Co");
  ASSERT_EQ(root.Count(), 2u);
  const TzqXMLItem& parser = root.Items(0);
  EXPECT_EQ(parser.Items(0).Prop("TEXT"), "<");
  EXPECT_EQ(parser.Items(0).Prop("err"), "err1");
  EXPECT_EQ(parser.Items(0).Prop("missing"), "");
  EXPECT_EQ(parser.Items(1).Items(1).Name, "Begin");
  EXPECT_EQ(parser.Items(1).Items(1).Count(), 0u);
  EXPECT_EQ(root.Items(1).Prop("node"), "x\"y");
  EXPECT_EQ(root.Find("RULE"), 1);
  EXPECT_EQ(root.Find("none"), -1);
  EXPECT_EQ(&parser.Items(1).Items(0).Parent()->Root(), &root);
}

TEST(XML, MalformedTextIsInvalidFileFormat) {
  // In turn: no text, no declaration, an open element, a wrong closing name, an unfinished tag, a
  // bracket inside a tag, an open comment, a closing tag with nothing open.
  for (const char* text : {"", "<a/>", "<?xml?><a>", "<?xml?><a></b>", "<?xml?><a", "<?xml?><a <b>></a>",
                           "<?xml?><!-- open", "<?xml?></a>"}) {
    TzqXMLDocument doc;
    try {
      doc.LoadFromString(text);
      ADD_FAILURE() << text;
    } catch (const EzqError& e) {
      EXPECT_EQ(std::string(e.what()), SInvalidFileFormat) << text;
    }
  }
}

TEST(XML, AttributeValuesSurviveTheRoundTrip) {
  const std::string value = "a\"b<c>d&e\r\nf&#60;g&quot;h";
  // The ampersand is escaped as well, so a value that already holds "&#60;" comes back as those
  // five characters, not as a bracket.
  EXPECT_EQ(StrToXML(value), "a&#34;b&#60;c&#62;d&#38;e&#13;&#10;f&#38;#60;g&#38;quot;h");
  EXPECT_EQ(XMLToStr(StrToXML(value)), value);
  // References that cannot be decoded stay as written: one without digits, one with too large a
  // number, and also &amp;. 233 becomes two UTF-8 bytes.
  EXPECT_EQ(XMLToStr("&quot;&#65;&amp;&#;&#9999999999;&#233;"), "\"A&amp;&#;&#9999999999;\xC3\xA9");

  TzqXMLDocument doc;
  TzqXMLItem& item = doc.Root();
  item.Name = "item";
  item.SetProp("a", "1");
  item.SetProp("b", value);
  // Replaces the value of "a" in place, keeping its first spelling and its position before "b".
  item.SetProp("A", "2");
  EXPECT_EQ(item.Text, "a=\"2\" b=\"" + StrToXML(value) + "\"");
  TzqXMLDocument back;
  back.LoadFromString(doc.SaveToString());
  EXPECT_EQ(back.Root().Prop("b"), value);
}

TEST(XML, WritesWithAndWithoutIndent) {
  TzqXMLDocument doc;
  doc.Root().Name = "a";
  TzqXMLItem& b = doc.Root().Add();
  b.Name = "b";
  b.Text = "x=\"1\"";
  b.Add().Name = "c";
  doc.Root().Add().Name = "d";
  EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\"?>\r\n<a><b x=\"1\"><c/></b><d/></a>");
  doc.AutoIndent = true;
  EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\"?>\r\n<a>\r\n  <b x=\"1\">\r\n    <c/>\r\n  </b>\r\n  <d/>\r\n</a>\r\n");
  MemoryStream stream;
  doc.SaveToStream(stream);
  stream.SetPosition(0);
  TzqXMLDocument back;
  back.LoadFromStream(stream);
  // The indentation read back leaves no trace, since white space between tags is dropped.
  EXPECT_EQ(back.SaveToString(), "<?xml version=\"1.0\"?>\r\n<a><b x=\"1\"><c/></b><d/></a>");
}

TEST(XML, TreeEditing) {
  TzqXMLDocument doc;
  TzqXMLItem& root = doc.Root();
  root.Name = "root";
  // FindItem adds the child when it is missing; the next call finds the same one.
  TzqXMLItem& a = root.FindItem("a");
  EXPECT_EQ(&root.FindItem("A"), &a);
  TzqXMLItem& b = root.Add();
  b.Name = "b";
  TzqXMLItem& c = b.Add();
  c.Name = "c";
  a.AddItem(c);  // moves
  EXPECT_EQ(b.Count(), 0u);
  EXPECT_EQ(c.Parent(), &a);
  root.InsertItem(0, b);
  EXPECT_EQ(root.Items(0).Name, "b");
  EXPECT_THROW(c.AddItem(a), EzqError);  // an item cannot hold its ancestor

  TzqXMLDocument copy;
  copy.Root().Assign(root);
  root.Clear();
  EXPECT_EQ(root.Count(), 0u);
  EXPECT_EQ(copy.SaveToString(), "<?xml version=\"1.0\"?>\r\n<root><b/><a><c/></a></root>");
}

TEST(XML, DeepNestingNeitherCrashesNorRecurses) {
  std::string text = "<?xml version=\"1.0\"?>";
  constexpr int depth = 200000;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  TzqXMLDocument doc;
  doc.LoadFromString(text);
  TzqXMLDocument copy;
  copy.Root().Assign(doc.Root());
  // The declaration line gains its line end; the innermost "<a></a>" becomes "<a/>".
  EXPECT_EQ(copy.SaveToString().size(), text.size() + 2 - 3);
}

}  // namespace
}  // namespace vqx::test
