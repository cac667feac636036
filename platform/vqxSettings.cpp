/*
 * Turns numbers and booleans into the text a store keeps and back, and picks the kind of store a
 * name opens. The typed helpers reach a store only through the virtual ReadString and WriteString,
 * so they behave alike over both kinds.
 */
#include "platform/vqxSettings.h"

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"

namespace vqx {

SettingsStore::~SettingsStore() = default;

std::int32_t SettingsStore::ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) {
  std::int32_t value;
  // The view points into ReadString's temporary, which lives until this full expression ends, so
  // parsing must stay in the same statement.
  return TryStrToInt(TrimView(ReadString(section, ident, "")), value) ? value : def;
}

void SettingsStore::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

bool SettingsStore::ReadBool(std::string_view section, std::string_view ident, bool def) {
  // A stored "2" reads as true; a word such as "yes" is no integer and gives def.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void SettingsStore::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double SettingsStore::ReadFloat(std::string_view section, std::string_view ident, double def) {
  double value;
  return TryStrToFloat(TrimView(ReadString(section, ident, "")), value) ? value : def;
}

void SettingsStore::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

std::unique_ptr<SettingsStore> OpenSettings(std::string_view name) {
  // The size test keeps the subtraction from wrapping round on short names.
  if (name.size() > 4 && SameText(name.substr(name.size() - 4), ".ini"))
    return std::make_unique<IniSettings>(std::string(name));
  return std::make_unique<UserSettings>(name);
}

}  // namespace vqx
