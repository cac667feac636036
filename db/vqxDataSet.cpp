/*
 * Keeps a cursor over rows that a descendant delivers by number through ReadRow, and links masters
 * to details through TDataSource. Opening collects the field definitions, adds the lookup fields,
 * creates the fields and then calls RowsChanged, which builds the view and loads the first row.
 * Moves turn a position into a source row, read it into FScratch and swap it with FRow, the buffer
 * that fields read, so a failed read leaves the current row intact. FPos is -1 when there is no
 * current row. A master's move travels through NotifyDetails and TDataSource to its details, which
 * pick their rows from lists already gathered.
 */
#include "db/vqxDataSet.h"

#include <algorithm>
#include <unordered_map>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "db/vqxFilter.h"

namespace vqx {

namespace {

std::vector<std::string> SplitFieldList(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  // An end at the last character sets start one past the size, which ends the loop. Blank parts
  // are dropped: "ID; Name,,City" gives three names and an empty list gives none.
  while (start <= names.size()) {
    size_t end = names.find_first_of(";,", start);
    if (end == std::string_view::npos) end = names.size();
    const std::string_view part = TrimView(names.substr(start, end - start));
    if (!part.empty()) out.emplace_back(part);
    start = end + 1;
  }
  return out;
}

// A text key for a row's link values: equal keys for values that compare equal.
void AppendKey(std::string& key, const Variant& v) {
  if (v.IsEmptyOrNull()) {
    // A null gets a mark of its own, so it matches another null but not an empty string.
    key += "\x01";
  } else if (v.IsNumeric()) {
    // Going through double gives an integer 5 and a floating 5.0 the same key.
    key += FloatToStr(v.ToDouble());
  } else {
    // Trailing spaces are cut so that padded and unpadded text match.
    std::string s = v.ToString();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    key += s;
  }
  // The closing separator keeps "ab","c" apart from "a","bc", and lets SelectDetailRows match a
  // leading part of a key without 12 also matching 123.
  key += '\x1f';
}

// CurrentValue returns a reference, so the null it hands out must outlive the call.
const Variant kNull = Variant::Null();

}  // namespace

struct TDataSet::Cursor {
  struct LookupCache {
    bool Built = false;
    std::vector<int> KeyFields;  // in this data set
    std::unordered_map<std::string, Variant> Results;
  };
  // Runs parallel to FLookups; AddLookupDefs renews it, so cached results last for one opening.
  std::vector<LookupCache> Lookups;
  // When false, a position is the source row number itself and View is not consulted.
  bool UseView = false;
  std::vector<std::int64_t> View;     // source rows in visible order
  std::vector<std::int64_t> Ordered;  // filtered and sorted rows before the master link
  // Link key to the source rows that carry it, each list in visible order.
  std::unordered_map<std::string, std::vector<std::int64_t>> DetailRows;
  std::vector<int> DetailFields;
  std::unique_ptr<TFilterExpression> FilterExpr;
};

const ClassInfo& TDataSet::StaticClass() {
  static const ClassInfo info = ClassDef<TDataSet, TComponent>("TDataSet").Build();
  return info;
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), FFieldDefs(this), FCursor(std::make_unique<Cursor>()) {}

TDataSet::~TDataSet() {
  // Both directions are unhooked, so neither the master source nor the sources showing this data
  // set keep a pointer to it.
  if (FMasterSource) FMasterSource->RemoveDetail(this);
  for (TDataSource* s : FSources) s->FDataSet = nullptr;
}

void TDataSet::CloseOnDestroy() noexcept {
  // Handlers go first so that none is called on an object being destroyed. A descendant has to
  // call this from its own destructor: once ~TDataSet runs, the virtual InternalClose no longer
  // reaches the descendant.
  FBeforeOpen = FAfterOpen = FBeforeClose = FAfterClose = FBeforeRefresh = FAfterRefresh = FAfterScroll = nullptr;
  try {
    Close();
  } catch (...) {
    // a source that fails to close is gone anyway
  }
}

void TDataSet::CheckActive() const {
  if (!FActive) throw EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (FActive) throw EDatabaseError(Name() + ": Cannot perform this operation on an open dataset");
}

// --- opening and closing ---

void TDataSet::SetActive(bool on) {
  if (on) Open();
  else Close();
}

void TDataSet::Open() {
  // FOpening makes a nested Open, such as one reached from InternalOpen, return at once.
  if (FActive || FOpening) return;
  if (FBeforeOpen) FBeforeOpen(*this);
  FOpening = true;
  try {
    FFieldDefs.Clear();
    InternalOpen();
    AddLookupDefs();
    FFieldDefs.SetUpdated(true);
    CreateFields();
    // Must be set before RowsChanged: CurrentValue gives null on an inactive data set, so a filter
    // would otherwise see nulls in every field.
    FActive = true;
    RowsChanged();
  } catch (...) {
    FOpening = false;
    FActive = false;
    FPos = -1;
    FEof = FBof = true;
    try {
      // Runs even if InternalOpen failed half-way, so a descendant's InternalClose must cope with
      // a partly opened source. Its own error is dropped so that the caller gets the first one.
      InternalClose();
    } catch (...) {
    }
    throw;
  }
  FOpening = false;
  if (FAfterOpen) FAfterOpen(*this);
  NotifyDetails();
}

void TDataSet::Close() {
  if (!FActive) return;
  if (FBeforeClose) FBeforeClose(*this);
  FActive = false;
  FPos = -1;
  FEof = FBof = true;
  FCursor->View.clear();
  FCursor->Ordered.clear();
  FCursor->DetailRows.clear();
  // Only the values go; the TField objects stay, so pointers to them survive a close.
  for (Variant& v : FRow) v = Variant::Null();
  InternalClose();
  if (FAfterClose) FAfterClose(*this);
  // The details now find an inactive master and become empty.
  NotifyDetails();
}

void TDataSet::Refresh() {
  CheckActive();
  if (FBeforeRefresh) FBeforeRefresh(*this);
  // The mark is a source row number, so the cursor returns to the same number, whatever record the
  // source now has there. If that row is no longer visible, the first row set by RowsChanged stays
  // current.
  const TBookmark mark = GetBookmark();
  InternalClose();
  FFieldDefs.Clear();
  InternalOpen();
  AddLookupDefs();
  FFieldDefs.SetUpdated(true);
  CreateFields();
  RowsChanged();
  if (!mark.IsEmptyOrNull()) {
    const std::int64_t pos = PositionOfRow(mark.ToInt64());
    if (pos >= 0 && LoadPosition(pos)) {
      FPos = pos;
      FEof = FBof = false;
    }
  }
  if (FAfterRefresh) FAfterRefresh(*this);
  NotifyDetails();
}

void TFieldDefs::Update() {
  if (FUpdated || !FDataSet || FDataSet->Active()) return;
  FDataSet->InternalInitFieldDefs();
  // The default InternalInitFieldDefs has added the lookup fields already while opening;
  // AddLookupDefs notices this and returns.
  if (!FDataSet->Active()) FDataSet->AddLookupDefs();
  FUpdated = true;
}

// --- lookup fields ---

void TDataSet::AddLookupField(TLookupFieldDef def) {
  CheckInactive();
  if (!def.LookupDataSet) throw EDatabaseError(Name() + ": Lookup field '" + def.Name + "' has no lookup data set");
  // Asks for the notice by which Notification clears the pointer when the lookup data set goes
  // away.
  def.LookupDataSet->FreeNotification(this);
  FLookups.push_back(std::move(def));
  // Makes the next Update build the definitions again, now with this field.
  FFieldDefs.SetUpdated(false);
}

void TDataSet::AddLookupDefs() {
  if (!FLookups.empty() && FFieldDefs.IndexOf(FLookups.front().Name) >= 0) return;  // already there
  FCursor->Lookups.assign(FLookups.size(), Cursor::LookupCache());
  // Marks where source columns end and lookup columns begin: with 5 source columns and 2 lookups,
  // the lookups are columns 5 and 6.
  FSourceColumns = FFieldDefs.Count();
  for (const TLookupFieldDef& l : FLookups) FFieldDefs.Add(l.Name, l.DataType, l.Size);
}

bool TDataSet::FetchRow(std::int64_t row, std::vector<Variant>& values) {
  if (FLookups.empty()) return ReadRow(row, values);
  // ReadRow is given just the source columns; the lookup columns are cut off before the read and
  // added again after it.
  values.resize(FSourceColumns);
  if (!ReadRow(row, values)) return false;
  values.resize(FSourceColumns + FLookups.size());
  for (size_t i = 0; i < FLookups.size(); ++i) {
    Cursor::LookupCache& cache = FCursor->Lookups[i];
    // The lookup data set is first read when a row is needed, not when the field is added.
    if (!cache.Built) BuildLookup(i);
    std::string key;
    for (int f : cache.KeyFields) AppendKey(key, values[static_cast<size_t>(f)]);
    const auto it = cache.Results.find(key);
    values[FSourceColumns + i] = it == cache.Results.end() ? Variant::Null() : it->second;
  }
  return true;
}

// Reads the whole lookup data set once per opening: key values to result value.
void TDataSet::BuildLookup(size_t index) {
  const TLookupFieldDef& l = FLookups[index];
  Cursor::LookupCache& cache = FCursor->Lookups[index];
  cache.Built = true;
  cache.KeyFields.clear();
  for (const std::string& n : SplitFieldList(l.KeyFields)) {
    const int i = FFieldDefs.IndexOf(n);
    // A key must be a source column, because lookup columns are not yet filled when FetchRow
    // builds the key.
    if (i < 0 || static_cast<size_t>(i) >= FSourceColumns)
      throw EDatabaseError(Name() + ": Field '" + n + "' not found");
    cache.KeyFields.push_back(i);
  }
  TDataSet* source = l.LookupDataSet;
  // With the lookup data set gone, Results stays empty and each row gets null.
  if (!source) return;
  const bool wasActive = source->Active();
  source->Open();
  // The scan below moves the other data set's cursor, so its position is kept and restored, or the
  // set is closed again if it was closed before.
  const TBookmark mark = source->GetBookmark();
  std::vector<const TField*> keys;
  for (const std::string& n : SplitFieldList(l.LookupKeyFields)) keys.push_back(&source->FieldByName(n));
  const TField& result = source->FieldByName(l.ResultField);
  for (source->First(); !source->Eof(); source->Next()) {
    std::string key;
    for (const TField* k : keys) AppendKey(key, k->Value());
    // emplace keeps the first value, so among duplicate keys the first row in the lookup set's
    // visible order wins. Its filter and order therefore affect the result.
    cache.Results.emplace(std::move(key), result.Value());
  }
  if (!wasActive) source->Close();
  else if (!mark.IsEmptyOrNull()) source->GotoBookmark(mark);
}

void TDataSet::InternalInitFieldDefs() {
  // The default learns the fields by a full open and close, events included; a descendant that can
  // read them more cheaply overrides it.
  Open();
  Close();
}

void TDataSet::CreateFields() {
  const auto& defs = FFieldDefs.Items();
  // Fields are kept when name, type and size all agree, so TField pointers stay valid over a
  // reopen. One difference rebuilds the whole list and ends the life of the old objects.
  bool same = FFields.size() == defs.size();
  for (size_t i = 0; same && i < defs.size(); ++i)
    same = FFields[i]->FieldName() == defs[i].Name && FFields[i]->DataType() == defs[i].DataType &&
           FFields[i]->Size() == defs[i].Size;
  if (!same) {
    FFields.clear();
    for (size_t i = 0; i < defs.size(); ++i) {
      FFields.push_back(std::make_unique<TField>(this, defs[i], static_cast<int>(i)));
      FFields.back()->SetTransliterate(TransliteratesField(defs[i]));
    }
  }
  // Both buffers get the same width because they are swapped on each move.
  FRow.assign(defs.size(), Variant::Null());
  FScratch.assign(defs.size(), Variant::Null());
}

// --- rows and the view ---

bool TDataSet::Filtering() const noexcept {
  return FFiltered && (FOnFilterRecord || !TrimView(FFilterText).empty());
}

void TDataSet::CompileFilter() {
  // SetFilter clears the expression when the text changes, so one that is present still fits the
  // text.
  if (!FFiltered || FCursor->FilterExpr || TrimView(FFilterText).empty()) return;
  FCursor->FilterExpr = std::make_unique<TFilterExpression>(FFilterText);
}

bool TDataSet::UsesView() const {
  const bool filtering = Filtering();
  const bool sorting = !FIndexFieldNames.empty() || !FIndexName.empty();
  // With no view needed, opening does not have to pass over the source.
  return filtering || sorting || (FMasterSource && LinksMasterByRows());
}

bool TDataSet::AcceptsRow() {
  if (!FFiltered) return true;
  // The handler and the expression must both accept; the handler is asked first and its refusal
  // skips the expression.
  if (FOnFilterRecord && !FOnFilterRecord(*this)) return false;
  return !FCursor->FilterExpr || FCursor->FilterExpr->Matches(*this, FFilterCaseInsensitive, FFilterNoPartial);
}

// The order the index settings ask for; no fields when the rows keep the source order.
TDataSet::RowOrder TDataSet::CurrentOrder() const {
  RowOrder order;
  std::string fields = FIndexFieldNames;
  // Field names set directly take precedence and sort ascending and case-sensitively; direction
  // and case rules come only from a named index.
  if (fields.empty() && !FIndexName.empty()) {
    const auto it = std::find_if(FIndexDefs.begin(), FIndexDefs.end(),
                                 [&](const TIndexDef& d) { return SameText(d.Name, FIndexName); });
    if (it == FIndexDefs.end()) throw EDatabaseError(Name() + ": Index '" + FIndexName + "' not found");
    fields = it->Fields;
    order.Descending = it->Descending;
    order.CaseInsensitive = it->CaseInsensitive;
  }
  order.Fields = FieldIndexes(fields);
  return order;
}

// The fields of this data set that the master's fields are matched with.
std::string TDataSet::DetailFieldNames() const {
  std::string names = FIndexFieldNames;
  if (names.empty() && !FIndexName.empty()) {
    for (const TIndexDef& d : FIndexDefs)
      if (SameText(d.Name, FIndexName)) names = d.Fields;
  }
  // With no index set, the master's names serve for both sides: MasterFields "ID" links ID to ID.
  return names.empty() ? FMasterFields : names;
}

// Puts `rows` (with their `links`) in `order`; `keys` holds the order's values of each row,
// one row after another. Rows that compare equal keep their source order.
void TDataSet::SortRows(std::vector<std::int64_t>& rows, std::vector<std::string>& links,
                        const std::vector<Variant>& keys, const RowOrder& order) {
  const size_t width = order.Fields.size();
  if (width == 0 || rows.size() < 2) return;
  // Row numbers are sorted indirectly, through their places, so the flat keys need not move. With
  // two sort fields, the second value of row 3 is at 3 * 2 + 1 = 7.
  std::vector<size_t> sorted(rows.size());
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
    for (size_t i = 0; i < width; ++i) {
      const int c = CompareFieldValues(keys[a * width + i], keys[b * width + i], order.CaseInsensitive);
      // Descending turns the comparison round instead of reversing the finished list, which would
      // also reverse equal rows.
      if (c != 0) return order.Descending ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<std::int64_t> sortedRows(rows.size());
  for (size_t i = 0; i < sorted.size(); ++i) sortedRows[i] = rows[sorted[i]];
  rows = std::move(sortedRows);
  if (links.empty()) return;
  std::vector<std::string> sortedLinks(links.size());
  for (size_t i = 0; i < sorted.size(); ++i) sortedLinks[i] = std::move(links[sorted[i]]);
  links = std::move(sortedLinks);
}

std::vector<int> TDataSet::FieldIndexes(std::string_view names) const {
  std::vector<int> out;
  for (const std::string& n : SplitFieldList(names)) {
    // The definitions include lookup fields, so rows can be sorted and linked by those too.
    const int i = FFieldDefs.IndexOf(n);
    if (i < 0) throw EDatabaseError(Name() + ": Field '" + n + "' not found");
    out.push_back(i);
  }
  return out;
}

// One pass over the source rows gathers the row numbers that pass the filter with what
// ordering and linking them needs (their sort values, their link key); the view then holds
// row numbers only, never the rows.
void TDataSet::BuildView() {
  Cursor& c = *FCursor;
  c.View.clear();
  c.Ordered.clear();
  c.DetailRows.clear();
  c.UseView = UsesView();
  const RowOrder order = c.UseView ? CurrentOrder() : RowOrder();
  // Set before the early return, so the setting is renewed when an earlier order has been dropped.
  // A filter alone keeps the rows rising in source order; sort fields may not.
  SetReadInSourceOrder(order.Fields.empty());
  if (!c.UseView) return;
  CompileFilter();
  const bool filtering = Filtering();
  const bool linking = FMasterSource && LinksMasterByRows();
  if (linking) c.DetailFields = FieldIndexes(DetailFieldNames());
  std::vector<Variant> keys;
  std::vector<std::string> links;
  for (std::int64_t r = 0;; ++r) {
    // The first row that cannot be fetched ends the pass, so no row count is needed.
    if (!FetchRow(r, FScratch)) break;
    if (filtering) {
      // The candidate row takes the place of the current one, because the filter reads values
      // through the fields and these see only FRow.
      std::swap(FRow, FScratch);
      FPos = 0;  // fields read FRow while the filter looks at the row
      const bool accept = AcceptsRow();
      FPos = -1;
      // Swapped back because the sort values and link key below are taken from FScratch.
      std::swap(FRow, FScratch);
      if (!accept) continue;
    }
    c.Ordered.push_back(r);
    // Rejected rows add nothing here, so keys holds exactly one group of values for each entry in
    // Ordered, as SortRows expects.
    for (int f : order.Fields) keys.push_back(FScratch[static_cast<size_t>(f)]);
    if (linking) {
      std::string key;
      for (int f : c.DetailFields) AppendKey(key, FScratch[static_cast<size_t>(f)]);
      links.push_back(std::move(key));
    }
  }
  SortRows(c.Ordered, links, keys, order);
  if (!linking) {
    c.View = std::move(c.Ordered);
    c.Ordered.clear();
    return;
  }
  // Done after sorting, so each key's list comes out in the requested order without a sort of its
  // own.
  for (size_t i = 0; i < links.size(); ++i) c.DetailRows[links[i]].push_back(c.Ordered[i]);
  SelectDetailRows();
}

bool TDataSet::MasterValues(std::vector<Variant>& values) const {
  values.clear();
  TDataSet* master = FMasterSource ? FMasterSource->DataSet() : nullptr;
  // No master, a closed one or one without a current row gives false, and the detail then shows no
  // rows.
  if (!master || !master->Active() || master->IsEmpty()) return false;
  for (const std::string& n : SplitFieldList(FMasterFields)) values.push_back(master->FieldByName(n).Value());
  return true;
}

void TDataSet::SelectDetailRows() {
  Cursor& c = *FCursor;
  c.View.clear();
  std::vector<Variant> values;
  if (!MasterValues(values)) return;
  std::string key;
  for (size_t i = 0; i < c.DetailFields.size() && i < values.size(); ++i) AppendKey(key, values[i]);
  // With detail fields "CustNo;OrderNo" and the single master field CustNo at 12, the key is "12"
  // plus the separator. It begins the keys of all orders of 12, but none of 123.
  if (values.size() < c.DetailFields.size()) {
    // fewer master fields than detail fields: match on the leading ones
    for (const auto& [k, rows] : c.DetailRows)
      if (k.starts_with(key)) c.View.insert(c.View.end(), rows.begin(), rows.end());
    // The map yields its keys in no useful order, so the collected rows are put back in the order
    // they have in Ordered.
    std::sort(c.View.begin(), c.View.end(), [&](std::int64_t a, std::int64_t b) {
      return std::find(c.Ordered.begin(), c.Ordered.end(), a) < std::find(c.Ordered.begin(), c.Ordered.end(), b);
    });
    return;
  }
  const auto it = c.DetailRows.find(key);
  // Copied, not moved, since the master may return to this key later.
  if (it != c.DetailRows.end()) c.View = it->second;
}

void TDataSet::RowsChanged() {
  // This only places the cursor. Events and the notice to details are left to the callers, which
  // send them once their own state is complete.
  BuildView();
  FPos = -1;
  FBof = true;
  FEof = !LoadPosition(0);
  if (!FEof) FPos = 0;
}

void TDataSet::ResetRows() {
  if (!FActive) return;
  RowsChanged();
  NotifyDetails();
}

void TDataSet::MasterChanged() {
  if (!FActive) return;
  // The filter and sort are not run again; just the choice among the gathered rows changes. The
  // last call passes the change on to this data set's own details.
  SelectDetailRows();
  FPos = -1;
  FBof = true;
  FEof = !LoadPosition(0);
  if (!FEof) FPos = 0;
  NotifyDetails();
}

std::int64_t TDataSet::RowAt(std::int64_t pos) const noexcept {
  // Without a view a number past the end goes through unchanged, and the failing read then reports
  // the end.
  if (!FCursor->UseView) return pos;
  return pos >= 0 && pos < static_cast<std::int64_t>(FCursor->View.size()) ? FCursor->View[static_cast<size_t>(pos)]
                                                                           : -1;
}

bool TDataSet::LoadPosition(std::int64_t pos) {
  const std::int64_t row = RowAt(pos);
  if (row < 0 || !FetchRow(row, FScratch)) return false;
  // FPos is left alone; the caller must set it after success, or fields would show the new row at
  // the old position.
  std::swap(FRow, FScratch);
  return true;
}

std::int64_t TDataSet::PositionOfRow(std::int64_t row) {
  // The trial read overwrites FScratch but not the current row. With a view the search is linear.
  if (!FCursor->UseView) return row >= 0 && ReadRow(row, FScratch) ? row : -1;
  const auto& v = FCursor->View;
  const auto it = std::find(v.begin(), v.end(), row);
  return it == v.end() ? -1 : it - v.begin();
}

const Variant& TDataSet::CurrentValue(size_t index) const noexcept {
  if (!FActive || FPos < 0 || index >= FRow.size()) return kNull;
  return FRow[index];
}

// --- moving ---

void TDataSet::Scrolled() {
  if (FAfterScroll) FAfterScroll(*this);
  NotifyDetails();
}

void TDataSet::First() {
  CheckActive();
  FBof = true;
  FEof = !LoadPosition(0);
  // Scrolled follows even when there are no rows, so that details are told to empty themselves.
  FPos = FEof ? -1 : 0;
  Scrolled();
}

void TDataSet::Next() {
  CheckActive();
  if (FEof) return;
  if (LoadPosition(FPos + 1)) {
    ++FPos;
    FBof = false;
    Scrolled();
  } else {
    // FPos stays on the last row: with three rows, Next at position 2 sets Eof but the third row
    // can still be read, and no scroll event is sent.
    FEof = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  // Leaving the end needs no extra step, since FPos still names the last row; Prior then goes to
  // the one before it.
  FEof = false;
  if (FPos > 0 && LoadPosition(FPos - 1)) {
    --FPos;
    FBof = false;
    Scrolled();
  } else {
    FBof = true;
    // Without a current row, Eof and Bof are both true.
    FEof = FPos < 0;
  }
}

void TDataSet::Last() {
  CheckActive();
  // Can read the whole source when that has no count of its own.
  const std::int64_t count = RecordCount();
  FBof = false;
  FEof = true;
  if (count == 0 || !LoadPosition(count - 1)) {
    FBof = true;
    FPos = -1;
    return;
  }
  FPos = count - 1;
  Scrolled();
}

bool TDataSet::IsEmpty() const {
  return !FActive || FPos < 0;
}

std::int64_t TDataSet::RecordCount() {
  if (!FActive) return 0;
  if (FCursor->UseView) return static_cast<std::int64_t>(FCursor->View.size());
  const std::int64_t known = SourceRowCount();
  // A negative count means unknown, and the rows are then counted by reading them into FScratch.
  if (known >= 0) return known;
  std::int64_t n = 0;
  while (ReadRow(n, FScratch)) ++n;
  return n;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues, bool caseInsensitive, bool partialKey) {
  CheckActive();
  const std::vector<int> fields = FieldIndexes(keyFields);
  const auto want = [&](size_t i) -> Variant {
    // A single value is compared with every key field; an array supplies one value per field,
    // counted from 0.
    return keyValues.IsArray() ? keyValues[static_cast<std::int32_t>(i)] : keyValues;
  };
  // The search starts at the first visible row, not the current one. When nothing matches, the
  // current row and position are unchanged, since only FScratch was written.
  for (std::int64_t pos = 0;; ++pos) {
    const std::int64_t row = RowAt(pos);
    if (row < 0 || !FetchRow(row, FScratch)) return false;
    // An empty field list leaves this true, so the first row matches.
    bool match = true;
    for (size_t i = 0; match && i < fields.size(); ++i) {
      const Variant& have = FScratch[static_cast<size_t>(fields[i])];
      const Variant w = want(i);
      if (partialKey && w.IsString() && have.IsString()) {
        const std::string h = have.ToString();
        // The length is taken in characters, not bytes, so the cut cannot split a UTF-8 sequence:
        // the wanted "an" is compared with "An" from "Anna".
        match = caseInsensitive ? SameText(utf8::Copy(h, 1, static_cast<std::ptrdiff_t>(utf8::Length(w.StringView()))),
                                                 w.StringView())
                                : h.starts_with(w.StringView());
      } else {
        match = CompareFieldValues(have, w, caseInsensitive) == 0;
      }
    }
    if (match) {
      std::swap(FRow, FScratch);
      FPos = pos;
      FEof = FBof = false;
      Scrolled();
      return true;
    }
  }
}

// --- bookmarks ---

TBookmark TDataSet::GetBookmark() const {
  if (!FActive || FPos < 0) return Variant::Null();
  // A bookmark holds the source row, not the position, so it survives a new order or filter as
  // long as the row stays visible.
  return Variant(static_cast<std::int64_t>(FCursor->UseView ? FCursor->View[static_cast<size_t>(FPos)] : FPos));
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
  return FActive && !bookmark.IsEmptyOrNull() && bookmark.IsNumeric() && PositionOfRow(bookmark.ToInt64()) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  const std::int64_t pos = bookmark.IsNumeric() ? PositionOfRow(bookmark.ToInt64()) : -1;
  // Raised before FPos changes, so a failed jump leaves the cursor where it was.
  if (pos < 0 || !LoadPosition(pos)) throw EDatabaseError(Name() + ": Record not found");
  FPos = pos;
  FEof = FBof = false;
  Scrolled();
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  const bool an = a.IsEmptyOrNull(), bn = b.IsEmptyOrNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  // Compares source row numbers, so under a sort the result may differ from the visible order.
  // Null comes before any row.
  const std::int64_t x = a.ToInt64(), y = b.ToInt64();
  return x == y ? 0 : (x < y ? -1 : 1);
}

// --- fields ---

TField* TDataSet::FindField(std::string_view name) const noexcept {
  for (const auto& f : FFields)
    if (SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(Name() + ": Field '" + std::string(name) + "' not found");
  return *f;
}

void TDataSet::GetFieldNames(StringList& list) {
  list.Clear();
  // Fields left from an earlier opening answer for a closed data set too; otherwise Update may
  // have to open and close the source.
  if (FActive || !FFields.empty()) {
    for (const auto& f : FFields) list.Add(f->FieldName());
    return;
  }
  FFieldDefs.Update();
  for (const TFieldDef& d : FFieldDefs.Items()) list.Add(d.Name);
}

// --- filter, order, master ---

// The text is compiled when the rows are gathered (opening, or now when the data set is
// open and filtered), so setting it while a template loads costs nothing and cannot fail.
void TDataSet::SetFilter(std::string text) {
  std::unique_ptr<TFilterExpression> expr;
  // Compiled before anything is stored, so text that does not compile leaves the old filter in
  // force.
  if (FActive && FFiltered && !TrimView(text).empty()) expr = std::make_unique<TFilterExpression>(text);
  FFilterText = std::move(text);
  FCursor->FilterExpr = std::move(expr);
  if (FActive && FFiltered) ResetRows();
}

void TDataSet::SetFiltered(bool on) {
  if (FFiltered == on) return;
  // Compiled before the flag is set, so a failure leaves filtering off.
  if (on && FActive && !FCursor->FilterExpr && !TrimView(FFilterText).empty())
    FCursor->FilterExpr = std::make_unique<TFilterExpression>(FFilterText);
  FFiltered = on;
  if (FActive) ResetRows();
}

void TDataSet::SetFilterCaseInsensitive(bool on) {
  FFilterCaseInsensitive = on;
  if (FActive && FFiltered) ResetRows();
}

void TDataSet::SetFilterNoPartialCompare(bool on) {
  FFilterNoPartial = on;
  if (FActive && FFiltered) ResetRows();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
  FOnFilterRecord = std::move(handler);
  if (FActive && FFiltered) ResetRows();
}

void TDataSet::AddIndex(std::string name, std::string fields, bool descending, bool caseInsensitive) {
  for (TIndexDef& d : FIndexDefs) {
    if (SameText(d.Name, name)) {
      // A definition of the same name is replaced. The rows are not gathered again here, so an
      // open data set keeps its present order until the view is next built.
      d = TIndexDef{std::move(name), std::move(fields), descending, caseInsensitive};
      return;
    }
  }
  FIndexDefs.push_back(TIndexDef{std::move(name), std::move(fields), descending, caseInsensitive});
}

void TDataSet::SetIndexName(std::string name) {
  FIndexName = std::move(name);
  // Index name and field names exclude each other: setting one clears the other, while setting an
  // empty one leaves the other alone.
  if (!FIndexName.empty()) FIndexFieldNames.clear();
  if (FActive) ResetRows();
}

void TDataSet::SetIndexFieldNames(std::string fields) {
  FIndexFieldNames = std::move(fields);
  if (!FIndexFieldNames.empty()) FIndexName.clear();
  if (FActive) ResetRows();
}

void TDataSet::SetMasterSource(TDataSource* source) {
  if (source == FMasterSource) return;
  // A data set that is its own master would notify itself without end.
  if (source && source->DataSet() == this) throw EDatabaseError(Name() + ": Circular datalinks are not allowed");
  if (FMasterSource) FMasterSource->RemoveDetail(this);
  FMasterSource = source;
  if (source) source->AddDetail(this);
  if (FActive) ResetRows();
}

void TDataSet::SetMasterFields(std::string fields) {
  FMasterFields = std::move(fields);
  if (FActive) ResetRows();
}

void TDataSet::NotifyDetails() {
  // A detail's reaction may add or drop links; walk a copy.
  const std::vector<TDataSource*> sources = FSources;
  for (TDataSource* s : sources) s->MasterChanged();
}

void TDataSet::AddSource(TDataSource* source) {
  if (std::find(FSources.begin(), FSources.end(), source) == FSources.end()) FSources.push_back(source);
}

void TDataSet::RemoveSource(TDataSource* source) noexcept {
  std::erase(FSources, source);
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Only the pointer is dropped; the view is not rebuilt here.
  if (component == FMasterSource) FMasterSource = nullptr;
  for (TLookupFieldDef& l : FLookups)
    if (l.LookupDataSet == component) l.LookupDataSet = nullptr;
}

// --- data source ---

const ClassInfo& TDataSource::StaticClass() {
  static const ClassInfo info = ClassDef<TDataSource, TComponent>("TDataSource").Build();
  return info;
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  if (FDataSet) FDataSet->RemoveSource(this);
  // The pointer is cleared directly, because SetMasterSource would call RemoveDetail and change
  // FDetails during this loop.
  for (TDataSet* d : FDetails) d->FMasterSource = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  // The counterpart of the check in SetMasterSource, for links made in the other order.
  for (TDataSet* d : FDetails)
    if (d == dataSet) throw EDatabaseError(Name() + ": Circular datalinks are not allowed");
  if (FDataSet) FDataSet->RemoveSource(this);
  FDataSet = dataSet;
  if (dataSet) dataSet->AddSource(this);
  // Details choose their rows again by the new master, or become empty when there is none.
  MasterChanged();
}

void TDataSource::AddDetail(TDataSet* detail) {
  if (std::find(FDetails.begin(), FDetails.end(), detail) == FDetails.end()) FDetails.push_back(detail);
}

void TDataSource::RemoveDetail(TDataSet* detail) noexcept {
  std::erase(FDetails, detail);
}

void TDataSource::MasterChanged() {
  // Walks a copy, since a detail's scroll handler may change the links.
  const std::vector<TDataSet*> details = FDetails;
  for (TDataSet* d : details) d->MasterChanged();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}

}  // namespace vqx
