#pragma once
// A read-only data set over a DBF table with its memo file: dBASE III/IV (level 3/4, .dbt),
// dBASE 7 (level 7), FoxPro and Visual FoxPro (levels 25 and 30, .fpt, null flags). Deleted
// rows are skipped; text is converted from the table's code page to UTF-8. Index files are
// not read: orders and master-detail lookups come from AddIndex / IndexFieldNames in memory.
// The file is untrusted: a truncated or malformed one fails with EDatabaseError.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "db/vqxDataSet.h"

namespace vqx {

// Converts raw text of the table into UTF-8; replaces the code-page conversion when set.
using TDBFTranslateEvent = std::function<std::string(std::string_view raw)>;

class TDBFTable : public TDataSet {
  VQX_CLASS(TDBFTable)
  explicit TDBFTable(TComponent* owner = nullptr);
  ~TDBFTable() override;

  // The folder and the file name; a TableName with a folder or an absolute path also works.
  const std::string& FilePath() const noexcept { return FFilePath; }
  void SetFilePath(std::string path);
  const std::string& TableName() const noexcept { return FTableName; }
  void SetTableName(std::string name);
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
  std::string Translate(std::string_view raw) const;

  std::string FFilePath;
  std::string FTableData;
  std::string FMemoData;
  bool FInMemory = false;
  std::string FTableName;
  int FTableLevel = 0;
  std::uint8_t FLanguageDriver = 0;
  int FCodePage = 0;
  int FFileCodePage = 0;
  TDBFTranslateEvent FOnTranslate;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
