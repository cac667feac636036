#include "db/vqxDBFTable.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "base/vqxClassDef.h"
#include "base/vqxDateTime.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "db/vqxCodePage.h"
#include "db/vqxMemoFile.h"
#include "db/vqxRecordWindow.h"

namespace vqx {

namespace {

constexpr double kJulianOf18991230 = 2415019.0;
constexpr double kTimestampDayOffset = 693594.0;  // day 1 of a dBASE 7 timestamp is 0001-01-01
constexpr size_t kMaxHeader = 0x10000;
// The most bytes read of a code page file: its first line names the code page.
constexpr size_t kMaxCodePageFile = 64;

std::uint32_t LE32(const unsigned char* p) noexcept {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t LE16(const unsigned char* p) noexcept {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint64_t LE64(const unsigned char* p) noexcept {
  return LE32(p) | (static_cast<std::uint64_t>(LE32(p + 4)) << 32);
}
std::uint64_t BE64(const unsigned char* p) noexcept {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}
std::uint32_t BE32(const unsigned char* p) noexcept {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// dBASE 7 keeps numbers sortable as bytes: the sign bit of a positive number is set, a
// negative number has all bits inverted.
double DBase7Double(const unsigned char* p) noexcept {
  std::uint64_t bits = BE64(p);
  bits = (bits & 0x8000000000000000ull) ? bits ^ 0x8000000000000000ull : ~bits;
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string_view TrimSpaces(std::string_view s) noexcept {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// Bytes never written: all zero or all spaces.
bool IsBlank(std::string_view raw) noexcept {
  return raw.find_first_not_of('\0') == std::string_view::npos || raw.find_first_not_of(' ') == std::string_view::npos;
}

// A date-time from a day number and milliseconds into the day; null when either is out of
// range (unreadable data, like a date field holding no valid date).
Variant CheckedDateTime(double day, double ms) noexcept {
  if (!(ms >= 0 && ms < kMSecsPerDay) || !(day >= kMinDateTime && day <= kMaxDateTime)) return Variant::Null();
  return Variant::FromDateTime(day < 0 ? day - ms / kMSecsPerDay : day + ms / kMSecsPerDay);
}

struct Column {
  char Type = 'C';
  std::uint32_t Offset = 0;
  std::uint32_t Length = 0;
  std::uint8_t Decimals = 0;
  bool Nullable = false;
  bool Binary = false;
  int NullBit = -1;
  int VarBit = -1;
  TFieldType FieldType = ftString;
};

int LevelOfVersion(std::uint8_t v) noexcept {
  switch (v) {
    case 0x02: case 0x03: case 0x83: return 3;
    case 0x8B: case 0x7B: case 0x43: case 0x63: case 0xCB: return 4;
    case 0x04: case 0x8C: return 7;
    case 0xF5: case 0xFB: return 25;
    case 0x30: case 0x31: case 0x32: return 30;
    default: return 0;
  }
}

TFieldType TypeOfColumn(const Column& c, int level) noexcept {
  switch (c.Type) {
    case 'C': case 'V': return ftString;
    case 'N': case 'F':
      if (c.Decimals == 0 && c.Length < 10) return ftInteger;
      if (c.Decimals == 0 && c.Length < 19) return ftLargeint;
      return ftFloat;
    case 'D': return ftDate;
    case 'T': case '@': return ftDateTime;
    case 'L': return ftBoolean;
    case 'I': return ftInteger;
    case '+': return ftAutoInc;
    case 'Y': return ftCurrency;
    case 'O': return ftFloat;
    case 'B': return level >= 25 ? ftFloat : ftBlob;
    case 'M': return c.Binary ? ftBlob : ftMemo;
    case 'G': return ftDBaseOle;
    case 'P': return ftGraphic;
    case 'W': return ftBlob;
    case 'Q': return ftVarBytes;
    default: return ftUnknown;
  }
}

bool IsMemoColumn(const Column& c, int level) noexcept {
  return c.Type == 'M' || c.Type == 'G' || c.Type == 'P' || c.Type == 'W' || (c.Type == 'B' && level < 25);
}

}  // namespace

struct TDBFTable::Impl {
  std::string Name;    // as the table was named, for messages
  std::string Joined;  // the folder and the table name joined, before the path policy
  std::string Path;    // the file read
  std::uint32_t HeaderLen = 0;
  std::uint32_t RecordLen = 0;
  std::vector<Column> Columns;
  std::uint32_t NullOffset = 0, NullLength = 0;
  TRecordWindow Records;
  // Deleted rows are found as the rows are first reached: the records up to Scanned have
  // been looked at. While none of them was deleted, row n is record n and Live stays empty;
  // after the first deleted one Live holds the record numbers of the rows.
  std::uint32_t Scanned = 0;
  bool AllLive = true;
  std::vector<std::uint32_t> Live;
  TMemoFile Memo;
  bool HasMemo = false;

  std::uint64_t RowsScanned() const noexcept { return AllLive ? Scanned : Live.size(); }
  // Looks at deletion marks until row `row` is known or the table ends; false at the end.
  bool ScanTo(std::uint64_t row) {
    while (RowsScanned() <= row) {
      if (Scanned >= Records.Count()) return false;
      const unsigned char* rec = Records.Record(Scanned);
      if (!rec) Unreadable(Scanned);
      if (rec[0] == '*' && AllLive) {
        AllLive = false;
        Live.resize(Scanned);
        for (std::uint32_t r = 0; r < Scanned; ++r) Live[r] = r;
      } else if (rec[0] != '*' && !AllLive) {
        Live.push_back(Scanned);
      }
      ++Scanned;
    }
    return true;
  }
  std::uint32_t RecordOfRow(std::uint64_t row) const noexcept {
    return AllLive ? static_cast<std::uint32_t>(row) : Live[static_cast<size_t>(row)];
  }

  // A file that cannot be read as a table. The text says no more than that, whatever the
  // reason (missing, not a regular file, too large, not a table, damaged header), so it
  // tells nothing about files a table name should not reach.
  [[noreturn]] void CannotOpen() const { throw EDatabaseError("Cannot open table \"" + Name + "\""); }
  [[noreturn]] void CannotOpenMemo() const {
    throw EDatabaseError("Cannot open the memo file of table \"" + Name + "\"");
  }
  // Damaged rows of a table that opened.
  [[noreturn]] void Fail(const std::string& what) const {
    throw EDatabaseError("Invalid file format: table \"" + Name + "\": " + what);
  }
  // A record the header counts that the file no longer holds (it was cut short since it
  // opened) or that cannot be read.
  [[noreturn]] void Unreadable(std::uint32_t record) const {
    Fail("record " + std::to_string(record + 1) + " cannot be read from the file");
  }
};

const ClassInfo& TDBFTable::StaticClass() {
  static const ClassInfo info = ClassDef<TDBFTable, TDataSet>("TDBFTable").Build();
  return info;
}

TDBFTable::TDBFTable(TComponent* owner) : TDataSet(owner), FImpl(std::make_unique<Impl>()) {}

TDBFTable::~TDBFTable() {
  CloseOnDestroy();
}

void TDBFTable::SetFilePath(std::string path) {
  CheckInactive();
  FFilePath = std::move(path);
  FieldDefs().SetUpdated(false);
}

void TDBFTable::SetTableName(std::string name) {
  CheckInactive();
  FTableName = std::move(name);
  FieldDefs().SetUpdated(false);
}

void TDBFTable::SetPathPolicy(std::optional<TDataPathPolicy> policy) {
  CheckInactive();
  FPathPolicy = std::move(policy);
  FieldDefs().SetUpdated(false);
}

std::string TDBFTable::ResolveName(const std::string& name) const {
  return FPathPolicy ? FPathPolicy->Resolve(name) : name;
}

std::string TDBFTable::JoinedName() const {
  namespace fs = std::filesystem;
  // With a path policy an absolute table name is an absolute name like any other, which the
  // policy may refuse; it does not simply take the place of the folder unchecked.
  fs::path p = FFilePath.empty() ? fs::path(FTableName) : fs::path(FFilePath) / FTableName;
  std::error_code ec;
  if (!p.has_extension() && !fs::is_regular_file(ResolveName(p.string()), ec)) p += ".dbf";
  return p.string();
}

std::string TDBFTable::FullPath() const {
  return ResolveName(JoinedName());
}

std::string TDBFTable::DisplayName() const {
  return FTableName.empty() ? FFilePath : FTableName;
}

void TDBFTable::SetTableData(std::string table, std::string memo) {
  CheckInactive();
  FTableData = std::move(table);
  FMemoData = std::move(memo);
  FInMemory = true;
  FieldDefs().SetUpdated(false);
}

int TDBFTable::CodePage() const noexcept {
  if (FCodePage) return FCodePage;
  return FFileCodePage ? FFileCodePage : 1252;
}

void TDBFTable::SetCodePage(int codePage) {
  FCodePage = codePage;
  if (Active()) Refresh();
}

void TDBFTable::SetOnTranslate(TDBFTranslateEvent handler) {
  FOnTranslate = std::move(handler);
  if (Active()) Refresh();
}

std::string TDBFTable::Translate(std::string_view raw) const {
  if (FOnTranslate) return FOnTranslate(raw);
  return CodePageToUtf8(raw, CodePage());
}

bool TDBFTable::TransliteratesField(const TFieldDef& def) const {
  return IsStringFieldType(def.DataType) || def.DataType == ftMemo;
}

namespace {

// The file beside the table named `table` (as given, before `locate` resolves it) with the
// same name and the extension in lower or upper case: its resolved path, or empty.
std::string CompanionFile(const std::string& table, std::string_view lowerExt,
                          const std::function<std::string(const std::string&)>& locate) {
  namespace fs = std::filesystem;
  fs::path base(table);
  base.replace_extension();
  std::string upper(lowerExt);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& ext : {std::string(lowerExt), upper}) {
    fs::path p = base;
    p += ext;
    const std::string resolved = locate(p.string());
    std::error_code ec;
    if (fs::is_regular_file(resolved, ec)) return resolved;
  }
  return {};
}

}  // namespace

void TDBFTable::Load(bool headerOnly) {
  Impl& m = *FImpl;
  m = Impl();
  m.Name = FInMemory ? "(memory)" : DisplayName();
  std::unique_ptr<RegularFile> file;
  std::string header;
  if (!FInMemory) {
    m.Joined = JoinedName();
    m.Path = ResolveName(m.Joined);  // a name the path policy refuses says why
    try {
      file = std::make_unique<RegularFile>(m.Path);
      if (file->Size() > kMaxTableBytes) m.CannotOpen();
      header = file->ReadUpTo(0, kMaxHeader + 68);
    } catch (const EVqxError&) {
      m.CannotOpen();
    }
  }
  const std::string_view b = FInMemory ? std::string_view(FTableData) : std::string_view(header);
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  if (b.size() < 32) m.CannotOpen();
  const int level = LevelOfVersion(u[0]);
  if (level == 0) m.CannotOpen();
  const std::uint32_t recordCount = LE32(u + 4);
  m.HeaderLen = LE16(u + 8);
  m.RecordLen = LE16(u + 10);
  const size_t descStart = level == 7 ? 68 : 32;
  const size_t descSize = level == 7 ? 48 : 32;
  if (m.HeaderLen < descStart + 1 || m.HeaderLen > b.size() || m.RecordLen < 2) m.CannotOpen();
  // The rows the header counts must be in the file (whose size is capped).
  const std::uint64_t tableSize = m.HeaderLen + static_cast<std::uint64_t>(recordCount) * m.RecordLen;
  const std::uint64_t fileSize = file ? file->Size() : b.size();
  if (tableSize > fileSize) m.CannotOpen();

  FTableLevel = level;
  FLanguageDriver = u[29];
  FFileCodePage = CodePageFromLanguageDriver(FLanguageDriver);
  if (!FFileCodePage && !FInMemory) FFileCodePage = CodePageOfCompanion(m.Joined);

  TFieldDefs& defs = FieldDefs();
  defs.Clear();
  std::uint32_t offset = 1;
  int bits = 0;
  for (size_t pos = descStart; pos < m.HeaderLen && u[pos] != 0x0D; pos += descSize) {
    if (pos + descSize > m.HeaderLen) m.CannotOpen();
    const unsigned char* d = u + pos;
    const size_t nameLen = level == 7 ? 32 : 11;
    const std::string_view rawName(reinterpret_cast<const char*>(d),
                                   strnlen(reinterpret_cast<const char*>(d), nameLen));
    Column c;
    c.Type = static_cast<char>(level == 7 ? d[32] : d[11]);
    c.Length = level == 7 ? d[33] : d[16];
    c.Decimals = level == 7 ? d[34] : d[17];
    const std::uint8_t flags = level == 7 ? 0 : d[18];
    if (c.Type == 'C' && level < 25 && level != 7 && c.Decimals) {
      c.Length += static_cast<std::uint32_t>(c.Decimals) << 8;  // long character fields
      c.Decimals = 0;
    }
    c.Offset = offset;
    if (c.Length == 0) m.CannotOpen();
    offset += c.Length;
    if (offset > m.RecordLen) m.CannotOpen();
    if (c.Type == '0' || (level >= 25 && (flags & 0x01))) {
      if (c.Type == '0') {
        m.NullOffset = c.Offset;
        m.NullLength = c.Length;
      }
      continue;
    }
    c.Nullable = level >= 25 && (flags & 0x02);
    c.Binary = level >= 25 && (flags & 0x04);
    if (level >= 25 && (c.Type == 'V' || c.Type == 'Q')) c.VarBit = bits++;
    if (c.Nullable) c.NullBit = bits++;
    c.FieldType = TypeOfColumn(c, level);
    if (c.FieldType == ftUnknown) m.CannotOpen();
    if (IsMemoColumn(c, level)) m.HasMemo = true;
    const bool fixedSize = (c.Type == 'I' || c.Type == '+') ? c.Length == 4
                         : (c.Type == 'Y' || c.Type == 'T' || c.Type == 'O' || c.Type == '@' ||
                            (c.Type == 'B' && level >= 25)) ? c.Length == 8
                                                            : true;
    if (!fixedSize) m.CannotOpen();
    TFieldDef& def = defs.AddFieldDef();
    def.Name = std::string(TrimView(CodePageToUtf8(rawName, CodePage())));
    if (def.Name.empty() || defs.IndexOf(def.Name) != static_cast<int>(defs.Count()) - 1) m.CannotOpen();
    def.DataType = c.FieldType;
    def.Size = IsStringFieldType(c.FieldType) || c.Type == 'N' || c.Type == 'F' ? static_cast<int>(c.Length) : 0;
    def.Precision = c.Decimals;
    def.Required = !c.Nullable && level >= 25;
    m.Columns.push_back(c);
  }
  if (m.Columns.empty()) m.CannotOpen();
  if (m.NullLength && static_cast<std::uint64_t>(bits) > 8ull * m.NullLength) m.CannotOpen();
  if (headerOnly) return;

  // Rows are read from the file as they are reached, never more than the header describes:
  // anything after the rows is not the table's.
  if (file) m.Records.Attach(std::move(file), m.HeaderLen, m.RecordLen, recordCount);
  else m.Records.Attach(std::string_view(FTableData), m.HeaderLen, m.RecordLen, recordCount);
  m.Records.SetWindowRecords(FWindowRecords);
  if (m.HasMemo) LoadMemo(level);
}

void TDBFTable::LoadMemo(int level) {
  Impl& m = *FImpl;
  const TMemoFormat format =
      level >= 25 ? TMemoFormat::FoxPro : (level == 3 ? TMemoFormat::DBase3 : TMemoFormat::DBase4);
  try {
    if (FInMemory) {
      if (FMemoData.empty()) m.CannotOpenMemo();
      m.Memo = TMemoFile(FMemoData, format, m.Name);
      return;
    }
    const std::string memoPath = CompanionFile(m.Joined, level >= 25 ? ".fpt" : ".dbt",
                                               [this](const std::string& p) { return ResolveName(p); });
    if (memoPath.empty()) m.CannotOpenMemo();
    auto memo = std::make_unique<RegularFile>(memoPath);
    if (memo->Size() > kMaxMemoBytes) m.CannotOpenMemo();
    m.Memo = TMemoFile(std::move(memo), format, m.Name);
  } catch (const EVqxError&) {
    m.CannotOpenMemo();
  }
}

int TDBFTable::CodePageOfCompanion(const std::string& table) const {
  try {
    const std::string cpg =
        CompanionFile(table, ".cpg", [this](const std::string& p) { return ResolveName(p); });
    if (cpg.empty()) return 0;
    return CodePageFromName(RegularFile(cpg).ReadUpTo(0, kMaxCodePageFile));
  } catch (const EVqxError&) {
    return 0;  // no usable code page file: the default applies
  }
}

void TDBFTable::InternalInitFieldDefs() {
  Load(true);
}

void TDBFTable::InternalOpen() {
  Load(false);
}

void TDBFTable::InternalClose() {
  *FImpl = Impl();
}

void TDBFTable::SetWindowRecords(size_t records) {
  FWindowRecords = records;
  FImpl->Records.SetWindowRecords(records);
}

// Counting the rows looks at the deletion mark of every record once; the rows themselves are
// not kept.
std::int64_t TDBFTable::SourceRowCount() {
  Impl& m = *FImpl;
  m.ScanTo(std::numeric_limits<std::uint64_t>::max() - 1);
  return static_cast<std::int64_t>(m.RowsScanned());
}

bool TDBFTable::ReadRow(std::int64_t row, std::vector<Variant>& values) {
  Impl& m = *FImpl;
  if (row < 0 || !m.ScanTo(static_cast<std::uint64_t>(row))) return false;
  const std::uint32_t record = m.RecordOfRow(static_cast<std::uint64_t>(row));
  const unsigned char* rec = m.Records.Record(record);
  if (!rec) m.Unreadable(record);
  const auto flagSet = [&](int bit) {
    return bit >= 0 && m.NullLength && (rec[m.NullOffset + static_cast<unsigned>(bit) / 8] >> (bit % 8)) & 1;
  };
  values.resize(m.Columns.size());
  for (size_t i = 0; i < m.Columns.size(); ++i) {
    const Column& c = m.Columns[i];
    Variant& v = values[i];
    if (flagSet(c.NullBit)) {
      v = Variant::Null();
      continue;
    }
    const unsigned char* p = rec + c.Offset;
    const std::string_view raw(reinterpret_cast<const char*>(p), c.Length);
    switch (c.Type) {
      case 'C':
        v = c.Binary ? Variant(raw) : Variant(Translate(TrimSpaces(raw)));
        break;
      case 'V': case 'Q': {
        std::string_view text = raw;
        if (flagSet(c.VarBit)) text = raw.substr(0, std::min<size_t>(p[c.Length - 1], c.Length - 1));
        v = c.Type == 'Q' || c.Binary ? Variant(text) : Variant(Translate(TrimSpaces(text)));
        break;
      }
      case 'N': case 'F': {
        std::string_view t = TrimView(raw);
        if (t.empty() || t.front() == '*') {
          v = Variant::Null();
          break;
        }
        if (t.front() == '+') t.remove_prefix(1);
        std::int64_t n = 0;
        if (c.Decimals == 0 && std::from_chars(t.data(), t.data() + t.size(), n).ptr == t.data() + t.size()) {
          if (c.FieldType == ftInteger && n >= INT32_MIN && n <= INT32_MAX) v = Variant(static_cast<std::int32_t>(n));
          else v = Variant(n);
          break;
        }
        double d = 0;
        v = TryStrToFloat(t, d) ? Variant(d) : Variant::Null();
        break;
      }
      case 'D': {
        int y = 0, mo = 0, day = 0;
        bool digits = true;
        for (size_t k = 0; k < 8 && digits; ++k) digits = p[k] >= '0' && p[k] <= '9';
        double date = 0;
        if (c.Length == 8 && digits) {
          y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
          mo = (p[4] - '0') * 10 + (p[5] - '0');
          day = (p[6] - '0') * 10 + (p[7] - '0');
        }
        v = digits && TryEncodeDate(y, mo, day, date) ? Variant::FromDateTime(date) : Variant::Null();
        break;
      }
      case 'L':
        switch (p[0]) {
          case 'T': case 't': case 'Y': case 'y': v = Variant(true); break;
          case 'F': case 'f': case 'N': case 'n': v = Variant(false); break;
          default: v = Variant::Null(); break;
        }
        break;
      case 'I': case '+': {
        const std::uint32_t bits = FTableLevel == 7 ? BE32(p) ^ 0x80000000u : LE32(p);
        v = Variant(static_cast<std::int32_t>(bits));
        break;
      }
      case 'Y':
        v = Variant::FromCurrency(static_cast<std::int64_t>(LE64(p)));
        break;
      case 'T': {
        const std::uint32_t day = LE32(p), ms = LE32(p + 4);
        v = day == 0 && ms == 0 ? Variant::Null() : CheckedDateTime(static_cast<double>(day) - kJulianOf18991230, ms);
        break;
      }
      case 'O':
        v = IsBlank(raw) ? Variant::Null() : Variant(DBase7Double(p));
        break;
      case '@': {
        const double ms = IsBlank(raw) ? 0 : DBase7Double(p);
        const double days = std::floor(ms / kMSecsPerDay);
        v = ms == 0 || !std::isfinite(ms) ? Variant::Null()
                                          : CheckedDateTime(days - kTimestampDayOffset, ms - days * kMSecsPerDay);
        break;
      }
      default: {
        if (c.Type == 'B' && FTableLevel >= 25) {
          const std::uint64_t bits = LE64(p);
          double d = 0;
          std::memcpy(&d, &bits, sizeof d);
          v = Variant(d);
          break;
        }
        // A memo reference: 4 binary bytes in FoxPro tables, else decimal digits.
        std::uint32_t block = 0;
        if (c.Length == 4 && FTableLevel >= 25) {
          block = LE32(p);
        } else {
          const std::string_view t = TrimView(raw);
          if (!t.empty() && std::from_chars(t.data(), t.data() + t.size(), block).ptr != t.data() + t.size())
            m.Fail("field " + FieldDefs()[i].Name + " holds a bad memo reference");
        }
        if (block == 0) {
          v = Variant::Null();
          break;
        }
        const std::string memo = m.Memo.Read(block);
        v = c.FieldType == ftMemo ? Variant(Translate(memo)) : Variant(memo);
        break;
      }
    }
  }
  return true;
}

}  // namespace vqx
