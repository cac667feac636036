// The engine on the list report a peer generator was measured on: rows i = 1..N of an SQLite
// table (id, company, city, date, amount, qty), A4 with 10 mm margins, Liberation Sans 9 pt, a
// page header of bold captions over a rule, a 5 mm data band of six cells and a "Page N"
// footer: 52 rows a page, 1,924 pages at 100,000 rows. The benchmark writes its own data.
//
//   BM_Prepare/100000        template to prepared pages (file cache on)
//   BM_TemplateToPdf/100000  the same, then the pages written to PDF
//   BM_PrepareToVp3/N        prepared and saved as .vp3; run it alone (--benchmark_filter) to
//                            read its peak memory, e.g. at N = 1,000,000
//   BM_FiveLineRows/N/S      a data band with one text object of five lines a row: S = 0 a band
//                            high enough for them, S = 1 a one-line object in a band that
//                            stretches (the stretching should cost at most twice the fixed band)
// Peak memory is the counter "peak_rss_mb" (the process's high-water mark so far).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPreviewPages.h"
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
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace {

using namespace vqx;

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Start() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static PlatformApplication app(argc, argv, true);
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

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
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

constexpr double kMm = vq01cm;

// A report over the rows of `file` (the data set "Sales") with one A4 page in Liberation Sans 9 pt.
class SalesReport {
public:
  explicit SalesReport(const std::string& file) {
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
    query->FCloseDataSource = false;
    query->Open();
    report.DataSets().AddDataSet(query);
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    page->Font().SetName("Liberation Sans");
    page->Font().SetSize(9);
    sales = query;
  }

  bool Prepare() { return report.PrepareReport(); }
  TvqxPreviewPages& Pages() { return static_cast<TvqxPreviewPages&>(*report.PreviewPages()); }

  TvqxReport report;

protected:
  TvqxReportPage* page = nullptr;
  TvqxDataSet* sales = nullptr;
};

// The list template over the rows of `file`.
class ListReport : public SalesReport {
public:
  explicit ListReport(const std::string& file) : SalesReport(file) {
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

private:
  template <class B>
  B* Band(TvqxReportPage* page, const std::string& name, double topMm, double heightMm) {
    auto* band = new B(page);
    band->SetName(name);
    band->SetBounds(0, topMm * kMm, 190 * kMm, heightMm * kMm);
    return band;
  }
  static TvqxMemoView* Memo(TvqxBand* band, const std::string& name, const std::string& text, double xMm, double wMm,
                            double hMm, bool right) {
    auto* memo = new TvqxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(xMm * kMm, 0, wMm * kMm, hMm * kMm);
    memo->SetText(text);
    if (right) memo->SetHAlign(haRight);
    return memo;
  }
};

void BM_Prepare(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListReport list(file);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    state.counters["pages"] = list.Pages().GetCount();
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_Prepare)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TemplateToPdf(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListReport list(file);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    TvqxPdfExport pdf;
    list.Pages().SaveToFilter(pdf, Folder() + "/list.pdf");
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_TemplateToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrepareToVp3(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListReport list(file);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    list.Pages().SaveToFile(Folder() + "/list.vp3");
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_PrepareToVp3)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A list whose rows are one text object of five lines, fixed or stretching with its content.
class FiveLineReport : public SalesReport {
public:
  FiveLineReport(const std::string& file, bool stretching) : SalesReport(file) {
    auto* data = new TvqxMasterData(page);
    data->SetName("Rows");
    data->SetDataSet(sales);
    auto* memo = new TvqxMemoView(data);
    memo->SetName("Cell");
    memo->SetText("[Sales.\"id\"]\n[Sales.\"company\"]\n[Sales.\"city\"]\n[Sales.\"date\"]\n[Sales.\"amount\"]");
    data->SetBounds(0, 20 * kMm, 190 * kMm, 5 * kMm);
    memo->SetBounds(0, 0, 100 * kMm, 5 * kMm);
    if (!stretching) {
      const double fiveLines = memo->CalcHeight();
      data->SetHeight(fiveLines);
      memo->SetHeight(fiveLines);
    }
    if (stretching) {
      data->FStretched = true;
      memo->FStretchMode = smActualHeight;
    }
  }
};

void BM_FiveLineRows(benchmark::State& state) {
  Start();
  const std::string file = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FiveLineReport list(file, state.range(1) != 0);
    if (!list.Prepare()) state.SkipWithError(list.report.Errors().Text().c_str());
    state.counters["pages"] = list.Pages().GetCount();
  }
}
BENCHMARK(BM_FiveLineRows)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
