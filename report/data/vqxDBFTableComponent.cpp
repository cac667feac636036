/*
 * Wraps a DBF table that it owns as a report data set: the constructor creates the table and hands
 * it to the base class, and path, name and index calls go straight to it. The charset name and the
 * translate flag are kept here instead, and both of their setters lead to InstallTranslation,
 * which gives the table a callback for its raw text.
 */
#include "report/data/vqxDBFTableComponent.h"

#include "base/vqxClassDef.h"
#include "report/data/vqxDataAccess.h"
#include "db/vqxCodePage.h"
#include "db/vqxDBFTable.h"

namespace vqx {

const ClassInfo& TvqxDBFTable::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxDBFTable, TvqxCustomTable>("TvqxDBFTable")
          .Prop<&TvqxDBFTable::DBFCharset, &TvqxDBFTable::SetDBFCharset>("DBFCharset")
          .Prop<&TvqxCustomDataset::ActiveStored, &TvqxCustomDataset::SetActive>("Active").Default(false)
          .Prop<&TvqxDBFTable::FilePath, &TvqxDBFTable::SetFilePath>("FilePath")
          .Prop<&TvqxDBFTable::Translate, &TvqxDBFTable::SetTranslate>("Translate").Default(false)
          .Build();
  return info;
}

TvqxDBFTable::TvqxDBFTable(TComponent* owner) : TvqxCustomTable(owner), FDBF(std::make_unique<TDBFTable>()) {
  // The base constructor runs before FDBF exists, so the table can be handed over only in the
  // body. FDBF stays the owner.
  SetDataSet(FDBF.get());
}

// The table tells the wrapper when it goes, so nothing of a run outlives it.
TvqxDBFTable::~TvqxDBFTable() = default;

std::string TvqxDBFTable::FilePath() const { return FDBF->FilePath(); }
void TvqxDBFTable::SetFilePath(const std::string& path) { FDBF->SetFilePath(path); }
std::string TvqxDBFTable::GetTableName() const { return FDBF->TableName(); }
void TvqxDBFTable::SetTableName(const std::string& name) { FDBF->SetTableName(name); }
std::string TvqxDBFTable::GetIndexName() const { return FDBF->IndexName(); }
void TvqxDBFTable::SetIndexName(const std::string& name) { FDBF->SetIndexName(name); }
std::string TvqxDBFTable::GetIndexFieldNames() const { return FDBF->IndexFieldNames(); }
void TvqxDBFTable::SetIndexFieldNames(const std::string& fields) { FDBF->SetIndexFieldNames(fields); }

void TvqxDBFTable::SetDBFCharset(const std::string& charset) {
  FDBFCharset = charset;
  // With translation off only the name is stored, and SetTranslate(true) reads it later, so the
  // two properties may be set in either order.
  if (FTranslate) InstallTranslation();
}

void TvqxDBFTable::SetTranslate(bool on) {
  FTranslate = on;
  if (on) InstallTranslation();
  else FDBF->SetOnTranslate(nullptr);
}

void TvqxDBFTable::InstallTranslation() {
  // Without a known charset the text is left as the file holds it.
  const int codePage = CodePageFromName(FDBFCharset);
  // The code page is captured as a number, looked up once per install and not for each string. A
  // later change of FDBFCharset therefore takes effect only through a new callback.
  FDBF->SetOnTranslate([codePage](std::string_view raw) {
    return codePage != 0 ? CodePageToUtf8(raw, codePage) : std::string(raw);
  });
}

void TvqxDBFTable::AddIndex(const std::string& name, const std::string& fields) { FDBF->AddIndex(name, fields); }

void TvqxDBFTable::AddIndexDescending(const std::string& name, const std::string& fields) {
  FDBF->AddIndex(name, fields, true);
}

// A table the host opened itself keeps its place; the others open through the report's rules.
void TvqxDBFTable::ApplyDataAccess(const TvqxDataAccess& access) {
  if (!FDBF->Active()) FDBF->SetPathPolicy(access.Paths);
}

}  // namespace vqx
