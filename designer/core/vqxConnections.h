#pragma once
// The named database connections of a standalone designer, kept with its preferences: a name,
// the database and the connection's parameters. A parameter that holds a password is never
// stored; the connection asks for it when a report connects.

#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"

namespace vqx {

class SettingsStore;
class TvqxCustomDatabase;

struct TvqxConnection {
  std::string Name, Database;
  StringList Params;  // "Key=Value" lines
  bool operator==(const TvqxConnection&) const = default;
};

class TvqxConnections {
public:
  // One section per connection, "Connection " and its name: "Database", then "Param1" on.
  static constexpr std::string_view kSectionPrefix = "Connection ";

  const std::vector<TvqxConnection>& Items() const noexcept { return FItems; }
  const TvqxConnection* Find(std::string_view name) const noexcept;
  // Adds `c` or, at `index`, replaces that entry; answers why it is refused (a name missing or
  // taken), empty when done. Password parameters are dropped.
  std::string Put(TvqxConnection c, int index = -1);
  void Remove(size_t index);

  void Load(SettingsStore& store);
  void Save(SettingsStore& store) const;

  // The database and parameters of the connection go to `database`; false for an unknown name.
  bool ApplyTo(std::string_view name, TvqxCustomDatabase& database) const;

private:
  std::vector<TvqxConnection> FItems;
};

// Whether a "Key=Value" parameter line holds a password.
bool vqxIsPasswordParam(std::string_view line) noexcept;

}  // namespace vqx
