/*
 * Moves the designer's settings between a settings store, a TvqxDesignerPreferences value and a
 * design session. One table pairs store keys with pointers to members, and Read and Write both
 * walk it with a visitor that picks the store call by the member's type. Read then repairs the
 * grid steps, units and scale. ApplyTo and TakeFrom exchange a subset with the session and do not
 * touch the store, so TakeFrom must run before Write if the session's current values are to be
 * saved.
 */
#include "designer/core/vqxDesignerPreferences.h"

#include <variant>

#include "designer/core/vqxDesignSession.h"
#include "platform/vqxSettings.h"

namespace vqx {
namespace {

using P = TvqxDesignerPreferences;
using Member = std::variant<double P::*, bool P::*, std::int32_t P::*, std::string P::*>;

// The variant remembers the member's type along with its place. A preference of a fifth type needs
// a new alternative in Member and an overload in both Reader and Writer, or std::visit will not
// compile.
struct Entry {
  const char* Key;
  Member Field;
};

// A member without a row here is neither read nor written. The strings are the stored keys, so
// changing one, even its spelling, loses touch with values already saved under it.
constexpr Entry kEntries[] = {
    {"Scale", &P::Scale},
    {"ShowGrid", &P::ShowGrid},
    {"GridAlign", &P::GridAlign},
    {"ShowRulers", &P::ShowRulers},
    {"ShowGuides", &P::ShowGuides},
    {"StickToGuides", &P::StickToGuides},
    {"GuidesAsAnchor", &P::GuidesAsAnchor},
    {"Grid1", &P::Grid1},
    {"Grid2", &P::Grid2},
    {"Grid3", &P::Grid3},
    {"Grid4", &P::Grid4},
    {"Units", &P::Units},
    {"ScriptFontName", &P::ScriptFontName},
    {"ScriptFontSize", &P::ScriptFontSize},
    {"MemoFontName", &P::MemoFontName},
    {"MemoFontSize", &P::MemoFontSize},
    {"UseObjectFont", &P::UseObjectFont},
    {"WorkspaceColor", &P::WorkspaceColor},
    {"ToolsColor", &P::ToolsColor},
    {"GridLCD", &P::GridLCD},
    {"EditAfterInsert", &P::EditAfterInsert},
    {"LocalizedOI", &P::LocalizedOI},
    {"RecentFiles", &P::RecentFiles},
    {"FreeBands", &P::FreeBands},
    {"BandsGap", &P::BandsGap},
    {"ShowBandCaptions", &P::ShowBandCaptions},
    {"DropFields", &P::DropFields},
    {"ShowStartup", &P::ShowStartup},
    {"WatchList", &P::WatchList},
    {"TabStops", &P::TabStops},
    {"ShowInCodeComplition", &P::ShowInCodeComplition},
};

// Each overload passes the member's present value as the fallback, so a freshly constructed object
// supplies its own defaults for absent keys.
struct Reader {
  SettingsStore& Store;
  P& Prefs;
  const char* Key;
  void operator()(double P::*m) const { Prefs.*m = Store.ReadFloat(P::kSection, Key, Prefs.*m); }
  void operator()(bool P::*m) const { Prefs.*m = Store.ReadBool(P::kSection, Key, Prefs.*m); }
  void operator()(std::int32_t P::*m) const { Prefs.*m = Store.ReadInteger(P::kSection, Key, Prefs.*m); }
  void operator()(std::string P::*m) const { Prefs.*m = Store.ReadString(P::kSection, Key, Prefs.*m); }
};

struct Writer {
  SettingsStore& Store;
  const P& Prefs;
  const char* Key;
  void operator()(double P::*m) const { Store.WriteFloat(P::kSection, Key, Prefs.*m); }
  void operator()(bool P::*m) const { Store.WriteBool(P::kSection, Key, Prefs.*m); }
  void operator()(std::int32_t P::*m) const { Store.WriteInteger(P::kSection, Key, Prefs.*m); }
  void operator()(std::string P::*m) const { Store.WriteString(P::kSection, Key, Prefs.*m); }
};

}  // namespace

void TvqxDesignerPreferences::Read(SettingsStore& store) {
  // An untouched instance keeps the built-in steps at hand, since the loop below overwrites this
  // object's own.
  const P defaults;
  for (const Entry& e : kEntries) std::visit(Reader{store, *this, e.Key}, e.Field);
  // A stored 0 (or a broken value) means the default step.
  for (double P::*grid : {&P::Grid1, &P::Grid2, &P::Grid3, &P::Grid4})
    if (!(this->*grid > 0)) this->*grid = defaults.*grid;
  // Units is cast to an enumeration in ApplyTo, so only 0 to 3 may pass; a stored 7 becomes 0,
  // centimeters.
  if (Units < 0 || Units > 3) Units = 0;
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(Scale > 0)) Scale = 1;
}

void TvqxDesignerPreferences::Write(SettingsStore& store) const {
  for (const Entry& e : kEntries) std::visit(Writer{store, *this, e.Key}, e.Field);
}

void TvqxDesignerPreferences::ApplyTo(TvqxDesignSession& session) const {
  session.SetUnits(static_cast<TvqxDesignerUnits>(Units));
  // The session counts its grids from 0, so index 0 pairs with Grid1 and index 3 with Grid4;
  // TakeFrom must keep the same pairing.
  session.SetGrid(0, Grid1);
  session.SetGrid(1, Grid2);
  session.SetGrid(2, Grid3);
  session.SetGrid(3, Grid4);
  session.SetFreeBands(FreeBands);
  session.SetBandsGap(BandsGap);
  session.SetShowBandCaptions(ShowBandCaptions);
  session.SetEditAfterInsert(EditAfterInsert);
  session.SetDropFieldsWithCaptions(DropFields);
  session.RecentFiles().SetCommaText(RecentFiles);
}

// Members that the session does not hold, such as Scale, the fonts and the colors, keep their
// values.
void TvqxDesignerPreferences::TakeFrom(const TvqxDesignSession& session) {
  Units = session.Units();
  Grid1 = session.Grid(0);
  Grid2 = session.Grid(1);
  Grid3 = session.Grid(2);
  Grid4 = session.Grid(3);
  FreeBands = session.FreeBands();
  BandsGap = static_cast<std::int32_t>(session.BandsGap());
  ShowBandCaptions = session.ShowBandCaptions();
  EditAfterInsert = session.EditAfterInsert();
  DropFields = session.DropFieldsWithCaptions();
  RecentFiles = session.RecentFiles().CommaText();
}

}  // namespace vqx
