#include "report/data/vqxSQLiteQuery.h"

#include "base/vqxClassDef.h"
#include "db/vqxSQLite.h"
#include "report/data/vqxSQLiteDatabase.h"

namespace vqx {

const ClassInfo& TvqxSQLiteQuery::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxSQLiteQuery, TvqxCustomQuery>("TvqxSQLiteQuery")
                                    .Prop<&TvqxSQLiteQuery::Database, &TvqxSQLiteQuery::SetDatabase>("Database")
                                    .Build();
  return info;
}

TvqxSQLiteQuery::TvqxSQLiteQuery(TComponent* owner) : TvqxCustomQuery(owner), FQuery(std::make_unique<TSQLQuery>()) {
  SetDataSet(FQuery.get());
  InstallQueryHandlers();
  FQuery->SetOnSQLChange([this](TDataSet&) { OnChangeSQL(); });
}

TvqxSQLiteQuery::~TvqxSQLiteQuery() = default;

void TvqxSQLiteQuery::SetDatabase(TvqxSQLiteDatabase* database) {
  FDatabase = database;
  if (database) database->FreeNotification(this);
  Attach();
}

void TvqxSQLiteQuery::Attach() {
  FQuery->SetDatabase(FDatabase ? &FDatabase->Connection() : nullptr);
  FQuery->SetTransaction(FDatabase ? &FDatabase->Transaction() : nullptr);
}

void TvqxSQLiteQuery::Notification(TComponent* component, TOperation operation) {
  TvqxCustomQuery::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FDatabase) {
    FDatabase = nullptr;
    Attach();
  }
}

std::string TvqxSQLiteQuery::GetSQL() const { return FQuery->SQLText(); }
const StringList& TvqxSQLiteQuery::SQL() const { return FQuery->SQL(); }
void TvqxSQLiteQuery::SetSQL(const std::string& text) { FQuery->SetSQL(text); }

void TvqxSQLiteQuery::UpdateParams() {
  if (FQuery->Params().Count() == 0) return;
  vqxParamsToTParams(Params(), FQuery->Params(), IsLoading() || IsDesigning(), ParamCalc());
}

void TvqxSQLiteQuery::DesignCreated(std::uint16_t flags) {
  TvqxCustomQuery::DesignCreated(flags);
  if (FDatabase) return;
  const TvqxComponent* root = ReportNode() ? ReportNode() : TopParent();
  if (!root) return;
  for (TvqxComponent* object : root->AllObjects())
    if (auto* db = dynamic_cast<TvqxSQLiteDatabase*>(object)) {
      SetDatabase(db);
      return;
    }
}

void TvqxSQLiteQuery::Initialize() {
  Attach();
  TvqxCustomQuery::Initialize();
}

}  // namespace vqx
