/*
 * Keeps a short list of distinct file names and turns it into one line of text and back. Loading
 * splits the text and passes each item through Use, so stored text obeys the same rules as live
 * calls: empty names are dropped, repeats collapse and only the newest names stay.
 */
#include "designer/core/vqxRecentFiles.h"

#include <algorithm>

namespace vqx {
namespace {

// Comma text: items separated by commas; an item holding a comma, a blank or a quote is
// quoted, with its quotes doubled.
std::string Quoted(const std::string& item) {
  if (item.find_first_of(", \"") == std::string::npos) return item;
  std::string out = "\"";
  for (char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> items;
  size_t i = 0;
  while (i < text.size()) {
    std::string item;
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        // A doubled quote yields one quote and a single one ends the item, so "a ""b""" reads back
        // as a "b". Without a closing quote the item runs to the end of the text.
        if (text[i] != '"') item += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '"') item += text[++i];
        else break;
      }
      // Anything between the closing quote and the next comma is skipped.
      i = text.find(',', i);
    } else {
      const size_t comma = text.find(',', i);
      item = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      i = comma;
    }
    items.push_back(std::move(item));
    if (i == std::string::npos) break;
    ++i;
  }
  return items;
}

}  // namespace

void TvqxRecentFiles::Use(const std::string& fileName) {
  if (fileName.empty()) return;
  std::erase(FFiles, fileName);
  FFiles.push_back(fileName);
  // Trims from the front, where the oldest names are.
  if (FFiles.size() > kMaxFiles) FFiles.erase(FFiles.begin(), FFiles.end() - kMaxFiles);
}

std::string TvqxRecentFiles::CommaText() const {
  std::string out;
  for (const std::string& f : FFiles) {
    if (!out.empty()) out += ',';
    out += Quoted(f);
  }
  return out;
}

void TvqxRecentFiles::SetCommaText(const std::string& text) {
  FFiles.clear();
  for (const std::string& f : SplitCommaText(text)) Use(f);
}

}  // namespace vqx
