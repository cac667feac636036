#pragma once
// SQLite access: a connection, a transaction on it and a query data set. Parameter values are
// always bound through the library's bind calls, never pasted into the SQL text.
//
// SQL text may come from a template, so a connection only reads unless the host allows
// writes: every statement is checked when it is prepared (an authorizer that permits reading,
// transactions and read-only pragmas, and nothing else: no ATTACH, DETACH, VACUUM, pragma
// assignment or change of data or schema) and once more before it runs (a statement that is
// not read-only is refused). The database is always opened in defensive mode, with its schema
// not trusted to call functions that have side effects.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/vqxStringList.h"
#include "db/vqxDataPathPolicy.h"
#include "db/vqxDataSet.h"
#include "db/vqxParams.h"
#include "db/vqxStatementGuard.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vqx {

class TSQLTransaction;

class TSQLiteConnection : public TComponent {
  VQX_CLASS(TSQLiteConnection)
  explicit TSQLiteConnection(TComponent* owner = nullptr);
  ~TSQLiteConnection() override;

  const std::string& DatabaseName() const noexcept { return FDatabaseName; }
  void SetDatabaseName(std::string name);  // only while disconnected
  // Opening an existing file only: a missing database is an error, not a new empty file.
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool on);
  // Creating a missing database; such a database is the host's own, so writes are allowed
  // on it as with SetAllowWrites.
  bool CreateIfMissing() const noexcept { return FCreate; }
  void SetCreateIfMissing(bool on);
  // Whether statements may change the database (off by default: only reading). May be
  // changed at any time; it applies to statements prepared afterwards.
  bool AllowWrites() const noexcept { return FAllowWrites || FCreate; }
  void SetAllowWrites(bool on) noexcept { FAllowWrites = on; }
  // Where DatabaseName may point: with a policy the name is resolved through it when the
  // connection opens (":memory:" excepted); without one it is opened as given.
  const std::optional<TDataPathPolicy>& PathPolicy() const noexcept { return FPathPolicy; }
  void SetPathPolicy(std::optional<TDataPathPolicy> policy);  // only while disconnected

  // The connection is used by one thread only (the guard's stop request aside): the library
  // then takes no lock around each call. Off by default; only while disconnected.
  bool SingleThreaded() const noexcept { return FSingleThreaded; }
  void SetSingleThreaded(bool on);

  void Open();
  void Close();
  bool Connected() const noexcept { return FHandle != nullptr; }
  void SetConnected(bool on);
  // Runs statements without results (schema changes, inserts with no parameters).
  void ExecuteDirect(std::string_view sql);

  // Applies to every statement of the connection from its next step on.
  const TStatementGuard& Guard() const noexcept { return FGuard; }
  void SetGuard(TStatementGuard guard) { FGuard = std::move(guard); }
  // One step of `stmt` under the guard: the library's answer (SQLITE_INTERRUPT when the
  // guard ended it; RaiseError then says why).
  int Step(sqlite3_stmt* stmt);

  sqlite3* Handle() const noexcept { return FHandle; }
  [[noreturn]] void RaiseError(std::string_view context) const;
  // Prepares the first statement of `sql` (its rest in `tail` when given) and checks that it
  // may run on this connection; nullptr for text without a statement. Raises EDatabaseError
  // naming `context`.
  sqlite3_stmt* PrepareStatement(std::string_view sql, std::string_view context, const char** tail = nullptr);

private:
  friend class TSQLTransaction;
  static int Authorize(void* self, int action, const char* arg1, const char* arg2, const char* db,
                       const char* trigger) noexcept;
  static int Progress(void* self) noexcept;

  std::string FDatabaseName;
  std::optional<TDataPathPolicy> FPathPolicy;
  sqlite3* FHandle = nullptr;
  bool FReadOnly = false;
  bool FCreate = false;
  bool FAllowWrites = false;
  bool FDenied = false;  // the authorizer refused something since the last prepare
  TStatementGuard FGuard;
  bool FSingleThreaded = false;
  // The step running now: when it must end (set at its first progress look), and why the
  // guard ended the last one (empty: it did not).
  bool FTimed = false;
  bool FDeadlineSet = false;
  std::chrono::steady_clock::time_point FStepDeadline;
  std::string_view FEndedBecause;
  std::vector<TSQLTransaction*> FTransactions;
};

class TSQLTransaction : public TComponent {
  VQX_CLASS(TSQLTransaction)
  explicit TSQLTransaction(TComponent* owner = nullptr);
  ~TSQLTransaction() override;

  TSQLiteConnection* Database() const noexcept { return FDatabase; }
  void SetDatabase(TSQLiteConnection* connection);

  void StartTransaction();
  void Commit();
  void Rollback();
  bool Active() const noexcept { return FActive; }
  void SetActive(bool on);

private:
  friend class TSQLiteConnection;
  TSQLiteConnection* FDatabase = nullptr;
  bool FActive = false;
};

class TSQLQuery : public TDataSet {
  VQX_CLASS(TSQLQuery)
  explicit TSQLQuery(TComponent* owner = nullptr);
  ~TSQLQuery() override;

  TSQLiteConnection* Database() const noexcept { return FDatabase; }
  void SetDatabase(TSQLiteConnection* connection);
  TSQLTransaction* Transaction() const noexcept { return FTransaction; }
  void SetTransaction(TSQLTransaction* transaction) noexcept { FTransaction = transaction; }

  // Setting the text closes the query and updates the parameter list (values kept by name).
  const StringList& SQL() const noexcept { return FSQL; }
  void SetSQL(std::string_view text);
  std::string SQLText() const { return FSQL.Text(); }
  // Runs after each change of the SQL text (the parameter list is already updated).
  const TDataSetNotifyEvent& OnSQLChange() const noexcept { return FOnSQLChange; }
  void SetOnSQLChange(TDataSetNotifyEvent handler) { FOnSQLChange = std::move(handler); }
  TParams& Params() noexcept { return FParams; }
  TParam& ParamByName(std::string_view name) const { return FParams.ParamByName(name); }

  // Runs a statement that returns no rows; answers the number of rows changed.
  std::int64_t ExecSQL();

  // Rows are stepped from the database as they are reached, keeping the most recent ones
  // (this many; 0 for the default) for stepping back. A row further back (First after the
  // end, a bookmark, a master's new row) runs the statement again and steps to it. Rows
  // read out of order (an in-memory sort), and the rows of a statement that changes the
  // database, which must not run twice, are all kept.
  static constexpr size_t kDefaultWindowRows = 1024;
  size_t WindowRows() const noexcept { return FWindowRows; }
  void SetWindowRows(size_t rows);

protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool ReadRow(std::int64_t row, std::vector<Variant>& values) override;
  std::int64_t SourceRowCount() override;
  void MasterChanged() override;
  bool LinksMasterByRows() const override { return false; }
  void SetReadInSourceOrder(bool inOrder) override;

private:
  struct Impl;
  sqlite3_stmt* Prepare() const;
  void Bind(sqlite3_stmt* stmt);
  void BindValues(sqlite3_stmt* stmt) const;
  void DescribeColumns(sqlite3_stmt* stmt, bool stepped);
  bool StepRow();
  void StoreRow();
  void Ended();
  std::int64_t CountRows();
  std::string ErrorContext() const;
  void TakeMasterValues();
  void Notification(TComponent* component, TOperation operation) override;

  TSQLiteConnection* FDatabase = nullptr;
  TSQLTransaction* FTransaction = nullptr;
  StringList FSQL;
  TParams FParams;
  TDataSetNotifyEvent FOnSQLChange;
  size_t FWindowRows = 0;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
