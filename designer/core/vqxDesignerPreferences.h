#pragma once
// What the designer window keeps from one run to the next, in the section
// "Form5.TvqxDesignerForm" of the report's settings store: read when a window is created,
// written when it is destroyed.

#include <cstdint>
#include <string>

#include "platform/vqxColor.h"

namespace vqx {

class SettingsStore;
class TvqxDesignSession;

struct TvqxDesignerPreferences {
  static constexpr const char* kSection = "Form5.TvqxDesignerForm";

  double Scale = 1;
  bool ShowGrid = true, GridAlign = true;
  bool ShowRulers = true, ShowGuides = true, StickToGuides = true, GuidesAsAnchor = true;
  double Grid1 = 0.1, Grid2 = 0.1, Grid3 = 4, Grid4 = 4;
  std::int32_t Units = 0;
  std::string ScriptFontName = "Courier New";
  std::int32_t ScriptFontSize = 10;
  std::string MemoFontName = "Arial";
  std::int32_t MemoFontSize = 10;
  bool UseObjectFont = true;
  std::int32_t WorkspaceColor = static_cast<std::int32_t>(clWindow);
  std::int32_t ToolsColor = static_cast<std::int32_t>(clWindow);
  bool GridLCD = false;
  bool EditAfterInsert = false;
  bool LocalizedOI = false;
  std::string RecentFiles;
  bool FreeBands = false;
  std::int32_t BandsGap = 4;
  bool ShowBandCaptions = true;
  bool DropFields = true;
  bool ShowStartup = true;
  std::string WatchList;
  std::int32_t TabStops = 2;
  bool ShowInCodeComplition = true;

  void Read(SettingsStore& store);
  void Write(SettingsStore& store) const;
  // Between the preferences and the session's own settings (units, grids, bands, recent files).
  void ApplyTo(TvqxDesignSession& session) const;
  void TakeFrom(const TvqxDesignSession& session);
};

}  // namespace vqx
