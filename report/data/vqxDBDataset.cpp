/*
 * Feeds report rows and field values from a database data set. Initialize picks the data set for
 * the run and puts handlers in front of its own; Open opens it, builds the map from visible names
 * to fields and, for ranges tied to the current row, bookmarks that row. Navigation opens on
 * demand through EnsureOpen, while value lookups only read the map and find nothing before it is
 * built. The map holds bare field pointers, so it is rebuilt after an open or refresh and emptied
 * on close. Finalize returns to the bookmark and gives the data set its handlers back.
 */
#include "report/data/vqxDBDataset.h"

#include <algorithm>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "db/vqxField.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

// One alias line: field name "=" alias; a line without "=" names a field under its own name.
struct AliasLine {
  std::string_view Field, Alias;
};

// Only the first "=" splits: "CustNo=Customer No" gives CustNo and Customer No, and "A=B=C" gives
// the alias "B=C". The views point into `line`, which must outlive the result.
AliasLine SplitAlias(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {line, line};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

}  // namespace

// ---- TvqxCustomDBDataSet ----

const ClassInfo& TvqxCustomDBDataSet::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomDBDataSet, TvqxDataSet>("TvqxCustomDBDataSet")
                                    .Prop<&TvqxCustomDBDataSet::FCloseDataSource>("CloseDataSource").Default(false)
                                    .Prop<&TvqxCustomDBDataSet::FAliases>("FieldAliases")
                                    .Prop<&TvqxCustomDBDataSet::FOpenDataSource>("OpenDataSource").Default(true)
                                    .Prop<&TvqxCustomDBDataSet::FOnClose>("OnClose").Event()
                                    .Prop<&TvqxCustomDBDataSet::FOnOpen>("OnOpen").Event()
                                    .Build();
  return info;
}

TvqxCustomDBDataSet::TvqxCustomDBDataSet(TComponent* owner) : TvqxDataSet(owner) {}

// The first matching line wins. Hidden lines take part too: with "-Addr2=Addr2" the name Addr2
// gives "-Addr2", with the minus sign kept.
std::string TvqxCustomDBDataSet::ConvertAlias(const std::string& name) const {
  for (const std::string& line : FAliases) {
    const AliasLine a = SplitAlias(line);
    if (SameText(a.Alias, name)) return std::string(a.Field);
  }
  return name;
}

std::string TvqxCustomDBDataSet::GetAlias(const std::string& fieldName) const {
  for (const std::string& line : FAliases) {
    const AliasLine a = SplitAlias(line);
    if (SameText(a.Field, fieldName)) return std::string(a.Alias);
  }
  return fieldName;
}

// Counts the visible names, so hidden fields are left out when aliases are set.
std::int32_t TvqxCustomDBDataSet::FieldsCount() {
  StringList list;
  GetFieldList(list);
  return static_cast<std::int32_t>(list.Count());
}

// ---- TvqxDBDataset ----

const ClassInfo& TvqxDBDataset::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDBDataset, TvqxCustomDBDataSet>("TvqxDBDataset")
                                    .Prop<&TvqxDBDataset::DataSet, &TvqxDBDataset::SetDataSet>("DataSet")
                                    .Prop<&TvqxDBDataset::DataSource, &TvqxDBDataset::SetDataSource>("DataSource")
                                    .Prop<&TvqxDBDataset::FBCDToCurrency>("BCDToCurrency").Default(false)
                                    .Build();
  return info;
}

TvqxDBDataset::TvqxDBDataset(TComponent* owner) : TvqxCustomDBDataSet(owner) {}

TvqxDBDataset::~TvqxDBDataset() { RestoreHandlers(); }

// A run in progress keeps using FDS; the new data set takes effect at the next Initialize. The
// free notification is what lets Notification reset the pointer.
void TvqxDBDataset::SetDataSet(TDataSet* dataSet) {
  FDataSet = dataSet;
  FDataSource = nullptr;
  if (dataSet) dataSet->FreeNotification(this);
}

void TvqxDBDataset::SetDataSource(TDataSource* source) {
  FDataSource = source;
  FDataSet = nullptr;
  if (source) source->FreeNotification(this);
}

TDataSet* TvqxDBDataset::GetDataSet() const noexcept {
  if (FDataSet) return FDataSet;
  return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TvqxDBDataset::Notification(TComponent* component, TOperation operation) {
  TvqxCustomDBDataSet::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FDataSet) FDataSet = nullptr;
  if (component == FDataSource) FDataSource = nullptr;
  // The same component can be both FDataSet and FDS, so the checks are independent. The saved
  // handlers are dropped instead of restored, because the object that would take them is going
  // away.
  if (component == FDS) {
    // Its handlers went with it; nothing of the run refers to it any more.
    FHandlersInstalled = false;
    FSaveOpenEvent = FSaveCloseEvent = FSaveAfterRefresh = nullptr;
    FDS = nullptr;
    ClearFields();
    FBookmark = TBookmark();
    FInitialized = false;
  }
}

void TvqxDBDataset::Initialize() {
  RestoreHandlers();  // a second Initialize without Finalize must not save its own handlers
  FDS = GetDataSet();
  if (!FDS) throw EVqxError(vqxGetFormatted("dbNotConn", Name()));
  FDS->FreeNotification(this);
  FSaveOpenEvent = FDS->AfterOpen();
  FSaveCloseEvent = FDS->BeforeClose();
  FSaveAfterRefresh = FDS->AfterRefresh();
  // The map is rebuilt before the data set's own handler runs, so that handler already sees the
  // current fields.
  FDS->SetAfterOpen([this](TDataSet& ds) {
    UpdateFields();
    if (FSaveOpenEvent) FSaveOpenEvent(ds);
  });
  // The reverse order here: the data set's own handler can still read values through the map,
  // which is emptied afterwards.
  FDS->SetBeforeClose([this](TDataSet& ds) {
    if (FSaveCloseEvent) FSaveCloseEvent(ds);
    DropBookmark();
  });
  FDS->SetAfterRefresh([this](TDataSet& ds) {
    UpdateFields();
    if (FSaveAfterRefresh) FSaveAfterRefresh(ds);
  });
  FHandlersInstalled = true;
  FRowEof = false;
  FInitialized = false;
}

// Does nothing when no handlers are installed, so Initialize, Finalize and the destructor can each
// call it without checking.
void TvqxDBDataset::RestoreHandlers() noexcept {
  if (!FHandlersInstalled || !FDS) return;
  FDS->SetAfterOpen(std::move(FSaveOpenEvent));
  FDS->SetBeforeClose(std::move(FSaveCloseEvent));
  FDS->SetAfterRefresh(std::move(FSaveAfterRefresh));
  FSaveOpenEvent = FSaveCloseEvent = FSaveAfterRefresh = nullptr;
  FHandlersInstalled = false;
}

void TvqxDBDataset::DropBookmark() noexcept {
  FBookmark = TBookmark();
  FInitialized = false;
  // The database's fields go away with the close.
  ClearFields();
}

void TvqxDBDataset::EnsureOpen() {
  if (!FDS) Initialize();
  if (!FInitialized) Open();
}

void TvqxDBDataset::Open() {
  if (FInitialized) return;
  if (!FDS) Initialize();
  // Set before the data set opens: a handler that reads this one during the open would otherwise
  // enter Open again through EnsureOpen.
  FInitialized = true;
  FDS->Open();
  UpdateFields();
  // The row the data set stands on now is the "current" one of the range; First starts from it and
  // Next stops at it.
  if (FRangeBegin == rbCurrent || FRangeEnd == reCurrent) FBookmark = FDS->GetBookmark();
  else FBookmark = TBookmark();
  TvqxCustomDBDataSet::Open();
}

// Clears FInitialized as well, so the next navigation call opens the data set again.
void TvqxDBDataset::Close() {
  TvqxCustomDBDataSet::Close();
  DropBookmark();
  if (FDS) FDS->Close();
}

void TvqxDBDataset::Finalize() {
  if (FDS) {
    // Returning to the row comes first, while the data set is still open and the bookmark still
    // held. The handlers are restored last, so a close made here still passes through them.
    if (!FBookmark.IsEmptyOrNull() && FDS->Active()) FDS->GotoBookmark(FBookmark);
    FBookmark = TBookmark();
    if (FCloseDataSource) Close();
    RestoreHandlers();
  }
  FInitialized = false;
}

// With "CustNo=Customer No" the entry "Customer No" gets the field CustNo. A name whose field is
// not found stays in the map with null, which MappedField tells apart from an unknown name.
void TvqxDBDataset::UpdateFields() {
  ClearFields();
  if (!FDS) return;
  StringList names;
  GetFieldList(names);
  for (const std::string& name : names) FFields[name] = FDS->FindField(ConvertAlias(name));
}

void TvqxDBDataset::First() {
  EnsureOpen();
  if (FRangeBegin == rbCurrent && !FBookmark.IsEmptyOrNull()) FDS->GotoBookmark(FBookmark);
  else FDS->First();
  FRowEof = false;
  TvqxCustomDBDataSet::First();
}

void TvqxDBDataset::Next() {
  EnsureOpen();
  FRowEof = false;
  // Compared before the cursor moves: leaving the bookmarked row means that the range is done.
  if (FRangeEnd == reCurrent && FDS->CompareBookmarks(FDS->GetBookmark(), FBookmark) == 0) FRowEof = true;
  // The cursor stays on the last row of the range instead of running past it. With FRangeEndCount
  // 3 it moves at FRecNo 0 and 1, but at 2 the test 2 + 1 >= 3 holds it. A range that both begins
  // and ends at the current row never moves it.
  const bool countDone = FRangeEnd == reCount && FRecNo + 1 >= FRangeEndCount;
  const bool singleRow = FRangeEnd == reCurrent && FRangeBegin == rbCurrent;
  if (!countDone && !singleRow) FDS->Next();
  TvqxCustomDBDataSet::Next();
}

void TvqxDBDataset::Prior() {
  EnsureOpen();
  FDS->Prior();
  TvqxCustomDBDataSet::Prior();
}

// The end comes from whichever is first: the base's own test, the end of the database rows or the
// bookmarked last row.
bool TvqxDBDataset::Eof() {
  EnsureOpen();
  return TvqxCustomDBDataSet::Eof() || FDS->Eof() || FRowEof;
}

// This is the database's count; the range settings do not reduce it.
std::int32_t TvqxDBDataset::RecordCount() {
  EnsureOpen();
  return static_cast<std::int32_t>(FDS->RecordCount());
}

// Looks in the exact-spelling cache first, then in the map. Only fields that exist are cached, so
// a failed name is reported again on each lookup that passes `error`. An unknown name is reported
// as written; a visible name without a field is reported by its database name, such as CustNo for
// "Customer No".
TField* TvqxDBDataset::MappedField(const std::string& index, std::string* error) {
  if (const auto known = FFieldsAsWritten.find(index); known != FFieldsAsWritten.end()) return known->second;
  const auto it = FFields.find(index);
  if (it == FFields.end()) {
    if (error) *error = FieldNotFound(index);
    return nullptr;
  }
  if (!it->second && error) *error = FieldNotFound(ConvertAlias(index));
  if (it->second) FFieldsAsWritten.emplace(index, it->second);
  return it->second;
}

Variant TvqxDBDataset::GetValue(const std::string& index) {
  // The text itself is not used, but passing it makes MappedField report a missing field, which
  // the blob methods avoid by passing null.
  std::string error;
  const TField* f = MappedField(index, &error);
  if (!f) return Variant::Null();
  switch (f->DataType()) {
    case ftFMTBcd:
      // Tested before the conversion, so that a null stays null and does not become a number.
      if (f->IsNull()) return Variant::Null();
      return FBCDToCurrency ? Variant::FromCurrency(f->AsCurrency()) : Variant(f->AsFloat());
    case ftLargeint:
      if (f->IsNull()) return Variant::Null();
      return Variant(f->AsLargeInt());
    default: return f->AsVariant();
  }
}

std::string TvqxDBDataset::GetDisplayText(const std::string& index) {
  // Without open data the text shows the binding itself, for example Customers."CustNo".
  if (!FDS || !FDS->Active()) return UserName() + ".\"" + index + "\"";
  // With no map there are no aliases to go through, so `index` is taken as the database field
  // name.
  if (FFields.empty()) {
    if (const TField* f = FDS->FindField(index)) return f->DisplayText();
    return FieldNotFound(index);
  }
  std::string error;
  const TField* f = MappedField(index, &error);
  if (!f) return error;
  if (f->DataType() == ftWideString) return f->IsNull() ? std::string() : f->Value().ToString();
  return f->DisplayText();
}

// Needs FDS to be set. The definitions are brought up to date only when they are not already,
// which gives a column's type without a field object.
const TFieldDef* TvqxDBDataset::FindDef(const std::string& fieldName) {
  TFieldDefs& defs = FDS->FieldDefs();
  if (!defs.Updated()) defs.Update();
  return defs.Find(fieldName);
}

// The field's own width comes first, then one derived from the column definition: the declared
// size for strings, fixed widths for other types. An unknown column gets 10.
std::int32_t TvqxDBDataset::GetDisplayWidth(const std::string& index) {
  if (!FDS) return 10;
  const std::string name = ConvertAlias(index);
  if (const TField* f = FDS->FindField(name)) return f->DisplayWidth();
  const TFieldDef* def = FindDef(name);
  if (!def) return 10;
  switch (def->DataType) {
    case ftString:
    case ftWideString: return def->Size;
    case ftDateTime: return 20;
    case ftLargeint: return 15;
    default: return 10;
  }
}

TvqxFieldType TvqxDBDataset::GetFieldType(const std::string& index) {
  if (!FDS) return fftNumeric;
  const std::string name = ConvertAlias(index);
  // The starting value makes a name with neither field nor definition come out as numeric.
  TFieldType type = ftInteger;
  if (const TField* f = FDS->FindField(name)) type = f->DataType();
  else if (const TFieldDef* def = FindDef(name)) type = def->DataType;
  if (IsStringFieldType(type) || type == ftMemo) return fftString;
  if (type == ftBoolean) return fftBoolean;
  if (IsDateTimeFieldType(type)) return fftDateTime;
  return fftNumeric;
}

bool TvqxDBDataset::IsBlobField(const std::string& index) {
  const TField* f = MappedField(index, nullptr);
  return f && f->IsBlob();
}

bool TvqxDBDataset::IsWideMemoBlobField(const std::string& index) {
  const TField* f = MappedField(index, nullptr);
  return f && f->IsBlob() && f->BlobType() == ftWideString;
}

bool TvqxDBDataset::IsHasMaster() { return FDS && FDS->HasMaster(); }

// A missing or non-blob field leaves the target untouched. Strings takes precedence when both
// targets are given.
void TvqxDBDataset::AssignBlobTo(const std::string& index, const TvqxBlobTarget& target) {
  const TField* f = MappedField(index, nullptr);
  if (!f || !f->IsBlob()) return;
  if (target.Strings) {
    MemoryStream data;
    f->SaveToStream(data);
    target.Strings->SetText(data.Data());
  } else if (target.Data) {
    f->SaveToStream(*target.Data);
    // Saving leaves the position after the data; the caller is to read from the start.
    target.Data->SetPosition(0);
  }
}

void TvqxDBDataset::GetFieldList(StringList& list) {
  list.Clear();
  // With aliases set, they alone make the list, in their own order, and a field without a line
  // does not appear. "CustNo=Customer No" adds "Customer No"; "-Addr2=Addr2" and lines with an
  // empty field name add nothing.
  if (!FAliases.Empty()) {
    for (const std::string& line : FAliases) {
      const AliasLine a = SplitAlias(line);
      if (!a.Field.empty() && a.Field.front() != '-') list.Add(std::string(a.Alias));
    }
    return;
  }
  TDataSet* ds = FDS ? FDS : GetDataSet();
  if (!ds) return;
  // A closed data set answers its column descriptions without opening.
  FTempTag = ds->Active() ? 0 : 1;
  try {
    ds->GetFieldNames(list);
  } catch (...) {
    // The tag marks only this one call, so it is cleared on failure too.
    FTempTag = 0;
    throw;
  }
  FTempTag = 0;
}

}  // namespace vqx
