/*
 * Connects the program's data set classes to Qt SQL. A connection opens a named Qt SQL session,
 * read-only by default and then wrapped in a transaction where the driver has them, and keeps a
 * list of its queries so that it can close them before the session goes. A query turns its text
 * into a prepared statement, binds the parameters, runs it and serves rows by number. A failed
 * statement goes through Recover, which restarts the reading transaction, before the error is
 * raised. Both classes point at each other, so SetDatabase and the two destructors must keep the
 * links in step.
 */
#include "qtdata/vqxQtSql.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

#include "base/vqxClassDef.h"
#include "qtdata/vqxQtValues.h"

namespace vqx {
namespace {

std::string Text(const QString& text) { return text.toStdString(); }
QString QText(const std::string& text) { return QString::fromStdString(text); }

std::string ErrorText(const QSqlError& error) {
  const std::string text = Text(error.text().trimmed());
  // Never empty, because Open takes an empty failure text to mean success.
  return text.empty() ? "unknown error" : text;
}

}  // namespace

// --- connection ---

struct TQtSqlConnection::Impl {
  // Valid only between a successful Open and the next Close; otherwise a default handle, which
  // Close recognises and leaves alone.
  QSqlDatabase Db;
  QString Name;
  bool RollsBack = false;  // the reading session's transaction, undone on close
};

const ClassInfo& TQtSqlConnection::StaticClass() {
  static const ClassInfo info = ClassDef<TQtSqlConnection, TComponent>("TQtSqlConnection").Build();
  return info;
}

TQtSqlConnection::TQtSqlConnection(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<Impl>()) {}

TQtSqlConnection::~TQtSqlConnection() {
  try {
    Close();
  } catch (...) {
    // a connection that fails to close is gone anyway
  }
  // Queries may outlive the connection; without this their destructors would reach into a list
  // that is gone.
  for (TQtSqlQuery* q : FQueries) q->FDatabase = nullptr;
}

void TQtSqlConnection::CheckDisconnected() const {
  if (Connected()) throw EDatabaseError(Name() + ": Cannot change the options of an open connection");
}

void TQtSqlConnection::SetDriverName(std::string name) { CheckDisconnected(); FDriverName = std::move(name); }
void TQtSqlConnection::SetDatabaseName(std::string name) { CheckDisconnected(); FDatabaseName = std::move(name); }
void TQtSqlConnection::SetHostName(std::string name) { CheckDisconnected(); FHostName = std::move(name); }
void TQtSqlConnection::SetPort(int port) { CheckDisconnected(); FPort = port; }
void TQtSqlConnection::SetUserName(std::string name) { CheckDisconnected(); FUserName = std::move(name); }
void TQtSqlConnection::SetPassword(std::string password) { CheckDisconnected(); FPassword = std::move(password); }
void TQtSqlConnection::SetOptions(const StringList& options) { CheckDisconnected(); FOptions = options; }
void TQtSqlConnection::SetPathPolicy(std::optional<TDataPathPolicy> policy) {
  CheckDisconnected();
  FPathPolicy = std::move(policy);
}

bool TQtSqlConnection::Connected() const noexcept { return FImpl->Db.isOpen(); }
std::string TQtSqlConnection::ConnectionName() const { return Connected() ? Text(FImpl->Name) : std::string(); }

void TQtSqlConnection::SetConnected(bool on) {
  if (on) Open();
  else Close();
}

// The host's options first; the reading session's own come last, so that they win.
std::string TQtSqlConnection::ConnectOptions() const {
  std::vector<std::string> options;
  for (const std::string& line : FOptions.Lines())
    if (!line.empty()) options.push_back(line);
  if (FDriverName == "QSQLITE" && !FAllowWrites) options.emplace_back("QSQLITE_OPEN_READONLY");
  if (FDriverName == "QPSQL") {
    // Each part starts with a space, and substr(1) drops the first one. Reading only with
    // StepSeconds 1.5 gives options=' -c default_transaction_read_only=on -c
    // statement_timeout=1500' without the space after the quote. Rounding up keeps a tiny limit at
    // 1 ms or more, as PostgreSQL takes 0 for no limit.
    std::string session;
    if (!FAllowWrites) session += " -c default_transaction_read_only=on";
    if (FGuard.StepSeconds > 0)
      session += " -c statement_timeout=" + std::to_string(static_cast<long long>(std::ceil(FGuard.StepSeconds * 1000)));
    if (!session.empty()) options.push_back("options='" + session.substr(1) + "'");
  }
  std::string text;
  for (const std::string& option : options) text += (text.empty() ? "" : ";") + option;
  return text;
}

std::string TQtSqlConnection::ResolvedDatabaseName() const {
  // ":memory:" names no file, so the path policy has nothing to resolve.
  if (FDriverName != "QSQLITE" || !FPathPolicy || FDatabaseName == ":memory:") return FDatabaseName;
  return FPathPolicy->Resolve(FDatabaseName);
}

void TQtSqlConnection::Open() {
  if (Connected()) return;
  const QString driver = QText(FDriverName);
  if (!QSqlDatabase::isDriverAvailable(driver))
    throw EDatabaseError(Name() + ": The Qt SQL driver \"" + FDriverName + "\" is not available (drivers: " +
                         Text(QSqlDatabase::drivers().join(", ")) + ")");
  // Resolved before the connection is registered, so an exception here leaves nothing to remove.
  const std::string database = ResolvedDatabaseName();
  Impl& m = *FImpl;
  // The object's address makes the name unique among living connections, so several can be open at
  // once.
  m.Name = QStringLiteral("vqx-qtsql-%1").arg(reinterpret_cast<quintptr>(this));
  std::string failure;
  {
    // This handle lives in its own block because removeDatabase, on the failure path below, needs
    // every handle on the connection to be gone.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m.Name);
    db.setDatabaseName(QText(database));
    db.setHostName(QText(FHostName));
    db.setPort(FPort);
    db.setUserName(QText(FUserName));
    db.setPassword(QText(FPassword));
    db.setConnectOptions(QText(ConnectOptions()));
    if (!db.open()) failure = ErrorText(db.lastError());
    else if (!FAllowWrites && db.driver()->hasFeature(QSqlDriver::Transactions) && !db.transaction())
      failure = ErrorText(db.lastError());
    else m.Db = db;
  }
  if (!failure.empty()) {
    // The session may be open when only the transaction failed to start; passing false fetches the
    // handle without opening it again.
    QSqlDatabase::database(m.Name, false).close();
    QSqlDatabase::removeDatabase(m.Name);
    throw EDatabaseError(Name() + ": Cannot connect to \"" + database + "\": " + failure);
  }
  // Remembered from the opening, because AllowWrites can be switched while connected and Close
  // must still end the transaction that was begun.
  m.RollsBack = !FAllowWrites && m.Db.driver()->hasFeature(QSqlDriver::Transactions);
}

void TQtSqlConnection::Close() {
  Impl& m = *FImpl;
  if (!m.Db.isValid()) return;
  // Statements are released while their session still exists, and before the rollback.
  for (TQtSqlQuery* q : FQueries) q->Close();
  if (m.RollsBack) m.Db.rollback();
  m.RollsBack = false;
  m.Db.close();
  // Qt SQL keeps the connection until every handle on it is gone.
  m.Db = QSqlDatabase();
  QSqlDatabase::removeDatabase(m.Name);
}

void TQtSqlConnection::Recover() {
  Impl& m = *FImpl;
  if (!m.RollsBack) return;
  m.Db.rollback();
  m.RollsBack = m.Db.transaction();
}

void TQtSqlConnection::ExecuteDirect(std::string_view sql) {
  Open();
  QSqlQuery query(FImpl->Db);
  if (query.exec(QText(std::string(sql)))) return;
  // Copied while the failed query still holds it, before finish and Recover work on the same
  // connection.
  const std::string error = ErrorText(query.lastError());
  query.finish();
  Recover();
  throw EDatabaseError(Name() + ": " + error);
}

void TQtSqlConnection::CheckStop() const {
  if (FGuard.StopRequested && FGuard.StopRequested()) throw EDatabaseError(Name() + ": Stopped");
}

// --- query ---

struct TQtSqlQuery::Impl {
  std::unique_ptr<QSqlQuery> Query;
  // -1 means that the position is unknown and the next read has to seek.
  std::int64_t At = -1;  // the row the query stands on
  // Counted when the query opens; MasterChanged runs the same text again and keeps the count.
  int Columns = 0;
};

const ClassInfo& TQtSqlQuery::StaticClass() {
  static const ClassInfo info = ClassDef<TQtSqlQuery, TDataSet>("TQtSqlQuery").Build();
  return info;
}

TQtSqlQuery::TQtSqlQuery(TComponent* owner) : TDataSet(owner), FImpl(std::make_unique<Impl>()) {}

TQtSqlQuery::~TQtSqlQuery() {
  CloseOnDestroy();
  // Takes this query off the connection's list, which would otherwise close a destroyed object
  // later.
  SetDatabase(nullptr);
}

void TQtSqlQuery::SetDatabase(TQtSqlConnection* connection) {
  if (connection == FDatabase) return;
  // The old statement belongs to the old connection, so it is closed before the link changes.
  Close();
  if (FDatabase) std::erase(FDatabase->FQueries, this);
  FDatabase = connection;
  if (connection) connection->FQueries.push_back(this);
}

void TQtSqlQuery::SetSQL(std::string_view text) {
  Close();
  FSQL.SetText(text);
  FParams.UpdateFromSQL(FSQL.Text());
  FieldDefs().SetUpdated(false);
  if (FOnSQLChange) FOnSQLChange(*this);
}

std::string TQtSqlQuery::Context() const { return Name().empty() ? "SQL error" : Name(); }

void TQtSqlQuery::TakeMasterValues() {
  // The qualified name picks the free function, which this method of the same name would hide.
  vqx::TakeMasterValues(FParams, MasterSource() ? MasterSource()->DataSet() : nullptr);
}

void TQtSqlQuery::Detach() noexcept {
  FImpl->Query.reset();
  FImpl->At = -1;
}

// Prepares the statement with a placeholder for each marker and binds the parameters' values
// in marker order.
void TQtSqlQuery::Execute(bool forward) {
  if (!FDatabase) throw EDatabaseError(Context() + ": Database not assigned");
  std::vector<std::string> names;
  // names gets one entry per marker, repeats included: "a = :x or b = :x" gives x twice, and the
  // loop below binds the same parameter at positions 0 and 1.
  const std::string sql = TParams::PositionalSQL(FSQL.Text(), names);
  if (sql.find_first_not_of(" \t\r\n") == std::string::npos) throw EDatabaseError(Context() + ": SQL text is empty");
  FDatabase->Open();
  Detach();
  FImpl->Query = std::make_unique<QSqlQuery>(FDatabase->FImpl->Db);
  QSqlQuery& query = *FImpl->Query;
  query.setForwardOnly(forward);
  // Exact numbers (NUMERIC, DECIMAL) arrive as numbers, not as text.
  query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!query.prepare(QText(sql))) Fail(ErrorText(query.lastError()));
  for (size_t i = 0; i < names.size(); ++i) {
    const TParam* p = FParams.FindParam(names[i]);
    // A marker without a parameter is bound as null.
    query.bindValue(static_cast<int>(i), p ? vqxToQVariant(p->TypedValue()) : QVariant());
  }
  if (!query.exec()) Fail(ErrorText(query.lastError()));
}

// The transaction ends first, so that the driver can still free the failed statement.
void TQtSqlQuery::Fail(const std::string& error) {
  FDatabase->Recover();
  Detach();
  throw EDatabaseError(Context() + ": " + error);
}

void TQtSqlQuery::InternalOpen() {
  TakeMasterValues();
  // Not forward-only, because ReadRow may be asked for rows in any order.
  Execute(false);
  QSqlQuery& query = *FImpl->Query;
  if (!query.isSelect()) {
    Detach();
    throw EDatabaseError(Context() + ": The statement returns no rows");
  }
  TFieldDefs& defs = FieldDefs();
  defs.Clear();
  const QSqlRecord record = query.record();
  FImpl->Columns = record.count();
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField field = record.field(i);
    const TFieldType type = vqxDatabaseFieldType(field.metaType());
    // Only text fields carry a size; a driver that does not know the length reports -1, which
    // becomes 0.
    defs.Add(Text(field.name()), type, type == ftString ? std::max(0, field.length()) : 0);
  }
}

void TQtSqlQuery::InternalClose() { Detach(); }

bool TQtSqlQuery::ReadRow(std::int64_t row, std::vector<Variant>& values) {
  if (!FImpl->Query) return false;
  FDatabase->CheckStop();
  QSqlQuery& query = *FImpl->Query;
  if (row > INT_MAX) return false;
  // Reading the row the query already stands on needs no seek. A failed seek forgets the position,
  // so the next read seeks anew.
  if (row != FImpl->At && !query.seek(static_cast<int>(row))) {
    FImpl->At = -1;
    return false;
  }
  FImpl->At = row;
  values.resize(static_cast<size_t>(FImpl->Columns));
  for (int i = 0; i < FImpl->Columns; ++i) values[static_cast<size_t>(i)] = vqxFromQVariant(query.value(i));
  return true;
}

// Qt answers -1 when the driver cannot tell the size of the result.
std::int64_t TQtSqlQuery::SourceRowCount() { return FImpl->Query ? FImpl->Query->size() : 0; }

void TQtSqlQuery::MasterChanged() {
  if (!Active()) return;
  TakeMasterValues();
  // Runs the statement again with the new master values while the data set stays open; the rows
  // are reset only after that has succeeded.
  Execute(false);
  ResetRows();
}

std::int64_t TQtSqlQuery::ExecSQL() {
  Close();
  TakeMasterValues();
  Execute(true);
  // Read before Detach destroys the query; -1 when the driver cannot tell.
  const std::int64_t changed = FImpl->Query->numRowsAffected();
  Detach();
  return changed;
}

}  // namespace vqx
