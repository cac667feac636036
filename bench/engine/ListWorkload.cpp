#include "bench/engine/ListWorkload.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "platform/vqxFont.h"
#include "platform/vqxPlatformApp.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxBand.h"
#include "report/vqxDisplayFormat.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReportOptions.h"

namespace vqx::bench {

namespace {
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

template <class B>
B* Band(TvqxReportPage* page, const std::string& name, double topMm, double heightMm) {
  auto* band = new B(page);
  band->SetName(name);
  band->SetBounds(0, topMm * kMm, 190 * kMm, heightMm * kMm);
  return band;
}
TvqxMemoView* Memo(TvqxBand* band, const std::string& name, const std::string& text, double xMm, double wMm,
                   double hMm, bool right) {
  auto* memo = new TvqxMemoView(band);
  memo->SetName(name);
  memo->SetBounds(xMm * kMm, 0, wMm * kMm, hMm * kMm);
  memo->SetText(text);
  if (right) memo->SetHAlign(haRight);
  return memo;
}

}  // namespace

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Start() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // A GUI benchmark has made its own application object.
  if (!PlatformApplication::Running()) static PlatformApplication app(argc, argv, true);
  vqxRegisterReportClasses();
  vqxRegisterDataSetClasses();
  vqxRegisterOutput();
  vqxRegisterEngine();
}

std::string Folder() {
  static const std::string folder = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / ("vqx_bench_engine_" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return folder;
}

// The rows of the workload, written once per size.
std::string Database(int rows) {
  static std::map<int, std::string> made;
  if (auto it = made.find(rows); it != made.end()) return it->second;
  const std::string file = Folder() + "/rows" + std::to_string(rows) + ".sqlite3";
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  Check(sqlite3_open(file.c_str(), &db), db);
  Check(sqlite3_exec(db,
                     "CREATE TABLE sales (id INTEGER, company TEXT, city TEXT, date DATE, amount REAL, qty REAL);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO sales VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr), db);
  static const char* kNames[] = {"Alpha", "Bravo", "Delta", "Gamma", "Omega", "Sigma", "Kappa", "Theta"};
  static const char* kCities[] = {"Berlin", "Paris", "London", "Madrid", "Rome", "Vienna", "Prague", "Warsaw", "Lisbon", "Dublin"};
  for (int i = 1; i <= rows; ++i) {
    char company[64], date[16];
    std::snprintf(company, sizeof company, "Company %s %06d", kNames[i % 8], i);
    // 2020-01-01 plus (i mod 1461) days, through the C calendar.
    std::tm t{};
    t.tm_year = 120;
    t.tm_mon = 0;
    t.tm_mday = 1 + i % 1461;
    t.tm_hour = 12;
    std::mktime(&t);
    std::strftime(date, sizeof date, "%Y-%m-%d", &t);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_text(insert, 2, company, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, kCities[i % 10], -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 5, static_cast<double>((7919LL * i) % 100000) / 100.0);
    sqlite3_bind_double(insert, 6, 1 + static_cast<double>((37LL * i) % 500) / 10.0);
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return made[rows] = file;
}

SalesReport::SalesReport(const std::string& file) {
  report.EngineOptions().NewSilentMode = simSilent;
  report.EngineOptions().DestroyForms = false;
  report.EngineOptions().UseFileCache = true;
  auto* database = new TvqxSQLiteDatabase(&report);
  database->SetName("Database");
  database->SetLoginPrompt(false);
  database->SetDatabaseName(file);
  database->SetConnected(true);
  auto* query = new TvqxSQLiteQuery(&report);
  query->SetName("Sales");
  query->SetDatabase(database);
  query->SetSQL("SELECT * FROM sales ORDER BY id");
  query->SetCloseDataSource(false);
  query->Open();
  report.DataSets().AddDataSet(query);
  page = new TvqxReportPage(&report);
  page->SetName("Page1");
  page->SetDefaults();
  page->Font().SetName("Liberation Sans");
  page->Font().SetSize(9);
  sales = query;
}

ListReport::ListReport(const std::string& file) : SalesReport(file) {
  auto* header = Band<TvqxPageHeader>(page, "Header", 0, 8);
  auto* data = Band<TvqxMasterData>(page, "Rows", 20, 5);
  data->SetDataSet(sales);
  Band<TvqxPageFooter>(page, "Footer", 40, 8);
  struct Column {
    const char* Caption;
    const char* Text;
    double X, W;
    bool Right;
    TvqxFormatKind Kind;
    const char* Format;
  };
  const Column columns[] = {
      {"Id", "[Sales.\"id\"]", 0, 15, true, fkText, ""},
      {"Company", "[Sales.\"company\"]", 17, 50, false, fkText, ""},
      {"City", "[Sales.\"city\"]", 69, 30, false, fkText, ""},
      {"Date", "[Sales.\"date\"]", 101, 25, false, fkDateTime, "yyyy-mm-dd"},
      {"Amount", "[Sales.\"amount\"]", 128, 28, true, fkNumeric, "%2.2f"},
      {"Total", "[<Sales.\"amount\"> * <Sales.\"qty\">]", 158, 32, true, fkNumeric, "%2.2f"},
  };
  int n = 0;
  for (const Column& c : columns) {
    TvqxMemoView* caption = Memo(header, "Caption" + std::to_string(++n), c.Caption, c.X, c.W, 8, c.Right);
    caption->Font().SetStyle(TFontStyles{fsBold});
    caption->Frame().SetTyp(TvqxFrameTypes{ftBottom});
    TvqxMemoView* cell = Memo(data, "Cell" + std::to_string(n), c.Text, c.X, c.W, 5, c.Right);
    cell->DisplayFormat().Kind = c.Kind;
    cell->DisplayFormat().FormatStr = c.Format;
  }
  TvqxMemoView* number = Memo(page->FindBand(TvqxPageFooter::StaticClass()), "PageNo", "Page [Page#]", 0, 190, 8, false);
  number->SetHAlign(haCenter);
}

}  // namespace vqx::bench
