// The demo's samples over the demo data, run with no window: every template prepares and
// exports; the basic ones print the rows and totals the data hold; the data and templates are
// what the generators write; velquin-demo lists and exports from the command line.

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "db/vqxDBFTable.h"
#include "demo/unit2.h"
#include "demo/vqxDemoModel.h"
#include "demo/vqxDemoSamples.h"
#include "output/vqxExportFilter.h"
#include "output/vqxPngExport.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"
#include "report/vqxReport.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

namespace fs = std::filesystem;

class DemoSamples : public ::testing::Test {
protected:
  static void SetUpTestSuite() { vqxDemoRegisterClasses(); }
  void SetUp() override { model.FormShow(); }

  TvqxPreviewPages& Pages() { return static_cast<TvqxPreviewPages&>(*model.Report().PreviewPages()); }
  std::vector<std::string> PageTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < Pages().GetCount(); ++i)
      texts.push_back(TvqxTextExport::PageText(*Pages().GetPage(i), Pages().GetCount()));
    return texts;
  }
  void Export(int number) {
    std::string error;
    ASSERT_TRUE(model.ExportPdf(number, folder.File("out.pdf"), error)) << error;
  }

  TempFolder folder;
  TvqxDemoModel model{VQX_DEMO_DATA};
};

// A printed amount ("1,433.60").
double Amount(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  double value = 0;
  return TryStrToFloat(digits, value) ? value : std::nan("");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The samples of the features that exist; the other numbers of the tree arrive with theirs.
const std::set<int> kSamplesWithTemplates = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,  15,  16,  22,  31,  32,  33,  34,  35,  51,
    52, 60, 61, 62, 63, 64, 65, 66, 67, 68,  69,  70,  71,  73,  93,  94,  95,  96,  97,  98,  99,  101,
    103, 104, 106, 130, 131, 136, 150};

TEST_F(DemoSamples, EverySampleWithAFilePreparesAndExportsAPdfAndAFirstPagePicture) {
  for (int number : kSamplesWithTemplates)
    EXPECT_TRUE(fs::is_regular_file(vqxDemoSampleFile(VQX_DEMO_DATA, number))) << number;
  QDir().mkpath(VQX_SCREENSHOTS);
  std::set<int> seen;
  int files = 0;
  for (const TvqxDemoGroup& g : vqxDemoSampleTree())
    for (const TvqxDemoSample& s : g.Samples) {
      if (!seen.insert(s.Number).second) continue;
      if (!fs::is_regular_file(vqxDemoSampleFile(VQX_DEMO_DATA, s.Number))) continue;
      SCOPED_TRACE(s.Number);
      ++files;
      Export(s.Number);
      EXPECT_EQ(model.Report().Errors().Text(), "");
      EXPECT_FALSE(model.Description().Empty()) << "every sample says what it shows";
      const std::string pdf = ReadFileBytes(folder.File("out.pdf"));
      EXPECT_TRUE(pdf.starts_with("%PDF")) << pdf.substr(0, 20);
      EXPECT_GT(pdf.size(), 2000u);
      ASSERT_GT(Pages().GetCount(), 0);
      TvqxPngExport png;
      png.SetDpi(60);
      png.SetFileName(std::string(VQX_SCREENSHOTS) + "/demo-sample-" + std::to_string(s.Number));
      fs::create_directories(png.FileName());
      EXPECT_TRUE(Pages().Export(png, "1"));
    }
  EXPECT_GE(files, 12) << "the basic reports at least have their templates";
}

// The tables read directly, as the reports' own check: the sum of quantity x price less the
// discount over every order line, and the stored totals of the orders.
double SumOfOrderLines() {
  TDBFTable sales;
  sales.SetFilePath(VQX_DEMO_DATA);
  sales.SetTableName("repquery.dbf");
  sales.Open();
  double sum = 0;
  for (sales.First(); !sales.Eof(); sales.Next())
    sum += std::round(sales.FieldByName("QTY").AsFloat() * sales.FieldByName("LISTPRICE").AsFloat() *
                      (100 - sales.FieldByName("DISCOUNT").AsFloat())) / 100;
  return sum;
}

TEST_F(DemoSamples, TheBasicReportsPrintTheirRowsTotalsAndPageNumbers) {
  Export(1);
  std::vector<std::string> pages = PageTexts();
  ASSERT_EQ(pages.size(), 1u);
  TDBFTable customers;
  customers.SetFilePath(VQX_DEMO_DATA);
  customers.SetTableName("customer.dbf");
  customers.Open();
  EXPECT_NE(pages[0].find("Customers: " + std::to_string(customers.RecordCount())), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Page 1 of 1"), std::string::npos);

  Export(2);
  pages = PageTexts();
  ASSERT_GT(pages.size(), 2u);
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of " + std::to_string(pages.size())),
              std::string::npos);
  // The customers' totals add up to the grand total, which is the sum of the lines.
  double groups = 0, grand = std::nan("");
  for (const std::string& page : pages)
    for (const std::string& line : Lines(page)) {
      const size_t tab = line.rfind('\t');
      if (tab == std::string::npos) continue;
      if (line.starts_with("Total of all sales")) grand = Amount(line.substr(tab + 1));
      else if (line.starts_with("Total ")) groups += Amount(line.substr(tab + 1));
    }
  EXPECT_NEAR(grand, SumOfOrderLines(), 0.005);
  EXPECT_NEAR(groups, grand, 0.01);

  // Each order's lines add up to the total the order stores.
  Export(4);
  double orderTotals = 0;
  for (const std::string& page : PageTexts())
    for (const std::string& line : Lines(page))
      if (line.starts_with("Items total\t")) orderTotals += Amount(line.substr(line.rfind('\t') + 1));
  TDBFTable orders;
  orders.SetFilePath(VQX_DEMO_DATA);
  orders.SetTableName("orders.dbf");
  orders.Open();
  double stored = 0;
  for (orders.First(); !orders.Eof(); orders.Next()) stored += orders.FieldByName("ITEMSTOTAL").AsFloat();
  EXPECT_NEAR(orderTotals, stored, 0.01);
}

// The cross-tabs over the salaries: however the table is cut (columns only, rows only, both,
// two row or column levels, two cell values, gathered by a data band over both passes), its
// largest number is the grand total, which is the sum of the table (to the cent, or to the unit
// where the cells print whole numbers).
TEST_F(DemoSamples, TheCrossTabSamplesAddUpTheSalaries) {
  TDBFTable cross;
  cross.SetFilePath(VQX_DEMO_DATA);
  cross.SetTableName("crosstest.dbf");
  cross.Open();
  double salaries = 0;
  for (cross.First(); !cross.Eof(); cross.Next()) salaries += cross.FieldByName("SALARY").AsFloat();
  for (int number : {61, 62, 63, 65, 66, 67, 70}) {
    SCOPED_TRACE(number);
    Export(number);
    double largest = 0;
    for (const std::string& page : PageTexts())
      for (const std::string& line : Lines(page))
        for (size_t at = 0, tab; at <= line.size(); at = tab + 1) {
          tab = std::min(line.find('\t', at), line.size());
          const double value = Amount(line.substr(at, tab - at));
          if (!std::isnan(value)) largest = std::max(largest, value);
        }
    EXPECT_NEAR(largest, salaries, 0.5);
  }
}

// The fish pictures come from the table's picture field, row by row.
TEST_F(DemoSamples, PictureObjectsShowThePicturesOfTheirDataField) {
  Export(8);
  const ToolResult list = RunTool("pdfimages", {"-list", folder.File("out.pdf")});
  // Two heading lines, then one line an image.
  const auto images = static_cast<size_t>(std::count(list.Output.begin(), list.Output.end(), '\n'));
  EXPECT_GE(images, 7u + 2) << "one picture per fish on the first page at least\n" << list.Output;
}

TEST_F(DemoSamples, AMissingTemplateIsNoExportAndLeavesAnEmptyReport) {
  std::string error;
  EXPECT_FALSE(model.ExportPdf(23, folder.File("none.pdf"), error));
  EXPECT_NE(error.find("23"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder.File("none.pdf")));
  model.LoadSample(23);
  EXPECT_EQ(model.FileLabel(), " Report file: 23.vq3");
  EXPECT_TRUE(model.Description().Empty());
  EXPECT_EQ(model.Report().PagesCount(), 0u) << "an empty report";
}

// What the data module gives templates: user names, aliases, the master-detail links and
// the lookup of the items' part names and prices.
TEST_F(DemoSamples, TheDataModuleLinksOrdersToCustomersAndLooksUpTheItemsParts) {
  TDBFTable& customers = model.Data().Table("Customers");
  TDBFTable& orders = model.Data().Table("Orders");
  TDBFTable& items = model.Data().Table("LineItems");
  customers.Open();
  orders.Open();
  items.Open();
  std::string previous;
  int withOrders = 0;
  for (customers.First(); !customers.Eof(); customers.Next()) {
    const std::string company = customers.FieldByName("COMPANY").AsString();
    EXPECT_LE(previous, company) << "sorted by company";
    previous = company;
    for (orders.First(); !orders.Eof(); orders.Next()) {
      ++withOrders;
      EXPECT_EQ(orders.FieldByName("CUSTNO").AsInteger(), customers.FieldByName("CUSTNO").AsInteger());
      double sum = 0;
      for (items.First(); !items.Eof(); items.Next()) {
        EXPECT_EQ(items.FieldByName("ORDERNO").AsInteger(), orders.FieldByName("ORDERNO").AsInteger());
        EXPECT_FALSE(items.FieldByName("DESCRIPT").AsString().empty());
        sum += std::round(items.FieldByName("QTY").AsFloat() * items.FieldByName("LISTPRICE").AsFloat() *
                          (100 - items.FieldByName("DISCOUNT").AsFloat())) / 100;
      }
      EXPECT_NEAR(sum, orders.FieldByName("ITEMSTOTAL").AsFloat(), 0.005);
    }
  }
  TDBFTable all;
  all.SetFilePath(VQX_DEMO_DATA);
  all.SetTableName("orders.dbf");
  all.Open();
  EXPECT_EQ(withOrders, all.RecordCount()) << "every order belongs to a customer";
  EXPECT_EQ(model.Data().ReportDataSets().size(), 12u);
}

// The generators write exactly the committed files (the SQLite database compared by its
// contents, which do not depend on the library's version), and nothing else lies there.
TEST(DemoData, TheGeneratorsWriteTheCommittedFiles) {
  TempFolder out;
  for (const char* tool : {"make_demo_data.py", "make_demo_samples.py"}) {
    const ToolResult r = RunTool("python3", {std::string(VQX_DEMO_TOOLS) + "/" + tool, out.Path().string()});
    ASSERT_EQ(r.Status, 0) << tool << "\n" << r.Output;
  }
  const auto dump = [](const fs::path& db) {
    return RunTool("python3", {"-c", "import sqlite3,sys; print('\\n'.join(sqlite3.connect(sys.argv[1]).iterdump()))",
                               db.string()})
        .Output;
  };
  std::set<std::string> written;
  std::uintmax_t bytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(out.Path())) written.insert(e.path().filename().string());
  for (const fs::directory_entry& e : fs::directory_iterator(VQX_DEMO_DATA)) {
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    bytes += e.file_size();
    EXPECT_TRUE(written.erase(name)) << "no generator writes it";
    if (name.ends_with(".sqlite3")) {
      EXPECT_EQ(dump(e.path()), dump(out.Path() / name));
    } else {
      EXPECT_TRUE(ReadFileBytes(e.path().string()) == ReadFileBytes((out.Path() / name).string()));
    }
  }
  EXPECT_TRUE(written.empty()) << "not committed: " << *written.begin();
  EXPECT_LT(bytes, 5u << 20);
}

TEST(DemoProgram, ListsTheSamplesAndExportsOneWithoutAWindow) {
  TempFolder out;
  ToolResult r = RunTool(VELQUIN_DEMO, {"--list"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("1\tyes\tBasic reports\tSimple list\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("134\tyes\tWhat's New\tTable object\n"), std::string::npos);
  EXPECT_NE(r.Output.find("23\tno\tAdd-in objects\tChart1\n"), std::string::npos);
  EXPECT_NE(r.Output.find("121\tno\tMaps\tPorto Santo Track\n"), std::string::npos);
  size_t lines = 0;
  for (const TvqxDemoGroup& g : vqxDemoSampleTree()) lines += g.Samples.size();
  EXPECT_EQ(static_cast<size_t>(std::count(r.Output.begin(), r.Output.end(), '\n')), lines);

  const struct {
    std::vector<std::string> Args;
    int Status;
    bool Written;
  } cases[] = {
      {{"--export", "1", out.File("1.pdf")}, 0, true},
      {{"--export", "23", out.File("23.pdf")}, 1, false},  // listed, no file yet
      {{"--export", "999", out.File("999.pdf")}, 2, false},  // no such sample
      {{"--export", "1"}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    r = RunTool(VELQUIN_DEMO, c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Output;
    if (c.Args.size() == 3) {
      EXPECT_EQ(fs::exists(c.Args[2]), c.Written);
    }
  }
  EXPECT_TRUE(ReadFileBytes(out.File("1.pdf")).starts_with("%PDF"));
}

}  // namespace
}  // namespace vqx::test
