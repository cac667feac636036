#pragma once
// Database access through Qt SQL, over any of its drivers (QPSQL, QMYSQL, QODBC, QSQLITE, ...):
// a connection and a query data set. Parameter values are always bound through the driver,
// never pasted into the SQL text: the `:name` markers become positional placeholders.
//
// SQL text may come from a template, so a connection only reads unless the host allows
// writes: its session is opened read-only where the driver has a way to say so (QSQLITE opens
// the file read-only, QPSQL makes every transaction read-only), and statements run inside a
// transaction that is rolled back when the connection closes. QPSQL prepares every statement,
// and a prepared statement there cannot end the transaction or change its mode (no COMMIT, no
// SET), so a template cannot leave its read-only transaction; other drivers have only the
// rollback, so a template's connection there should log in as a user that may only read. A
// template's file database (QSQLITE) is found through the connection's path policy.
//
// Qt SQL connections belong to the thread that opened them; use a connection and its queries
// on that thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"
#include "db/vqxDataPathPolicy.h"
#include "db/vqxDataSet.h"
#include "db/vqxParams.h"
#include "db/vqxStatementGuard.h"

namespace vqx {

class TQtSqlQuery;

class TQtSqlConnection : public TComponent {
  VQX_CLASS(TQtSqlConnection)
  explicit TQtSqlConnection(TComponent* owner = nullptr);
  ~TQtSqlConnection() override;

  // The Qt SQL driver ("QPSQL", "QSQLITE", ...) and what it connects to; changed only while
  // disconnected.
  const std::string& DriverName() const noexcept { return FDriverName; }
  void SetDriverName(std::string name);
  const std::string& DatabaseName() const noexcept { return FDatabaseName; }
  void SetDatabaseName(std::string name);
  const std::string& HostName() const noexcept { return FHostName; }
  void SetHostName(std::string name);
  int Port() const noexcept { return FPort; }
  void SetPort(int port);  // -1: the driver's default
  const std::string& UserName() const noexcept { return FUserName; }
  void SetUserName(std::string name);
  // Held in memory for the connection only.
  void SetPassword(std::string password);
  // The driver's connection options, "NAME=VALUE" a line (QSqlDatabase::setConnectOptions).
  const StringList& Options() const noexcept { return FOptions; }
  void SetOptions(const StringList& options);

  // Whether statements may change the database (off: only reading). Applies from the next open.
  bool AllowWrites() const noexcept { return FAllowWrites; }
  void SetAllowWrites(bool on) noexcept { FAllowWrites = on; }
  // Where a file database (QSQLITE) may lie; without a policy its name is opened as given.
  const std::optional<TDataPathPolicy>& PathPolicy() const noexcept { return FPathPolicy; }
  void SetPathPolicy(std::optional<TDataPathPolicy> policy);
  // Asked between rows; a time limit on one statement also goes to QPSQL as its statement_timeout.
  const TStatementGuard& Guard() const noexcept { return FGuard; }
  void SetGuard(TStatementGuard guard) { FGuard = std::move(guard); }

  // Raises EDatabaseError naming the connection and the driver's message.
  void Open();
  void Close();
  bool Connected() const noexcept;
  void SetConnected(bool on);
  // Runs statements that return nothing (schema changes, inserts); needs AllowWrites.
  void ExecuteDirect(std::string_view sql);
  // Raises "Stopped" when the guard asks to stop.
  void CheckStop() const;

  // The name of the connection in Qt SQL's list (QSqlDatabase::database(name)), unique to
  // this object; empty while disconnected.
  std::string ConnectionName() const;

private:
  friend class TQtSqlQuery;
  struct Impl;
  void CheckDisconnected() const;
  std::string ConnectOptions() const;
  // After a failed statement: a reading session's transaction starts again, so that the
  // connection stays usable (a failed statement spoils the transaction it ran in).
  void Recover();
  std::string ResolvedDatabaseName() const;

  std::string FDriverName;
  std::string FDatabaseName;
  std::string FHostName;
  int FPort = -1;
  std::string FUserName;
  std::string FPassword;
  StringList FOptions;
  bool FAllowWrites = false;
  std::optional<TDataPathPolicy> FPathPolicy;
  TStatementGuard FGuard;
  std::vector<TQtSqlQuery*> FQueries;
  std::unique_ptr<Impl> FImpl;
};

class TQtSqlQuery : public TDataSet {
  VQX_CLASS(TQtSqlQuery)
  explicit TQtSqlQuery(TComponent* owner = nullptr);
  ~TQtSqlQuery() override;

  TQtSqlConnection* Database() const noexcept { return FDatabase; }
  void SetDatabase(TQtSqlConnection* connection);

  // Setting the text closes the query and updates the parameter list (values kept by name).
  const StringList& SQL() const noexcept { return FSQL; }
  void SetSQL(std::string_view text);
  std::string SQLText() const { return FSQL.Text(); }
  // Runs after each change of the SQL text (the parameter list is already updated).
  void SetOnSQLChange(TDataSetNotifyEvent handler) { FOnSQLChange = std::move(handler); }
  TParams& Params() noexcept { return FParams; }
  TParam& ParamByName(std::string_view name) const { return FParams.ParamByName(name); }

  // Runs a statement that returns no rows; answers the number of rows changed.
  std::int64_t ExecSQL();

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool ReadRow(std::int64_t row, std::vector<Variant>& values) override;
  std::int64_t SourceRowCount() override;
  void MasterChanged() override;
  bool LinksMasterByRows() const override { return false; }

private:
  friend class TQtSqlConnection;
  struct Impl;
  void Execute(bool forward);
  [[noreturn]] void Fail(const std::string& error);
  std::string Context() const;
  void TakeMasterValues();
  void Detach() noexcept;

  TQtSqlConnection* FDatabase = nullptr;
  StringList FSQL;
  TParams FParams;
  TDataSetNotifyEvent FOnSQLChange;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
