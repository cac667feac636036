// Iterating 1,000,000 rows of a 6-column DBF table and of an SQLite table, reading every
// field; the files are generated into the temporary folder at the first benchmark. Next to
// the SQLite figure the sqlite3 tool's own time for the same query is measured when the tool
// is installed.
//
// The Walk benchmarks read the rows a report over orders reads (id, company, city, date,
// amount, qty) and give the time per row and the peak resident size of a process that opens
// the data set and walks it once: a child process does that walk, so the figure is the
// walk's own and not the largest of everything measured before it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/vqxStream.h"
#include "db/vqxDBFTable.h"
#include "db/vqxSQLite.h"

namespace {

// Both table sets use this row count. The DBF layouts depend on it too: the largest PRICE, 999999
// * 0.25 = 249999.75, still fits its 12-character column, and a value wider than its column would
// shift the columns after it.
constexpr int kRows = 1000000;
const char* const kQuery = "select name, qty, price, day, paid, code from items";

// Removed again when the benchmark program ends.
struct Files {
  std::string Dbf;
  std::string Sqlite;
  ~Files() {
    std::error_code ec;
    std::filesystem::remove(Dbf, ec);
    std::filesystem::remove(Sqlite, ec);
  }
};

// Writes the low byte first, as DBF headers store numbers: a header length of 225 becomes E1 00.
// The value must fit in 16 bits, and pos + 1 must lie inside the string.
void Put16(std::string& b, size_t pos, unsigned v) {
  b[pos] = static_cast<char>(v & 0xFF);
  b[pos + 1] = static_cast<char>(v >> 8);
}

// Builds the whole table in memory: a zero-filled header with one 32-byte descriptor per field,
// then fixed-width text records, then the end mark. The caller writes it out in one go.
std::string MakeDbf() {
  struct F {
    const char* Name;
    char Type;
    int Len, Dec;
  };
  const F fields[] = {{"NAME", 'C', 20, 0}, {"QTY", 'N', 10, 0}, {"PRICE", 'N', 12, 2},
                      {"DAY", 'D', 8, 0},   {"PAID", 'L', 1, 0},  {"CODE", 'C', 10, 0}};
  // Both lengths go into the header and must match the field list: 32 + 192 + 1 = 225 header
  // bytes, and 62 bytes a record including the leading deletion mark. A changed width in `fields`
  // has to be repeated here and in the record format.
  const unsigned headerLen = 32 + 32 * 6 + 1, recordLen = 1 + 20 + 10 + 12 + 8 + 1 + 10;
  std::string b(headerLen, '\0');
  b[0] = 0x03;
  b[1] = 124, b[2] = 1, b[3] = 1;
  const std::uint32_t count = kRows;
  // Copies the host's byte order, so the header is right on a little-endian machine, which is what
  // DBF expects.
  std::memcpy(&b[4], &count, 4);
  Put16(b, 8, headerLen);
  Put16(b, 10, recordLen);
  b[29] = 0x03;
  for (int i = 0; i < 6; ++i) {
    char* d = &b[32 + 32 * static_cast<size_t>(i)];
    // No terminator is copied; the zero fill of the header ends and pads the name.
    std::memcpy(d, fields[i].Name, std::strlen(fields[i].Name));
    d[11] = fields[i].Type;
    d[16] = static_cast<char>(fields[i].Len);
    d[17] = static_cast<char>(fields[i].Dec);
  }
  b[headerLen - 1] = 0x0D;
  b.reserve(b.size() + static_cast<size_t>(kRows) * recordLen + 1);
  char rec[128];
  for (int r = 0; r < kRows; ++r) {
    // The leading space marks the record as not deleted. The widths must add up to recordLen: 1 +
    // (5 + 15) + 10 + 12 + 8 + 1 + (1 + 9) = 62. Days stop at 28, so every month yields a valid
    // date.
    std::snprintf(rec, sizeof rec, " Item %-15d%10d%12.2f%04d%02d%02d%cC%-9d", r, r % 1000, r * 0.25, 1990 + r % 30,
                  1 + r % 12, 1 + r % 28, r % 2 ? 'T' : 'F', r % 97);
    b.append(rec, recordLen);
  }
  b += '\x1A';
  return b;
}

void MakeSqlite(const std::string& path) {
  // An existing file at this path would make the create table statement fail and keep its old
  // rows.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The begin at the end opens one transaction around all the inserts, closed by the commit below.
  // Without it each insert would be a transaction of its own, with its own sync to disk.
  sqlite3_exec(db,
               "create table items (name varchar(20), qty integer, price numeric(12,2), day date, paid boolean, "
               "code varchar(10)); begin",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into items values (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
  char day[16], name[32], code[16];
  for (int r = 0; r < kRows; ++r) {
    std::snprintf(name, sizeof name, "Item %d", r);
    std::snprintf(code, sizeof code, "C%d", r % 97);
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", 1990 + r % 30, 1 + r % 12, 1 + r % 28);
    // The buffers are overwritten for the next row, so SQLite is told to take its own copy.
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, r % 1000);
    sqlite3_bind_double(st, 3, r * 0.25);
    sqlite3_bind_text(st, 4, day, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 5, r % 2);
    sqlite3_bind_text(st, 6, code, -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    // A stepped statement must be reset before it accepts new bindings. The old bindings survive
    // the reset, but all six are set again for each row.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Creates the files on the first call and returns the same paths afterwards. The process id in the
// names keeps benchmark programs running at the same time apart.
const Files& TheFiles() {
  static const Files files = [] {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string stem = "vqx_bench_items_" + std::to_string(::getpid());
    return Files{(dir / (stem + ".dbf")).string(), (dir / (stem + ".sqlite3")).string()};
  }();
  // A second static runs the generation once, after `files` is constructed, so the destructor that
  // removes the files is already due if generation throws.
  static const bool made = [] {
    vqx::WriteFileBytes(files.Dbf, MakeDbf());
    MakeSqlite(files.Sqlite);
    return true;
  }();
  (void)made;
  return files;
}

// Leaves the data set at its end and returns the rows it delivered, which under a filter are only
// the matching ones. DoNotOptimize keeps the compiler from dropping the unused field values.
std::int64_t ReadAll(vqx::TDataSet& ds) {
  std::int64_t rows = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    for (size_t i = 0; i < ds.FieldCount(); ++i) benchmark::DoNotOptimize(ds.Fields(i).Value());
    ++rows;
  }
  return rows;
}

// The table read whole, plain or through a filter of the kind templates store (parsed when
// the table opens).
void BM_DBFIterate(benchmark::State& state, const char* filter) {
  // Called before the loop so that generating the files is not timed. Opening the table is timed,
  // because each iteration constructs a new one.
  const Files& f = TheFiles();
  std::int64_t rows = 0;
  for (auto _ : state) {
    vqx::TDBFTable table;
    table.SetTableName(f.Dbf);
    if (*filter) {
      table.SetFilter(filter);
      table.SetFiltered(true);
    }
    table.Open();
    rows += ReadAll(table);
  }
  // Counts delivered rows, so the filtered figure is matching rows per second and not rows
  // examined; compare the two variants by their times.
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_DBFIterate, plain, "")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Row 7 has QTY 7 and so fails the first condition; only the NAME clause can let it through.
BENCHMARK_CAPTURE(BM_DBFIterate, filtered, "QTY > 500 and (PAID = true or CODE = 'C1*') or NAME = 'Item 7'")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_SQLiteIterate(benchmark::State& state) {
  const Files& f = TheFiles();
  std::int64_t rows = 0;
  for (auto _ : state) {
    // Declared before the query that points to it, so it is destroyed after the query.
    vqx::TSQLiteConnection connection;
    connection.SetDatabaseName(f.Sqlite);
    vqx::TSQLQuery query;
    query.SetDatabase(&connection);
    query.SetSQL(kQuery);
    query.Open();
    rows += ReadAll(query);
  }
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SQLiteIterate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The sqlite3 tool printing the same query to /dev/null, for comparison.
void BM_SQLiteToolSameQuery(benchmark::State& state) {
  const Files& f = TheFiles();
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
    state.SkipWithError("the sqlite3 tool is not installed");
    return;
  }
  // The single quotes hold only while neither the path nor the query contains one.
  const std::string command = "sqlite3 '" + f.Sqlite + "' '" + kQuery + "' >/dev/null";
  std::int64_t rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the sqlite3 tool failed");
      return;
    }
    // Times the whole command, including starting the shell and the tool. The registration needs
    // UseManualTime for this value to be the one reported.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The output is discarded, so the row count is assumed from the table's size and not checked.
    rows += kRows;
  }
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SQLiteToolSameQuery)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// --- the report workload: orders ---

const char* const kOrdersQuery = "select id, company, city, day, amount, qty from orders";
// OrderValues picks by r % 7, so a million rows give the first city 142,858 rows and each other
// one 142,857. The names must fit the 20-character CITY column.
const char* const kCities[] = {"Lisbon", "Oslo", "Valparaiso", "Kuala Lumpur", "Hamilton", "Tromso", "Cork"};

struct OrderFiles {
  std::string Dbf;
  std::string Sqlite;
  ~OrderFiles() {
    std::error_code ec;
    std::filesystem::remove(Dbf, ec);
    std::filesystem::remove(Sqlite, ec);
  }
};

// The single source of row values for both order files, so the two formats hold the same data. Row
// 31 gives "Company 0000031 Trading Ltd", "Cork", "20060804", 38.75 and 15.5. Amounts are
// multiples of 0.25 and quantities of 0.5, so the two decimals of the DBF columns lose nothing.
void OrderValues(int r, char (&company)[40], const char*& city, char (&day)[16], double& amount, double& qty) {
  std::snprintf(company, sizeof company, "Company %07d Trading Ltd", r);
  city = kCities[r % 7];
  std::snprintf(day, sizeof day, "%04d%02d%02d", 2000 + r % 25, 1 + r % 12, 1 + r % 28);
  amount = (r % 100000) * 1.25;
  qty = (r % 500) * 0.5;
}

// Written record by record, so that making the file does not swell this process.
void MakeOrdersDbf(const std::string& path) {
  struct F {
    const char* Name;
    char Type;
    int Len, Dec;
  };
  const F fields[] = {{"ID", 'N', 10, 0},  {"COMPANY", 'C', 30, 0}, {"CITY", 'C', 20, 0},
                      {"DAY", 'D', 8, 0},  {"AMOUNT", 'N', 12, 2},  {"QTY", 'N', 10, 2}};
  // As in MakeDbf, these repeat the field list: 225 header bytes and 1 + 10 + 30 + 20 + 8 + 12 +
  // 10 = 91 bytes a record, the length written for each row below.
  const unsigned headerLen = 32 + 32 * 6 + 1, recordLen = 1 + 10 + 30 + 20 + 8 + 12 + 10;
  std::string b(headerLen, '\0');
  b[0] = 0x03;
  b[1] = 124, b[2] = 1, b[3] = 1;
  const std::uint32_t count = kRows;
  std::memcpy(&b[4], &count, 4);
  Put16(b, 8, headerLen);
  Put16(b, 10, recordLen);
  b[29] = 0x03;
  for (int i = 0; i < 6; ++i) {
    char* d = &b[32 + 32 * static_cast<size_t>(i)];
    std::memcpy(d, fields[i].Name, std::strlen(fields[i].Name));
    d[11] = fields[i].Type;
    d[16] = static_cast<char>(fields[i].Len);
    d[17] = static_cast<char>(fields[i].Dec);
  }
  b[headerLen - 1] = 0x0D;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(b.data(), 1, b.size(), out);
  char rec[160], company[40], day[16];
  const char* city = nullptr;
  double amount = 0, qty = 0;
  for (int r = 0; r < kRows; ++r) {
    OrderValues(r, company, city, day, amount, qty);
    std::snprintf(rec, sizeof rec, " %10d%-30s%-20s%s%12.2f%10.2f", r, company, city, day, amount, qty);
    std::fwrite(rec, 1, recordLen, out);
  }
  std::fputc(0x1A, out);
  std::fclose(out);
}

void MakeOrdersSqlite(const std::string& path) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "create table orders (id integer, company varchar(30), city varchar(20), day date, amount float, "
               "qty float); begin",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into orders values (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
  char company[40], day[16], iso[16];
  const char* city = nullptr;
  double amount = 0, qty = 0;
  for (int r = 0; r < kRows; ++r) {
    OrderValues(r, company, city, day, amount, qty);
    // Cuts the compact date into the ISO form: "20060804" becomes "2006-08-04".
    std::snprintf(iso, sizeof iso, "%.4s-%.2s-%.2s", day, day + 4, day + 6);
    sqlite3_bind_int(st, 1, r);
    sqlite3_bind_text(st, 2, company, -1, SQLITE_TRANSIENT);
    // The city points into the constant kCities, which outlives the statement, so no copy is
    // needed; the reused buffers around it do need one.
    sqlite3_bind_text(st, 3, city, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 4, iso, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 5, amount);
    sqlite3_bind_double(st, 6, qty);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

const OrderFiles& TheOrderFiles() {
  static const OrderFiles files = [] {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string stem = "vqx_bench_orders_" + std::to_string(::getpid());
    OrderFiles f{(dir / (stem + ".dbf")).string(), (dir / (stem + ".sqlite3")).string()};
    MakeOrdersDbf(f.Dbf);
    MakeOrdersSqlite(f.Sqlite);
    return f;
  }();
  return files;
}

// The orders, in the order of `index` (a field list; empty for the source order).
std::unique_ptr<vqx::TDataSet> OpenOrders(bool sqlite, const char* index, vqx::TSQLiteConnection& connection) {
  const OrderFiles& f = TheOrderFiles();
  std::unique_ptr<vqx::TDataSet> ds;
  if (!sqlite) {
    auto table = std::make_unique<vqx::TDBFTable>();
    table->SetTableName(f.Dbf);
    ds = std::move(table);
  } else {
    connection.SetDatabaseName(f.Sqlite);
    auto query = std::make_unique<vqx::TSQLQuery>();
    query->SetDatabase(&connection);
    query->SetSQL(kOrdersQuery);
    ds = std::move(query);
  }
  // The order is set before Open, so any work it causes falls within the measured walk.
  ds->SetIndexFieldNames(index);
  ds->Open();
  return ds;
}

std::int64_t WalkOrders(bool sqlite, const char* index) {
  vqx::TSQLiteConnection connection;
  std::unique_ptr<vqx::TDataSet> ds = OpenOrders(sqlite, index, connection);
  const std::int64_t rows = ReadAll(*ds);
  ds.reset();
  return rows;
}

// The second number in statm is the resident size in pages: 25,600 pages of 4096 bytes are 100 MB.
// An unreadable file gives 0.
double ResidentMB() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident size of a child that walks the data set once, in MB; -1 on failure.
double PeakOfOneWalk(bool sqlite, const char* index) {
  // Empties the stdio buffers first, so that the child does not inherit pending output and print
  // it again.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  // The child leaves through _exit, which skips static destructors; a normal exit would run
  // ~OrderFiles and delete the files the parent still needs. Its status is 0 only if it read every
  // row.
  if (child == 0) ::_exit(WalkOrders(sqlite, index) == kRows ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child. A failed fork, a child killed by a signal or a
  // short walk all end in -1.
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  // Linux gives ru_maxrss in kilobytes.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// In file order, and in an order of the data set's own (by city: seven groups, each spread
// over the whole file).
void BM_Walk(benchmark::State& state, bool sqlite, const char* index) {
  // Generates the files before the timing and before the fork, so the child inherits the finished
  // paths and its peak contains no generation.
  TheOrderFiles();
  std::int64_t rows = 0;
  for (auto _ : state) rows += WalkOrders(sqlite, index);
  // The inverted rate is seconds per row: 3,000,000 rows in 1.5 s show as 500 ns.
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Taken just before the fork, as a baseline for reading the child's peak.
  state.counters["start_rss_MB"] = ResidentMB();
  state.counters["peak_rss_MB"] = PeakOfOneWalk(sqlite, index);
  if (rows != static_cast<std::int64_t>(kRows) * state.iterations()) state.SkipWithError("rows missing");
}
// Opening and counting the rows without walking them: the DBF table looks at every deletion
// mark, the query asks the database for the count.
void BM_OpenAndCount(benchmark::State& state, bool sqlite) {
  TheOrderFiles();
  for (auto _ : state) {
    vqx::TSQLiteConnection connection;
    std::unique_ptr<vqx::TDataSet> ds = OpenOrders(sqlite, "", connection);
    if (ds->RecordCount() != kRows) state.SkipWithError("wrong count");
  }
}
BENCHMARK_CAPTURE(BM_OpenAndCount, dbf, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenAndCount, sqlite, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_CAPTURE(BM_Walk, dbf, false, "")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Walk, sqlite, true, "")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Walk, dbf_by_city, false, "CITY")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Walk, sqlite_by_city, true, "city")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
