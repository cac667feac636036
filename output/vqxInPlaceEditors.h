#pragma once
// In-place editors: small tools that act on a report object where it is shown, in the
// designer's workspace and in the preview. They are registered per object class with where
// each may be shown (preview, designer or both); a host builds the editors of its kind and
// asks them, by the object under the mouse, to handle clicks, drops and content copies. What
// needs a window (the text control, the field list) the host provides through TvqxInPlaceHost.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxSet.h"
#include "report/vqxTypes.h"

namespace vqx {

class ClassInfo;
class SettingsStore;
class TvqxComponent;
class TvqxReport;

enum TvqxEditorVisibilityState : std::uint8_t { evPreview, evDesigner };
using TvqxEditorVisibility = SetOf<TvqxEditorVisibilityState>;
enum class TvqxCopyPasteType : std::uint8_t { cptDefault, cptText, cptImage, cptNative };

// A field of the data tree being dropped: the data set's alias in the report (empty when it
// has none) and the field.
struct TvqxDroppedTreeField {
  std::string Alias;
  std::string Field;
};

// What the editors need from the window they work in.
class TvqxInPlaceHost {
public:
  virtual ~TvqxInPlaceHost() = default;
  // Shows a text control over `rect` (device pixels) holding `text`; it calls `done` with the
  // new text when the user ended with changes, or never when the edit was cancelled.
  virtual void EditText(const TvqxRect& rect, const std::string& text, bool wordWrap,
                        std::function<void(const std::string&)> done) = 0;
  // Shows a list of `items` under `rect`; `chosen` gets the index picked.
  virtual void ChooseFrom(const TvqxRect& rect, const std::vector<std::string>& items, int current,
                          std::function<void(int)> chosen) = 0;
  // The change was made: the host repaints and (designer) takes the undo step.
  virtual void Changed(TvqxComponent& object) = 0;
};

// What an editor is told about the moment: where the page lies on the host, and the mode.
struct TvqxInPlaceContext {
  TvqxInPlaceHost* Host = nullptr;
  double OffsetX = 0, OffsetY = 0, Scale = 1;
  int DevicePPI = 96;
  bool TextTool = false;       // the workspace's text tool is down
  bool Alt = false;            // the preview edits with Alt held
  bool EditRestricted = false; // the host forbids content changes
  TvqxEditorVisibilityState Mode = evDesigner;
};

class TvqxInPlaceEditor {
public:
  virtual ~TvqxInPlaceEditor() = default;
  virtual std::string_view Name() const = 0;
  // Mouse events at (x, y) in device pixels over `object`; true when handled.
  virtual bool MouseDown(TvqxComponent&, double /*x*/, double /*y*/, const TvqxInPlaceContext&) { return false; }
  virtual bool MouseUp(TvqxComponent&, double /*x*/, double /*y*/, const TvqxInPlaceContext&) { return false; }
  // Fields of the data tree dropped on the object; true when taken.
  virtual bool DropFields(TvqxComponent&, const std::vector<TvqxDroppedTreeField>&, const TvqxInPlaceContext&) {
    return false;
  }
  // The rectangle that reacts to the mouse, relative to the object's own (device pixels).
  virtual TvqxRect ActiveRect(const TvqxComponent&, const TvqxInPlaceContext&) const { return {}; }
  virtual bool CopyContent(TvqxComponent&, std::string& /*text*/) { return false; }
  virtual bool PasteContent(TvqxComponent&, const std::string& /*text*/) { return false; }
  // Picture content as the bytes of a picture file (any format the pictures read).
  virtual bool CopyPicture(TvqxComponent&, std::string& /*bytes*/) { return false; }
  virtual bool PastePicture(TvqxComponent&, const std::string& /*bytes*/) { return false; }
};

// The registry: editor kinds per object class, with their visibility; process-wide, filled
// at start-up by the object modules.
using TvqxInPlaceEditorFactory = std::unique_ptr<TvqxInPlaceEditor> (*)();
struct TvqxInPlaceRegistration {
  const ClassInfo* Class;
  std::string Editor;  // the editor's name
  TvqxInPlaceEditorFactory Factory;
  TvqxEditorVisibility Visibility;
};
void vqxRegisterInPlaceEditor(const ClassInfo& cls, std::string_view editor, TvqxInPlaceEditorFactory factory,
                              TvqxEditorVisibility visibility = {evPreview, evDesigner});
std::vector<TvqxInPlaceRegistration>& vqxInPlaceRegistrations();
// The visibilities as settings: a section per object class, a number (0 to 3) per editor.
void vqxSaveInPlaceVisibility(SettingsStore& store);
void vqxLoadInPlaceVisibility(SettingsStore& store);
// A visibility as its state names: "[evPreview,evDesigner]", "[]" for none.
std::string vqxVisibilityText(TvqxEditorVisibility visibility);
// The editors of text and picture objects and master data bands; once per process.
void vqxRegisterStandardInPlaceEditors();

// The editors one host uses: those whose visibility holds its mode.
class TvqxInPlaceEditors {
public:
  explicit TvqxInPlaceEditors(TvqxEditorVisibilityState mode);
  // The editors of `object`'s class (most specific registrations first); empty for none.
  std::vector<TvqxInPlaceEditor*> EditorsOf(const TvqxComponent& object) const;
  bool MouseDown(TvqxComponent& object, double x, double y, const TvqxInPlaceContext& context) const;
  bool MouseUp(TvqxComponent& object, double x, double y, const TvqxInPlaceContext& context) const;
  bool DropFields(TvqxComponent& object, const std::vector<TvqxDroppedTreeField>& fields,
                  const TvqxInPlaceContext& context) const;
  // The content of one object, or of several as rows and columns (TAB and CR LF).
  bool CopyContent(const std::vector<TvqxComponent*>& objects, std::string& text) const;
  bool PasteContent(const std::vector<TvqxComponent*>& objects, const std::string& text) const;
  // The picture of one object, as picture file bytes.
  bool CopyPicture(TvqxComponent& object, std::string& bytes) const;
  bool PastePicture(TvqxComponent& object, const std::string& bytes) const;

private:
  std::vector<std::pair<const ClassInfo*, TvqxInPlaceEditor*>> FByClass;
  std::vector<std::unique_ptr<TvqxInPlaceEditor>> FInstances;  // one per editor kind
};

// The drop-down button's size at `ppi` for an object `height` device pixels high.
int vqxFieldButtonSize(int ppi, double height) noexcept;
// Objects in reading order for group copy and paste: rows top to bottom, left to right.
std::vector<TvqxComponent*> vqxReadingOrder(std::vector<TvqxComponent*> objects);

}  // namespace vqx
