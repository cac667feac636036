// Storage of report objects: whole objects through the template format, copies, and the
// difference texts prepared pages keep.

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "base/vqxNumbers.h"
#include "base/vqxReflection.h"
#include "base/vqxUtf8.h"
#include "base/vqxStream.h"
#include "platform/vqxPicture.h"
#include "platform/vqxFont.h"
#include "report/vqxComponent.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxShapeView.h"
#include "report/vqxView.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {
namespace {

// Moves report objects between memory and XML text, and writes the short difference texts of
// printed copies. Whole objects pass through a TvqxXMLSerializer: SaveToStream writes,
// LoadFromStream clears and reads, and the Assign family chains the two through a memory stream.
// Difference texts grow along the class chain, each Diff calling its base first, down to
// InternalDiff. PreparedDiff then asks the serializer for the differing properties that
// DiffRuleCovers does not claim. Diff and DiffRuleCovers of a class therefore have to change
// together.
bool Moved(double a, double b) { return std::fabs(a - b) > 0.0001; }

}  // namespace

void TvqxComponent::SaveToStream(Stream& stream, bool saveChildren, bool saveDefaultValues, bool streaming) {
  TvqxXMLSerializer s(&stream);
  s.HandleNestedProperties = true;
  s.SaveAncestorOnly = FAncestorOnlyStream;
  s.SetOwner(ReportNode());
  s.SerializeDefaultValues = saveDefaultValues;
  s.IgnoreName = FOriginalComponent && FComponentStyle.Contains(cstChildContainer);
  // The report's save handler is attached only when the object being saved is itself the report
  // and the whole of it is written, not just the ancestor differences.
  if (TvqxReport* report = AsReport(); report && !FAncestorOnlyStream) s.OnSaveCustomDataEvent = report->Handlers().OnSaveCustomData;
  s.WriteRootComponent(this, saveChildren, nullptr, streaming);
}

void TvqxComponent::LoadFromStream(Stream& stream) {
  if (!FAncestorOnlyStream) Clear();
  TvqxXMLSerializer s(&stream);
  s.HandleNestedProperties = true;
  TvqxComponent* node = ReportNode();
  s.SetOwner(node);
  TvqxReport* report = node ? node->AsReport() : nullptr;
  if (!report) {
    s.ReadRootComponent(this);
    if (node) node->AddLoadErrors(s.Errors());
    return;
  }
  // Collection readers of the report share this serializer and so its pending references.
  struct Current {
    TvqxReport& R;
    TvqxXMLSerializer* Saved;
    ~Current() { R.SetXMLSerializer(Saved); }
  } current{*report, report->XMLSerializer()};
  report->SetXMLSerializer(&s);
  s.OnGetCustomDataEvent = report->Handlers().OnGetCustomData;
  s.XMLLimits = report->XMLLimits();
  // One budget for every picture of the template; a picture beyond it fails the load.
  PictureBudget pictures(report->PictureBudgetPixels());
  if (report->EngineOptions().EnableThreadSafe) {
    std::lock_guard lock(vqxCS());
    s.ReadRootComponent(this);
  } else {
    s.ReadRootComponent(this);
  }
  report->AddLoadErrors(s.Errors());
  report->AddIgnoredProperties(s.IgnoredAttributes());
}

void TvqxComponent::Assign(const Persistent& source) {
  const auto* c = dynamic_cast<const TvqxComponent*>(&source);
  // Another kind of source is ignored silently. Copying an object onto itself must stop here,
  // because the load would free its children and the stream does not carry them.
  if (!c || c == this) return;
  MemoryStream m;
  // Default values are written too: the load resets no property itself, so one left out of the
  // stream could keep the target's old value.
  const_cast<TvqxComponent*>(c)->SaveToStream(m, false, true);
  // Writing leaves the position at the end of the data, so it must be rewound before the read.
  m.SetPosition(0);
  LoadFromStream(m);
}

void TvqxComponent::AssignAll(const TvqxComponent& source, bool streaming) {
  // A self copy would free the children and build new ones, leaving pointers to the old ones
  // dangling.
  if (&source == this) return;
  MemoryStream m;
  const_cast<TvqxComponent&>(source).SaveToStream(m, true, true, streaming);
  m.SetPosition(0);
  LoadFromStream(m);
}

namespace {

// Both trees side by side: child i of one with child i of the other.
void CopyOriginals(TvqxComponent& to, const TvqxComponent& from) {
  to.SetAliasName(from.AliasName());
  to.SetOriginalComponent(from.OriginalComponent());
  // Pairs are matched by position alone, so both lists must be in the same order. With 3 children
  // against 2, the first two are paired and the third is left as it is.
  const size_t n = std::min(to.Objects().Count(), from.Objects().Count());
  for (size_t i = 0; i < n; ++i) CopyOriginals(*to.Objects()[i], *from.Objects()[i]);
}

}  // namespace

void TvqxComponent::AssignAllWithOriginals(const TvqxComponent& source, bool streaming) {
  AssignAll(source, streaming);
  // Has to follow the copy, since the children that take the links are created by it.
  CopyOriginals(*this, source);
}

// The text in add goes before each attribute and supplies the separator: with " ", size 10 against
// 8 gives ' Font.Size="10"'. Only the font name is free text and needs escaping.
std::string TvqxComponent::DiffFont(const TFont& f, const TFont& o, std::string_view add) {
  std::string out;
  const auto attr = [&](std::string_view name, const std::string& value) {
    out += add;
    out += name;
    out += "=\"";
    out += value;
    out += '"';
  };
  if (f.Name() != o.Name()) attr("Font.Name", vqxStrToXML(f.Name()));
  if (f.Size() != o.Size()) attr("Font.Size", IntToStr(f.Size()));
  if (f.Color() != o.Color()) attr("Font.Color", IntToStr(f.Color()));
  if (f.Style() != o.Style()) attr("Font.Style", IntToStr(f.Style().Bits()));
  if (f.CharSet() != o.CharSet()) attr("Font.Charset", IntToStr(f.CharSet()));
  return out;
}

std::string TvqxComponent::InternalDiff(const TvqxComponent& o) {
  std::string out;
  // Moved ignores differences up to 0.0001, so rounding noise writes nothing: 10.00005 against 10
  // is left out, 10.5 is written.
  if (Moved(FLeft, o.FLeft) && IsLeftStored()) vqxAppendAttr(out, {"l"}, FloatToStr(FLeft));
  // A band writes its top even when it equals the other's, as long as IsTopStored allows it.
  if ((IsBand() || Moved(FTop, o.FTop)) && IsTopStored()) vqxAppendAttr(out, {"t"}, FloatToStr(FTop));
  if (IsWidthStored() && Moved(FWidth, o.FWidth) && !IsAutoWidth()) vqxAppendAttr(out, {"w"}, FloatToStr(FWidth));
  if (Moved(FHeight, o.FHeight) && IsHeightStored()) vqxAppendAttr(out, {"h"}, FloatToStr(FHeight));
  if (FVisible != o.FVisible) vqxAppendAttr(out, {"Visible"}, FVisible ? "1" : "0");
  // Font details are written only for an object with its own font. One that has switched to its
  // parent's font writes just ParentFont="1".
  if (!FParentFont) out += DiffFont(*FFont, *o.FFont, " ");
  if (FParentFont != o.FParentFont) vqxAppendAttr(out, {"ParentFont"}, FParentFont ? "1" : "0");
  if (Tag() != o.Tag()) vqxAppendAttr(out, {"Tag"}, IntToStr(Tag()));
  if (FAllowMirrorMode != o.FAllowMirrorMode) vqxAppendAttr(out, {"AllowMirrorMode"}, FAllowMirrorMode ? "1" : "0");
  return out;
}

std::string TvqxComponent::Diff(const TvqxComponent& other) { return InternalDiff(other); }

namespace {

bool Listed(std::initializer_list<std::string_view> names, std::string_view property) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return SameText(n, property); });
}

}  // namespace

// A name listed here but not written by InternalDiff is missing from prepared texts; one written
// there but not listed here could appear twice.
bool TvqxComponent::DiffRuleCovers(std::string_view property) const {
  // InternalDiff: geometry as "l", "t", "w", "h", then these.
  return Listed({"Left", "Top", "Width", "Height", "Visible", "Font", "ParentFont", "Tag", "AllowMirrorMode"}, property);
}

const std::vector<std::string_view>& TvqxComponent::PropertiesBelowDiffRule() const {
  // The rules depend on the class only, so each class is worked out once; prepared pages ask
  // for every printed object.
  static std::mutex lock;
  static std::unordered_map<const ClassInfo*, std::vector<std::string_view>> byClass;
  // The mutex is not recursive and stays locked while DiffRuleCovers runs, so an override must not
  // call back into this method.
  const std::lock_guard<std::mutex> guard(lock);
  // A class whose properties are all covered keeps an empty list, which still counts as worked
  // out.
  auto [it, added] = byClass.try_emplace(&ClassType());
  if (added)
    for (const PropInfo& p : ClassType().Properties())
      if (!DiffRuleCovers(p.Name)) it->second.push_back(p.Name);
  // The reference stays valid after unlocking: map growth does not move elements, and a finished
  // list is not changed again.
  return it->second;
}

std::string TvqxComponent::PreparedDiff(const TvqxComponent& other) {
  std::string out = Diff(other);
  const std::vector<std::string_view>& below = PropertiesBelowDiffRule();
  if (below.empty()) return out;
  // The serializer's own text of the properties that differ, of which those published below
  // the rule are kept (a nested object's "Name.Part" counts as its property "Name").
  TvqxXMLSerializer s;
  s.SetOwner(ReportNode());
  const std::string all = s.ObjToXML(*this, {}, &other);
  size_t pos = 0;
  TvqxXMLAttribute attr;
  while (vqxNextAttribute(all, pos, attr)) {
    // Without a dot, find gives npos and substr keeps the whole name.
    const std::string_view top = attr.Name.substr(0, attr.Name.find('.'));
    if (std::any_of(below.begin(), below.end(), [&](std::string_view n) { return SameText(n, top); })) {
      out += ' ';
      // Copied as raw text, so the value keeps the escaping the serializer gave it.
      out.append(all, attr.Begin, attr.End - attr.Begin);
    }
  }
  return out;
}

std::string TvqxComponent::AllDiff(const TvqxComponent* other) {
  MemoryStream m;
  TvqxXMLSerializer s(&m);
  s.SetOwner(ReportNode());
  s.WriteUndefaulted = true;
  s.WriteComponent(this, other);
  std::string text = m.TakeData();
  // Keep the attributes: drop "<", the class name and the closing "/>".
  const size_t space = text.find(' ');
  // For example, '<Memo Left="1"/>' becomes 'Left="1"/>' and then 'Left="1"'. An element with no
  // space has no attributes and gives an empty text.
  text = space == std::string::npos ? std::string() : text.substr(space + 1);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "/>") == 0) text.resize(text.size() - 2);
  if (other) {
    text += ' ';
    // Calls InternalDiff rather than the virtual Diff, so the hand-written rules of derived
    // classes add nothing here.
    text += InternalDiff(*other);
  }
  if (IsNullBand()) {
    vqxAppendAttr(text, {"l"}, FloatToStr(FLeft));
    vqxAppendAttr(text, {"t"}, FloatToStr(FTop));
  }
  return text;
}

std::string TvqxView::Diff(const TvqxComponent& other) {
  std::string out = TvqxComponent::Diff(other);
  const auto* o = vqxAs<const TvqxView>(&other);
  if (!o) return out;
  if (FAlign != o->FAlign) vqxAppendAttr(out, {"Align"}, IntToStr(FAlign));
  out += Frame().Diff(o->Frame());
  if (FCursor != o->FCursor) vqxAppendAttr(out, {"Cursor"}, IntToStr(FCursor));
  if (Visibility() != o->Visibility()) vqxAppendAttr(out, {"Visibility"}, IntToStr(Visibility().Bits()));
  if (FTagStr != o->FTagStr) vqxAppendAttr(out, {"TagStr"}, vqxStrToXML(FTagStr));
  if (FillType() != o->FillType()) vqxAppendAttr(out, {"FillType"}, IntToStr(FillType()));
  out += Fill().Diff(&o->Fill(), "Fill");
  out += Hyperlink().Diff(o->Hyperlink(), "Hyperlink");
  return out;
}

bool TvqxView::DiffRuleCovers(std::string_view property) const {
  return Listed({"Align", "Frame", "Cursor", "Visibility", "TagStr", "FillType", "Fill", "Hyperlink"}, property) ||
         TvqxComponent::DiffRuleCovers(property);
}

bool TvqxShapeView::DiffRuleCovers(std::string_view property) const {
  // Color and URL are never stored; Curve does not change while a report runs.
  return Listed({"Shape", "Color", "URL", "Curve"}, property) || TvqxView::DiffRuleCovers(property);
}

std::string TvqxShapeView::Diff(const TvqxComponent& other) {
  std::string out = TvqxView::Diff(other);
  if (const auto* o = vqxAs<const TvqxShapeView>(&other); o && FShape != o->FShape)
    vqxAppendAttr(out, {"Shape"}, IntToStr(FShape));
  return out;
}

// Asks the fixed class, not ClassType, so a property added by a derived class is not claimed here
// and PreparedDiff still compares it.
bool TvqxPictureView::DiffRuleCovers(std::string_view property) const {
  // The picture itself travels through the picture cache; the rest is the template's.
  return TvqxPictureView::StaticClass().FindProperty(property) || TvqxView::DiffRuleCovers(property);
}

std::string TvqxPictureView::Diff(const TvqxComponent& other) {
  // A changed picture goes to the prepared pages' picture cache first (which sets
  // ImageIndex); that store arrives with the prepared pages.
  FPictureChanged = false;
  std::string out = TvqxView::Diff(other);
  // Written even when the index equals the other's.
  vqxAppendAttr(out, {"ImageIndex"}, IntToStr(FImageIndex));
  // This and the next test compare with fixed values, not with the other object: a transparent
  // picture writes Transparent="1" even if the other is transparent as well.
  if (FTransparent) vqxAppendAttr(out, {"Transparent"}, "1");
  if (FTransparentColor != clWhite) vqxAppendAttr(out, {"TransparentColor"}, IntToStr(FTransparentColor));
  return out;
}

}  // namespace vqx
