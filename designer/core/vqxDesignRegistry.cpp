/*
 * Keeps the process-wide lists behind the object palette and the component editors, and fills them
 * with the designer's standard entries. Palette entries keep their order of registration, and a
 * category header is an entry without a class. Editors are registered per class and looked up by
 * inheritance, so one registered for a base class serves its descendants until a closer one
 * exists. The general editor defined here builds menu switches from the properties that an
 * object's class publishes.
 */
#include "designer/core/vqxDesignRegistry.h"

#include <algorithm>

#include "base/vqxReflection.h"
#include "designer/core/vqxDesignSession.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPictureView.h"
#include "report/vqxShapeView.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxBand.h"

namespace vqx {
namespace {

// The list lives inside the function so that it exists by the time another library's static
// initialiser registers something.
std::vector<TvqxObjectItem>& Palette() {
  static std::vector<TvqxObjectItem> items;
  return items;
}

struct EditorEntry {
  const ClassInfo* Class;
  TvqxComponentEditorFactory Factory;
};
std::vector<EditorEntry>& Editors() {
  static std::vector<EditorEntry> editors;
  return editors;
}

// The context menu's switches: each is shown for objects whose class publishes the Boolean
// property, in this order.
struct Switch {
  const char* Caption;
  const char* Property;
};
// A new row is enough to offer another switch: classes without a writable Boolean property of that
// name simply do not show it. The second text has to match the published property name.
constexpr Switch kSwitches[] = {
    {"Stretch", "Stretched"},
    {"Auto Width", "AutoWidth"},
    {"Word Wrap", "WordWrap"},
    {"Hide Zeros", "HideZeros"},
    {"Auto Size", "AutoSize"},
    {"Center", "Center"},
    {"Keep Aspect Ratio", "KeepAspectRatio"},
    {"Allow Split", "AllowSplit"},
    {"Keep Child Together", "KeepChild"},
    {"Print Child If Invisible", "PrintChildIfInvisible"},
    {"Start New Page", "StartNewPage"},
    {"Print If Detail Empty", "PrintIfDetailEmpty"},
    {"Footer After Each Row", "FooterAfterEach"},
    {"Keep Footer", "KeepFooter"},
    {"Keep Header", "KeepHeader"},
    {"Keep Together", "KeepTogether"},
    {"Reprint On New Page", "ReprintOnNewPage"},
    {"Print On First Page", "PrintOnFirstPage"},
    {"Print On Last Page", "PrintOnLastPage"},
    {"Drill Down", "DrillDown"},
    {"Reset Page Numbers", "ResetPageNumbers"},
};

// The switches any object shows for the Boolean properties it publishes.
class TvqxSwitchesEditor final : public TvqxComponentEditor {
public:
  using TvqxComponentEditor::TvqxComponentEditor;
  std::vector<TvqxComponentMenuItem> MenuItems() override {
    std::vector<TvqxComponentMenuItem> items;
    TvqxComponent& c = Component();
    for (const Switch& s : kSwitches) {
      const PropInfo* p = c.ClassType().FindProperty(s.Property);
      if (!p || p->Kind != PropKind::Boolean || p->ReadOnly) continue;
      // The value is read when the menu is built, and the click writes its opposite. An item built
      // while the property was true sets false, however often it runs. The component is captured
      // by reference, so it has to outlive the item.
      const bool on = p->Get(c).ToBool();
      // The menu outlives this editor: the item holds the session, not the editor.
      items.push_back({s.Caption, on, [&c, p, on, &session = Session()] {
                         // The restriction is checked at the click, not when the menu is built, so
                         // the item is still shown for a locked object but does nothing.
                         if (c.Restrictions().Contains(rfDontModify)) return;
                         p->Set(c, Variant(!on));
                         session.SetModifiedBy(true, TvqxModifier::Window);
                       }});
    }
    return items;
  }
};

}  // namespace

void vqxRegisterPaletteCategory(std::string_view name, std::string_view icon, std::string_view hint) {
  // A family registered again keeps its one header.
  for (const TvqxObjectItem& i : Palette())
    if (!i.Class && i.Category == name) return;
  TvqxObjectItem item;
  item.Icon = icon;
  item.Hint = hint;
  item.Category = name;
  Palette().push_back(std::move(item));
}

// Entries are not checked for duplicates, because one class may appear several times with
// different flags, as the line and shape variants do.
void vqxRegisterPaletteObject(const ClassInfo& cls, std::string_view icon, std::string_view hint,
                              std::string_view category, std::uint16_t flags, TvqxObjectCategories categories) {
  TvqxObjectItem item;
  item.Class = &cls;
  item.Icon = icon;
  item.Hint = hint;
  item.Category = category;
  item.Flags = flags;
  item.Categories = categories;
  Palette().push_back(std::move(item));
}

void vqxUnregisterPaletteObject(const ClassInfo& cls) {
  // Removes all variants of the class at once; category headers have no class and stay, even when
  // nothing is left under them.
  std::erase_if(Palette(), [&](const TvqxObjectItem& i) { return i.Class == &cls; });
}

const std::vector<TvqxObjectItem>& vqxPaletteObjects() { return Palette(); }

void vqxRegisterComponentEditor(const ClassInfo& cls, TvqxComponentEditorFactory factory) {
  Editors().push_back({&cls, factory});
}

std::unique_ptr<TvqxComponentEditor> vqxCreateComponentEditor(TvqxComponent& component, TvqxDesignSession& session) {
  // The most specific class wins: the one the others are ancestors of.
  const EditorEntry* best = nullptr;
  // Editors are not combined: a closer one replaces the general one entirely. Registering an
  // editor for picture objects would therefore take the standard switches from them unless that
  // editor offers them itself. An object with no matching entry gets null.
  for (const EditorEntry& e : Editors())
    if (component.InheritsFrom(*e.Class) && (!best || e.Class->InheritsFrom(*best->Class))) best = &e;
  return best ? best->Factory(component, session) : nullptr;
}

void vqxRegisterStandardDesignObjects() {
  // Palette objects and editors are appended without a duplicate check, so a second run would
  // double them.
  static bool done = false;
  if (done) return;
  done = true;
  const TvqxObjectCategories reportAndData{ctReport, ctData};
  vqxRegisterPaletteObject(TvqxMemoView::StaticClass(), "memo", "Text", {}, 0, reportAndData);
  vqxRegisterPaletteObject(TvqxPictureView::StaticClass(), "picture", "Picture");
  vqxRegisterPaletteObject(TvqxSubreport::StaticClass(), "subreport", "Subreport", {}, 0, {ctReport, ctDMP});
  vqxRegisterPaletteObject(TvqxSysMemoView::StaticClass(), "memo", "System text");
  vqxRegisterPaletteCategory("Draw", "shape", "Draw");
  // These three entries create the same class; the last argument tells the variants apart.
  vqxRegisterPaletteObject(TvqxLineView::StaticClass(), "line", "Line", "Draw", 0);
  vqxRegisterPaletteObject(TvqxLineView::StaticClass(), "line", "Diagonal line", "Draw", 1);
  vqxRegisterPaletteObject(TvqxLineView::StaticClass(), "line", "Arrow", "Draw", 2);
  const char* shapes[] = {"Rectangle", "Rounded rectangle", "Ellipse", "Triangle", "Diamond"};
  // The loop index is both the place in the list of names and the flag passed on, so "Triangle"
  // gets 3. Reordering the names would pair them with other flags.
  for (std::uint16_t i = 0; i < 5; ++i)
    vqxRegisterPaletteObject(TvqxShapeView::StaticClass(), "shape", shapes[i], "Draw", i);
  // The data page's sources: databases and their queries, and tables read from files.
  const TvqxObjectCategories data{ctData};
  vqxRegisterPaletteObject(TvqxSQLiteDatabase::StaticClass(), "data", "SQLite database", {}, 0, data);
  vqxRegisterPaletteObject(TvqxSQLiteQuery::StaticClass(), "field", "SQLite query", {}, 0, data);
  vqxRegisterPaletteObject(TvqxCSVTable::StaticClass(), "table", "CSV table", {}, 0, data);
  vqxRegisterPaletteObject(TvqxDBFTable::StaticClass(), "table", "DBF table", {}, 0, data);
  vqxRegisterComponentEditor(TvqxComponent::StaticClass(),
                             [](TvqxComponent& c, TvqxDesignSession& s) -> std::unique_ptr<TvqxComponentEditor> {
                               // The return type is spelled out because the factory is a plain
                               // function pointer returning the base editor; a deduced type would
                               // be a pointer to the derived one and would not convert.
                               return std::make_unique<TvqxSwitchesEditor>(c, s);
                             });
}

}  // namespace vqx
