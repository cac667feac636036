// velquin data: the rows of a DBF table or an SQLite query as tab-separated text.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "base/vqxNumbers.h"
#include "db/vqxDBFTable.h"
#include "db/vqxDataDump.h"
#include "db/vqxSQLite.h"

namespace velquin {

// data FILE.dbf | data FILE.sqlite3 --sql QUERY [--param NAME=VALUE ...]: the rows a report
// would see. Parameter values are bound, never pasted into the query; text that reads as a
// whole number is bound as a number.
int PrintData(std::span<char*> args) {
  Arguments parsed;
  if (!ParseArguments(args, "data", {"--sql", "--param"}, 1, 1, parsed)) return 2;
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
  if (sql.empty()) {
    std::fprintf(stderr, "velquin: an SQLite database needs --sql QUERY\n");
    return 2;
  }
  vqx::TSQLiteConnection connection;
  connection.SetDatabaseName(file);
  connection.SetReadOnly(true);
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
