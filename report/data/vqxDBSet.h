#pragma once
// The report data set: the one interface bands, text objects, aggregates and expressions use
// to walk rows (First, Next, Eof) and read fields by the name the report sees (GetValue,
// GetDisplayText, GetFieldList). A data set with no events and RangeEnd = reCount is a pure
// row counter: it yields exactly RangeEndCount rows.
//
// Every data set in the process is listed in the global data-set list (guarded by its lock);
// vqxGetDataSetList enumerates the enabled, named ones for the designer and for reports.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxVariant.h"
#include "report/vqxView.h"

namespace vqx {

class Stream;
class StringList;

enum TvqxRangeBegin : std::uint8_t { rbFirst, rbCurrent };
enum TvqxRangeEnd : std::uint8_t { reLast, reCurrent, reCount };
enum TvqxFieldType : std::uint8_t { fftNumeric, fftString, fftBoolean, fftDateTime };
extern const EnumInfo kRangeBeginInfo;  // "TvqxRangeBegin"
extern const EnumInfo kRangeEndInfo;    // "TvqxRangeEnd"

class TvqxDataSet;
// What AssignBlobTo fills: a string list or a stream.
struct TvqxBlobTarget {
  StringList* Strings = nullptr;
  Stream* Data = nullptr;
};

// Handlers the application (or the report's script binding) installs; the published
// On... properties hold the names of the script routines.
using TvqxDataSetNotify = std::function<void(TvqxDataSet&)>;
using TvqxCheckEofEvent = std::function<void(TvqxDataSet&, bool& eof)>;
struct TvqxDataSetHandlers {
  TvqxDataSetNotify OnFirst, OnNext, OnPrior, OnOpen, OnClose;
  TvqxCheckEofEvent OnCheckEOF;
};

class TvqxDataSet : public TvqxDialogComponent {
  VQX_CLASS(TvqxDataSet)
  explicit TvqxDataSet(TComponent* owner);
  ~TvqxDataSet() override;

  // The first name also becomes UserName while that is empty.
  void SetName(const std::string& name) override;
  const std::string& UserName() const noexcept { return FUserName; }
  // An empty (after trimming) user name is refused with "Invalid property value".
  virtual void SetUserName(const std::string& value);

  // ---- fields; Index is the name as the report sees it ----
  virtual std::string GetDisplayText(const std::string& index);
  virtual std::int32_t GetDisplayWidth(const std::string& index);
  virtual TvqxFieldType GetFieldType(const std::string& index);
  virtual Variant GetValue(const std::string& index);
  virtual std::int32_t FieldsCount();
  virtual bool IsBlobField(const std::string& fieldName);
  virtual bool IsWideMemoBlobField(const std::string& fieldName);
  virtual bool IsHasMaster();
  virtual void AssignBlobTo(const std::string& fieldName, const TvqxBlobTarget& target);
  virtual void GetFieldList(StringList& list);
  // Exact, case-sensitive search of GetFieldList.
  bool HasField(const std::string& fieldName);

  // ---- one report run: Initialize, row operations, Finalize ----
  virtual void Initialize() {}
  virtual void Finalize() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  virtual std::int32_t RecordCount();
  std::int32_t RecNo() const noexcept { return FRecNo; }

  // The report using the data set and the list its field errors go to (set by the report's
  // data-set list before a run; not owned).
  TvqxComponent* ReportRef() const noexcept { return FReportRef; }
  void SetReportRef(TvqxComponent* report, StringList* errors) noexcept;

  TvqxDataSetHandlers& Handlers() noexcept { return FHandlers; }
  TvqxRangeEnd RangeEnd() const noexcept { return FRangeEnd; }
  void SetRangeEnd(TvqxRangeEnd value) noexcept { FRangeEnd = value; }
  std::int32_t RangeEndCount() const noexcept { return FRangeEndCount; }
  void SetRangeEndCount(std::int32_t value) noexcept { FRangeEndCount = value; }

  // Published members.
  bool FCloseDataSource = false;
  bool FEnabled = true;
  bool FOpenDataSource = true;
  TvqxRangeBegin FRangeBegin = rbFirst;
  TvqxRangeEnd FRangeEnd = reLast;
  std::int32_t FRangeEndCount = 0;
  std::string FOnCheckEOF, FOnFirst, FOnNext, FOnPrior, FOnOpen, FOnClose;

protected:
  // "<report>: Field not found: <UserName>."<field>"" into the report's error list; answers
  // the message without the report prefix.
  std::string FieldNotFound(std::string_view fieldName);
  void Notification(TComponent* component, TOperation operation) override;
  void Fire(const TvqxDataSetNotify& handler) {
    if (handler) handler(*this);
  }

  bool FEof = false;
  bool FInitialized = false;
  std::int32_t FRecNo = 0;

private:
  std::string FUserName;
  TvqxComponent* FReportRef = nullptr;
  StringList* FReportErrors = nullptr;
  TvqxDataSetHandlers FHandlers;
};

// The process-wide list of every data set. Lock/Unlock guard it (recursively) and do nothing
// once the list is gone at process exit.
class TvqxGlobalDataSetList {
public:
  static TvqxGlobalDataSetList& Instance();
  void Lock();
  void Unlock();
  // Copy taken under the lock.
  std::vector<TvqxDataSet*> Items();

private:
  friend class TvqxDataSet;
  TvqxGlobalDataSetList() = default;
  void Add(TvqxDataSet* dataSet);
  void Remove(TvqxDataSet* dataSet) noexcept;
  struct Impl;
  Impl* FImpl = nullptr;
};

// Enabled data sets with a user name, as (UserName, object) pairs, taken under the lock.
using TvqxDataSetEntry = std::pair<std::string, TvqxDataSet*>;
void vqxGetDataSetList(std::vector<TvqxDataSetEntry>& list);

}  // namespace vqx
