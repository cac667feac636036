#pragma once
// The store of prepared pages: one XML document holding a copy of every template page that
// took part (the source pages) and, per output page, one element per printed object with only
// the properties that differ from its source object. Pages are rebuilt into report objects
// when needed and kept in a small cache, most recently used first; with the file cache on,
// page elements are swapped to a private temporary file once more than MaxMemSize megabytes
// were added. The same document, completed with the source pages, the dictionary, the
// pictures and the post-processed values, is the prepared-report file (.vp3).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/vqxDictionary.h"
#include "output/vqxOutline.h"
#include "output/vqxPictureCache.h"
#include "output/vqxPostProcessor.h"
#include "output/vqxPreviewMouse.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxPicture.h"
#include "report/vqxCustomPreviewPages.h"
#include "report/vqxTypes.h"
#include "report/vqxXML.h"

namespace vqx {

class ClassInfo;
class MemoryStream;
struct PropInfo;
class TvqxExportFilter;
class TvqxRecordDrawer;
class TvqxXMLSerializer;

// Bounds on what a prepared-report file may make the store do; a file past them fails to
// load (or a page to build) with an error naming the bound. The memory bounds hold for every
// store, so that its memory stays flat however many pages a report has.
struct TvqxPreviewPagesLimits {
  int MaxPages = 200000;
  int MaxObjectsPerPage = 100000;
  int MaxNesting = 32;
  int MaxSourcePages = 10000;
  size_t MaxDictionaryNames = 2000000;
  // What the dictionary's names may make on loading: the attributes each one's copies start
  // from.
  std::uint64_t MaxDictionaryBytes = 64ull << 20;
  std::uint64_t MaxPictureBytes = 512ull << 20;
  size_t MaxPostProcessedValues = 10000000;
  // The swap file of page elements.
  std::uint64_t MaxSwapBytes = 8ull << 30;
  // Page elements held in memory while pages are added: past this many bytes the earlier
  // ones go to the swap file, whether the file cache is on or not.
  std::uint64_t MaxHeldBytes = 32ull << 20;
  // What building one page may make: the attribute text applied to its objects, and the
  // pixels of the pictures it decodes (each distinct picture once).
  std::uint64_t MaxPageBytes = 64ull << 20;
  std::int64_t MaxPagePixels = kMaxPicturePixels;
  // Built pages kept in the cache, by what building them made (a pixel counting 4 bytes);
  // the page built last always stays.
  std::uint64_t MaxCacheBytes = 256ull << 20;
};

// Which of a view's visibilities a canvas of `kind` draws: print on a printer, export on a
// PDF file or a picture, preview on the screen and in recordings.
TvqxVisibilityType vqxVisibilityFor(CanvasKind kind) noexcept;

class TvqxPreviewPages : public TvqxCustomPreviewPages {
public:
  explicit TvqxPreviewPages(TvqxReport& report);
  ~TvqxPreviewPages() override;

  // ---- reading ----
  int GetCount() const override;
  TvqxReportPage* GetPage(int index) override;
  TvqxPageSize GetPageSize(int index) override;
  // A page that is not in the cache is drawn straight from its records where they allow
  // (see TvqxRecordDrawer), so that drawing every page builds none.
  void DrawPage(int index, Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                bool highlightEditable = false) override;
  // The same, calling `visit` for every object of the page in tree order, drawn or not.
  void DrawPage(int index, Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                bool highlightEditable, const std::function<void(TvqxComponent&)>* visit);
  // Whether pages that are not built are drawn from their records (on by default); off,
  // every page drawn is built first, as the one way there was before.
  bool DrawsFromRecords() const noexcept { return FDrawsFromRecords; }
  void SetDrawsFromRecords(bool on) noexcept { FDrawsFromRecords = on; }
  // The page object DrawPage draws page `index` on: its paper and margins (its objects only
  // when the page is built, which it is when its records do not leave the page as its
  // source page). Valid until the next page is drawn; null when there is no such page.
  TvqxReportPage* PageToDraw(int index);

  // ---- building ----
  void Clear() override;
  void Initialize() override;
  void AddObject(TvqxComponent* obj) override;
  void AddPage(TvqxReportPage* page) override;
  void AddSourcePage(TvqxReportPage* page) override;
  void AddToSourcePage(TvqxComponent* obj) override;
  void BeginPass() override;
  void ClearFirstPassPages() override;
  void CutObjects(int from) override;
  void DeleteObjects(int from) override;
  void DeleteAnchors(int from) override;
  void Finish() override;
  void IncLogicalPageNumber() override;
  void ResetLogicalPageNumber() override;
  void PasteObjects(double x, double y) override;
  void ShiftAnchors(int from, int newTop) override;
  void AddPicture(TvqxPictureView* picture) override;
  bool BandExists(TvqxBand* band) override;
  int GetCurPosition() override;
  int GetAnchorCurPosition() override;
  double GetLastY(double x = 0) override;
  int GetLogicalPageNo() override;
  int GetLogicalTotalPages() override;
  void AddAnchor(const std::string& text, int top) override;
  int GetAnchorPage(const std::string& text) override;
  // The last anchor named `text` (ignoring case), or null.
  const TvqxXMLItem* FindAnchor(const std::string& text) const;

  // ---- editing ----
  void AddEmptyPage(int index) override;
  void DeletePage(int index) override;
  void ModifyPage(int index, TvqxReportPage* page) override;
  // Recomputes the record of `obj`, an object of a page in the cache, and stores it in the
  // element the object was built from; that page then stays in memory. Objects of no cached
  // page are ignored.
  void ModifyObject(TvqxComponent* obj) override;
  // Appends every page of `report`'s prepared pages as a whole page, its anchors and outline
  // with their pages shifted; the bottom of its last page answers GetLastY on a page that has
  // no bands of its own.
  void AddFrom(TvqxReport& report) override;
  void UpdatePageDimensions(TvqxReportPage* page, double width, double height);
  // Size of one built page in report units, kept with the page (endless pages).
  void UpdatePageDimension(int index, double width, double height);
  // The last page column used on the current page and its position, for a report page that
  // continues on the page; written when the column is set (or `force`), read back below.
  void UpdatePageLastColumn(int column, double position, bool force);
  void GetLastColumnPos(int& column, double& position);
  // Keeps the most recently used cached page from being evicted.
  void LockPage();
  void UnlockPage() noexcept { FLockedPage = nullptr; }
  // Drops the built copy of page `index` from the cache (not the locked one), so that the next
  // look at it builds what its element holds now: a page drawn while it was being filled.
  void ForgetPage(int index);

  // ---- files ----
  // With partial loading, page elements are read from `stream` when first needed: a plain
  // stream must stay open while the store is used (a packed one is unpacked into memory).
  // Malformed files raise EVqxError (EConvertError for malformed numbers) and leave the store
  // empty.
  void LoadFromStream(Stream& stream, bool allowPartialLoading = false) override;
  // Byte for byte the same for the same pages; packed when ReportOptions.Compressed.
  void SaveToStream(Stream& stream) override;
  bool LoadFromFile(const std::string& fileName, bool exceptionIfNotFound = false) override;
  // The file the pages were loaded from, empty when they were built here (or cleared).
  const std::string& FileName() const noexcept { return FFileName; }
  void SaveToFile(const std::string& fileName) override;
  // Prints through vqxPrintPreparedPages: the report's print options on the current printer.
  bool Print() override;

  // The mouse over page `index` in the preview (see TvqxPreviewMouse); the store keeps which
  // view was last under it, so each store shown has its own.
  TvqxMouseAnswer ObjectOver(int index, double x, double y, int button, int shift, double zoom, double pageLeft,
                             double pageTop, TvqxMouseEventKind kind, bool useHints = true) {
    return FMouse.ObjectOver(*this, Report(), index, x, y, button, shift, zoom, pageLeft, pageTop, kind, useHints);
  }
  TvqxPreviewMouse& Mouse() noexcept { return FMouse; }
  // Runs `filter` over the pages `pageNumbers` names ("1,3,5-12"; empty for all) with
  // progress and cancellation through the report; false when cancelled or the filter refused.
  bool Export(TvqxExportFilter& filter, const std::string& pageNumbers = {});
  void SaveToFilter(TvqxExportFilter& filter, const std::string& fileName, const std::string& pageNumbers = {});

  TvqxCustomOutline& Outline() override { return *FOutline; }
  TvqxOutline& OutlineTree() noexcept { return *FOutline; }
  TvqxDictionary& Dictionary() noexcept { return FDictionary; }
  TvqxPictureCache& PictureCache() noexcept { return FPictureCache; }
  TvqxPostProcessor& PostProcessor() noexcept { return FPostProcessor; }
  int SourcePageCount() const noexcept { return static_cast<int>(FSourcePages.size()); }
  TvqxReportPage* SourcePage(int index) const;
  TvqxXMLDocument& Document() noexcept { return FXMLDoc; }
  // The anchors' element: one "item" per anchor with text, page and top.
  TvqxXMLItem& Anchors();
  const TvqxPreviewPagesLimits& Limits() const noexcept { return FLimits; }
  void SetLimits(const TvqxPreviewPagesLimits& limits);
  // Indexes of the pages in the cache, most recently used first.
  std::vector<int> CachedPages() const;
  // What building the cached pages made, in all (see MaxCacheBytes).
  std::uint64_t CachedBytes() const noexcept;
  // Bytes added since the last swap.
  std::int64_t XMLSize() const noexcept { return FXMLSize; }

private:
  std::string FFileName;
  struct CachedPage {
    int Index;
    std::unique_ptr<TvqxReportPage> Page;
    std::uint64_t Bytes = 0;  // what building it made
  };
  // What building one page has made so far, against the limits.
  struct PageBuild;

  TvqxXMLItem& Section(std::string_view name);
  TvqxXMLItem* CurPageItem() const;
  TvqxXMLItem* PageItem(int index) const;
  void LoadPageItem(TvqxXMLItem* item);
  void MarkModified(TvqxXMLItem* item);
  int CurrentPageForOutline() const noexcept { return FCurPage < 0 ? 0 : FCurPage; }

  // Building
  TvqxComponent* CopyForSource(TvqxComponent& obj, TvqxComponent* parent, int sourceIndex);
  void CopyChildren(TvqxComponent& from, TvqxComponent& to, int sourceIndex, int depth);
  std::string RecordOf(TvqxComponent& obj, TvqxComponent*& source, const std::string*& shortName, bool wholePage);
  // The record of `obj` against `source` (null: all its properties).
  std::string RecordAgainst(TvqxComponent& obj, TvqxComponent* source);
  // The element of `page` written whole, as an edited or appended page is kept.
  static void WriteWholePage(TvqxReportPage& page, TvqxXMLItem& item);
  const CachedPage* CachedPageOf(const TvqxComponent& obj) const;
  const std::vector<const PropInfo*>& BelowDiffRule(const TvqxComponent& obj);
  // The difference record of `obj` against its source object.
  std::string DiffRecord(TvqxComponent& obj, const TvqxComponent& source);
  void AddObjectTo(TvqxXMLItem& parent, TvqxComponent& obj, bool wholePage, int depth);
  void UnloadEarlierPages();
  void ClearCache();
  void EvictOverflow();

  // Rebuilding
  static bool HasPageRecord(const TvqxXMLItem& item);
  bool Cached(int index) const;
  // The object page `index` starts as, the one made for its source page `source`, with its
  // element loaded in `item`, when the page is not built and has no record of its own; null
  // otherwise.
  TvqxReportPage* SourcePageLook(int index, TvqxXMLItem*& item, int& source);
  // The same, when the page's records can also be drawn straight.
  TvqxReportPage* FromRecords(int index, TvqxXMLItem*& item);
  std::unique_ptr<TvqxReportPage> BuildPage(int index, std::uint64_t& bytes);
  void BuildObjects(const TvqxXMLItem& item, TvqxComponent& parent, int depth, PageBuild& build);
  void BuildPicture(TvqxPictureView& picture, PageBuild& build);
  std::unique_ptr<TvqxReportPage> ReadWholePage(const TvqxXMLItem& item) const;

  // Files
  void SaveSections();
  void DropSections();
  void ReadReportSection();
  void ReadSourcePages();
  void ReadDictionary();
  void CheckPages();
  std::string BaseString(TvqxComponent& copy) const;
  // The base string of source page `source`, worked out when first needed.
  const std::string& PageBaseString(int source);
  // The base string and nested elements of a source object's copy, kept under its short name.
  void SetSourceBase(const std::string& shortName, TvqxComponent& copy);

  TvqxXMLDocument FXMLDoc;
  TvqxXMLItem* FPagesItem = nullptr;
  std::unique_ptr<TvqxOutline> FOutline;
  TvqxDictionary FDictionary;
  TvqxPictureCache FPictureCache;
  TvqxPostProcessor FPostProcessor;
  TvqxPreviewMouse FMouse;
  std::vector<std::unique_ptr<TvqxReportPage>> FSourcePages;
  std::vector<std::string> FPageBaseStrings;  // per source page; empty until first needed
  // The template object (or its copy) -> its short name.
  std::unordered_map<const TvqxComponent*, std::string> FShortNames;
  // Template page -> index of its copy among the source pages.
  std::unordered_map<const TvqxReportPage*, int> FSourceIndex;
  std::vector<CachedPage> FPageCache;
  std::unordered_map<const ClassInfo*, std::vector<const PropInfo*>> FBelowDiffRule;
  TvqxReportPage* FLockedPage = nullptr;
  std::unique_ptr<Stream> FLoadStream;  // a partial load's source: the unpacked bytes, or the file
  std::unique_ptr<TvqxXMLSerializer> FSerializer;
  std::unique_ptr<TvqxRecordDrawer> FRecordDrawer;  // after what it refers to, which outlives it
  TvqxPreviewPagesLimits FLimits;
  std::int64_t FXMLSize = 0;
  int FLogicalPageN = 0;
  int FFirstPageIndex = -1;
  int FFirstObjectIndex = 0;
  int FFirstOutlineIndex = 0;
  double FLastY = 0;
  bool FDrawsFromRecords = true;
  bool FFirstPass = false;   // building the first of two passes
  bool FSecondPass = false;  // building the second
};

// Installs the store as every report's prepared pages.
void vqxRegisterPreviewPages();

}  // namespace vqx
