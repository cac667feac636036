// DBF tables written by other programs (python3-dbf: dBASE III and Visual FoxPro; GDAL from
// CSV), dBASE 7 tables built here byte by byte, and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "base/vqxDateTime.h"
#include "base/vqxStream.h"
#include "db/vqxDBFTable.h"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// Checks how TDBFTable opens, decodes, walks and refuses DBF tables. The first tests read
// ready-made tables from the fixture folder and compare types and values row by row. The DBFFiles
// tests assemble headers, records and memo files as byte strings, write them to a folder of their
// own and open the result. The last group uses generated rows whose IDs, deletions and sort order
// can be computed without the table, so a small record window can be checked against an
// independent list. Throughout, settings such as name, folder, window and policy go in before
// Open, and Open leaves the first live row current.
const std::string kFixtures = VQX_DB_FIXTURES;

// Accepts the name with or without ".dbf"; the tests use both forms. The table comes back already
// open, so callers read the first row without calling First.
std::unique_ptr<TDBFTable> OpenFixture(const std::string& name) {
  auto t = std::make_unique<TDBFTable>();
  t->SetFilePath(kFixtures);
  t->SetTableName(name);
  t->Open();
  return t;
}

// Gives a whole day as a number, so a time of day can be added to it: Date(2020, 5, 17) +
// EncodeTime(13, 45, 30, 0) is one date-time.
double Date(int y, int m, int d) {
  return EncodeDate(y, m, d);
}

TEST(DBFTable, ReadsDBase3WithMemosSkippingDeletedRows) {
  auto t = OpenFixture("cust3.dbf");
  EXPECT_EQ(t->TableLevel(), 3);
  EXPECT_EQ(t->CodePage(), 1252);
  ASSERT_EQ(t->RecordCount(), 4);  // the fifth row is deleted
  EXPECT_EQ(t->FieldByName("custno").DataType(), ftInteger);
  EXPECT_EQ(t->FieldByName("company").DataType(), ftString);
  EXPECT_EQ(t->FieldByName("company").Size(), 30);
  EXPECT_EQ(t->FieldByName("taxrate").DataType(), ftFloat);
  EXPECT_EQ(t->FieldByName("lastindate").DataType(), ftDate);
  EXPECT_EQ(t->FieldByName("active").DataType(), ftBoolean);
  EXPECT_EQ(t->FieldByName("notes").DataType(), ftMemo);
  EXPECT_TRUE(t->FieldByName("notes").IsBlob());

  // Upper-case names here and lower-case ones above find the same fields, so lookup by name must
  // ignore case.
  EXPECT_EQ(t->FieldByName("CUSTNO").Value(), Variant(7301));
  EXPECT_EQ(t->FieldByName("COMPANY").Value(), Variant("Marlow Lampworks"));
  EXPECT_EQ(t->FieldByName("TAXRATE").Value(), Variant(8.5));
  // Dates are compared as date-time variants, so the expected side has to be wrapped with
  // FromDateTime; a bare double would be a variant of another kind.
  EXPECT_EQ(t->FieldByName("LASTINDATE").Value(), Variant::FromDateTime(Date(2011, 3, 14)));
  EXPECT_EQ(t->FieldByName("ACTIVE").Value(), Variant(true));
  EXPECT_EQ(t->FieldByName("NOTES").Value(), Variant("First line\r\nsecond line"));
  t->Next();
  // A stored false must stay distinct from an unset logical, which the last row checks with
  // IsNull.
  EXPECT_EQ(t->FieldByName("ACTIVE").Value(), Variant(false));
  EXPECT_EQ(t->FieldByName("TAXRATE").Value(), Variant(0.0));
  EXPECT_EQ(t->FieldByName("NOTES").AsString(), "");
  t->Next();
  EXPECT_EQ(t->FieldByName("COMPANY").Value(), Variant("Café Zürich"));
  // A date field left blank has to read as null, not as some day zero.
  EXPECT_TRUE(t->FieldByName("LASTINDATE").IsNull());
  std::string greetings;
  // 120 times six characters makes 720 bytes in the table's single-byte code page, more than one
  // 512-byte memo block. The comparison also covers the blank at the very end, so memo text must
  // not be trimmed the way character fields are.
  for (int i = 0; i < 120; ++i) greetings += "Grüße ";
  EXPECT_EQ(t->FieldByName("NOTES").AsString(), greetings);  // spans several memo blocks
  t->Next();
  EXPECT_EQ(t->FieldByName("CUSTNO").AsInteger(), 7305);  // 7304 was deleted
  EXPECT_EQ(t->FieldByName("TAXRATE").AsFloat(), -2.5);
  EXPECT_TRUE(t->FieldByName("ACTIVE").IsNull());
  EXPECT_EQ(t->FieldByName("LASTINDATE").Value(), Variant::FromDateTime(Date(1999, 12, 31)));
}

TEST(DBFTable, ReadsVisualFoxProTypesNullsAndCodePage) {
  auto t = OpenFixture("vfp");
  EXPECT_EQ(t->TableLevel(), 30);
  EXPECT_EQ(t->CodePage(), 1251);
  ASSERT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(t->FieldCount(), 9u);  // the null flags stay hidden
  EXPECT_EQ(t->FieldByName("id").DataType(), ftInteger);
  EXPECT_EQ(t->FieldByName("price").DataType(), ftCurrency);
  EXPECT_EQ(t->FieldByName("stamp").DataType(), ftDateTime);
  EXPECT_EQ(t->FieldByName("ratio").DataType(), ftFloat);
  EXPECT_EQ(t->FieldByName("pic").DataType(), ftDBaseOle);

  EXPECT_EQ(t->FieldByName("NAME").Value(), Variant("Иван"));
  EXPECT_EQ(t->FieldByName("QTY").Value(), Variant(7));
  EXPECT_EQ(t->FieldByName("BORN").Value(), Variant::FromDateTime(Date(1980, 1, 2)));
  EXPECT_EQ(t->FieldByName("ID").Value(), Variant(1));
  // FromCurrency takes ten-thousandths: 123455 stands for 12.3455.
  EXPECT_EQ(t->FieldByName("PRICE").Value(), Variant::FromCurrency(123455));  // the writer truncated 12.3456
  EXPECT_EQ(t->FieldByName("STAMP").Value(), Variant::FromDateTime(Date(2020, 5, 17) + EncodeTime(13, 45, 30, 0)));
  EXPECT_EQ(t->FieldByName("RATIO").Value(), Variant(0.125));
  EXPECT_EQ(t->FieldByName("NOTES").Value(), Variant("Заметка"));
  // The explicit length of 6 is needed because the data begins with a zero byte; built from a
  // plain literal the view would be empty.
  EXPECT_EQ(t->FieldByName("PIC").Value(), Variant(std::string_view("\x00\x01PIC\xff", 6)));
  // The stream path must deliver the same six bytes as Value, with no code page conversion and no
  // stop at the zero byte.
  MemoryStream pic;
  t->FieldByName("PIC").SaveToStream(pic);
  EXPECT_EQ(pic.Size(), 6);

  t->Next();
  // this writer stores a null as blanks and sets no null flag: text reads back empty
  EXPECT_EQ(t->FieldByName("NAME").Value(), Variant(""));
  // Blanks in numeric, date and date-time columns do read as null, unlike the blank text above,
  // because blanks there cannot be a value.
  EXPECT_TRUE(t->FieldByName("QTY").IsNull());
  EXPECT_TRUE(t->FieldByName("BORN").IsNull());
  EXPECT_TRUE(t->FieldByName("STAMP").IsNull());
  EXPECT_EQ(t->FieldByName("ID").Value(), Variant(-2));
  // -5000 ten-thousandths is -0.5, which checks the sign of an amount whose whole part is zero.
  EXPECT_EQ(t->FieldByName("PRICE").Value(), Variant::FromCurrency(-5000));
  EXPECT_EQ(t->FieldByName("RATIO").Value(), Variant(-1e10));
  EXPECT_EQ(t->FieldByName("NOTES").AsString().size(), 600u);

  t->Next();
  EXPECT_EQ(t->FieldByName("NAME").Value(), Variant("plain"));
  EXPECT_EQ(t->FieldByName("QTY").Value(), Variant(-12));
  EXPECT_EQ(t->FieldByName("BORN").Value(), Variant::FromDateTime(Date(2024, 2, 29)));
  // One below the largest 32-bit signed integer, so a reader that loses the high bits or goes
  // through a narrower type shows up here.
  EXPECT_EQ(t->FieldByName("ID").Value(), Variant(2147483646));
  // 10000000000 ten-thousandths is 1,000,000.0000. The scaled number does not fit in 32 bits, so
  // the field has to be read as a 64-bit integer.
  EXPECT_EQ(t->FieldByName("PRICE").Value(), Variant::FromCurrency(10000000000));
  // A date-time of 0 is a real value and must not be taken for the null that the row before holds.
  EXPECT_EQ(t->FieldByName("STAMP").Value(), Variant::FromDateTime(0));
  EXPECT_EQ(t->FieldByName("RATIO").Value(), Variant(3.0));
}

TEST(DBFTable, ReadsFoxPro2WithMemos) {
  auto t = OpenFixture("fox2.dbf");
  EXPECT_EQ(t->TableLevel(), 25);
  EXPECT_EQ(t->CodePage(), 850);
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->FieldByName("AREA").DataType(), ftFloat);
  EXPECT_EQ(t->FieldByName("CODE").Value(), Variant("PRT"));
  EXPECT_EQ(t->FieldByName("AREA").Value(), Variant(92090.5));
  // A year far before the usual range has to survive, so the reader may not treat such early dates
  // as damaged.
  EXPECT_EQ(t->FieldByName("FOUNDED").Value(), Variant::FromDateTime(Date(1143, 10, 5)));
  // The expected text is UTF-8 while the table declares page 850, so memo text must go through the
  // same conversion as character fields.
  EXPECT_EQ(t->FieldByName("NOTES").Value(), Variant("Olá, Mundo ñ"));
  t->Next();
  EXPECT_EQ(t->FieldByName("AREA").Value(), Variant(-0.25));
  EXPECT_TRUE(t->FieldByName("FOUNDED").IsNull());
  EXPECT_EQ(t->FieldByName("NOTES").AsString(), "");
}

TEST(DBFTable, ReadsGdalOutput) {
  auto t = OpenFixture("ogr.dbf");
  EXPECT_EQ(t->TableLevel(), 3);
  ASSERT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(t->FieldByName("id").Value(), Variant(1));
  EXPECT_EQ(t->FieldByName("name").Value(), Variant("Alpha"));
  EXPECT_EQ(t->FieldByName("amount").Value(), Variant(1.5));
  EXPECT_EQ(t->FieldByName("day").Value(), Variant::FromDateTime(Date(2021, 3, 4)));
  t->Next();
  EXPECT_EQ(t->FieldByName("name").Value(), Variant("Beta, with comma"));
  EXPECT_EQ(t->FieldByName("amount").Value(), Variant(-20.25));
  t->Next();
  EXPECT_EQ(t->FieldByName("name").Value(), Variant("Ünïcödé"));
  // An amount of zero stays a value while the blank day beside it is null; the two must not be
  // mixed up.
  EXPECT_EQ(t->FieldByName("amount").Value(), Variant(0.0));
  EXPECT_TRUE(t->FieldByName("day").IsNull());
}

TEST(DBFTable, TranslateHookAndCodePageOverride) {
  auto t = OpenFixture("cust3");
  // The page is changed after opening, so the text read from here on must be decoded with the new
  // one. Last and then Prior lead to the third of four live rows, "Café Zürich": its bytes E9 and
  // FC are é and ü in page 1252 but й and ь in page 1251.
  t->SetCodePage(1251);
  t->Last();
  t->Prior();
  EXPECT_EQ(t->FieldByName("COMPANY").AsString(), "Cafй Zьrich");
  // The hook gets the raw bytes of the field, and what it returns becomes the field's text:
  // "Marlow Lampworks" is cut to "Mar" and put in brackets.
  t->SetOnTranslate([](std::string_view raw) { return "[" + std::string(raw.substr(0, 3)) + "]"; });
  t->First();
  EXPECT_EQ(t->FieldByName("COMPANY").AsString(), "[Mar]");
  // Only text is subject to translation; a number reports false.
  EXPECT_TRUE(t->FieldByName("COMPANY").Transliterate());
  EXPECT_FALSE(t->FieldByName("CUSTNO").Transliterate());
}

TEST(DBFTable, FieldDefinitionsWithoutOpening) {
  TDBFTable t;
  t.SetFilePath(kFixtures);
  t.SetTableName("vfp.dbf");
  // Update reads the header to fill the definitions and the table level, yet must leave the table
  // closed.
  t.FieldDefs().Update();
  EXPECT_FALSE(t.Active());
  // ASSERT rather than EXPECT, because the next lines dereference the result of Find.
  ASSERT_NE(t.FieldDefs().Find("name"), nullptr);
  EXPECT_EQ(t.FieldDefs().Find("name")->DataType, ftString);
  EXPECT_EQ(t.FieldDefs().Find("name")->Size, 20);
  EXPECT_EQ(t.TableLevel(), 30);
}

TEST(DBFTable, MasterDetailOverTables) {
  auto customers = OpenFixture("cust3");
  // Declared after the master and before the detail. Locals are destroyed in reverse order, so the
  // detail goes first and does not outlive the source it points to.
  TDataSource source;
  source.SetDataSet(customers.get());
  TDBFTable orders;
  orders.SetFilePath(kFixtures);
  orders.SetTableName("ord3.dbf");
  orders.AddIndex("idxcustno", "CUSTNO;ORDERNO");
  orders.SetIndexName("idxcustno");
  orders.SetMasterSource(&source);
  // The master field is matched with the leading field of the index, CUSTNO; the second one,
  // ORDERNO, then sorts the rows inside each customer.
  orders.SetMasterFields("custno");
  orders.Open();
  std::vector<std::string> seen;
  for (customers->First(); !customers->Eof(); customers->Next()) {
    std::string line = customers->FieldByName("CUSTNO").AsString() + ":";
    // Moving the master narrows the detail to the matching orders, so First and Eof here work
    // within one customer. A customer without orders gives Eof at once, which is why 7302 ends up
    // as a bare "7302:".
    for (orders.First(); !orders.Eof(); orders.Next()) line += " " + orders.FieldByName("ORDERNO").AsString();
    seen.push_back(line);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"7301: 8801 8802", "7302:", "7303: 8803 8805", "7305: 8804"}));
}

// --- dBASE 7, built here ---

struct Field7 {
  // At most 32 bytes, the room in a descriptor before the type byte.
  std::string Name;
  char Type;
  // The width in bytes within a record; the widths plus the deletion flag add up to the record
  // length.
  std::uint8_t Length;
  std::uint8_t Decimals = 0;
};

// Lays out a 68-byte header, one 48-byte descriptor per field, a terminator and then the records.
// Records are appended as they are, so each must already hold the deletion flag and exactly the
// sum of the field widths. With seven fields the header is 68 + 336 + 1 = 405 bytes.
std::string BuildDBase7(const std::vector<Field7>& fields, const std::vector<std::string>& records, bool memo = false) {
  const size_t headerLen = 68 + 48 * fields.size() + 1;
  size_t recordLen = 1;
  for (const Field7& f : fields) recordLen += f.Length;
  std::string b(headerLen, '\0');
  // With the memo variant of the version byte the reader looks for a memo file, so the caller has
  // to write a .dbt of the same name before opening.
  b[0] = static_cast<char>(memo ? 0x8C : 0x04);
  b[1] = 124, b[2] = 1, b[3] = 1;
  const std::uint32_t count = static_cast<std::uint32_t>(records.size());
  std::memcpy(&b[4], &count, 4);
  // Both lengths are split low byte first: 405 is 0x0195 and is stored as 95 01.
  b[8] = static_cast<char>(headerLen & 0xFF), b[9] = static_cast<char>(headerLen >> 8);
  b[10] = static_cast<char>(recordLen & 0xFF), b[11] = static_cast<char>(recordLen >> 8);
  b[29] = 0x57;
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = &b[68 + 48 * i];
    std::memcpy(d, fields[i].Name.data(), fields[i].Name.size());
    d[32] = fields[i].Type;
    d[33] = static_cast<char>(fields[i].Length);
    d[34] = static_cast<char>(fields[i].Decimals);
  }
  b[headerLen - 1] = 0x0D;
  for (const std::string& r : records) b += r;
  b += '\x1A';
  return b;
}

// Turns the bits of a double into the dBASE 7 form, in which comparing bytes gives numeric order.
// Negative numbers have all bits inverted, others only the sign bit. So -12.75, bits
// C029800000000000, becomes 3FD67FFFFFFFFFFF, and 1e6, bits 412E848000000000, becomes
// C12E848000000000.
std::string BigEndianFlipped(std::uint64_t bits, bool negative) {
  bits = negative ? ~bits : bits ^ 0x8000000000000000ull;
  std::string s(8, '\0');
  // Fills from the last byte to the first, so the most significant byte comes first whatever the
  // byte order of the host.
  for (int i = 7; i >= 0; --i, bits >>= 8) s[static_cast<size_t>(i)] = static_cast<char>(bits & 0xFF);
  return s;
}

// Even 0.0 is encoded with its top bit set, so eight zero bytes do not arise from an ordinary
// number and can serve as the blank value in the tests.
std::string Double7(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  return BigEndianFlipped(bits, d < 0);
}

// Two's complement already sorts correctly among negative numbers, so flipping the sign bit is
// enough here: -42 (FFFFFFD6) becomes 7F FF FF D6 and 7 becomes 80 00 00 07.
std::string Long7(std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v) ^ 0x80000000u;
  return {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 8) & 0xFF),
          static_cast<char>(u & 0xFF)};
}

// Gives each test a scratch folder that exists before its body runs and is removed afterwards,
// along with helpers to write files there and to collect an error text.
class DBFFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep test programs running side by side out of each
    // other's files.
    FDir = fs::temp_directory_path() / ("vqx_dbf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(FDir);
  }
  // remove_all deletes symbolic links themselves and does not follow them, so a test may link to
  // places outside the folder.
  void TearDown() override { fs::remove_all(FDir); }
  // Returns the full path, which can be passed directly as a table name without setting a folder.
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes((FDir / name).string(), bytes);
    return (FDir / name).string();
  }
  // Opens the table and reads each field of each row, because damage in a memo block shows only
  // when its value is fetched, not at Open. An empty result means nothing failed. Exceptions other
  // than EDatabaseError pass through and fail the test.
  std::string OpenError(const std::string& path) {
    TDBFTable t;
    t.SetTableName(path);
    try {
      t.Open();
      for (t.First(); !t.Eof(); t.Next())
        for (size_t i = 0; i < t.FieldCount(); ++i) (void)t.Fields(i).Value();
    } catch (const EDatabaseError& e) {
      return e.what();
    }
    return "";
  }
  fs::path FDir;
};

TEST_F(DBFFiles, ReadsDBase7Types) {
  const std::vector<Field7> fields = {
      {"CUSTOMERID", 'I', 4}, {"FREIGHT", 'O', 8}, {"ORDERDATE", '@', 8}, {"SHIPNAME", 'C', 10}, {"SHIPPED", 'D', 8},
      {"PAID", 'L', 1},       {"QTY", 'N', 5},
  };
  // The stored number is milliseconds counted from an earlier day zero: 693594 days are added to
  // the program's own day number, then days are multiplied by 86,400,000. The 10:30 part alone is
  // 0.4375 day, or 37,800,000 ms.
  const double stamp = (EncodeDate(2001, 7, 4) + EncodeTime(10, 30, 0, 0) + 693594.0) * 86400000.0;
  // The pieces must add up to the record length: 1 + 4 + 8 + 8 + 10 + 8 + 1 + 5 = 45 bytes. F6 is
  // ö in the single-byte page, and the literal may continue with "l" since that is not a hex
  // digit.
  const std::string r1 =
      " " + Long7(-42) + Double7(-12.75) + Double7(stamp) + "W\xF6lfe     " + "20010704" + "T" + "  123";
  // Each type has its own blank: zero bytes for the date-time, spaces for the date and the number,
  // "?" for the logical.
  std::string r2 = " " + Long7(7) + Double7(1e6) + std::string(8, '\0') + "          " + "        " + "?" + "     ";
  const std::string path = Write("orders7.dbf", BuildDBase7(fields, {r1, r2}));
  TDBFTable t;
  t.SetTableName(path);
  t.Open();
  EXPECT_EQ(t.TableLevel(), 7);
  EXPECT_EQ(t.FieldByName("customerid").DataType(), ftInteger);
  EXPECT_EQ(t.FieldByName("freight").DataType(), ftFloat);
  EXPECT_EQ(t.FieldByName("orderdate").DataType(), ftDateTime);
  EXPECT_EQ(t.FieldByName("CUSTOMERID").Value(), Variant(-42));
  EXPECT_EQ(t.FieldByName("FREIGHT").Value(), Variant(-12.75));
  // Scaling to milliseconds and back can change the last bits of a double, so equality would be
  // too strict; 1e-9 day is under a tenth of a millisecond.
  EXPECT_NEAR(t.FieldByName("ORDERDATE").AsDateTime(), EncodeDate(2001, 7, 4) + EncodeTime(10, 30, 0, 0), 1e-9);
  EXPECT_EQ(t.FieldByName("SHIPNAME").AsString(), "Wölfe");
  EXPECT_EQ(t.FieldByName("PAID").Value(), Variant(true));
  EXPECT_EQ(t.FieldByName("QTY").Value(), Variant(123));
  t.Next();
  EXPECT_EQ(t.FieldByName("CUSTOMERID").Value(), Variant(7));
  EXPECT_EQ(t.FieldByName("FREIGHT").Value(), Variant(1e6));
  EXPECT_TRUE(t.FieldByName("ORDERDATE").IsNull());
  EXPECT_TRUE(t.FieldByName("SHIPPED").IsNull());
  EXPECT_TRUE(t.FieldByName("PAID").IsNull());
  EXPECT_TRUE(t.FieldByName("QTY").IsNull());
}

TEST_F(DBFFiles, ReadsDBase7Memos) {
  std::string memo(512, '\0');
  memo[20] = 0, memo[21] = 2;  // blocks of 512 bytes
  // A dBASE 7 memo block starts with four marker bytes and a four-byte length, then the text.
  std::string block("\xFF\xFF\x08\x00", 4);
  const std::string text = "dBASE 7 memo";
  // The length counts the eight bytes in front of the text too: 12 + 8 = 20. A reader that forgets
  // to subtract them would return eight bytes of padding.
  const std::uint32_t len = static_cast<std::uint32_t>(text.size() + 8);
  block.append(reinterpret_cast<const char*>(&len), 4);
  block += text;
  block.resize(512, '\0');
  memo += block;
  Write("notes7.dbt", memo);
  // Each record is the deletion flag and a ten-character block number. Block 1 lies at offset 512,
  // right behind the header block; a blank number means there is no memo, hence null.
  const std::string path = Write("notes7.dbf", BuildDBase7({{"NOTES", 'M', 10}}, {"          1", "           "}, true));
  TDBFTable t;
  t.SetTableName(path);
  t.Open();
  EXPECT_EQ(t.FieldByName("NOTES").DataType(), ftMemo);
  EXPECT_EQ(t.FieldByName("NOTES").AsString(), text);
  t.Next();
  EXPECT_TRUE(t.FieldByName("NOTES").IsNull());
}

// Describes one Visual FoxPro column. Flags is 0x02 for a nullable field and 0x05 for the hidden
// column of null bits.
struct FoxField {
  const char* Name;
  char Type;
  std::uint8_t Length, Flags;
};

// Builds a Visual FoxPro table: 32 header bytes, 32 per field, a terminator and 263 further bytes
// that stay zero. The record count and the record length are stored in a single byte each, so both
// must stay below 256.
std::string BuildFoxPro(const std::vector<FoxField>& fields, const std::vector<std::string>& records) {
  const size_t headerLen = 32 + 32 * fields.size() + 1 + 263;
  size_t recordLen = 1;
  for (const FoxField& f : fields) recordLen += f.Length;
  std::string b(headerLen, '\0');
  b[0] = 0x30;
  b[4] = static_cast<char>(records.size());
  b[8] = static_cast<char>(headerLen & 0xFF), b[9] = static_cast<char>(headerLen >> 8);
  b[10] = static_cast<char>(recordLen);
  b[29] = 0x03;
  std::uint32_t offset = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = &b[32 + 32 * i];
    std::memcpy(d, fields[i].Name, std::strlen(fields[i].Name));
    d[11] = fields[i].Type;
    // Each descriptor also stores where its field begins in the record, counted from the deletion
    // flag: widths 5, 6, 4 and 1 give offsets 1, 6, 12 and 16.
    std::memcpy(d + 12, &offset, 4);
    d[16] = static_cast<char>(fields[i].Length);
    d[18] = static_cast<char>(fields[i].Flags);
    offset += fields[i].Length;
  }
  b[32 + 32 * fields.size()] = 0x0D;
  for (const std::string& r : records) b += r.substr(0, recordLen);
  return b;
}

// Visual FoxPro null flags: one bit per nullable field and, for a varchar, one bit first for
// "length in the last byte".
TEST_F(DBFFiles, ReadsFoxProNullFlagsAndVarchars) {
  // The bits of the last byte run A null, B length in last byte, B null. Row one has 0x02, so B
  // takes its length, 2, from its sixth byte. Row two has 0x05, bits 0 and 2, so A and B are null.
  // Row three has 0, so all six bytes of B are text. The records contain zero bytes, hence the
  // explicit 17, which is 1 + 5 + 6 + 4 + 1.
  const std::string path = Write(
      "nulls.dbf",
      BuildFoxPro({{"A", 'C', 5, 0x02}, {"B", 'V', 6, 0x02}, {"C", 'I', 4, 0}, {"_NullFlags", '0', 1, 0x05}},
                  {
                      std::string(" abc  xy\0\0\0\x02\x05\0\0\0\x02", 17),  // B holds 2 bytes
                      std::string("      \0\0\0\0\0\0\x06\0\0\0\x05", 17),  // A and B null
                      std::string(" z    abcdef\xFF\xFF\xFF\xFF\0", 17),          // B uses its full length
                  }));
  TDBFTable t;
  t.SetTableName(path);
  t.Open();
  // The column of null bits is used for decoding but is not offered as a field.
  EXPECT_EQ(t.FieldCount(), 3u);
  EXPECT_EQ(t.FieldByName("A").Value(), Variant("abc"));
  EXPECT_EQ(t.FieldByName("B").Value(), Variant("xy"));
  EXPECT_EQ(t.FieldByName("C").Value(), Variant(5));
  t.Next();
  EXPECT_TRUE(t.FieldByName("A").IsNull());
  EXPECT_TRUE(t.FieldByName("B").IsNull());
  EXPECT_EQ(t.FieldByName("C").Value(), Variant(6));
  t.Next();
  EXPECT_EQ(t.FieldByName("A").Value(), Variant("z"));
  EXPECT_EQ(t.FieldByName("B").Value(), Variant("abcdef"));
  EXPECT_EQ(t.FieldByName("C").Value(), Variant(-1));
}

// Found by fuzzing: a date-time outside the calendar reads as null instead of failing later
// when it is shown.
TEST_F(DBFFiles, ImpossibleFoxProDateTimesReadAsNull) {
  // The eight bytes are a Julian day number and the milliseconds of the day, both low byte first.
  // 59 68 25 00 is 2451545, which is 2000-01-01. The first row has day 1, far before the calendar;
  // the second has a valid day but FFFFFFFF as its time; the third is midnight and must still read
  // as a value.
  const std::string path = Write("stamps.dbf", BuildFoxPro({{"T", 'T', 8, 0}},
                                                            {std::string(" \x01\0\0\0\0\0\0\0", 9),
                                                             std::string(" \x59\x68\x25\0\xFF\xFF\xFF\xFF", 9),
                                                             std::string(" \x59\x68\x25\0\0\0\0\0", 9)}));
  TDBFTable t;
  t.SetTableName(path);
  t.Open();
  EXPECT_TRUE(t.FieldByName("T").IsNull());
  t.Next();
  EXPECT_TRUE(t.FieldByName("T").IsNull());
  t.Next();
  EXPECT_EQ(t.FieldByName("T").Value(), Variant::FromDateTime(EncodeDate(2000, 1, 1)));
}

// Tables named by templates: whatever the name reaches, opening fails with one text that
// tells nothing about the file (whether it exists, what it holds), never blocks on a FIFO
// and never reads a device; damaged rows of a table that opened name their problem.
TEST_F(DBFFiles, HostileTablesFailWithCleanErrors) {
  const std::string good = ReadFileBytes(kFixtures + "/cust3.dbf");
  const std::string memo = ReadFileBytes(kFixtures + "/cust3.dbt");
  // Overwrites bytes in a copy of the good table without changing its length, so a case differs
  // from a readable file only in the patched spot.
  const auto patched = [&](size_t pos, std::string bytes) {
    std::string b = good;
    b.replace(pos, bytes.size(), bytes);
    return b;
  };
  // A sibling of the test folder, so neither the loop's clean-up nor TearDown touches it; the last
  // line of the test removes it.
  const fs::path outside = FDir.parent_path() / (FDir.filename().string() + "_outside");
  fs::create_directories(outside);
  WriteFileBytes((outside / "secret.dbf").string(), good);
  WriteFileBytes((outside / "secret.dbt").string(), memo);
  struct Case {
    std::string Name;
    std::function<void()> Make;  // the files of the case, in FDir
    std::string Table;           // the table name given
    // Empty for the cases that name their table by full path, without any policy.
    std::optional<TDataPathPolicy> Policy;
    std::string Expect;  // the whole message, or with a leading '~' a part of it
  };
  const std::string t = (FDir / "t.dbf").string();
  const std::string cannot = "Cannot open table \"" + t + "\"";
  const std::string cannotMemo = "Cannot open the memo file of table \"" + t + "\"";
  // Returns an action to run later, when the loop has emptied the folder. The byte strings are
  // captured by copy because the arguments are gone by then. Without memo bytes no .dbt is
  // written, which is itself one of the cases.
  const auto table = [&](std::string bytes, std::string memoBytes = {}) {
    return [&, bytes, memoBytes] {
      Write("t.dbf", bytes);
      if (!memoBytes.empty()) Write("t.dbt", memoBytes);
    };
  };
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  const TDataPathPolicy policy(FDir.string());
  // Offsets such as 32 + 16 and 32 + 11 hit the width and the type of the first field descriptor.
  // Most cases fail in Open. The memo cut to 600 bytes keeps its 512-byte header and 88 bytes of
  // the first block, so Open succeeds and the error comes when the value is read. Under a policy
  // the messages repeat the name as given, such as "t.dbf", and do not show the folder it was
  // resolved in.
  const Case cases[] = {
      {"missing", [] {}, t, {}, cannot},
      {"fifo", [&] { fifo(t); }, t, {}, cannot},
      {"folder", [&] { fs::create_directory(t); }, t, {}, cannot},
      {"device", [] {}, "/dev/zero", {}, "Cannot open table \"/dev/zero\""},
      // a text file whose first byte is a table version byte tells no more than a missing one
      {"text", table("conf = 1\nname = secret value\n" + std::string(200, 'x')), t, {}, cannot},
      {"empty", table(""), t, {}, cannot},
      {"short header", table(good.substr(0, 20), memo), t, {}, cannot},
      {"cut records", table(good.substr(0, good.size() - 40), memo), t, {}, cannot},
      {"cut descriptors", table(good.substr(0, 100), memo), t, {}, cannot},
      {"version", table(patched(0, "\x77"), memo), t, {}, cannot},
      {"header length", table(patched(8, std::string("\x10\x00", 2)), memo), t, {}, cannot},
      {"record length", table(patched(10, std::string("\x05\x00", 2)), memo), t, {}, cannot},
      {"field length 0", table(patched(32 + 16, std::string("\x00", 1)), memo), t, {}, cannot},
      {"row count", table(patched(4, "\xFF\xFF\xFF\x7F"), memo), t, {}, cannot},
      {"unknown type", table(patched(32 + 11, "X"), memo), t, {}, cannot},
      {"no memo file", table(good), t, {}, cannotMemo},
      {"memo header", table(good, memo.substr(0, 100)), t, {}, cannotMemo},
      {"memo fifo",
       [&] {
         // The table itself is readable, so the failure can only come from the step that opens the
         // memo file.
         Write("t.dbf", good);
         fifo(FDir / "t.dbt");
       },
       t, {}, cannotMemo},
      {"memo block beyond end", table(good, memo.substr(0, 600)), t, {},
       "~Invalid file format: the memo file of table \"" + t + "\": block "},
      // the same through a path policy: names stay in the folder
      {"absolute name", [] {}, (outside / "secret.dbf").string(), policy,
       "Cannot open \"" + (outside / "secret.dbf").string() + "\": absolute names are not allowed"},
      {"parent folder", [] {}, "../" + outside.filename().string() + "/secret.dbf", policy,
       "~: the name leads out of the data folder"},
      {"link out", [&] { fs::create_symlink(outside / "secret.dbf", FDir / "t.dbf"); }, "t.dbf", policy,
       "Cannot open \"t.dbf\": the name leads out of the data folder"},
      {"memo link out",
       [&] {
         Write("t.dbf", good);
         fs::create_symlink(outside / "secret.dbt", FDir / "t.dbt");
       },
       "t.dbf", policy, "Cannot open the memo file of table \"t.dbf\""},
      {"fifo by policy", [&] { fifo(t); }, "t.dbf", policy, "Cannot open table \"t.dbf\""},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty folder; otherwise a .dbt or link left by the case before
    // could change the outcome.
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    c.Make();
    TDBFTable table;
    table.SetTableName(c.Table);
    table.SetPathPolicy(c.Policy);
    std::string error;
    try {
      table.Open();
      // Reading the values is part of the check, since a memo block is looked up only when its
      // field is fetched.
      for (table.First(); !table.Eof(); table.Next())
        for (size_t i = 0; i < table.FieldCount(); ++i) (void)table.Fields(i).Value();
    } catch (const EDatabaseError& e) {
      error = e.what();
    }
    if (c.Expect.starts_with('~'))
      EXPECT_NE(error.find(c.Expect.substr(1)), std::string::npos) << c.Name << ": " << error;
    else
      EXPECT_EQ(error, c.Expect) << c.Name;
  }
  fs::remove_all(outside);
}

// Only what the header describes is read: bytes after the rows do not matter, and the names
// of a path policy reach tables in the folder (and below it) as before.
TEST_F(DBFFiles, ReadsWhatTheHeaderDescribesThroughThePolicy) {
  fs::create_directories(FDir / "sub");
  // Adds one MiB behind the rows; the row count and the record length from the header must decide
  // where reading ends.
  Write("sub/t.dbf", ReadFileBytes(kFixtures + "/cust3.dbf") + std::string(1 << 20, '\x5A'));
  Write("sub/t.dbt", ReadFileBytes(kFixtures + "/cust3.dbt"));
  TDBFTable t;
  t.SetPathPolicy(TDataPathPolicy(FDir.string()));
  t.SetFilePath("sub");
  t.SetTableName("t");
  // Asked before Open: the policy folder, the relative folder and the name are joined, ".dbf" is
  // added, and links are resolved, hence canonical on the expected side.
  EXPECT_EQ(t.FullPath(), fs::canonical(FDir / "sub" / "t.dbf").string());
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.FieldByName("NOTES").Value(), Variant("First line\r\nsecond line"));
}

TEST_F(DBFFiles, DamagedFoxProMemoFails) {
  std::string dbf = ReadFileBytes(kFixtures + "/vfp.dbf");
  std::string fpt = ReadFileBytes(kFixtures + "/vfp.fpt");
  // a memo length that runs past the end of the file
  const std::string path = Write("v.dbf", dbf);
  std::string bad = fpt;
  const size_t firstBlock = 512;
  // The length in an .fpt block is stored high byte first, four bytes into the block. 7F there
  // makes it more than two billion bytes, far past the end of the file.
  bad[firstBlock + 4] = '\x7F';
  Write("v.fpt", bad);
  EXPECT_NE(OpenError(path).find("runs past the end"), std::string::npos);
  // a block size of 0
  bad = fpt;
  // These two header bytes hold the block size. With 0 no block could be located, so this fails in
  // Open with the general text, while the bad length above is found only on reading.
  bad[6] = bad[7] = '\0';
  Write("v.fpt", bad);
  EXPECT_EQ(OpenError(path), "Cannot open the memo file of table \"" + path + "\"");
}

// --- tables larger than the window of records read at a time ---

std::string Reversed(int id) {
  std::string s = std::to_string(id);
  // 59 becomes "95" and 10 becomes "01", so sorting by this text visits the file in a scattered
  // order.
  std::reverse(s.begin(), s.end());
  return s;
}

// A dBASE III table of `rows` records: ID (1..rows), GRP (A, B or C by ID) and NAME (the ID
// spelled backwards, so that it sorts in another order); every record whose ID divides by 7
// is deleted.
std::string BuildRows(int rows) {
  std::string b(32 + 32 * 3 + 1, '\0');
  b[0] = 0x03;
  const std::uint32_t count = static_cast<std::uint32_t>(rows);
  std::memcpy(&b[4], &count, 4);
  // The header is 32 + 96 + 1 = 129 bytes, so its length fits in the low byte and the high byte
  // stays zero.
  b[8] = static_cast<char>(b.size());
  b[10] = 1 + 5 + 1 + 8;
  const struct {
    const char* Name;
    char Type;
    char Length;
  } fields[] = {{"ID", 'N', 5}, {"GRP", 'C', 1}, {"NAME", 'C', 8}};
  for (size_t i = 0; i < 3; ++i) {
    std::memcpy(&b[32 + 32 * i], fields[i].Name, std::strlen(fields[i].Name));
    b[32 + 32 * i + 11] = fields[i].Type;
    b[32 + 32 * i + 16] = fields[i].Length;
  }
  b.back() = 0x0D;
  for (int id = 1; id <= rows; ++id) {
    char rec[32];
    // Gives exactly 15 characters, 1 + 5 + 1 + 8, as long as the ID has at most five digits. ID 1
    // falls in group B, 2 in C and 3 in A; ID 7 gets "*", the mark of a deleted record.
    std::snprintf(rec, sizeof rec, "%c%5d%c%-8s", id % 7 ? ' ' : '*', id, "ABC"[id % 3], Reversed(id).c_str());
    b.append(rec, 15);
  }
  return b + '\x1A';
}

// Computes the expected IDs without touching a table. The test for 7 has to match the deletion
// rule in BuildRows, or each comparison built on this list fails.
std::vector<int> LiveIds(int rows, const std::function<bool(int)>& keep = [](int) { return true; }) {
  std::vector<int> ids;
  for (int id = 1; id <= rows; ++id)
    if (id % 7 && keep(id)) ids.push_back(id);
  return ids;
}

// Walks from the first row whatever the position was, and leaves the table at Eof.
std::vector<int> Ids(TDataSet& t) {
  std::vector<int> ids;
  for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID").AsInteger());
  return ids;
}

// Forward, back over the window's edges, First again, bookmarks, the row count: the same
// rows whether the table comes from a file through a window of four records or from memory.
TEST_F(DBFFiles, WalksATableLargerThanTheWindow) {
  // Of 60 records the eight multiples of 7 are deleted, so 52 rows are live. With four records in
  // the window, a walk has to reload it many times.
  constexpr int kRows = 60;
  const std::string bytes = BuildRows(kRows);
  const std::string path = Write("rows.dbf", bytes);
  const std::vector<int> live = LiveIds(kRows);
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "memory" : "file");
    TDBFTable t;
    if (inMemory) t.SetTableData(bytes);
    else t.SetTableName(path);
    // Set before Open and kept for both sources, so file and memory run through the same steps.
    t.SetWindowRecords(4);
    t.Open();
    // counting first leaves the first row current
    EXPECT_EQ(t.RecordCount(), static_cast<std::int64_t>(live.size()));
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(Ids(t), live);
    std::vector<int> back;
    // Walking back crosses the window edges the other way; the result has to be the forward list
    // reversed.
    for (t.Last(); !t.Bof(); t.Prior()) back.push_back(t.FieldByName("ID").AsInteger());
    EXPECT_EQ(back, std::vector<int>(live.rbegin(), live.rend()));
    t.First();
    for (int i = 0; i < 20; ++i) t.Next();
    // Twenty steps from the first row lead to live[20], ID 24, since 7, 14 and 21 are skipped.
    // Last then moves far away, so GotoBookmark has to fetch the record again, and the following
    // Next must give live[21], ID 25.
    const TBookmark mark = t.GetBookmark();
    const int marked = t.FieldByName("ID").AsInteger();
    t.Last();
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), marked);
    EXPECT_EQ(t.FieldByName("NAME").AsString(), Reversed(marked));
    t.Next();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), live[21]);
    // "95" is the reversed spelling of 59, a live record near the end, so the search has to run
    // far beyond one window.
    EXPECT_TRUE(t.Locate("NAME", "95"));
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 59);
  }
}

// A filter, an in-memory order and a master link over a table larger than the window read
// the right rows, whatever order they reach the file in.
TEST_F(DBFFiles, FilterOrderAndDetailOverATableLargerThanTheWindow) {
  constexpr int kRows = 60;
  const std::string path = Write("rows.dbf", BuildRows(kRows));
  TDBFTable t;
  t.SetTableName(path);
  t.SetWindowRecords(3);
  t.SetFilter("GRP = 'B'");
  t.SetFiltered(true);
  t.Open();
  EXPECT_EQ(Ids(t), LiveIds(kRows, [](int id) { return id % 3 == 1; }));
  // The count must respect the filter: twenty IDs belong to group B, and 7, 28 and 49 among them
  // are deleted, which leaves 17.
  EXPECT_EQ(t.RecordCount(), static_cast<std::int64_t>(LiveIds(kRows, [](int id) { return id % 3 == 1; }).size()));

  // Filter and index are changed on the open table; the next First has to show all live rows in
  // the new order.
  t.SetFiltered(false);
  // The third argument makes the order descending, which the expected list mirrors with
  // std::greater. It begins with "95", "93" and "92", IDs 59, 39 and 29, so neighbours in the
  // order are far apart in the file.
  t.AddIndex("byname", "NAME", true);
  t.SetIndexName("byname");
  std::vector<std::string> names;
  for (t.First(); !t.Eof(); t.Next()) names.push_back(t.FieldByName("NAME").AsString());
  std::vector<std::string> expected;
  for (int id : LiveIds(kRows)) expected.push_back(Reversed(id));
  std::sort(expected.begin(), expected.end(), std::greater<>());
  EXPECT_EQ(names, expected);
  t.Close();

  // the groups as master rows, the large table as their detail
  TDBFTable groups;
  groups.SetTableName(path);
  // Leaves IDs 1, 2 and 3, one row for each of the groups B, C and A, as master rows.
  groups.SetFilter("ID < 4");
  groups.SetFiltered(true);
  TDataSource source;
  source.SetDataSet(&groups);
  TDBFTable detail;
  detail.SetTableName(path);
  detail.SetWindowRecords(2);
  // The detail needs an order on the linked field; within one group the rows are expected in file
  // order.
  detail.SetIndexFieldNames("GRP");
  detail.SetMasterSource(&source);
  detail.SetMasterFields("GRP");
  groups.Open();
  detail.Open();
  // The second pass returns to groups already visited, so rows and window contents left from
  // another group must not show up.
  for (int pass = 0; pass < 2; ++pass) {
    for (groups.First(); !groups.Eof(); groups.Next()) {
      const std::string grp = groups.FieldByName("GRP").AsString();
      SCOPED_TRACE(grp);
      EXPECT_EQ(Ids(detail), LiveIds(kRows, [&](int id) { return std::string(1, "ABC"[id % 3]) == grp; }));
    }
  }
}

// A file cut short while it is open, and a memo file cut short, fail with an error naming
// the problem; the rows read before stay readable.
TEST_F(DBFFiles, FilesCutShortWhileOpenFailCleanly) {
  constexpr int kRows = 60;
  const std::string path = Write("rows.dbf", BuildRows(kRows));
  TDBFTable t;
  t.SetTableName(path);
  t.SetWindowRecords(4);
  t.Open();
  for (int i = 0; i < 5; ++i) t.Next();
  // Keeps the 129 header bytes and 20 records of 15 bytes. The table is open on ID 6 at this
  // point, so its row count still says 60 while the file ends after record 20.
  fs::resize_file(path, 32 + 32 * 3 + 1 + 15 * 20);
  std::string error;
  try {
    while (!t.Eof()) t.Next();
  } catch (const EDatabaseError& e) {
    error = e.what();
  }
  // The number counts physical records: 21 is a deleted row, but it has to be read before it can
  // be skipped.
  EXPECT_EQ(error, "Invalid file format: table \"" + path + "\": record 21 cannot be read from the file");
  // A failed Next leaves the last good row current, and moving back or to the start still works.
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 20);
  t.Prior();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 19);
  t.First();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
  t.Close();

  Write("cust3.dbf", ReadFileBytes(kFixtures + "/cust3.dbf"));
  const std::string memo = Write("cust3.dbt", ReadFileBytes(kFixtures + "/cust3.dbt"));
  TDBFTable c;
  c.SetTableName((FDir / "cust3.dbf").string());
  c.Open();
  // Cut after Open, so the check of the memo header has already passed; 88 bytes of the first
  // block remain, and the error has to come from reading NOTES.
  fs::resize_file(memo, 600);
  error.clear();
  try {
    for (c.First(); !c.Eof(); c.Next()) (void)c.FieldByName("NOTES").Value();
  } catch (const EDatabaseError& e) {
    error = e.what();
  }
  EXPECT_TRUE(error.starts_with("Invalid file format: the memo file of table")) << error;
}

// The path policy on its own: where names lead, and which are refused.
TEST_F(DBFFiles, PathPolicyResolvesInsideTheFolder) {
  fs::create_directories(FDir / "a" / "b");
  fs::create_symlink(FDir / "a", FDir / "link");
  // The temporary folder may itself be reached through a link, and Resolve returns paths with
  // links resolved, so the expected paths start from the canonical form.
  const std::string base = fs::canonical(FDir).string();
  struct Case {
    std::string Name;
    bool AllowAbsolute, AllowParent;
    std::string Expect;  // the path, or "!" and a part of the error
  };
  // The names are only resolved, not opened, so files such as t.dbf need not exist. The two flags
  // are independent: one admits absolute names, the other names that climb with "..". Neither
  // lifts the refusal of an empty name or of a zero byte, and the latter needs the explicit length
  // 3 to get into the string.
  const Case cases[] = {
      {"t.dbf", false, false, base + "/t.dbf"},
      {"a/b/../t.dbf", false, false, "!leads out"},  // ".." is refused even when it stays inside
      {"a/b/../t.dbf", false, true, base + "/a/t.dbf"},
      {"link/t.dbf", false, false, base + "/a/t.dbf"},  // a link that stays inside
      {"../t.dbf", false, false, "!leads out"},
      {"../t.dbf", false, true, fs::path(base).parent_path().string() + "/t.dbf"},
      {"/etc/passwd", false, false, "!absolute names are not allowed"},
      {"/etc/passwd", true, false, "/etc/passwd"},
      {"", true, true, "!no name"},
      {std::string("t\0x", 3), true, true, "!zero byte"},
  };
  for (const Case& c : cases) {
    const TDataPathPolicy policy(FDir.string(), c.AllowAbsolute, c.AllowParent);
    std::string got;
    try {
      got = policy.Resolve(c.Name);
    } catch (const EDatabaseError& e) {
      // The "!" keeps an error apart from a resolved path, so a case that expects a path cannot be
      // met by a message.
      got = std::string("!") + e.what();
    }
    if (c.Expect.starts_with('!'))
      EXPECT_NE(got.find(c.Expect.substr(1)), std::string::npos) << c.Name << ": " << got;
    else
      EXPECT_EQ(got, c.Expect) << c.Name;
  }
  // A link in the folder that leads out is refused unless leaving is allowed.
  fs::create_symlink("/etc", FDir / "etc");
  // The text "etc/passwd" looks harmless by itself, so the check has to be made after the link is
  // followed. The flag that permits ".." also permits this, even with absolute names still
  // refused.
  EXPECT_THROW(TDataPathPolicy(FDir.string()).Resolve("etc/passwd"), EDatabaseError);
  EXPECT_EQ(TDataPathPolicy(FDir.string(), false, true).Resolve("etc/passwd"), "/etc/passwd");
}

}  // namespace
}  // namespace vqx
