/*
 * Keeps a list of named connections, moves it to and from a settings store and copies one onto a
 * database component. Both Load and callers add entries through Put, which trims names, refuses
 * empty or taken ones and strips password lines, so the list that Save writes has already been
 * filtered.
 */
#include "designer/core/vqxConnections.h"

#include <algorithm>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "platform/vqxSettings.h"
#include "report/data/vqxCustomDatabase.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

StringList WithoutPasswords(const StringList& params) {
  StringList kept;
  for (const std::string& line : params)
    if (!TrimView(line).empty() && !vqxIsPasswordParam(line)) kept.Add(line);
  return kept;
}

}  // namespace

// Compares the whole trimmed key: "pwd = x" matches, "passphrase=x" does not. A line without "="
// is taken as a key in full.
bool vqxIsPasswordParam(std::string_view line) noexcept {
  const std::string_view key = TrimView(line.substr(0, line.find('=')));
  for (std::string_view secret : {"password", "pwd", "passwd", "pass"})
    if (SameText(key, secret)) return true;
  return false;
}

// The pointer leads into the list, so don't keep it across Put, Remove or Load.
const TvqxConnection* TvqxConnections::Find(std::string_view name) const noexcept {
  for (const TvqxConnection& c : FItems)
    if (SameText(c.Name, name)) return &c;
  return nullptr;
}

std::string TvqxConnections::Put(TvqxConnection c, int index) {
  c.Name = std::string(TrimView(c.Name));
  if (c.Name.empty()) return "A connection needs a name";
  const TvqxConnection* same = Find(c.Name);
  // An entry may keep its own name when it is replaced at its index; a match at another position
  // is refused.
  if (same && (index < 0 || same != &FItems[static_cast<size_t>(index)])) return vqxResources().Get("clDupName");
  c.Params = WithoutPasswords(c.Params);
  if (index >= 0 && static_cast<size_t>(index) < FItems.size()) FItems[static_cast<size_t>(index)] = std::move(c);
  else FItems.push_back(std::move(c));
  return {};
}

void TvqxConnections::Remove(size_t index) {
  if (index < FItems.size()) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
}

void TvqxConnections::Load(SettingsStore& store) {
  FItems.clear();
  for (const std::string& section : store.ReadSections()) {
    if (!section.starts_with(kSectionPrefix)) continue;
    TvqxConnection c{section.substr(kSectionPrefix.size()), store.ReadString(section, "Database", ""), {}};
    // Reading stops at the first missing number: with Param1, Param2 and Param4 stored, Param4 is
    // not read.
    for (int i = 1; store.ValueExists(section, "Param" + std::to_string(i)); ++i)
      c.Params.Add(store.ReadString(section, "Param" + std::to_string(i), ""));
    // The answer is dropped, so a stored section with an empty or repeated name is skipped and
    // loading goes on.
    Put(std::move(c));
  }
}

void TvqxConnections::Save(SettingsStore& store) const {
  // Old sections go first; otherwise removed or renamed connections, and surplus Param entries of
  // a shortened list, would come back on the next Load.
  for (const std::string& section : store.ReadSections())
    if (section.starts_with(kSectionPrefix)) store.EraseSection(section);
  for (const TvqxConnection& c : FItems) {
    const std::string section = std::string(kSectionPrefix) + c.Name;
    store.WriteString(section, "Database", c.Database);
    int i = 0;
    for (const std::string& line : c.Params) store.WriteString(section, "Param" + std::to_string(++i), line);
  }
}

// An unknown name leaves the database untouched.
bool TvqxConnections::ApplyTo(std::string_view name, TvqxCustomDatabase& database) const {
  const TvqxConnection* c = Find(name);
  if (!c) return false;
  database.SetDatabaseName(c->Database);
  database.SetParams(c->Params);
  return true;
}

}  // namespace vqx
