#pragma once
// A read-only data set over comma-separated text (UTF-8, with a header row naming the fields):
// quoted fields with doubled quotes and line breaks inside, CRLF, LF or CR line ends, a
// byte-order mark skipped, the empty line after the last line end ignored. A short row (a
// blank line too) is padded with nulls, and ShortRowsWarning says so; a long row, a quote left
// open or bytes that are not UTF-8 fail with EDatabaseError naming the line, and a value not
// of its field's given type names the line and the column. An empty unquoted field is null.
//
// Field types are guessed from every value of a column: all integers give an integer field
// (64-bit when a value needs it), numbers with a "." decimal point a float field, yyyy-mm-dd a
// date field, yyyy-mm-dd hh:nn[:ss] a date-time field (a date alone counts as midnight),
// true/false in any case a boolean field, anything else a string field. Nulls and empty
// quoted values decide nothing; a column with no values is a string field. Spaces around a
// number, date or boolean are ignored. A types text names the type of some fields instead.
//
// The file is untrusted: only regular files are read, and the limits below are checked before
// anything grows with them. The text is held once while the table is open; rows are read
// from it when they are visited, through an index of every 32nd row.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/vqxDataPathPolicy.h"
#include "db/vqxDataSet.h"

namespace vqx {

struct TCSVLimits {
  std::uint64_t MaxFileBytes = std::uint64_t{1} << 30;
  // Fields in one row, the header included.
  std::size_t MaxFields = 4096;
  // Bytes of one row: a line, or more when quoted fields hold line breaks.
  std::size_t MaxLineBytes = std::size_t{4} << 20;
};

// One entry of a types text.
struct TCSVFieldType {
  std::string Name;
  TFieldType DataType = ftString;
};

// Reads "Name:string,Price:float,Qty:integer,When:date". Items are separated by commas and
// may be quoted as CSV fields are (for names holding a comma); the type follows the last
// colon. Types: string, integer, largeint, float, date, datetime, boolean, in any case;
// "integer" widens to 64 bits when a value needs it. Raises EDatabaseError for an item
// without a type, an unknown type or a field named twice.
std::vector<TCSVFieldType> ParseCSVTypes(std::string_view text);

class TCSVTable : public TDataSet {
  VQX_CLASS(TCSVTable)
  explicit TCSVTable(TComponent* owner = nullptr);
  ~TCSVTable() override;

  // The folder and the file name, as a DBF table has them: a TableName with a folder or an
  // absolute path also works; ".csv" is added to a name with no extension that names no file.
  const std::string& FilePath() const noexcept { return FFilePath; }
  void SetFilePath(std::string path);
  const std::string& TableName() const noexcept { return FTableName; }
  void SetTableName(std::string name);
  // Where names from a template may lead; without one names are used as they are.
  const std::optional<TDataPathPolicy>& PathPolicy() const noexcept { return FPathPolicy; }
  void SetPathPolicy(std::optional<TDataPathPolicy> policy);
  // The file that opening reads, resolved through the path policy (which may raise).
  std::string FullPath() const;
  // Reads this text in place of the file.
  void SetText(std::string text);

  // The types text (see ParseCSVTypes); fields it does not name are guessed. A text that
  // cannot be read raises EDatabaseError when set and is kept, and opening raises the same;
  // a field the header does not have, or a value not of its field's type, raises when the
  // table opens.
  const std::string& Types() const noexcept { return FTypesText; }
  void SetTypes(std::string text);

  // While open: empty, or that rows had fewer fields than the header (the first one's line and
  // how many more), for the caller to warn of.
  std::string ShortRowsWarning() const;

  const TCSVLimits& Limits() const noexcept { return FLimits; }
  void SetLimits(const TCSVLimits& limits);

protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool ReadRow(std::int64_t row, std::vector<Variant>& values) override;
  std::int64_t SourceRowCount() override;

private:
  struct Impl;
  void Load();
  std::string ReadText(Impl& m) const;
  void DescribeFields(Impl& m);
  void ScanRows(Impl& m);
  void SetColumnTypes(Impl& m);
  std::string JoinedName() const;
  std::string Resolved(const std::string& name) const;
  std::string DisplayName() const;

  std::string FFilePath;
  std::string FTableName;
  std::string FText;
  bool FInMemory = false;
  std::optional<TDataPathPolicy> FPathPolicy;
  std::string FTypesText;
  std::vector<TCSVFieldType> FTypes;
  std::string FTypesError;
  TCSVLimits FLimits;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
