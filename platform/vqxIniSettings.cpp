/*
 * Keeps the settings in memory as an ordered list of sections, each an ordered list of lines, so
 * that comments, blanks and order survive a load and save. Opening parses the file once; reads and
 * writes then work on the list, matching names in any case. Changes set FDirty, and Flush writes
 * the whole text back only when it is set. The first entry of FSections is the nameless part
 * before the first header, and several methods count on it being there.
 */
#include <algorithm>
#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxSettings.h"

namespace vqx {

// Lines of a section: values, or other lines (comments, blanks) kept as they were.
struct IniSettings::Section {
  struct Line {
    bool IsValue;
    std::string Name;  // a value's name, or the whole line
    std::string Value;
  };
  std::string Name;
  std::vector<Line> Lines;

  // The first match wins. The pointer holds only until Lines changes.
  Line* Find(std::string_view ident) noexcept {
    for (Line& l : Lines)
      if (l.IsValue && SameText(l.Name, ident)) return &l;
    return nullptr;
  }
};

IniSettings::IniSettings(std::string path) : FPath(std::move(path)) {
  // With the error code, a failed check counts as a missing file and gives empty settings instead
  // of throwing.
  std::error_code ec;
  SetText(std::filesystem::exists(FPath, ec) ? ReadFileBytes(FPath) : std::string());
  // SetText marks the settings as changed; without this reset, merely opening a file would rewrite
  // it.
  FDirty = false;
}

IniSettings::~IniSettings() {
  try {
    Flush();
  } catch (const std::exception&) {
    // A destructor cannot report; callers that care call Flush themselves.
  }
}

IniSettings::Section* IniSettings::Find(std::string_view section) noexcept {
  for (Section& s : FSections)
    if (SameText(s.Name, section)) return &s;
  return nullptr;
}

void IniSettings::SetText(std::string_view text) {
  FSections.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  FSections.push_back(Section{});  // lines before the first section header
  size_t pos = 0;
  // A position equal to the size gets one more pass: "a=1\n" comes back at 4 with an empty last
  // line and stops there, so a final line break adds no blank line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool last = end == text.size();
    pos = end + 1;
    if (last && line.empty()) break;
    const std::string_view trimmed = TrimView(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      FSections.push_back(Section{std::string(TrimView(trimmed.substr(1, trimmed.size() - 2))), {}});
      continue;
    }
    const size_t eq = line.find('=');
    const bool comment = trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#';
    if (eq == std::string_view::npos || comment) {
      FSections.back().Lines.push_back({false, std::string(line), {}});
      continue;
    }
    // Only the first '=' splits, and spaces around it are dropped: "a = b=c" is stored as a with
    // the value "b=c".
    FSections.back().Lines.push_back(
        {true, std::string(TrimView(line.substr(0, eq))), std::string(TrimView(line.substr(eq + 1)))});
  }
  FDirty = true;
}

std::string IniSettings::Text() const {
  std::string out;
  for (size_t i = 0; i < FSections.size(); ++i) {
    const Section& s = FSections[i];
    // Entry 0 has no header of its own, so its lines come first, bare.
    if (i > 0) out += "[" + s.Name + "]\r\n";
    for (const Section::Line& l : s.Lines) {
      out += l.IsValue ? l.Name + "=" + l.Value : l.Name;
      out += "\r\n";
    }
  }
  return out;
}

std::string IniSettings::ReadString(std::string_view section, std::string_view ident, std::string_view def) {
  if (Section* s = Find(section))
    if (Section::Line* l = s->Find(ident)) return l->Value;
  return std::string(def);
}

void IniSettings::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  // A line break in a value would start a new line of the file.
  std::string clean(value);
  std::replace(clean.begin(), clean.end(), '\r', ' ');
  std::replace(clean.begin(), clean.end(), '\n', ' ');
  Section* s = Find(section);
  // The pointer is taken after push_back, which may move the sections.
  if (!s) {
    FSections.push_back(Section{std::string(section), {}});
    s = &FSections.back();
  }
  if (Section::Line* l = s->Find(ident))
    l->Value = std::move(clean);
  else
    s->Lines.push_back({true, std::string(ident), std::move(clean)});
  FDirty = true;
}

// An empty name would match the nameless leading part, which does not count as a section.
bool IniSettings::SectionExists(std::string_view section) { return !section.empty() && Find(section); }

bool IniSettings::ValueExists(std::string_view section, std::string_view ident) {
  Section* s = Find(section);
  return s && s->Find(ident);
}

std::vector<std::string> IniSettings::ReadSection(std::string_view section) {
  std::vector<std::string> names;
  if (Section* s = Find(section))
    for (const Section::Line& l : s->Lines)
      if (l.IsValue) names.push_back(l.Name);
  return names;
}

std::vector<std::string> IniSettings::ReadSections() {
  std::vector<std::string> names;
  for (size_t i = 1; i < FSections.size(); ++i) names.push_back(FSections[i].Name);
  return names;
}

void IniSettings::DeleteKey(std::string_view section, std::string_view ident) {
  Section* s = Find(section);
  if (!s) return;
  // Removes repeated values of that name too, but never a comment, whose Name is its whole line.
  std::erase_if(s->Lines, [&](const Section::Line& l) { return l.IsValue && SameText(l.Name, ident); });
  FDirty = true;
}

void IniSettings::EraseSection(std::string_view section) {
  // Erasing the nameless part would make Text drop the header of the next section.
  if (section.empty()) return;
  const auto before = FSections.size();
  std::erase_if(FSections, [&](const Section& s) { return SameText(s.Name, section); });
  FDirty = FDirty || FSections.size() != before;
}

void IniSettings::Flush() {
  if (!FDirty) return;
  const std::string text = Text();
  SaveFileSafely(FPath, [&](Stream& out) { out.Write(text); });
  // Reached only when the save succeeded; after an exception the changes stay pending for another
  // Flush.
  FDirty = false;
}

}  // namespace vqx
