/*
 * Generates repeatable sales rows as SQLite and CSV files, builds list reports over them, and
 * measures work in memory-capped child processes. Database writes one file per row count and Csv
 * reads that file back, so both formats hold the same rows. SalesReport opens such a file and
 * prepares a page and a query, on which ListReport lays its bands and cells. Start supplies the
 * application object and the registrations, so it comes before any report. RunInChild and
 * RunProgram both fork, apply the cap in the child and leave the accounting to Wait.
 */
#include "bench/engine/ListWorkload.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cerrno>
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
// The message is the latest one on `db`, so each result has to be checked before another call is
// made on the same connection.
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
  // The memo sits at the top of its band; its x offset and sizes are given in millimetres, and its
  // alignment is touched only when `right` is set.
  auto* memo = new TvqxMemoView(band);
  memo->SetName(name);
  memo->SetBounds(xMm * kMm, 0, wMm * kMm, hMm * kMm);
  memo->SetText(text);
  if (right) memo->SetHAlign(haRight);
  return memo;
}

// The cast comes before the shift because 6 << 30 does not fit a 32-bit int.
constexpr rlim_t kMemoryCap = rlim_t(6) << 30;

// Waits for `pid`, started at `start`.
ChildResult Wait(pid_t pid, std::chrono::steady_clock::time_point start) {
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait, so it is retried on EINTR. wait4 reports the usage of this
  // child, where RUSAGE_CHILDREN would give the maximum over every child waited for so far.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ChildResult r;
  r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in kilobytes.
  r.PeakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.Done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Running out of address space may end in a signal or in an exception and a plain failure exit,
  // so a peak above 90% of the cap, 5529.6 of 6144 MB, counts as well. Death by any signal also
  // sets the flag, whatever the peak was.
  r.Capped = WIFSIGNALED(status) || r.PeakRssMb * 1048576 > static_cast<double>(kMemoryCap) * 0.9;
  return r;
}

// Called in the child after fork, so the parent keeps its own limits. The limit survives execv,
// and allocations beyond it fail instead of driving the machine into swap.
void Cap() {
  const rlimit cap{kMemoryCap, kMemoryCap};
  setrlimit(RLIMIT_AS, &cap);
}

}  // namespace

ChildResult RunInChild(const std::function<bool()>& work) {
  // Carries the child's own timing back to the parent, since memory is not shared after fork.
  int timing[2];
  if (pipe(timing) != 0) throw std::runtime_error("no pipe");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    Cap();
    close(timing[0]);
    bool done = false;
    const auto begin = std::chrono::steady_clock::now();
    try {
      done = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "  %s\n", e.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    [[maybe_unused]] const ssize_t n = write(timing[1], &seconds, sizeof seconds);
    // _exit skips static destructors and the flushing of stdio buffers copied from the parent,
    // which would otherwise be written twice.
    _exit(done ? 0 : 1);
  }
  // With the parent's write end closed, a child that dies before writing makes the read below
  // return 0 instead of blocking. Waiting first is fine because the eight bytes fit in the pipe's
  // buffer.
  close(timing[1]);
  ChildResult r = Wait(pid, start);
  // The work's own time, without the start of the child.
  double seconds = 0;
  // On a short read the time measured by Wait stays, which includes the fork and the exit.
  if (read(timing[0], &seconds, sizeof seconds) == sizeof seconds) r.Seconds = seconds;
  close(timing[0]);
  return r;
}

ChildResult RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    Cap();
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    // execv does not search PATH, so argv[0] must be a usable path. It returns only on failure,
    // and exit code 127 then leaves Done false.
    execv(args[0], args.data());
    _exit(127);
  }
  return Wait(pid, start);
}

double FileMb(const std::string& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<double>(size) / 1048576.0;
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Start() {
  // Static, so that the arguments live as long as the static application object that receives
  // them.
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
  // The path is fixed on the first call. A child forked later inherits the parent's folder, while
  // one forked before that call gets a folder under its own pid.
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
  // A leftover file from an earlier process with the same pid would make CREATE TABLE fail.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  Check(sqlite3_open(file.c_str(), &db), db);
  // One transaction spans all the inserts; otherwise SQLite would commit each row separately,
  // which is far slower.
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
    // mktime normalises a day beyond the month's end: i = 1460 gives day 1461, which becomes
    // 2023-12-31. Starting at noon keeps a daylight-saving shift from changing the date.
    t.tm_mday = 1 + i % 1461;
    t.tm_hour = 12;
    std::mktime(&t);
    std::strftime(date, sizeof date, "%Y-%m-%d", &t);
    sqlite3_bind_int(insert, 1, i);
    // The company and date buffers are reused for each row, so SQLite must copy them; the city
    // strings are static and need no copy.
    sqlite3_bind_text(insert, 2, company, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, kCities[i % 10], -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, date, -1, SQLITE_TRANSIENT);
    // The products are 64-bit because 7919 * i passes the int range near i = 271,000. Row 1 gets
    // amount 79.19 and quantity 1 + 3.7 = 4.7.
    sqlite3_bind_double(insert, 5, static_cast<double>((7919LL * i) % 100000) / 100.0);
    sqlite3_bind_double(insert, 6, 1 + static_cast<double>((37LL * i) % 500) / 10.0);
    Check(sqlite3_step(insert), db);
    // A stepped statement has to be reset before its parameters can be bound again.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  // Recorded only once the file is complete, so a call that threw is started afresh next time.
  return made[rows] = file;
}

std::string Csv(int rows) {
  static std::map<int, std::string> made;
  if (auto it = made.find(rows); it != made.end()) return it->second;
  const std::string file = Folder() + "/rows" + std::to_string(rows) + ".csv";
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(Database(rows).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM sales ORDER BY id", -1, &select, nullptr), db);
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + file);
  std::fputs("id,company,city,date,amount,qty\n", out);
  // The fields need no quoting, as the generated names, cities and dates contain no commas or
  // quotes.
  while (sqlite3_step(select) == SQLITE_ROW)
    std::fprintf(out, "%d,%s,%s,%s,%.2f,%.1f\n", sqlite3_column_int(select, 0), sqlite3_column_text(select, 1),
                 sqlite3_column_text(select, 2), sqlite3_column_text(select, 3), sqlite3_column_double(select, 4),
                 sqlite3_column_double(select, 5));
  sqlite3_finalize(select);
  sqlite3_close(db);
  // Buffered output may fail only when it is flushed, so the result of closing counts as a write
  // error.
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + file);
  return made[rows] = file;
}

SalesReport::SalesReport(const std::string& file) {
  report.EngineOptions().NewSilentMode = simSilent;
  report.EngineOptions().DestroyForms = false;
  report.EngineOptions().UseFileCache = true;
  // The connection is opened before the query that uses it, and the query is open before the page
  // is built.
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
  // Positions and widths are in millimetres, with a 2 mm gap between columns; the last ends at 158
  // + 32 = 190, the band width. Total is multiplied in the report expression, not in SQL: row 1
  // gives 79.19 * 4.7 = 372.193.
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
    // Caption and cell share one number, so Caption1 stands over Cell1.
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
