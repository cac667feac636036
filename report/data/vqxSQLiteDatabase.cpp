/*
 * Publishes the SQLite connection component's properties and keeps its connection and transaction
 * in step. While a template loads, a connect request is only noted; afterwards the same call
 * switches the connection and then the transaction. Path and write rules are set only while the
 * connection is closed, so ApplyDataAccess has to come before SetConnected(true).
 */
#include "report/data/vqxSQLiteDatabase.h"

#include "base/vqxClassDef.h"
#include "db/vqxSQLite.h"
#include "report/data/vqxDataAccess.h"

namespace vqx {

const ClassInfo& TvqxSQLiteDatabase::StaticClass() {
  // Connected reads through ConnectedStored, so a flag kept from loading counts as true even with
  // the connection closed.
  static const ClassInfo info =
      ClassDef<TvqxSQLiteDatabase, TvqxCustomDatabase>("TvqxSQLiteDatabase")
          .Prop<&TvqxSQLiteDatabase::FCharSet>("CharSet")
          .Prop<&TvqxSQLiteDatabase::GetDatabaseName, &TvqxSQLiteDatabase::SetDatabaseName>("DatabaseName")
          .Prop<&TvqxSQLiteDatabase::GetLoginPrompt, &TvqxSQLiteDatabase::SetLoginPrompt>("LoginPrompt").Default(true)
          .Prop<&TvqxSQLiteDatabase::FParams>("Params")
          .Prop<&TvqxSQLiteDatabase::FUserName>("UserName")
          .Prop<&TvqxSQLiteDatabase::FOptions>("Options")
          .Prop<&TvqxSQLiteDatabase::ConnectedStored, &TvqxSQLiteDatabase::SetConnected>("Connected").Default(false)
          .Build();
  return info;
}

TvqxSQLiteDatabase::TvqxSQLiteDatabase(TComponent* owner)
    : TvqxCustomDatabase(owner),
      FConnection(std::make_unique<TSQLiteConnection>()),
      FTransaction(std::make_unique<TSQLTransaction>()) {
  FTransaction->SetDatabase(FConnection.get());
}

TvqxSQLiteDatabase::~TvqxSQLiteDatabase() {
  // The transaction was given a raw pointer to the connection, so it goes first.
  FTransaction.reset();
  FConnection.reset();
}

void TvqxSQLiteDatabase::SetConnected(bool on) {
  // A call after loading clears the kept flag; from then on ConnectedStored follows the real
  // connection.
  FConnectedStored = on && IsLoading();
  if (IsLoading()) return;
  BeforeConnect(on);
  FConnection->SetConnected(on);
  FTransaction->SetActive(on);
}

// A connection the host opened itself keeps its place; the others open through the report's
// rules and only read unless the host allows writes. Statements of every one end as the run
// is stopped or runs out of time.
void TvqxSQLiteDatabase::ApplyDataAccess(const TvqxDataAccess& access) {
  FConnection->SetGuard(access.Statements);
  // The guard is set above this return so that it also reaches an open connection.
  if (FConnection->Connected()) return;
  FConnection->SetPathPolicy(access.Paths);
  FConnection->SetAllowWrites(access.AllowWrites);
}

bool TvqxSQLiteDatabase::GetConnected() const { return FConnection->Connected(); }
void TvqxSQLiteDatabase::SetDatabaseName(const std::string& name) { FConnection->SetDatabaseName(name); }
std::string TvqxSQLiteDatabase::GetDatabaseName() const { return FConnection->DatabaseName(); }

void TvqxSQLiteDatabase::SetLogin(const std::string& user, const std::string& password) {
  FUserName = user;
  FPassword = password;
}

}  // namespace vqx
