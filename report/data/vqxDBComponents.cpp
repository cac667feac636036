/*
 * Registers the palette components of the database families and keeps the SQLite family's default
 * connection as a plain pointer it does not own. SetDefaultDatabase asks the connection to
 * announce its removal, and Notification answers by clearing the pointer.
 */
#include "report/data/vqxDBComponents.h"

#include "base/vqxClassDef.h"
#include "db/vqxSQLite.h"

namespace vqx {

const ClassInfo& TvqxDBComponents::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDBComponents, TComponent>("TvqxDBComponents").Build();
  return info;
}

const ClassInfo& TvqxDBFComponents::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDBFComponents, TvqxDBComponents>("TvqxDBFComponents").Build();
  return info;
}

const ClassInfo& TvqxSQLiteComponents::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxSQLiteComponents, TvqxDBComponents>("TvqxSQLiteComponents")
          .Prop<&TvqxSQLiteComponents::DefaultDatabase, &TvqxSQLiteComponents::SetDefaultDatabase>("DefaultDatabase")
          .Build();
  return info;
}

TvqxDBComponents::TvqxDBComponents(TComponent* owner) : TComponent(owner) {}
TvqxDBFComponents::TvqxDBFComponents(TComponent* owner) : TvqxDBComponents(owner) {}
TvqxSQLiteComponents::TvqxSQLiteComponents(TComponent* owner) : TvqxDBComponents(owner) {}
TvqxSQLiteComponents::~TvqxSQLiteComponents() = default;

void TvqxSQLiteComponents::SetDefaultDatabase(TSQLiteConnection* connection) {
  FDefaultDatabase = connection;
  // Without this request a freed connection would leave FDefaultDatabase dangling; null is
  // accepted and means no default.
  if (connection) connection->FreeNotification(this);
}

void TvqxSQLiteComponents::Notification(TComponent* component, TOperation operation) {
  TvqxDBComponents::Notification(component, operation);
  // A connection replaced earlier can still announce its removal, so the pointer is cleared for
  // the current one alone.
  if (operation == TOperation::opRemove && component == FDefaultDatabase) FDefaultDatabase = nullptr;
}

}  // namespace vqx
