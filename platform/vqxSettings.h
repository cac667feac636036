#pragma once
// The settings store: window positions, recent files, designer options and the UI
// language, as values under sections. Two kinds: an ini file, and a per-user store
// addressed by key paths such as "\Software\Orbisant" (sections are sub-keys of the path).
//
// Section and value names compare without regard to case in ini files. Values are text;
// the typed helpers write integers in decimal, booleans as "1"/"0" and floats with a "."
// separator. Settings hold preferences only: callers never store passwords here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class SettingsStore {
public:
  virtual ~SettingsStore();

  virtual std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) = 0;
  virtual void WriteString(std::string_view section, std::string_view ident, std::string_view value) = 0;
  virtual bool SectionExists(std::string_view section) = 0;
  virtual bool ValueExists(std::string_view section, std::string_view ident) = 0;
  // The value names of a section, in order.
  virtual std::vector<std::string> ReadSection(std::string_view section) = 0;
  virtual std::vector<std::string> ReadSections() = 0;
  virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
  virtual void EraseSection(std::string_view section) = 0;
  // Writes pending changes; raises EVqxError when the store cannot be written.
  virtual void Flush() = 0;

  // Unreadable values answer the default.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t def);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  bool ReadBool(std::string_view section, std::string_view ident, bool def);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  double ReadFloat(std::string_view section, std::string_view ident, double def);
  void WriteFloat(std::string_view section, std::string_view ident, double value);
};

// An ini file: "[Section]" lines and "Name=Value" lines; other lines (comments) are kept.
// Changes are written on Flush and when the store is destroyed, into a new file that
// replaces the old one only when complete.
class IniSettings final : public SettingsStore {
public:
  explicit IniSettings(std::string path);  // a missing file reads as empty
  ~IniSettings() override;

  const std::string& Path() const noexcept { return FPath; }
  // The whole file as text, and replacing it (an in-memory settings file's lines).
  std::string Text() const;
  void SetText(std::string_view text);

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) override;
  void WriteString(std::string_view section, std::string_view ident, std::string_view value) override;
  bool SectionExists(std::string_view section) override;
  bool ValueExists(std::string_view section, std::string_view ident) override;
  std::vector<std::string> ReadSection(std::string_view section) override;
  std::vector<std::string> ReadSections() override;
  void DeleteKey(std::string_view section, std::string_view ident) override;
  void EraseSection(std::string_view section) override;
  void Flush() override;

private:
  struct Section;
  Section* Find(std::string_view section) noexcept;
  std::string FPath;
  std::vector<Section> FSections;
  bool FDirty = false;
};

// The per-user store: one settings file of the user's, in which a key path and a section
// name the group, so "\Software\Orbisant" with section "Resources" and
// "\Software\Orbisant\Resources" with no section reach the same values.
class UserSettings final : public SettingsStore {
public:
  // `backingFile` empty: the user's own settings file in the configuration folder.
  explicit UserSettings(std::string_view keyPath, const std::string& backingFile = {});
  ~UserSettings() override;

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) override;
  void WriteString(std::string_view section, std::string_view ident, std::string_view value) override;
  bool SectionExists(std::string_view section) override;
  bool ValueExists(std::string_view section, std::string_view ident) override;
  std::vector<std::string> ReadSection(std::string_view section) override;
  std::vector<std::string> ReadSections() override;
  void DeleteKey(std::string_view section, std::string_view ident) override;
  void EraseSection(std::string_view section) override;
  void Flush() override;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// The store a report's IniFile names: a name ending in ".ini" is an ini file, anything
// else a per-user key path. (Only ".ini" files are ever rewritten, so a name taken from a
// template cannot turn some other file of the user's into settings.)
std::unique_ptr<SettingsStore> OpenSettings(std::string_view name);

}  // namespace vqx
