#pragma once
// Prepared pages built by hand, as the engine would build them: one template page with a data
// band of three text objects, copied as a source page, and rows added page by page.

#include <gtest/gtest.h>

#include <string>

#include "base/vqxNumbers.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx::test {

class PreparedPages : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterOutput();
  }
  void SetUp() override {
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    title = new TvqxReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 0, 700, 30);
    heading = new TvqxMemoView(title);
    heading->SetName("Heading");
    heading->SetBounds(0, 0, 400, 24);
    heading->SetText("Customers");
    band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 40, 700, kRowHeight);
    for (int i = 0; i < 3; ++i) {
      memos[i] = new TvqxMemoView(band);
      memos[i]->SetName("Memo" + IntToStr(i + 1));
      memos[i]->SetBounds(10 + 200 * i, 0, 190, 18);
    }
    pages = static_cast<TvqxPreviewPages*>(report.PreviewPages());
    ASSERT_NE(pages, nullptr);
  }

  // The text of cell `col` of row `row`.
  static std::string Cell(int row, int col) { return "r" + IntToStr(row) + "c" + IntToStr(col); }

  // Adds `rows` rows, `perPage` to a page, each page starting with the title.
  void Build(int rows, int perPage = 20) {
    // The template as it was before any row was printed.
    band->SetTop(40);
    for (TvqxMemoView* m : memos) m->SetText("");
    pages->Initialize();
    pages->AddSourcePage(page);
    for (int row = 0; row < rows; ++row) {
      if (row % perPage == 0) {
        pages->AddPage(page);
        title->SetTop(0);
        pages->AddObject(title);
      }
      band->SetTop(40 + (row % perPage) * kRowHeight);
      for (int col = 0; col < 3; ++col) memos[col]->SetText(Cell(row, col));
      pages->AddObject(band);
    }
    pages->Finish();
  }

  static constexpr double kRowHeight = 20;
  TvqxReport report;
  TvqxReportPage* page = nullptr;
  TvqxReportTitle* title = nullptr;
  TvqxMemoView* heading = nullptr;
  TvqxMasterData* band = nullptr;
  TvqxMemoView* memos[3] = {};
  TvqxPreviewPages* pages = nullptr;
};

}  // namespace vqx::test
