// `velquin data` over a large SQLite table against the sqlite3 shell writing the same rows in
// the same form (a header line of names, tab-separated cells, empty nulls), both into a file.
// The table is built here: an integer key, a real that is never integral (the two tools write
// integral reals differently), text, text that is mostly null, and a small integer. Prints the
// best of several runs of each, in processor time (user + system of the child, which other work
// on a shared machine disturbs least) and in wall time, their ratios, and whether the two
// outputs are the same bytes. Needs `sqlite3` on PATH (Debian package sqlite3).
//
// vqx_bench_db_dump [ROWS [VELQUIN]]   (1,000,000 rows and the velquin built beside it by
// default; another binary compares builds)

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;

struct Timing {
  double Cpu = 1e30, Wall = 1e30;
  bool Ok = true;
};

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
  sqlite3_free(error);
  return false;
}

bool BuildTable(const std::string& path, long rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  bool ok = Exec(db, "CREATE TABLE t(id INTEGER, amount REAL, name TEXT, note TEXT, qty INTEGER)") &&
            Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
  for (long i = 1; ok && i <= rows; ++i) {
    const std::string name = "customer " + std::to_string(i % 997);
    const std::string note = "note " + std::to_string(i);
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_double(insert, 2, static_cast<double>(i) * 0.37 + 0.013);
    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    if (i % 3 == 0) sqlite3_bind_text(insert, 4, note.c_str(), -1, SQLITE_TRANSIENT);
    else sqlite3_bind_null(insert, 4);
    sqlite3_bind_int64(insert, 5, i % 50);
    ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
  }
  sqlite3_finalize(insert);
  ok = ok && Exec(db, "COMMIT");
  sqlite3_close(db);
  return ok;
}

// Runs `argv` with its output into `out`, kRuns times; the best processor and wall times.
Timing Time(const std::vector<std::string>& argv, const std::string& out) {
  Timing t;
  for (int run = 0; run < kRuns && t.Ok; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s failed\n", argv[0].c_str());
      t.Ok = false;
      break;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    t.Cpu = std::min(t.Cpu, cpu);
    t.Wall = std::min(t.Wall, wall.count());
  }
  return t;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string velquin = argc > 2 ? argv[2] : VQX_VELQUIN;
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
    std::printf("sqlite3 is not on PATH (Debian package sqlite3): nothing to compare with\n");
    return 0;
  }
  char dirTemplate[] = "/tmp/vqx_bench_dump_XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string db = dir + "/rows.sqlite3", ours = dir + "/velquin.txt", theirs = dir + "/sqlite3.txt";
  const char* query = "SELECT * FROM t";
  int rc = 1;
  if (BuildTable(db, rows)) {
    const Timing v = Time({velquin, "data", db, "--sql", query}, ours);
    const Timing s = Time({"sqlite3", "-header", "-separator", "\t", db, query}, theirs);
    if (v.Ok && s.Ok) {
      const std::string a = ReadFile(ours), b = ReadFile(theirs);
      std::printf("%ld rows, %zu bytes written\n", rows, a.size());
      std::printf("%-14s %10s %10s\n", "", "cpu ms", "wall ms");
      std::printf("%-14s %10.1f %10.1f\n", "velquin data", v.Cpu * 1e3, v.Wall * 1e3);
      std::printf("%-14s %10.1f %10.1f\n", "sqlite3 shell", s.Cpu * 1e3, s.Wall * 1e3);
      std::printf("%-14s %10.2f %10.2f\n", "ratio", v.Cpu / s.Cpu, v.Wall / s.Wall);
      std::printf("outputs %s\n", a == b ? "identical" : "DIFFER");
      rc = a == b ? 0 : 1;
    }
  }
  std::filesystem::remove_all(dir);
  return rc;
}
