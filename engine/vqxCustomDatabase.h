#pragma once
// The abstract database connection component of data pages. The base answers nothing; a
// connection runs BeforeConnect first, where the report may change whether it connects.

#include <functional>
#include <string>

#include "base/vqxStringList.h"
#include "report/vqxView.h"

namespace vqx {

class TvqxCustomDatabase;
// The report's OnBeforeConnect: (database, in/out connected).
using TvqxBeforeConnectEvent = std::function<void(TvqxCustomDatabase&, bool& connected)>;

class TvqxCustomDatabase : public TvqxDialogComponent {
  VQX_CLASS(TvqxCustomDatabase)
  explicit TvqxCustomDatabase(TComponent* owner);

  virtual void SetConnected(bool) {}
  virtual void SetDatabaseName(const std::string&) {}
  virtual void SetLoginPrompt(bool) {}
  virtual void SetParams(const StringList&) {}
  virtual bool GetConnected() const { return false; }
  virtual std::string GetDatabaseName() const { return {}; }
  virtual bool GetLoginPrompt() const { return false; }
  virtual StringList GetParams() const { return {}; }
  virtual std::string ToString() const { return {}; }
  virtual void FromString(const std::string&) {}
  virtual void SetLogin(const std::string& /*user*/, const std::string& /*password*/) {}

  void SetOnBeforeConnect(TvqxBeforeConnectEvent handler) { FOnBeforeConnect = std::move(handler); }

protected:
  void BeforeConnect(bool& connected) {
    if (FOnBeforeConnect) FOnBeforeConnect(*this, connected);
  }

private:
  TvqxBeforeConnectEvent FOnBeforeConnect;
};

}  // namespace vqx
