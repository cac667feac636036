// Prepared-report files come from outside: each malformed or oversized file fails with an error
// that says what is wrong, and leaves the store empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "output/vqxPageSize.h"
#include "output/vqxTextExport.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/crypt/vqxZLib.h"
#include "tests/output/PreparedPagesFixture.h"

namespace vqx::test {
namespace {

// Saves a valid two-page report as text, damages a copy of it and checks that loading fails with a
// fitting message. ReplaceAll renames tags that must change together, and Replace edits one spot
// that has to be there. LoadError loads the result into a new report and turns the outcome into a
// string, empty for success. Tests that look at the store after a failure, or need a report with
// its own settings, load directly instead.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, or the loop would never end.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// Changes the first match only. A missing match fails the test, because the unchanged file would
// load well and the case would no longer test its damage.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class HostilePreparedReport : public PreparedPages {
protected:
  void SetUp() override {
    PreparedPages::SetUp();
    Build(6, 3);  // two pages
    MemoryStream m;
    pages->SaveToStream(m);
    good = m.TakeData();
  }
  // Loads `bytes` into a new store and builds and reads every page, as an export would.
  // The error of loading `bytes` and building every page (or, `drawn`, drawing every page, as
  // an export does).
  std::string LoadError(const std::string& bytes, const TvqxPreviewPagesLimits& limits = {}, bool drawn = false) {
    TvqxReport other;
    auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
    loaded.SetLimits(limits);
    try {
      MemoryStream in(bytes);
      loaded.LoadFromStream(in);
      for (int i = 0; i < loaded.GetCount(); ++i) {
        if (!drawn) {
          TvqxTextExport::PageText(*loaded.GetPage(i), loaded.GetCount());
          continue;
        }
        RecordingCanvas canvas;
        loaded.DrawPage(i, canvas, 1, 1, 0, 0);
      }
    } catch (const EVqxError& e) {
      return e.what();
    }
    return {};
  }
  std::string good;
};

// The control for the other tests: the unedited file loads, so their errors come from the edits.
TEST_F(HostilePreparedReport, TheGoodFileLoads) { EXPECT_EQ(LoadError(good), ""); }

TEST_F(HostilePreparedReport, MalformedFilesFailWithAClearError) {
  struct Case {
    const char* What;
    std::function<std::string(const std::string&)> Make;
    // Part of the expected message. An empty string is found in any message, so such a case asks
    // only for some error.
    const char* Error;
  };
  const Case cases[] = {
      {"not XML", [](const std::string&) { return std::string("PK\3\4 a zip file"); }, "Invalid file format"},
      {"another document", [](const std::string&) { return std::string("<?xml version=\"1.0\"?><styles/>"); },
       "root element is not \"preparedreport\""},
      {"truncated in a tag", [](const std::string& g) { return g.substr(0, g.find("<b1") + 3); }, "Invalid file format"},
      {"a page naming a source page that is not there",
       [](const std::string& g) { return ReplaceAll(ReplaceAll(g, "<page0>", "<page7>"), "</page0>", "</page7>"); },
       "names the source page 7"},
      {"a page element of no page class",
       [](const std::string& g) {
         // Opening and closing tags change together; otherwise the XML itself would be broken and
         // the class check never reached.
         return ReplaceAll(ReplaceAll(g, "<page0>", "<TvqxMemoView>"), "</page0>", "</TvqxMemoView>");
       },
       "is not a page class"},
      {"a dictionary name whose object does not exist",
       [](const std::string& g) { return Replace(g, "name=\"Page0.Memo2\"", "name=\"Page0.Nothing\""); },
       "which no source page holds"},
      {"a dictionary name on a page that does not exist",
       [](const std::string& g) { return Replace(g, "name=\"Page0.Memo2\"", "name=\"Page9.Memo2\""); },
       "which is no source page's object"},
      {"an object of an unknown class",
       [](const std::string& g) { return Replace(g, "<m2 u=\"r0c0\"", "<TvqxNoSuchView u=\"r0c0\""); },
       "unknown object \"TvqxNoSuchView\""},
      {"a report object inside a page",
       [](const std::string& g) { return Replace(g, "<m2 u=\"r0c0\"", "<TvqxReport u=\"r0c0\""); },
       "unknown object \"TvqxReport\""},
      {"a geometry that is not a number",
       [](const std::string& g) { return Replace(g, "<m2 u=\"r0c0\"", "<m2 l=\"wide\" u=\"r0c0\""); }, "wide"},
      {"a picture index beyond the picture cache",
       [](const std::string& g) { return Replace(g, "<m2 u=\"r0c0\"", "<TvqxPictureView ImageIndex=\"99\"/><m2 u=\"r0c0\""); },
       "picture 99"},
      {"a picture that is not hexadecimal",
       [](const std::string& g) { return Replace(g, "<picturecache/>", "<picturecache><item stream=\"XYZ\"/></picturecache>"); },
       ""},
  };
  for (const Case& c : cases) {
    const std::string error = LoadError(c.Make(good));
    // Needed besides the search below, which an empty expected text would pass even without an
    // error.
    EXPECT_FALSE(error.empty()) << c.What << ": loaded without an error";
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.What << ": " << error;
  }
}

TEST_F(HostilePreparedReport, LimitsBoundPagesObjectsNestingAndPictures) {
  TvqxPreviewPagesLimits few;
  // The good file has two pages, one more than allowed.
  few.MaxPages = 1;
  EXPECT_NE(LoadError(good, few).find("more than 1 pages"), std::string::npos);
  // Back to the defaults, so that the page limit does not fail the load first.
  few = {};
  // Three rows of three cells make nine objects on a page even before the heading is counted.
  few.MaxObjectsPerPage = 5;
  EXPECT_NE(LoadError(good, few).find("holds more than 5 objects"), std::string::npos);

  // Objects nested far deeper than any report nests them.
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<TvqxMemoView>";
  // As many closing tags as opening ones keep the XML well formed, so that the depth is the only
  // thing wrong.
  for (int i = 0; i < 100; ++i) deep += "</TvqxMemoView>";
  EXPECT_NE(LoadError(Replace(good, "<m2 u=\"r0c0\"", deep + "<m2 u=\"r0c0\"")).find("nest deeper than"),
            std::string::npos);

  few = {};
  // The stream below has ten hexadecimal digits, which make five bytes, one over the limit.
  few.MaxPictureBytes = 4;
  const std::string pictures = Replace(good, "<picturecache/>", "<picturecache><item stream=\"0102030405\"/></picturecache>");
  EXPECT_NE(LoadError(pictures, few).find("exceed the limit of 4 bytes"), std::string::npos);
}

TEST_F(HostilePreparedReport, APackedFileUnpacksOnlyWithinTheReportsLimit) {
  // Twenty megabytes of blanks inside an otherwise valid document pack to a few kilobytes.
  std::string big = Replace(good, "<previewpages>", "<previewpages>" + std::string(20 << 20, ' '));
  MemoryStream plain(big), packed;
  vqxCompressStream(plain, packed);
  TvqxReport other;
  // One mebibyte against more than twenty unpacked: the limit has to act on the unpacked size, as
  // the packed file is far below it.
  other.SetMaxUnpackedSize(1 << 20);
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  // Writing left the stream at its end; without going back the load would find no data and fail
  // for the wrong reason.
  packed.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStream(packed), EVqxError);
  EXPECT_EQ(loaded.GetCount(), 0);
}

// Small packed files that would make the store build far more than they hold (written by
// tools/make_hostile_vp3.py): each fails with the bound it meets, under the default limits.
TEST_F(HostilePreparedReport, SmallFilesThatWouldBuildHugelyFailAtTheirBound) {
  struct Case {
    const char* Seed;
    const char* Error;
  };
  const Case cases[] = {
      // A megabyte of text shown twenty thousand times on a page.
      {"hostile-texts.vp3", "page 1 would make more than 64 MB of objects"},
      // Twenty thousand dictionary names for one text of 64 KB.
      {"hostile-dictionary.vp3", "the dictionary's objects would make more than 64 MB"},
      // Three pictures of 36 million pixels, each shown ten times on a page.
      {"hostile-pictures.vp3", "page 1's pictures would take more than 100000000 pixels"},
  };
  for (const Case& c : cases) {
    const std::string bytes = ReadFileBytes(std::string(VQX_VP3_SEEDS) + "/" + c.Seed);
    EXPECT_LT(bytes.size(), 64u << 10) << c.Seed;
    EXPECT_NE(LoadError(bytes).find(c.Error), std::string::npos) << c.Seed << ": " << LoadError(bytes);
    // Drawing a page straight from its records holds to the same bounds.
    const std::string drawing = LoadError(bytes, {}, true);
    EXPECT_NE(drawing.find(c.Error), std::string::npos) << c.Seed << ": " << drawing;
  }
}

// A picture shown by many objects of a page is decoded once for it, and counts once.
TEST_F(HostilePreparedReport, APictureShownOftenIsDecodedOnceForItsPage) {
  MemoryStream packed(ReadFileBytes(std::string(VQX_VP3_SEEDS) + "/hostile-pictures.vp3")), plain;
  vqxDecompressStream(packed, plain);
  // All thirty objects of the seed's page show its first picture.
  std::string text = plain.TakeData();
  for (const char* other : {"ImageIndex=\"2\"", "ImageIndex=\"3\""}) text = ReplaceAll(text, other, "ImageIndex=\"1\"");
  TvqxPreviewPagesLimits limits;
  limits.MaxPagePixels = 36000000;
  EXPECT_EQ(LoadError(text, limits), "");
  limits.MaxPagePixels = 35999999;
  EXPECT_NE(LoadError(text, limits).find("page 1's pictures would take more than 35999999 pixels"), std::string::npos);
}

TEST_F(HostilePreparedReport, TheFuzzSeedsLoadDrawAndExport) {
  size_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VQX_VP3_SEEDS)) {
    // The hostile ones have a test of their own.
    if (entry.path().filename().string().rfind("hostile-", 0) == 0) continue;
    ++seeds;
    TvqxReport other;
    auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
    MemoryStream in(ReadFileBytes(entry.path().string()));
    loaded.LoadFromStream(in);
    ASSERT_GT(loaded.GetCount(), 0) << entry.path();
    std::string text;
    for (int i = 0; i < loaded.GetCount(); ++i) text += TvqxTextExport::PageText(*loaded.GetPage(i), loaded.GetCount());
    EXPECT_FALSE(text.empty()) << entry.path();
  }
  EXPECT_GE(seeds, 2u);
}

TEST_F(HostilePreparedReport, AFailedLoadLeavesTheStoreEmpty) {
  // Loads into the fixture's own store, which already holds two built pages. The zero counts below
  // therefore show that neither the earlier contents nor a half-read file stays behind.
  MemoryStream in(Replace(good, "name=\"Page0.Memo2\"", "name=\"Page0.Nothing\""));
  EXPECT_THROW(pages->LoadFromStream(in), EVqxError);
  EXPECT_EQ(pages->GetCount(), 0);
  EXPECT_EQ(pages->SourcePageCount(), 0);
  EXPECT_EQ(pages->Dictionary().Count(), 0u);
}

TEST_F(HostilePreparedReport, PaperSizesPastAnyPrinterDoNotReachTheExports) {
  // Ten kilometres of paper loads, but no export takes it.
  const std::string huge =
      Replace(Replace(good, "PaperWidth=\"210\"", "PaperWidth=\"10000000\""), "PaperSize=\"9\"", "PaperSize=\"256\"");
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(huge);
  // This load has to succeed, as the size is refused only when an export asks for it. 10000000 mm
  // is the ten kilometres.
  loaded.LoadFromStream(in);
  EXPECT_THROW(vqxCheckedPageSize(loaded, 0), EVqxError);
  // A width this large fails sooner, while loading or reading the pages; any message will do.
  EXPECT_NE(LoadError(Replace(good, "PaperWidth=\"210\"", "PaperWidth=\"1E300\"")), "");
}

// A packed file of empty elements (a few bytes each on disk, far more in memory) stops at the
// XML reader's element limit, before the tree is built.
TEST_F(HostilePreparedReport, TheXMLReaderStopsAtItsElementLimit) {
  std::string empties;
  for (int i = 0; i < 20000; ++i) empties += "<a/>";
  MemoryStream plain(Replace(good, "</preparedreport>", empties + "</preparedreport>")), packed;
  vqxCompressStream(plain, packed);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  loaded.Document().SetLimits({10000, 0});
  try {
    MemoryStream in(packed.TakeData());
    loaded.LoadFromStream(in);
    ADD_FAILURE() << "loaded";
  } catch (const EVqxError& e) {
    EXPECT_NE(std::string(e.what()).find(": the XML document holds more than 10000 elements"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(loaded.GetCount(), 0);
}

}  // namespace
}  // namespace vqx::test
