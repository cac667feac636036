#pragma once
// The Qt SQL connection component of data pages: a database over any Qt SQL driver (QPSQL,
// QMYSQL, QODBC, QSQLITE, ...). Templates store the driver, the server and the database; the
// password is held for the run only and never written to a template.

#include <memory>
#include <string>

#include "report/data/vqxCustomDatabase.h"

namespace vqx {

class TQtSqlConnection;

class TvqxQtSqlDatabase : public TvqxCustomDatabase {
  VQX_CLASS(TvqxQtSqlDatabase)
  explicit TvqxQtSqlDatabase(TComponent* owner);
  ~TvqxQtSqlDatabase() override;
  std::string GetDescription() const override { return "Qt SQL Database"; }

  TQtSqlConnection& Connection() const noexcept { return *FConnection; }

  // BeforeConnect may change the value. While a template loads, a stored Connected="1"
  // connects nothing (the connection opens when a report runs) and is only kept, so that it
  // is written back.
  void SetConnected(bool on) override;
  bool GetConnected() const override;
  bool ConnectedStored() const { return FConnectedStored || GetConnected(); }
  void SetDatabaseName(const std::string& name) override;
  std::string GetDatabaseName() const override;
  std::string DriverName() const;
  void SetDriverName(const std::string& name);
  std::string HostName() const;
  void SetHostName(const std::string& name);
  int Port() const;
  void SetPort(int port);
  std::string UserName() const;
  void SetUserName(const std::string& name);
  void SetLoginPrompt(bool on) override { FLoginPrompt = on; }
  bool GetLoginPrompt() const override { return FLoginPrompt; }
  // The driver's connection options, "NAME=VALUE" a line (the stored "Params").
  void SetParams(const StringList& params) override;
  StringList GetParams() const override { return Params(); }
  const StringList& Params() const noexcept;
  void SetLogin(const std::string& user, const std::string& password) override;
  // A connection the host opened itself keeps its place; the others open through the run's
  // rules (paths, only reading unless the host allows writes, the run's stop and time limit).
  void ApplyDataAccess(const TvqxDataAccess& access) override;

private:
  std::unique_ptr<TQtSqlConnection> FConnection;
  bool FLoginPrompt = true;
  bool FConnectedStored = false;
};

}  // namespace vqx
