// velquin data: the rows of a DBF table, a CSV file or an SQLite query as tab-separated text.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "base/vqxNumbers.h"
#include "db/vqxCSVTable.h"
#include "db/vqxDBFTable.h"
#include "db/vqxDataDump.h"
#include "db/vqxSQLite.h"
#include "db/vqxStatementGuard.h"

namespace velquin {

// data FILE.dbf | data FILE.csv [--csv-types NAME:TYPE,...] | data FILE.sqlite3 --sql QUERY
// [--param NAME=VALUE ...] [--timeout SECONDS]: the rows a report would see. Parameter values
// are bound, never pasted into the query; text that reads as a whole number is bound as a
// number. Each step of the query (reaching its next row) may take --timeout seconds (30).
int PrintData(std::span<char*> args) {
  Arguments parsed;
  if (!ParseArguments(args, "data", {"--sql", "--param", "--csv-types", "--timeout"}, 1, 1, parsed)) return 2;
  Limit timeout("--timeout");
  if (!timeout.Read(parsed, "30", 1e6)) return 2;
  const std::string& file = parsed.Files[0];
  const std::string sql = parsed.Option("--sql");
  vqx::TParams params;
  for (const std::string& p : parsed.All("--param")) {
    const size_t eq = p.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "velquin: --param wants NAME=VALUE\n");
      return 2;
    }
    vqx::TParam& param = params.Add(p.substr(0, eq));
    const std::string_view value = std::string_view(p).substr(eq + 1);
    std::int64_t number = 0;
    if (vqx::TryStrToInt64(value, number)) param.SetAsLargeInt(number);
    else param.SetAsString(value);
  }
  const auto write = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stdout); };
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.ends_with(".dbf")) {
    vqx::TDBFTable table;
    table.SetTableName(file);
    vqx::DumpDataSet(table, write);
    return 0;
  }
  if (lower.ends_with(".csv")) {
    vqx::TCSVTable table;
    table.SetTableName(file);
    table.SetTypes(parsed.Option("--csv-types"));
    table.Open();
    if (const std::string warning = table.ShortRowsWarning(); !warning.empty())
      std::fprintf(stderr, "velquin: warning: %s\n", warning.c_str());
    vqx::DumpDataSet(table, write);
    return 0;
  }
  if (sql.empty()) {
    std::fprintf(stderr, "velquin: %s: a .dbf or .csv file, or an SQLite database with --sql QUERY, is needed\n",
                 file.c_str());
    return 2;
  }
  vqx::TSQLiteConnection connection;
  connection.SetDatabaseName(file);
  connection.SetReadOnly(true);
  connection.SetSingleThreaded(true);  // this command's thread is its only user
  connection.SetGuard(vqx::TStatementGuard{nullptr, timeout.Value()});
  vqx::TSQLQuery query;
  query.SetDatabase(&connection);
  query.SetSQL(sql);
  for (size_t i = 0; i < params.Count(); ++i) {
    vqx::TParam* target = query.Params().FindParam(params[i].Name());
    if (!target) throw vqx::EDatabaseError("Parameter \"" + params[i].Name() + "\" not found");
    *target = params[i];
  }
  vqx::DumpDataSet(query, write);
  return 0;
}

}  // namespace velquin
