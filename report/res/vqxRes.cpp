/*
 * Keeps the string table as two vectors: names sorted without regard to case, each with an index
 * into the texts. Additions end in AddW, and AddXML, LoadFromFile and LoadLanguage all pass
 * through LoadFromStream, which finishes by handing the script messages to the registered handler.
 * Add and AddW called directly do not notify it. LoadLanguage finds names only after FindLanguages
 * has filled the language lists.
 */
#include "report/res/vqxRes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "db/vqxCodePage.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

constexpr std::string_view kLanguageExtension = ".vqc";

// "GERMAN.vqc" and "german.vqc" both name the language "German".
std::string LanguageName(std::string_view stem) {
  std::string lower = LowerCase(stem);
  // An empty stem has no first character to decode, so it returns before utf8::Next.
  if (lower.empty()) return lower;
  size_t pos = 0;
  const char32_t first = utf8::Next(lower, pos);
  return utf8::Encode(utf8::ToUpper(first)) + lower.substr(pos);
}

bool IsLanguageFile(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  // With the error_code overload an entry that cannot be examined is skipped instead of ending the
  // search with an exception.
  if (!entry.is_regular_file(ec)) return false;
  return SameText(entry.path().extension().string(), kLanguageExtension);
}

// Decided for the document as a whole: one child with invalid UTF-8 has every text converted, even
// those that are valid by themselves. A document without children counts as UTF-8.
bool IsUtf8Document(const TvqxXMLItem& root) {
  const auto& items = root.Children();
  return std::all_of(items.begin(), items.end(),
                     [](const TvqxXMLItem* item) { return utf8::IsValid(item->Text()); });
}

}  // namespace

size_t TvqxResources::LowerBound(std::string_view name) const noexcept {
  // The binary search needs FNames sorted by the same CompareText order that AddW inserts in. When
  // every name is smaller the result is FNames.size(), so callers test the bound before indexing.
  const auto it = std::lower_bound(FNames.begin(), FNames.end(), name,
                                   [](const auto& entry, std::string_view n) {
                                     return CompareText(entry.first, n) < 0;
                                   });
  return static_cast<size_t>(it - FNames.begin());
}

const std::string* TvqxResources::Find(std::string_view name) const noexcept {
  const size_t i = LowerBound(name);
  if (i == FNames.size() || CompareText(FNames[i].first, name) != 0) return nullptr;
  // Points into FTexts, so the pointer holds only until the next entry is added.
  return &FTexts[FNames[i].second];
}

std::string TvqxResources::Get(std::string_view name) const {
  const std::string* text = Find(name);
  if (!text) return std::string(name);
  // A leading "!" is dropped, so a text that must begin with one is stored as "!!".
  if (!text->empty() && text->front() == '!') return text->substr(1);
  return *text;
}

void TvqxResources::AddW(std::string_view name, std::string text) {
  const size_t i = LowerBound(name);
  if (i < FNames.size() && CompareText(FNames[i].first, name) == 0) {
    // A known key keeps its slot, so Count does not grow and the later text wins.
    FTexts[FNames[i].second] = std::move(text);
    return;
  }
  // The text goes in first because the new name stores FTexts.size() - 1. Texts are only appended,
  // so inserting a name in the middle leaves the indexes of the others valid.
  FTexts.push_back(std::move(text));
  FNames.emplace(FNames.begin() + static_cast<std::ptrdiff_t>(i), std::string(name),
                 FTexts.size() - 1);
}

void TvqxResources::Add(std::string_view name, std::string_view text) {
  if (utf8::IsValid(text)) AddW(name, std::string(text));
  else AddW(name, CodePageToUtf8(text, FCodePage));
}

void TvqxResources::AddXML(std::string_view text) {
  MemoryStream stream{std::string(text)};
  LoadFromStream(stream);
}

void TvqxResources::LoadFromStream(Stream& stream) {
  // The whole document is read before anything is added, so a malformed one adds nothing.
  TvqxXMLDocument doc;
  doc.LoadFromStream(stream);
  const TvqxXMLItem* root = doc.Root();
  if (root && root->Name() == "Resources") {
    // Set before the loop, since the conversion of each item uses it.
    FCodePage = StrToInt(root->GetProp("CodePage"));
    // Documents written in UTF-8 keep their bytes; others are converted before the references
    // are resolved, so "&#n;" and 8-bit characters may be mixed.
    const bool utf8Text = IsUtf8Document(*root);
    for (TvqxXMLItem* item : root->Children()) {
      if (item->Name() != "StrRes") continue;
      if (!utf8Text) item->SetText(CodePageToUtf8(item->Text(), FCodePage));
      // Stored texts are escaped twice: "&#38;#34;" is a double quote.
      AddW(item->GetProp("Name"), vqxXMLToStr(item->GetProp("Text")));
    }
  }
  // Runs even when the root is not "Resources" and nothing was added.
  CopyScriptMessages();
}

void TvqxResources::LoadFromFile(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return;
  FileStream stream(fileName, FileStream::Mode::Read);
  LoadFromStream(stream);
}

void TvqxResources::FindLanguages(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> found;  // name, file
  std::error_code ec;
  // A folder that cannot be opened gives an end iterator, so both language lists end up empty.
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (IsLanguageFile(*it))
      found.emplace_back(LanguageName(it->path().stem().string()), it->path().string());
  }
  // Sorting name and file as pairs keeps the two lists aligned. Files whose names differ only in
  // case give equal language names, ordered by path.
  std::sort(found.begin(), found.end());
  FLanguages.clear();
  FLanguageFiles.clear();
  for (auto& [name, file] : found) {
    FLanguages.push_back(std::move(name));
    FLanguageFiles.push_back(std::move(file));
  }
}

void TvqxResources::LoadLanguage(std::string_view language) {
  // The file a name came from, not a path rebuilt from the name: file names may differ in case.
  const auto it = std::find(FLanguages.begin(), FLanguages.end(), language);
  if (it != FLanguages.end())
    LoadFromFile(FLanguageFiles[static_cast<size_t>(it - FLanguages.begin())]);
}

const std::vector<std::string_view>& TvqxResources::ScriptMessageKeys() {
  static const std::vector<std::string_view> keys = {
      "SLangNotFound",   "SInvalidLanguage", "SIdRedeclared",    "SUnknownType",
      "SIncompatibleTypes", "SIdUndeclared", "SClassRequired",   "SIndexRequired",
      "SStringError",    "SClassError",      "SArrayRequired",   "SVarRequired",
      "SNotEnoughParams", "STooManyParams",  "SLeftCantAssigned", "SForError",
      "SEventError"};
  return keys;
}

void TvqxResources::SetScriptMessageHandler(ScriptMessageHandler handler) {
  FScriptMessageHandler = std::move(handler);
  CopyScriptMessages();
}

void TvqxResources::CopyScriptMessages() const {
  // Loads may happen before a handler is registered; SetScriptMessageHandler then delivers the
  // current texts.
  if (!FScriptMessageHandler) return;
  for (std::string_view key : ScriptMessageKeys()) FScriptMessageHandler(key, Get(key));
}

TvqxResources& vqxResources() {
  // A function-local static is initialised once, on the first call, so the built-in texts are in
  // place before a caller sees the table.
  static TvqxResources resources = [] {
    TvqxResources r;
    vqxAddStandardStrings(r);
    return r;
  }();
  return resources;
}

std::string vqxGet(int number) { return vqxResources().Get(std::to_string(number)); }

std::string vqxGetFormatted(std::string_view name, std::string_view arg) {
  std::string text = vqxResources().Get(name);
  // A "%" followed by another character is passed over: in "100% of %s" the one at 3 is skipped
  // and the one at 8 replaced. Stopping after the first replacement keeps placeholders inside
  // `arg` untouched.
  for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
    if (text[at + 1] != 's' && text[at + 1] != 'd') continue;
    text.replace(at, 2, arg);
    break;
  }
  return text;
}

}  // namespace vqx
