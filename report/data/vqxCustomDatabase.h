#pragma once
// The abstract database connection component of data pages. The base answers nothing; a
// connection runs BeforeConnect first, where the report may change whether it connects.

#include <string>

#include "base/vqxStringList.h"
#include "report/vqxView.h"

namespace vqx {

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

protected:
  // The owning report's OnBeforeConnect may change whether the connection opens.
  void BeforeConnect(bool& connected);
};

}  // namespace vqx
