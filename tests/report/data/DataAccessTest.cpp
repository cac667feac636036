// A report run opens the template's data files only through the report's rules: relative
// names inside the template's folder (or the host's), absolute names and ".." only when the
// host allows them, and template SQL only reads unless the host allows writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "db/vqxSQLite.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// Stands in for the engine: reads every row of every data set the report lists.
class RowReader : public TvqxCustomEngine {
public:
  using TvqxCustomEngine::TvqxCustomEngine;
  bool Run(bool, bool, TvqxPage*) override {
    for (size_t i = 0; i < Report().DataSets().Count(); ++i) {
      TvqxDataSet& ds = *Report().DataSets()[i].DataSet();
      for (ds.First(); !ds.Eof(); ds.Next()) ++Rows;
    }
    return true;
  }
  static inline int Rows = 0;
};

// Everything a row needs: the template's folder with a data folder, a table and a database
// outside it, and the template itself.
class DataAccess : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    Previous = vqxSetEngineFactory(
        [](TvqxReport& r) -> std::unique_ptr<TvqxCustomEngine> { return std::make_unique<RowReader>(r); });
  }
  static void TearDownTestSuite() { vqxSetEngineFactory(Previous); }
  static inline TvqxEngineFactory Previous = nullptr;
  void SetUp() override {
    Top = fs::temp_directory_path() / ("vqx_access_" + std::to_string(::getpid()));
    fs::create_directories(Top / "reports" / "data");
    for (const char* f : {"cust3.dbf", "cust3.dbt", "demo.sqlite3"}) {
      fs::copy_file(fs::path(VQX_DB_FIXTURES) / f, Top / "reports" / "data" / f);
      fs::copy_file(fs::path(VQX_DB_FIXTURES) / f, Top / f);
    }
  }
  void TearDown() override { fs::remove_all(Top); }

  // Saves a template with one data set made by `make` into reports/, loads it back and runs it.
  bool Run(const std::function<TvqxDataSet*(TvqxReport&, TvqxPage&)>& make,
           const std::function<void(TvqxReport&)>& host = nullptr) {
    const std::string file = (Top / "reports" / "report.vq3").string();
    {
      TvqxReport source;
      source.CheckDataPage();
      source.DataSets().AddDataSet(make(source, *source.Pages(0)));
      source.SaveToFile(file);
    }
    TvqxReport r;
    r.EngineOptions().NewSilentMode = simSilent;
    if (host) host(r);
    r.LoadFromFile(file, true);
    RowReader::Rows = 0;
    const bool ok = r.PrepareReport() && RowReader::Rows > 0;
    Errors = r.Errors().Text();
    return ok;
  }
  static TvqxDataSet* Table(TvqxPage& page, const std::string& name) {
    auto* t = new TvqxDBFTable(&page);
    t->SetName("Table");
    t->SetTableName(name);
    return t;
  }
  static TvqxDataSet* Query(TvqxPage& page, const std::string& database, const std::string& sql) {
    auto* db = new TvqxSQLiteDatabase(&page);
    db->SetName("Database");
    db->SetDatabaseName(database);
    auto* q = new TvqxSQLiteQuery(&page);
    q->SetName("Query");
    q->SetDatabase(db);
    q->SetSQL(sql);
    return q;
  }

  fs::path Top;
  std::string Errors;
};

TEST_F(DataAccess, TablesOpenOnlyInsideTheTemplatesFolderUnlessTheHostAllows) {
  const std::string outside = (Top / "cust3.dbf").string();
  struct Row {
    const char* Name;
    std::string Table;
    std::function<void(TvqxReport&)> Host;
    bool Ok;
  };
  const Row rows[] = {
      {"relative to the template", "data/cust3.dbf", nullptr, true},
      {"absolute", outside, nullptr, false},
      {"climbing out", "../cust3.dbf", nullptr, false},
      {"absolute, allowed", outside, [](TvqxReport& r) { r.DataAccess().Paths.SetAllowAbsolute(true); }, true},
      {"climbing out, allowed", "../cust3.dbf", [](TvqxReport& r) { r.DataAccess().Paths.SetAllowParent(true); }, true},
      {"in the host's folder", "cust3.dbf",
       [this](TvqxReport& r) { r.DataAccess().Paths.SetBaseFolder((Top / "reports" / "data").string()); }, true},
      {"a device", "/dev/zero", [](TvqxReport& r) { r.DataAccess().Paths.SetAllowAbsolute(true); }, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Run([&](TvqxReport&, TvqxPage& page) { return Table(page, row.Table); }, row.Host), row.Ok)
        << row.Name << ": " << Errors;
    if (!row.Ok) {
      EXPECT_NE(Errors.find("Cannot open"), std::string::npos) << row.Name << ": " << Errors;
    }
  }
}

TEST_F(DataAccess, TemplateSQLOnlyReadsUnlessTheHostAllowsWrites) {
  const auto query = [](const std::string& database, const char* sql) {
    return [=](TvqxReport&, TvqxPage& page) { return Query(page, database, sql); };
  };
  EXPECT_TRUE(Run(query("data/demo.sqlite3", "select * from customers"))) << Errors;
  EXPECT_FALSE(Run(query((Top / "demo.sqlite3").string(), "select * from customers")));
  EXPECT_FALSE(Run(query("data/demo.sqlite3", "delete from customers")));

  // The rows are all still there.
  TSQLiteConnection check;
  check.SetDatabaseName((Top / "reports" / "data" / "demo.sqlite3").string());
  TSQLQuery count;
  count.SetDatabase(&check);
  count.SetSQL("select count(*) as n from customers");
  count.Open();
  EXPECT_GT(count.FieldByName("n").AsInteger(), 0);
  count.Close();
  check.Close();

  // With writes allowed the statement runs (and, returning no rows, reads none).
  Run(query("data/demo.sqlite3", "delete from customers where 0"), [](TvqxReport& r) { r.DataAccess().AllowWrites = true; });
  EXPECT_EQ(Errors.find("Cannot"), std::string::npos) << Errors;
  EXPECT_EQ(Errors.find("not allowed"), std::string::npos) << Errors;
}

}  // namespace
}  // namespace vqx
