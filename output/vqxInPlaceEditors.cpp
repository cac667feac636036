/*
 * Lets the user edit text, bind data fields and copy or paste content directly on a report object,
 * and keeps the registry that ties these tools to object classes. Registrations come first, saved
 * visibilities may then be loaded, and TvqxInPlaceEditors is built last, because it picks the
 * registrations that hold its mode once, in its constructor. A call for an object goes to the
 * editors of its class in registration order until one returns true. Text edits and field choices
 * are handed to the host with a callback, and the object changes when that callback runs.
 */
#include "output/vqxInPlaceEditors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/vqxReflection.h"
#include "base/vqxStringList.h"
#include "platform/vqxSettings.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

// The object's rectangle on the host, in device pixels.
TvqxRect DeviceRect(const TvqxComponent& c, const TvqxInPlaceContext& k) {
  // Each edge is rounded by itself, not the width, so objects that share an edge also share its
  // pixel. At scale 1, left 10.4 and width 10.4 give edges 10 and 21.
  return {std::nearbyint(c.AbsLeft() * k.Scale) + std::nearbyint(k.OffsetX),
          std::nearbyint(c.AbsTop() * k.Scale) + std::nearbyint(k.OffsetY),
          std::nearbyint((c.AbsLeft() + c.Width()) * k.Scale) + std::nearbyint(k.OffsetX),
          std::nearbyint((c.AbsTop() + c.Height()) * k.Scale) + std::nearbyint(k.OffsetY)};
}

// The data set of the nearest data band around the object.
TvqxDataSet* BandDataSet(const TvqxComponent& c) {
  // The search starts at the parent, and the first data band met ends it, even if that band has no
  // data set.
  for (const TvqxComponent* p = c.Parent(); p; p = p->Parent())
    if (const auto* band = dynamic_cast<const TvqxDataBand*>(p)) return band->DataSet();
  return nullptr;
}

// Text editing on the object.
class TvqxInPlaceMemoEditor final : public TvqxInPlaceEditor {
public:
  std::string_view Name() const override { return "TvqxInPlaceMemoEditor"; }
  bool MouseUp(TvqxComponent& object, double, double, const TvqxInPlaceContext& k) override {
    auto* memo = dynamic_cast<TvqxCustomMemoView*>(&object);
    if (!memo || !k.Host || k.EditRestricted) return false;
    // The designer asks for its text tool; the preview asks for Alt and an object that does not
    // carry rfDontEditInPreview.
    const bool start = k.Mode == evDesigner ? k.TextTool
                                            : k.Alt && !memo->Restrictions().Contains(rfDontEditInPreview);
    if (!start) return false;
    TvqxInPlaceHost* host = k.Host;
    const std::string before = memo->GetMemo().JoinedText();
    // The callback may run after this method has returned, so it holds its own copy of the old
    // text, while the object and the host are plain pointers that must outlive the edit. Unchanged
    // text causes neither SetText nor Changed.
    host->EditText(DeviceRect(*memo, k), before, memo->WordWrap(), [memo, host, before](const std::string& text) {
      if (text == before) return;
      memo->SetText(text);
      host->Changed(*memo);
    });
    return true;
  }
};

// The data-field drop-down button, and fields dropped on the object.
class TvqxInPlaceDataFieldEditor final : public TvqxInPlaceEditor {
public:
  std::string_view Name() const override { return "TvqxInPlaceDataFiledEditor"; }
  TvqxRect ActiveRect(const TvqxComponent& object, const TvqxInPlaceContext& k) const override {
    const TvqxRect r = DeviceRect(object, k);
    // An object 100 pixels wide and 40 high at 96 ppi gets a button of 16, so the rectangle runs
    // from 84 to 100 across.
    const int size = vqxFieldButtonSize(k.DevicePPI, r.Bottom - r.Top);
    return {r.Right - r.Left - size, 2.0, r.Right - r.Left, 2.0 + size};
  }
  bool MouseDown(TvqxComponent& object, double x, double y, const TvqxInPlaceContext& k) override {
    auto* view = dynamic_cast<TvqxView*>(&object);
    if (!view || !k.Host) return false;
    const TvqxRect r = DeviceRect(object, k);
    const int size = vqxFieldButtonSize(k.DevicePPI, r.Bottom - r.Top);
    if (x < r.Right - size || x > r.Right || y < r.Top || y > r.Top + size) return false;
    // Outside a data band no button is shown, so the click is not its.
    TvqxDataSet* ds = BandDataSet(object);
    if (!ds) return false;
    StringList fields;
    try {
      // When the fields cannot be listed, the click still counts as handled, so no later editor
      // gets it and no list opens.
      ds->GetFieldList(fields);
    } catch (const std::exception&) {
      return true;
    }
    std::vector<std::string> items(fields.begin(), fields.end());
    // A bound field that is not in the list gives items.size() here, which is passed on as -1, no
    // current entry.
    const int current = static_cast<int>(std::find(items.begin(), items.end(), view->DataField()) - items.begin());
    TvqxInPlaceHost* host = k.Host;
    // The list is 140 by 162 pixels at 96 ppi, so 210 by 243 at 144 ppi. It lines up with the
    // object's right edge unless that would put its left edge below 0.
    const double width = std::nearbyint(140.0 * k.DevicePPI / 96), height = std::nearbyint(162.0 * k.DevicePPI / 96);
    const double left = std::max(0.0, r.Right - width), top = r.Top + size + 2;
    host->ChooseFrom({left, top, left + width, top + height}, items, current < static_cast<int>(items.size()) ? current : -1,
                     [view, ds, items, host](int chosen) {
                       // A negative or too large index leaves the object as it was.
                       if (chosen < 0 || static_cast<size_t>(chosen) >= items.size()) return;
                       view->SetDataSet(ds);
                       view->SetDataField(items[static_cast<size_t>(chosen)]);
                       host->Changed(*view);
                     });
    return true;
  }
  bool DropFields(TvqxComponent& object, const std::vector<TvqxDroppedTreeField>& fields,
                  const TvqxInPlaceContext& k) override {
    auto* view = dynamic_cast<TvqxView*>(&object);
    TvqxReport* report = object.Report();
    if (!view || !report || fields.empty()) return false;
    auto* memo = dynamic_cast<TvqxCustomMemoView*>(view);
    const auto bind = [&](const TvqxDroppedTreeField& f) {
      view->SetDataSet(report->GetDataset(f.Alias));
      view->SetDataField(f.Field);
    };
    // One field with an alias becomes a real binding. A single field without one has no data set
    // to bind, so a text object takes it as a reference in its text.
    if (fields.size() == 1 && !fields[0].Alias.empty()) {
      bind(fields[0]);
    } else if (memo) {
      // Several fields: their references one after the other, the last selected first.
      std::string text;
      // Fields X of A and Y of B, in that order, give [B."Y"][A."X"]; a field Z without an alias
      // gives [Z].
      for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        text += it->Alias.empty() ? "[" + it->Field + "]" : "[" + it->Alias + ".\"" + it->Field + "\"]";
      // The object gives up its own binding before it takes the references as text.
      view->SetDataSet(nullptr);
      view->SetDataField({});
      view->SetDataSetName({});
      memo->SetText(text);
    } else {
      // An object without text can hold just one field, so the last one that has an alias wins;
      // with none the drop is not taken.
      const auto first = std::find_if(fields.rbegin(), fields.rend(), [](const auto& f) { return !f.Alias.empty(); });
      if (first == fields.rend()) return false;
      bind(*first);
    }
    if (k.Host) k.Host->Changed(object);
    return true;
  }
};

// Fields dropped on a master data band's caption go to its children by their IndexTag.
class TvqxInPlaceBandEditor final : public TvqxInPlaceEditor {
public:
  std::string_view Name() const override { return "TvqxInPlaceBandEditor"; }
  bool DropFields(TvqxComponent& band, const std::vector<TvqxDroppedTreeField>& fields,
                  const TvqxInPlaceContext& k) override {
    bool any = false;
    // Counts down without the unsigned index passing below zero. The field at index 0 goes to
    // children with IndexTag 1, index 1 to IndexTag 2, and so on; children sharing a tag all get
    // the field, and an IndexTag of 0 matches nothing.
    for (size_t n = fields.size(); n-- > 0;) {
      // A skipped field still uses up its number, so the others keep their children.
      if (fields[n].Alias.empty()) continue;
      for (TvqxComponent* child : band.Objects()) {
        auto* view = dynamic_cast<TvqxView*>(child);
        if (!view || child->IndexTag() != static_cast<std::int64_t>(n + 1)) continue;
        view->SetDataSet(band.Report() ? band.Report()->GetDataset(fields[n].Alias) : nullptr);
        view->SetDataField(fields[n].Field);
        any = true;
      }
    }
    // One notice for the band covers all the children bound by this drop.
    if (any && k.Host) k.Host->Changed(band);
    return any;
  }
};

// A text object's content on the clipboard: its text.
class TvqxInPlaceMemoCopyPasteEditor final : public TvqxInPlaceEditor {
public:
  std::string_view Name() const override { return "TvqxInPlaceMemoCopyPasteEditor"; }
  bool CopyContent(TvqxComponent& object, std::string& text) override {
    auto* memo = dynamic_cast<TvqxCustomMemoView*>(&object);
    if (!memo) return false;
    // Empty text counts as copied too, so the result tells whether the object holds text, not
    // whether there was some.
    text = memo->GetMemo().JoinedText();
    return true;
  }
  bool PasteContent(TvqxComponent& object, const std::string& text) override {
    auto* memo = dynamic_cast<TvqxCustomMemoView*>(&object);
    // The preview restriction is checked by TvqxInPlaceEditors before it calls this. No host is
    // passed in, so a caller that wants a repaint or an undo step has to go by the result.
    if (!memo || object.Restrictions().Contains(rfDontModify)) return false;
    memo->SetText(text);
    return true;
  }
};

// A picture's content on the clipboard: its image.
class TvqxInPlacePictureCopyPasteEditor final : public TvqxInPlaceEditor {
public:
  std::string_view Name() const override { return "TvqxInPlacePictureCopyPasteEditor"; }
  bool CopyPicture(TvqxComponent& object, std::string& bytes) override {
    auto* view = dynamic_cast<TvqxPictureView*>(&object);
    // An empty picture is nothing to copy, and the bytes stay untouched.
    if (!view || view->GetPicture().Empty()) return false;
    bytes = view->GetPicture().Bytes();
    return true;
  }
  bool PastePicture(TvqxComponent& object, const std::string& bytes) override {
    auto* view = dynamic_cast<TvqxPictureView*>(&object);
    if (!view || object.Restrictions().Contains(rfDontModify)) return false;
    // The bytes are loaded into a local picture first, so unreadable ones leave the object's own
    // picture in place.
    Picture picture;
    try {
      picture.LoadFromBytes(bytes);
    } catch (const std::exception&) {
      return false;  // nothing a picture can show
    }
    if (picture.Empty()) return false;
    view->SetPicture(std::move(picture));
    return true;
  }
};

// The registry holds plain function pointers; each instantiation supplies one for its editor
// class.
template <class E>
std::unique_ptr<TvqxInPlaceEditor> Make() {
  return std::make_unique<E>();
}

// Takes no mode, so where it is asked the restriction counts in the designer as well as in the
// preview.
bool Editable(const TvqxComponent& c) { return !c.Restrictions().Contains(rfDontEditInPreview); }

}  // namespace

int vqxFieldButtonSize(int ppi, double height) noexcept {
  // 96 ppi gives 16 and 144 ppi gives 24. A lower object shrinks the button only when it is above
  // 16: height 21 at 144 ppi gives 21, then 20, as the result is made even. At 96 ppi it stays 16
  // however low the object is.
  int size = static_cast<int>(std::nearbyint(ppi * 16.0 / 96));
  if (height < size && size > 16) size = static_cast<int>(height);
  return size - size % 2;
}

std::vector<TvqxComponent*> vqxReadingOrder(std::vector<TvqxComponent*> objects) {
  // Builds a text key that sorts like the number: the padding aligns the digits of values from 0
  // up to 999999.99, and the leading 0 or 1 puts negative values ahead of the rest.
  const auto part = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%c%9.2f", v >= 0 ? '1' : '0', std::fabs(v));
    return std::string(text);
  };
  // The top decides first, then the left. Tops of 10.001 and 10.004 both become 10.00, so such
  // objects are ordered by their lefts; full ties keep the order given.
  std::stable_sort(objects.begin(), objects.end(), [&](const TvqxComponent* a, const TvqxComponent* b) {
    return part(a->AbsTop()) + part(a->AbsLeft()) < part(b->AbsTop()) + part(b->AbsLeft());
  });
  return objects;
}

std::vector<TvqxInPlaceRegistration>& vqxInPlaceRegistrations() {
  // Built on the first call, so it is ready whichever start-up code registers first. Adding an
  // entry can move the others, so references to entries must not be kept across a registration.
  static std::vector<TvqxInPlaceRegistration> registry;
  return registry;
}

void vqxRegisterInPlaceEditor(const ClassInfo& cls, std::string_view editor, TvqxInPlaceEditorFactory factory,
                              TvqxEditorVisibility visibility) {
  // Nothing looks for duplicates: the same pair registered twice makes two entries.
  vqxInPlaceRegistrations().push_back({&cls, std::string(editor), factory, visibility});
}

void vqxSaveInPlaceVisibility(SettingsStore& store) {
  for (const TvqxInPlaceRegistration& r : vqxInPlaceRegistrations())
    store.WriteInteger(r.Class->Name(), r.Editor, static_cast<std::int32_t>(r.Visibility.Bits()));
}

void vqxLoadInPlaceVisibility(SettingsStore& store) {
  for (TvqxInPlaceRegistration& r : vqxInPlaceRegistrations()) {
    // The current visibility is the default, so an editor with no stored setting keeps what it was
    // registered with.
    const std::int32_t bits = store.ReadInteger(r.Class->Name(), r.Editor, static_cast<std::int32_t>(r.Visibility.Bits()));
    // A number outside 0 to 3 is ignored and the registration stays as it is.
    if (bits >= 0 && bits <= 3) r.Visibility = TvqxEditorVisibility::FromBits(static_cast<std::uint32_t>(bits));
  }
}

std::string vqxVisibilityText(TvqxEditorVisibility visibility) {
  std::string text = "[";
  if (visibility.Contains(evPreview)) text += "evPreview";
  // A length above 1 means evPreview was added after the bracket, so a comma is needed.
  if (visibility.Contains(evDesigner)) text += text.size() > 1 ? ",evDesigner" : "evDesigner";
  return text + "]";
}

void vqxRegisterStandardInPlaceEditors() {
  // A second call must add nothing, or each class would list its editors twice.
  static bool done = false;
  if (done) return;
  done = true;
  const TvqxEditorVisibility designer{evDesigner}, both{evPreview, evDesigner};
  // The order of these calls is the order in which editors of one class are asked. The name is
  // also the settings key and the key for sharing instances, so another spelling would lose stored
  // visibilities.
  vqxRegisterInPlaceEditor(TvqxMemoView::StaticClass(), "TvqxInPlaceDataFiledEditor", &Make<TvqxInPlaceDataFieldEditor>, designer);
  vqxRegisterInPlaceEditor(TvqxMemoView::StaticClass(), "TvqxInPlaceMemoEditor", &Make<TvqxInPlaceMemoEditor>, both);
  vqxRegisterInPlaceEditor(TvqxMemoView::StaticClass(), "TvqxInPlaceMemoCopyPasteEditor",
                           &Make<TvqxInPlaceMemoCopyPasteEditor>, both);
  vqxRegisterInPlaceEditor(TvqxPictureView::StaticClass(), "TvqxInPlaceDataFiledEditor",
                           &Make<TvqxInPlaceDataFieldEditor>, designer);
  vqxRegisterInPlaceEditor(TvqxPictureView::StaticClass(), "TvqxInPlacePictureCopyPasteEditor",
                           &Make<TvqxInPlacePictureCopyPasteEditor>, both);
  vqxRegisterInPlaceEditor(TvqxMasterData::StaticClass(), "TvqxInPlaceBandEditor", &Make<TvqxInPlaceBandEditor>, designer);
}

TvqxInPlaceEditors::TvqxInPlaceEditors(TvqxEditorVisibilityState mode) {
  std::map<std::string, TvqxInPlaceEditor*> shared;
  for (const TvqxInPlaceRegistration& r : vqxInPlaceRegistrations()) {
    if (!r.Visibility.Contains(mode)) continue;
    // Registrations with the same editor name share one instance, made by the first factory met;
    // text and picture objects thus use the same data-field editor. The reference into the map
    // lets the assignment below fill the slot.
    TvqxInPlaceEditor*& instance = shared[r.Editor];
    if (!instance) {
      FInstances.push_back(r.Factory());
      // The plain pointer stays valid when the vector grows, because only the owning pointers
      // move.
      instance = FInstances.back().get();
    }
    FByClass.emplace_back(r.Class, instance);
  }
}

std::vector<TvqxInPlaceEditor*> TvqxInPlaceEditors::EditorsOf(const TvqxComponent& object) const {
  // The editors registered for the object's own class, in registration order.
  std::vector<TvqxInPlaceEditor*> editors;
  // Compares the exact class, so an object of a derived class does not inherit the editors of its
  // base.
  for (const auto& [cls, editor] : FByClass)
    if (&object.ClassType() == cls) editors.push_back(editor);
  return editors;
}

bool TvqxInPlaceEditors::MouseDown(TvqxComponent& object, double x, double y, const TvqxInPlaceContext& k) const {
  for (TvqxInPlaceEditor* e : EditorsOf(object))
    if (e->MouseDown(object, x, y, k)) return true;
  return false;
}

bool TvqxInPlaceEditors::MouseUp(TvqxComponent& object, double x, double y, const TvqxInPlaceContext& k) const {
  for (TvqxInPlaceEditor* e : EditorsOf(object))
    if (e->MouseUp(object, x, y, k)) return true;
  return false;
}

bool TvqxInPlaceEditors::DropFields(TvqxComponent& object, const std::vector<TvqxDroppedTreeField>& fields,
                                    const TvqxInPlaceContext& k) const {
  for (TvqxInPlaceEditor* e : EditorsOf(object))
    if (e->DropFields(object, fields, k)) return true;
  return false;
}

bool TvqxInPlaceEditors::CopyContent(const std::vector<TvqxComponent*>& objects, std::string& text) const {
  text.clear();
  if (objects.size() == 1) {
    if (!Editable(*objects[0])) return false;
    for (TvqxInPlaceEditor* e : EditorsOf(*objects[0]))
      if (e->CopyContent(*objects[0], text)) return true;
    return false;
  }
  // Several objects: rows by their tops, columns by their lefts.
  bool any = false;
  // The first object of a row or column fixes its range, with the far end excluded. Say A has top
  // 0, height 20, left 0 and width 50, B has top 10 and left 60, and C has top 20 and left 0: B is
  // still in A's row but in a new column, and C starts a row, which gives A, TAB, B, CR LF, C.
  double rowTop = 0, rowBottom = 0, columnLeft = 0, columnRight = 0;
  for (TvqxComponent* c : vqxReadingOrder(objects)) {
    const double t = c->AbsTop(), l = c->AbsLeft();
    if (any) {
      if (t < rowTop || t >= rowBottom) {
        text += "\r\n";
        rowTop = t, rowBottom = t + c->Height();
        columnLeft = l, columnRight = l + c->Width();
      } else if (l < columnLeft || l >= columnRight) {
        text += "\t";
        columnLeft = l, columnRight = l + c->Width();
      }
    } else {
      rowTop = t, rowBottom = t + c->Height();
      columnLeft = l, columnRight = l + c->Width();
    }
    any = true;
    // An object that no editor can copy adds an empty value, and its separator keeps the others in
    // their cells.
    std::string value;
    for (TvqxInPlaceEditor* e : EditorsOf(*c))
      if (e->CopyContent(*c, value)) break;
    // A line end inside a value would read as a new row when pasted, so a CR LF within it becomes
    // one space.
    std::replace(value.begin(), value.end(), '\r', ' ');
    value.erase(std::remove(value.begin(), value.end(), '\n'), value.end());
    text += value;
  }
  // False here means the list of objects was empty.
  return any;
}

bool TvqxInPlaceEditors::CopyPicture(TvqxComponent& object, std::string& bytes) const {
  bytes.clear();
  if (!Editable(object)) return false;
  for (TvqxInPlaceEditor* e : EditorsOf(object))
    if (e->CopyPicture(object, bytes)) return true;
  return false;
}

bool TvqxInPlaceEditors::PastePicture(TvqxComponent& object, const std::string& bytes) const {
  // Empty bytes are refused before an editor is asked, so a paste cannot clear a picture.
  if (!Editable(object) || bytes.empty()) return false;
  for (TvqxInPlaceEditor* e : EditorsOf(object))
    if (e->PastePicture(object, bytes)) return true;
  return false;
}

bool TvqxInPlaceEditors::PasteContent(const std::vector<TvqxComponent*>& objects, const std::string& text) const {
  const auto paste = [this](TvqxComponent& c, const std::string& value) {
    if (!Editable(c)) return false;
    for (TvqxInPlaceEditor* e : EditorsOf(c))
      if (e->PasteContent(c, value)) return true;
    return false;
  };
  // A single object takes the whole text, with its TABs and line ends.
  if (objects.size() == 1) return paste(*objects[0], text);
  // Values by TAB, rows by line ends; a new row of objects takes the next line.
  StringList lines;
  lines.SetText(text);
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines) {
    std::vector<std::string> values;
    size_t from = 0;
    // Text after the last TAB is added below the loop, so a line ending in a TAB gives a last
    // empty value and an empty line gives one empty value.
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      values.push_back(line.substr(from, tab - from));
    values.push_back(line.substr(from));
    rows.push_back(std::move(values));
  }
  bool any = false;
  size_t row = 0, column = 0;
  double rowTop = 0, rowBottom = 0;
  bool first = true;
  for (TvqxComponent* c : vqxReadingOrder(objects)) {
    const double t = c->AbsTop();
    // The same row test as in CopyContent, so a copied group finds its rows again.
    if (!first && (t < rowTop || t >= rowBottom)) {
      ++row;
      column = 0;
    }
    if (first || t < rowTop || t >= rowBottom) rowTop = t, rowBottom = t + c->Height();
    first = false;
    // An object with no value left for it keeps its content instead of being emptied.
    if (row >= rows.size() || column >= rows[row].size()) continue;
    // The paste stands before the || so that it runs even after an earlier success. The column
    // moves on even when the object refuses, which keeps the next values with their objects.
    any = paste(*c, rows[row][column++]) || any;
  }
  return any;
}

}  // namespace vqx
