#pragma once
// Reports built in code over real CSV files, prepared by the engine and read back through the
// prepared pages' text: one string per page, objects in reading order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {

class EngineReport : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
  }
  void SetUp() override {
    report.EngineOptions().NewSilentMode = simSilent;
    // The objects made here stay valid across runs: no reload of the template after a run.
    report.EngineOptions().DestroyForms = false;
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
  }

  // A CSV table over `text`, listed in the report under `name`.
  TvqxCSVTable* Csv(const std::string& name, const std::string& text) {
    const std::string file = name + ".csv";
    WriteFileBytes(folder.File(file), text);
    auto* table = new TvqxCSVTable(&report);
    table->SetName(name);
    table->SetFilePath(folder.Path().string());
    table->SetTableName(file);
    table->SetCloseDataSource(false);  // the host opened it and keeps it open across runs
    table->Open();
    report.DataSets().AddDataSet(table);
    return table;
  }

  // "id\n1\n2\n..." with `rows` rows.
  static std::string Numbers(int rows) {
    std::string text = "id\n";
    for (int i = 1; i <= rows; ++i) text += std::to_string(i) + "\n";
    return text;
  }

  template <class B>
  B* Band(const std::string& name, double top, double height, TvqxDataSet* data = nullptr) {
    auto* band = new B(page);
    band->SetName(name);
    band->SetBounds(0, top, 700, height);
    if constexpr (std::is_base_of_v<TvqxDataBand, B>)
      if (data) band->SetDataSet(data);
    return band;
  }

  TvqxMemoView* Memo(TvqxBand* band, const std::string& name, const std::string& text, double left = 0,
                     double width = 300) {
    auto* memo = new TvqxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(left, 0, width, band->Height());
    memo->SetText(text);
    return memo;
  }

  bool Prepare() { return report.PrepareReport(); }

  TvqxPreviewPages& Store() { return static_cast<TvqxPreviewPages&>(*report.PreviewPages()); }

  // The text of every prepared page.
  std::vector<std::string> Pages() {
    std::vector<std::string> pages;
    TvqxPreviewPages& store = Store();
    for (int i = 0; i < store.GetCount(); ++i) pages.push_back(TvqxTextExport::PageText(*store.GetPage(i), store.GetCount()));
    return pages;
  }

  std::string Errors() { return report.Errors().Text(); }

  TempFolder folder;
  TvqxReport report;
  TvqxReportPage* page = nullptr;
};

// The lines of a page text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace vqx::test
