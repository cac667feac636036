#pragma once
// The SQLite connection component: owns a connection and a transaction on it. The password
// is held for the run only and never written to a template.

#include <memory>
#include <string>

#include "report/data/vqxCustomDatabase.h"

namespace vqx {

class TSQLiteConnection;
class TSQLTransaction;

class TvqxSQLiteDatabase : public TvqxCustomDatabase {
  VQX_CLASS(TvqxSQLiteDatabase)
  explicit TvqxSQLiteDatabase(TComponent* owner);
  ~TvqxSQLiteDatabase() override;
  std::string GetDescription() const override { return "SqLite3 Database"; }

  TSQLiteConnection& Connection() const noexcept { return *FConnection; }
  TSQLTransaction& Transaction() const noexcept { return *FTransaction; }

  // BeforeConnect may change the value; connection and transaction then follow it. While a
  // template loads, a stored Connected="1" connects nothing (the connection opens when a
  // report runs) and is only kept, so that it is written back.
  void SetConnected(bool on) override;
  bool GetConnected() const override;
  bool ConnectedStored() const { return FConnectedStored || GetConnected(); }
  void SetDatabaseName(const std::string& name) override;
  std::string GetDatabaseName() const override;
  void SetLoginPrompt(bool on) override { FLoginPrompt = on; }
  bool GetLoginPrompt() const override { return FLoginPrompt; }
  void SetParams(const StringList& params) override { FParams = params; }
  StringList GetParams() const override { return FParams; }
  void SetLogin(const std::string& user, const std::string& password) override;
  void ApplyDataAccess(const TvqxDataAccess& access) override;

private:
  std::string FCharSet, FUserName, FOptions;

private:
  std::unique_ptr<TSQLiteConnection> FConnection;
  std::unique_ptr<TSQLTransaction> FTransaction;
  bool FLoginPrompt = true;
  StringList FParams;
  std::string FPassword;
  bool FConnectedStored = false;
};

}  // namespace vqx
