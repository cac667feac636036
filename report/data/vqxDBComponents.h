#pragma once
// The components that put a database family's report data sets on the designer's palette:
// one per family, placed on an application form.

#include <string>

#include "base/vqxComponent.h"

namespace vqx {

class TSQLiteConnection;

class TvqxDBComponents : public TComponent {
  VQX_CLASS(TvqxDBComponents)
  explicit TvqxDBComponents(TComponent* owner = nullptr);
  virtual std::string GetDescription() const { return {}; }
};

class TvqxDBFComponents : public TvqxDBComponents {
  VQX_CLASS(TvqxDBFComponents)
  explicit TvqxDBFComponents(TComponent* owner = nullptr);
};

class TvqxSQLiteComponents : public TvqxDBComponents {
  VQX_CLASS(TvqxSQLiteComponents)
  explicit TvqxSQLiteComponents(TComponent* owner = nullptr);
  ~TvqxSQLiteComponents() override;

  // The connection new SQLite components use unless told otherwise; cleared when freed.
  TSQLiteConnection* DefaultDatabase() const noexcept { return FDefaultDatabase; }
  void SetDefaultDatabase(TSQLiteConnection* connection);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TSQLiteConnection* FDefaultDatabase = nullptr;
};

}  // namespace vqx
