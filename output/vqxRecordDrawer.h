#pragma once
// Drawing a stored page straight from its records. Each source object gets one object of its
// own, made once from its base string as a built page would make it; a page's elements are
// then drawn in tree order by putting each record on that object (its place and its text),
// drawing it and its children, and going on to the next. Nothing is made or freed per page,
// which is what exporting thousands of pages spends its time on otherwise.
//
// Only what a record can change this way is taken: elements of a source page whose records
// hold nothing but the geometry and the text, of text objects, bands, lines and shapes with
// no highlight and no post-processed value. A page with anything else is built as before.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/vqxDictionary.h"
#include "platform/vqxCanvas.h"
#include "report/vqxTypes.h"

namespace vqx {

class ClassInfo;
class TvqxComponent;
class TvqxPostProcessor;
class TvqxReportPage;
class TvqxXMLItem;
class TvqxXMLSerializer;

// What drawing the objects of one page shares.
struct TvqxPageDrawing {
  Canvas& Target;
  double ScaleX, ScaleY, OffsetX, OffsetY;  // of the printable area's origin
  TvqxVisibilityType ShownOn;
  bool Culling;
  RectD Visible;
  int TotalPages;
  int CopyNo;
  double PrintScale;
  bool HighlightEditable;
  // Called for every object of the page in tree order, drawn or not.
  const std::function<void(TvqxComponent&)>* Visit;
};

// Draws `c`, one object of a page, as the page's drawing asks.
void vqxDrawPageObject(TvqxComponent& c, const TvqxPageDrawing& drawing);

// A new object of class `cls` as a record of `entry`'s source object applies over it: the
// base string and nested elements applied, the source's name set (no entry: a bare object).
// Still loading.
std::unique_ptr<TvqxComponent> vqxNewFromSource(const ClassInfo& cls, const TvqxDictionary::Entry* entry,
                                                TvqxXMLSerializer& serializer);
// A new page as the pages built from `source` start, with its base string `base`. Still
// loading.
std::unique_ptr<TvqxReportPage> vqxNewSourcePage(const TvqxReportPage& source, const std::string& base,
                                                 TvqxXMLSerializer& serializer);

class TvqxRecordDrawer {
public:
  TvqxRecordDrawer(const TvqxDictionary& dictionary, const TvqxPostProcessor& postProcessor, TvqxXMLSerializer& serializer);
  ~TvqxRecordDrawer();

  // The object of source page `source` as a page built from it starts; `base` is its base
  // string. Made on first use.
  TvqxReportPage& Page(int source, const TvqxReportPage& sourcePage, const std::string& base);
  // What a page drawn from its records may hold, as a built page may (past them the page is
  // built, which says what it passed).
  struct Bounds {
    int MaxNesting;
    int MaxObjects;
    std::uint64_t MaxBytes;  // of record text
  };
  // Whether every element under `item` (a page's element) can be drawn from its record, making
  // the objects it needs.
  bool CanDraw(const TvqxXMLItem& item, int source, const Bounds& bounds);
  // Draws the elements under `item`, which CanDraw accepted last.
  void Draw(const TvqxXMLItem& item, const TvqxPageDrawing& drawing);
  // Forgets every object made (the dictionary changed).
  void Clear();
  // Forgets them when more than `maxObjects` were made, so that a report of many source
  // objects does not keep one of each (between pages only: the objects go with it).
  void Trim(size_t maxObjects);

private:
  struct Reused;
  Reused* ReusedFor(const TvqxXMLItem& element, TvqxComponent& parent);
  struct Walk;
  bool Accepts(const TvqxXMLItem& item, TvqxComponent& parent, int depth, Walk& walk);
  void Put(Reused& reused, const TvqxXMLItem& element);
  void DrawChildren(const TvqxXMLItem& item, const TvqxPageDrawing& drawing, size_t& next);

  const TvqxDictionary& FDictionary;
  const TvqxPostProcessor& FPostProcessor;
  TvqxXMLSerializer& FSerializer;
  std::unordered_map<int, std::unique_ptr<TvqxReportPage>> FPages;  // by source page
  std::unordered_map<std::string, std::unique_ptr<Reused>> FReused;  // by short name
  std::vector<Reused*> FPlan;  // the objects of the page CanDraw accepted, in tree order
};

}  // namespace vqx
