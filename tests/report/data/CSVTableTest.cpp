// The CSV report table over the committed orders fixture: the types it guesses and the values
// a report reads, the Types property, registration, a template that names a CSV file, and a
// table the host opened itself.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxClassRegistry.h"
#include "base/vqxDateTime.h"
#include "db/vqxCSVTable.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDataAccess.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// Builds a closed table with no owner, so the returned pointer alone frees it. The folder and the
// file name are set apart, and no Types text is given, which leaves the types to guessing until a
// test sets them.
std::unique_ptr<TvqxCSVTable> Orders() {
  auto t = std::make_unique<TvqxCSVTable>(nullptr);
  t->SetName("Orders");
  t->SetFilePath(VQX_DB_FIXTURES);
  t->SetTableName("orders.csv");
  return t;
}

TEST(CSVReportTable, ReadsTheOrdersWithGuessedTypes) {
  auto t = Orders();
  t->Initialize();
  t->First();
  const TCSVTable& csv = t->CSV();
  // Integers split by size: order numbers such as 4101 fit 32 bits and become ftInteger, while a
  // barcode such as 2041730000012 lies above 2147483647 and needs ftLargeint.
  const std::pair<const char*, TFieldType> types[] = {
      {"OrderNo", ftInteger}, {"Customer", ftString}, {"Amount", ftFloat}, {"Barcode", ftLargeint},
      {"Ordered", ftDate},    {"Shipped", ftDateTime}, {"Paid", ftBoolean}, {"Note", ftString}};
  for (const auto& [name, type] : types) EXPECT_EQ(csv.FieldByName(name).DataType(), type) << name;
  EXPECT_EQ(t->RecordCount(), 12);

  std::vector<std::string> customers;
  double amount = 0;
  int paid = 0, shipped = 0;
  // Paid and Shipped can be empty, so null is tested before the value is used. A null Paid adds 0,
  // like a false one, so paid counts only the true rows.
  for (t->First(); !t->Eof(); t->Next()) {
    customers.push_back(t->GetDisplayText("Customer"));
    amount += t->GetValue("Amount").ToDouble();
    paid += t->GetValue("Paid").IsNull() ? 0 : t->GetValue("Paid").ToBool();
    shipped += t->GetValue("Shipped").IsNull() ? 0 : 1;
  }
  // The indexes are row positions from 0, so 11 is the last of the 12 records. The names hold a
  // comma, non-ASCII letters, double quotes and an apostrophe, none of which may split or alter a
  // field.
  EXPECT_EQ(customers[1], "Tolvane, Ltd.");
  EXPECT_EQ(customers[2], "Café Zürich");
  EXPECT_EQ(customers[4], "Harrowgate \"Kilns\" Works");
  EXPECT_EQ(customers[11], "Mother Gorran's Pantry");
  // One term for each of the 12 records, in all 4781.34. The comparison allows for the rounding
  // that adding doubles brings.
  EXPECT_DOUBLE_EQ(amount, 1340.5 + 310 + 99.99 + 0 + 2.75 + 1500 - 12.5 + 430.1 + 88 + 1000 + 7.5 + 15);
  EXPECT_EQ(paid, 7);
  EXPECT_EQ(shipped, 10);

  // The loop above left the table at its end, so it has to return to the first record before
  // single values are read.
  t->First();
  EXPECT_EQ(t->GetValue("Barcode"), Variant(std::int64_t{2041730000012}));
  EXPECT_EQ(t->GetValue("Ordered"), Variant::FromDateTime(EncodeDate(2024, 1, 3)));
  EXPECT_EQ(t->GetValue("Shipped"), Variant::FromDateTime(EncodeDate(2024, 1, 5) + EncodeTime(9, 30, 0, 0)));
  EXPECT_TRUE(t->GetValue("Note").IsNull());
  // An assert, because the next line reads whatever record the search landed on. That record's
  // note holds a line break, which must stay inside the one value instead of starting a new
  // record.
  ASSERT_TRUE(t->CSV().Locate("OrderNo", Variant(4105)));
  EXPECT_EQ(t->GetValue("Note"), Variant("two\r\nlines"));
  t->Finalize();
  EXPECT_FALSE(t->Active());
}

TEST(CSVReportTable, TypesPassThroughAndABadOneFailsTheRunNotTheLoad) {
  auto t = Orders();
  t->SetTypes("Barcode:string,OrderNo:float");
  EXPECT_EQ(t->CSV().Types(), "Barcode:string,OrderNo:float");
  t->Initialize();
  t->First();
  // With the type forced to string the barcode stays text and compares equal to a string, not to
  // the 64-bit number that guessing gives.
  EXPECT_EQ(t->GetValue("Barcode"), Variant("2041730000012"));
  EXPECT_EQ(t->GetValue("OrderNo").Kind(), VarKind::Double);
  t->Finalize();

  // Outside loading, a type name the table does not know is refused at once by the setter.
  EXPECT_THROW(t->SetTypes("Barcode:text"), EDatabaseError);
  // While a template loads the text is kept, and opening fails with the same message.
  t->SetIsLoading(true);
  t->SetTypes("Barcode:text");
  t->SetIsLoading(false);
  EXPECT_EQ(t->Types(), "Barcode:text");
  EXPECT_THROW(t->CSV().Open(), EDatabaseError);
}

TEST(CSVReportTable, RegisteredWithItsProperties) {
  // Registration has to come first, since CreateObject finds the class by its name alone.
  vqxRegisterDataSetClasses();
  std::unique_ptr<Persistent> object(CreateObject("TvqxCSVTable"));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ClassName(), "TvqxCSVTable");
  const ClassInfo& cls = TvqxCSVTable::StaticClass();
  for (const char* name : {"FieldAliases", "CloseDataSource", "Filter", "Filtered", "Master", "MasterFields",
                           "TableName", "IndexName", "IndexFieldNames", "Active", "FilePath", "Types"})
    EXPECT_NE(cls.FindProperty(name), nullptr) << name;
}

// Stands in for the engine: reads the orders' amounts.
class AmountReader : public TvqxCustomEngine {
public:
  using TvqxCustomEngine::TvqxCustomEngine;
  // Walks every data set of the report from its first record to its end and adds up Amount. The
  // arguments are ignored, and returning true reports a completed run.
  bool Run(bool, bool, TvqxPage*) override {
    for (size_t i = 0; i < Report().DataSets().Count(); ++i) {
      TvqxDataSet& ds = *Report().DataSets()[i].DataSet();
      for (ds.First(); !ds.Eof(); ds.Next()) Total += ds.GetValue("Amount").ToDouble();
    }
    return true;
  }
  // Static because the report creates the engine through the factory and the test never holds the
  // object. The sum carries over from run to run, so it must be set to 0 before each one.
  static inline double Total = 0;
};

class CSVReport : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    // The call hands back the factory that was set before. TearDownTestSuite puts it back, so that
    // later suites in the same process do not run with AmountReader.
    Previous = vqxSetEngineFactory(
        [](TvqxReport& r) -> std::unique_ptr<TvqxCustomEngine> { return std::make_unique<AmountReader>(r); });
  }
  static void TearDownTestSuite() { vqxSetEngineFactory(Previous); }
  static inline TvqxEngineFactory Previous = nullptr;
  void SetUp() override {
    // The process id in the folder name keeps test processes that run side by side from sharing or
    // deleting each other's files.
    Top = fs::temp_directory_path() / ("vqx_csv_report_" + std::to_string(::getpid()));
    fs::create_directories(Top / "reports" / "data");
    fs::copy_file(fs::path(VQX_DB_FIXTURES) / "orders.csv", Top / "reports" / "data" / "orders.csv");
    // This second copy lies outside reports/. Because the file does exist there, a run that names
    // it can only fail on the path rules, not on a missing file.
    fs::copy_file(fs::path(VQX_DB_FIXTURES) / "orders.csv", Top / "orders.csv");
  }
  void TearDown() override { fs::remove_all(Top); }

  // Saves a template with one CSV table into reports/, loads it back and runs it: the total
  // of the amounts read, or -1 with the errors when the run failed.
  double Run(const std::string& table, const std::string& types) {
    const std::string file = (Top / "reports" / "report.vq3").string();
    {
      // The source report lives in its own block and is gone before the file is loaded, so the
      // second report takes its table from the saved template alone.
      TvqxReport source;
      source.CheckDataPage();
      auto* t = new TvqxCSVTable(source.Pages(0));
      t->SetName("Orders");
      t->SetTableName(table);
      t->SetIsLoading(true);  // keeps a bad types text, as a template may hold one
      t->SetTypes(types);
      t->SetIsLoading(false);
      source.DataSets().AddDataSet(t);
      source.SaveToFile(file);
    }
    TvqxReport r;
    r.EngineOptions().NewSilentMode = simSilent;
    r.LoadFromFile(file, true);
    const auto* loaded = dynamic_cast<TvqxCSVTable*>(r.FindObject("Orders"));
    // A missing table shows up as a mismatch with "(no table)" instead of a null access.
    EXPECT_EQ(loaded ? loaded->Types() : "(no table)", types);
    AmountReader::Total = 0;
    const bool ok = r.PrepareReport();
    // Copied to the fixture because the report ends with this method, while the tests search the
    // messages afterwards.
    Errors = r.Errors().Text();
    // A run counts as good only if it returned true and left no error text. The value -1 cannot be
    // mistaken for the real total, 4781.34.
    return ok && Errors.empty() ? AmountReader::Total : -1;
  }

  fs::path Top;
  std::string Errors;
};

TEST_F(CSVReport, ATemplateReadsItsCSVFileThroughTheReportsRules) {
  const double total = 1340.5 + 310 + 99.99 + 0 + 2.75 + 1500 - 12.5 + 430.1 + 88 + 1000 + 7.5 + 15;
  EXPECT_DOUBLE_EQ(Run("data/orders.csv", ""), total) << Errors;
  // The name without its extension must reach the same file, and a type given by hand that equals
  // the guessed one must not change the total.
  EXPECT_DOUBLE_EQ(Run("data/orders", "Amount:float"), total) << Errors;
  EXPECT_EQ(Run("../orders.csv", ""), -1);
  EXPECT_NE(Errors.find("leads out of the data folder"), std::string::npos) << Errors;
  EXPECT_EQ(Run((Top / "orders.csv").string(), ""), -1);
  EXPECT_NE(Errors.find("absolute names are not allowed"), std::string::npos) << Errors;
  EXPECT_EQ(Run("data/orders.csv", "Amount:money"), -1);
  EXPECT_NE(Errors.find("unknown type \"money\""), std::string::npos) << Errors;
  EXPECT_EQ(Run("data/orders.csv", "Paid:integer"), -1);
  EXPECT_NE(Errors.find("line 2, column 7: \"true\" in field \"Paid\" is not a valid integer"), std::string::npos) << Errors;
}

// What a host does with a file its user named: the table opens before the run and keeps its
// place, whatever the template's rules say about names outside its folder.
TEST_F(CSVReport, ATableTheHostOpenedKeepsItsPlace) {
  TvqxReport r;
  r.CheckDataPage();
  auto* t = new TvqxCSVTable(r.Pages(0));
  t->SetUserName("Orders");
  t->SetFilePath(Top.string());
  t->SetTableName("orders.csv");
  t->SetTypes("Amount:float");
  t->Open();
  r.DataSets().AddDataSet(t);
  TvqxDataAccess access;
  // The policy allows only the reports folder, while the open file lies one level above it.
  // Applied before Open, the same rules would concern a name outside the folder; applied after,
  // they must leave the table open and without a policy.
  access.Paths = TDataPathPolicy((Top / "reports").string());
  t->ApplyDataAccess(access);
  EXPECT_FALSE(t->CSV().PathPolicy().has_value());
  EXPECT_TRUE(t->Active());
  t->First();
  EXPECT_EQ(t->GetValue("OrderNo"), Variant(4101));
}

}  // namespace
}  // namespace vqx
