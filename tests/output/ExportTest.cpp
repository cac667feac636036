// Export of prepared pages, read back with independent tools: PDF through poppler's pdfinfo,
// pdftotext and pdffonts, PNG through the image's pixels, text as written; and velquin export.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <string>

#include "base/vqxStream.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPngExport.h"
#include "output/vqxTextExport.h"
#include "platform/vqxPicture.h"
#include "platform/vqxQtCanvas.h"
#include "report/vqxFill.h"
#include "tests/output/PreparedPagesFixture.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Builds small prepared reports, runs them through the text, PDF and PNG filters, and checks the
// files that come out. A test calls Build with a number of rows and of rows per page, so Build(5,
// 2) makes three pages, and then exports them with Run or directly through pages->Export. The
// heading prepared in SetUp serves the text checks through its page total and the pixel checks
// through its red fill. Output goes to the fixture's temporary folder. The last test saves the
// pages to a file and drives the velquin program as a separate process instead.
class Export : public PreparedPages {
protected:
  // The base SetUp must run first, because heading is used right after it. The text and the fill
  // are set before a test calls Build, so the prepared pages carry them.
  void SetUp() override {
    PreparedPages::SetUp();
    TvqxBrushFill fill;
    fill.SetBackColor(clRed);
    heading->SetFill(fill);
    heading->SetText("Customers of [TotalPages#] pages");
  }
  // An empty range exports every page. A failed export is recorded but does not stop the test, and
  // the returned path is a folder when the filter is the PNG one.
  std::string Run(TvqxExportFilter& filter, const std::string& file, const std::string& range = {}) {
    filter.SetFileName(folder.File(file));
    EXPECT_TRUE(pages->Export(filter, range));
    return folder.File(file);
  }
  TempFolder folder;
};

TEST_F(Export, TextHoldsEachPageInReadingOrderSeparatedByFormFeeds) {
  Build(5, 2);
  TvqxTextExport text;
  const std::string all = ReadFileBytes(Run(text, "all.txt"));
  EXPECT_EQ(all,
            "Customers of 3 pages\nr0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\n"
            "\fCustomers of 3 pages\nr2c0\tr2c1\tr2c2\nr3c0\tr3c1\tr3c2\n"
            "\fCustomers of 3 pages\nr4c0\tr4c1\tr4c2\n");
  // The range is followed in the order it is written: page 3 comes out before page 1, and the form
  // feed still stands only between pages.
  const std::string some = ReadFileBytes(Run(text, "some.txt", "3,1"));
  EXPECT_EQ(some, "Customers of 3 pages\nr4c0\tr4c1\tr4c2\n\fCustomers of 3 pages\nr0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\n");
}

TEST_F(Export, ProgressCountsPagesAndTerminatingStopsTheExport) {
  Build(100, 10);
  std::vector<int> seen;
  report.Handlers().OnProgress = [&](TvqxReport& r, TvqxProgressType kind, int progress) {
    if (kind != ptExporting) return;
    seen.push_back(progress);
    // Terminating from inside the third report does not undo that page: it is page 4 of the
    // report, and its rows are in the file below.
    if (progress == 3) r.SetTerminated(true);
  };
  TvqxTextExport text;
  text.SetFileName(folder.File("cut.txt"));
  EXPECT_FALSE(pages->Export(text, "2-"));
  // Progress counts exported pages, not page numbers: with the range "2-" the values 1, 2, 3 stand
  // for pages 2, 3 and 4.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // What was exported before the stop is kept: pages 2 to 4.
  const std::string kept = ReadFileBytes(folder.File("cut.txt"));
  // Three pages kept have two form feeds between them.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\f'), 2) << kept;
  // With ten rows a page, page 4 holds rows 30 to 39, so row 39 is the last one kept and row 40
  // would be the first of page 5.
  EXPECT_NE(kept.find(Cell(39, 2)), std::string::npos);
  EXPECT_EQ(kept.find(Cell(40, 0)), std::string::npos);
  // The next export starts afresh.
  seen.clear();
  report.Handlers().OnProgress = [&](TvqxReport&, TvqxProgressType, int progress) { seen.push_back(progress); };
  EXPECT_TRUE(pages->Export(text, "1,3"));
  // Page 3 is reported as 2, since it is the second page exported. This handler records every kind
  // of progress, so the list also shows that nothing else was reported.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// Told to keep nothing of a terminated run (as velquin is), every filter leaves what was there
// as it was and nothing beside it.
TEST_F(Export, ATerminatedRunCanLeaveWhatWasThereAsItWas) {
  Build(100, 10);
  report.Handlers().OnProgress = [](TvqxReport& r, TvqxProgressType kind, int progress) {
    // Stopping at the second page means each filter has already worked through a page when it has
    // to give everything up.
    if (kind == ptExporting && progress == 2) r.SetTerminated(true);
  };
  WriteFileBytes(folder.File("out.pdf"), "old");
  WriteFileBytes(folder.File("out.txt"), "old");
  std::filesystem::create_directory(folder.File("pages"));
  // The PNG filter's target is a folder, so the old file takes the name that page 1 would be
  // written under.
  WriteFileBytes(folder.File("pages/page0001.png"), "old");
  TvqxPdfExport pdf;
  TvqxTextExport text;
  TvqxPngExport png;
  struct Case {
    TvqxExportFilter* Filter;
    const char* Target;
    const char* Old;  // the file there before
  };
  const Case cases[] = {{&pdf, "out.pdf", "out.pdf"}, {&text, "out.txt", "out.txt"}, {&png, "pages", "pages/page0001.png"}};
  for (const Case& c : cases) {
    // The progress test above leaves this setting alone and finds its partial file kept; here it
    // is switched off for each filter.
    c.Filter->SetKeepPartial(false);
    c.Filter->SetFileName(folder.File(c.Target));
    EXPECT_FALSE(pages->Export(*c.Filter, ""));
    EXPECT_EQ(ReadFileBytes(folder.File(c.Old)), "old") << c.Target;
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path()))
    names.push_back(e.path().lexically_relative(folder.Path()).string());
  // Directory iteration has no defined order, so the names are sorted before comparing. The full
  // list would also show any temporary file left beside the targets.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out.pdf", "out.txt", "pages", "pages/page0001.png"}));
}

TEST_F(Export, PdfHasEveryPageSearchableTextAndEmbeddedSubsetFonts) {
  Build(60, 20);
  TvqxPdfExport pdf;
  const std::string file = Run(pdf, "out.pdf");
  const ToolResult info = RunTool("pdfinfo", {file});
  ASSERT_EQ(info.Status, 0) << info.Output;
  EXPECT_NE(info.Output.find("Pages:           3"), std::string::npos) << info.Output;
  // A4 is 210 x 297 mm; at 72 points to 25.4 mm that gives 595.276 x 841.89.
  EXPECT_NE(info.Output.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.Output;

  // The final "-" makes pdftotext write to standard output, where the test reads it.
  const ToolResult text = RunTool("pdftotext", {"-layout", file, "-"});
  ASSERT_EQ(text.Status, 0) << text.Output;
  // With twenty rows a page, rows 0, 33 and 59 lie on the first, second and third page.
  for (const std::string& cell : {Cell(0, 0), Cell(33, 1), Cell(59, 2), std::string("Customers of 3 pages")})
    EXPECT_NE(text.Output.find(cell), std::string::npos) << cell << " in\n" << text.Output;

  const ToolResult fonts = RunTool("pdffonts", {file});
  ASSERT_EQ(fonts.Status, 0) << fonts.Output;
  // Every font line: embedded ("yes" in the emb column) and a subset (an "ABCDEF+" name).
  size_t lines = 0;
  // Starts at the line break after the dashed rule under the column titles. If there is no rule,
  // both searches give npos, the loop is skipped, and the check on lines below fails.
  for (size_t at = fonts.Output.find("\n", fonts.Output.find("-----")); at != std::string::npos;) {
    const size_t end = fonts.Output.find('\n', at + 1);
    const std::string line = fonts.Output.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at = end;
    if (line.empty()) continue;
    ++lines;
    EXPECT_NE(line.find('+'), std::string::npos) << line;
    EXPECT_NE(line.find(" yes "), std::string::npos) << line;
  }
  EXPECT_GT(lines, 0u) << fonts.Output;
  EXPECT_LT(std::filesystem::file_size(file), 100000u);
}

TEST_F(Export, TheSamePagesGiveTheSamePdfUnlessADateIsAsked) {
  Build(30, 20);
  TvqxPdfExport pdf;
  const std::string a = ReadFileBytes(Run(pdf, "a.pdf"));
  const std::string b = ReadFileBytes(Run(pdf, "b.pdf"));
  // Compared as a plain condition, so a failure does not print two whole PDF files.
  EXPECT_TRUE(a == b);
  EXPECT_NE(RunTool("pdfinfo", {folder.File("a.pdf")}).Output.find("2000"), std::string::npos);
  // The setting stays on the filter, so the undated exports have to come before it.
  pdf.SetKeepDate(true);
  const std::string dated = ReadFileBytes(Run(pdf, "c.pdf"));
  EXPECT_FALSE(dated == a);
  const ToolResult info = RunTool("pdfinfo", {folder.File("c.pdf")});
  EXPECT_EQ(info.Output.find("2000"), std::string::npos) << info.Output;
}

TEST_F(Export, TheOutlineBecomesBookmarksAndWebHyperlinksBecomeLinks) {
  // Set before Build, so that the rows prepared from this memo carry the link.
  memos[1]->Hyperlink().Kind = hkURL;
  memos[1]->Hyperlink().Value = "https://example.org/row";
  Build(45, 20);
  pages->OutlineTree().LevelRoot();
  // SetCurPage counts from 0 and decides which page the next outline item belongs to: the two
  // items land on pages 1 and 3.
  pages->SetCurPage(0);
  pages->Outline().AddItem("First rows", 40);
  pages->SetCurPage(2);
  pages->Outline().AddItem("Last rows", 40);  // a child of the first
  TvqxPdfExport pdf;
  const std::string all = ReadFileBytes(Run(pdf, "all.pdf"));
  EXPECT_NE(all.find("/Outlines"), std::string::npos);
  EXPECT_NE(all.find("First rows"), std::string::npos);
  EXPECT_NE(all.find("Last rows"), std::string::npos);
  const std::string links = RunTool("pdfinfo", {"-url", folder.File("all.pdf")}).Output;
  EXPECT_NE(links.find("https://example.org/row"), std::string::npos) << links;
  // A bookmark of a page left out of the range is left out.
  const std::string some = ReadFileBytes(Run(pdf, "some.pdf", "2"));
  // Page 2 lies between the two bookmarked pages, so neither title may appear.
  EXPECT_EQ(some.find("First rows"), std::string::npos);
  EXPECT_EQ(some.find("Last rows"), std::string::npos);
  EXPECT_EQ(RunTool("pdfinfo", {folder.File("some.pdf")}).Status, 0);
}

TEST_F(Export, PngDrawsEachChosenPageAtItsResolution) {
  Build(45, 20);
  TvqxPngExport png;
  png.SetDpi(48);
  const std::string dir = Run(png, "png", "2-");
  // PageFile takes an index from 0, while the range counts from 1: "2-" leaves out index 0 and
  // writes 1 and 2.
  EXPECT_FALSE(std::filesystem::exists(png.PageFile(0)));
  ASSERT_TRUE(std::filesystem::exists(png.PageFile(1)));
  ASSERT_TRUE(std::filesystem::exists(png.PageFile(2)));
  Picture p;
  p.LoadFromFile(png.PageFile(1));
  // 210 mm at 48 dpi is 396.85 pixels and 297 mm is 561.26, so both sizes are rounded up, to 397
  // and 562.
  ASSERT_EQ(p.Width(), 397);  // A4 at 48 dpi
  ASSERT_EQ(p.Height(), 562);
  // Pixels read back through an image canvas the picture is copied onto one to one.
  std::unique_ptr<QtCanvas> image = QtCanvas::CreateImage(p.Width(), p.Height(), clBlack, 48);
  image->StretchDraw(RectD{0, 0, double(p.Width()), double(p.Height())}, p);
  // The heading's red fill lies inside the margins (10 mm, 19 pixels at 48 dpi); the corner
  // is paper, and so is the place below the last row.
  EXPECT_EQ(image->PixelAt(2, 2), clWhite);
  EXPECT_EQ(image->PixelAt(19 + 190, 19 + 2), clRed);
  EXPECT_EQ(image->PixelAt(19 + 50, 19 + 300), clWhite);
  EXPECT_THROW(png.SetDpi(0), EVqxError);
  EXPECT_THROW(png.SetDpi(100000), EVqxError);
}

TEST_F(Export, VelquinExportsAPreparedReportFile) {
  Build(45, 20);
  const std::string vp3 = folder.File("in.vp3");
  pages->SaveToFile(vp3);
  const auto velquin = [](const std::vector<std::string>& args) { return RunTool(VELQUIN, args); };
  ToolResult r = velquin({"export", vp3, "--text", folder.File("out.txt"), "--pages", "2"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The first 26 characters are the 20 of the heading, a line break and the 5 of "r20c0", the
  // first cell of page 2.
  EXPECT_EQ(ReadFileBytes(folder.File("out.txt")).substr(0, 26), "Customers of 3 pages\nr20c0");
  r = velquin({"export", vp3, "--pdf", folder.File("out.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(RunTool("pdfinfo", {folder.File("out.pdf")}).Output.find("Pages:           3"), std::string::npos);
  r = velquin({"export", vp3, "--png", folder.File("png"), "--dpi", "24", "--pages", "3"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The file is numbered by the page's place in the report, not by its place in the range: the
  // only page exported is still page0003.
  EXPECT_TRUE(std::filesystem::exists(folder.File("png/page0003.png")));

  struct Bad {
    std::vector<std::string> Args;
    const char* Says;
  };
  const Bad bad[] = {
      {{"export", vp3}, "exactly one of"},
      {{"export", vp3, "--pdf", "a.pdf", "--text", "b.txt"}, "exactly one of"},
      {{"export", vp3, "--text", folder.File("x.txt"), "--pages", "1,,2"}, "not a valid page number"},
      {{"export", vp3, "--text", folder.File("x.txt"), "--pages", "9"}, "names none of the 3 pages"},
      {{"export", vp3, "--png", folder.File("p"), "--dpi", "lots"}, "--dpi needs a whole number"},
      {{"export", vp3, "--text", folder.File("x.txt"), "--dpi", "90"}, "--dpi goes with --png only"},
      {{"export", folder.File("missing.vp3"), "--text", folder.File("x.txt")}, "missing.vp3"},
  };
  // A wrong call must both return a nonzero status and print the expected words; the last argument
  // labels a failure.
  for (const Bad& b : bad) {
    const ToolResult res = velquin(b.Args);
    EXPECT_NE(res.Status, 0) << b.Args.back();
    EXPECT_NE(res.Output.find(b.Says), std::string::npos) << res.Output;
  }
}

}  // namespace
}  // namespace vqx::test
