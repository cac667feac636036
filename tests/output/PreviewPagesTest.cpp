// The prepared-page store: difference records, rebuilding pages, the page cache, the swap of
// page elements to the temporary file, anchors and the outline, and .vp3 round trips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "output/vqxTextExport.h"
#include "platform/vqxFont.h"
#include "report/vqxLineView.h"
#include "report/vqxXML.h"
#include "tests/output/PreparedPagesFixture.h"

namespace vqx::test {
namespace {

// Writes the whole store to memory so that two saves can be compared byte for byte. When the
// report's Compressed option is set, the result is the packed file.
std::string Save(TvqxPreviewPages& pages) {
  MemoryStream m;
  pages.SaveToStream(m);
  return m.TakeData();
}

// The element of page `index` in the store's document.
const TvqxXMLItem& PageElement(TvqxPreviewPages& pages, int index) {
  // The root must hold a "previewpages" element, whose children stand in page order from 0.
  // Reaching an element this way does not read its content, so tests can ask Loaded() here without
  // changing the answer.
  const TvqxXMLItem& root = *pages.Document().Root();
  return *root.Items(static_cast<size_t>(root.Find("previewpages")))->Items(static_cast<size_t>(index));
}

// Where two saved documents part, with some text around it, for failure messages.
std::string FirstDifference(const std::string& a, const std::string& b) {
  // Stops at the end of the shorter text, so when one document is the start of the other, the
  // position given is the shorter one's length.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // i is unsigned, so subtracting 80 near the start would wrap round. A difference at byte 100
  // shows from byte 20, one at byte 50 from byte 0. As from never passes i, neither substr call
  // can throw.
  const size_t from = i > 80 ? i - 80 : 0;
  return "at byte " + std::to_string(i) + ":\n" + a.substr(from, 200) + "\n" + b.substr(from, 200);
}

// The reference cast throws std::bad_cast for an object that is not a text, which fails the
// calling test. Expected values carry a final "\r\n" because a text that was set without a line
// end reads back with one.
std::string MemoText(const TvqxComponent& c) { return dynamic_cast<const TvqxMemoView&>(c).Text(); }

// Checks the stored records themselves, before any page is rebuilt from them. The fixture's source
// band stands at top 40 with empty cells.
TEST_F(PreparedPages, RecordsHoldOnlyWhatDiffersFromTheSource) {
  Build(3);
  ASSERT_EQ(pages->GetCount(), 1);
  const TvqxXMLItem& p = PageElement(*pages, 0);
  EXPECT_EQ(p.Name(), "page0");
  ASSERT_EQ(p.Count(), 4u);  // the title and three rows
  // The title never changed: a band writes its top, the text object only its text.
  const TvqxXMLItem& titleItem = *p.Items(0);
  // Record names are dictionary keys; the dictionary leads from a key back to the source object.
  EXPECT_EQ(pages->Dictionary().GetSourceName(titleItem.Name()), "Page0.ReportTitle1");
  ASSERT_EQ(titleItem.Count(), 1u);
  // The heading still has the text of its source and it is written all the same: text is not left
  // out for being equal, as places are.
  EXPECT_EQ(titleItem.Items(0)->Text(), " u=\"Customers\"");
  // Rows move down: the band writes its new top; cells write their text and nothing else.
  const TvqxXMLItem& row2 = *p.Items(3);
  // Item 0 is the title, so row 2 is item 3. Its top is 40 + 2 * 20 = 80, which differs from the
  // source's 40 and so has to be written.
  EXPECT_NE(row2.Text().find(" t=\"80\""), std::string::npos) << row2.Text();
  EXPECT_EQ(row2.Items(1)->Text(), " u=\"r2c1\"");
  EXPECT_EQ(pages->Dictionary().GetSourceName(row2.Items(1)->Name()), "Page0.Memo2");
}

// A text object's display format is its source's as a rule, made or not when the engine
// formats a value: only one that differs reaches the record, and records written with the
// format every time (as files of earlier builds have them) build the same objects.
TEST_F(PreparedPages, ADisplayFormatReachesTheRecordOnlyWhenItDiffersFromTheSource) {
  memos[1]->DisplayFormat().Kind = fkNumeric;
  memos[1]->DisplayFormat().FormatStr = "%2.2f";
  pages->Initialize();
  pages->AddSourcePage(page);
  pages->AddPage(page);
  // Row 0 as the template has it (the first cell's format made by asking for it), row 1 with
  // another format in the second cell.
  for (int row = 0; row < 2; ++row) {
    band->SetTop(40 + row * kRowHeight);
    memos[0]->DisplayFormat();
    memos[1]->DisplayFormat().FormatStr = row == 0 ? "%2.2f" : "%2.3f";
    for (int col = 0; col < 3; ++col) memos[col]->SetText(Cell(row, col));
    pages->AddObject(band);
  }
  pages->Finish();
  const TvqxXMLItem& p = PageElement(*pages, 0);
  ASSERT_EQ(p.Count(), 2u);
  EXPECT_EQ(p.Items(0)->Items(0)->Text(), " u=\"r0c0\"");
  EXPECT_EQ(p.Items(0)->Items(1)->Text(), " u=\"r0c1\"");
  EXPECT_NE(p.Items(1)->Items(1)->Text().find("DisplayFormat.FormatStr=\"%2.3f\""), std::string::npos);
  // The way earlier builds wrote every cell.
  TvqxXMLItem& old = *p.Items(0)->Items(1);
  old.SetText(old.Text() + " DisplayFormat.Kind=\"1\" DisplayFormat.DecimalSeparator=\"\"" +
              " DisplayFormat.ThousandSeparator=\"\" DisplayFormat.FormatStr=\"%2.2f\"");
  const TvqxReportPage& built = *pages->GetPage(0);
  const auto format = [&](int row, int col) {
    return dynamic_cast<TvqxMemoView&>(*built.Objects()[static_cast<size_t>(row)]->Objects()[static_cast<size_t>(col)])
        .DisplayFormat();
  };
  EXPECT_EQ(format(0, 0).Kind, fkText);
  EXPECT_EQ(format(0, 1).Kind, fkNumeric);
  EXPECT_EQ(format(0, 1).FormatStr, "%2.2f");
  EXPECT_EQ(format(1, 1).FormatStr, "%2.3f");
}

TEST_F(PreparedPages, PropertiesWithoutAHandWrittenRuleStillReachTheRecord) {
  // A line has no difference rule of its own beyond the view's: what it publishes itself
  // comes from its reflection table.
  auto* line = new TvqxLineView(band);
  line->SetName("Line1");
  line->SetBounds(0, 19, 600, 0);
  pages->Initialize();
  pages->AddSourcePage(page);
  pages->AddPage(page);
  line->SetArrowEnd(true);
  line->SetArrowLength(12);
  memos[0]->SetText("x");
  pages->AddObject(band);
  const TvqxXMLItem& row = *PageElement(*pages, 0).Items(0);
  ASSERT_EQ(row.Count(), 4u);
  const std::string record = row.Items(3)->Text();
  EXPECT_NE(record.find(" ArrowEnd=\"1\""), std::string::npos) << record;
  EXPECT_NE(record.find(" ArrowLength=\"12\""), std::string::npos) << record;
  EXPECT_EQ(record.find("ArrowWidth"), std::string::npos) << record;
  // Text objects keep exactly their rule.
  EXPECT_EQ(row.Items(0)->Text(), " u=\"x\"");
  const auto& rebuilt = dynamic_cast<const TvqxLineView&>(*pages->GetPage(0)->Objects()[0]->Objects()[3]);
  EXPECT_TRUE(rebuilt.ArrowEnd());
  EXPECT_EQ(rebuilt.ArrowLength(), 12);
  EXPECT_FALSE(rebuilt.ArrowStart());
}

TEST_F(PreparedPages, PagesRebuildWithTheirObjectsTextsAndPlaces) {
  // 45 rows at 20 to a page give pages of 20, 20 and 5 rows.
  Build(45, 20);
  ASSERT_EQ(pages->GetCount(), 3);
  TvqxReportPage* p = pages->GetPage(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PaperWidth(), page->PaperWidth());
  EXPECT_EQ(p->LeftMargin(), 10);
  // The title and 20 rows, each band with its three cells.
  ASSERT_EQ(p->Objects().Count(), 21u);
  const TvqxComponent& row = *p->Objects()[5];  // row 24: the fifth of page two
  EXPECT_EQ(row.Name(), "MasterData1");
  EXPECT_DOUBLE_EQ(row.Top(), 40 + 4 * kRowHeight);
  ASSERT_EQ(row.Objects().Count(), 3u);
  EXPECT_EQ(MemoText(*row.Objects()[2]), Cell(24, 2) + "\r\n");
  // The left edge is not in the record; it comes from the source object, 10 + 200 * 2 = 410.
  EXPECT_DOUBLE_EQ(row.Objects()[2]->Left(), 410);
  // A page number outside the store gives a null page, and further down a zero size, not an
  // exception.
  EXPECT_EQ(pages->GetPage(3), nullptr);
  EXPECT_EQ(pages->GetPage(-1), nullptr);
  // 210 x 297 mm is 793.7 x 1122.5 pixels, rounded to 794 x 1123.
  EXPECT_EQ(pages->GetPageSize(0), (TvqxPageSize{794, 1123}));  // A4 at 96 per inch
  EXPECT_EQ(pages->GetPageSize(7), (TvqxPageSize{0, 0}));
}

TEST_F(PreparedPages, SavingTwiceGivesTheSameBytesAndLoadingGivesThemBack) {
  Build(45, 20);
  // Build leaves the last page current, so both the anchor and the outline entry land on page
  // index 2. The ampersand in the entry's text also has to survive XML escaping.
  pages->AddAnchor("second", 0);
  pages->Outline().AddItem("Rows & more", 40);
  const std::string first = Save(*pages);
  EXPECT_EQ(Save(*pages), first);
  EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport>", 0), 0u);

  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(first);
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.GetCount(), 3);
  const std::string again = Save(loaded);
  // Compared with EXPECT_TRUE so that a failure prints the short extract around the difference and
  // not two whole documents.
  EXPECT_TRUE(again == first) << FirstDifference(again, first);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(TvqxTextExport::PageText(*loaded.GetPage(i), 3), TvqxTextExport::PageText(*pages->GetPage(i), 3));
  // Anchor names are found whatever their case, and anchor pages count from 1: index 2 is reported
  // as 3. The outline below counts the same page from 0.
  EXPECT_EQ(loaded.GetAnchorPage("SECOND"), 3);
  std::string text;
  int pageNo = -1, top = -1;
  // GetItem reads at the tree's current level, so the tree is put back at its root first.
  loaded.OutlineTree().LevelRoot();
  ASSERT_TRUE(loaded.Outline().GetItem(0, text, pageNo, top));
  EXPECT_EQ(text, "Rows & more");
  EXPECT_EQ(pageNo, 2);
  EXPECT_EQ(top, 40);
}

TEST_F(PreparedPages, PartialLoadingReadsPagesWhenFirstNeeded) {
  Build(100, 20);
  const std::string saved = Save(*pages);
  MemoryStream in(saved);  // kept open while the pages are used
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  loaded.LoadFromStream(in, true);
  ASSERT_EQ(loaded.GetCount(), 5);
  // Has to come before GetPage(3), which reads the element in.
  EXPECT_FALSE(PageElement(loaded, 3).Loaded());
  // Object 0 is the title, so object 1 is the page's first row: 3 * 20 = row 60.
  EXPECT_EQ(MemoText(*loaded.GetPage(3)->Objects()[1]->Objects()[1]), Cell(60, 1) + "\r\n");
  // Pages not yet read must be fetched from the open stream while saving, or the file would come
  // out short.
  EXPECT_EQ(Save(loaded), saved);
}

TEST_F(PreparedPages, PackedFilesLoadBackAndStayStable) {
  Build(10);
  report.ReportOptions().Compressed = true;
  const std::string packed = Save(*pages);
  ASSERT_GE(packed.size(), 2u);
  // 0x1f is the first byte of the gzip signature. The cast is needed because plain char may be
  // signed.
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
  EXPECT_EQ(Save(*pages), packed);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  // The second report is not told that the file is packed; loading has to recognise it from the
  // content.
  MemoryStream in(packed);
  loaded.LoadFromStream(in);
  EXPECT_EQ(TvqxTextExport::PageText(*loaded.GetPage(0), 1), TvqxTextExport::PageText(*pages->GetPage(0), 1));
}

TEST_F(PreparedPages, TheCacheKeepsTheMostRecentlyUsedPagesFirstAndTheLockedPageInFront) {
  report.PreviewOptions().PagesInCache = 3;
  Build(100, 10);
  // With room for three, the cache goes 0; 1 0; 2 1 0; 0 2 1; 3 0 2. Asking for page 0 again moves
  // it to the front, so page 1 is the one that drops out for page 3.
  for (int i : {0, 1, 2, 0, 3}) pages->GetPage(i);
  EXPECT_EQ(pages->CachedPages(), (std::vector<int>{3, 0, 2}));
  // The lock applies to the page asked for last, which stands at the front. Until UnlockPage the
  // other pages share the two places behind it.
  pages->LockPage();  // page 3
  TvqxReportPage* locked = pages->GetPage(3);
  for (int i : {4, 5, 6, 7}) pages->GetPage(i);
  EXPECT_EQ(pages->CachedPages(), (std::vector<int>{3, 7, 6}));
  EXPECT_EQ(pages->GetPage(3), locked);  // never rebuilt while locked
  pages->GetPage(6);
  EXPECT_EQ(pages->CachedPages(), (std::vector<int>{3, 6, 7}));
  // Unlocked, page 3 ages like the others: 3 6 7 becomes 8 3 6 and then 9 8 3.
  pages->UnlockPage();
  for (int i : {8, 9}) pages->GetPage(i);
  EXPECT_EQ(pages->CachedPages(), (std::vector<int>{9, 8, 3}));
}

TEST_F(PreparedPages, PagesSwapToTheTemporaryFileAndComeBackUnchanged) {
  report.EngineOptions().UseFileCache = true;
  report.EngineOptions().MaxMemSize = 1;
  // A small cache makes the paging below rebuild pages from their elements, which may have to come
  // from the file, rather than hand out built ones.
  report.PreviewOptions().PagesInCache = 2;
  Build(6000, 20);  // 300 pages, about 1.5 MB of records
  ASSERT_EQ(pages->GetCount(), 300);
  const TvqxXMLItem& root = *pages->Document().Root();
  const TvqxXMLItem& items = *root.Items(static_cast<size_t>(root.Find("previewpages")));
  // The first two pages never leave memory; earlier pages did once a megabyte was added.
  EXPECT_TRUE(items.Items(0)->Loaded());
  EXPECT_TRUE(items.Items(1)->Loaded());
  EXPECT_FALSE(items.Items(2)->Loaded());
  EXPECT_FALSE(items.Items(150)->Loaded());
  EXPECT_TRUE(items.Items(299)->Loaded());
  EXPECT_GT(pages->Document().TempFileSize(), 300000);

  // Paging through reads pages back; a page read back and evicted again is not written twice.
  std::int64_t swapped = 0;
  for (int round = 0; round < 3; ++round) {
    // 43 different pages a round against two cache places, so each visit builds its page anew.
    for (int i = 0; i < 300; i += 7) {
      const TvqxReportPage* p = pages->GetPage(i);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(MemoText(*p->Objects()[1]->Objects()[0]), Cell(i * 20, 0) + "\r\n");
    }
    // Measured after the second round, when every page visited has been read and evicted at least
    // once. The third round must then add nothing to the file.
    if (round == 1) swapped = pages->Document().TempFileSize();
  }
  EXPECT_EQ(pages->Document().TempFileSize(), swapped);

  // Saving reads the swapped pages back: the file is what the same pages give without a swap.
  const std::string withSwap = Save(*pages);
  // The switch is turned off before the rebuild, so the second set of pages is made wholly in
  // memory and serves as the reference.
  report.EngineOptions().UseFileCache = false;
  pages->Clear();
  Build(6000, 20);
  const std::string withoutSwap = Save(*pages);
  EXPECT_TRUE(withoutSwap == withSwap) << FirstDifference(withoutSwap, withSwap);
}

// Without the file cache too, the store holds no more than its bounds in memory, however
// many pages: page elements past the held bytes go to the swap file while pages are added,
// and built pages past the cache's bytes leave the cache (their elements with them).
TEST_F(PreparedPages, MemoryStaysWithinTheBoundsWhateverTheNumberOfPages) {
  ASSERT_FALSE(report.EngineOptions().UseFileCache);
  TvqxPreviewPagesLimits limits;
  limits.MaxHeldBytes = 60000;  // some ten pages of records
  limits.MaxCacheBytes = 20000;
  pages->SetLimits(limits);
  const TvqxXMLItem& root = *pages->Document().Root();
  const TvqxXMLItem& items = *root.Items(static_cast<size_t>(root.Find("previewpages")));
  const auto loaded = [&items] {
    int n = 0;
    for (const TvqxXMLItem* item : items.Children()) n += item->Loaded() && item->Count() > 0;
    return n;
  };
  Build(6000, 20);  // 300 pages
  ASSERT_EQ(pages->GetCount(), 300);
  EXPECT_LE(loaded(), 15);
  EXPECT_LE(pages->XMLSize(), 60000 + 20000);  // and the page being added
  EXPECT_GT(pages->Document().TempFileSize(), 300000);

  int mostLoaded = 0;
  size_t mostCached = 0;
  for (int i = 0; i < 300; ++i) {
    const TvqxReportPage* p = pages->GetPage(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemoText(*p->Objects()[1]->Objects()[0]), Cell(i * 20, 0) + "\r\n");
    EXPECT_TRUE(pages->CachedBytes() <= 20000 || pages->CachedPages().size() == 1) << i;
    mostLoaded = std::max(mostLoaded, loaded());
    mostCached = std::max(mostCached, pages->CachedPages().size());
  }
  EXPECT_LE(mostLoaded, 20);
  EXPECT_LT(mostCached, 50u);  // fewer than PagesInCache would keep
}

// Pictures past the memory allowed go to a private temporary file, as with the file cache,
// and read back the same; the file goes with the pictures.
TEST_F(PreparedPages, PicturesPastTheirMemoryGoToAFile) {
  TvqxPictureCache& cache = pages->PictureCache();
  cache.SetMaxMemoryBytes(1000);
  std::vector<std::string> stored;
  for (int i = 0; i < 10; ++i) {
    stored.push_back(std::string(300, static_cast<char>('a' + i)));
    EXPECT_EQ(cache.AddBytes(stored.back()), i + 1);
    EXPECT_LE(cache.MemoryBytes(), 1000);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cache.Bytes(i + 1), stored[static_cast<size_t>(i)]) << i;
  cache.Clear();
  EXPECT_EQ(cache.MemoryBytes(), 0);
}

TEST_F(PreparedPages, ASwapFileThatWouldPassItsLimitStopsTheBuildWithAClearError) {
  report.EngineOptions().UseFileCache = true;
  report.EngineOptions().MaxMemSize = 1;
  TvqxPreviewPagesLimits limits;
  // Well below the 300000 bytes that the same build swaps out when nothing limits it, so the limit
  // is certain to be reached.
  limits.MaxSwapBytes = 200000;
  pages->SetLimits(limits);
  try {
    Build(6000, 20);
    FAIL() << "the swap file grew past its limit";
  } catch (const EVqxError& e) {
    EXPECT_NE(std::string(e.what()).find("temporary file would grow beyond 200000 bytes"), std::string::npos) << e.what();
  }
  // The size is checked before the write, so the file has not passed the limit even after the
  // failure.
  EXPECT_LE(pages->Document().TempFileSize(), 200000);
}

TEST_F(PreparedPages, SeveralFormatsAndHighlightsOfATextComeBackOnBuiltPages) {
  // Formats and highlights are added before Build, so they are already in the template when the
  // source page is copied.
  TvqxMemoView& m = *memos[1];
  for (auto [kind, picture] : {std::pair{fkNumeric, "%2.2f"}, std::pair{fkDateTime, "dd.mm.yyyy"}}) {
    auto& f = static_cast<TvqxFormat&>(*m.Formats().Add());
    f.Kind = kind;
    f.FormatStr = picture;
  }
  for (auto [condition, colour] : {std::pair{"Value > 1", 255}, std::pair{"Value < 0", 65280}}) {
    auto& h = static_cast<TvqxHighlight&>(*m.Highlights().Add());
    h.Condition = condition;
    h.Font().SetColor(colour);
    h.ApplyFrame = true;
  }
  Build(25, 20);
  // Looks at the first and the last row of a page: objects 1 and 20 on the full page, 1 and 5 on
  // the second. An ASSERT in here leaves only the lambda, not the test.
  const auto check = [](const TvqxReportPage& p) {
    for (const TvqxComponent* row : {p.Objects()[1], p.Objects()[p.Objects().Count() - 1]}) {
      auto& built = dynamic_cast<TvqxMemoView&>(*row->Objects()[1]);
      ASSERT_EQ(built.Formats().Count(), 2u);
      EXPECT_EQ(built.Formats()[1].Kind, fkDateTime);
      EXPECT_EQ(built.Formats()[1].FormatStr, "dd.mm.yyyy");
      EXPECT_EQ(built.Formats()[0].FormatStr, "%2.2f");
      ASSERT_EQ(built.Highlights().Count(), 2u);
      EXPECT_EQ(built.Highlights()[1].Condition, "Value < 0");
      EXPECT_EQ(built.Highlights()[1].Font().Color(), 65280);
      EXPECT_TRUE(built.Highlights()[0].ApplyFrame);
      // The cells beside keep what they had.
      EXPECT_EQ(dynamic_cast<TvqxMemoView&>(*row->Objects()[0]).Formats().Count(), 0u);
    }
  };
  check(*pages->GetPage(0));
  check(*pages->GetPage(1));
  const std::string saved = Save(*pages);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(saved);
  loaded.LoadFromStream(in);
  check(*loaded.GetPage(1));
  EXPECT_EQ(Save(loaded), saved);
}

TEST_F(PreparedPages, APagesOwnSizeAndColumnStateComeBackWhenItIsBuiltAndLoaded) {
  Build(100, 20);
  pages->GetPage(3);  // built before its size changes
  // Page 3 is already in the cache, so the new size must reach the built page as well as the
  // stored element.
  pages->UpdatePageDimension(3, 500, 2000);
  // UpdatePageLastColumn and GetLastColumnPos work on the current page, while UpdatePageDimension
  // takes a page index. SetCurPage must therefore come before each column call.
  pages->SetCurPage(2);
  pages->UpdatePageLastColumn(2, 120.5, false);
  pages->SetCurPage(4);
  pages->UpdatePageLastColumn(0, 0, true);
  const auto check = [&](TvqxPreviewPages& p) {
    EXPECT_EQ(p.GetPageSize(3), (TvqxPageSize{500, 2000}));
    EXPECT_EQ(p.GetPageSize(2), (TvqxPageSize{794, 1123}));
    const TvqxReportPage* built = p.GetPage(3);
    // A page with a size of its own no longer has the template's paper size, while page 2 below
    // still does.
    EXPECT_EQ(built->PaperSize(), 256);
    EXPECT_DOUBLE_EQ(built->Width(), 500);
    EXPECT_DOUBLE_EQ(built->Height(), 2000);
    EXPECT_DOUBLE_EQ(built->LeftMargin(), 10);
    EXPECT_EQ(p.GetPage(2)->PaperSize(), page->PaperSize());
    int column = -1;
    double position = -1;
    p.SetCurPage(2);
    p.GetLastColumnPos(column, position);
    EXPECT_EQ(column, 2);
    EXPECT_DOUBLE_EQ(position, 120.5);
    p.SetCurPage(4);
    p.GetLastColumnPos(column, position);
    EXPECT_EQ(column, 0);
    EXPECT_DOUBLE_EQ(position, 0);
    p.SetCurPage(1);
    // Set back to -1 so that the zeros expected for a page without column state must come from the
    // call and not from page 4's answer.
    column = position = -1;
    p.GetLastColumnPos(column, position);
    EXPECT_EQ(column, 0);
    EXPECT_DOUBLE_EQ(position, 0);
  };
  check(*pages);
  const std::string saved = Save(*pages);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(saved);
  loaded.LoadFromStream(in, true);
  check(loaded);
}

TEST_F(PreparedPages, ASwappedPageKeepsTheSizeAndColumnWrittenOnIt) {
  report.EngineOptions().UseFileCache = true;
  report.EngineOptions().MaxMemSize = 1;
  report.PreviewOptions().PagesInCache = 2;
  Build(6000, 20);
  // Both pages must be out of memory at this point, or the test would not show that an update
  // reads the element back before writing on it.
  ASSERT_FALSE(PageElement(*pages, 150).Loaded());
  pages->UpdatePageDimension(150, 600, 900);
  pages->SetCurPage(151);
  ASSERT_FALSE(PageElement(*pages, 151).Loaded());
  pages->UpdatePageLastColumn(3, 44, false);
  // Paging on swaps them out and back again.
  for (int i = 140; i < 170; ++i) pages->GetPage(i);
  EXPECT_EQ(pages->GetPageSize(150), (TvqxPageSize{600, 900}));
  EXPECT_DOUBLE_EQ(pages->GetPage(150)->Width(), 600);
  pages->SetCurPage(151);
  // The title and 20 rows: making an earlier page current counts the records on that page.
  EXPECT_EQ(pages->GetCurPosition(), 21);
  int column = 0;
  double position = 0;
  pages->GetLastColumnPos(column, position);
  EXPECT_EQ(column, 3);
  EXPECT_DOUBLE_EQ(position, 44);
}

TEST_F(PreparedPages, AnchorsAndEditing) {
  Build(45, 20);
  // An unknown anchor gives page 1, the same answer as an anchor on the first page.
  EXPECT_EQ(pages->GetAnchorPage("nowhere"), 1);
  // Deleting pages down to the last one, which stays.
  pages->DeletePage(0);
  // The pages move up after each deletion, so index 0 twice removes rows 0 to 39 and leaves the
  // page that starts with row 40.
  pages->DeletePage(0);
  ASSERT_EQ(pages->GetCount(), 1);
  pages->DeletePage(0);
  EXPECT_EQ(pages->GetCount(), 1);
  EXPECT_EQ(MemoText(*pages->GetPage(0)->Objects()[1]->Objects()[0]), Cell(40, 0) + "\r\n");
}

TEST_F(PreparedPages, AModifiedPageIsStoredWholeAndSurvivesSavingAndLoading) {
  Build(25, 20);
  TvqxReportPage* p = pages->GetPage(0);
  // Constructing the text with the page as parent makes it one of the page's objects, so
  // ModifyPage stores it with the rest.
  auto* extra = new TvqxMemoView(p);
  extra->SetName("Note");
  extra->SetBounds(5, 700, 300, 20);
  extra->SetText("edited in the preview");
  pages->ModifyPage(0, p);
  // The name tells the two kinds of element apart: "page0" holds differences from a source page,
  // the class name a complete page.
  EXPECT_EQ(PageElement(*pages, 0).Name(), "TvqxReportPage");
  const std::string saved = Save(*pages);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(saved);
  loaded.LoadFromStream(in);
  const std::string text = TvqxTextExport::PageText(*loaded.GetPage(0), 2);
  EXPECT_NE(text.find("edited in the preview"), std::string::npos) << text;
  EXPECT_NE(text.find(Cell(19, 2)), std::string::npos) << text;
  EXPECT_EQ(Save(loaded), saved);
}

TEST_F(PreparedPages, AChangedObjectKeepsItsChangeThroughEvictionTheSwapAndSaving) {
  report.EngineOptions().UseFileCache = true;
  report.EngineOptions().MaxMemSize = 1;
  report.PreviewOptions().PagesInCache = 2;
  Build(6000, 20);  // 300 pages, most of them swapped out
  ASSERT_FALSE(PageElement(*pages, 150).Loaded());
  // row and cell belong to the built page, and the cache holds only two. Both edits are made and
  // handed to ModifyObject before another page is asked for.
  TvqxComponent* row = pages->GetPage(150)->Objects()[1];
  auto& cell = dynamic_cast<TvqxMemoView&>(*row->Objects()[1]);
  cell.SetText("changed in the preview");
  cell.SetLeft(333);
  pages->ModifyObject(&cell);
  row->SetTop(row->Top() + 7);
  pages->ModifyObject(row);
  // The copy in the temporary file is now out of date, so the element may not be dropped from
  // memory. The check after the paging below confirms that it stayed loaded.
  EXPECT_FALSE(PageElement(*pages, 150).Unloadable());

  const auto check = [](TvqxPreviewPages& p) {
    const TvqxComponent& r = *p.GetPage(150)->Objects()[1];
    // Page 150 starts with row 150 * 20 = 3000 at top 40, moved down by 7; page 151 starts with
    // row 3020.
    EXPECT_DOUBLE_EQ(r.Top(), 40 + 7);
    EXPECT_EQ(MemoText(*r.Objects()[1]), "changed in the preview\r\n");
    EXPECT_DOUBLE_EQ(r.Objects()[1]->Left(), 333);
    // The objects beside and the rows below are as they were.
    EXPECT_EQ(MemoText(*r.Objects()[0]), Cell(3000, 0) + "\r\n");
    EXPECT_EQ(r.Objects().Count(), 3u);
    EXPECT_EQ(MemoText(*p.GetPage(150)->Objects()[2]->Objects()[1]), Cell(3001, 1) + "\r\n");
    EXPECT_EQ(MemoText(*p.GetPage(151)->Objects()[1]->Objects()[1]), Cell(3020, 1) + "\r\n");
  };
  // Paging on evicts the page and swaps its neighbours out and in again.
  for (int round = 0; round < 2; ++round)
    for (int i = 120; i < 200; ++i) pages->GetPage(i);
  check(*pages);
  EXPECT_TRUE(PageElement(*pages, 150).Loaded());

  const std::string saved = Save(*pages);
  TvqxReport other;
  other.EngineOptions().UseFileCache = true;
  other.PreviewOptions().PagesInCache = 2;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(saved);
  loaded.LoadFromStream(in, true);
  check(loaded);
}

TEST_F(PreparedPages, AChangedObjectOnAPageStoredWholeRewritesThatPage) {
  Build(25, 20);
  // Page 1 becomes a complete page here, so the later ModifyObject has no difference record to
  // update and must write the page again.
  pages->ModifyPage(1, pages->GetPage(1));
  auto& cell = dynamic_cast<TvqxMemoView&>(*pages->GetPage(1)->Objects()[2]->Objects()[0]);
  cell.SetText("edited twice");
  pages->ModifyObject(&cell);
  EXPECT_EQ(PageElement(*pages, 1).Name(), "TvqxReportPage");
  pages->GetPage(0);
  // With the cache empty, the next GetPage(1) has to build from the stored element; otherwise it
  // could hand back the very object that was edited.
  pages->Finish();  // empties the cache
  EXPECT_EQ(MemoText(*pages->GetPage(1)->Objects()[2]->Objects()[0]), "edited twice\r\n");
  const std::string saved = Save(*pages);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream in(saved);
  loaded.LoadFromStream(in);
  EXPECT_EQ(MemoText(*loaded.GetPage(1)->Objects()[2]->Objects()[0]), "edited twice\r\n");
  EXPECT_EQ(MemoText(*loaded.GetPage(1)->Objects()[3]->Objects()[0]), Cell(22, 0) + "\r\n");
}

TEST_F(PreparedPages, AnotherReportsPagesAnchorsAndOutlineAreAppendedWithTheirPagesShifted) {
  // The report to append: three pages (20, 20 and 5 rows), an anchor and a nested outline on
  // its last page.
  Build(45, 20);
  pages->AddAnchor("third", 60);
  pages->Outline().AddItem("Rows", 40);
  // The second entry goes beneath the first, which is why the check further down needs
  // LevelDown(0) to reach it.
  pages->Outline().AddItem("Row 41", 60);
  TvqxReport appended;
  auto& source = static_cast<TvqxPreviewPages&>(*appended.PreviewPages());
  MemoryStream in(Save(*pages));
  source.LoadFromStream(in);

  pages->Clear();
  Build(3, 20);  // one page of our own
  pages->AddAnchor("own", 0);
  pages->AddFrom(appended);
  ASSERT_EQ(pages->GetCount(), 4);
  for (int i = 1; i < 4; ++i) {
    // The appended pages are stored whole, so they do not depend on source pages of the report
    // they came from.
    EXPECT_EQ(PageElement(*pages, i).Name(), "TvqxReportPage");
    EXPECT_EQ(TvqxTextExport::PageText(*pages->GetPage(i), 3), TvqxTextExport::PageText(*source.GetPage(i - 1), 3));
  }
  EXPECT_EQ(pages->GetAnchorPage("own"), 1);
  // One page stands in front, so anchor page 3 becomes 4, and outline page 2, counted from 0,
  // becomes 3. The positions on the page stay as they were.
  EXPECT_EQ(pages->GetAnchorPage("third"), 4);
  EXPECT_EQ(pages->FindAnchor("third")->GetProp("top"), "60");
  std::string text;
  int pageNo = -1, top = -1;
  pages->OutlineTree().LevelRoot();
  ASSERT_TRUE(pages->Outline().GetItem(0, text, pageNo, top));
  EXPECT_EQ(text, "Rows");
  EXPECT_EQ(pageNo, 3);
  pages->OutlineTree().LevelDown(0);
  ASSERT_TRUE(pages->Outline().GetItem(0, text, pageNo, top));
  EXPECT_EQ(text, "Row 41");
  EXPECT_EQ(pageNo, 3);
  EXPECT_EQ(top, 60);
  // The next report goes on below the last row of the appended one.
  EXPECT_EQ(pages->CurPage(), 3);
  // The last appended page has five rows below the title, so its content ends at 40 + 5 * 20 =
  // 140.
  EXPECT_DOUBLE_EQ(pages->GetLastY(), 40 + 5 * kRowHeight);

  // Kept through saving; appending a store to itself doubles it.
  const std::string saved = Save(*pages);
  TvqxReport other;
  auto& loaded = static_cast<TvqxPreviewPages&>(*other.PreviewPages());
  MemoryStream again(saved);
  loaded.LoadFromStream(again);
  ASSERT_EQ(loaded.GetCount(), 4);
  EXPECT_EQ(TvqxTextExport::PageText(*loaded.GetPage(3), 3), TvqxTextExport::PageText(*source.GetPage(2), 3));
  // Source and target are the same store, so the number of pages to copy must not grow with the
  // copies: 4 become 8.
  loaded.AddFrom(other);
  ASSERT_EQ(loaded.GetCount(), 8);
  EXPECT_EQ(TvqxTextExport::PageText(*loaded.GetPage(4), 3), TvqxTextExport::PageText(*loaded.GetPage(0), 3));
  // "third" now exists twice, on pages 4 and 8, and the lookup gives the later one.
  EXPECT_EQ(loaded.GetAnchorPage("third"), 8);
}

TEST_F(PreparedPages, TheFirstOfTwoPassesKeepsOnlyPlacesAndTheSecondWritesWhatOnePassWould) {
  Build(45, 20);
  const std::string onePass = Save(*pages);

  pages->Clear();
  report.EngineOptions().DoublePass = true;
  // The first build left the band at row 44's place, top 120. The source copy must be taken at 40
  // again, or the rows' differences would not match those of the single pass.
  band->SetTop(40);
  pages->Initialize();
  pages->AddSourcePage(page);
  pages->BeginPass();
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // What the first pass left: the rows' places, none of their texts.
      ASSERT_EQ(pages->GetCount(), 3);
      // Item 3 is the third row of page two, at 40 + 2 * 20 = 80.
      const TvqxXMLItem& row = *PageElement(*pages, 1).Items(3);
      EXPECT_NE(row.Text().find(" t=\"80\""), std::string::npos) << row.Text();
      EXPECT_EQ(row.Items(1)->Text(), "");
      EXPECT_DOUBLE_EQ(pages->GetLastY(), 40 + 5 * kRowHeight);
      // The first pass is cleared with its last page current, before the second pass adds pages of
      // its own.
      pages->SetCurPage(pages->GetCount() - 1);
      pages->ClearFirstPassPages();
    }
    for (int row = 0; row < 45; ++row) {
      if (row % 20 == 0) {
        pages->AddPage(page);
        pages->AddObject(title);
      }
      band->SetTop(40 + (row % 20) * kRowHeight);
      for (int col = 0; col < 3; ++col) memos[col]->SetText(Cell(row, col));
      pages->AddObject(band);
    }
  }
  pages->Finish();
  const std::string twoPasses = Save(*pages);
  // Only the part up to the end of the pages is compared, since what follows, such as the logical
  // page numbers, depends on the number of passes.
  const auto pagesOf = [](const std::string& saved) { return saved.substr(0, saved.find("</previewpages>")); };
  EXPECT_TRUE(pagesOf(twoPasses) == pagesOf(onePass)) << FirstDifference(twoPasses, onePass);
  // The page numbers the first pass counted, once, with the total it found.
  EXPECT_NE(twoPasses.find("<logicalpagenumbers><page n=\"1\" t=\"3\"/><page n=\"2\" t=\"3\"/><page n=\"3\" t=\"3\"/>"
                           "</logicalpagenumbers>"),
            std::string::npos);
}

TEST_F(PreparedPages, CutAndPasteMovesAGroupOfBandsToANewPlace) {
  Build(5, 20);
  const int before = pages->GetCurPosition();
  // The title and five rows. The position counts the current page's records, so it is also the
  // index at which the next one goes.
  ASSERT_EQ(before, 6);
  // Takes records 4 to the end, the rows at tops 100 and 120.
  pages->CutObjects(4);  // the last two rows
  EXPECT_EQ(pages->GetCurPosition(), 4);
  // The first band pasted goes to 300 and the next keeps its distance of 20, so the content ends
  // at 320 + 20 = 340.
  pages->PasteObjects(0, 300);
  EXPECT_EQ(pages->GetCurPosition(), 6);
  const TvqxReportPage* p = pages->GetPage(0);
  EXPECT_DOUBLE_EQ(p->Objects()[4]->Top(), 300);
  EXPECT_DOUBLE_EQ(p->Objects()[5]->Top(), 320);
  EXPECT_DOUBLE_EQ(pages->GetLastY(), 340);
}

}  // namespace
}  // namespace vqx::test
