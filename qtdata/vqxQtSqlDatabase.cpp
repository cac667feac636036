/*
 * Wraps one owned Qt SQL connection as a report component whose settings can be stored in a
 * template. Driver, server, login and options are passed straight to the connection object and
 * read back from it, so the component keeps no copy of them. SetConnected opens or closes the
 * connection, except while a template loads, when it only records the stored state.
 * ApplyDataAccess hands over a run's limits and has to come before the connection opens for the
 * path and write rules to be taken.
 */
#include "qtdata/vqxQtSqlDatabase.h"

#include "base/vqxClassDef.h"
#include "qtdata/vqxQtSql.h"
#include "report/data/vqxDataAccess.h"

namespace vqx {

const ClassInfo& TvqxQtSqlDatabase::StaticClass() {
  // Built once, on the first call. Connected is read through ConnectedStored rather than
  // GetConnected, so a template loaded with it set still writes it back although nothing was
  // opened.
  static const ClassInfo info =
      ClassDef<TvqxQtSqlDatabase, TvqxCustomDatabase>("TvqxQtSqlDatabase")
          .Prop<&TvqxQtSqlDatabase::DriverName, &TvqxQtSqlDatabase::SetDriverName>("DriverName")
          .Prop<&TvqxQtSqlDatabase::GetDatabaseName, &TvqxQtSqlDatabase::SetDatabaseName>("DatabaseName")
          .Prop<&TvqxQtSqlDatabase::HostName, &TvqxQtSqlDatabase::SetHostName>("HostName")
          .Prop<&TvqxQtSqlDatabase::Port, &TvqxQtSqlDatabase::SetPort>("Port").Default(-1)
          .Prop<&TvqxQtSqlDatabase::UserName, &TvqxQtSqlDatabase::SetUserName>("UserName")
          .Prop<&TvqxQtSqlDatabase::GetLoginPrompt, &TvqxQtSqlDatabase::SetLoginPrompt>("LoginPrompt").Default(true)
          .Prop<&TvqxQtSqlDatabase::Params, &TvqxQtSqlDatabase::SetParams>("Params")
          .Prop<&TvqxQtSqlDatabase::ConnectedStored, &TvqxQtSqlDatabase::SetConnected>("Connected").Default(false)
          .Build();
  return info;
}

TvqxQtSqlDatabase::TvqxQtSqlDatabase(TComponent* owner)
    : TvqxCustomDatabase(owner), FConnection(std::make_unique<TQtSqlConnection>()) {}

// Defined here because the header only forward-declares TQtSqlConnection, and unique_ptr needs the
// complete type to delete it.
TvqxQtSqlDatabase::~TvqxQtSqlDatabase() = default;

void TvqxQtSqlDatabase::SetConnected(bool on) {
  // Outside loading this clears the stored flag, so from then on ConnectedStored follows the live
  // connection alone.
  FConnectedStored = on && IsLoading();
  if (IsLoading()) return;
  BeforeConnect(on);
  FConnection->SetConnected(on);
}

void TvqxQtSqlDatabase::ApplyDataAccess(const TvqxDataAccess& access) {
  // The statement guard is replaced even on an open connection, while the path and write rules are
  // left as they were when it opened.
  FConnection->SetGuard(access.Statements);
  if (FConnection->Connected()) return;
  FConnection->SetPathPolicy(access.Paths);
  FConnection->SetAllowWrites(access.AllowWrites);
}

bool TvqxQtSqlDatabase::GetConnected() const { return FConnection->Connected(); }
void TvqxQtSqlDatabase::SetDatabaseName(const std::string& name) { FConnection->SetDatabaseName(name); }
std::string TvqxQtSqlDatabase::GetDatabaseName() const { return FConnection->DatabaseName(); }
std::string TvqxQtSqlDatabase::DriverName() const { return FConnection->DriverName(); }
void TvqxQtSqlDatabase::SetDriverName(const std::string& name) { FConnection->SetDriverName(name); }
std::string TvqxQtSqlDatabase::HostName() const { return FConnection->HostName(); }
void TvqxQtSqlDatabase::SetHostName(const std::string& name) { FConnection->SetHostName(name); }
int TvqxQtSqlDatabase::Port() const { return FConnection->Port(); }
void TvqxQtSqlDatabase::SetPort(int port) { FConnection->SetPort(port); }
std::string TvqxQtSqlDatabase::UserName() const { return FConnection->UserName(); }
void TvqxQtSqlDatabase::SetUserName(const std::string& name) { FConnection->SetUserName(name); }
void TvqxQtSqlDatabase::SetParams(const StringList& params) { FConnection->SetOptions(params); }
const StringList& TvqxQtSqlDatabase::Params() const noexcept { return FConnection->Options(); }

void TvqxQtSqlDatabase::SetLogin(const std::string& user, const std::string& password) {
  FConnection->SetUserName(user);
  FConnection->SetPassword(password);
}

}  // namespace vqx
