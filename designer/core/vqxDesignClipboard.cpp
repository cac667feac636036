/*
 * Turns the selected design objects into marked text and rebuilds objects from such text on the
 * current page. Each object is cloned, shifted towards the selection's top left corner and
 * serialised as one XML element, with picture indexes stored in place of pictures. Pasting wraps
 * the elements in a root, creates each object by its class name, restores its pictures, then finds
 * its parent and name. A band has to precede its objects in the text, because parents are looked
 * for only among bands already pasted. Parts inside a container, and images, take other routes.
 */
#include "designer/core/vqxDesignClipboard.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/vqxClassRegistry.h"
#include "base/vqxStream.h"
#include "designer/core/vqxBandClasses.h"
#include "designer/core/vqxCustomDesigner.h"
#include "designer/core/vqxDesignPictures.h"
#include "output/vqxInPlaceEditors.h"
#include "platform/vqxClipboard.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {
namespace {

constexpr std::string_view kLineEnd = "\n\r";

// Objects written whole, with what they hold inside.
bool IsContainer(const TvqxComponent& c) {
  // Bands are excluded although they hold objects: those are written as elements of their own, so
  // that pasting can place them one by one.
  return !c.IsBand() && (c.IsAcceptControls() || c.ComponentStyle().Contains(cstChildContainer) ||
                         !c.Objects().Empty());
}

bool InsideContainer(const TvqxComponent& c) { return c.ComponentStyle().Contains(cstInsideContainer); }

// The result is placed among other elements, where an XML declaration is not allowed. A header
// without its closing "?>" leaves nothing.
std::string WithoutXMLHeader(std::string_view text) {
  if (text.starts_with("<?")) {
    const size_t end = text.find("?>");
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
  }
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return std::string(text);
}

// One object as a clipboard element, at its place relative to the selection's top left.
std::string WriteObject(TvqxComponent& source, double minLeft, double minTop, TvqxDesignPictures& pictures) {
  const ClassInfo& cls = source.ClassType();
  // Position and picture flags are changed on a throwaway copy, so the object on the page keeps
  // its own.
  std::unique_ptr<TvqxComponent> copy(static_cast<TvqxComponent*>(cls.Create(nullptr)));
  pictures.WithIndexes(source, [&] { copy->AssignAll(source); });
  for (TvqxPictureView* v : vqxPictureViewsOf(*copy)) pictures.StoreIndex(*v);
  copy->SetLeft(copy->Left() - minLeft);
  // The top is taken from the page, not the band, so that pasting can compare it with band
  // positions. For a band at 100 with an object 20 below its top, the selection's top is 100 and
  // the two are written at 0 and 20.
  copy->SetTop(source.AbsTop() - minTop);
  const std::string name = "Name=\"" + vqxStrToXML(source.Name()) + "\"";
  TvqxXMLSerializer s;
  s.HandleNestedProperties = true;
  s.SetOwner(source.ReportNode());
  if (!IsContainer(source)) return "<" + std::string(cls.Name()) + " " + name + s.ObjToXML(*copy) + "/>";
  TvqxXMLDocument doc;
  s.WriteRootComponent(copy.get(), true, doc.Root());
  doc.Root()->SetText(name + (doc.Root()->Text().empty() ? "" : " ") + doc.Root()->Text());
  MemoryStream m;
  doc.SaveToStream(m);
  return WithoutXMLHeader(m.View());
}

// The attribute text without its Name attribute, and the name it had.
std::string TakeName(std::string_view text, std::string& name) {
  std::string out;
  size_t pos = 0, copied = 0;
  TvqxXMLAttribute attr;
  while (vqxNextAttribute(text, pos, attr)) {
    if (attr.Name != "Name") continue;
    name = vqxXMLToStr(attr.RawValue);
    out.append(text.substr(copied, attr.Begin - copied));
    copied = attr.End;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string TvqxClipboard::CopyText() {
  TvqxSelectedObjectsList& selection = FDesigner.SelectedObjects();
  TvqxPage* page = FDesigner.Page();
  std::string text(kPrefix);
  text += kLineEnd;
  if (!page) return text;
  double minLeft = 100000, minTop = 100000;
  for (TvqxComponent* c : selection) {
    minLeft = std::min(minLeft, c->AbsLeft());
    minTop = std::min(minTop, c->AbsTop());
  }
  // Walking the page instead of the selection writes the objects in the page's order, whatever
  // order they were selected in.
  for (TvqxComponent* c : page->AllObjects()) {
    if (!selection.Contains(c) || InsideContainer(*c)) continue;
    text += WriteObject(*c, minLeft, minTop, FPictures);
    if (!c->IsBand()) continue;
    const bool childSelected =
        std::any_of(c->Objects().begin(), c->Objects().end(), [&](TvqxComponent* o) { return selection.Contains(o); });
    // A band selected alone brings all its objects along. Once one of them is selected too, only
    // the selected ones go, through the outer loop; writing them here as well would duplicate
    // them.
    if (childSelected) continue;
    for (TvqxComponent* child : c->Objects()) text += WriteObject(*child, minLeft, minTop, FPictures);
  }
  return text;
}

void TvqxClipboard::Copy() {
  TvqxComponent* first = FDesigner.SelectedObjects().First();
  if (first && InsideContainer(*first)) {
    FDesigner.InternalCopy();
    return;
  }
  SetClipboardText(CopyText());
}

TvqxPictureView* TvqxClipboard::PicturePasteTarget() const {
  if (FDesigner.SelectedObjects().Count() != 1 || !ClipboardHasPicture()) return nullptr;
  return dynamic_cast<TvqxPictureView*>(FDesigner.SelectedObjects().First());
}

bool TvqxClipboard::PasteAvailable() const {
  return GetClipboardText().starts_with(kPrefix) || FDesigner.InternalIsPasteAvailable() || PicturePasteTarget();
}

void TvqxClipboard::Paste() {
  const std::string text = GetClipboardText();
  if (!text.starts_with(kPrefix)) {
    // An image goes into the selected picture object, through its content editor.
    if (TvqxPictureView* picture = PicturePasteTarget())
      TvqxInPlaceEditors(evDesigner).PastePicture(*picture, GetClipboardPicture());
    else
      FDesigner.InternalPaste();
    return;
  }
  PasteText(text);
}

void TvqxClipboard::PasteText(std::string_view text) {
  TvqxPage* page = FDesigner.Page();
  TvqxReport& report = FDesigner.Report();
  if (!page || !text.starts_with(kPrefix)) return;
  TvqxSelectedObjectsList& selection = FDesigner.SelectedObjects();
  selection.Clear();
  // The rest of the marker's line is skipped. The line break stays in the body, where it is mere
  // white space before the first element.
  const size_t lineEnd = text.find_first_of("\r\n");
  const std::string_view body = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd);
  // The elements follow one another; a root around them makes them one document.
  MemoryStream input("<?xml version=\"1.0\" encoding=\"utf-8\"?><clipboard>" + std::string(body) +
                     "</clipboard>");
  TvqxXMLDocument doc;
  try {
    doc.LoadFromStream(input);
  } catch (const EVqxError&) {
    return;  // not ours after all: nothing to paste
  }
  std::vector<TvqxBand*> pastedBands;
  for (TvqxXMLItem* item : std::vector<TvqxXMLItem*>(doc.Root()->Children())) {
    const ClassInfo* cls = FindClass(item->Name());
    // The first element that does not name a creatable component class ends the paste; the objects
    // before it stay.
    if (!cls || !cls->CanCreate() || !cls->InheritsFrom(TvqxComponent::StaticClass())) break;
    std::string name;
    item->SetText(TakeName(item->Text(), name));
    auto* obj = static_cast<TvqxComponent*>(cls->Create(&report));
    obj->SetIsDesigning(true);
    try {
      TvqxXMLSerializer s;
      s.HandleNestedProperties = true;
      s.IgnoreName = true;
      s.SetOwner(&report);
      s.ReadRootComponent(obj, item);
    } catch (...) {
      delete obj;
      throw;
    }
    if (obj->IsBand() && vqxBandIsUnique(static_cast<TvqxBand*>(obj)->BandNumber())) {
      // A second band of a unique kind is discarded. Objects copied with it then go to the page,
      // unless another pasted band spans their Top.
      if (auto* rp = dynamic_cast<TvqxReportPage*>(page); rp && rp->FindBand(*cls)) {
        delete obj;
        continue;
      }
    }
    FPictures.RestorePictures(*obj);
    TvqxComponent* parent = page;
    if (!obj->IsBand()) {
      // The newest band is tried first, and a band's bottom edge is not part of it. With pasted
      // bands at 0 and 50, each 50 high, an object at 50 goes into the second and gets Top 0.
      for (auto it = pastedBands.rbegin(); it != pastedBands.rend(); ++it) {
        TvqxBand* band = *it;
        if (obj->Top() >= band->Top() && obj->Top() < band->Top() + band->Height()) {
          parent = band;
          obj->SetTop(obj->Top() - band->Top());
          break;
        }
      }
    } else {
      pastedBands.push_back(static_cast<TvqxBand*>(obj));
    }
    obj->SetParent(parent);
    if (name.empty() || report.FindObject(name)) obj->CreateUniqueName();
    else obj->SetName(name);
    for (TvqxComponent* inner : obj->AllObjects()) {
      inner->SetIsDesigning(true);
      if (inner->Name().empty()) inner->CreateUniqueName();
    }
    obj->SetGroupIndex(0);
    // Objects that landed in a pasted band are left out of the selection; the band stands for
    // them.
    if (parent == page) selection.Add(obj);
    obj->OnPaste();
  }
  if (selection.Empty()) selection.Add(page);
  FDesigner.ReloadObjects(false);
}

}  // namespace vqx
