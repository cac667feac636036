/*
 * Describes the designer's commands in one constant table and answers lookups, enabled checks and
 * run requests from it. Small predicates read the session's selection, page and undo state or the
 * global designer restrictions, and the table stores them as function pointers beside the action
 * to run. A request goes from the enumeration value to its row by index, then through the row's
 * Enabled test, and last to its Run function. The module keeps no state of its own, so each answer
 * reflects the session at the moment of the call.
 */
#include "designer/core/vqxDesignerCommands.h"

#include "designer/core/vqxDesignSession.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

using C = TvqxDesignerCommand;
using K = TvqxCommandCategory;
using S = TvqxDesignSession;

bool Always(const S&) { return true; }
bool OnPage(const S& s) { return s.Page() != nullptr; }
// Something other than the page or the report is selected.
bool ObjectSelected(const S& s) {
  // The selection can hold the page or the report itself, and neither counts here. With only the
  // page selected the answer is false, with the page and one memo it is true, and an empty
  // selection gives false.
  for (const TvqxComponent* c : s.SelectedObjects())
    if (c != s.Page() && c != &s.Report()) return true;
  return false;
}
// The count alone would also accept a lone page or report, so ObjectSelected has to agree.
bool SingleObject(const S& s) { return s.SelectedObjects().Count() == 1 && ObjectSelected(s); }
// The restriction is a template argument, so each instance is a plain function of the type that
// Enabled points to. The session plays no part, and the restriction is looked up at each call
// rather than when the table is built.
template <TvqxDesignerRestriction R>
bool Allowed(const S&) {
  return vqxDesignerAllows(R);
}
// Save needs unsaved changes as well as permission, while the Save As row tests the permission
// alone and so stays enabled for an unmodified report.
bool CanSave(const S& s) { return s.Modified() && vqxDesignerAllows(drDontSaveReport); }
// The cast gives null both for a missing page and for a page of another kind, such as a dialog, so
// either one disables the command before the restriction is asked.
bool OnReportPage(const S& s) {
  return dynamic_cast<const TvqxReportPage*>(s.Page()) && vqxDesignerAllows(drDontChangePageOptions);
}
// Without a current page this is true whatever the session's undo state is. Redo has no such
// exception.
bool CanUndo(const S& s) { return !s.Page() || s.CanUndo(); }
bool CanRedo(const S& s) { return s.CanRedo(); }
bool CanPaste(const S& s) { return s.PasteAvailable(); }
bool CanDeletePage(const S& s) { return s.CanDeletePage(); }
bool CanFindNext(const S& s) { return !s.Search().Text.empty(); }
bool Several(const S& s) { return s.SelectedObjects().Count() > 1; }

// CheckModified() has to come first, because NewReport() runs only if it returns true. On false
// the current report stays open.
void RunNewReport(S& s) {
  if (s.CheckModified()) s.NewReport();
}

// A row's position is its key, so a new command goes at the same place here and in the
// enumeration. A null Run leaves the action to the window, though Enabled must still be set
// because it is called without a null check. The lambdas capture nothing, which lets them convert
// to plain function pointers in a constant table.
constexpr TvqxDesignerCommandInfo kCommands[] = {
    {C::NewItem, "NewItemCmd", "New...", K::File, "", &Allowed<drDontCreateReport>, nullptr},
    {C::NewReport, "NewReportCmd", "New Report", K::File, "", &Allowed<drDontCreateReport>, &RunNewReport},
    {C::NewPage, "NewPageCmd", "New Page", K::File, "", &Allowed<drDontCreatePage>, [](S& s) { s.NewPage(); }},
    {C::NewDialog, "NewDialogCmd", "New Dialog", K::File, "", &Allowed<drDontCreatePage>,
     [](S& s) { s.NewDialog(); }},
    {C::Open, "OpenCmd", "Open...", K::File, "Ctrl+O", &Allowed<drDontLoadReport>, nullptr},
    {C::Save, "SaveCmd", "Save", K::File, "Ctrl+S", &CanSave, nullptr},
    {C::SaveAs, "SaveAsCmd", "Save As...", K::File, "", &Allowed<drDontSaveReport>, nullptr},
    {C::Preview, "PreviewCmd", "Preview", K::File, "Ctrl+P", &Allowed<drDontPreviewReport>, nullptr},
    {C::PageSettings, "PageSettingsCmd", "Page Settings...", K::File, "", &OnReportPage, nullptr},
    {C::Exit, "ExitCmd", "Exit", K::File, "Alt+X", &Always, nullptr},
    {C::Undo, "UndoCmd", "Undo", K::Edit, "Ctrl+Z", &CanUndo, [](S& s) { s.Undo(); }},
    {C::Redo, "RedoCmd", "Redo", K::Edit, "", &CanRedo, [](S& s) { s.Redo(); }},
    {C::Cut, "CutCmd", "Cut", K::Edit, "Ctrl+X", &ObjectSelected, [](S& s) { s.Cut(); }},
    {C::Copy, "CopyCmd", "Copy", K::Edit, "Ctrl+C", &ObjectSelected, [](S& s) { s.Copy(); }},
    {C::CopyContent, "CopyContentCmd", "Copy Content", K::Edit, "Ctrl+Alt+C", &ObjectSelected, nullptr},
    {C::Paste, "PasteCmd", "Paste", K::Edit, "Ctrl+V", &CanPaste, [](S& s) { s.Paste(); }},
    {C::Delete, "DeleteCmd", "Delete", K::Edit, "", &ObjectSelected, [](S& s) { s.DeleteSelection(); }},
    {C::DeletePage, "DeletePageCmd", "Delete Page", K::Edit, "", &CanDeletePage, [](S& s) { s.DeletePage(); }},
    {C::SelectAll, "SelectAllCmd", "Select All", K::Edit, "Ctrl+A", &Always, [](S& s) { s.SelectAll(); }},
    {C::SelectAllOfType, "SelectAllOfTypeCmd", "Select same type on Parent", K::Edit, "", &SingleObject,
     [](S& s) { s.SelectAllOfType(true); }},
    {C::SelectAllOfTypeOnPage, "SelectAllOfTypeOnPageCmd", "Select same type on Page", K::Edit, "", &SingleObject,
     [](S& s) { s.SelectAllOfType(false); }},
    {C::Edit, "EditCmd", "Edit...", K::Edit, "", &ObjectSelected, nullptr},
    {C::BringToFront, "BringToFrontCmd", "Bring to Front", K::Edit, "", &ObjectSelected,
     [](S& s) { s.BringToFront(); }},
    {C::SendToBack, "SendToBackCmd", "Send to Back", K::Edit, "", &ObjectSelected, [](S& s) { s.SendToBack(); }},
    {C::Group, "GroupCmd", "Group", K::Edit, "", &Several, nullptr},
    {C::Ungroup, "UngroupCmd", "Ungroup", K::Edit, "", &ObjectSelected, nullptr},
    {C::Find, "FindCmd", "Find...", K::Edit, "Ctrl+F", &Always, nullptr},
    {C::Replace, "ReplaceCmd", "Replace...", K::Edit, "Ctrl+R", &Always, nullptr},
    {C::FindNext, "FindNextCmd", "Find Next", K::Edit, "F3", &CanFindNext, [](S& s) { s.FindNext(); }},
    {C::ReportData, "ReportDataCmd", "Data...", K::Report, "", &Allowed<drDontEditReportData>, nullptr},
    {C::Variables, "VariablesCmd", "Variables...", K::Report, "", &Allowed<drDontEditVariables>, nullptr},
    {C::ReportStyles, "ReportStylesCmd", "Styles...", K::Report, "", &Always, nullptr},
    {C::ReportOptions, "ReportOptionsCmd", "Options...", K::Report, "", &Allowed<drDontChangeReportOptions>,
     nullptr},
    {C::ShowRulers, "ShowRulersCmd", "Rulers", K::View, "", &Always, nullptr},
    {C::ShowGuides, "ShowGuidesCmd", "Guides", K::View, "", &Always, nullptr},
    {C::DeleteGuides, "DeleteGuidesCmd", "Delete Guides", K::View, "", &OnPage, nullptr},
    {C::Options, "OptionsCmd", "Options...", K::View, "", &Always, nullptr},
    {C::EdConfig, "EdConfigCmd", "Editors configurator ..", K::View, "", &Always, nullptr},
    {C::HelpContents, "HelpContentsCmd", "Help Contents...", K::Help, "F1", &Always, nullptr},
    {C::About, "AboutCmd", "About Velquin...", K::Help, "", &Always, nullptr},
    {C::StandardTB, "StandardTBCmd", "Standard", K::Toolbars, "", &Always, nullptr},
    {C::TextTB, "TextTBCmd", "Text", K::Toolbars, "", &Always, nullptr},
    {C::FrameTB, "FrameTBCmd", "Frame", K::Toolbars, "", &Always, nullptr},
    {C::AlignTB, "AlignTBCmd", "Alignment Palette", K::Toolbars, "", &Always, nullptr},
    {C::ExtraTB, "ExtraTBCmd", "Extra Tools", K::Toolbars, "", &Always, nullptr},
    {C::InspectorTB, "InspectorTBCmd", "Object Inspector", K::Toolbars, "F11", &Always, nullptr},
    {C::DataTreeTB, "DataTreeTBCmd", "Data Tree", K::Toolbars, "", &Always, nullptr},
    {C::ReportTreeTB, "ReportTreeTBCmd", "Report Tree", K::Toolbars, "", &Always, nullptr},
    {C::Toolbars, "ToolbarsCmd", "Toolbars", K::View, "", &Always, nullptr},
};

// The table is indexed by the enumeration.
constexpr bool InEnumOrder() {
  // With the Undo and Redo rows swapped, index 10 would hold the command of value 11 and the build
  // would stop at the assertion below. Without this check, a misplaced row would silently run
  // another command's action.
  for (size_t i = 0; i < std::size(kCommands); ++i)
    if (static_cast<size_t>(kCommands[i].Command) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "the command table follows TvqxDesignerCommand");

}  // namespace

std::span<const TvqxDesignerCommandInfo> vqxDesignerCommands() noexcept { return kCommands; }

// The value is used directly as an index with no range check, so callers must pass a real
// enumerator and not a number cast from elsewhere.
const TvqxDesignerCommandInfo& vqxDesignerCommandInfo(TvqxDesignerCommand command) noexcept {
  return kCommands[static_cast<size_t>(command)];
}

// The match is exact and case-sensitive, on the action name such as "OpenCmd" and not on the
// caption. The pointer refers to the static table, so it stays valid and must not be freed. An
// unknown name gives null, which vqxDesignerText relies on to go on to its last fallback.
const TvqxDesignerCommandInfo* vqxFindDesignerCommand(std::string_view name) noexcept {
  for (const TvqxDesignerCommandInfo& c : kCommands)
    if (c.Name == name) return &c;
  return nullptr;
}

bool vqxDesignerCommandEnabled(const TvqxDesignSession& session, TvqxDesignerCommand command) {
  return vqxDesignerCommandInfo(command).Enabled(session);
}

bool vqxRunDesignerCommand(TvqxDesignSession& session, TvqxDesignerCommand command) {
  const TvqxDesignerCommandInfo& info = vqxDesignerCommandInfo(command);
  // This test precedes the enabled check, so false means that the window has to act, even if the
  // command is disabled at the moment. The caller must then check the enabled state itself.
  if (!info.Run) return false;
  // A disabled command is skipped but still reported as handled. New Report under
  // drDontCreateReport does nothing and returns true, so true is no proof that the action took
  // place.
  if (info.Enabled(session)) info.Run(session);
  return true;
}

}  // namespace vqx
