#include "qtdata/vqxQtSqlQuery.h"

#include "base/vqxClassDef.h"
#include "qtdata/vqxQtSql.h"
#include "qtdata/vqxQtSqlDatabase.h"

namespace vqx {

const ClassInfo& TvqxQtSqlQuery::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxQtSqlQuery, TvqxCustomQuery>("TvqxQtSqlQuery")
                                    .Prop<&TvqxQtSqlQuery::Database, &TvqxQtSqlQuery::SetDatabase>("Database")
                                    .Build();
  return info;
}

TvqxQtSqlQuery::TvqxQtSqlQuery(TComponent* owner) : TvqxCustomQuery(owner), FQuery(std::make_unique<TQtSqlQuery>()) {
  SetDataSet(FQuery.get());
  InstallQueryHandlers();
  FQuery->SetOnSQLChange([this](TDataSet&) { OnChangeSQL(); });
}

TvqxQtSqlQuery::~TvqxQtSqlQuery() = default;

void TvqxQtSqlQuery::SetDatabase(TvqxQtSqlDatabase* database) {
  FDatabase = database;
  if (database) database->FreeNotification(this);
  Attach();
}

void TvqxQtSqlQuery::Attach() { FQuery->SetDatabase(FDatabase ? &FDatabase->Connection() : nullptr); }

void TvqxQtSqlQuery::Notification(TComponent* component, TOperation operation) {
  TvqxCustomQuery::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FDatabase) {
    FDatabase = nullptr;
    Attach();
  }
}

std::string TvqxQtSqlQuery::GetSQL() const { return FQuery->SQLText(); }
const StringList& TvqxQtSqlQuery::SQL() const { return FQuery->SQL(); }
void TvqxQtSqlQuery::SetSQL(const std::string& text) { FQuery->SetSQL(text); }

void TvqxQtSqlQuery::UpdateParams() {
  if (FQuery->Params().Count() == 0) return;
  vqxParamsToTParams(Params(), FQuery->Params(), IsLoading() || IsDesigning(), ParamCalc());
}

void TvqxQtSqlQuery::DesignCreated(std::uint16_t flags) {
  TvqxCustomQuery::DesignCreated(flags);
  if (FDatabase) return;
  const TvqxComponent* root = ReportNode() ? ReportNode() : TopParent();
  if (!root) return;
  for (TvqxComponent* object : root->AllObjects())
    if (auto* db = dynamic_cast<TvqxQtSqlDatabase*>(object)) {
      SetDatabase(db);
      return;
    }
}

void TvqxQtSqlQuery::Initialize() {
  Attach();
  // Errors of the statement name the template's query.
  FQuery->SetName(Name());
  TvqxCustomQuery::Initialize();
}

}  // namespace vqx
