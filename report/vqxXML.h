#pragma once
// The XML dialect of every file the report generator reads and writes: elements with a name,
// one raw attribute string in file syntax and child elements; text content, comments and
// other markup are skipped on reading. Large subtrees may be kept out of memory: an
// unloadable element is dropped after parsing and read again from its source or from a
// private temporary file when needed.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class Stream;
class Variant;

class TvqxXMLItem {
public:
  TvqxXMLItem() = default;
  // Frees the children and leaves the parent's child list.
  ~TvqxXMLItem();
  TvqxXMLItem(const TvqxXMLItem&) = delete;
  TvqxXMLItem& operator=(const TvqxXMLItem&) = delete;

  // Frees all children; an unloadable element is then no longer loaded.
  void Clear();
  TvqxXMLItem* Add();
  // Makes `item` the last child, taking it from its previous parent (possibly this one).
  void AddItem(TvqxXMLItem* item);
  void InsertItem(size_t index, TvqxXMLItem* item);
  // Index of the first child whose name equals `name` ignoring case, or -1.
  std::ptrdiff_t Find(std::string_view name) const noexcept;
  // The child found by Find, or a new child of that name appended.
  TvqxXMLItem* FindItem(std::string_view name);
  std::ptrdiff_t IndexOf(const TvqxXMLItem* item) const noexcept;

  // Attribute access by name, ignoring case; an absent attribute reads as empty. Setting an
  // existing attribute keeps its place; a new one is appended.
  std::string GetProp(std::string_view name) const;
  bool HasProp(std::string_view name) const noexcept;
  void SetProp(std::string_view name, std::string_view value);

  size_t Count() const noexcept { return FItems.size(); }
  TvqxXMLItem* Items(size_t index) const { return FItems.at(index); }
  const std::vector<TvqxXMLItem*>& Children() const noexcept { return FItems; }
  TvqxXMLItem* Parent() const noexcept { return FParent; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  // The raw attribute string in file syntax.
  const std::string& Text() const noexcept { return FText; }
  void SetText(std::string text) { FText = std::move(text); }
  std::string& MutableText() noexcept { return FText; }
  // Text content: written after the start tag, never read back.
  const std::string& Value() const noexcept { return FValue; }
  void SetValue(std::string value) { FValue = std::move(value); }
  void* Data() const noexcept { return FData; }
  void SetData(void* data) noexcept { FData = data; }
  bool Loaded() const noexcept { return FLoaded; }
  bool Unloadable() const noexcept { return FUnloadable; }
  void SetUnloadable(bool on) noexcept { FUnloadable = on; }
  bool Modified() const noexcept { return FModified; }
  void SetModified(bool on) noexcept { FModified = on; }
  std::int64_t Offset() const noexcept { return FOffset; }

private:
  friend class TvqxXMLDocument;
  friend class TvqxXMLReader;
  void Detach() noexcept;

  void* FData = nullptr;
  std::int64_t FOffset = 0;
  std::vector<TvqxXMLItem*> FItems;  // owned
  bool FLoaded = true;
  bool FModified = false;
  bool FUnloadable = false;
  bool FInTempFile = false;  // Offset refers to the temporary file, not the load's source
  bool FReloaded = false;    // read back by LoadItem: unchanged, it can be dropped again
  std::string FName;
  TvqxXMLItem* FParent = nullptr;
  std::string FText;
  std::string FValue;
};

// What one load may hold: elements, and the bytes of their names and attribute texts. A load
// beyond either fails with EVqxError naming the line (and the file, when the document read
// it), before the tree takes up memory out of all proportion to the file: an empty element
// costs four bytes of text and some 170 bytes in memory. Elements an unloadable element
// drops after parsing no longer count. 0 means no limit.
struct TvqxXMLLimits {
  std::uint64_t MaxElements = 2'000'000;
  std::uint64_t MaxBytes = std::uint64_t{256} << 20;
};

class TvqxXMLDocument {
public:
  TvqxXMLDocument();
  ~TvqxXMLDocument();
  TvqxXMLDocument(const TvqxXMLDocument&) = delete;
  TvqxXMLDocument& operator=(const TvqxXMLDocument&) = delete;

  void Clear();
  // Reads the header and the root element with everything below it, from the stream's
  // current position. Malformed or truncated input raises EVqxError("Invalid file format").
  // With partial loading, unloadable elements stay on `stream` (which must outlive the
  // document's use) until LoadItem brings them back.
  void LoadFromStream(Stream& stream, bool allowPartialLoading = false);
  void SaveToStream(Stream& stream);
  void LoadFromFile(const std::string& fileName);
  // Writes a new file and replaces the old one only when it is complete.
  void SaveToFile(const std::string& fileName);
  void LoadItem(TvqxXMLItem* item);
  // Sends an unloadable element to the temporary file. Raises EVqxError, keeping the
  // element, when the file would grow beyond TempFileLimit.
  void UnloadItem(TvqxXMLItem* item);
  // As UnloadItem, but an element read back by LoadItem and not marked Modified since is only
  // dropped: it is still where it was read from. Callers that edit elements mark them.
  void ReleaseItem(TvqxXMLItem* item);
  // The most bytes the temporary file may hold; 0 for no limit.
  std::uint64_t TempFileLimit() const noexcept { return FTempFileLimit; }
  void SetTempFileLimit(std::uint64_t bytes) noexcept { FTempFileLimit = bytes; }
  std::int64_t TempFileSize() const;
  // What LoadFromStream, LoadFromFile and each LoadItem may read (see TvqxXMLLimits).
  const TvqxXMLLimits& Limits() const noexcept { return FLimits; }
  void SetLimits(const TvqxXMLLimits& limits) noexcept { FLimits = limits; }

  TvqxXMLItem* Root() const noexcept { return FRoot.get(); }
  bool AutoIndent() const noexcept { return FAutoIndent; }
  void SetAutoIndent(bool on) noexcept { FAutoIndent = on; }
  const std::string& TempDir() const noexcept { return FTempDir; }
  void SetTempDir(std::string dir) { FTempDir = std::move(dir); }
  bool OldVersion() const noexcept { return FOldVersion; }

private:
  // `source` names the file in the messages of a failed load.
  void Read(Stream& stream, bool allowPartialLoading, const std::string& source);
  void CreateTempFile();
  void DeleteTempFile() noexcept;

  bool FAutoIndent = false;
  std::unique_ptr<TvqxXMLItem> FRoot;
  std::string FTempDir;
  std::string FTempFile;
  std::unique_ptr<Stream> FTempStream;  // the temporary file unloaded elements go to
  Stream* FSourceStream = nullptr;      // the partial load's source (not owned)
  bool FOldVersion = false;
  std::uint64_t FTempFileLimit = 0;
  TvqxXMLLimits FLimits;
};

// Walks a raw attribute string: name="value" pairs separated by blanks. `pos` starts at 0;
// each call answers the next attribute's name and raw (still escaped) value and its span, or
// false at the end. A value without a closing quote runs to the end of the text.
struct TvqxXMLAttribute {
  std::string_view Name;
  std::string_view RawValue;
  size_t Begin = 0;  // first character of the name
  size_t End = 0;    // one past the closing quote
};
bool vqxNextAttribute(std::string_view text, size_t& pos, TvqxXMLAttribute& attr) noexcept;

// Appends ` name="value"` to an attribute text; the name is the concatenation of the parts
// (an optional prefix such as "Fill." and the property name), the value is in file syntax.
void vqxAppendAttr(std::string& out, std::initializer_list<std::string_view> nameParts, std::string_view value);

// Escaping of attribute values: NUL, LF, CR, '"', '&', '<' and '>' become "&#n;".
std::string vqxStrToXML(std::string_view s);
// Reverses vqxStrToXML and also reads "&quot;", "&amp;", "&lt;", "&gt;" and "&#xh;".
std::string vqxXMLToStr(std::string_view s);
// The text of a value for an attribute (dates without the time part).
std::string vqxValueToXML(const Variant& value);

// Small files of one kind (styles, style sheets, variables): a document written with
// indentation whose root `fill` builds; reading hands the root to `read` only when it has
// the expected name (ignoring case), so a file of another kind reads as nothing.
void vqxSaveXMLDocument(Stream& stream, const std::function<void(TvqxXMLItem& root)>& fill);
void vqxLoadXMLDocument(Stream& stream, std::string_view rootName,
                        const std::function<void(const TvqxXMLItem& root, bool oldFormat)>& read);

}  // namespace vqx
