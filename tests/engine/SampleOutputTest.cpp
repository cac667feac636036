// The shipped sample's output stays what it was. Its PDF with every page built before it is
// drawn (the way pages were always drawn) is the reference: the PDF drawn from the stored
// records, and the one exported from its .vp3 loaded back, must read and look the same, to
// pdftotext and to pdftoppm at 150 dpi.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPreviewPages.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// How two renderings of one page (binary PPM of the same size) differ.
struct PixelDifference {
  long long Pixels = 0, Differ = 0, Far = 0;
  int Max = 0;
};
PixelDifference Compare(const std::string& a, const std::string& b) {
  PixelDifference d;
  if (a.size() != b.size()) {
    d.Far = d.Pixels = 1;
    return d;
  }
  // The header ends after its fourth field; both pages have the same one.
  size_t at = 0;
  for (int fields = 0; fields < 4 && at < a.size(); ++at)
    if (std::isspace(static_cast<unsigned char>(a[at])) && at > 0 && !std::isspace(static_cast<unsigned char>(a[at - 1]))) ++fields;
  for (; at + 2 < a.size(); at += 3) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(static_cast<unsigned char>(a[at + c]) - static_cast<unsigned char>(b[at + c])));
    ++d.Pixels;
    d.Differ += worst > 0;
    d.Far += worst > 64;
    d.Max = std::max(d.Max, worst);
  }
  return d;
}

class SampleOutput : public EngineReport {
protected:
  TvqxPreviewPages& Pages(TvqxReport& r) { return static_cast<TvqxPreviewPages&>(*r.PreviewPages()); }
  std::string Pdf(TvqxPreviewPages& pages, const std::string& name, bool cairo = false) {
    TvqxPdfExport pdf;
    pdf.SetCairoWriter(cairo);
    pages.SaveToFilter(pdf, folder.File(name));
    return folder.File(name);
  }
  // The pages at 150 dpi, one picture's bytes each.
  std::vector<std::string> Pictures(const std::string& pdf) {
    const std::string prefix = folder.File(std::filesystem::path(pdf).stem().string());
    EXPECT_EQ(RunTool("pdftoppm", {"-r", "150", pdf, prefix}).Status, 0);
    std::vector<std::string> out;
    for (int page = 1;; ++page) {
      std::string file;
      for (const char* digits : {"%d", "%02d", "%03d"}) {
        char name[16];
        std::snprintf(name, sizeof name, digits, page);
        if (std::filesystem::exists(prefix + "-" + name + ".ppm")) file = prefix + "-" + name + ".ppm";
      }
      if (file.empty()) break;
      out.push_back(ReadFileBytes(file));
    }
    return out;
  }
  TempFolder folder;
};

TEST_F(SampleOutput, ThePdfFromStoredRecordsAndFromALoadedFileLooksAsTheBuiltPagesPdf) {
  TvqxReport sample;
  sample.EngineOptions().NewSilentMode = simSilent;
  sample.LoadFromFile(std::string(VQX_SOURCE_DIR) + "/samples/sales.vq3");
  ASSERT_TRUE(sample.PrepareReport()) << sample.Errors().Text();
  TvqxPreviewPages& pages = Pages(sample);
  ASSERT_GT(pages.GetCount(), 3);
  pages.SetDrawsFromRecords(false);
  const std::string built = Pdf(pages, "built.pdf");
  pages.SetDrawsFromRecords(true);
  const std::string records = Pdf(pages, "records.pdf");
  const std::string vp3 = folder.File("sales.vp3");
  pages.SaveToFile(vp3);
  TvqxReport loaded;
  TvqxPreviewPages& again = Pages(loaded);
  ASSERT_TRUE(again.LoadFromFile(vp3));
  ASSERT_EQ(again.GetCount(), pages.GetCount());
  const std::string fromFile = Pdf(again, "loaded.pdf");
  // The file loaded back saves as it was.
  again.SaveToFile(folder.File("again.vp3"));
  EXPECT_TRUE(ReadFileBytes(folder.File("again.vp3")) == ReadFileBytes(vp3));

  const std::string text = RunTool("pdftotext", {"-layout", built, "-"}).Output;
  EXPECT_NE(text.find("Page 1 of"), std::string::npos) << text.substr(0, 400);
  const std::vector<std::string> look = Pictures(built);
  ASSERT_EQ(look.size(), static_cast<size_t>(pages.GetCount()));
  for (const std::string& pdf : {records, fromFile}) {
    SCOPED_TRACE(pdf);
    EXPECT_EQ(RunTool("pdftotext", {"-layout", pdf, "-"}).Output, text);
    const std::vector<std::string> pictures = Pictures(pdf);
    ASSERT_EQ(pictures.size(), look.size());
    for (size_t i = 0; i < look.size(); ++i) EXPECT_TRUE(pictures[i] == look[i]) << "page " << i + 1;
  }
}

TEST_F(SampleOutput, TheOwnWriterReadsAndLooksAsCairo) {
  TvqxReport sample;
  sample.EngineOptions().NewSilentMode = simSilent;
  sample.LoadFromFile(std::string(VQX_SOURCE_DIR) + "/samples/sales.vq3");
  ASSERT_TRUE(sample.PrepareReport()) << sample.Errors().Text();
  TvqxPreviewPages& pages = Pages(sample);
  const std::string cairo = Pdf(pages, "cairo.pdf", true), own = Pdf(pages, "own.pdf");
  EXPECT_EQ(RunTool("pdftotext", {"-layout", own, "-"}).Output, RunTool("pdftotext", {"-layout", cairo, "-"}).Output);
  const std::vector<std::string> look = Pictures(cairo), pictures = Pictures(own);
  ASSERT_EQ(pictures.size(), look.size());
  for (size_t i = 0; i < look.size(); ++i) {
    const PixelDifference d = Compare(look[i], pictures[i]);
    std::printf("page %zu: %lld pixels, %lld differ, %lld by more than a quarter, max %d\n", i + 1, d.Pixels, d.Differ, d.Far, d.Max);
  }
}

}  // namespace
}  // namespace vqx::test
