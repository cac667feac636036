/*
 * Supplies the base behaviour of a report data set: a zero-based row counter with optional event
 * handlers, and neutral answers for fields that derived classes override. A run calls First, then
 * alternates Eof and Next; FRecNo, FEof and the range settings carry the state between these
 * calls. Each data set enters the process-wide list when constructed and leaves it when destroyed,
 * and vqxGetDataSetList reads that list under its lock. Field errors go to the error list of the
 * report set through SetReportRef.
 */
#include "report/data/vqxDBSet.h"

#include <algorithm>
#include <mutex>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStringList.h"
#include "report/res/vqxRes.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

// Listed in the order of the enumerators of TvqxRangeBegin; kRangeEnds follows TvqxRangeEnd in the
// same way, so a new enumerator needs its name at the same position.
constexpr std::string_view kRangeBegins[] = {"rbFirst", "rbCurrent"};
constexpr std::string_view kRangeEnds[] = {"reLast", "reCurrent", "reCount"};

}  // namespace

const EnumInfo kRangeBeginInfo{"TvqxRangeBegin", kRangeBegins};
const EnumInfo kRangeEndInfo{"TvqxRangeEnd", kRangeEnds};

const ClassInfo& TvqxDataSet::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxDataSet, TvqxDialogComponent>("TvqxDataSet")
          .Prop<&TvqxDataSet::FEnabled>("Enabled").Default(true)
          .Prop<&TvqxDataSet::FRangeBegin>("RangeBegin").Enum(kRangeBeginInfo).Default(rbFirst)
          .Prop<&TvqxDataSet::FRangeEnd>("RangeEnd").Enum(kRangeEndInfo).Default(reLast)
          .Prop<&TvqxDataSet::FRangeEndCount>("RangeEndCount").Default(0)
          .Prop<&TvqxDataSet::UserName, &TvqxDataSet::SetUserName>("UserName")
          .Prop<&TvqxDataSet::FOnCheckEOF>("OnCheckEOF").Event()
          .Prop<&TvqxDataSet::FOnFirst>("OnFirst").Event()
          .Prop<&TvqxDataSet::FOnNext>("OnNext").Event()
          .Prop<&TvqxDataSet::FOnPrior>("OnPrior").Event()
          .Build();
  return info;
}

TvqxDataSet::TvqxDataSet(TComponent* owner) : TvqxDialogComponent(owner) {
  TvqxGlobalDataSetList::Instance().Add(this);
}

TvqxDataSet::~TvqxDataSet() { TvqxGlobalDataSetList::Instance().Remove(this); }

void TvqxDataSet::SetName(const std::string& name) {
  TvqxDialogComponent::SetName(name);
  // Expressions refer to the user name, so a rename keeps one that is already set.
  if (FUserName.empty()) FUserName = name;
}

// Trimming serves only the emptiness test: three spaces are refused, while a name with outer
// spaces is stored with them.
void TvqxDataSet::SetUserName(const std::string& value) {
  if (TrimView(value).empty()) throw EVqxError(vqxResources().Get("prInvProp"));
  FUserName = value;
}

// Answers of a data set without fields, such as a pure row counter. The field name is ignored, so
// an unknown name gives Null here rather than an error.
std::string TvqxDataSet::GetDisplayText(const std::string&) { return {}; }
std::int32_t TvqxDataSet::GetDisplayWidth(const std::string&) { return 10; }
TvqxFieldType TvqxDataSet::GetFieldType(const std::string&) { return fftNumeric; }
Variant TvqxDataSet::GetValue(const std::string&) { return Variant::Null(); }
std::int32_t TvqxDataSet::FieldsCount() { return 0; }
bool TvqxDataSet::IsBlobField(const std::string&) { return false; }
bool TvqxDataSet::IsWideMemoBlobField(const std::string&) { return false; }
bool TvqxDataSet::IsHasMaster() { return false; }
void TvqxDataSet::AssignBlobTo(const std::string&, const TvqxBlobTarget&) {}
void TvqxDataSet::GetFieldList(StringList& list) { list.Clear(); }

// Builds a new list through the virtual GetFieldList on each call, so a derived class that
// overrides GetFieldList gets a matching HasField, at the cost of a full listing per lookup.
bool TvqxDataSet::HasField(const std::string& fieldName) {
  StringList list;
  GetFieldList(list);
  return std::find(list.begin(), list.end(), fieldName) != list.end();
}

void TvqxDataSet::Open() { Fire(FHandlers.OnOpen); }
void TvqxDataSet::Close() { Fire(FHandlers.OnClose); }

// The position is reset before OnFirst fires, so the handler already sees RecNo 0.
void TvqxDataSet::First() {
  FRecNo = 0;
  FEof = false;
  Fire(FHandlers.OnFirst);
}

// With reCount and RangeEndCount 3, two calls move FRecNo from 0 to 1 and 2. The third reaches 3,
// steps back to 2 and sets FEof, without firing OnNext.
void TvqxDataSet::Next() {
  FEof = false;
  ++FRecNo;
  if (FRangeEnd == reCount && FRecNo >= FRangeEndCount) {
    // Stay on the last row of the range so that footers still read it.
    FRecNo = FRangeEndCount - 1;
    // Needed because the step back leaves FRecNo below the count; without the flag Eof would
    // answer false again and the row loop would not end.
    FEof = true;
    return;
  }
  Fire(FHandlers.OnNext);
}

void TvqxDataSet::Prior() {
  --FRecNo;
  Fire(FHandlers.OnPrior);
}

// Only reCount ends the rows by itself; for the other range ends the answer starts as false.
// OnCheckEOF gets that answer by reference and has the last word. A count of 0 is at the end right
// after First.
bool TvqxDataSet::Eof() {
  bool eof = FRangeEnd == reCount && (FRecNo >= FRangeEndCount || FEof);
  if (FHandlers.OnCheckEOF) FHandlers.OnCheckEOF(*this, eof);
  return eof;
}

// The number is known in advance only for a counted range from the first row; otherwise the base
// class answers 0, which does not mean that there are no rows.
std::int32_t TvqxDataSet::RecordCount() {
  return FRangeBegin == rbFirst && FRangeEnd == reCount ? FRangeEndCount : 0;
}

// Leaves the old report's notifications before joining the new one's. The error list is kept only
// together with a report, so passing null clears both.
void TvqxDataSet::SetReportRef(TvqxComponent* report, StringList* errors) noexcept {
  if (FReportRef) FReportRef->RemoveFreeNotification(this);
  FReportRef = report;
  FReportErrors = report ? errors : nullptr;
  if (FReportRef) FReportRef->FreeNotification(this);
}

// For user name Orders and field Price the resource text is followed by: Orders."Price". The
// prefix goes only into the error list entry; without an error list the message is just returned.
std::string TvqxDataSet::FieldNotFound(std::string_view fieldName) {
  std::string message = vqxResources().Get("dbFldNotFound");
  message.append(" ").append(FUserName).append(".\"").append(fieldName).append("\"");
  if (FReportErrors) {
    // The object whose expression read the field, else the report.
    TvqxReport* report = FReportRef ? FReportRef->AsReport() : nullptr;
    std::string prefix = report ? report->ErrorPrefix() : FReportRef ? FReportRef->Name() + ": " : std::string();
    FReportErrors->Add(prefix + message);
    if (report) report->NoteMissingName();
  }
  return message;
}

// The report is not owned, so both pointers are dropped when it is removed; FieldNotFound would
// otherwise write through stale ones.
void TvqxDataSet::Notification(TComponent* component, TOperation operation) {
  TvqxDialogComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FReportRef) {
    FReportRef = nullptr;
    FReportErrors = nullptr;
  }
}

// ---- the global list ----

// Allocated once and never freed: data sets that outlive static destruction still find it.
struct TvqxGlobalDataSetList::Impl {
  // Recursive because vqxGetDataSetList calls Items, which locks again, while it already holds the
  // lock.
  std::recursive_mutex Mutex;
  std::vector<TvqxDataSet*> Items;
};

// The initializer runs once even when threads race on the first call, and FImpl is set before any
// caller gets the list.
TvqxGlobalDataSetList& TvqxGlobalDataSetList::Instance() {
  static TvqxGlobalDataSetList* list = [] {
    auto* l = new TvqxGlobalDataSetList();
    l->FImpl = new Impl();
    return l;
  }();
  return *list;
}

void TvqxGlobalDataSetList::Lock() {
  if (FImpl) FImpl->Mutex.lock();
}

void TvqxGlobalDataSetList::Unlock() {
  if (FImpl) FImpl->Mutex.unlock();
}

// The copy can be walked while the list changes, but its pointers own nothing: a data set may be
// destroyed after the lock is released.
std::vector<TvqxDataSet*> TvqxGlobalDataSetList::Items() {
  std::lock_guard guard(FImpl->Mutex);
  return FImpl->Items;
}

void TvqxGlobalDataSetList::Add(TvqxDataSet* dataSet) {
  std::lock_guard guard(FImpl->Mutex);
  FImpl->Items.push_back(dataSet);
}

void TvqxGlobalDataSetList::Remove(TvqxDataSet* dataSet) noexcept {
  std::lock_guard guard(FImpl->Mutex);
  auto& items = FImpl->Items;
  items.erase(std::remove(items.begin(), items.end(), dataSet), items.end());
}

void vqxGetDataSetList(std::vector<TvqxDataSetEntry>& list) {
  TvqxGlobalDataSetList& global = TvqxGlobalDataSetList::Instance();
  global.Lock();
  try {
    list.clear();
    for (TvqxDataSet* ds : global.Items())
      if (!ds->UserName().empty() && ds->Enabled()) list.emplace_back(ds->UserName(), ds);
  } catch (...) {
    // Growing the result can throw, and the lock is held by hand, so it must be released here
    // before the exception goes on.
    global.Unlock();
    throw;
  }
  global.Unlock();
}

}  // namespace vqx
