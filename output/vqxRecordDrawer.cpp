#include "output/vqxRecordDrawer.h"

#include <algorithm>
#include <cmath>

#include "base/vqxError.h"
#include "base/vqxReflection.h"
#include "output/vqxDictionary.h"
#include "output/vqxPostProcessor.h"
#include "report/vqxBand.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxShapeView.h"
#include "report/vqxView.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {
namespace {

// Views are drawn when their rectangle, grown by this many pixels, reaches the visible area:
// frames, shadows and glyphs may stand a little outside.
constexpr double kDrawMargin = 20;
constexpr TColor kEditableHighlight = RGBColor(0x33, 0x99, 0xFF);

bool Reaches(const RectD& visible, double left, double top, double right, double bottom) {
  return right + kDrawMargin >= visible.Left && left - kDrawMargin <= visible.Right &&
         bottom + kDrawMargin >= visible.Top && top - kDrawMargin <= visible.Bottom;
}

// A frame around a text the preview lets the user edit.
void DrawEditable(Canvas& canvas, const TvqxComponent& c, double scaleX, double scaleY, double ox, double oy) {
  canvas.Save();
  TPen pen;
  pen.Color = kEditableHighlight;
  pen.Width = 1;
  pen.Style = psDot;
  canvas.SetPen(pen);
  canvas.Brush().Style = bsClear;
  const double x = c.AbsLeft() * scaleX + ox, y = c.AbsTop() * scaleY + oy;
  canvas.Rectangle({x, y, x + c.Width() * scaleX + 1, y + c.Height() * scaleY + 1});
  canvas.Restore();
}

// Draw only what lies in a sane range: a file may place objects anywhere.
bool Sane(double v) { return std::isfinite(v) && std::fabs(v) < 1e7; }

// The classes whose look a record of place and text decides alone.
bool ReusableClass(const TvqxComponent& c) {
  return c.Is<TvqxBand>() || c.Is<TvqxLineView>() || c.Is<TvqxShapeView>() ||
         &c.ClassType() == &TvqxMemoView::StaticClass();
}

enum class Attr { Geometry, Size, Text, Link, Other };

Attr Kind(const TvqxComponent& c, std::string_view name) {
  if (name.size() == 1) {
    const char k = static_cast<char>(name[0] | 0x20);
    if (k == 'l' || k == 't') return Attr::Geometry;
    if (k == 'w' || k == 'h') return Attr::Size;
    if ((k == 'u' || k == 'x') && c.HasTextAttribute()) return Attr::Text;
    return Attr::Other;
  }
  // A band's data set and the like: links, which drawing does not follow.
  if (c.Is<TvqxBand>())
    if (const PropInfo* p = c.ClassType().FindProperty(name); p && p->Kind == PropKind::Component) return Attr::Link;
  return Attr::Other;
}

}  // namespace

void vqxDrawPageObject(TvqxComponent& c, const TvqxPageDrawing& d) {
  if (d.Visit) (*d.Visit)(c);
  if (!Sane(c.AbsLeft()) || !Sane(c.AbsTop()) || !Sane(c.Width()) || !Sane(c.Height())) return;
  if (!c.Is<TvqxReportComponent>()) return;
  auto& view = static_cast<TvqxReportComponent&>(c);
  if (view.IsOwnerDraw()) return;
  if (c.Is<TvqxView>() && !static_cast<const TvqxView&>(c).Visibility().Contains(d.ShownOn)) return;
  auto* memo = vqxAs<TvqxCustomMemoView>(&c);
  bool prepared = false;
  const auto prepare = [&] {
    if (!memo || prepared) return;
    prepared = true;
    memo->SetTotalPages(d.TotalPages);
    memo->SetCopyNo(d.CopyNo);
    memo->SetPrintScale(d.PrintScale);
    memo->ExtractMacros();
  };
  if (d.Culling) {
    const double x0 = c.AbsLeft() * d.ScaleX + d.OffsetX, y0 = c.AbsTop() * d.ScaleY + d.OffsetY;
    const double x1 = x0 + c.Width() * d.ScaleX;
    if (!Reaches(d.Visible, x0, y0, x1, y0 + c.Height() * d.ScaleY)) {
      // Text that is not clipped may run below its rectangle.
      if (!memo || memo->Clipped()) return;
      prepare();
      const double textHeight = std::max(c.Height(), memo->CalcHeight());
      if (!Sane(textHeight) || !Reaches(d.Visible, x0, y0, x1, y0 + textHeight * d.ScaleY)) return;
    }
  }
  prepare();
  view.Draw(d.Target, d.ScaleX, d.ScaleY, d.OffsetX, d.OffsetY);
  if (d.HighlightEditable && memo && !memo->Restrictions().Contains(rfDontEditInPreview))
    DrawEditable(d.Target, c, d.ScaleX, d.ScaleY, d.OffsetX, d.OffsetY);
}

std::unique_ptr<TvqxComponent> vqxNewFromSource(const ClassInfo& cls, const TvqxDictionary::Entry* entry,
                                                TvqxXMLSerializer& serializer) {
  std::unique_ptr<TvqxComponent> obj(static_cast<TvqxComponent*>(cls.Create(nullptr)));
  obj->SetIsLoading(true);
  if (entry && entry->Object) {
    serializer.XMLToObj(entry->BaseString, *obj);
    if (entry->Nested)
      for (TvqxXMLItem* element : entry->Nested->Children()) obj->ReadNestedProperty(*element);
    // A new object outside any tree: no name index to keep, and none is made for a built
    // page (it is made when someone first looks a name up there).
    obj->TComponent::SetName(entry->Object->Name());
  }
  return obj;
}

std::unique_ptr<TvqxReportPage> vqxNewSourcePage(const TvqxReportPage& source, const std::string& base,
                                                 TvqxXMLSerializer& serializer) {
  std::unique_ptr<TvqxReportPage> page(static_cast<TvqxReportPage*>(source.ClassType().Create(nullptr)));
  page->SetIsLoading(true);
  serializer.XMLToObj(base, *page);
  page->TComponent::SetName(source.Name());
  return page;
}

// One source object's own object, and its place and text as it was made.
struct TvqxRecordDrawer::Reused {
  TvqxComponent* Object = nullptr;  // owned through its parent, down from a page object
  double Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Text;
  // What a built copy makes of it each time, counted as a built page counts it.
  std::uint64_t BaseBytes = 0;
};

TvqxRecordDrawer::TvqxRecordDrawer(const TvqxDictionary& dictionary, const TvqxPostProcessor& postProcessor,
                                   TvqxXMLSerializer& serializer)
    : FDictionary(dictionary), FPostProcessor(postProcessor), FSerializer(serializer) {}

TvqxRecordDrawer::~TvqxRecordDrawer() { Clear(); }

void TvqxRecordDrawer::Clear() {
  FPlan.clear();
  FReused.clear();
  FPages.clear();
}

void TvqxRecordDrawer::Trim(size_t maxObjects) {
  if (FReused.size() > maxObjects) Clear();
}

TvqxReportPage& TvqxRecordDrawer::Page(int source, const TvqxReportPage& sourcePage, const std::string& base) {
  std::unique_ptr<TvqxReportPage>& page = FPages[source];
  if (!page) {
    page = vqxNewSourcePage(sourcePage, base, FSerializer);
    page->SetIsLoading(false);
  }
  return *page;
}

TvqxRecordDrawer::Reused* TvqxRecordDrawer::ReusedFor(const TvqxXMLItem& element, TvqxComponent& parent) {
  std::unique_ptr<Reused>& reused = FReused[element.Name()];
  if (!reused) {
    // Whatever a built page would refuse or treat apart is left to it (an object left null).
    reused = std::make_unique<Reused>();
    const TvqxDictionary::Entry* entry = FDictionary.Find(element.Name());
    const TvqxComponent* source = entry ? entry->Object : nullptr;
    if (!source || !source->ClassType().CanCreate() || !ReusableClass(*source)) return nullptr;
    std::unique_ptr<TvqxComponent> obj = vqxNewFromSource(source->ClassType(), entry, FSerializer);
    obj->SetIsLoading(false);
    if (obj->Is<TvqxCustomMemoView>() && static_cast<TvqxCustomMemoView&>(*obj).Highlights().Count() > 0) return nullptr;
    reused->BaseBytes = entry->BaseString.size();
    reused->Left = obj->Left();
    reused->Top = obj->Top();
    reused->Width = obj->Width();
    reused->Height = obj->Height();
    if (obj->Is<TvqxCustomMemoView>()) reused->Text = static_cast<TvqxCustomMemoView&>(*obj).Text();
    reused->Object = obj.release();
    reused->Object->SetParent(&parent);
  }
  // A source object is always drawn in the same parent; one found elsewhere is built.
  return reused->Object && reused->Object->Parent() == &parent ? reused.get() : nullptr;
}

struct TvqxRecordDrawer::Walk {
  const Bounds& Limits;
  int Count = 0;
  std::uint64_t Bytes = 0;
};

bool TvqxRecordDrawer::Accepts(const TvqxXMLItem& item, TvqxComponent& parent, int depth, Walk& walk) {
  if (depth > walk.Limits.MaxNesting) return false;
  for (const TvqxXMLItem* child : item.Children()) {
    if (++walk.Count > walk.Limits.MaxObjects) return false;
    Reused* reused = ReusedFor(*child, parent);
    if (!reused) return false;
    walk.Bytes += child->Text().size() + reused->BaseBytes;
    if (walk.Bytes > walk.Limits.MaxBytes) return false;
    FPlan.push_back(reused);
    TvqxComponent& obj = *reused->Object;
    if (obj.Is<TvqxView>() && FPostProcessor.Find(obj.Name())) return false;
    const bool parentOfOthers = !child->Children().empty() || !obj.Objects().Empty();
    size_t pos = 0;
    TvqxXMLAttribute a;
    while (vqxNextAttribute(child->Text(), pos, a)) {
      const Attr kind = Kind(obj, a.Name);
      // A new size of a parent moves its children's anchors, which a made object does not.
      if (kind == Attr::Other || (kind == Attr::Size && parentOfOthers)) return false;
    }
    if (!Accepts(*child, obj, depth + 1, walk)) return false;
  }
  return true;
}

bool TvqxRecordDrawer::CanDraw(const TvqxXMLItem& item, int source, const Bounds& bounds) {
  const auto page = FPages.find(source);
  if (page == FPages.end()) return false;
  Walk walk{bounds};
  FPlan.clear();
  try {
    return Accepts(item, *page->second, 0, walk);
  } catch (const EVqxError&) {
    // A base the made object cannot take: the built page says what is wrong with it.
    return false;
  }
}

void TvqxRecordDrawer::Put(Reused& reused, const TvqxXMLItem& element) {
  TvqxComponent& obj = *reused.Object;
  obj.SetLeft(reused.Left);
  obj.SetTop(reused.Top);
  if (obj.Objects().Empty()) {
    obj.SetWidth(reused.Width);
    obj.SetHeight(reused.Height);
  }
  // The record's place and text; links are left out (drawing does not follow them).
  const std::string_view record = element.Text();
  bool text = false;
  size_t pos = 0;
  TvqxXMLAttribute a;
  while (vqxNextAttribute(record, pos, a)) {
    const Attr kind = Kind(obj, a.Name);
    if (kind == Attr::Link) continue;
    text = text || kind == Attr::Text;
    FSerializer.XMLToObj(record.substr(a.Begin, a.End - a.Begin), obj);
  }
  // Without a text of its own it shows the source's again (drawing fills in page macros).
  if (!text && obj.Is<TvqxCustomMemoView>()) {
    auto& memo = static_cast<TvqxCustomMemoView&>(obj);
    if (memo.Text() != reused.Text) memo.SetText(reused.Text);
  }
}

void TvqxRecordDrawer::DrawChildren(const TvqxXMLItem& item, const TvqxPageDrawing& drawing, size_t& next) {
  for (const TvqxXMLItem* child : item.Children()) {
    Reused& reused = *FPlan[next++];
    Put(reused, *child);
    vqxDrawPageObject(*reused.Object, drawing);
    DrawChildren(*child, drawing, next);
  }
}

void TvqxRecordDrawer::Draw(const TvqxXMLItem& item, const TvqxPageDrawing& drawing) {
  size_t next = 0;
  DrawChildren(item, drawing, next);
}

}  // namespace vqx
