#pragma once
// The designer's registries of what other libraries contribute: the object palette (classes
// to insert, by category, with the flags that choose a variant) and the component editors
// behind an object's "Edit..." and its context-menu switches.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxSet.h"

namespace vqx {

class ClassInfo;
class TvqxComponent;
class TvqxDesignSession;

// Where an object may be inserted.
enum TvqxObjectCategory : std::uint8_t { ctData, ctReport, ctDialog, ctDMP, ctNone };
using TvqxObjectCategories = SetOf<TvqxObjectCategory>;

struct TvqxObjectItem {
  const ClassInfo* Class = nullptr;  // null: a category header
  std::string Icon;                  // the icon's name
  std::string Hint;                  // a UI string key or the text itself
  std::string Category;              // the category it belongs to (empty: a button of its own)
  std::uint16_t Flags = 0;           // passed to the class's design-time constructor
  TvqxObjectCategories Categories{ctReport};
};

// A category header; registering a name already there changes nothing.
void vqxRegisterPaletteCategory(std::string_view name, std::string_view icon, std::string_view hint);
void vqxRegisterPaletteObject(const ClassInfo& cls, std::string_view icon, std::string_view hint,
                              std::string_view category = {}, std::uint16_t flags = 0,
                              TvqxObjectCategories categories = {ctReport});
void vqxUnregisterPaletteObject(const ClassInfo& cls);
const std::vector<TvqxObjectItem>& vqxPaletteObjects();

// A switch the component editor puts in the object's context menu.
struct TvqxComponentMenuItem {
  std::string Caption;
  bool Checked = false;
  std::function<void()> Toggle;
  bool Checkable = true;  // false: a plain command ("Add row after")  // changes the object (nothing with rfDontModify)
};

class TvqxComponentEditor {
public:
  TvqxComponentEditor(TvqxComponent& component, TvqxDesignSession& session) noexcept
      : FComponent(component), FSession(session) {}
  virtual ~TvqxComponentEditor() = default;
  TvqxComponent& Component() const noexcept { return FComponent; }
  TvqxDesignSession& Session() const noexcept { return FSession; }
  // The context menu's switches for this object.
  virtual std::vector<TvqxComponentMenuItem> MenuItems() { return {}; }
  // The items act on the whole selection (joining cells), so they are offered while several
  // objects are selected, this one first.
  virtual bool ForSelection() const { return false; }

private:
  TvqxComponent& FComponent;
  TvqxDesignSession& FSession;
};

using TvqxComponentEditorFactory = std::unique_ptr<TvqxComponentEditor> (*)(TvqxComponent&, TvqxDesignSession&);
void vqxRegisterComponentEditor(const ClassInfo& cls, TvqxComponentEditorFactory factory);
// The editor of the most specific registered class the object inherits from, or null.
std::unique_ptr<TvqxComponentEditor> vqxCreateComponentEditor(TvqxComponent& component, TvqxDesignSession& session);
// The designer's own palette entries and component editors; once per process.
void vqxRegisterStandardDesignObjects();

}  // namespace vqx
