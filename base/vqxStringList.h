#pragma once
// A list of text lines with the classic Text semantics: reading Text gives every line followed
// by CR LF; setting Text splits at CR LF, LF or CR, and a final line end makes no empty line.
// A sorted list keeps its lines ordered (case-insensitive unless CaseSensitive) and may
// ignore or refuse duplicates.

#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class StringList {
public:
  enum class Duplicates { Accept, Ignore, Error };

  StringList() = default;
  StringList(std::initializer_list<std::string> lines) : FLines(lines) {}

  size_t Count() const noexcept { return FLines.size(); }
  bool Empty() const noexcept { return FLines.empty(); }
  const std::string& operator[](size_t i) const { return FLines.at(i); }
  void Set(size_t i, std::string line);
  const std::vector<std::string>& Lines() const noexcept { return FLines; }
  auto begin() const noexcept { return FLines.begin(); }
  auto end() const noexcept { return FLines.end(); }

  // Appends (or, when sorted, inserts in order); answers the index, or -1 when ignored.
  std::ptrdiff_t Add(std::string line);
  void Insert(size_t index, std::string line);
  void Delete(size_t index);
  void Clear() noexcept { FLines.clear(); }
  std::ptrdiff_t IndexOf(std::string_view line) const noexcept;

  std::string Text() const;
  void SetText(std::string_view text);
  // Lines joined with CR LF and no line end after the last one.
  std::string JoinedText() const;

  // "Name=Value" lines.
  std::string Name(size_t i) const;
  std::string ValueFromIndex(size_t i) const;
  std::ptrdiff_t IndexOfName(std::string_view name) const noexcept;
  std::string Value(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);

  bool Sorted() const noexcept { return FSorted; }
  void SetSorted(bool sorted);
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool on);
  Duplicates DuplicatesMode() const noexcept { return FDuplicates; }
  void SetDuplicates(Duplicates d) noexcept { FDuplicates = d; }
  // Binary search in a sorted list: true when found; `index` is the match or insertion point.
  bool Find(std::string_view line, size_t& index) const noexcept;

  bool operator==(const StringList& other) const noexcept { return FLines == other.FLines; }

private:
  int Compare(std::string_view a, std::string_view b) const noexcept;
  void Sort();

  std::vector<std::string> FLines;
  bool FSorted = false;
  bool FCaseSensitive = false;
  Duplicates FDuplicates = Duplicates::Accept;
};

}  // namespace vqx
