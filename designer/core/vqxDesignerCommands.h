#pragma once
// The designer's commands as one table: name, caption, menu category, shortcut, when each is
// enabled, and what it does where that needs no window (the window runs the dialogs of the
// others itself).

#include <cstdint>
#include <span>
#include <string_view>

namespace vqx {

class TvqxDesignSession;

enum class TvqxDesignerCommand : std::uint8_t {
  NewItem, NewReport, NewPage, NewDialog, Open, Save, SaveAs, Preview, PageSettings, Exit,
  Undo, Redo, Cut, Copy, CopyContent, Paste, Delete, DeletePage, SelectAll, SelectAllOfType,
  SelectAllOfTypeOnPage, Edit, BringToFront, SendToBack, Group, Ungroup, Find, Replace, FindNext,
  ReportData, Variables, ReportStyles, ReportOptions, ShowRulers, ShowGuides, DeleteGuides,
  Options, EdConfig, HelpContents, About, StandardTB, TextTB, FrameTB, AlignTB, ExtraTB,
  InspectorTB, DataTreeTB, ReportTreeTB, Toolbars,
};

enum class TvqxCommandCategory : std::uint8_t { File, Edit, Report, View, Help, Toolbars };

struct TvqxDesignerCommandInfo {
  TvqxDesignerCommand Command;
  std::string_view Name;      // the action's name, also its key in the UI string table
  std::string_view Caption;   // built-in English caption
  TvqxCommandCategory Category;
  std::string_view Shortcut;  // "Ctrl+O"; empty for none
  bool (*Enabled)(const TvqxDesignSession& session);
  void (*Run)(TvqxDesignSession& session);  // null: the window runs it
};

std::span<const TvqxDesignerCommandInfo> vqxDesignerCommands() noexcept;
const TvqxDesignerCommandInfo& vqxDesignerCommandInfo(TvqxDesignerCommand command) noexcept;
const TvqxDesignerCommandInfo* vqxFindDesignerCommand(std::string_view name) noexcept;
bool vqxDesignerCommandEnabled(const TvqxDesignSession& session, TvqxDesignerCommand command);
// Runs a command that needs no window when it is enabled; false when it is the window's.
bool vqxRunDesignerCommand(TvqxDesignSession& session, TvqxDesignerCommand command);

}  // namespace vqx
