// The own PDF writer's parts: number text, the cross-reference table that readers seek
// through, fonts of both outline kinds, and the JPEG headers that decide whether a picture
// goes into the file as it is.

#include <gtest/gtest.h>

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPdfCanvas.h"
#include "platform/vqxPdfContent.h"
#include "platform/vqxPdfFont.h"
#include "platform/vqxPdfImage.h"
#include "platform/vqxPdfObjects.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Numbers are rounded to at most `Decimals` places, then trailing zeros and a bare point go. So
// 2.999 at two places becomes 3.00 and is written "3". A value that rounds to zero must lose its
// sign too: -0.001 gives "0", not "-0". PDF syntax has no exponent form, so 1e15 is written with
// all its digits.
TEST(PdfNumbers, AreShortExactAndNeverInExponentForm) {
  struct Case {
    double Value;
    int Decimals;
    const char* Text;
  };
  const Case cases[] = {
      {0, 2, "0"},          {-0.001, 2, "0"},      {1.5, 2, "1.5"},          {-1.25, 2, "-1.25"},
      {1.005, 1, "1"},      {2.999, 2, "3"},       {123456789.5, 0, "123456790"}, {1e-7, 6, "0"},
      {0.0625, 4, "0.0625"}, {0.1, 6, "0.1"},       {1e15, 2, "1000000000000000"}, {-7.10, 3, "-7.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(pdf::Number(c.Value, c.Decimals), c.Text) << c.Value;
}

// ASCII text stays a literal string with parentheses and backslashes escaped. Other text becomes
// big-endian UTF-16 behind the mark FE FF.
TEST(PdfNumbers, TextStringsEscapeAndTurnNonAsciiIntoUtf16) {
  EXPECT_EQ(pdf::TextString("a(b)\\c"), "(a\\(b\\)\\\\c)");
  // The expected text holds a zero byte, so its length is passed: two parentheses, two mark bytes
  // and two for U+00E9 make 6. Below, U+1F600 less 0x10000 is 0xF600, which splits into D83D and
  // DE00.
  EXPECT_EQ(pdf::TextString("\xC3\xA9"), std::string("(\xFE\xFF\x00\xE9)", 6));
  // A character past the first plane becomes a surrogate pair.
  EXPECT_EQ(pdf::TextString("\xF0\x9F\x98\x80"), std::string("(\xFE\xFF\xD8\x3D\xDE\x00)", 8));
  // A bare space would end the name and a slash would start another, so both are written as # and
  // their hex code.
  EXPECT_EQ(pdf::Name("A B/C"), "A#20B#2FC");
}

// Reads the finished file as a viewer does: from `startxref` at the end to the table, then from
// each entry in use to the object it names. Poppler's tools then check the page sizes, title, link
// and outline.
TEST(PdfObjectsFile, EveryCrossReferencePointsAtItsObject) {
  TempFolder folder;
  const std::string path = folder.File("doc.pdf");
  {
    PdfCanvas canvas(path, 100, 100, 300);
    canvas.SetInfo("Title (with) \xC3\xA9", "Velquin", "");
    canvas.TextOut(10, 10, "one");
    canvas.NewPage(200, 100);
    canvas.TextOut(10, 10, "two");
    canvas.AddLink({0, 0, 100, 100}, "https://example.org/caf\xC3\xA9 (1)");
    // The inner call runs first and its result is the parent of "Child"; 0 puts "Top" at the
    // outermost level.
    canvas.AddBookmark(canvas.AddBookmark(0, "Top", 1, 0), "Child", 2, 50);
    canvas.End();
  }
  const std::string bytes = ReadFileBytes(path);
  const size_t start = bytes.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  // "startxref\n" is 10 characters long, and `stoul` stops at the line end after the offset.
  const size_t xref = std::stoul(bytes.substr(start + 10));
  ASSERT_EQ(bytes.compare(xref, 5, "xref\n"), 0);
  const std::string table = bytes.substr(xref);
  ASSERT_EQ(table.compare(0, 7, "xref\n0 "), 0);
  // The count includes entry 0, so the objects to check run from 1 to count - 1.
  const int count = std::stoi(table.substr(7));
  size_t at = table.find('\n', 7) + 1 + 20;  // past the free head of the list
  // Entries are exactly 20 bytes, which lets the loop step without parsing: ten digits of offset,
  // a space, five of generation, a space, then the letter at index 17.
  for (int id = 1; id < count; ++id, at += 20) {
    const std::string entry = table.substr(at, 20);
    // A free entry's first field is not the offset of an object, so there is nothing to compare.
    if (entry[17] == 'f') continue;
    const size_t offset = std::stoul(entry.substr(0, 10));
    const std::string head = std::to_string(id) + " 0 obj\n";
    EXPECT_EQ(bytes.compare(offset, head.size(), head), 0) << "object " << id;
  }
  const std::string info = RunTool("pdfinfo", {path}).Output;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Title (with) \xC3\xA9"), std::string::npos) << info;
  // The second page has its own size.
  const std::string second = RunTool("pdfinfo", {"-f", "2", "-l", "2", path}).Output;
  // 200 mm / 25.4 * 72 is 566.93 points.
  EXPECT_NE(second.find("size:  566.9"), std::string::npos) << second;
  // A link's address is kept in seven bits.
  const std::string links = RunTool("pdfinfo", {"-url", path}).Output;
  // The two UTF-8 bytes of the accented letter and the space are percent-encoded; the parentheses
  // stay.
  EXPECT_NE(links.find("https://example.org/caf%C3%A9%20(1)"), std::string::npos) << links;
  const std::string outline = RunTool("pdftohtml", {"-xml", "-stdout", "-i", "-q", path}).Output;
  // The second `<outline>` nested after "Top" shows that "Child" hangs under it and not beside it.
  EXPECT_NE(outline.find("<item page=\"1\">Top</item>\n<outline>\n<item page=\"2\">Child</item>"), std::string::npos)
      << outline;
}

// A document of one page built from the writer's parts around one font file.
std::string OnePage(const std::string& fontFile, std::string_view text, const std::string& path) {
  FileStream out(path, FileStream::Mode::Create);
  PdfObjects objects(out);
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  std::string resources;
  {
    // The inner block ends the face's life before `FT_Done_FreeType`, which destroys the faces
    // still open in its library.
    PdfFontFace face(library, fontFile, 0, "F1");
    std::vector<unsigned> glyphs;
    // `utf8::Next` moves `at` past the character it reads, so the loop has no step of its own. The
    // face learns which characters are used only through these `Glyph` calls, so they must come
    // before `face.Write`.
    for (size_t at = 0; at < text.size();) glyphs.push_back(face.Glyph(utf8::Next(text, at)).Index);
    PdfContent content;
    content.BeginText();
    content.TextFont("F1", 24);
    // PDF coordinates rise from the bottom left corner, so 700 on a page 792 points high is near
    // the top.
    content.TextMatrix(1, 0, 0, 1, 50, 700);
    content.ShowGlyphs(glyphs, {});
    content.EndText();
    // All numbers are reserved before anything is written because the objects refer to each other
    // both ways: the page names its parent, and the parent lists the page.
    const int catalog = objects.Reserve(), pages = objects.Reserve(), page = objects.Reserve(), stream = objects.Reserve(),
              font = objects.Reserve();
    objects.WriteStream(stream, "", content.Data());
    face.Write(objects, font);
    objects.Write(page, "<</Type/Page/Parent " + pdf::Ref(pages) + "/MediaBox[0 0 612 792]/Resources<</Font<</F1 " +
                            pdf::Ref(font) + ">>>>/Contents " + pdf::Ref(stream) + ">>");
    objects.Write(pages, "<</Type/Pages/Kids[" + pdf::Ref(page) + "]/Count 1>>");
    objects.Write(catalog, "<</Type/Catalog/Pages " + pdf::Ref(pages) + ">>");
    // The objects are finished while `out` is still open; the caller reads the file by path only
    // after `Close`.
    objects.Finish(catalog, 0);
  }
  FT_Done_FreeType(library);
  out.Close();
  return path;
}

TEST(PdfFontFaces, OpenTypeOfPostScriptOutlinesAndTrueTypeAreEmbeddedAsSubsetsThatReadBack) {
  TempFolder folder;
  struct Case {
    const char* Match;  // what fontconfig is asked for
    const char* Extension;
    const char* Type;  // what the PDF tools call the embedded font
  };
  for (const Case& c : {Case{"Liberation Sans:fontformat=TrueType", ".ttf", "CID TrueType"},
                        Case{"Nimbus Roman:fontformat=CFF", ".otf", "CID Type 0C"}}) {
    SCOPED_TRACE(c.Match);
    // fc-match answers with its nearest font even when nothing fits the request, so the file's
    // extension decides whether the wanted kind is there. If not, that case is skipped without
    // failing.
    const std::string file = RunTool("fc-match", {"-f", "%{file}", c.Match}).Output;
    if (file.find(c.Extension) == std::string::npos) {
      std::printf("no font for %s installed\n", c.Match);
      continue;
    }
    const std::string pdf = OnePage(file, "Subset \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 42", folder.File("font.pdf"));
    EXPECT_NE(RunTool("pdftotext", {pdf, "-"}).Output.find("Subset \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 42"), std::string::npos);
    const std::string fonts = RunTool("pdffonts", {pdf}).Output;
    EXPECT_NE(fonts.find(c.Type), std::string::npos) << fonts;
    // The three columns of pdffonts say embedded, subset and with a ToUnicode map.
    EXPECT_NE(fonts.find("yes yes yes"), std::string::npos) << fonts;
    // A subset: far smaller than the font file.
    EXPECT_LT(std::filesystem::file_size(pdf) * 4, std::filesystem::file_size(file));
    EXPECT_EQ(RunTool("pdftoppm", {"-r", "20", pdf, folder.File("font")}).Status, 0);
  }
}

TEST(PdfJpeg, OnlyPlainGreyOrColourFramesWithoutOrientationGoInAsTheyAre) {
  // SOI, an APPn block, then a frame header of 3 x 2 pixels with `components` channels.
  const auto jpeg = [](unsigned app, std::string appData, unsigned frame, int components) {
    std::string b = "\xFF\xD8";
    b += static_cast<char>(0xFF);
    b += static_cast<char>(app);
    b += static_cast<char>(0);
    // A segment's length counts its own two bytes: "JFIF" gives 4 + 2 = 6.
    b += static_cast<char>(appData.size() + 2);
    b += appData;
    b += "\xFF";
    b += static_cast<char>(frame);
    // The length 0x000B is 11: two for itself, one for the sample depth, two each for height and
    // width, one for the channel count and three for "abc". Height comes before width, so 2
    // precedes 3. The explicit 7 keeps the leading zero byte from ending the string.
    const std::string sof = std::string("\x00\x0B\x08\x00\x02\x00\x03", 7) + static_cast<char>(components) + "abc";
    return b + sof;
  };
  struct Case {
    std::string Bytes;
    bool Carried;
  };
  // Baseline (C0) and progressive (C2) frames of one or three channels are carried. Four channels,
  // a lossless frame (C3) and an Exif block are refused, as is a segment that announces 64 bytes
  // where the data ends.
  const Case cases[] = {
      {jpeg(0xE0, "JFIF", 0xC0, 3), true},   {jpeg(0xE0, "JFIF", 0xC2, 1), true},
      {jpeg(0xE0, "JFIF", 0xC0, 4), false},  {jpeg(0xE1, std::string("Exif\0\0", 6), 0xC0, 3), false},
      {jpeg(0xE0, "JFIF", 0xC3, 3), false},  {std::string("\xFF\xD8\xFF\xE0\x00\x40", 6), false},
      {"not a jpeg", false},
  };
  for (const Case& c : cases) {
    JpegInfo info;
    // The difference of addresses is the index of the failing case.
    EXPECT_EQ(ReadJpegInfo(c.Bytes, info), c.Carried) << &c - cases;
    if (c.Carried) {
      EXPECT_TRUE(info.Width == 3 && info.Height == 2) << &c - cases;
    }
  }
}

}  // namespace
}  // namespace vqx::test
