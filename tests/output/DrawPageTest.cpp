// Drawing a prepared page: what is left out where it cannot show, what each kind of canvas
// shows, mirrored margins, the page's own background, the clip to the paper and the marks on
// texts the preview lets the user edit.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/vqxCairoPdfCanvas.h"
#include "platform/vqxQtCanvas.h"
#include "output/vqxTextExport.h"
#include "platform/vqxRecordingCanvas.h"
#include "tests/output/PreparedPagesFixture.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

class DrawPage : public PreparedPages {
protected:
  // The pages built as well, so that drawing draws the built objects these tests look at (a
  // page that is not built is drawn from its records the same way: see
  // APageDrawnFromItsRecordsLooksAsItsBuiltPage).
  void Build(int rows, int perPage = 20) {
    PreparedPages::Build(rows, perPage);
    for (int i = 0; i < pages->GetCount(); ++i) pages->GetPage(i);
  }
  // The built text object of cell `col` of the row `row` on page `index` (20 rows a page).
  TvqxCustomMemoView& Built(int index, int row, int col) {
    return dynamic_cast<TvqxCustomMemoView&>(*pages->GetPage(index)->Objects()[1 + row]->Objects()[col]);
  }
  // Whether the cell was drawn: only a drawn text object hears of the page count.
  bool Drawn(int index, int row, int col) { return Built(index, row, col).TotalPages() == pages->GetCount(); }
  static bool AnyInk(const QtCanvas& c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (const TColor p = c.PixelAt(x, y); p != clNone && GetRValue(p) < 128) return true;
    return false;
  }
  // The x at which `text` was drawn on the recording.
  static double XOf(const RecordingCanvas& r, std::string_view text) {
    for (size_t i = 0; i < r.Count(); ++i)
      if (r.At(i).Kind() == RecordKind::TextOut && r.At(i).Text() == text) return r.At(i).Values()[0];
    return -1;
  }
  TempFolder folder;
};

TEST_F(DrawPage, ViewsThatCannotShowAreLeftOutButARecordingGetsThemAll) {
  Build(45, 20);
  // The top 200 pixels of the page: rows start at 37.8 (the margin) + 40 + 20 per row, and a
  // view is drawn while it reaches within 20 pixels of the area.
  auto top = QtCanvas::CreateImage(800, 200);
  pages->DrawPage(0, *top, 1, 1, 0, 0);
  EXPECT_TRUE(Drawn(0, 7, 2));   // at 217.8
  EXPECT_FALSE(Drawn(0, 8, 0));  // at 237.8
  EXPECT_FALSE(Drawn(0, 19, 1));
  RecordingCanvas all;
  pages->DrawPage(0, all, 1, 1, 0, 0);
  EXPECT_TRUE(Drawn(0, 19, 1));

  // Text that is not clipped counts its whole height: its rectangle lies above the area, its
  // lines run into it.
  const std::string lines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12";
  for (bool clipped : {false, true}) {
    memos[0]->SetClipped(clipped);
    pages->Clear();
    pages->Initialize();
    pages->AddSourcePage(page);
    pages->AddPage(page);
    band->SetTop(40);
    memos[0]->SetText(lines);
    pages->AddObject(band);
    pages->Finish();
    auto below = QtCanvas::CreateImage(800, 100);
    pages->DrawPage(0, *below, 1, 1, 0, -140);  // the cell's rectangle ends at -44
    EXPECT_EQ(AnyInk(*below, 0, 0, 400, 100), !clipped) << clipped;
  }
}

TEST_F(DrawPage, EachCanvasShowsItsViewsAndEvenPagesMirrorTheirMargins) {
  memos[1]->SetVisibility(TvqxVisibilityTypes{vsPrint});
  memos[2]->SetVisibility(TvqxVisibilityTypes{vsPreview, vsExport});
  page->SetRightMargin(30);
  page->SetMirrorMargins(true);
  Build(45, 20);
  RecordingCanvas screen;
  pages->DrawPage(0, screen, 1, 1, 0, 0);
  EXPECT_TRUE(Drawn(0, 0, 0));
  EXPECT_FALSE(Drawn(0, 0, 1));
  EXPECT_TRUE(Drawn(0, 0, 2));
  CairoPdfCanvas printer(folder.File("sheet.pdf"), 210, 297, 96, CanvasKind::Printer);
  pages->DrawPage(1, printer, 1, 1, 0, 0);
  EXPECT_TRUE(Drawn(1, 0, 1));
  EXPECT_FALSE(Drawn(1, 0, 2));
  // Files written from the pages are exports: a picture and a PDF document.
  memos[0]->SetVisibility(TvqxVisibilityTypes{vsPreview, vsPrint});
  pages->Clear();
  Build(45, 20);
  auto picture = QtCanvas::CreateImage(800, 1200);
  pages->DrawPage(0, *picture, 1, 1, 0, 0);
  EXPECT_FALSE(Drawn(0, 0, 0));
  EXPECT_FALSE(Drawn(0, 0, 1));
  EXPECT_TRUE(Drawn(0, 0, 2));
  CairoPdfCanvas document(folder.File("export.pdf"), 210, 297, 96, CanvasKind::Pdf);
  pages->DrawPage(1, document, 1, 1, 0, 0);
  EXPECT_FALSE(Drawn(1, 0, 0));
  EXPECT_TRUE(Drawn(1, 0, 2));
  EXPECT_EQ(TvqxTextExport::PageText(*pages->GetPage(0), 1).find(Cell(0, 0)), std::string::npos)
      << "the text export leaves it out too";
  memos[0]->SetVisibility(TvqxVisibilityTypes{vsPreview, vsExport, vsPrint});
  pages->Clear();
  Build(45, 20);

  // The second page takes the right margin (30 mm) on the left.
  RecordingCanvas first, second;
  pages->DrawPage(0, first, 1, 1, 0, 0);
  pages->DrawPage(1, second, 1, 1, 0, 0);
  // (Text stands on whole pixels.)
  EXPECT_NEAR(XOf(second, Cell(20, 0)) - XOf(first, Cell(0, 0)), 20 * vq01cm, 1);
  // Everything lies within the clip to the paper.
  ASSERT_GT(first.Count(), 2u);
  EXPECT_EQ(first.At(1).Kind(), RecordKind::IntersectClipRect);
  EXPECT_EQ(first.At(1).Rect(), (RectD{0, 0, 794, 1123}));
}

TEST_F(DrawPage, ThePagesBackgroundFillsItsPrintableAreaAndNothingPassesThePaper) {
  page->SetColor(clYellow);
  memos[2]->SetLeft(900);  // past the paper's right edge
  memos[2]->SetColor(clRed);
  Build(1);
  auto c = QtCanvas::CreateImage(1200, 1200);
  pages->DrawPage(0, *c, 1, 1, 0, 0);
  EXPECT_EQ(c->PixelAt(20, 20), clWhite);  // the margin
  EXPECT_EQ(c->PixelAt(700, 1000), clYellow);
  EXPECT_EQ(c->PixelAt(1000, 1000), clWhite);  // past the paper
  EXPECT_EQ(c->PixelAt(37 + 905, 37 + 45), clWhite);
}

TEST_F(DrawPage, TextsTheUserMayEditAreMarkedWhenAsked) {
  memos[2]->SetRestrictions(TvqxRestrictions{rfDontEditInPreview});
  Build(3, 20);
  const auto marks = [&](bool highlight) {
    RecordingCanvas r;
    pages->DrawPage(0, r, 1, 1, 0, 0, highlight);
    int n = 0;
    for (size_t i = 0; i < r.Count(); ++i)
      if (r.At(i).Kind() == RecordKind::Rectangle && r.At(i).Pen().Style == psDot) ++n;
    return n;
  };
  EXPECT_EQ(marks(false), 0);
  // The heading and two of the three cells of each of the three rows.
  EXPECT_EQ(marks(true), 1 + 3 * 2);
}

// Every drawing command with its values and text, one a line.
std::string Dump(const RecordingCanvas& r) {
  std::string out;
  for (size_t i = 0; i < r.Count(); ++i) {
    const auto c = r.At(i);
    out += std::to_string(static_cast<int>(c.Kind()));
    for (double v : c.Values()) out += ' ' + FloatToStr(v);
    out += ' ';
    out += c.Text();
    out += " font " + c.Font().Name() + ' ' + IntToStr(c.Font().Size()) + ' ' + IntToStr(c.Font().Style().Bits());
    out += " pen " + IntToStr(c.Pen().Color) + " brush " + IntToStr(c.Brush().Color) + '\n';
  }
  return out;
}

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page that is not built is drawn straight from its records, through objects made once and
// reused; what it draws on every kind of canvas is what drawing its built page draws.
TEST_F(DrawPage, APageDrawnFromItsRecordsLooksAsItsBuiltPage) {
  memos[1]->SetVisibility(TvqxVisibilityTypes{vsPrint});
  memos[2]->SetRestrictions(TvqxRestrictions{rfDontEditInPreview});
  memos[0]->Hyperlink().Kind = hkURL;
  memos[0]->Hyperlink().Value = "https://example.org/";
  heading->SetText("Customers, [TotalPages#] pages");
  page->SetMirrorMargins(true);
  page->SetRightMargin(30);
  // Rows of several lines, and on the second page a row whose records hold more than their
  // place and text (a bold cell, a taller band): that page is built to be drawn.
  pages->Initialize();
  pages->AddSourcePage(page);
  for (int row = 0; row < 30; ++row) {
    if (row % 15 == 0) {
      pages->AddPage(page);
      title->SetTop(0);
      pages->AddObject(title);
    }
    band->SetTop(40 + (row % 15) * 40);
    band->SetHeight(row == 20 ? 40 : kRowHeight);
    memos[0]->Font().SetStyle(row == 20 ? TFontStyles{fsBold} : TFontStyles{});
    for (int col = 0; col < 3; ++col) memos[col]->SetText(Cell(row, col) + (row % 4 == 0 ? "\r\nsecond line" : ""));
    memos[1]->SetClipped(row % 3 != 0);
    pages->AddObject(band);
  }
  pages->Finish();
  ASSERT_EQ(pages->GetCount(), 2);

  // Each drawing twice: from the records (nothing built), then from the built page.
  const auto both = [&](int index, const std::function<void(bool built)>& draw) {
    pages->ForgetPage(index);
    ASSERT_TRUE(pages->CachedPages().empty() || pages->CachedPages().front() != index);
    draw(false);
    pages->GetPage(index);
    draw(true);
  };
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    for (bool highlight : {false, true}) {
      std::string dumps[2];
      both(index, [&](bool built) {
        RecordingCanvas r;
        pages->DrawPage(index, r, 1.5, 1.5, 3, 4, highlight);
        dumps[built] = Dump(r);
      });
      EXPECT_GT(dumps[0].size(), 1000u);
      EXPECT_EQ(dumps[0], dumps[1]) << highlight;
    }
    // A picture of part of the page leaves out what cannot show.
    std::vector<TColor> pixels[2];
    both(index, [&](bool built) {
      auto c = QtCanvas::CreateImage(800, 300);
      pages->DrawPage(index, *c, 1, 1, 0, -150);
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 800; ++x) pixels[built].push_back(c->PixelAt(x, y));
    });
    EXPECT_EQ(pixels[0], pixels[1]);
    // A printer and a PDF file, each with the objects they show.
    for (CanvasKind kind : {CanvasKind::Printer, CanvasKind::Pdf}) {
      std::string files[2];
      both(index, [&](bool built) {
        files[built] = folder.File("page" + IntToStr(built) + ".pdf");
        CairoPdfCanvas pdf(files[built], 210, 297, 96, kind);
        pages->DrawPage(index, pdf, 1, 1, 0, 0);
        pdf.End();
      });
      EXPECT_EQ(Bytes(files[0]), Bytes(files[1])) << static_cast<int>(kind);
    }
  }
  // Drawing from the records leaves the built pages as they were: the heading's macro is
  // filled in on each drawing from the record, never kept.
  pages->ForgetPage(0);
  RecordingCanvas r;
  pages->DrawPage(0, r, 1, 1, 0, 0);
  EXPECT_NE(Dump(r).find("Customers, 2 pages"), std::string::npos);
  // The first page was drawn without being built; the second one had to be.
  pages->ForgetPage(1);
  pages->DrawPage(1, r, 1, 1, 0, 0);
  EXPECT_EQ(pages->CachedPages(), std::vector<int>{1});
}

}  // namespace
}  // namespace vqx::test
