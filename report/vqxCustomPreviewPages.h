#pragma once
// The prepared pages of a report as the container and the engine see them: a store of output
// pages that the engine fills (source pages, pages, printed objects, anchors, the outline) and
// the preview, printing and export read back page by page. The store itself lives in a
// library above this one and is installed through a factory slot; without one, a report has
// no prepared pages.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vqx {

class Canvas;
class Stream;
class TvqxBand;
class TvqxComponent;
class TvqxPictureView;
class TvqxReport;
class TvqxReportPage;
class TvqxView;

enum TvqxProcessAtMode : std::uint8_t;
enum TvqxAddPageAction : std::uint8_t { apWriteOver, apAdd };

struct TvqxPageSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const TvqxPageSize&) const noexcept = default;
};

// The outline: a tree of bookmarks, each with its text, page (0-based) and top.
class TvqxCustomOutline {
public:
  virtual ~TvqxCustomOutline() = default;
  // Children of the current element.
  virtual int GetCount() const = 0;
  // Adds a child to the current element and makes it current.
  virtual void AddItem(const std::string& text, int top) = 0;
  virtual void DeleteItems(int from) = 0;
  virtual void LevelDown(int index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  // The child `index` of the current element; false when there is none.
  virtual bool GetItem(int index, std::string& text, int& page, int& top) const = 0;
  virtual void ShiftItems(int from, int newTop) = 0;
  virtual int GetCurPosition() const = 0;
};

// The values one post-processed object keeps, as the object itself reads and writes them:
// one stored value per printed copy, and while a page is built, the value number the copy
// before showed and that copy (for repeated values hidden, cleared or merged).
class TvqxCustomMacrosItem {
public:
  virtual ~TvqxCustomMacrosItem() = default;
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // The value number `index`; null when there is none.
  const std::string* Value(int index) const noexcept {
    return index >= 0 && index < Count() ? &FItems[static_cast<size_t>(index)] : nullptr;
  }
  void SetValue(int index, std::string value) {
    if (index >= 0 && index < Count()) FItems[static_cast<size_t>(index)] = std::move(value);
  }
  int LastIndex() const noexcept { return FLastIndex; }
  void SetLastIndex(int index) noexcept { FLastIndex = index; }
  TvqxView* PreviousCopy() const noexcept { return FPreviousCopy; }
  void SetPreviousCopy(TvqxView* copy) noexcept { FPreviousCopy = copy; }
  // A page starts with no copy before.
  void ResetLastCopy() noexcept {
    FLastIndex = -1;
    FPreviousCopy = nullptr;
  }

protected:
  std::vector<std::string>& Values() noexcept { return FItems; }
  const std::vector<std::string>& Values() const noexcept { return FItems; }

private:
  std::vector<std::string> FItems;
  int FLastIndex = -1;
  TvqxView* FPreviousCopy = nullptr;
};

// What a text object hands to the prepared pages when a copy of it is printed: its content,
// kept apart from the page until the moment `processAt` (or for as long as repeated values
// are to be merged). Answers the value number the page is to store, or -1 when the content
// stays on the page.
class TvqxCustomPostProcessor {
public:
  virtual ~TvqxCustomPostProcessor() = default;
  virtual int Add(const std::string& bandName, const std::string& name, std::string content,
                  TvqxProcessAtMode processAt, TvqxView* obj, bool postProcess) = 0;
};

class TvqxCustomPreviewPages {
public:
  explicit TvqxCustomPreviewPages(TvqxReport& report) noexcept : FReport(report) {}
  virtual ~TvqxCustomPreviewPages() = default;
  TvqxCustomPreviewPages(const TvqxCustomPreviewPages&) = delete;
  TvqxCustomPreviewPages& operator=(const TvqxCustomPreviewPages&) = delete;

  TvqxReport& Report() const noexcept { return FReport; }

  // ---- reading ----
  virtual int GetCount() const = 0;
  // The page rebuilt into report objects, owned by the store's cache (valid until the next
  // GetPage may evict it); null for an index out of range.
  virtual TvqxReportPage* GetPage(int index) = 0;
  // Paper size in report units, (0, 0) for an invalid index.
  virtual TvqxPageSize GetPageSize(int index) = 0;
  virtual void DrawPage(int index, Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                        bool highlightEditable = false) = 0;

  // ---- building (the engine) ----
  virtual void Clear() = 0;
  virtual void Initialize() = 0;
  virtual void AddObject(TvqxComponent* obj) = 0;
  virtual void AddPage(TvqxReportPage* page) = 0;
  virtual void AddSourcePage(TvqxReportPage* page) = 0;
  virtual void AddToSourcePage(TvqxComponent* obj) = 0;
  virtual void BeginPass() = 0;
  virtual void ClearFirstPassPages() = 0;
  virtual void CutObjects(int from) = 0;
  virtual void DeleteObjects(int from) = 0;
  virtual void DeleteAnchors(int from) = 0;
  virtual void Finish() = 0;
  virtual void IncLogicalPageNumber() = 0;
  virtual void ResetLogicalPageNumber() = 0;
  virtual void PasteObjects(double x, double y) = 0;
  virtual void ShiftAnchors(int from, int newTop) = 0;
  virtual void AddPicture(TvqxPictureView* picture) = 0;
  virtual bool BandExists(TvqxBand* band) = 0;
  virtual int GetCurPosition() = 0;
  virtual int GetAnchorCurPosition() = 0;
  virtual double GetLastY(double x = 0) = 0;
  virtual int GetLogicalPageNo() = 0;
  virtual int GetLogicalTotalPages() = 0;
  virtual void AddAnchor(const std::string& text, int top) = 0;
  virtual int GetAnchorPage(const std::string& text) = 0;

  // ---- editing ----
  virtual void AddEmptyPage(int index) = 0;
  virtual void DeletePage(int index) = 0;
  virtual void ModifyPage(int index, TvqxReportPage* page) = 0;
  // Keeps what was changed on `obj`, an object of a page built by GetPage.
  virtual void ModifyObject(TvqxComponent* obj) = 0;
  // Appends the prepared pages of `report` as whole pages, with its anchors and outline.
  virtual void AddFrom(TvqxReport& report) = 0;

  // ---- files ----
  virtual void LoadFromStream(Stream& stream, bool allowPartialLoading = false) = 0;
  virtual void SaveToStream(Stream& stream) = 0;
  // False when the file does not exist (unless an exception is asked for).
  virtual bool LoadFromFile(const std::string& fileName, bool exceptionIfNotFound = false) = 0;
  virtual void SaveToFile(const std::string& fileName) = 0;
  // Prints the pages with the report's print options; false when nothing was printed because
  // there is no printer, the printer is not valid or the user cancelled. This base prints
  // nothing.
  virtual bool Print() { return false; }

  virtual TvqxCustomOutline& Outline() = 0;

  TvqxAddPageAction AddPageAction() const noexcept { return FAddPageAction; }
  void SetAddPageAction(TvqxAddPageAction action) noexcept { FAddPageAction = action; }
  int CurPage() const noexcept { return FCurPage; }
  void SetCurPage(int page) noexcept { FCurPage = page; }
  int CurPreviewPage() const noexcept { return FCurPreviewPage; }
  void SetCurPreviewPage(int page) noexcept { FCurPreviewPage = page; }
  int FirstPage() const noexcept { return FFirstPage; }
  void SetFirstPage(int page) noexcept { FFirstPage = page; }
  // The copy being printed and the print scale, handed to text objects when drawn.
  int PrintCopyNo() const noexcept { return FCopyNo; }
  void SetPrintCopyNo(int copy) noexcept { FCopyNo = copy; }
  double PrintScale() const noexcept { return FPrintScale; }
  void SetPrintScale(double scale) noexcept { FPrintScale = scale; }

protected:
  TvqxAddPageAction FAddPageAction = apAdd;
  int FCurPage = -1;
  int FCurPreviewPage = 0;
  int FFirstPage = 0;

private:
  TvqxReport& FReport;
  int FCopyNo = 0;
  double FPrintScale = 1;
};

using TvqxPreviewPagesFactory = std::unique_ptr<TvqxCustomPreviewPages> (*)(TvqxReport& report);

}  // namespace vqx
