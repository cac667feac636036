#pragma once
// A read-only data set over a DBF table with its memo file: dBASE III/IV (level 3/4, .dbt),
// dBASE 7 (level 7), FoxPro and Visual FoxPro (levels 25 and 30, .fpt, null flags). Deleted
// rows are skipped; text is converted from the table's code page to UTF-8. Index files are
// not read: orders and master-detail lookups come from AddIndex / IndexFieldNames in memory.
// The file is untrusted: only regular files are read, never more than the header describes
// and never more than the size limits below. A file that cannot be read as a table fails with
// "Cannot open table "NAME"", whatever the reason, so the text tells nothing about a file
// the name should not have reached; damaged rows of a table that opened fail with
// EDatabaseError naming the problem.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/vqxDataPathPolicy.h"
#include "db/vqxDataSet.h"

namespace vqx {

// The largest table and memo file read. The format itself ends at 2 GiB.
inline constexpr std::uint64_t kMaxTableBytes = std::uint64_t{2} << 30;
inline constexpr std::uint64_t kMaxMemoBytes = std::uint64_t{2} << 30;

// Converts raw text of the table into UTF-8; replaces the code-page conversion when set.
using TDBFTranslateEvent = std::function<std::string(std::string_view raw)>;

class TDBFTable : public TDataSet {
  VQX_CLASS(TDBFTable)
  explicit TDBFTable(TComponent* owner = nullptr);
  ~TDBFTable() override;

  // The folder and the file name; a TableName with a folder or an absolute path also works
  // (without a path policy; with one, the policy decides).
  const std::string& FilePath() const noexcept { return FFilePath; }
  void SetFilePath(std::string path);
  const std::string& TableName() const noexcept { return FTableName; }
  void SetTableName(std::string name);
  // Where names from a template may lead: FilePath joined with TableName, and the memo and
  // code page files beside the table, are resolved through it. Without one (the default)
  // names are used as they are, for tables the host names itself.
  const std::optional<TDataPathPolicy>& PathPolicy() const noexcept { return FPathPolicy; }
  void SetPathPolicy(std::optional<TDataPathPolicy> policy);
  // The file that opening reads: FilePath joined with TableName, ".dbf" added to a name with
  // no extension that names no file, resolved through the path policy (which may raise).
  std::string FullPath() const;
  // Reads these bytes (and memo bytes) in place of the files, for tables held in memory.
  void SetTableData(std::string table, std::string memo = {});

  // Known after opening (or after FieldDefs().Update()): 3, 4, 7, 25 or 30.
  int TableLevel() const noexcept { return FTableLevel; }
  std::uint8_t LanguageDriver() const noexcept { return FLanguageDriver; }
  // The code page text is read in: the one set here, else the table's language driver, else
  // a .cpg file beside the table, else 1252.
  int CodePage() const noexcept;
  void SetCodePage(int codePage);  // 0: from the file
  const TDBFTranslateEvent& OnTranslate() const noexcept { return FOnTranslate; }
  void SetOnTranslate(TDBFTranslateEvent handler);
  // How many records one read from the file brings in; 0 (the default) reads about 256 KiB.
  size_t WindowRecords() const noexcept { return FWindowRecords; }
  void SetWindowRecords(size_t records);

protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool ReadRow(std::int64_t row, std::vector<Variant>& values) override;
  std::int64_t SourceRowCount() override;
  bool TransliteratesField(const TFieldDef& def) const override;

private:
  struct Impl;
  void Load(bool headerOnly);
  void LoadMemo(int level);
  int CodePageOfCompanion(const std::string& table) const;
  std::string JoinedName() const;
  std::string ResolveName(const std::string& name) const;
  std::string DisplayName() const;
  std::string Translate(std::string_view raw) const;

  std::string FFilePath;
  std::string FTableData;
  std::string FMemoData;
  bool FInMemory = false;
  std::string FTableName;
  std::optional<TDataPathPolicy> FPathPolicy;
  int FTableLevel = 0;
  std::uint8_t FLanguageDriver = 0;
  int FCodePage = 0;
  int FFileCodePage = 0;
  size_t FWindowRecords = 0;
  TDBFTranslateEvent FOnTranslate;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
