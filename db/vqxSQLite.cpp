#include "db/vqxSQLite.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "db/vqxIsoDate.h"

namespace vqx {

namespace {

// Virtual machine steps between two looks at the statement guard.
constexpr int kProgressEvery = 10000;
constexpr std::string_view kStopped = "Stopped";
constexpr std::string_view kOutOfTime = "Time limit exceeded";

// Date-times here are days since 1899-12-30, and these two shift SQLite's Unix seconds and Julian
// days onto that count. They agree: the Unix epoch is Julian day 2440587.5, and 2440587.5 -
// 2415018.5 = 25569.
constexpr double kUnixEpoch = 25569.0;        // 1970-01-01
constexpr double kJulianOfEpoch = 2415018.5;  // 1899-12-30 00:00 as a Julian day

struct DeclaredType {
  std::string_view Name;
  TFieldType Type;
};

// Declared column types by their first word; the rest follow SQLite's affinity rules.
constexpr DeclaredType kDeclaredTypes[] = {
    {"INTEGER", ftLargeint}, {"INT", ftLargeint},       {"BIGINT", ftLargeint},   {"INT64", ftLargeint},
    {"LARGEINT", ftLargeint}, {"SMALLINT", ftSmallint}, {"TINYINT", ftSmallint},  {"WORD", ftWord},
    {"BOOLEAN", ftBoolean},  {"BOOL", ftBoolean},       {"BIT", ftBoolean},       {"REAL", ftFloat},
    {"FLOAT", ftFloat},      {"DOUBLE", ftFloat},       {"NUMERIC", ftBCD},       {"DECIMAL", ftBCD},
    {"MONEY", ftCurrency},   {"CURRENCY", ftCurrency},  {"DATE", ftDate},         {"TIME", ftTime},
    {"DATETIME", ftDateTime}, {"TIMESTAMP", ftDateTime}, {"VARCHAR", ftString},   {"NVARCHAR", ftString},
    {"CHAR", ftString},      {"NCHAR", ftString},       {"CHARACTER", ftString},  {"VARCHAR2", ftString},
    {"STRING", ftString},    {"TEXT", ftMemo},          {"CLOB", ftMemo},         {"MEMO", ftMemo},
    {"BLOB", ftBlob},        {"BINARY", ftBlob},        {"VARBINARY", ftBlob},    {"GUID", ftGuid},
};

constexpr int kDefaultStringSize = 255;

// What a connection that only reads lets a statement do: read tables, call functions, run
// transactions (which change nothing by themselves) and read-only pragmas.
constexpr int kReadActions[] = {SQLITE_SELECT,      SQLITE_READ,     SQLITE_FUNCTION,
                                SQLITE_TRANSACTION, SQLITE_SAVEPOINT, SQLITE_RECURSIVE};

struct ReadPragma {
  std::string_view Name;
  bool TakesName;  // its argument names a table or an index (or limits a check), sets nothing
};

// Pragmas that only answer. Any other pragma, and any of these given a value to set, is
// refused on a connection that only reads.
constexpr ReadPragma kReadPragmas[] = {
    {"table_info", true},        {"table_xinfo", true},      {"table_list", true},
    {"index_info", true},        {"index_xinfo", true},      {"index_list", true},
    {"foreign_key_list", true},  {"foreign_key_check", true}, {"integrity_check", true},
    {"quick_check", true},       {"application_id", false},  {"collation_list", false},
    {"compile_options", false},  {"data_version", false},    {"database_list", false},
    {"encoding", false},         {"foreign_keys", false},    {"freelist_count", false},
    {"function_list", false},    {"module_list", false},     {"page_count", false},
    {"page_size", false},        {"pragma_list", false},     {"schema_version", false},
    {"user_version", false},
};

// Matches the whole name, ignoring case, then looks at the argument: `user_version` alone passes,
// `user_version = 5` arrives with an argument and is refused, while `table_info(t)` passes because
// its argument names a table.
bool IsReadPragma(const char* name, const char* argument) noexcept {
  if (!name) return false;
  const size_t length = std::strlen(name);
  for (const ReadPragma& p : kReadPragmas)
    if (length == p.Name.size() && sqlite3_strnicmp(name, p.Name.data(), static_cast<int>(length)) == 0)
      return argument == nullptr || p.TakesName;
  return false;
}

// Looks up the first word before any parenthesis, then falls back to searching the whole text.
// `VARCHAR(40)` finds VARCHAR and size 40; `UNSIGNED BIG INT` has an unlisted first word but
// contains INT, so it becomes ftLargeint. INT is searched before CHAR, as in SQLite's own rules.
TFieldDef TypeFromDeclaration(std::string_view declared) {
  TFieldDef def;
  std::string upper;
  for (char c : declared) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t paren = upper.find('(');
  std::string_view word = TrimView(std::string_view(upper).substr(0, paren));
  const size_t space = word.find(' ');
  const std::string_view first = word.substr(0, space);
  def.DataType = ftUnknown;
  for (const DeclaredType& t : kDeclaredTypes)
    if (t.Name == first) def.DataType = t.Type;
  if (def.DataType == ftUnknown) {
    if (upper.find("INT") != std::string::npos) def.DataType = ftLargeint;
    else if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
             upper.find("TEXT") != std::string::npos)
      def.DataType = ftString;
    else if (upper.find("BLOB") != std::string::npos) def.DataType = ftBlob;
    else def.DataType = ftFloat;  // REAL, FLOAT, DOUBLE and numeric affinity
  }
  int size = 0, precision = 0;
  if (paren != std::string::npos) {
    std::int32_t a = 0, b = 0;
    const std::string_view args = std::string_view(upper).substr(paren + 1);
    const size_t comma = args.find(',');
    const size_t close = args.find(')');
    // A missing comma or parenthesis is npos, the largest value, so min stops at whichever is
    // there. A string type left with size 0 takes the default size.
    if (TryStrToInt(TrimView(args.substr(0, std::min(comma, close))), a)) size = a;
    if (comma != std::string_view::npos && comma < close &&
        TryStrToInt(TrimView(args.substr(comma + 1, close - comma - 1)), b))
      precision = b;
  }
  if (IsStringFieldType(def.DataType)) def.Size = size > 0 ? size : kDefaultStringSize;
  else if (def.DataType == ftBCD) {
    def.Size = size;
    def.Precision = precision;
  }
  return def;
}

TFieldDef TypeFromStorage(int storage) {
  TFieldDef def;
  switch (storage) {
    case SQLITE_INTEGER: def.DataType = ftLargeint; break;
    case SQLITE_FLOAT: def.DataType = ftFloat; break;
    case SQLITE_BLOB: def.DataType = ftBlob; break;
    default: def.DataType = ftString; def.Size = kDefaultStringSize; break;
  }
  return def;
}

// The text is asked for before its length, because sqlite3_column_text may convert the value and
// sqlite3_column_bytes then counts the converted bytes. The view points into SQLite's memory and
// ends with the next step or reset.
std::string_view ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string_view();
}

// SQLite has no date type, so the storage decides the meaning: an integer is Unix seconds (86400
// gives 25570, one day after the epoch), a real is a Julian day, text is read as an ISO date. Text
// that does not parse is returned as text.
Variant DateValue(sqlite3_stmt* stmt, int col, int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return Variant::FromDateTime(kUnixEpoch + static_cast<double>(sqlite3_column_int64(stmt, col)) / 86400.0);
    case SQLITE_FLOAT: return Variant::FromDateTime(sqlite3_column_double(stmt, col) - kJulianOfEpoch);
    default: {
      const std::string_view text = ColumnText(stmt, col);
      double d = 0;
      return TryIsoToDateTime(text, d) ? Variant::FromDateTime(d) : Variant(text);
    }
  }
}

Variant ColumnValue(sqlite3_stmt* stmt, int col, TFieldType type) {
  // SQLite lets each row store its own type whatever the column declares. The type is read before
  // the value, because it is undefined once a column call has converted the value.
  const int storage = sqlite3_column_type(stmt, col);
  if (storage == SQLITE_NULL) return Variant::Null();
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
      if (storage == SQLITE_INTEGER) return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt, col)));
      if (storage == SQLITE_FLOAT) return Variant(sqlite3_column_double(stmt, col));
      break;
    case ftFloat:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Variant(sqlite3_column_double(stmt, col));
      break;
    case ftBCD: case ftCurrency: case ftFMTBcd:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        std::int64_t scaled = 0;
        const double d = sqlite3_column_double(stmt, col);
        return TryFloatToCurr(d, scaled) ? Variant::FromCurrency(scaled) : Variant(d);
      }
      break;
    case ftBoolean:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Variant(sqlite3_column_double(stmt, col) != 0);
      if (storage == SQLITE_TEXT) {
        const std::string t = AsciiLower(TrimView(ColumnText(stmt, col)));
        if (t == "true" || t == "t" || t == "yes" || t == "y" || t == "1") return Variant(true);
        if (t == "false" || t == "f" || t == "no" || t == "n" || t == "0") return Variant(false);
      }
      break;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      return DateValue(stmt, col, storage);
    case ftBlob: case ftGraphic: {
      // SQLite gives a null pointer for an empty blob; the empty literal replaces it, so the
      // result is an empty value, distinct from the Null returned above for a stored NULL.
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, col));
      return Variant(std::string_view(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(stmt, col))));
    }
    default:
      break;
  }
  // Reached when the stored type does not suit the declared one: the text `abc` in an INTEGER
  // column comes back as text, not as 0 or an error.
  switch (storage) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, col));
      return Variant(std::string_view(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(stmt, col))));
    }
    default: return Variant(ColumnText(stmt, col));
  }
}

// Positions count from 1. Text goes in with SQLITE_TRANSIENT, which makes SQLite copy it at once;
// the strings here are locals that are gone before the statement steps.
int BindValue(sqlite3_stmt* stmt, int index, const Variant& v) {
  switch (v.Kind()) {
    case VarKind::Empty: case VarKind::Null: return sqlite3_bind_null(stmt, index);
    case VarKind::Boolean: case VarKind::Integer: case VarKind::Int64: case VarKind::Char:
      return v.Kind() == VarKind::Char ? sqlite3_bind_text(stmt, index, v.ToString().c_str(), -1, SQLITE_TRANSIENT)
                                       : sqlite3_bind_int64(stmt, index, v.ToInt64());
    case VarKind::Double: case VarKind::Currency: return sqlite3_bind_double(stmt, index, v.ToDouble());
    case VarKind::DateTime: {
      const double d = v.ToDateTime();
      const std::string text =
          d == static_cast<double>(static_cast<std::int64_t>(d)) ? DateTimeToIso(d) : DateTimeToIso(d, true);
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    default: {
      const std::string text = v.ToString();
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

}  // namespace

// --- connection ---

const ClassInfo& TSQLiteConnection::StaticClass() {
  static const ClassInfo info = ClassDef<TSQLiteConnection, TComponent>("TSQLiteConnection").Build();
  return info;
}

TSQLiteConnection::TSQLiteConnection(TComponent* owner) : TComponent(owner) {}

TSQLiteConnection::~TSQLiteConnection() {
  // A transaction that outlives the connection then finds no database and no active state, so its
  // destructor neither sends ROLLBACK nor touches this list.
  for (TSQLTransaction* t : FTransactions) {
    t->FDatabase = nullptr;
    t->FActive = false;
  }
  // The v2 form accepts statements that are still unfinalized, such as that of an open query, and
  // releases the handle after the last one is finalized.
  if (FHandle) sqlite3_close_v2(FHandle);
}

void TSQLiteConnection::SetDatabaseName(std::string name) {
  if (Connected()) throw EDatabaseError(Name() + ": Cannot change the database of an open connection");
  FDatabaseName = std::move(name);
}

void TSQLiteConnection::SetReadOnly(bool on) {
  if (Connected()) throw EDatabaseError(Name() + ": Cannot change the options of an open connection");
  FReadOnly = on;
}

void TSQLiteConnection::SetSingleThreaded(bool on) {
  if (Connected()) throw EDatabaseError(Name() + ": Cannot change the options of an open connection");
  FSingleThreaded = on;
}

void TSQLiteConnection::SetCreateIfMissing(bool on) {
  if (Connected()) throw EDatabaseError(Name() + ": Cannot change the options of an open connection");
  FCreate = on;
}

// SQLite calls this while it compiles a statement. A plain SELECT asks for SQLITE_SELECT and
// SQLITE_READ, both listed; an INSERT asks for SQLITE_INSERT, which is not, and is denied. It is
// noexcept because an exception must not pass through SQLite's C code.
int TSQLiteConnection::Authorize(void* self, int action, const char* arg1, const char* arg2, const char*,
                                 const char*) noexcept {
  auto* connection = static_cast<TSQLiteConnection*>(self);
  if (connection->AllowWrites()) return SQLITE_OK;
  // Table-valued pragmas ask about updates of the schema table while they are prepared; in
  // defensive mode that table cannot be written, and a statement that would is refused as
  // not read-only anyway.
  const bool schema = action == SQLITE_UPDATE && arg1 &&
                      (sqlite3_stricmp(arg1, "sqlite_master") == 0 || sqlite3_stricmp(arg1, "sqlite_schema") == 0);
  const bool reads = schema || (action == SQLITE_PRAGMA
                                    ? IsReadPragma(arg1, arg2)
                                    : std::find(std::begin(kReadActions), std::end(kReadActions), action) !=
                                          std::end(kReadActions));
  if (reads) return SQLITE_OK;
  // A denial comes back from prepare as a plain error code; the flag lets PrepareStatement tell it
  // from bad SQL and word the message accordingly.
  connection->FDenied = true;
  return SQLITE_DENY;
}

// Opening answers one text for every failure (missing, not a regular file, not a database),
// so the message tells nothing about files the name should not have reached.
void TSQLiteConnection::SetPathPolicy(std::optional<TDataPathPolicy> policy) {
  if (Connected()) throw EDatabaseError(Name() + ": Cannot change the options of an open connection");
  FPathPolicy = std::move(policy);
}

void TSQLiteConnection::Open() {
  if (FHandle) return;
  if (FDatabaseName.empty()) throw EDatabaseError(Name() + ": Database name is missing");
  const auto cannotOpen = [this](sqlite3* db) {
    sqlite3_close_v2(db);
    throw EDatabaseError("Cannot open database \"" + FDatabaseName + "\"");
  };
  const bool memory = FDatabaseName == ":memory:";
  const std::string path = FPathPolicy && !memory ? FPathPolicy->Resolve(FDatabaseName) : FDatabaseName;
  // A FIFO or a device is never opened: only regular files (or a database still to create).
  struct stat st {};
  if (!memory && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) cannotOpen(nullptr);
  int flags = (FReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  if (FCreate && !FReadOnly) flags |= SQLITE_OPEN_CREATE;
  if (FSingleThreaded) flags |= SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) cannotOpen(db);
  // Defensive: no statement can corrupt the file on purpose. Schema not trusted: views and
  // triggers of a database from elsewhere cannot call functions that have side effects.
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK)
    cannotOpen(db);
  // Reading the schema now tells a database from any other file.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) cannotOpen(db);
  sqlite3_set_authorizer(db, &TSQLiteConnection::Authorize, this);
  sqlite3_progress_handler(db, kProgressEvery, &TSQLiteConnection::Progress, this);
  FHandle = db;
}

int TSQLiteConnection::Progress(void* self) noexcept {
  auto* connection = static_cast<TSQLiteConnection*>(self);
  try {
    if (connection->FGuard.StopRequested && connection->FGuard.StopRequested()) {
      connection->FEndedBecause = kStopped;
      return 1;
    }
  } catch (...) {
    connection->FEndedBecause = kStopped;
    return 1;
  }
  if (!connection->FTimed) return 0;
  // The step's time counts from its first look here, a few thousand instructions after it
  // began: a step that ends sooner, as most rows do, never reads the clock.
  const auto now = std::chrono::steady_clock::now();
  if (!connection->FDeadlineSet) {
    connection->FStepDeadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(std::min(connection->FGuard.StepSeconds, 3.2e9)));
    connection->FDeadlineSet = true;
  } else if (now >= connection->FStepDeadline) {
    connection->FEndedBecause = kOutOfTime;
    return 1;
  }
  return 0;
}

int TSQLiteConnection::Step(sqlite3_stmt* stmt) {
  FEndedBecause = {};
  FTimed = FGuard.StepSeconds > 0;
  FDeadlineSet = false;
  const int rc = sqlite3_step(stmt);
  FTimed = false;
  return rc;
}

void TSQLiteConnection::Close() {
  if (!FHandle) return;
  // The transactions stay attached but count as inactive, so a later Rollback sends nothing and
  // StartTransaction can open the connection again.
  for (TSQLTransaction* t : FTransactions) t->FActive = false;
  sqlite3_close_v2(FHandle);
  FHandle = nullptr;
}

void TSQLiteConnection::SetConnected(bool on) {
  if (on) Open();
  else Close();
}

void TSQLiteConnection::RaiseError(std::string_view context) const {
  const bool guarded = FHandle && !FEndedBecause.empty() && sqlite3_errcode(FHandle) == SQLITE_INTERRUPT;
  throw EDatabaseError(std::string(context) + ": " +
                       (guarded ? std::string(FEndedBecause) : FHandle ? sqlite3_errmsg(FHandle) : "not connected"));
}

// Compiles the first statement in the text and points `tail` past it. The caller must finalize the
// result, which is null when the text holds nothing but spaces or comments. Where writes are not
// allowed there are two checks: the authorizer during compiling, then sqlite3_stmt_readonly for
// what the authorizer let through, such as an update of the schema table.
sqlite3_stmt* TSQLiteConnection::PrepareStatement(std::string_view sql, std::string_view context, const char** tail) {
  Open();
  sqlite3_stmt* stmt = nullptr;
  // Authorize sets the flag and never clears it, so one left from an earlier refusal would fail
  // this statement too.
  FDenied = false;
  const int rc = sqlite3_prepare_v2(FHandle, sql.data(), static_cast<int>(sql.size()), &stmt, tail);
  const bool writes = rc == SQLITE_OK && stmt && !AllowWrites() && !sqlite3_stmt_readonly(stmt);
  if (FDenied || writes) {
    sqlite3_finalize(stmt);
    throw EDatabaseError(std::string(context) + ": the statement would change the database, which is not allowed");
  }
  if (rc != SQLITE_OK) RaiseError(context);
  return stmt;
}

void TSQLiteConnection::ExecuteDirect(std::string_view sql) {
  const std::string context = Name().empty() ? "SQL error" : Name();
  const char* tail = sql.data();
  const char* end = sql.data() + sql.size();
  while (tail < end) {
    sqlite3_stmt* stmt = PrepareStatement(std::string_view(tail, static_cast<size_t>(end - tail)), context, &tail);
    if (!stmt) break;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = Step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) RaiseError(context);
  }
}

// --- transaction ---

const ClassInfo& TSQLTransaction::StaticClass() {
  static const ClassInfo info = ClassDef<TSQLTransaction, TComponent>("TSQLTransaction").Build();
  return info;
}

TSQLTransaction::TSQLTransaction(TComponent* owner) : TComponent(owner) {}

// Work not committed is undone. An exception must not leave a destructor, so a failing ROLLBACK is
// dropped; SetDatabase then passes its check for an active transaction, because Rollback has
// already cleared FActive.
TSQLTransaction::~TSQLTransaction() {
  if (FActive) {
    try {
      Rollback();
    } catch (...) {
    }
  }
  SetDatabase(nullptr);
}

void TSQLTransaction::SetDatabase(TSQLiteConnection* connection) {
  if (connection == FDatabase) return;
  if (FActive) throw EDatabaseError(Name() + ": Cannot change the database of an active transaction");
  if (FDatabase) std::erase(FDatabase->FTransactions, this);
  FDatabase = connection;
  if (connection) connection->FTransactions.push_back(this);
}

void TSQLTransaction::StartTransaction() {
  if (FActive) throw EDatabaseError(Name() + ": Transaction already active");
  if (!FDatabase) throw EDatabaseError(Name() + ": Database not assigned");
  // Opens the connection if needed. Plain BEGIN takes no lock until the first read or write.
  // FActive is set after it, so a failed BEGIN leaves the transaction inactive.
  FDatabase->ExecuteDirect("BEGIN");
  FActive = true;
}

void TSQLTransaction::Commit() {
  if (!FActive) return;
  // FActive changes after the statement, so a COMMIT that fails, for instance because the database
  // is busy, leaves the transaction active to be tried again or rolled back.
  FDatabase->ExecuteDirect("COMMIT");
  FActive = false;
}

void TSQLTransaction::Rollback() {
  if (!FActive) return;
  // Cleared first, the reverse of Commit: even if ROLLBACK throws, the object is inactive and can
  // be detached or destroyed.
  FActive = false;
  if (FDatabase && FDatabase->Connected()) FDatabase->ExecuteDirect("ROLLBACK");
}

// Switching off commits; undoing the work takes an explicit Rollback. Setting the state it already
// has does nothing.
void TSQLTransaction::SetActive(bool on) {
  if (on && !FActive) StartTransaction();
  else if (!on) Commit();
}

// --- query ---

struct TSQLQuery::Impl {
  sqlite3_stmt* Stmt = nullptr;
  bool Done = true;
  // A statement that only reads may run again to reach rows behind the window; one that
  // changes the database may not (it would change it again), so all its rows are kept.
  bool Rerunnable = true;
  bool KeepAll = false;  // the data set reads rows out of order
  size_t WindowRows = kDefaultWindowRows;
  size_t Columns = 0;
  std::vector<TFieldType> Types;
  std::vector<Variant> Bound;  // the parameter values of this run, by position
  // The most recent rows, Columns values each: rows Fetched - Kept .. Fetched - 1. A bounded
  // window keeps them in a ring (row r in slot r % RingRows), whose values are overwritten in
  // place; an unbounded one keeps them in order from the oldest.
  std::vector<Variant> Rows;
  bool Ring = true;
  size_t RingRows = kDefaultWindowRows;
  // Recent holds Kept * Columns values. With Fetched 500 and Kept 200, rows 300 to 499 are held
  // and Oldest is 300; with 3 columns, row 310 starts at value (310 - 300) * 3 = 30.
  std::int64_t Kept = 0;
  std::int64_t Fetched = 0;  // rows stepped since the statement started
  std::int64_t Total = -1;   // the number of rows, once known

  std::int64_t Oldest() const noexcept { return Fetched - Kept; }
  bool Bounded() const noexcept { return Rerunnable && !KeepAll; }
  size_t Slot(std::int64_t row) const noexcept {
    return static_cast<size_t>(Ring ? row % static_cast<std::int64_t>(RingRows) : row - Oldest()) * Columns;
  }
  const Variant* Row(std::int64_t row) const noexcept { return Rows.data() + Slot(row); }
  void ClearRows() {
    Rows.clear();
    Kept = Fetched = 0;
    Ring = Bounded();
    RingRows = WindowRows;
  }
  // The window changed (its size, or whether it is bounded): the kept rows are laid out
  // anew, a bounded window keeping the newest of them.
  void Relayout() {
    if (Ring == Bounded() && (!Ring || RingRows == WindowRows)) return;
    std::vector<Variant> ordered;
    ordered.reserve(static_cast<size_t>(Kept) * Columns);
    for (std::int64_t r = Oldest(); r < Fetched; ++r)
      for (size_t c = 0; c < Columns; ++c) ordered.push_back(std::move(Rows[Slot(r) + c]));
    Ring = Bounded();
    RingRows = WindowRows;
    if (!Ring) {
      Rows = std::move(ordered);
      return;
    }
    const std::int64_t keep = std::min<std::int64_t>(Kept, static_cast<std::int64_t>(RingRows));
    const size_t dropped = static_cast<size_t>(Kept - keep);
    Kept = keep;
    Rows.assign(static_cast<size_t>(std::min<std::int64_t>(Fetched, static_cast<std::int64_t>(RingRows))) * Columns,
                Variant());
    for (std::int64_t r = Oldest(); r < Fetched; ++r)
      for (size_t c = 0; c < Columns; ++c)
        Rows[Slot(r) + c] = std::move(ordered[(dropped + static_cast<size_t>(r - Oldest())) * Columns + c]);
  }
  // Starts the statement again from its first row, with the values bound before.
  void Restart() {
    if (Stmt) sqlite3_reset(Stmt);
    ClearRows();
    Done = Stmt == nullptr;
  }
  void Finish() {
    if (Stmt) sqlite3_finalize(Stmt);
    Stmt = nullptr;
    Done = true;
  }
  ~Impl() { Finish(); }
};

const ClassInfo& TSQLQuery::StaticClass() {
  static const ClassInfo info = ClassDef<TSQLQuery, TDataSet>("TSQLQuery").Build();
  return info;
}

TSQLQuery::TSQLQuery(TComponent* owner) : TDataSet(owner), FImpl(std::make_unique<Impl>()) {}

TSQLQuery::~TSQLQuery() {
  CloseOnDestroy();
  SetDatabase(nullptr);
}

void TSQLQuery::SetDatabase(TSQLiteConnection* connection) {
  if (connection == FDatabase) return;
  // The prepared statement belongs to the old connection, so it goes first. The free notification
  // lets Notification drop the pointer if the connection is destroyed before the query.
  Close();
  if (FDatabase) FDatabase->RemoveFreeNotification(this);
  FDatabase = connection;
  if (connection) connection->FreeNotification(this);
}

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FDatabase) {
    FImpl->Finish();
    FDatabase = nullptr;
  }
  if (operation == TOperation::opRemove && component == FTransaction) FTransaction = nullptr;
}

// The order counts: the old run is closed before its text is replaced, the parameters are matched
// to the new text, and the handler comes last so that it sees both.
void TSQLQuery::SetSQL(std::string_view text) {
  Close();
  FSQL.SetText(text);
  FParams.UpdateFromSQL(FSQL.Text());
  FieldDefs().SetUpdated(false);
  if (FOnSQLChange) FOnSQLChange(*this);
}

// Compiles the first statement of the text; ExecSQL is the one that walks through several. The
// caller must finalize the result or store it in Impl, whose Finish does.
sqlite3_stmt* TSQLQuery::Prepare() const {
  if (!FDatabase) throw EDatabaseError(Name() + ": Database not assigned");
  sqlite3_stmt* stmt = FDatabase->PrepareStatement(FSQL.Text(), Name().empty() ? "SQL error" : Name());
  if (!stmt) throw EDatabaseError(Name() + ": SQL text is empty");
  return stmt;
}

// Binds the parameters to `stmt` and remembers the values, so that counting the rows runs with
// the same ones.
void TSQLQuery::Bind(sqlite3_stmt* stmt) {
  const int count = sqlite3_bind_parameter_count(stmt);
  FImpl->Bound.clear();
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(stmt, i);
    // SQLite gives a repeated name one position: `a = :x OR b = :x OR c = :y` has two. `name + 1`
    // skips the marker character. A marker without a name or a matching parameter is bound as
    // null, which keeps Bound in step with the positions.
    const TParam* p = name && name[0] ? FParams.FindParam(name + 1) : nullptr;
    FImpl->Bound.push_back(p ? p->TypedValue() : Variant::Null());
  }
  BindValues(stmt);
}

void TSQLQuery::BindValues(sqlite3_stmt* stmt) const {
  for (size_t i = 0; i < FImpl->Bound.size(); ++i)
    if (BindValue(stmt, static_cast<int>(i) + 1, FImpl->Bound[i]) != SQLITE_OK)
      FDatabase->RaiseError(Name().empty() ? "Parameter error" : Name());
}

// `stepped` tells whether a row is current, since a value has a type only then. `SELECT count(*)`
// declares no type: with a row it becomes ftLargeint, without one a string. Types runs parallel to
// the definitions, and StoreRow converts by it.
void TSQLQuery::DescribeColumns(sqlite3_stmt* stmt, bool stepped) {
  TFieldDefs& defs = FieldDefs();
  defs.Clear();
  const int count = sqlite3_column_count(stmt);
  FImpl->Types.clear();
  for (int i = 0; i < count; ++i) {
    const char* declared = sqlite3_column_decltype(stmt, i);
    TFieldDef def = declared && *declared ? TypeFromDeclaration(declared)
                                          : TypeFromStorage(stepped ? sqlite3_column_type(stmt, i) : SQLITE_TEXT);
    std::string name = sqlite3_column_name(stmt, i) ? sqlite3_column_name(stmt, i) : "";
    // Two columns of one name (a join without aliases) stay reachable: the second gets a suffix.
    std::string unique = name;
    // Three columns named id become id, id_1 and id_2.
    for (int n = 1; defs.IndexOf(unique) >= 0; ++n) unique = name + "_" + std::to_string(n);
    def.Name = unique;
    FImpl->Types.push_back(def.DataType);
    defs.AddFieldDef() = def;
  }
  FImpl->Columns = static_cast<size_t>(count);
}

// The statement is compiled but not run, so expression columns are described as strings until
// InternalOpen has a first row.
void TSQLQuery::InternalInitFieldDefs() {
  sqlite3_stmt* stmt = Prepare();
  DescribeColumns(stmt, false);
  sqlite3_finalize(stmt);
}

void TSQLQuery::TakeMasterValues() {
  vqx::TakeMasterValues(FParams, MasterSource() ? MasterSource()->DataSet() : nullptr);
}

void TSQLQuery::InternalOpen() {
  Impl& m = *FImpl;
  m.Finish();
  m.ClearRows();
  m.Total = -1;
  TakeMasterValues();
  m.Stmt = Prepare();
  try {
    m.Rerunnable = sqlite3_stmt_readonly(m.Stmt) != 0;
    m.ClearRows();  // laid out for what the statement may do
    Bind(m.Stmt);
    const int rc = FDatabase->Step(m.Stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) FDatabase->RaiseError(ErrorContext());
    DescribeColumns(m.Stmt, rc == SQLITE_ROW);
    m.Done = false;
    if (rc == SQLITE_ROW) StoreRow();
    else Ended();
  } catch (...) {
    m.Finish();
    throw;
  }
}

void TSQLQuery::InternalClose() {
  FImpl->Finish();
  FImpl->ClearRows();
  FImpl->Total = -1;
}

std::string TSQLQuery::ErrorContext() const {
  return Name().empty() ? "SQL error" : Name();
}

void TSQLQuery::SetWindowRows(size_t rows) {
  FWindowRows = rows;
  FImpl->WindowRows = rows ? rows : kDefaultWindowRows;
  FImpl->Relayout();
}

void TSQLQuery::SetReadInSourceOrder(bool inOrder) {
  FImpl->KeepAll = !inOrder;
  FImpl->Relayout();
}

void TSQLQuery::StoreRow() {
  Impl& m = *FImpl;
  const size_t slot = m.Slot(m.Fetched);
  if (slot == m.Rows.size()) {
    for (size_t c = 0; c < m.Columns; ++c) m.Rows.push_back(ColumnValue(m.Stmt, static_cast<int>(c), m.Types[c]));
  } else {  // a ring's slot of a row that leaves the window
    for (size_t c = 0; c < m.Columns; ++c) m.Rows[slot + c] = ColumnValue(m.Stmt, static_cast<int>(c), m.Types[c]);
  }
  ++m.Fetched;
  if (!m.Ring || m.Kept < static_cast<std::int64_t>(m.RingRows)) ++m.Kept;
}

// The statement ran to its end: the number of rows is known, and resetting it ends its read
// of the database until it runs again.
void TSQLQuery::Ended() {
  Impl& m = *FImpl;
  m.Done = true;
  m.Total = m.Fetched;
  sqlite3_reset(m.Stmt);
}

bool TSQLQuery::StepRow() {
  Impl& m = *FImpl;
  if (m.Done || !m.Stmt) return false;
  const int rc = FDatabase->Step(m.Stmt);
  if (rc == SQLITE_ROW) {
    StoreRow();
    return true;
  }
  if (rc == SQLITE_DONE) {
    Ended();
    return false;
  }
  m.Done = true;
  const std::string context = ErrorContext();
  sqlite3_reset(m.Stmt);  // keeps the error for the message
  FDatabase->RaiseError(context);
}

// Rows behind the window are reached by running the statement again from its start and
// stepping to them: a jump back costs as much as reading up to the row again.
bool TSQLQuery::ReadRow(std::int64_t row, std::vector<Variant>& values) {
  Impl& m = *FImpl;
  if (row < 0 || (m.Total >= 0 && row >= m.Total)) return false;
  if (row < m.Oldest()) m.Restart();
  while (row >= m.Fetched)
    if (!StepRow()) return false;
  const Variant* begin = m.Row(row);
  values.assign(begin, begin + m.Columns);
  return true;
}

// The count of a statement that reads comes from the database (the statement wrapped in a
// count); failing that, and for statements that change the database, from stepping to the
// end, which keeps no more rows than the window.
std::int64_t TSQLQuery::SourceRowCount() {
  Impl& m = *FImpl;
  if (m.Total < 0 && m.Rerunnable) m.Total = CountRows();
  while (m.Total < 0 && StepRow()) {
  }
  // Total is still -1 when there was nothing left to step, for example after a failed step; the
  // answer is then 0.
  return std::max<std::int64_t>(m.Total, 0);
}

std::int64_t TSQLQuery::CountRows() {
  Impl& m = *FImpl;
  const char* text = m.Stmt ? sqlite3_sql(m.Stmt) : nullptr;
  if (!text) return -1;
  std::string_view statement(text);
  while (!statement.empty() && (statement.back() == ';' || std::isspace(static_cast<unsigned char>(statement.back()))))
    statement.remove_suffix(1);
  // The line break ends a comment that closes the statement.
  const std::string sql = "SELECT count(*) FROM (" + std::string(statement) + "\n)";
  sqlite3_stmt* count = nullptr;
  try {
    count = FDatabase->PrepareStatement(sql, ErrorContext());
  } catch (const EDatabaseError&) {
    return -1;  // not a statement that can be counted so (a pragma)
  }
  std::int64_t total = -1;
  int rc = SQLITE_OK;
  if (count && sqlite3_bind_parameter_count(count) == static_cast<int>(m.Bound.size())) {
    try {
      BindValues(count);
      rc = FDatabase->Step(count);
      if (rc == SQLITE_ROW) total = sqlite3_column_int64(count, 0);
    } catch (const EDatabaseError&) {
      total = -1;
    }
  }
  // Stopped or out of time, counting by stepping would only take as long again.
  if (rc == SQLITE_INTERRUPT) {
    const std::string context = ErrorContext();
    sqlite3_reset(count);  // keeps the error for the message
    struct Finalize {
      sqlite3_stmt* S;
      ~Finalize() { sqlite3_finalize(S); }
    } finalize{count};
    FDatabase->RaiseError(context);
  }
  sqlite3_finalize(count);
  return total;
}

// The query runs again with the master's values; the statement is kept and bound anew.
void TSQLQuery::MasterChanged() {
  if (!Active()) return;
  Impl& m = *FImpl;
  TakeMasterValues();
  if (!m.Stmt) {
    m.Stmt = Prepare();
    m.Rerunnable = sqlite3_stmt_readonly(m.Stmt) != 0;
  }
  // The reset has to come before Bind, because SQLite refuses new values while a statement is
  // running. New values can mean another set of rows, so the known count is dropped too.
  m.Restart();
  m.Total = -1;
  Bind(m.Stmt);
  m.Done = false;
  ResetRows();
}

std::int64_t TSQLQuery::ExecSQL() {
  Close();
  if (!FDatabase) throw EDatabaseError(Name() + ": Database not assigned");
  FDatabase->Open();
  const std::string text = FSQL.Text();
  const char* tail = text.c_str();
  const char* end = text.c_str() + text.size();
  std::int64_t changes = 0;
  while (tail < end) {
    sqlite3_stmt* stmt = FDatabase->PrepareStatement(std::string_view(tail, static_cast<size_t>(end - tail)),
                                                     Name().empty() ? "SQL error" : Name(), &tail);
    if (!stmt) break;
    int rc = SQLITE_OK;
    try {
      Bind(stmt);
      while ((rc = FDatabase->Step(stmt)) == SQLITE_ROW) {
      }
    } catch (...) {
      sqlite3_finalize(stmt);
      throw;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) FDatabase->RaiseError(Name().empty() ? "SQL error" : Name());
    changes += sqlite3_changes64(FDatabase->Handle());
  }
  return changes;
}

}  // namespace vqx
