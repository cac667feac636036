#pragma once
// The abstract data set: a cursor over rows with fields, bookmarks, filters, in-memory
// sorting by index definitions, master-detail links and replaceable event handlers.
//
// A concrete data set describes its columns and hands out rows by number; everything else
// (row order, filter, detail rows of the master's current row, Eof/Bof) lives here.
// After the last Next the last row stays current and Eof is set, so footers still read it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxComponent.h"
#include "base/vqxError.h"
#include "base/vqxVariant.h"
#include "db/vqxField.h"

namespace vqx {

class StringList;
class TDataSet;
class TDataSource;

// Raised for every database failure: bad files, SQL errors, unknown fields.
class EDatabaseError : public EVqxError {
public:
  using EVqxError::EVqxError;
};

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TFilterRecordEvent = std::function<bool(TDataSet&)>;  // true accepts the row
// A bookmark names one row; Null when there was no row.
using TBookmark = Variant;

// One sort or lookup order: ";"-separated field names.
struct TIndexDef {
  std::string Name;
  std::string Fields;
  bool Descending = false;
  bool CaseInsensitive = false;
};

// A field whose value comes from another data set: the row of LookupDataSet whose
// LookupKeyFields equal this row's KeyFields gives ResultField.
struct TLookupFieldDef {
  std::string Name;
  TFieldType DataType = ftString;
  int Size = 0;
  TDataSet* LookupDataSet = nullptr;  // not owned; cleared when it is freed
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string ResultField;
};

class TDataSet : public TComponent {
  VQX_CLASS(TDataSet)
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;

  // Opening and closing. Open runs BeforeOpen, reads the column descriptions, creates the
  // fields, goes to the first row and runs AfterOpen.
  void Open();
  void Close();
  bool Active() const noexcept { return FActive; }
  void SetActive(bool on);
  // Reads the rows again and keeps the current row when it still exists.
  void Refresh();

  // Moving.
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const noexcept { return FEof; }
  bool Bof() const noexcept { return FBof; }
  bool IsEmpty() const;
  std::int64_t RecordCount();
  std::int64_t RecNo() const noexcept { return FPos + 1; }  // 1-based, 0 when empty
  // Finds the first row whose fields (";"-separated) equal the values (one value, or an array
  // of them); makes it current and answers true, or leaves the position and answers false.
  bool Locate(std::string_view keyFields, const Variant& keyValues, bool caseInsensitive = false,
              bool partialKey = false);

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark);
  // 0 for the same row; otherwise the order of the rows in the data set.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b);
  void FreeBookmark(TBookmark& bookmark) noexcept { bookmark = Variant(); }

  // Fields and their definitions.
  TFieldDefs& FieldDefs() noexcept { return FFieldDefs; }
  size_t FieldCount() const noexcept { return FFields.size(); }
  TField& Fields(size_t index) const { return *FFields.at(index); }
  TField* FindField(std::string_view name) const noexcept;
  TField& FieldByName(std::string_view name) const;  // EDatabaseError when missing
  // The names of the fields when open, else of the definitions (read without opening).
  void GetFieldNames(StringList& list);
  // Adds a lookup field after the source's own fields; only while closed.
  void AddLookupField(TLookupFieldDef def);
  // The value of column `index` in the current row (used by fields).
  const Variant& CurrentValue(size_t index) const noexcept;

  // Filtering: OnFilterRecord and the Filter text, which compares fields with constants:
  //   COUNTRY = 'US' and (TAXRATE > 5 or TAXRATE is null)
  // Operators = <> < > <= >=, "is null", "is not null", and, or, not, brackets. A text
  // constant ending in * matches by prefix unless foNoPartialCompare is set. The text is
  // checked when a filtered data set opens (or at once when it is open and filtered), where
  // a syntax error raises EDatabaseError.
  const std::string& Filter() const noexcept { return FFilterText; }
  void SetFilter(std::string text);
  bool Filtered() const noexcept { return FFiltered; }
  void SetFiltered(bool on);
  bool FilterCaseInsensitive() const noexcept { return FFilterCaseInsensitive; }
  void SetFilterCaseInsensitive(bool on);
  bool FilterNoPartialCompare() const noexcept { return FFilterNoPartial; }
  void SetFilterNoPartialCompare(bool on);
  const TFilterRecordEvent& OnFilterRecord() const noexcept { return FOnFilterRecord; }
  void SetOnFilterRecord(TFilterRecordEvent handler);

  // Order: named index definitions (sorting is done in memory) or a field list.
  void AddIndex(std::string name, std::string fields, bool descending = false, bool caseInsensitive = false);
  const std::vector<TIndexDef>& IndexDefs() const noexcept { return FIndexDefs; }
  const std::string& IndexName() const noexcept { return FIndexName; }
  void SetIndexName(std::string name);
  const std::string& IndexFieldNames() const noexcept { return FIndexFieldNames; }
  void SetIndexFieldNames(std::string fields);

  // Master-detail: the detail shows the rows whose detail fields (IndexFieldNames, else the
  // fields of IndexName) equal the master fields of the master's current row. A query instead
  // takes the master's values as parameters and runs again.
  TDataSource* MasterSource() const noexcept { return FMasterSource; }
  void SetMasterSource(TDataSource* source);
  const std::string& MasterFields() const noexcept { return FMasterFields; }
  void SetMasterFields(std::string fields);
  bool HasMaster() const noexcept { return FMasterSource != nullptr; }

  // Handlers; a wrapper may read one, install its own and call the saved one from it.
  const TDataSetNotifyEvent& BeforeOpen() const noexcept { return FBeforeOpen; }
  void SetBeforeOpen(TDataSetNotifyEvent h) { FBeforeOpen = std::move(h); }
  const TDataSetNotifyEvent& AfterOpen() const noexcept { return FAfterOpen; }
  void SetAfterOpen(TDataSetNotifyEvent h) { FAfterOpen = std::move(h); }
  const TDataSetNotifyEvent& BeforeClose() const noexcept { return FBeforeClose; }
  void SetBeforeClose(TDataSetNotifyEvent h) { FBeforeClose = std::move(h); }
  const TDataSetNotifyEvent& AfterClose() const noexcept { return FAfterClose; }
  void SetAfterClose(TDataSetNotifyEvent h) { FAfterClose = std::move(h); }
  const TDataSetNotifyEvent& BeforeRefresh() const noexcept { return FBeforeRefresh; }
  void SetBeforeRefresh(TDataSetNotifyEvent h) { FBeforeRefresh = std::move(h); }
  const TDataSetNotifyEvent& AfterRefresh() const noexcept { return FAfterRefresh; }
  void SetAfterRefresh(TDataSetNotifyEvent h) { FAfterRefresh = std::move(h); }
  const TDataSetNotifyEvent& AfterScroll() const noexcept { return FAfterScroll; }
  void SetAfterScroll(TDataSetNotifyEvent h) { FAfterScroll = std::move(h); }

protected:
  // --- what a concrete data set provides ---
  // Describes the columns into FieldDefs() and gets the rows ready.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Fills the column descriptions without opening; the default opens and closes.
  virtual void InternalInitFieldDefs();
  // Puts the values of source row `row` (0-based, in source order) into `values` (one per
  // field definition); false when there is no such row.
  virtual bool ReadRow(std::int64_t row, std::vector<Variant>& values) = 0;
  // The number of source rows, or -1 when it is not known without reading them all.
  virtual std::int64_t SourceRowCount() { return -1; }
  // The master's current row changed. The default picks the matching rows; a query runs again.
  virtual void MasterChanged();
  // Text read from the source: the field that a definition creates is transliterated.
  virtual bool TransliteratesField(const TFieldDef&) const { return false; }
  // Whether the master link picks rows here (tables) rather than in the source (queries).
  virtual bool LinksMasterByRows() const { return true; }
  // Whether source rows are read in their order (forward, with short steps back) or in an
  // order of the data set's own, where any row may be read at any time (an in-memory sort).
  // A source that can only step forward keeps every row while they are read out of order.
  virtual void SetReadInSourceOrder(bool) {}
  // For destructors of concrete data sets: drops the handlers and closes.
  void CloseOnDestroy() noexcept;

  // Reopens the source rows after the concrete data set changed them (a query run again).
  void ResetRows();
  // The master's current values for MasterFields, or empty when there is no master row.
  bool MasterValues(std::vector<Variant>& values) const;
  void CheckActive() const;
  void CheckInactive() const;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TDataSource;
  friend class TFieldDefs;
  struct Cursor;
  struct RowOrder {
    std::vector<int> Fields;
    bool Descending = false;
    bool CaseInsensitive = false;
  };

  bool FetchRow(std::int64_t row, std::vector<Variant>& values);
  void AddLookupDefs();
  void BuildLookup(size_t index);
  bool Filtering() const noexcept;
  void CompileFilter();
  bool UsesView() const;
  void BuildView();
  RowOrder CurrentOrder() const;
  std::string DetailFieldNames() const;
  void SelectDetailRows();
  bool LoadPosition(std::int64_t pos);
  bool PositionExists(std::int64_t pos);
  std::int64_t RowAt(std::int64_t pos) const noexcept;
  std::int64_t PositionOfRow(std::int64_t row);
  void CreateFields();
  void Scrolled();
  void NotifyDetails();
  void RowsChanged();
  std::vector<int> FieldIndexes(std::string_view names) const;
  static void SortRows(std::vector<std::int64_t>& rows, std::vector<std::string>& links,
                       const std::vector<Variant>& keys, const RowOrder& order);
  bool AcceptsRow();
  void AddSource(TDataSource* source);
  void RemoveSource(TDataSource* source) noexcept;

  TFieldDefs FFieldDefs;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<Variant> FRow;      // values of the current row
  std::vector<Variant> FScratch;  // a row being looked at while building the view
  std::unique_ptr<Cursor> FCursor;
  std::int64_t FPos = -1;
  bool FActive = false;
  bool FEof = true;
  bool FBof = true;
  bool FOpening = false;

  std::string FFilterText;
  bool FFiltered = false;
  bool FFilterCaseInsensitive = false;
  bool FFilterNoPartial = false;
  TFilterRecordEvent FOnFilterRecord;

  std::vector<TIndexDef> FIndexDefs;
  std::string FIndexName;
  std::string FIndexFieldNames;

  std::vector<TLookupFieldDef> FLookups;
  size_t FSourceColumns = 0;

  TDataSource* FMasterSource = nullptr;
  std::string FMasterFields;
  std::vector<TDataSource*> FSources;  // data sources that name this data set

  TDataSetNotifyEvent FBeforeOpen, FAfterOpen, FBeforeClose, FAfterClose, FBeforeRefresh, FAfterRefresh,
      FAfterScroll;
};

// Names a data set so that others (detail data sets, report wrappers) can link to it.
class TDataSource : public TComponent {
  VQX_CLASS(TDataSource)
  explicit TDataSource(TComponent* owner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);

private:
  friend class TDataSet;
  void AddDetail(TDataSet* detail);
  void RemoveDetail(TDataSet* detail) noexcept;
  void MasterChanged();
  void Notification(TComponent* component, TOperation operation) override;

  TDataSet* FDataSet = nullptr;
  std::vector<TDataSet*> FDetails;
};

}  // namespace vqx
