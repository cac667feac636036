/*
 * Checks the paper table, the geometry of report pages, and the links and saved form of bands.
 * Most tests build a small tree by passing the parent to each constructor, change it through
 * setters and read the derived values back. The template test goes further: it saves a tree, loads
 * the text into a second root and compares the two saves. Paper sizes and margins are in
 * millimetres, while page and band widths are in pixels. Links between objects are expected to
 * clear themselves when their target is deleted, so the tests delete targets directly.
 */
#include <gtest/gtest.h>

#include "base/vqxClassRegistry.h"
#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxPaper.h"
#include "report/vqxRegistration.h"
#include "report/vqxShapeView.h"

using namespace vqx;

TEST(Paper, StandardSizes) {
  double w = 0, h = 0;
  EXPECT_TRUE(vqxGetPaperDimensions(9, w, h));
  EXPECT_EQ(w, 210);
  EXPECT_EQ(h, 297);
  EXPECT_TRUE(vqxGetPaperDimensions(1, w, h));  // Letter
  EXPECT_DOUBLE_EQ(w, 215.9);
  // This look-up matters for its side effect: it leaves 445 in h, which the last check uses to
  // show that failed look-ups write nothing.
  EXPECT_TRUE(vqxGetPaperDimensions(68, w, h));
  // The numbers cover zero, a gap inside the table, the first number after its end, and 256, which
  // a page reports once its width is set by hand.
  for (int unknown : {0, 48, 49, 69, 256}) EXPECT_FALSE(vqxGetPaperDimensions(unknown, w, h)) << unknown;
  EXPECT_EQ(h, 445);  // unchanged by the failed look-ups
}

TEST(ReportPage, PaperOrientationAndColumns) {
  TvqxReportPage page(nullptr);
  EXPECT_EQ(page.PaperWidth(), 210);
  // Pixels at 96 per inch, rounded: 210 / 25.4 x 96 = 793.7 gives 794, and 297 / 25.4 x 96 =
  // 1122.5 gives 1123.
  EXPECT_EQ(page.Width(), 794);
  EXPECT_EQ(page.Height(), 1123);
  EXPECT_EQ(page.BaseName(), "Page");

  page.SetLeftMargin(10);
  page.SetRightMargin(20);
  page.SetTopMargin(30);
  page.SetBottomMargin(40);
  // Turning the page swaps the paper sides and carries the margins round with the sheet: the old
  // top 30 becomes left, bottom 40 becomes right, right 20 becomes top and left 10 becomes bottom.
  page.SetOrientation(poLandscape);
  EXPECT_EQ(page.PaperWidth(), 297);
  EXPECT_EQ(page.PaperHeight(), 210);
  EXPECT_EQ(page.LeftMargin(), 30);
  EXPECT_EQ(page.RightMargin(), 40);
  EXPECT_EQ(page.TopMargin(), 20);
  EXPECT_EQ(page.BottomMargin(), 10);
  // The way back must be the opposite turn. A second turn in the same direction would put 20 on
  // the left instead of the original 10.
  page.SetOrientation(poPortrait);
  EXPECT_EQ(page.LeftMargin(), 10);
  EXPECT_EQ(page.BottomMargin(), 40);

  page.SetPaperWidth(100.123456789);
  // Sizes are rounded to eight decimals.
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 100.12345679);
  EXPECT_EQ(page.PaperSize(), 256);
  page.SetPaperSize(1000);  // unknown: dimensions stay
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 100.12345679);

  page.SetDefaults();
  page.SetColumns(3);
  // The default side margins of 10 mm leave 210 - 20 = 190 mm for the three columns. The positions
  // are kept as texts with 15 significant digits.
  EXPECT_DOUBLE_EQ(page.ColumnWidth(), 190.0 / 3);
  EXPECT_EQ(page.ColumnPositions().Lines(), (std::vector<std::string>{"0", "63.3333333333333", "126.666666666667"}));
  // Zero is raised to one, the smallest page count.
  page.SetPageCount(0);
  EXPECT_EQ(page.PageCount(), 1);
}

TEST(ReportPage, ColumnsNarrowDataBandsButNotPageBands) {
  TvqxReportPage page(nullptr);
  page.SetDefaults();
  page.SetColumns(2);
  auto* header = new TvqxPageHeader(&page);
  auto* data = new TvqxMasterData(&page);
  // The widths are assigned here, so they must not be read earlier. The page header keeps the full
  // 190 mm between the margins, while the data band gets one of two columns, 95 mm.
  page.AlignChildren();
  EXPECT_NEAR(header->Width(), 190 * vq01cm, 1e-9);
  EXPECT_NEAR(data->Width(), 95 * vq01cm, 1e-9);
  EXPECT_EQ(page.Width(), 794);  // the full paper again after alignment
}

TEST(Bands, NumbersNamesAndCircularChildren) {
  TvqxReportPage page(nullptr);
  auto* a = new TvqxChild(&page);
  auto* b = new TvqxChild(&page);
  b->SetChild(a);
  // a is already the child of b, so this link would close a loop. The call must throw before it
  // stores anything, which the next check confirms.
  EXPECT_THROW(a->SetChild(b), EVqxError);
  EXPECT_EQ(a->Child(), nullptr);
  delete a;
  EXPECT_EQ(b->Child(), nullptr);  // the link cleared itself
  TvqxDataBand4 d4(nullptr);
  EXPECT_EQ(d4.BandNumber(), 9);
  EXPECT_EQ(d4.GetBandName(), "Data4");
  EXPECT_EQ(TvqxMasterData(nullptr).GetBandName(), "MasterData");
  EXPECT_EQ(TvqxGroupHeader(nullptr).BandNumber(), 12);
  // A fresh band is drawn by nothing of its own; a single frame side is enough to change that.
  EXPECT_FALSE(b->HasOwnAppearance());
  b->Frame().SetTyp({ftBottom});
  EXPECT_TRUE(b->HasOwnAppearance());
}

TEST(Bands, TemplateWithEveryBandKindRoundTrips) {
  // CreateObject finds classes by name, so registration has to come first.
  vqxRegisterReportClasses();
  TvqxComponent root(nullptr);
  auto* page = new TvqxReportPage(&root);
  page->SetName("Page1");
  // The order matters: the landscape turn works on the sizes and margins that the defaults have
  // just set.
  page->SetDefaults();
  page->SetOrientation(poLandscape);
  const char* kinds[] = {"TvqxReportTitle", "TvqxReportSummary", "TvqxPageHeader", "TvqxPageFooter",
                         "TvqxHeader",      "TvqxFooter",        "TvqxMasterData", "TvqxDetailData",
                         "TvqxSubdetailData", "TvqxDataBand4",   "TvqxDataBand5",  "TvqxDataBand6",
                         "TvqxGroupHeader", "TvqxGroupFooter",   "TvqxChild",      "TvqxColumnHeader",
                         "TvqxColumnFooter", "TvqxOverlay"};
  double top = 0;
  for (const char* kind : kinds) {
    auto* band = dynamic_cast<TvqxBand*>(CreateObject(kind, page));
    ASSERT_NE(band, nullptr) << kind;
    // The unique name is what a link is saved as; the expected Child="Child1" relies on it.
    band->CreateUniqueName();
    band->SetBounds(0, top, 700, 20);
    top += 25;
  }
  // The indexes follow the order of the kinds array: 6 is the master data band, 12 the group
  // header and 14 the child band. Reordering the array breaks these casts.
  auto* data = dynamic_cast<TvqxMasterData*>(page->Objects()[6]);
  data->SetRowCount(5);
  data->SetFilter("<Total> > 10");
  auto* group = dynamic_cast<TvqxGroupHeader*>(page->Objects()[12]);
  group->SetCondition("Customers.\"Company\"");
  group->SetChild(dynamic_cast<TvqxBand*>(page->Objects()[14]));
  auto* shape = new TvqxShapeView(data);
  shape->SetName("Shape1");
  new TvqxDataPage(&root);

  MemoryStream first;
  root.SaveToStream(first);
  const std::string text = first.Data();
  // Orientation is written before the sizes and margins. SetOrientation turns both, so applied
  // after them it would turn values that are already landscape.
  EXPECT_NE(text.find("<TvqxReportPage Name=\"Page1\" Orientation=\"poLandscape\" PaperWidth=\"297\" PaperHeight=\"210\""
                      " PaperSize=\"9\" LeftMargin=\"10\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" Child=\"Child1\""), std::string::npos);
  // Saving leaves the position at the end, so loading needs a rewind.
  first.SetPosition(0);
  TvqxComponent back(nullptr);
  back.LoadFromStream(first);
  MemoryStream second;
  back.SaveToStream(second);
  EXPECT_EQ(second.Data(), text);
  auto* page2 = dynamic_cast<TvqxReportPage*>(back.Objects()[0]);
  ASSERT_NE(page2, nullptr);
  EXPECT_EQ(page2->PaperWidth(), 297);
  EXPECT_EQ(page2->Orientation(), poLandscape);
  EXPECT_EQ(page2->LeftMargin(), 10);
  EXPECT_EQ(page2->Objects().Count(), 18u);
}

TEST(DialogPage, TheClientSizeIsNeverWritten) {
  TvqxDialogPage page(nullptr);
  page.SetName("DialogPage1");
  page.SetClientWidth(300);
  page.SetClientHeight(200);
  MemoryStream m;
  page.SaveToStream(m);
  const std::string text = m.TakeData();
  EXPECT_EQ(text.find("Client"), std::string::npos) << text;
  // Without this check an empty save would satisfy the previous one.
  EXPECT_NE(text.find("TvqxDialogPage"), std::string::npos) << text;
}

TEST(Bands, DataSetLinksFollowTheirDataSet) {
  TvqxComponent root(nullptr);
  auto* page = new TvqxReportPage(&root);
  auto* band = new TvqxMasterData(page);
  auto* ds = new TvqxUserDataSet(&root);
  ds->SetUserName("Customers");
  band->SetDataSet(ds);
  // Band and page both link to the same data set, so deleting it must clear every link and not
  // just one.
  page->SetDataSet(ds);
  EXPECT_EQ(band->DataSetName(), "Customers");
  EXPECT_EQ(band->DataSet(), ds);
  delete ds;  // the links clear themselves; the names stay
  EXPECT_EQ(band->DataSet(), nullptr);
  EXPECT_EQ(page->DataSet(), nullptr);
  EXPECT_EQ(band->DataSetName(), "Customers");
}
