#pragma once
// The UI string table: every user-visible text is looked up by a key ("clErrors", "6000").
// Built-in English texts are added when the process-wide table is created; a language file
// (a resource document with the extension ".vqc") replaces the texts of the keys it names.
// A missing key is never an error: Get answers the key itself.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vqx {

class Stream;

class TvqxResources {
public:
  // Receives each script-engine message key and its current text after every load, so the
  // script compiler speaks the loaded language without depending on this library.
  using ScriptMessageHandler = std::function<void(std::string_view key, std::string_view text)>;

  // An empty table with code page 0; vqxResources() adds the built-in texts to its instance.
  TvqxResources() = default;

  // The text of a key, without a leading "!"; the key itself when the table lacks it.
  std::string Get(std::string_view name) const;
  // Adds or replaces an entry. Add takes 8-bit text: valid UTF-8 is kept, anything else is
  // converted through the table's code page. AddW takes UTF-8 text as it is.
  void Add(std::string_view name, std::string_view text);
  void AddW(std::string_view name, std::string text);
  bool Contains(std::string_view name) const noexcept { return Find(name) != nullptr; }
  size_t Count() const noexcept { return FTexts.size(); }

  // Resource documents: a root "Resources" with a "CodePage" and "StrRes" children carrying
  // "Name" and "Text". A malformed document raises EVqxError("Invalid file format"); entries
  // of earlier loads stay. A missing file does nothing.
  void AddXML(std::string_view text);
  void LoadFromStream(Stream& stream);
  void LoadFromFile(const std::string& fileName);

  // 0 until a resource document sets it.
  std::int32_t CodePage() const noexcept { return FCodePage; }
  void SetCodePage(std::int32_t codePage) noexcept { FCodePage = codePage; }

  // The UI languages are the "*.vqc" files of `folder` (normally the application's folder),
  // named like "German" after "german.vqc", sorted. LoadLanguage loads the file a language
  // name came from; an unknown name does nothing.
  void FindLanguages(const std::string& folder);
  const std::vector<std::string>& Languages() const noexcept { return FLanguages; }
  void LoadLanguage(std::string_view language);

  // Registering hands the current texts over at once, so start-up order does not matter.
  void SetScriptMessageHandler(ScriptMessageHandler handler);
  // The script-engine message keys, in the order they are handed over.
  static const std::vector<std::string_view>& ScriptMessageKeys();

  const std::string& HelpFile() const noexcept { return FHelpFile; }
  void SetHelpFile(std::string fileName) { FHelpFile = std::move(fileName); }

private:
  // Index into FNames of the first name not less than `name` (ignoring case).
  size_t LowerBound(std::string_view name) const noexcept;
  const std::string* Find(std::string_view name) const noexcept;
  void CopyScriptMessages() const;

  std::vector<std::pair<std::string, size_t>> FNames;  // sorted ignoring case; index into FTexts
  std::vector<std::string> FTexts;
  std::int32_t FCodePage = 0;
  std::vector<std::string> FLanguages;
  std::vector<std::string> FLanguageFiles;  // the file each language came from, same order
  std::string FHelpFile;
  ScriptMessageHandler FScriptMessageHandler;
};

// The process-wide table, created with the built-in texts on first call.
TvqxResources& vqxResources();
// Get of `number` written in decimal.
std::string vqxGet(int number);
// Get of `name` with its first "%s" or "%d" replaced by `arg` (UI texts carry one argument).
std::string vqxGetFormatted(std::string_view name, std::string_view arg);

// Adds the built-in English texts of every key to `resources`.
void vqxAddStandardStrings(TvqxResources& resources);

}  // namespace vqx
