/*
 * Keeps named looks made of a font, a frame and a fill, and moves them between memory, XML and the
 * report's text objects. A style set looks its items up by name, ignoring case, and reading a set
 * ends with Apply, which hands the new looks to the report. A style sheet owns sets without a
 * report and stores them through the sets' own XML methods, under one root. The file methods open
 * a stream and pass it to the stream methods, which work on XML items.
 */
#include "report/vqxStyles.h"

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "platform/vqxFont.h"
#include "report/res/vqxRes.h"
#include "report/vqxFrame.h"
#include "report/vqxMemoView.h"
#include "report/vqxReport.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {

// ---- style items --------------------------------------------------------------------------------

const ClassInfo& TvqxStyleItem::StaticClass() {
  using T = TvqxStyleItem;
  // Color is not stored because it has no field of its own: it reads and writes the colour inside
  // Fill, which is stored.
  static const ClassInfo info = ClassDef<T, TvqxCollectionItem>("TvqxStyleItem")
                                    .Prop<&T::Name, &T::SetName>("Name")
                                    .Prop<&T::Color, &T::SetColor>("Color").Type("TColor").NotStored()
                                    .Prop<&T::Font, &T::SetFont>("Font")
                                    .Prop<&T::Frame, &T::SetFrame>("Frame")
                                    .Prop<&T::ApplyFont>("ApplyFont").Default(true)
                                    .Prop<&T::ApplyFill>("ApplyFill").Default(true)
                                    .Prop<&T::ApplyFrame>("ApplyFrame").Default(true)
                                    .Prop<&T::FillType, &T::SetFillType>("FillType").Enum(kFillTypeInfo)
                                        .Default(ftBrush)
                                    .Prop<&T::Fill, &T::SetFill>("Fill")
                                    .Build();
  return info;
}

// All three objects exist from the start, so the accessors can dereference them without a check.
// The brush fill matches the ftBrush default of FillType.
TvqxStyleItem::TvqxStyleItem()
    : FFont(std::make_unique<TFont>()),
      FFrame(std::make_unique<TvqxFrame>()),
      FFill(std::make_unique<TvqxBrushFill>()) {}

// Defined here because the header only forward-declares TFont and TvqxFrame, and unique_ptr needs
// the complete types to delete them.
TvqxStyleItem::~TvqxStyleItem() = default;

void TvqxStyleItem::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxStyleItem*>(&source);
  if (!s) return Persistent::Assign(source);
  // The name is copied directly, without the duplicate check of SetName.
  FName = s->FName;
  FFont->Assign(*s->FFont);
  FFrame->Assign(*s->FFrame);
  SetFill(*s->FFill);
  ApplyFont = s->ApplyFont;
  ApplyFill = s->ApplyFill;
  ApplyFrame = s->ApplyFrame;
}

std::string TvqxStyleItem::InheritedName() const {
  return FName.empty() ? TvqxCollectionItem::InheritedName() : FName;
}

// Null for an item outside a collection, which callers must check. The cast relies on style items
// living only in a TvqxStyles.
TvqxStyles* TvqxStyleItem::Styles() const noexcept { return static_cast<TvqxStyles*>(Collection()); }

// An item may take its own name again in another case, such as "Title" to "title". The check comes
// before the assignment, so a refused name leaves the old one in place.
void TvqxStyleItem::SetName(const std::string& name) {
  if (const TvqxStyles* set = Styles())
    if (const TvqxStyleItem* other = set->Find(name); other && other != this)
      throw EVqxError(vqxResources().Get("clDupName"));
  FName = name;
}

// Gaps are filled: with "Style1" and "Style3" taken the result is "Style2". The item's own present
// name counts as taken, and an item without a set gets "Style1".
void TvqxStyleItem::CreateUniqueName() {
  const TvqxStyles* set = Styles();
  for (int i = 1;; ++i) {
    const std::string name = "Style" + IntToStr(i);
    if (!set || !set->Find(name)) {
      FName = name;
      return;
    }
  }
}

void TvqxStyleItem::SetFont(const TFont& font) { FFont->Assign(font); }
void TvqxStyleItem::SetFrame(const TvqxFrame& frame) { FFrame->Assign(frame); }

// The helper gets the owning pointer itself and may replace the object, so don't keep a reference
// from Fill() across this call or SetFillType. Font and frame are copied in place instead.
void TvqxStyleItem::SetFill(const TvqxCustomFill& fill) { vqxAssignFill(FFill, fill); }

void TvqxStyleItem::SetFillType(TvqxFillType type) { vqxSetFillType(FFill, type); }

TColor TvqxStyleItem::Color() const noexcept {
  if (const auto* brush = dynamic_cast<const TvqxBrushFill*>(FFill.get())) return brush->BackColor();
  if (const auto* gradient = dynamic_cast<const TvqxGradientFill*>(FFill.get())) return gradient->StartColor();
  return clNone;
}

// Acts on a brush fill only; with a gradient the call changes nothing, although Color() does
// report the gradient's start colour.
void TvqxStyleItem::SetColor(TColor color) {
  if (auto* brush = dynamic_cast<TvqxBrushFill*>(FFill.get())) brush->SetBackColor(color);
}

// ---- style sets ---------------------------------------------------------------------------------

TvqxStyles::TvqxStyles(TvqxReport* report) : TvqxCollection(TvqxStyleItem::StaticClass()), FReport(report) {}

TvqxStyleItem* TvqxStyles::Find(std::string_view name) const noexcept {
  for (size_t i = 0; i < Count(); ++i)
    if (SameText((*this)[i].Name(), name)) return &(*this)[i];
  return nullptr;
}

void TvqxStyles::GetList(StringList& list) const {
  list.Clear();
  for (size_t i = 0; i < Count(); ++i) list.Add((*this)[i].Name());
}

void TvqxStyles::Apply() {
  // Sets in a style sheet have no report, so loading them stops here without touching any object.
  if (!FReport) return;
  // Assigning a text object's style name again copies the style's look onto it.
  for (TvqxComponent* c : FReport->AllObjects())
    if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(c)) memo->SetStyle(Find(memo->Style()) ? memo->Style() : "");
}

void TvqxStyles::SaveToXMLItem(TvqxXMLItem& item) const {
  item.SetName("style");
  item.SetProp("Name", vqxStrToXML(Name));
  vqxWriteCollectionItems(*this, item, FReport, nullptr, false);
}

void TvqxStyles::LoadFromXMLItem(const TvqxXMLItem& item, bool /*oldXMLFormat*/) {
  TvqxCollection::Clear();
  Name = vqxXMLToStr(item.GetProp("Name"));
  TvqxXMLSerializer s;
  s.SetOwner(FReport);
  for (const TvqxXMLItem* element : item.Children()) {
    // Children with any other element name are skipped.
    if (!SameText(element->Name(), "item")) continue;
    // The item joins the set before its properties are read, so its Name meets the duplicate check
    // against the styles already loaded.
    s.XMLToObj(element->Text(), AddStyle());
  }
  // Must follow the loop: text objects whose style is not in the set by now lose their style name.
  Apply();
}

void TvqxStyles::SaveToStream(Stream& stream) const {
  vqxSaveXMLDocument(stream, [this](TvqxXMLItem& root) { SaveToXMLItem(root); });
}

void TvqxStyles::LoadFromStream(Stream& stream) {
  // The old styles go before reading starts, so the set stays empty if no root reaches the
  // callback.
  TvqxCollection::Clear();
  vqxLoadXMLDocument(stream, "style", [this](const TvqxXMLItem& root, bool old) { LoadFromXMLItem(root, old); });
}

void TvqxStyles::LoadFromFile(const std::string& fileName) {
  FileStream f(fileName, FileStream::Mode::Read);
  LoadFromStream(f);
}

void TvqxStyles::SaveToFile(const std::string& fileName) const {
  SaveFileSafely(fileName, [this](Stream& s) { SaveToStream(s); });
}

// ---- style sheets -------------------------------------------------------------------------------

TvqxStyleSheet::TvqxStyleSheet() = default;
TvqxStyleSheet::~TvqxStyleSheet() = default;

// Each set has its own heap object, so the returned reference survives later calls of Add; it ends
// when the set is deleted or the sheet is cleared or loaded again.
TvqxStyles& TvqxStyleSheet::Add() { return *FItems.emplace_back(std::make_unique<TvqxStyles>()); }

// An index past the end is ignored, whereas Items throws for one. Sets behind the deleted one move
// down by one index.
void TvqxStyleSheet::Delete(size_t index) {
  if (index < FItems.size()) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
}

// Nothing here keeps set names unique; the first match in sheet order wins.
TvqxStyles* TvqxStyleSheet::Find(std::string_view name) const noexcept {
  for (const auto& set : FItems)
    if (SameText(set->Name, name)) return set.get();
  return nullptr;
}

void TvqxStyleSheet::GetList(StringList& list) const {
  list.Clear();
  for (const auto& set : FItems) list.Add(set->Name);
}

void TvqxStyleSheet::SaveToStream(Stream& stream) const {
  vqxSaveXMLDocument(stream, [this](TvqxXMLItem& root) {
    root.SetName("stylesheet");
    // The set names its own element "style", which is what LoadFromStream looks for.
    for (const auto& set : FItems) set->SaveToXMLItem(*root.Add());
  });
}

void TvqxStyleSheet::LoadFromStream(Stream& stream) {
  // Loading replaces the sheet's contents rather than adding to them.
  Clear();
  vqxLoadXMLDocument(stream, "stylesheet", [this](const TvqxXMLItem& root, bool old) {
    for (const TvqxXMLItem* element : root.Children())
      if (SameText(element->Name(), "style")) Add().LoadFromXMLItem(*element, old);
  });
}

void TvqxStyleSheet::LoadFromFile(const std::string& fileName) {
  FileStream f(fileName, FileStream::Mode::Read);
  LoadFromStream(f);
}

void TvqxStyleSheet::SaveToFile(const std::string& fileName) const {
  SaveFileSafely(fileName, [this](Stream& s) { SaveToStream(s); });
}

}  // namespace vqx
