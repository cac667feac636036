#include "db/vqxCSVTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "base/vqxClassDef.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "db/vqxIsoDate.h"

namespace vqx {

namespace {

// Rows between two entries of the row index; a row further on is reached by scanning.
constexpr std::int64_t kIndexStride = 32;

// --- one record of the text ---

struct RawField {
  std::string_view Text;  // inside the quotes, doubled quotes still doubled
  bool Quoted = false;
  bool Escaped = false;  // holds doubled quotes
};

enum class ScanError : std::uint8_t { None, OpenQuote, TextAfterQuote, TooManyFields, TooLong };

struct Scan {
  size_t Next = 0;        // where the next record starts
  size_t LineBreaks = 0;  // line ends read, inside quotes and at the end
  ScanError Error = ScanError::None;
};

bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

// Line ends in `s`: LF, CRLF and a lone CR each count once.
size_t CountLineBreaks(std::string_view s) noexcept {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++count;
  return count;
}

// Reads the record at `pos` into `fields`, stopping at the limits before anything grows past
// them.
Scan ScanRecord(std::string_view s, size_t pos, std::vector<RawField>& fields, const TCSVLimits& limits) {
  fields.clear();
  Scan r;
  size_t p = pos;
  const size_t n = s.size();
  for (;;) {
    if (fields.size() == limits.MaxFields) return r.Error = ScanError::TooManyFields, r;
    RawField f;
    if (p < n && s[p] == '"') {
      f.Quoted = true;
      const size_t start = ++p;
      for (;;) {
        const size_t q = s.find('"', p);
        if (q == std::string_view::npos) return r.Error = ScanError::OpenQuote, r;
        if (q + 1 < n && s[q + 1] == '"') {
          f.Escaped = true;
          p = q + 2;
          continue;
        }
        f.Text = s.substr(start, q - start);
        p = q + 1;
        break;
      }
      r.LineBreaks += CountLineBreaks(f.Text);
      if (p < n && s[p] != ',' && !IsLineEnd(s[p])) return r.Error = ScanError::TextAfterQuote, r;
    } else {
      const size_t start = p;
      while (p < n && s[p] != ',' && !IsLineEnd(s[p])) ++p;
      f.Text = s.substr(start, p - start);
    }
    fields.push_back(f);
    if (p - pos > limits.MaxLineBytes) return r.Error = ScanError::TooLong, r;
    if (p < n && s[p] == ',') {
      ++p;
      continue;
    }
    break;
  }
  if (p < n) {
    p += s[p] == '\r' && p + 1 < n && s[p + 1] == '\n' ? 2 : 1;
    ++r.LineBreaks;
  }
  r.Next = p;
  return r;
}

std::string Unquoted(const RawField& f) {
  if (!f.Escaped) return std::string(f.Text);
  std::string out;
  out.reserve(f.Text.size());
  for (size_t i = 0; i < f.Text.size(); ++i) {
    out += f.Text[i];
    if (f.Text[i] == '"') ++i;  // the second of a doubled quote
  }
  return out;
}

std::string_view TrimBlanks(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// --- what a value can be read as ---

enum : std::uint8_t {
  kInt32 = 1,
  kInt64 = 2,
  kFloat = 4,
  kDate = 8,
  kDateTime = 16,
  kBoolean = 32,
  kAnyType = 63,
};

// The guessed type is the first kind every value of the column can be read as.
struct Kind {
  std::uint8_t Bit;
  TFieldType Type;
};
constexpr Kind kGuessOrder[] = {{kInt32, ftInteger}, {kInt64, ftLargeint}, {kFloat, ftFloat},
                                {kDate, ftDate},     {kDateTime, ftDateTime}, {kBoolean, ftBoolean}};

// The names a types text may use, and the kind each needs of a value (0: any value).
struct TypeName {
  std::string_view Name;
  TFieldType Type;
  std::uint8_t Needs;
};
constexpr TypeName kTypeNames[] = {
    {"string", ftString, 0},   {"integer", ftInteger, kInt64}, {"largeint", ftLargeint, kInt64},
    {"float", ftFloat, kFloat}, {"date", ftDate, kDate},         {"datetime", ftDateTime, kDateTime},
    {"boolean", ftBoolean, kBoolean},
};

std::string_view TypeWord(TFieldType type) noexcept {
  for (const TypeName& t : kTypeNames)
    if (t.Type == type) return t.Name;
  return "string";
}

std::uint8_t KindsNeeded(TFieldType type) noexcept {
  for (const TypeName& t : kTypeNames)
    if (t.Type == type) return t.Needs;
  return 0;
}

// "string, integer, ... or boolean", for messages.
std::string TypeWords() {
  std::string words;
  const size_t count = std::size(kTypeNames);
  for (size_t i = 0; i < count; ++i)
    words.append(i == 0 ? "" : i + 1 == count ? " or " : ", ").append(kTypeNames[i].Name);
  return words;
}

bool AllDigits(std::string_view s) noexcept {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// [+-] digits [. digits] [e [+-] digits], or [+-] . digits [...]: no thousands separators,
// no other decimal point, no hexadecimal, infinity or NaN.
bool IsDecimalText(std::string_view s) noexcept {
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  const size_t e = s.find_first_of("eE");
  const std::string_view mantissa = s.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view exponent = s.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
    if (!AllDigits(exponent)) return false;
  }
  const size_t dot = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
  return (whole.empty() || AllDigits(whole)) && (fraction.empty() || AllDigits(fraction)) &&
         !(whole.empty() && fraction.empty());
}

bool ReadFloat(std::string_view s, double& value) noexcept {
  if (!IsDecimalText(s)) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
  return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(value);
}

bool ReadInteger(std::string_view s, std::int64_t& value) noexcept {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (!AllDigits(s.substr(!s.empty() && s.front() == '-' ? 1 : 0))) return false;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool ReadBoolean(std::string_view s, bool& value) noexcept {
  const auto same = [s](std::string_view word) {
    return s.size() == word.size() &&
           std::equal(s.begin(), s.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; });
  };
  if (same("true")) return value = true, true;
  if (same("false")) return value = false, true;
  return false;
}

// A date or a date-time: it starts with a yyyy-mm-dd date; a time alone is not one.
bool ReadDate(std::string_view s, double& value) noexcept {
  return s.size() >= 10 && s[4] == '-' && TryIsoToDateTime(s, value);
}

std::uint8_t KindsOf(std::string_view text) noexcept {
  const std::string_view s = TrimBlanks(text);
  if (s.empty()) return 0;
  std::int64_t n = 0;
  double d = 0;
  bool b = false;
  if (ReadInteger(s, n)) return kInt64 | kFloat | (n >= INT32_MIN && n <= INT32_MAX ? kInt32 : 0);
  if (ReadFloat(s, d)) return kFloat;
  if (ReadDate(s, d)) return s.size() == 10 ? kDate | kDateTime : kDateTime;
  if (ReadBoolean(s, b)) return kBoolean;
  return 0;
}

// The value of a field whose text was checked against its type while the table opened.
Variant ValueOf(const RawField& f, TFieldType type) {
  if (f.Text.empty() && !f.Quoted) return Variant::Null();
  if (type == ftString) return Variant(Unquoted(f));
  const std::string_view s = TrimBlanks(f.Text);
  std::int64_t n = 0;
  double d = 0;
  bool b = false;
  switch (type) {
    case ftInteger: return ReadInteger(s, n) ? Variant(static_cast<std::int32_t>(n)) : Variant::Null();
    case ftLargeint: return ReadInteger(s, n) ? Variant(n) : Variant::Null();
    case ftFloat: return ReadFloat(s, d) ? Variant(d) : Variant::Null();
    case ftDate: case ftDateTime: return ReadDate(s, d) ? Variant::FromDateTime(d) : Variant::Null();
    case ftBoolean: return ReadBoolean(s, b) ? Variant(b) : Variant::Null();
    default: return Variant::Null();
  }
}

struct Column {
  std::string Name;
  std::uint8_t Kinds = kAnyType;  // what every value so far can be read as
  bool Seen = false;              // a value decided something
  TFieldType Given = ftUnknown;   // from the types text
  TFieldType Type = ftString;
  size_t Width = 0;  // code points of the longest value
};

}  // namespace

// --- the types text ---

std::vector<TCSVFieldType> ParseCSVTypes(std::string_view text) {
  const auto fail = [text](const std::string& what) -> void {
    throw EDatabaseError("Invalid field types \"" + std::string(text) + "\": " + what);
  };
  std::vector<TCSVFieldType> result;
  std::vector<RawField> items;
  TCSVLimits limits;
  limits.MaxLineBytes = text.size() + 1;
  limits.MaxFields = text.size() + 1;
  const Scan scan = ScanRecord(text, 0, items, limits);
  if (scan.Error != ScanError::None || scan.Next != text.size() || scan.LineBreaks > 0)
    fail("write it as Name:type items separated by commas");
  for (const RawField& raw : items) {
    const std::string item = Unquoted(raw);
    if (TrimBlanks(item).empty()) continue;
    const size_t colon = item.rfind(':');
    if (colon == std::string::npos) fail("\"" + item + "\" has no type");
    const std::string name(TrimBlanks(std::string_view(item).substr(0, colon)));
    const std::string type = AsciiLower(TrimBlanks(std::string_view(item).substr(colon + 1)));
    if (name.empty()) fail("\"" + item + "\" names no field");
    const auto known = std::find_if(std::begin(kTypeNames), std::end(kTypeNames),
                                    [&type](const TypeName& t) { return t.Name == type; });
    if (known == std::end(kTypeNames))
      fail("unknown type \"" + type + "\" for field \"" + name + "\" (" + TypeWords() + ")");
    for (const TCSVFieldType& earlier : result)
      if (SameText(earlier.Name, name)) fail("field \"" + name + "\" is named twice");
    result.push_back({name, known->Type});
  }
  return result;
}

// --- the table ---

struct TCSVTable::Impl {
  std::string Name;  // for messages
  std::string Text;
  size_t Start = 0;  // the first row, after the header
  std::vector<Column> Columns;
  std::vector<std::uint64_t> Index;  // where rows 0, 32, 64, ... start
  std::int64_t Rows = 0;
  // The row after the one read last, so that reading in order scans each row once.
  std::int64_t NextRow = -1;
  size_t NextPos = 0;
  std::vector<RawField> Fields;
  // Rows with fewer fields than the header: how many, and the first one's line and count.
  std::int64_t ShortRows = 0;
  size_t FirstShortLine = 0, FirstShortFields = 0;

  [[noreturn]] void CannotOpen() const { throw EDatabaseError("Cannot open table \"" + Name + "\""); }
  // `column` counts fields from 1; 0 leaves it out.
  [[noreturn]] void Fail(size_t line, const std::string& what, size_t column = 0) const {
    throw EDatabaseError("Invalid file format: table \"" + Name + "\", line " + std::to_string(line) +
                         (column ? ", column " + std::to_string(column) : std::string()) + ": " + what);
  }
};

const ClassInfo& TCSVTable::StaticClass() {
  static const ClassInfo info = ClassDef<TCSVTable, TDataSet>("TCSVTable").Build();
  return info;
}

TCSVTable::TCSVTable(TComponent* owner) : TDataSet(owner), FImpl(std::make_unique<Impl>()) {}

TCSVTable::~TCSVTable() {
  CloseOnDestroy();
}

void TCSVTable::SetFilePath(std::string path) {
  CheckInactive();
  FFilePath = std::move(path);
  FieldDefs().SetUpdated(false);
}

void TCSVTable::SetTableName(std::string name) {
  CheckInactive();
  FTableName = std::move(name);
  FieldDefs().SetUpdated(false);
}

void TCSVTable::SetPathPolicy(std::optional<TDataPathPolicy> policy) {
  CheckInactive();
  FPathPolicy = std::move(policy);
  FieldDefs().SetUpdated(false);
}

void TCSVTable::SetText(std::string text) {
  CheckInactive();
  FText = std::move(text);
  FInMemory = true;
  FieldDefs().SetUpdated(false);
}

void TCSVTable::SetTypes(std::string text) {
  CheckInactive();
  FTypesText = std::move(text);
  FTypes.clear();
  FTypesError.clear();
  FieldDefs().SetUpdated(false);
  try {
    FTypes = ParseCSVTypes(FTypesText);
  } catch (const EDatabaseError& e) {
    FTypesError = e.what();  // kept, so that opening fails the same way
    throw;
  }
}

void TCSVTable::SetLimits(const TCSVLimits& limits) {
  CheckInactive();
  FLimits = limits;
  FieldDefs().SetUpdated(false);
}

std::string TCSVTable::Resolved(const std::string& name) const {
  return FPathPolicy ? FPathPolicy->Resolve(name) : name;
}

std::string TCSVTable::JoinedName() const {
  namespace fs = std::filesystem;
  fs::path p = FFilePath.empty() ? fs::path(FTableName) : fs::path(FFilePath) / FTableName;
  std::error_code ec;
  if (!p.has_extension() && !fs::is_regular_file(Resolved(p.string()), ec)) p += ".csv";
  return p.string();
}

std::string TCSVTable::FullPath() const {
  return Resolved(JoinedName());
}

std::string TCSVTable::DisplayName() const {
  if (FInMemory) return "(memory)";
  return FTableName.empty() ? FFilePath : FTableName;
}

std::string TCSVTable::ReadText(Impl& m) const {
  const auto checkSize = [&](std::uint64_t size) {
    if (size > FLimits.MaxFileBytes)
      throw EDatabaseError("Cannot open table \"" + m.Name + "\": it is larger than " +
                           std::to_string(FLimits.MaxFileBytes) + " bytes");
  };
  if (FInMemory) {
    checkSize(FText.size());
    return FText;
  }
  const std::string path = Resolved(JoinedName());  // a name the path policy refuses says why
  std::optional<RegularFile> file;
  try {
    file.emplace(path);
  } catch (const EVqxError&) {
    m.CannotOpen();
  }
  checkSize(file->Size());
  try {
    return file->Read(0, static_cast<size_t>(file->Size()));
  } catch (const EVqxError&) {
    m.CannotOpen();
  }
}

namespace {

// The line of the first byte that is not UTF-8 in `record`, which starts at `line`; 0 when
// all of it is UTF-8.
size_t LineOfBadUtf8(std::string_view record, size_t line) {
  if (utf8::IsValid(record)) return 0;
  // Line ends are single bytes that no multi-byte character contains.
  for (size_t start = 0; start <= record.size(); ++line) {
    size_t end = record.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = record.size();
    if (!utf8::IsValid(record.substr(start, end - start))) return line;
    start = end + (record.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return line;
}

std::string ScanErrorText(ScanError e, const TCSVLimits& limits) {
  switch (e) {
    case ScanError::OpenQuote: return "a quoted field is not closed";
    case ScanError::TextAfterQuote: return "text follows the closing quote of a field";
    case ScanError::TooManyFields: return "more than " + std::to_string(limits.MaxFields) + " fields";
    case ScanError::TooLong: return "the row is longer than " + std::to_string(limits.MaxLineBytes) + " bytes";
    case ScanError::None: break;
  }
  return {};
}

std::string NotOfType(const std::string& value, const std::string& field, TFieldType type) {
  std::string text = "\"";
  text.append(value).append("\" in field \"").append(field).append("\" is not a valid ").append(TypeWord(type));
  return text;
}

size_t CountedWidth(const RawField& f) noexcept {
  const size_t all = utf8::Length(f.Text);
  return f.Escaped ? all - static_cast<size_t>(std::count(f.Text.begin(), f.Text.end(), '"')) / 2 : all;
}

}  // namespace

// The header row gives the fields; the types text sets the type of those it names.
void TCSVTable::DescribeFields(Impl& m) {
  const std::string_view text(m.Text);
  size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  if (pos == text.size()) m.Fail(1, "there is no header row");
  const Scan scan = ScanRecord(text, pos, m.Fields, FLimits);
  if (scan.Error != ScanError::None) m.Fail(1, ScanErrorText(scan.Error, FLimits));
  if (const size_t bad = LineOfBadUtf8(text.substr(pos, scan.Next - pos), 1)) m.Fail(bad, "the text is not UTF-8");
  for (size_t i = 0; i < m.Fields.size(); ++i) {
    Column c;
    c.Name = Unquoted(m.Fields[i]);
    // A header cell left empty (a row-number column, say) still needs a name to be read by.
    if (c.Name.empty()) c.Name = "Field" + std::to_string(i + 1);
    for (const Column& earlier : m.Columns)
      if (SameText(earlier.Name, c.Name)) m.Fail(1, "the field name \"" + c.Name + "\" is used twice");
    m.Columns.push_back(std::move(c));
  }
  for (const TCSVFieldType& t : FTypes) {
    const auto it = std::find_if(m.Columns.begin(), m.Columns.end(),
                                 [&t](const Column& c) { return SameText(c.Name, t.Name); });
    if (it == m.Columns.end())
      throw EDatabaseError("Invalid field types \"" + FTypesText + "\": table \"" + m.Name + "\" has no field \"" +
                           t.Name + "\"");
    it->Given = t.DataType;
  }
  m.Start = scan.Next;
}

// Reads every row once: checks its shape and its text, notes where it starts and narrows the
// kinds of its columns.
void TCSVTable::ScanRows(Impl& m) {
  const std::string_view text(m.Text);
  // The header may hold quoted line breaks.
  size_t line = 1 + CountLineBreaks(text.substr(0, m.Start));
  for (size_t pos = m.Start; pos < text.size();) {
    const Scan scan = ScanRecord(text, pos, m.Fields, FLimits);
    if (scan.Error != ScanError::None) m.Fail(line, ScanErrorText(scan.Error, FLimits));
    if (const size_t bad = LineOfBadUtf8(text.substr(pos, scan.Next - pos), line)) m.Fail(bad, "the text is not UTF-8");
    if (m.Fields.size() > m.Columns.size())
      m.Fail(line, std::to_string(m.Fields.size()) + " fields, but the header names " +
                       std::to_string(m.Columns.size()));
    if (m.Fields.size() < m.Columns.size() && m.ShortRows++ == 0) {
      m.FirstShortLine = line;
      m.FirstShortFields = m.Fields.size();
    }
    for (size_t i = 0; i < m.Fields.size(); ++i) {
      const RawField& f = m.Fields[i];
      Column& c = m.Columns[i];
      c.Width = std::max(c.Width, CountedWidth(f));
      if (f.Text.empty()) continue;  // a null, or an empty text: neither decides the type
      const std::uint8_t needs = KindsNeeded(c.Given);
      if (needs == 0 && (c.Kinds == 0 || c.Given != ftUnknown)) continue;  // a string field
      const std::uint8_t kinds = KindsOf(f.Text);
      if ((kinds & needs) != needs)
        m.Fail(line, NotOfType(Unquoted(f), c.Name, c.Given), i + 1);
      c.Kinds &= kinds;
      c.Seen = true;
    }
    if (m.Rows % kIndexStride == 0) m.Index.push_back(pos);
    ++m.Rows;
    line += scan.LineBreaks;
    pos = scan.Next;
  }
}

void TCSVTable::SetColumnTypes(Impl& m) {
  TFieldDefs& defs = FieldDefs();
  defs.Clear();
  for (Column& c : m.Columns) {
    c.Type = ftString;
    if (c.Given == ftInteger || (c.Given == ftUnknown && c.Seen)) {
      const std::uint8_t kinds = c.Given == ftInteger ? c.Kinds & (kInt32 | kInt64) : c.Kinds;
      for (const Kind& k : kGuessOrder)
        if (kinds & k.Bit) {
          c.Type = k.Type;
          break;
        }
    } else if (c.Given != ftUnknown) {
      c.Type = c.Given;
    }
    TFieldDef& def = defs.AddFieldDef();
    def.Name = c.Name;
    def.DataType = c.Type;
    def.Size = c.Type == ftString ? static_cast<int>(std::min<size_t>(c.Width, INT32_MAX)) : 0;
  }
}

void TCSVTable::Load() {
  Impl& m = *FImpl;
  m = Impl();
  m.Name = DisplayName();
  if (!FTypesError.empty()) throw EDatabaseError(FTypesError);
  m.Text = ReadText(m);
  DescribeFields(m);
  ScanRows(m);
  SetColumnTypes(m);
}

void TCSVTable::InternalInitFieldDefs() {
  // The types come from every row, so describing the fields reads the whole text once.
  Load();
  *FImpl = Impl();
}

void TCSVTable::InternalOpen() {
  Load();
}

std::string TCSVTable::ShortRowsWarning() const {
  const Impl& m = *FImpl;
  if (m.ShortRows == 0) return {};
  std::string text = "table \"" + m.Name + "\", line " + std::to_string(m.FirstShortLine) + ": " +
                     std::to_string(m.FirstShortFields) + (m.FirstShortFields == 1 ? " field" : " fields") +
                     ", but the header names " + std::to_string(m.Columns.size()) + "; the missing fields are empty";
  if (m.ShortRows > 1)
    text += " (in " + std::to_string(m.ShortRows - 1) + (m.ShortRows == 2 ? " more row too)" : " more rows too)");
  return text;
}

void TCSVTable::InternalClose() {
  *FImpl = Impl();
}

std::int64_t TCSVTable::SourceRowCount() {
  return FImpl->Rows;
}

bool TCSVTable::ReadRow(std::int64_t row, std::vector<Variant>& values) {
  Impl& m = *FImpl;
  if (row < 0 || row >= m.Rows) return false;
  const std::string_view text(m.Text);
  size_t pos = 0;
  std::int64_t at = 0;
  if (row == m.NextRow) {
    pos = m.NextPos;
    at = row;
  } else {
    at = row / kIndexStride * kIndexStride;
    pos = static_cast<size_t>(m.Index[static_cast<size_t>(row / kIndexStride)]);
  }
  // The text was checked when the table opened, so these scans cannot fail.
  for (; at < row; ++at) pos = ScanRecord(text, pos, m.Fields, FLimits).Next;
  const Scan scan = ScanRecord(text, pos, m.Fields, FLimits);
  values.assign(m.Columns.size(), Variant::Null());
  for (size_t i = 0; i < m.Fields.size() && i < m.Columns.size(); ++i) values[i] = ValueOf(m.Fields[i], m.Columns[i].Type);
  m.NextRow = row + 1;
  m.NextPos = scan.Next;
  return true;
}

}  // namespace vqx
