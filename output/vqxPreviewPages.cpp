#include "output/vqxPreviewPages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/vqxClassRegistry.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxPropStream.h"
#include "base/vqxReflection.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "output/vqxExportFilter.h"
#include "output/vqxPrintJob.h"
#include "output/vqxRecordDrawer.h"
#include "platform/vqxCanvas.h"
#include "report/crypt/vqxZLib.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "report/vqxTypes.h"
#include "report/vqxView.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {
namespace {

constexpr std::string_view kPagePrefix = "page";

[[noreturn]] void BadFile(const std::string& why) { throw EVqxError("Invalid file format: " + why); }

int IntProp(const TvqxXMLItem& item, std::string_view name) {
  std::int32_t n = 0;
  // A missing or malformed number reads as 0.
  return TryStrToInt(item.GetProp(name), n) ? n : 0;
}

// The source page a "pageN" element was built from; -1 for any other name.
int SourcePageOf(std::string_view name) {
  // "page3" gives 3; "page" alone, "page-1" and a class name give -1, which callers take as a page
  // stored whole.
  if (name.size() <= kPagePrefix.size() || name.substr(0, kPagePrefix.size()) != kPagePrefix) return -1;
  std::int32_t n = -1;
  return TryStrToInt(name.substr(kPagePrefix.size()), n) && n >= 0 ? n : -1;
}

bool IsClass(const TvqxComponent& obj, std::string_view className) {
  const ClassInfo* cls = FindClass(className);
  return cls && obj.InheritsFrom(*cls);
}

// Short names start with "b" for bands, else with the first letter of the base name.
std::string ShortNamePrefix(const TvqxComponent& obj) {
  if (obj.IsBand()) return "b";
  const std::string& base = obj.BaseName();
  if (base.empty()) return "o";
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(base[0]))));
}

const ClassInfo& ReportPageClassNamed(std::string_view name) {
  // The name may come from a file and decides what is created, so anything but a report page class
  // that can be created is refused.
  const ClassInfo* cls = FindClass(name);
  if (!cls || !cls->CanCreate() || !cls->InheritsFrom(TvqxReportPage::StaticClass()))
    BadFile("\"" + std::string(name) + "\" is not a page class");
  return *cls;
}

std::unique_ptr<TvqxReportPage> NewPage(const ClassInfo& cls) {
  return std::unique_ptr<TvqxReportPage>(static_cast<TvqxReportPage*>(cls.Create(nullptr)));
}

// Calls MayBeWritten and is called by it for nested objects; the depth they pass along ends the
// recursion.
bool AnyMayBeWritten(const Persistent& obj, const Persistent& ancestor, int depth);

// Whether the serializer may write `p` of `obj` against `ancestor`; false only when it surely
// writes nothing, so answering true is always safe. `sameClass`: whether both are of one class,
// whose table then answers for both.
bool MayBeWritten(const Persistent& obj, const PropInfo& p, const Persistent& ancestor, bool sameClass, int depth) {
  if (!p.IsStored(obj)) return false;
  const PropInfo* ap = sameClass ? &p : ancestor.ClassType().FindProperty(p.Name);
  if (!ap || ap->Kind != p.Kind) return true;
  switch (p.Kind) {
    case PropKind::Object: {
      const Persistent* sub = p.GetObject(obj);
      if (!sub) return false;
      const Persistent* ancestorSub = ap->GetObject(ancestor);
      if (!ancestorSub || vqxAs<const TvqxComponent>(sub) || depth >= 4) return true;
      if (AnyMayBeWritten(*sub, *ancestorSub, depth + 1)) return true;
      // A nested object also writes its defined properties when they differ.
      PropWriter own, theirs;
      sub->WriteDefinedProperties(own);
      if (own.Data().empty()) return false;
      ancestorSub->WriteDefinedProperties(theirs);
      return own.Data() != theirs.Data();
    }
    case PropKind::StringList: {
      const StringList* lines = p.GetStrings(obj);
      if (!lines) return false;
      const StringList* theirs = ap->GetStrings(ancestor);
      return !theirs || theirs->JoinedText() != lines->JoinedText();
    }
    case PropKind::Component: {
      const auto* ref = vqxAs<const TComponent>(p.GetObject(obj));
      const auto* theirs = vqxAs<const TComponent>(ap->GetObject(ancestor));
      return !(ref == theirs || (ref && theirs && SameText(ref->Name(), theirs->Name())));
    }
    default:
      // Values the serializer takes as equal: floats within its tolerance, anything else exactly.
      return sameClass ? !p.SameValues(obj, ancestor) : !PropInfo::SameVariants(p.Kind, p.Get(obj), ap->Get(ancestor));
  }
}

bool AnyMayBeWritten(const Persistent& obj, const Persistent& ancestor, int depth) {
  const ClassInfo& cls = obj.ClassType();
  const bool sameClass = &ancestor.ClassType() == &cls;
  for (const PropInfo& p : cls.Properties())
    if (MayBeWritten(obj, p, ancestor, sameClass, depth)) return true;
  return false;
}

}  // namespace

// The properties below the class's own difference rule, looked up once per class; null
// stands for one the serializer writes under another name as well ("Text", "PropData"),
// which only the serializer can tell.
const std::vector<const PropInfo*>& TvqxPreviewPages::BelowDiffRule(const TvqxComponent& obj) {
  auto [it, added] = FBelowDiffRule.try_emplace(&obj.ClassType());
  if (added)
    for (std::string_view name : obj.PropertiesBelowDiffRule()) {
      const PropInfo* p = obj.ClassType().FindProperty(name);
      // A name the class has no property for gives null as well. DiffRecord answers any null by
      // taking the serializer's full path, so an unknown name costs time but loses nothing.
      it->second.push_back(SameText(name, "Text") || SameText(name, "PropData") ? nullptr : p);
    }
  return it->second;
}

std::string TvqxPreviewPages::DiffRecord(TvqxComponent& obj, const TvqxComponent& source) {
  // The serializer finds the text of what differs below the rule; when nothing there can
  // differ, the rule's own record is the whole record. Plain properties that may differ (a
  // band's data set) are written one by one, as the serializer writes them among the rest.
  thread_local std::vector<const PropInfo*> differing;
  differing.clear();
  const bool sameClass = &source.ClassType() == &obj.ClassType();
  for (const PropInfo* p : BelowDiffRule(obj)) {
    if (p && !MayBeWritten(obj, *p, source, sameClass, 0)) continue;
    if (!p || p->Kind == PropKind::Object) return obj.PreparedDiff(source);
    differing.push_back(p);
  }
  std::string out = obj.Diff(source);
  if (differing.empty()) return out;
  TvqxXMLSerializer s;
  s.SetOwner(obj.ReportNode());
  for (const PropInfo* p : differing) out += s.PropertyToXML(obj, *p, &source);
  return out;
}

TvqxPreviewPages::TvqxPreviewPages(TvqxReport& report)
    : TvqxCustomPreviewPages(report),
      FSerializer(std::make_unique<TvqxXMLSerializer>()),
      FRecordDrawer(std::make_unique<TvqxRecordDrawer>(FDictionary, FPostProcessor, *FSerializer)) {
  Clear();
}

// Built pages hold pointers to elements of the document, so they go while the document still
// exists.
TvqxPreviewPages::~TvqxPreviewPages() { ClearCache(); }

void TvqxPreviewPages::SetLimits(const TvqxPreviewPagesLimits& limits) {
  FLimits = limits;
  FXMLDoc.SetTempFileLimit(limits.MaxSwapBytes);
}

// Clear and SaveSections use this for sections that are not there yet, so asking for a section
// also creates it. Code that must not leave an empty section behind looks with Find instead.
TvqxXMLItem& TvqxPreviewPages::Section(std::string_view name) { return *FXMLDoc.Root()->FindItem(name); }

TvqxXMLItem& TvqxPreviewPages::Anchors() { return Section("anchors"); }

TvqxReportPage* TvqxPreviewPages::SourcePage(int index) const {
  return index >= 0 && index < SourcePageCount() ? FSourcePages[static_cast<size_t>(index)].get() : nullptr;
}

// ---- state ------------------------------------------------------------------------------

void TvqxPreviewPages::Clear() {
  UnlockPage();
  ClearCache();
  FOutline.reset();
  FXMLDoc.Clear();
  FXMLDoc.Root()->SetName("preparedreport");
  FXMLDoc.SetTempFileLimit(FLimits.MaxSwapBytes);
  FPagesItem = &Section("previewpages");
  FOutline = std::make_unique<TvqxOutline>(Section("outline"), [this] { return CurrentPageForOutline(); });
  FShortNames.clear();
  FSourceIndex.clear();
  FSourcePages.clear();
  FPageBaseStrings.clear();
  FDictionary.Clear();
  FPostProcessor.Clear();
  FPictureCache.Clear();
  FLoadStream.reset();
  FFileName.clear();
  FCurPage = -1;
  FXMLSize = 0;
  FLogicalPageN = 0;
  FFirstPageIndex = -1;
  FFirstObjectIndex = 0;
  FFirstOutlineIndex = 0;
  FLastY = 0;
  FFirstPass = FSecondPass = false;
  FAddPageAction = apAdd;
}

void TvqxPreviewPages::Initialize() {
  // The picture cache takes these settings only while it is empty, so this has to run after Clear
  // and before the first picture is stored.
  FPictureCache.SetUseFileCache(Report().PreviewOptions().PictureCacheInFile);
  FPictureCache.SetTempDir(Report().EngineOptions().TempDir);
  FXMLDoc.SetTempDir(Report().EngineOptions().TempDir);
}

int TvqxPreviewPages::GetCount() const { return static_cast<int>(FPagesItem->Count()); }

TvqxXMLItem* TvqxPreviewPages::PageItem(int index) const {
  return index >= 0 && index < GetCount() ? FPagesItem->Items(static_cast<size_t>(index)) : nullptr;
}

TvqxXMLItem* TvqxPreviewPages::CurPageItem() const { return PageItem(FCurPage); }

void TvqxPreviewPages::LoadPageItem(TvqxXMLItem* item) {
  // The element of an earlier page may have been moved out of memory, or not read yet after
  // partial loading. Code that counts or changes a page's children calls this first.
  if (item && !item->Loaded()) FXMLDoc.LoadItem(item);
}

void TvqxPreviewPages::MarkModified(TvqxXMLItem* item) {
  if (item) item->SetModified(true);
}

// ---- source pages -----------------------------------------------------------------------

const std::string& TvqxPreviewPages::PageBaseString(int source) {
  const auto at = static_cast<size_t>(source);
  if (FPageBaseStrings.size() <= at) FPageBaseStrings.resize(at + 1);
  std::string& base = FPageBaseStrings[at];
  // Made on first use and kept. An empty string means it is to be made anew, which is how
  // UpdatePageDimensions brings in a changed paper size.
  if (base.empty()) base = BaseString(*FSourcePages[at]);
  return base;
}

std::string TvqxPreviewPages::BaseString(TvqxComponent& copy) const {
  // Every copy starts as a new object of the class: what such an object has already is left
  // out, so each copy built applies only what makes it its source's copy.
  const ClassInfo& cls = copy.ClassType();
  // A class that cannot be created has nothing to compare with, so the string then holds the full
  // state.
  std::unique_ptr<Persistent> fresh(cls.CanCreate() ? cls.Create(nullptr) : nullptr);
  TvqxXMLSerializer s;
  s.SetOwner(&copy);
  return s.ObjToXML(copy, {}, fresh.get());
}

void TvqxPreviewPages::SetSourceBase(const std::string& shortName, TvqxComponent& copy) {
  std::unique_ptr<TvqxXMLItem> nested;
  if (copy.ComponentStyle().Contains(cstNestedProps)) {
    nested = std::make_unique<TvqxXMLItem>();
    copy.WriteNestedProperties(*nested, nullptr);
    if (nested->Count() == 0) nested.reset();
  }
  FDictionary.SetBaseString(shortName, BaseString(copy), std::move(nested));
  FRecordDrawer->Clear();
}

TvqxComponent* TvqxPreviewPages::CopyForSource(TvqxComponent& obj, TvqxComponent* parent, int sourceIndex) {
  auto* copy = static_cast<TvqxComponent*>(obj.ClassType().Create(nullptr));
  TvqxXMLSerializer s;
  s.SetOwner(obj.ReportNode());
  TvqxXMLItem item;
  s.HandleNestedProperties = true;
  s.WriteRootComponent(&obj, false, &item);
  TvqxXMLSerializer r;
  r.HandleNestedProperties = true;
  r.SetOwner(copy);
  r.ReadRootComponent(copy, &item);
  copy->SetName(obj.Name());
  if (auto* view = dynamic_cast<TvqxView*>(copy)) {
    if (dynamic_cast<TvqxCustomMemoView*>(copy)) {
      view->SetDataSet(nullptr);
      view->SetDataField({});
    }
  }
  // Pictures travel through the picture cache, not with the source page.
  if (auto* picture = dynamic_cast<TvqxPictureView*>(copy)) picture->SetPicture(Picture());
  if (parent) copy->SetParent(parent);
  if (!copy->AsPage()) {
    const std::string shortName = FDictionary.AddUnique(
        ShortNamePrefix(*copy), "Page" + IntToStr(sourceIndex) + "." + copy->Name(),
        copy);
    FShortNames[&obj] = shortName;
    FShortNames[copy] = shortName;
  }
  return copy;
}

void TvqxPreviewPages::CopyChildren(TvqxComponent& from, TvqxComponent& to, int sourceIndex, int depth) {
  if (depth > FLimits.MaxNesting) throw EVqxError("Objects nest deeper than " + IntToStr(FLimits.MaxNesting) + " levels");
  for (TvqxComponent* child : from.Objects()) {
    // Objects the preview never shows are left out of the copy.
    if (!child->ComponentStyle().Contains(cstToPreview)) continue;
    TvqxComponent* c = CopyForSource(*child, &to, sourceIndex);
    CopyChildren(*child, *c, sourceIndex, depth + 1);
  }
}

void TvqxPreviewPages::AddSourcePage(TvqxReportPage* page) {
  if (!page) return;
  const int index = SourcePageCount();
  auto* copy = static_cast<TvqxReportPage*>(CopyForSource(*page, nullptr, index));
  FSourcePages.emplace_back(copy);
  // Maps the template page to its number here; AddPage puts that number into the element names
  // page0, page1 and so on.
  FSourceIndex[page] = index;
  CopyChildren(*page, *copy, index, 0);
  for (TvqxComponent* c : copy->AllObjects())
    if (const auto it = FShortNames.find(c); it != FShortNames.end()) SetSourceBase(it->second, *c);
}

void TvqxPreviewPages::AddToSourcePage(TvqxComponent* obj) {
  if (!obj || FSourcePages.empty()) return;
  TvqxReportPage* last = FSourcePages.back().get();
  // Goes directly under the last source page and is copied without its children.
  TvqxComponent* copy = CopyForSource(*obj, last, SourcePageCount() - 1);
  SetSourceBase(FShortNames[copy], *copy);
}

// ---- pages and objects ------------------------------------------------------------------

void TvqxPreviewPages::UnloadEarlierPages() {
  // Walk back from the second-to-last page until a page that is already out.
  for (int i = GetCount() - 2; i >= 0; --i) {
    TvqxXMLItem* item = PageItem(i);
    if (!item->Loaded()) break;
    // Pages that must stay in memory, such as the first two, are stepped over and do not end the
    // walk.
    if (!item->Unloadable()) continue;
    // A built page (the locked one among them) keeps its element: its objects point into it.
    if (std::any_of(FPageCache.begin(), FPageCache.end(), [&](const CachedPage& c) { return c.Index == i; })) continue;
    FXMLDoc.ReleaseItem(item);
  }
}

void TvqxPreviewPages::AddPage(TvqxReportPage* page) {
  const TvqxEngineOptions& options = Report().EngineOptions();
  // The file cache swaps early when asked; past the held bytes every store swaps.
  const bool asked = options.UseFileCache && FXMLSize > std::int64_t(options.MaxMemSize) * 1048576;
  if (asked || static_cast<std::uint64_t>(FXMLSize) > FLimits.MaxHeldBytes) {
    UnloadEarlierPages();
    FXMLSize = 0;
  }
  ++FCurPage;
  if (FCurPage >= GetCount() || FAddPageAction == apAdd) {
    if (GetCount() >= FLimits.MaxPages)
      throw EVqxError("The prepared report would have more than " + IntToStr(FLimits.MaxPages) + " pages");
    const auto it = FSourceIndex.find(page);
    const int source = it == FSourceIndex.end() ? 0 : it->second;
    TvqxXMLItem* item = FPagesItem->Add();
    item->SetName(std::string(kPagePrefix) + IntToStr(source));
    if (GetCount() > 2) item->SetUnloadable(true);
    Report().InternalOnProgress(ptRunning, FCurPage + 1);
    FAddPageAction = apWriteOver;
    FCurPage = GetCount() - 1;
    IncLogicalPageNumber();
  }
}

std::string TvqxPreviewPages::RecordOf(TvqxComponent& obj, TvqxComponent*& source, const std::string*& shortName,
                                       bool wholePage) {
  source = nullptr;
  if (!wholePage) {
    auto it = FShortNames.find(&obj);
    if (it == FShortNames.end() && obj.OriginalComponent()) it = FShortNames.find(obj.OriginalComponent());
    if (it != FShortNames.end()) {
      source = FDictionary.GetObject(it->second);
      shortName = &it->second;  // the source's name as well: a short name stands for one object
    }
  }
  // The first of two passes only counts pages: its records keep what places objects (the
  // second pass writes the pages anew), and its pictures wait for that pass.
  if (FFirstPass && source) return obj.InternalDiff(*source);
  return RecordAgainst(obj, source);
}

std::string TvqxPreviewPages::RecordAgainst(TvqxComponent& obj, TvqxComponent* source) {
  if (auto* picture = vqxAs<TvqxPictureView>(&obj); picture && picture->PictureChanged()) AddPicture(picture);
  if (!source) {
    TvqxXMLSerializer s;
    s.SetOwner(obj.ReportNode());
    s.IgnoreName = true;
    return s.ObjToXML(obj);
  }
  return obj.ComponentStyle().Contains(cstFullDiff) ? obj.AllDiff(source) : DiffRecord(obj, *source);
}

void TvqxPreviewPages::AddObjectTo(TvqxXMLItem& parent, TvqxComponent& obj, bool wholePage, int depth) {
  if (!obj.Visible() || !obj.ComponentStyle().Contains(cstToPreview)) return;
  if (depth > FLimits.MaxNesting) throw EVqxError("Objects nest deeper than " + IntToStr(FLimits.MaxNesting) + " levels");
  // The content of a copy whose value is kept apart goes first: the record holds its number.
  if (auto* view = vqxAs<TvqxView>(&obj); view && view->IsPostProcessAllowed())
    view->SaveContentToDictionary(Report(), FPostProcessor);
  TvqxComponent* source = nullptr;
  const std::string* shortName = nullptr;
  std::string record = RecordOf(obj, source, shortName, wholePage);
  TvqxXMLItem* item = parent.Add();
  if (source) {
    item->SetName(*shortName);
  } else {
    item->SetName(std::string(obj.ClassName()));
  }
  // What the element costs in memory: its texts and the element itself.
  FXMLSize += static_cast<std::int64_t>(record.size() + item->Name().size() + 16 + sizeof(TvqxXMLItem));
  item->SetText(std::move(record));
  for (TvqxComponent* child : obj.Objects()) AddObjectTo(*item, *child, wholePage, depth + 1);
}

void TvqxPreviewPages::AddObject(TvqxComponent* obj) {
  TvqxXMLItem* page = CurPageItem();
  if (!obj || !page) return;
  LoadPageItem(page);
  if (static_cast<int>(page->Count()) >= FLimits.MaxObjectsPerPage)
    throw EVqxError("A prepared page would hold more than " + IntToStr(FLimits.MaxObjectsPerPage) + " objects");
  MarkModified(page);
  // A page that was stored whole has no source page behind it, so the objects added to it are
  // written in full as well.
  AddObjectTo(*page, *obj, SourcePageOf(page->Name()) < 0, 0);
}

void TvqxPreviewPages::CutObjects(int from) {
  TvqxXMLItem* page = CurPageItem();
  if (!page) return;
  // AddItem moves an element out of the page. That is why the loop asks for the same index each
  // time and ends once the page has shrunk to `from` records.
  TvqxXMLItem& cut = Section("cutted");
  while (from >= 0 && static_cast<int>(page->Count()) > from) cut.AddItem(page->Items(static_cast<size_t>(from)));
  MarkModified(page);
}

void TvqxPreviewPages::PasteObjects(double x, double y) {
  TvqxXMLItem* page = CurPageItem();
  const std::ptrdiff_t at = FXMLDoc.Root()->Find("cutted");
  // Nothing was cut, so there is nothing to paste; Find keeps an empty section from being created.
  if (at < 0) return;
  TvqxXMLItem* cut = FXMLDoc.Root()->Items(static_cast<size_t>(at));
  if (page && cut->Count() > 0) {
    LoadPageItem(page);
    const TvqxXMLItem& first = *cut->Items(0);
    const auto num = [](const TvqxXMLItem& i, std::string_view n) {
      const std::string v = i.GetProp(n);
      return v.empty() ? 0.0 : StrToFloat(v);
    };
    // All objects move by the same distance and keep their places relative to each other. If the
    // first stands at 100, 50 and is pasted at 20, 300, each one moves by -80 and 250.
    double dx = x - num(first, "l");
    const double dy = y - num(first, "t");
    // When the first object comes from a null band, pasting at x 0 does not pull the objects to
    // the left.
    if (x == 0 && dx < 0) {
      const TvqxComponent* src = FDictionary.GetObject(first.Name());
      if (src && src->IsNullBand()) dx = 0;
    }
    while (cut->Count() > 0) {
      // Adding the element to the page takes it out of the cut section, so the next one is again
      // at index 0.
      TvqxXMLItem* item = cut->Items(0);
      if (dx != 0) item->SetProp("l", FloatToStr(num(*item, "l") + dx));
      item->SetProp("t", FloatToStr(num(*item, "t") + dy));
      page->AddItem(item);
    }
    MarkModified(page);
  }
  // The section goes even when there was no page to paste on, and what was cut goes with it. The
  // next cut starts with an empty section.
  delete cut;
}

// Drops the records from `from` on, last one first. Deleting an element takes it out of its
// parent, which is what ends the loop. A negative `from` deletes nothing.
void TvqxPreviewPages::DeleteObjects(int from) {
  TvqxXMLItem* page = CurPageItem();
  if (!page) return;
  while (from >= 0 && static_cast<int>(page->Count()) > from) delete page->Items(page->Count() - 1);
  MarkModified(page);
}

int TvqxPreviewPages::GetCurPosition() {
  TvqxXMLItem* page = CurPageItem();
  if (!page) return 0;
  LoadPageItem(page);
  return static_cast<int>(page->Count());
}

void TvqxPreviewPages::AddPicture(TvqxPictureView* picture) {
  if (!picture) return;
  picture->SetImageIndex(picture->GetPicture().Empty() ? 0 : FPictureCache.Add(picture->GetPicture()));
  picture->SetPictureChanged(false);
}

bool TvqxPreviewPages::BandExists(TvqxBand* band) {
  TvqxXMLItem* page = CurPageItem();
  if (!page || !band) return false;
  LoadPageItem(page);
  // Page and column footers count by class, so one from another source is found too. Other bands
  // have to match by their short name.
  const bool anyOfClass = IsClass(*band, "TvqxPageFooter") || IsClass(*band, "TvqxColumnFooter");
  const auto it = FShortNames.find(band);
  const std::string shortName = it == FShortNames.end() ? std::string() : it->second;
  for (const TvqxXMLItem* item : page->Children()) {
    if (!shortName.empty() && item->Name() == shortName) return true;
    if (anyOfClass) {
      const TvqxComponent* src = FDictionary.GetObject(item->Name());
      if (src && &src->ClassType() == &band->ClassType()) return true;
    }
  }
  return false;
}

double TvqxPreviewPages::GetLastY(double x) {
  TvqxXMLItem* page = CurPageItem();
  double result = 0;
  if (page) {
    LoadPageItem(page);
    for (const TvqxXMLItem* item : page->Children()) {
      const TvqxComponent* src = FDictionary.GetObject(item->Name());
      // Elements without a source, such as those of a page stored whole, are passed over, and so
      // are objects that are not bands.
      if (!src || !src->IsBand()) continue;
      if (IsClass(*src, "TvqxPageFooter") || IsClass(*src, "TvqxOverlay")) continue;
      // Records hold differences only, so a value missing from the record is the one the source
      // has.
      const auto value = [&](std::string_view n, double fallback) {
        const std::string v = item->GetProp(n);
        return v.empty() ? fallback : StrToFloat(v);
      };
      const bool always = IsClass(*src, "TvqxPageHeader") || IsClass(*src, "TvqxReportTitle");
      // An x other than 0 limits the search to bands in that column, with a small tolerance for
      // rounding. Page header and report title count for every column.
      if (!always && x != 0 && std::fabs(value("l", src->Left()) - x) >= 0.001) continue;
      // Bands at top 100 with height 20 and at top 120 with height 30 give 150.
      result = std::max(result, value("t", src->Top()) + value("h", src->Height()));
    }
  }
  // Pages appended by AddFrom are stored whole and give no result above, so the bottom that
  // AddFrom remembered is used.
  if (result == 0 && FLastY != 0) return FLastY;
  return result;
}

// ---- passes and logical page numbers ----------------------------------------------------

void TvqxPreviewPages::BeginPass() {
  FFirstPass = Report().EngineOptions().DoublePass;
  FSecondPass = false;
  // Pages, objects and outline entries present at this point belong to what was prepared before.
  // The marks let ClearFirstPassPages remove exactly what the first pass adds; -1 means there were
  // no pages.
  FFirstPageIndex = GetCount() - 1;
  if (FFirstPageIndex >= 0) {
    TvqxXMLItem* page = PageItem(FFirstPageIndex);
    LoadPageItem(page);
    FFirstObjectIndex = static_cast<int>(page->Count());
    FFirstOutlineIndex = static_cast<int>(FOutline->Root().Count());
  }
  ResetLogicalPageNumber();
}

void TvqxPreviewPages::ClearFirstPassPages() {
  FFirstPass = false;
  // Elements are deleted below, and built pages still point to them.
  ClearCache();
  if (FFirstPageIndex == -1) {
    // The sections are emptied and not deleted, so FPagesItem and the outline keep pointing to
    // valid elements. Anchors and page numbers stay because the second pass reads them.
    for (TvqxXMLItem* child : std::vector<TvqxXMLItem*>(FXMLDoc.Root()->Children())) {
      if (child->Name() == "anchors" || child->Name() == "logicalpagenumbers") continue;
      child->Clear();
    }
    // No page is left to show the first pass's values.
    FPostProcessor.Clear();
  } else {
    // The page on which the run began goes back to its earlier object count, and the pages and
    // outline entries after the marks are removed.
    TvqxXMLItem* page = PageItem(FFirstPageIndex);
    LoadPageItem(page);
    while (static_cast<int>(page->Count()) > FFirstObjectIndex) delete page->Items(page->Count() - 1);
    while (GetCount() > FFirstPageIndex + 1) delete FPagesItem->Items(FPagesItem->Count() - 1);
    TvqxXMLItem& outline = FOutline->Root();
    while (static_cast<int>(outline.Count()) > FFirstOutlineIndex) delete outline.Items(outline.Count() - 1);
  }
  FOutline->LevelRoot();
  // Must come before FCurPage is set back and before the second pass is flagged: it walks back
  // from the last page of the first pass to fill in its total, and it does nothing once the flag
  // is set.
  ResetLogicalPageNumber();
  FCurPage = FFirstPageIndex;
  FXMLSize = 0;
  // The numbers and totals the first pass counted serve the second one as they are.
  FSecondPass = true;
}

void TvqxPreviewPages::IncLogicalPageNumber() {
  // In the second pass the entries are already there from the first, so adding more would number
  // the pages twice.
  if (FSecondPass) return;
  ++FLogicalPageN;
  TvqxXMLItem* item = Section("logicalpagenumbers").Add();
  item->SetName("page");
  item->SetProp("n", IntToStr(FLogicalPageN));
}

void TvqxPreviewPages::ResetLogicalPageNumber() {
  if (FSecondPass) return;
  TvqxXMLItem& numbers = Section("logicalpagenumbers");
  // Writes the total into the pages of the section that ends here, from the current page back to
  // the one numbered 1. Pages numbered 1, 2, 3 all get the total 3, and the page after them starts
  // again with 1. Pages that were there before the run are not touched.
  for (int i = FCurPage; i > FFirstPageIndex && i >= 0; --i) {
    if (i >= static_cast<int>(numbers.Count())) continue;
    TvqxXMLItem* item = numbers.Items(static_cast<size_t>(i));
    item->SetProp("t", IntToStr(FLogicalPageN));
    if (item->GetProp("n") == "1") break;
  }
  FLogicalPageN = 0;
}

int TvqxPreviewPages::GetLogicalPageNo() {
  TvqxXMLItem& numbers = Section("logicalpagenumbers");
  // Without an entry for the current page the number follows from its place in the page list.
  if (FCurPage < 0 || FCurPage >= static_cast<int>(numbers.Count())) return FCurPage - FFirstPage + 1;
  return IntProp(*numbers.Items(static_cast<size_t>(FCurPage)), "n");
}

int TvqxPreviewPages::GetLogicalTotalPages() {
  TvqxXMLItem& numbers = Section("logicalpagenumbers");
  if (FCurPage < 0 || FCurPage >= static_cast<int>(numbers.Count())) return GetCount() - FFirstPage;
  // The total is filled in when the page's section ends; until then this answers 0. A total shown
  // on the page itself therefore needs the second pass.
  return IntProp(*numbers.Items(static_cast<size_t>(FCurPage)), "t");
}

// ---- anchors ----------------------------------------------------------------------------

void TvqxPreviewPages::AddAnchor(const std::string& text, int top) {
  TvqxXMLItem* item = Anchors().Add();
  item->SetName("item");
  item->SetProp("text", text);
  // Stored 0-based; GetAnchorPage adds the 1. An anchor set before the first page counts for page
  // 0.
  item->SetProp("page", IntToStr(std::max(FCurPage, 0)));
  item->SetProp("top", IntToStr(top));
}

// Answers the index of the last anchor, or -1 without any. Passed to DeleteAnchors or ShiftAnchors
// later, it means everything added since: with 5 anchors it is 4, and DeleteAnchors(4) keeps those
// 5.
int TvqxPreviewPages::GetAnchorCurPosition() { return static_cast<int>(Anchors().Count()) - 1; }

void TvqxPreviewPages::DeleteAnchors(int from) {
  TvqxXMLItem& anchors = Anchors();
  while (static_cast<int>(anchors.Count()) > from + 1 && anchors.Count() > 0) delete anchors.Items(anchors.Count() - 1);
}

void TvqxPreviewPages::ShiftAnchors(int from, int newTop) {
  TvqxXMLItem& anchors = Anchors();
  const int first = from + 1;
  if (first < 0 || first >= static_cast<int>(anchors.Count())) return;
  // The first anchor after `from` lands at newTop on the next page, and the rest keep their
  // distance to it. Tops of 700 and 720 with a new top of 0 become 0 and 20.
  const int dy = newTop - IntProp(*anchors.Items(static_cast<size_t>(first)), "top");
  for (size_t i = static_cast<size_t>(first); i < anchors.Count(); ++i) {
    TvqxXMLItem* item = anchors.Items(i);
    item->SetProp("page", IntToStr(IntProp(*item, "page") + 1));
    item->SetProp("top", IntToStr(IntProp(*item, "top") + dy));
  }
}

const TvqxXMLItem* TvqxPreviewPages::FindAnchor(const std::string& text) const {
  const std::ptrdiff_t at = FXMLDoc.Root()->Find("anchors");
  if (at < 0) return nullptr;
  const TvqxXMLItem& anchors = *FXMLDoc.Root()->Items(static_cast<size_t>(at));
  // Searched from the end, so the anchor added last wins. After two passes that is the one of the
  // second pass, as the first pass's anchors are kept.
  for (size_t i = anchors.Count(); i-- > 0;)
    if (SameText(anchors.Items(i)->GetProp("text"), text)) return anchors.Items(i);
  return nullptr;
}

int TvqxPreviewPages::GetAnchorPage(const std::string& text) {
  const TvqxXMLItem* item = FindAnchor(text);
  // An unknown anchor leads to page 1.
  return item ? IntProp(*item, "page") + 1 : 1;
}

void TvqxPreviewPages::Finish() {
  FLastY = 0;
  FFirstPass = FSecondPass = false;
  ClearCache();
  // The template objects may go once the run is over; nothing may find them by address.
  FShortNames.clear();
  FSourceIndex.clear();
  FPostProcessor.ForgetObjects();
  Report().InternalOnProgressStop(ptRunning);
}

// ---- the page cache ---------------------------------------------------------------------

void TvqxPreviewPages::ClearCache() {
  FLockedPage = nullptr;
  FPageCache.clear();
  if (FRecordDrawer) FRecordDrawer->Clear();
}

std::vector<int> TvqxPreviewPages::CachedPages() const {
  std::vector<int> out;
  for (const CachedPage& c : FPageCache) out.push_back(c.Index);
  return out;
}

std::uint64_t TvqxPreviewPages::CachedBytes() const noexcept {
  std::uint64_t bytes = 0;
  for (const CachedPage& c : FPageCache) bytes += c.Bytes;
  return bytes;
}

void TvqxPreviewPages::LockPage() { FLockedPage = FPageCache.empty() ? nullptr : FPageCache.front().Page.get(); }

void TvqxPreviewPages::ForgetPage(int index) {
  const auto it = std::find_if(FPageCache.begin(), FPageCache.end(), [&](const CachedPage& c) { return c.Index == index; });
  if (it != FPageCache.end() && it->Page.get() != FLockedPage) FPageCache.erase(it);
}

void TvqxPreviewPages::EvictOverflow() {
  const int limit = std::max(1, Report().PreviewOptions().PagesInCache);
  // The page built last stays, behind the locked one.
  const size_t kept = !FPageCache.empty() && FPageCache.front().Page.get() == FLockedPage ? 2 : 1;
  std::uint64_t bytes = CachedBytes();
  while (static_cast<int>(FPageCache.size()) > limit || (bytes > FLimits.MaxCacheBytes && FPageCache.size() > kept)) {
    CachedPage& last = FPageCache.back();
    if (last.Page.get() == FLockedPage) break;
    // Its element goes back where it came from (or to the swap file) with it.
    TvqxXMLItem* item = PageItem(last.Index);
    if (item && item->Unloadable()) FXMLDoc.ReleaseItem(item);
    bytes -= last.Bytes;
    FPageCache.pop_back();
  }
}

TvqxReportPage* TvqxPreviewPages::GetPage(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  const auto it = std::find_if(FPageCache.begin(), FPageCache.end(), [&](const CachedPage& c) { return c.Index == index; });
  // Behind the locked page, which stays in front.
  const auto front = FPageCache.begin() + ((!FPageCache.empty() && FLockedPage == FPageCache.front().Page.get()) ? 1 : 0);
  if (it != FPageCache.end()) {
    if (it > front) std::rotate(front, it, it + 1);
    return (it > front ? front : it)->Page.get();
  }
  std::uint64_t bytes = 0;
  std::unique_ptr<TvqxReportPage> page = BuildPage(index, bytes);
  TvqxReportPage* result = page.get();
  FPageCache.insert(front, CachedPage{index, std::move(page), bytes});
  EvictOverflow();
  return result;
}

TvqxPageSize TvqxPreviewPages::GetPageSize(int index) {
  TvqxXMLItem* item = PageItem(index);
  if (!item) return {};
  // A file may claim any size: out-of-range sides answer 0 or saturate instead of overflowing.
  const auto round = [](double v) {
    // Written as a negation so that a value that is not a number answers 0 as well.
    if (!(v > 0)) return 0;
    return v >= 1e9 ? 1000000000 : static_cast<int>(std::nearbyint(v));
  };
  const int source = SourcePageOf(item->Name());
  // The size is read from the source page without building anything, which matters when a preview
  // asks for the size of every page.
  if (source >= 0 && source < SourcePageCount()) {
    const TvqxReportPage& page = *FSourcePages[static_cast<size_t>(source)];
    TvqxPageSize size{round(page.PaperWidth() * vq01cm), round(page.PaperHeight() * vq01cm)};
    const std::string w = item->GetProp("PaperWidth"), h = item->GetProp("PaperHeight");
    // The page's own size replaces the source's when both sides are present; a single one is
    // ignored.
    if (!w.empty() && !h.empty()) size = {round(StrToFloat(w) * vq01cm), round(StrToFloat(h) * vq01cm)};
    return size;
  }
  // A page stored whole has to be built to learn its size, so this call may put another page out
  // of the cache.
  const TvqxReportPage* page = GetPage(index);
  return page ? TvqxPageSize{round(page->PaperWidth() * vq01cm), round(page->PaperHeight() * vq01cm)} : TvqxPageSize{};
}

// ---- rebuilding pages -------------------------------------------------------------------

std::unique_ptr<TvqxReportPage> TvqxPreviewPages::ReadWholePage(const TvqxXMLItem& item) const {
  std::unique_ptr<TvqxReportPage> page = NewPage(ReportPageClassNamed(item.Name()));
  TvqxXMLSerializer s;
  s.HandleNestedProperties = true;
  s.SetOwner(page.get());
  s.ReadRootComponent(page.get(), const_cast<TvqxXMLItem*>(&item));
  // The serializer gathers its errors instead of throwing; the first one is reported and the page
  // is given up.
  const StringList errors = s.Errors();
  if (errors.Count() > 0) BadFile(errors[0]);
  return page;
}

// What building one page has made so far: objects, attribute text, and the pictures decoded
// for it, each once however many objects show it.
struct TvqxPreviewPages::PageBuild {
  PageBuild(int index, std::int64_t pixels) : Index(index), Pixels(pixels) {}
  std::string Page() const { return "page " + IntToStr(Index + 1); }
  std::uint64_t Made() const noexcept { return Bytes + static_cast<std::uint64_t>(Pixels.Used()) * 4; }
  // Fails the page when a picture did not fit its pixels.
  void CheckPixels(std::int64_t limit) const {
    if (Pixels.Refused()) BadFile(Page() + "'s pictures would take more than " + IntToStr(limit) + " pixels");
  }
  int Index;
  int Count = 0;
  std::uint64_t Bytes = 0;
  PictureBudget Pixels;
  std::unordered_map<int, Picture> Pictures;
};

void TvqxPreviewPages::BuildObjects(const TvqxXMLItem& item, TvqxComponent& parent, int depth, PageBuild& build) {
  if (depth > FLimits.MaxNesting)
    BadFile("objects on " + build.Page() + " nest deeper than " + IntToStr(FLimits.MaxNesting) + " levels");
  for (const TvqxXMLItem* child : item.Children()) {
    if (++build.Count > FLimits.MaxObjectsPerPage)
      BadFile(build.Page() + " holds more than " + IntToStr(FLimits.MaxObjectsPerPage) + " objects");
    const TvqxDictionary::Entry* entry = FDictionary.Find(child->Name());
    const TvqxComponent* source = entry ? entry->Object : nullptr;
    const ClassInfo* cls = source ? &source->ClassType() : FindClass(child->Name());
    if (!cls || !cls->CanCreate() || !cls->InheritsFrom(TvqxComponent::StaticClass()) ||
        cls->InheritsFrom(TvqxPage::StaticClass()) || cls->InheritsFrom(TvqxReport::StaticClass()))
      BadFile(build.Page() + " holds the unknown object \"" + child->Name() + "\"");
    // Counted before it is made: each copy of a large source object makes all of it again.
    build.Bytes += child->Text().size() + (entry ? entry->BaseString.size() : 0);
    if (build.Bytes > FLimits.MaxPageBytes)
      BadFile(build.Page() + " would make more than " +
              IntToStr(static_cast<std::int64_t>(FLimits.MaxPageBytes >> 20)) + " MB of objects");
    std::unique_ptr<TvqxComponent> obj = vqxNewFromSource(*cls, entry, *FSerializer);
    FSerializer->XMLToObj(child->Text(), *obj);
    obj->SetIsLoading(false);
    if (auto* picture = vqxAs<TvqxPictureView>(obj.get()); picture && picture->GetPicture().Empty())
      BuildPicture(*picture, build);
    if (auto* memo = vqxAs<TvqxCustomMemoView>(obj.get())) memo->ApplyPreviewHighlight();
    TvqxComponent* placed = obj.release();
    placed->SetParent(&parent);
    // Edits of the built object go back to this element (ModifyObject).
    placed->SetSerializedItem(const_cast<TvqxXMLItem*>(child));
    // In place first, so a merged value can reach from the copy before down to this one.
    if (auto* view = vqxAs<TvqxView>(placed))
      if (TvqxMacrosItem* values = FPostProcessor.Find(view->Name());
          values && view->LoadContentFromDictionary(Report(), *values)) {
        delete placed;
        continue;
      }
    BuildObjects(*child, *placed, depth + 1, build);
  }
}

void TvqxPreviewPages::BuildPicture(TvqxPictureView& picture, PageBuild& build) {
  const int n = picture.ImageIndex();
  if (n < 0 || n > FPictureCache.Count())
    BadFile(build.Page() + " shows picture " + IntToStr(n) + ", but the file holds " + IntToStr(FPictureCache.Count()));
  if (n == 0) return;
  auto [it, added] = build.Pictures.try_emplace(n);
  // Bytes that are no picture leave the object empty, as a broken picture in a template does;
  // pictures past the page's pixels fail it.
  if (added && !FPictureCache.GetPicture(n, it->second)) build.CheckPixels(FLimits.MaxPagePixels);
  if (!it->second.Empty()) picture.SetPicture(it->second);
}

std::unique_ptr<TvqxReportPage> TvqxPreviewPages::BuildPage(int index, std::uint64_t& bytes) {
  TvqxXMLItem* item = PageItem(index);
  LoadPageItem(item);
  PageBuild build(index, FLimits.MaxPagePixels);
  const int source = SourcePageOf(item->Name());
  if (source < 0) {
    std::unique_ptr<TvqxReportPage> page = ReadWholePage(*item);
    build.CheckPixels(FLimits.MaxPagePixels);
    bytes = build.Made();
    return page;
  }
  if (source >= SourcePageCount())
    BadFile("page " + IntToStr(index + 1) + " names the source page " + IntToStr(source) + ", but there are only " +
            IntToStr(SourcePageCount()));
  std::unique_ptr<TvqxReportPage> page =
      vqxNewSourcePage(*FSourcePages[static_cast<size_t>(source)], PageBaseString(source), *FSerializer);
  if (HasPageRecord(*item)) FSerializer->XMLToObj(item->Text(), *page);
  page->SetIsLoading(false);
  // Repeated values are hidden or merged within one page; the copies before belong to it.
  FPostProcessor.ResetSuppressedValues();
  struct Reset {
    TvqxPostProcessor& P;
    ~Reset() { P.ResetSuppressedValues(); }
  } reset{FPostProcessor};
  BuildObjects(*item, *page, 0, build);
  bytes = build.Made();
  return page;
}

namespace {

// The page's colour, frame and background picture over its printable area.
void DrawBackground(TvqxReportPage& page, Canvas& canvas, double scaleX, double scaleY, double ox, double oy,
                    double marginsX, bool printer) {
  TvqxPictureView& back = page.BackPictureView();
  const bool picture =
      !back.GetPicture().Empty() && (printer ? page.BackPicturePrintable() : page.BackPictureVisible());
  if (!picture && back.Color() == clNone && back.Frame().Typ().Empty()) return;
  const double width = page.PaperWidth() * vq01cm - marginsX * vq01cm;
  const double height = (page.PaperHeight() - page.TopMargin() - page.BottomMargin()) * vq01cm;
  if (!(width > 0 && height > 0)) return;
  if (picture) {
    back.SetBounds(0, 0, width, height);
    back.SetStretched(page.BackPictureStretched());
    back.SetKeepAspectRatio(false);
    back.Draw(canvas, scaleX, scaleY, ox, oy);
    return;
  }
  TvqxPictureView plain(nullptr);
  plain.SetColor(back.Color());
  plain.SetFrame(back.Frame());
  plain.SetBounds(0, 0, width, height);
  plain.Draw(canvas, scaleX, scaleY, ox, oy);
}

}  // namespace

TvqxVisibilityType vqxVisibilityFor(CanvasKind kind) noexcept {
  // A file written from the pages (PDF, a picture) is an export; a screen and the search's
  // recording show what the preview shows.
  switch (kind) {
    case CanvasKind::Printer:
      return vsPrint;
    case CanvasKind::Pdf:
    case CanvasKind::Image:
      return vsExport;
    case CanvasKind::Widget:
    case CanvasKind::Recording:
      break;
  }
  return vsPreview;
}

void TvqxPreviewPages::DrawPage(int index, Canvas& canvas, double scaleX, double scaleY, double offsetX,
                                double offsetY, bool highlightEditable) {
  DrawPage(index, canvas, scaleX, scaleY, offsetX, offsetY, highlightEditable, nullptr);
}

namespace {

// Objects kept to draw pages from their records: far more than a report's source objects as
// a rule; a file of more starts them afresh now and then.
constexpr size_t kMaxReusedObjects = 4096;

}  // namespace

bool TvqxPreviewPages::HasPageRecord(const TvqxXMLItem& item) { return item.Text().size() > 10; }

bool TvqxPreviewPages::Cached(int index) const {
  return std::any_of(FPageCache.begin(), FPageCache.end(), [&](const CachedPage& c) { return c.Index == index; });
}

TvqxReportPage* TvqxPreviewPages::SourcePageLook(int index, TvqxXMLItem*& item, int& source) {
  item = PageItem(index);
  if (!item || !FDrawsFromRecords || Cached(index)) return nullptr;
  source = SourcePageOf(item->Name());
  if (source < 0 || source >= SourcePageCount()) return nullptr;
  // Otherwise the page built next takes over the element loaded.
  LoadPageItem(item);
  if (HasPageRecord(*item)) return nullptr;
  return &FRecordDrawer->Page(source, *FSourcePages[static_cast<size_t>(source)], PageBaseString(source));
}

TvqxReportPage* TvqxPreviewPages::FromRecords(int index, TvqxXMLItem*& item) {
  int source = -1;
  TvqxReportPage* page = SourcePageLook(index, item, source);
  const bool drawable =
      page && FRecordDrawer->CanDraw(*item, source, {FLimits.MaxNesting, FLimits.MaxObjectsPerPage, FLimits.MaxPageBytes});
  return drawable ? page : nullptr;
}

TvqxReportPage* TvqxPreviewPages::PageToDraw(int index) {
  // A page without a record of its own has its source page's paper and margins, built or not.
  TvqxXMLItem* item = nullptr;
  int source = -1;
  if (TvqxReportPage* page = SourcePageLook(index, item, source)) return page;
  return GetPage(index);
}

void TvqxPreviewPages::DrawPage(int index, Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                                bool highlightEditable, const std::function<void(TvqxComponent&)>* visit) {
  // A page that is not built is drawn from its records when they allow; it is built otherwise.
  TvqxXMLItem* item = nullptr;
  TvqxReportPage* page = FromRecords(index, item);
  const bool fromRecords = page != nullptr;
  if (!page) page = GetPage(index);
  if (!page) return;
  // Mirrored margins: even page numbers (odd indexes) take the right margin on the left.
  const bool mirror = page->MirrorMargins() && index % 2 == 1;
  const double left = mirror ? page->RightMargin() : page->LeftMargin();
  const double right = std::nearbyint(page->PaperWidth() * vq01cm * scaleX + offsetX) - 1;
  const double bottom = std::nearbyint(page->PaperHeight() * vq01cm * scaleY + offsetY) - 1;
  canvas.Save();
  // Narrowing what is there keeps a clip the caller set (a sheet's part of a split page).
  canvas.IntersectClipRect(RectD{offsetX, offsetY, right + 1, bottom + 1});
  const double ox = left * vq01cm * scaleX + offsetX;
  const double oy = page->TopMargin() * vq01cm * scaleY + offsetY;
  DrawBackground(*page, canvas, scaleX, scaleY, ox, oy, page->LeftMargin() + page->RightMargin(), canvas.IsPrinter());
  TvqxPageDrawing drawing{canvas, scaleX, scaleY, ox, oy, vqxVisibilityFor(canvas.Kind()), false, {}, GetCount(),
                          PrintCopyNo(), PrintScale(), highlightEditable, visit};
  // A recording keeps everything; elsewhere what cannot show is left out.
  drawing.Culling = canvas.VisibleArea(drawing.Visible);
  if (fromRecords) {
    FRecordDrawer->Draw(*item, drawing);
    // Its element goes back where it came from (or to the swap file), as a built page's does
    // when it leaves the cache; the page being filled stays.
    if (item->Unloadable() && index != FCurPage) FXMLDoc.ReleaseItem(item);
    FRecordDrawer->Trim(kMaxReusedObjects);
  } else {
    for (TvqxComponent* c : page->AllObjects()) vqxDrawPageObject(*c, drawing);
  }
  canvas.Restore();
}

// ---- editing ----------------------------------------------------------------------------

void TvqxPreviewPages::AddEmptyPage(int index) {
  TvqxXMLItem* at = PageItem(index);
  if (!at) return;
  auto* item = new TvqxXMLItem();
  // The new page goes in front of the one at `index` and takes its name, so it is built from the
  // same source page or class, without any objects.
  item->SetName(at->Name());
  FPagesItem->InsertItem(static_cast<size_t>(index), item);
  // The cache finds pages by index, and inserting shifts the indexes of the pages behind.
  ClearCache();
}

void TvqxPreviewPages::DeletePage(int index) {
  // The last remaining page is not deleted.
  if (GetCount() < 2 || !PageItem(index)) return;
  delete PageItem(index);
  ClearCache();
}

void TvqxPreviewPages::WriteWholePage(TvqxReportPage& page, TvqxXMLItem& item) {
  TvqxXMLSerializer s;
  s.HandleNestedProperties = true;
  s.SetOwner(&page);
  s.WriteRootComponent(&page, true, &item);
}

void TvqxPreviewPages::ModifyPage(int index, TvqxReportPage* page) {
  TvqxXMLItem* at = PageItem(index);
  if (!at || !page) return;
  auto* item = new TvqxXMLItem();
  // Written to a new element while the given page surely exists: it may be one from the cache,
  // which is cleared at the end. The page is then stored whole and no longer depends on its source
  // page.
  WriteWholePage(*page, *item);
  FPagesItem->InsertItem(static_cast<size_t>(index), item);
  delete at;
  ClearCache();
}

const TvqxPreviewPages::CachedPage* TvqxPreviewPages::CachedPageOf(const TvqxComponent& obj) const {
  const TvqxPage* page = obj.Page();
  for (const CachedPage& c : FPageCache)
    if (c.Page.get() == page) return &c;
  return nullptr;
}

void TvqxPreviewPages::ModifyObject(TvqxComponent* obj) {
  const CachedPage* cached = obj ? CachedPageOf(*obj) : nullptr;
  // Changes to an object outside the cached pages, or to the page object itself, are not taken
  // over here.
  if (!cached || obj == cached->Page.get()) return;
  TvqxXMLItem* pageItem = PageItem(cached->Index);
  if (!pageItem) return;
  // A page that must stay as it now is: it is not swapped out again, and a read-back copy
  // is written anew rather than dropped.
  pageItem->SetUnloadable(false);
  MarkModified(pageItem);
  if (SourcePageOf(pageItem->Name()) < 0) {
    // A page stored whole is written whole again; the built page stays in the cache.
    pageItem->Clear();
    pageItem->SetText({});
    WriteWholePage(*cached->Page, *pageItem);
    return;
  }
  // BuildObjects set this link to the element the object was built from, so the change goes back
  // to the same place.
  TvqxXMLItem* item = obj->SerializedItem();
  if (!item) return;
  const TvqxDictionary::Entry* entry = FDictionary.Find(item->Name());
  // Written against the same source that BuildObjects will apply first, so that building the page
  // again gives the changed object.
  std::string record = RecordAgainst(*obj, entry ? entry->Object : nullptr);
  item->SetText(std::move(record));
}

namespace {

// The lowest edge of the bands that fill a page from the top (footers and overlays left out).
double LastBandBottom(const TvqxReportPage& page) {
  double bottom = 0;
  for (const TvqxComponent* c : page.Objects()) {
    if (!c->IsBand() || IsClass(*c, "TvqxPageFooter") || IsClass(*c, "TvqxOverlay")) continue;
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  return bottom;
}

// A copy of `from` and its subtree under `to`, each "page" attribute moved by `shift`.
void CopyShifted(const TvqxXMLItem& from, TvqxXMLItem& to, int shift) {
  to.SetName(from.Name());
  to.SetText(from.Text());
  // Page 2 of a report appended after 5 pages becomes page 7, both counted from 0.
  if (from.HasProp("page")) to.SetProp("page", IntToStr(IntProp(from, "page") + shift));
  for (const TvqxXMLItem* child : from.Children()) CopyShifted(*child, *to.Add(), shift);
}

}  // namespace

void TvqxPreviewPages::AddFrom(TvqxReport& report) {
  auto* other = dynamic_cast<TvqxPreviewPages*>(report.PreviewPages());
  if (!other) return;
  const int shift = GetCount();
  const int count = other->GetCount();
  // Checked before anything is changed, so a report that is too long leaves this one as it was.
  if (shift + count > FLimits.MaxPages)
    throw EVqxError("The prepared report would have more than " + IntToStr(FLimits.MaxPages) + " pages");
  // Sections are copied aside first, so a report may be appended to itself.
  TvqxXMLItem anchors, outline;
  CopyShifted(other->Anchors(), anchors, shift);
  CopyShifted(other->OutlineTree().Root(), outline, shift);
  double lastY = 0;
  // The count was taken beforehand, so the loop also ends when the report is appended to itself
  // and the list grows.
  for (int i = 0; i < count; ++i) {
    TvqxReportPage* page = other->GetPage(i);
    if (!page) continue;
    auto item = std::make_unique<TvqxXMLItem>();
    // Stored whole, because this report's dictionary knows nothing of the other report's short
    // names.
    WriteWholePage(*page, *item);
    if (i == count - 1) lastY = LastBandBottom(*page);
    FPagesItem->AddItem(item.release());
  }
  // Works on a copy of the child list, since AddItem takes each element out of the list being
  // walked.
  for (TvqxXMLItem* a : std::vector<TvqxXMLItem*>(anchors.Children())) Anchors().AddItem(a);
  for (TvqxXMLItem* o : std::vector<TvqxXMLItem*>(outline.Children())) FOutline->Root().AddItem(o);
  if (count > 0) FLastY = lastY;
  ClearCache();
  FCurPage = GetCount() - 1;
  // The next AddPage starts a new page behind the appended ones.
  FAddPageAction = apAdd;
}

void TvqxPreviewPages::UpdatePageDimensions(TvqxReportPage* page, double width, double height) {
  const auto it = FSourceIndex.find(page);
  if (it == FSourceIndex.end()) return;
  // Changes the source page itself, and with it the pages built from it that have no size of their
  // own.
  FSourcePages[static_cast<size_t>(it->second)]->SetSizeAndDimensions(256, width / vq01cm, height / vq01cm);
  // Pages built from now on start from the new size.
  if (static_cast<size_t>(it->second) < FPageBaseStrings.size()) FPageBaseStrings[static_cast<size_t>(it->second)].clear();
}

void TvqxPreviewPages::UpdatePageDimension(int index, double width, double height) {
  TvqxXMLItem* item = PageItem(index);
  if (!item) return;
  // A swapped page comes back first: reading it back would undo what is written now.
  LoadPageItem(item);
  const std::string w = FloatToStr(width / vq01cm), h = FloatToStr(height / vq01cm);
  item->SetProp("PaperSize", "256");
  item->SetProp("PaperWidth", w);
  item->SetProp("PaperHeight", h);
  MarkModified(item);
  // A page already built takes the size as a new build would.
  for (CachedPage& c : FPageCache)
    if (c.Index == index) c.Page->SetSizeAndDimensions(256, StrToFloat(w), StrToFloat(h));
}

void TvqxPreviewPages::UpdatePageLastColumn(int column, double position, bool force) {
  TvqxXMLItem* item = CurPageItem();
  if (!item) return;
  LoadPageItem(item);
  // A column or position of 0 is written only when forced; otherwise the value already stored
  // stays.
  if (column > 0 || force) item->SetProp("c", IntToStr(column));
  if (position != 0 || force) item->SetProp("cp", FloatToStr(position));
  MarkModified(item);
}

void TvqxPreviewPages::GetLastColumnPos(int& column, double& position) {
  column = 0;
  position = 0;
  TvqxXMLItem* item = CurPageItem();
  if (!item) return;
  std::int32_t c = 0;
  double p = 0;
  // A missing or malformed value leaves the 0 set above.
  if (TryStrToInt(item->GetProp("c"), c)) column = c;
  if (TryStrToFloat(item->GetProp("cp"), p)) position = p;
}

// ---- files ------------------------------------------------------------------------------

void TvqxPreviewPages::SaveSections() {
  TvqxXMLItem& report = Section("report");
  report.Clear();
  TvqxXMLItem* r = report.Add();
  r->SetName(std::string(Report().ClassName()));
  r->SetProp("DotMatrixReport", Report().DotMatrixReport() ? "1" : "0");
  r->SetProp("PreviewOptions.OutlineVisible", Report().PreviewOptions().OutlineVisible ? "1" : "0");
  r->SetProp("PreviewOptions.OutlineWidth", IntToStr(Report().PreviewOptions().OutlineWidth));
  r->SetProp("ReportOptions.Name", Report().ReportOptions().Name);
  TvqxXMLItem& sources = Section("sourcepages");
  sources.Clear();
  // The order is part of the format: page elements and dictionary names refer to source pages by
  // their place in this section.
  for (const auto& page : FSourcePages) {
    TvqxXMLSerializer s;
    s.HandleNestedProperties = true;
    s.SetOwner(page.get());
    s.WriteRootComponent(page.get(), true, sources.Add());
  }
  FDictionary.Save(Section("dictionary"));
  FPictureCache.Save(Section("picturecache"));
  FPostProcessor.Save(Section("postprocessing"));
}

void TvqxPreviewPages::DropSections() {
  for (std::string_view name : {"report", "sourcepages", "dictionary", "picturecache", "postprocessing"})
    if (const std::ptrdiff_t at = FXMLDoc.Root()->Find(name); at >= 0) delete FXMLDoc.Root()->Items(static_cast<size_t>(at));
}

void TvqxPreviewPages::SaveToStream(Stream& stream) {
  SaveSections();
  try {
    if (Report().ReportOptions().Compressed) {
      // Packing reads the finished document from memory, so a compressed save needs room for the
      // whole unpacked text.
      MemoryStream plain;
      FXMLDoc.SaveToStream(plain);
      plain.SetPosition(0);
      vqxCompressStream(plain, stream);
    } else {
      FXMLDoc.SaveToStream(stream);
    }
  } catch (...) {
    // The sections must not stay in the tree after a failed save either.
    DropSections();
    throw;
  }
  // The sections are rebuilt at each save; between saves only the pages are kept.
  DropSections();
}

void TvqxPreviewPages::SaveToFile(const std::string& fileName) {
  SafeFileStream f(fileName);
  SaveToStream(f);
  // Not reached when saving throws, so an incomplete file is not committed.
  f.Commit();
}

void TvqxPreviewPages::ReadReportSection() {
  const std::ptrdiff_t at = FXMLDoc.Root()->Find("report");
  if (at < 0) return;
  const TvqxXMLItem& section = *FXMLDoc.Root()->Items(static_cast<size_t>(at));
  if (section.Count() == 0) return;
  const TvqxXMLItem& r = *section.Items(0);
  // Only these four: the file is not allowed to set anything else on the loading report.
  if (r.HasProp("DotMatrixReport")) Report().SetDotMatrixReport(r.GetProp("DotMatrixReport") == "1");
  if (r.HasProp("PreviewOptions.OutlineVisible"))
    Report().PreviewOptions().OutlineVisible = r.GetProp("PreviewOptions.OutlineVisible") == "1";
  if (r.HasProp("PreviewOptions.OutlineWidth")) Report().PreviewOptions().OutlineWidth = IntProp(r, "PreviewOptions.OutlineWidth");
  if (r.HasProp("ReportOptions.Name")) Report().ReportOptions().Name = r.GetProp("ReportOptions.Name");
}

void TvqxPreviewPages::ReadSourcePages() {
  const std::ptrdiff_t at = FXMLDoc.Root()->Find("sourcepages");
  if (at < 0) return;
  TvqxXMLItem& section = *FXMLDoc.Root()->Items(static_cast<size_t>(at));
  if (static_cast<int>(section.Count()) > FLimits.MaxSourcePages)
    BadFile("more than " + IntToStr(FLimits.MaxSourcePages) + " source pages");
  for (TvqxXMLItem* item : section.Children()) {
    std::unique_ptr<TvqxReportPage> page = ReadWholePage(*item);
    FSourcePages.push_back(std::move(page));
  }
  // The pages now exist as objects, so their elements are no longer needed.
  section.Clear();
}

void TvqxPreviewPages::ReadDictionary() {
  const std::ptrdiff_t at = FXMLDoc.Root()->Find("dictionary");
  if (at < 0) return;
  TvqxXMLItem& section = *FXMLDoc.Root()->Items(static_cast<size_t>(at));
  if (section.Count() > FLimits.MaxDictionaryNames)
    BadFile("the dictionary holds more than " + IntToStr(static_cast<std::int64_t>(FLimits.MaxDictionaryNames)) + " names");
  std::uint64_t bytes = 0;
  for (const TvqxXMLItem* item : section.Children()) {
    const std::string sourceName = item->GetProp("name");
    const size_t dot = sourceName.find('.');
    std::int32_t pageIndex = -1;
    if (dot == std::string::npos || dot < 5 || !TryStrToInt(std::string_view(sourceName).substr(4, dot - 4), pageIndex) ||
        pageIndex < 0 || pageIndex >= SourcePageCount())
      BadFile("the dictionary name \"" + item->Name() + "\" points to \"" + sourceName + "\", which is no source page's object");
    TvqxReportPage& page = *FSourcePages[static_cast<size_t>(pageIndex)];
    const std::string objectName = sourceName.substr(dot + 1);
    TvqxComponent* obj = page.FindObject(objectName);
    if (!obj || obj == &page)
      BadFile("the dictionary name \"" + item->Name() + "\" points to \"" + sourceName + "\", which no source page holds");
    FDictionary.Add(item->Name(), sourceName, obj);
    SetSourceBase(item->Name(), *obj);
    // Many names for one large object would each make all of it.
    bytes += sourceName.size() + FDictionary.BaseStringOf(item->Name()).size();
    if (bytes > FLimits.MaxDictionaryBytes)
      BadFile("the dictionary's objects would make more than " +
              IntToStr(static_cast<std::int64_t>(FLimits.MaxDictionaryBytes >> 20)) + " MB");
  }
  section.Clear();
}

void TvqxPreviewPages::CheckPages() {
  if (GetCount() > FLimits.MaxPages) BadFile("more than " + IntToStr(FLimits.MaxPages) + " pages");
  for (int i = 0; i < GetCount(); ++i) {
    TvqxXMLItem& item = *PageItem(i);
    const int source = SourcePageOf(item.Name());
    // As when the pages were built: all but the first two may leave memory; pages stored
    // whole stay.
    if (source >= 0 && i >= 2) item.SetUnloadable(true);
    if (source >= SourcePageCount())
      BadFile("page " + IntToStr(i + 1) + " names the source page " + IntToStr(source) + ", but there are only " +
              IntToStr(SourcePageCount()));
    // Checks the class now, so that a wrong name fails the load and not the first display of that
    // page.
    if (source < 0) ReportPageClassNamed(item.Name());
  }
}

void TvqxPreviewPages::LoadFromStream(Stream& stream, bool allowPartialLoading) {
  Clear();
  try {
    // A packed file is unpacked within the report's limit and read from memory; a plain one
    // is read where it is (with partial loading the caller keeps it open).
    Stream* source = &stream;
    if (vqxIsGZipStream(stream)) {
      FLoadStream = std::make_unique<MemoryStream>();
      vqxDecompressStream(stream, *FLoadStream, Report().MaxUnpackedSize());
      FLoadStream->SetPosition(0);
      source = FLoadStream.get();
    }
    TvqxXMLDocument& doc = FXMLDoc;
    doc.LoadFromStream(*source, allowPartialLoading);
    if (!SameText(doc.Root()->Name(), "preparedreport")) BadFile("the root element is not \"preparedreport\"");
    if (!allowPartialLoading) FLoadStream.reset();
    FPagesItem = &Section("previewpages");
    FOutline = std::make_unique<TvqxOutline>(Section("outline"), [this] { return CurrentPageForOutline(); });
    ReadReportSection();
    {
      // The pictures of the source pages, within the report's budget as a template's are.
      PictureBudget pictures(Report().PictureBudgetPixels());
      ReadSourcePages();
      if (pictures.Refused()) BadFile("the source pages' pictures take more than the report allows");
    }
    ReadDictionary();
    if (const std::ptrdiff_t at = doc.Root()->Find("picturecache"); at >= 0)
      FPictureCache.Load(*doc.Root()->Items(static_cast<size_t>(at)), FLimits.MaxPictureBytes);
    if (const std::ptrdiff_t at = doc.Root()->Find("postprocessing"); at >= 0)
      FPostProcessor.Load(*doc.Root()->Items(static_cast<size_t>(at)), FLimits.MaxPostProcessedValues);
    DropSections();
    CheckPages();
    FCurPage = GetCount() - 1;
    FAddPageAction = apAdd;
  } catch (...) {
    Clear();
    throw;
  }
}

bool TvqxPreviewPages::LoadFromFile(const std::string& fileName, bool exceptionIfNotFound) {
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(fileName, ec);
  if (!exists && !exceptionIfNotFound) return false;
  // Read in place: the pages stay in the file, which the store keeps open, until they are
  // needed, so a report of any size loads into little memory.
  auto file = std::make_unique<FileStream>(fileName, FileStream::Mode::Read);
  LoadFromStream(*file, true);
  if (!FLoadStream) FLoadStream = std::move(file);
  FFileName = fileName;
  return exists;
}

bool TvqxPreviewPages::Print() { return vqxPrintPreparedPages(*this); }

bool TvqxPreviewPages::Export(TvqxExportFilter& filter, const std::string& pageNumbers) {
  return vqxExport(*this, filter, pageNumbers);
}

void TvqxPreviewPages::SaveToFilter(TvqxExportFilter& filter, const std::string& fileName,
                                    const std::string& pageNumbers) {
  // The name given here comes first, then one the filter already has, and last the report's own
  // file name.
  if (!fileName.empty()) filter.SetFileName(fileName);
  else if (filter.FileName().empty()) filter.SetFileName(Report().FileName());
  Export(filter, pageNumbers);
}

void vqxRegisterPreviewPages() {
  vqxSetPreviewPagesFactory(
      [](TvqxReport& report) -> std::unique_ptr<TvqxCustomPreviewPages> { return std::make_unique<TvqxPreviewPages>(report); });
}

}  // namespace vqx
