/*
 * Keeps a list of text lines that can be joined to or split from one text, looked up as
 * "name=value" pairs, and held in order with binary search. One comparison, governed by the case
 * setting, decides order, line and name matches, and duplicates. While the list is sorted, lookup
 * and insertion rest on the lines being ordered by that same comparison, so replacing a line, the
 * whole text or the case setting re-establishes the order. Indexes are therefore only good until
 * the next change.
 */
#include "base/vqxStringList.h"

#include <algorithm>
#include <functional>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"

namespace vqx {

int StringList::Compare(std::string_view a, std::string_view b) const noexcept {
  if (FCaseSensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return CompareText(a, b);
}

void StringList::Set(size_t i, std::string line) {
  if (i >= FLines.size()) throw EVqxError("List index out of bounds (" + std::to_string(i) + ")");
  // In a sorted list the new line goes to its ordered place, so it may end up at another index
  // than `i`.
  if (FSorted) {
    Delete(i);
    Add(std::move(line));
  } else {
    FLines[i] = std::move(line);
  }
}

std::ptrdiff_t StringList::Add(std::string line) {
  if (!FSorted) {
    FLines.push_back(std::move(line));
    return static_cast<std::ptrdiff_t>(FLines.size() - 1);
  }
  size_t index;
  if (Find(line, index)) {
    if (FDuplicates == Duplicates::Ignore) return -1;
    if (FDuplicates == Duplicates::Error) throw EVqxError("String list does not allow duplicates");
  }
  // Find gives the first of equal lines, so an accepted duplicate lands before the ones already
  // there.
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
  return static_cast<std::ptrdiff_t>(index);
}

void StringList::Insert(size_t index, std::string line) {
  // A position chosen by the caller could break the order that Find relies on.
  if (FSorted) throw EVqxError("Operation not allowed on sorted list");
  if (index > FLines.size()) throw EVqxError("List index out of bounds (" + std::to_string(index) + ")");
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

void StringList::Delete(size_t index) {
  if (index >= FLines.size()) throw EVqxError("List index out of bounds (" + std::to_string(index) + ")");
  FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(index));
}

std::ptrdiff_t StringList::IndexOf(std::string_view line) const noexcept {
  if (FSorted) {
    size_t index;
    return Find(line, index) ? static_cast<std::ptrdiff_t>(index) : -1;
  }
  for (size_t i = 0; i < FLines.size(); ++i)
    if (Compare(FLines[i], line) == 0) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Halves the range until `lo` is the first line not less than `line`, which is also the insertion
// point when nothing matches. Looking for b in a, b, b, c tries index 2, then 1, then 0, and
// answers 1. The lines must already be in Compare order.
bool StringList::Find(std::string_view line, size_t& index) const noexcept {
  size_t lo = 0, hi = FLines.size();
  bool found = false;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int c = Compare(FLines[mid], line);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
      if (c == 0) found = true;  // keep going left: the first of equal lines
    }
  }
  index = lo;
  return found;
}

std::string StringList::Text() const {
  size_t size = 0;
  for (const auto& l : FLines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& l : FLines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string StringList::JoinedText() const {
  std::string out = Text();
  // A list with lines gives at least one CR LF, so there are always two characters to cut; an
  // empty list gives none.
  if (!out.empty()) out.resize(out.size() - 2);
  return out;
}

void StringList::SetText(std::string_view text) {
  // Text objects set their text for every row: the lines are written over the ones there
  // (keeping their storage) unless the text lies in them.
  const std::less<const char*> before;
  // Tests whether the text overlaps the storage of a line, whose reuse would overwrite characters
  // still to be read. std::less orders unrelated pointers, which the plain operator does not
  // guarantee.
  const bool inOwnLines = !text.empty() && std::any_of(FLines.begin(), FLines.end(), [&](const std::string& l) {
    return before(text.data(), l.data() + l.capacity()) && before(l.data(), text.data() + text.size());
  });
  std::vector<std::string> fresh;
  std::vector<std::string>& lines = inOwnLines ? fresh : FLines;
  size_t count = 0;
  const auto line = [&](std::string_view l) {
    if (count < lines.size()) lines[count].assign(l);
    else lines.emplace_back(l);
    ++count;
  };
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    line(text.substr(start, i - start));
    // CR LF counts as one line end: "a\r\nb\n" gives a and b, while "a\n\nb" keeps the empty line
    // between them.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) line(text.substr(start));
  // Drops old lines left over when the new text has fewer.
  lines.resize(count);
  if (inOwnLines) FLines = std::move(fresh);
  if (FSorted) Sort();
}

std::string StringList::Name(size_t i) const {
  const std::string& l = FLines.at(i);
  // Only the first equals sign divides: "a=b=c" has the name a and the value b=c.
  const size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string StringList::ValueFromIndex(size_t i) const {
  const std::string& l = FLines.at(i);
  const size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

// Scans even a sorted list, because whole lines are ordered, not names: "a-b=1" sorts before
// "a=1", though a comes before a-b.
std::ptrdiff_t StringList::IndexOfName(std::string_view name) const noexcept {
  for (size_t i = 0; i < FLines.size(); ++i) {
    const std::string_view l = FLines[i];
    const size_t eq = l.find('=');
    if (eq != std::string_view::npos && Compare(l.substr(0, eq), name) == 0)
      return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::string StringList::Value(std::string_view name) const {
  const std::ptrdiff_t i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(static_cast<size_t>(i));
}

// An empty value removes the first line with that name, or adds nothing when there is none.
void StringList::SetValue(std::string_view name, std::string_view value) {
  const std::ptrdiff_t i = IndexOfName(name);
  std::string line = std::string(name) + "=" + std::string(value);
  if (i < 0) {
    if (!value.empty()) Add(std::move(line));
  } else if (value.empty()) {
    Delete(static_cast<size_t>(i));
  } else {
    Set(static_cast<size_t>(i), std::move(line));
  }
}

void StringList::Sort() {
  std::stable_sort(FLines.begin(), FLines.end(),
                   [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  // Equal lines are adjacent after sorting, as std::unique needs; the stable sort makes the
  // earliest of them the one kept.
  if (FDuplicates == Duplicates::Ignore)
    FLines.erase(std::unique(FLines.begin(), FLines.end(),
                             [this](const std::string& a, const std::string& b) { return Compare(a, b) == 0; }),
                 FLines.end());
}

void StringList::SetSorted(bool sorted) {
  if (sorted && !FSorted) {
    FSorted = true;
    Sort();
  }
  FSorted = sorted;
}

void StringList::SetCaseSensitive(bool on) {
  FCaseSensitive = on;
  // The old order may not hold under the new comparison; when duplicates are ignored, "A" and "a"
  // also merge once case stops counting.
  if (FSorted) Sort();
}

}  // namespace vqx
