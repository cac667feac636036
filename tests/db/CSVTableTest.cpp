// Comma-separated text as a data set: the shape of records, the types guessed from the
// columns or given by a types text, the limits on hostile files and the row index.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/vqxDateTime.h"
#include "base/vqxStream.h"
#include "db/vqxCSVTable.h"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// The field names, then one line per row; "~" stands for a null.
std::vector<std::string> Dump(TCSVTable& t) {
  // The table must be open. The walk starts at the first row whatever the position was, follows
  // the current order and filter, and leaves the table at its end.
  std::vector<std::string> lines;
  std::string names;
  // The separator goes before each name but the first, so a table with one field shows no bar.
  for (size_t i = 0; i < t.FieldCount(); ++i) names += (i ? "|" : "") + t.Fields(i).FieldName();
  lines.push_back(names);
  for (t.First(); !t.Eof(); t.Next()) {
    std::string row;
    for (size_t i = 0; i < t.FieldCount(); ++i) {
      const Variant& v = t.Fields(i).Value();
      // A null and an empty text must look different here: a row with a null, an empty text and x
      // becomes "~||x".
      row += (i ? "|" : "") + (v.IsNull() ? std::string("~") : v.ToString());
    }
    lines.push_back(row);
  }
  return lines;
}

// The rows of `text`, then a warning when it has one; or the message it fails with.
std::vector<std::string> Read(const std::string& text, const std::string& types = {}) {
  // A new table for each call, so no types or warnings carry over from one case to the next.
  TCSVTable t;
  t.SetText(text);
  // Both calls can raise: SetTypes for a types text that cannot be parsed, Open for the data.
  // Either way the caller gets the message as a single line.
  try {
    t.SetTypes(types);
    t.Open();
    std::vector<std::string> lines = Dump(t);
    // The warning comes last, after all rows, so a case with short rows expects one line more than
    // its header and rows.
    if (const std::string warning = t.ShortRowsWarning(); !warning.empty()) lines.push_back("warning: " + warning);
    return lines;
  } catch (const EDatabaseError& e) {
    return {std::string("error: ") + e.what()};
  }
}

using Lines = std::vector<std::string>;

TEST(CSVTable, ReadsRecords) {
  struct Case {
    const char* Name;
    std::string Text;
    Lines Expect;
  };
  const Case cases[] = {
      {"LF", "a,b\nx,y\nz,w\n", {"a|b", "x|y", "z|w"}},
      {"CRLF", "a,b\r\nx,y\r\nz,w\r\n", {"a|b", "x|y", "z|w"}},
      {"CR", "a,b\rx,y\rz,w", {"a|b", "x|y", "z|w"}},
      {"no line end after the last row", "a,b\nx,y", {"a|b", "x|y"}},
      {"byte-order mark", "\xEF\xBB\xBF" "a,b\nx,y\n", {"a|b", "x|y"}},
      {"quoted comma and doubled quotes", "a,b\n\"x,1\",\"say \"\"hi\"\"\"\n", {"a|b", "x,1|say \"hi\""}},
      {"line breaks inside quotes are kept", "a,b\n\"l1\nl2\",\"m1\r\nm2\"\nz,w\n", {"a|b", "l1\nl2|m1\r\nm2", "z|w"}},
      {"quoted header names", "\"a,1\",\"b\"\"\"\nx,y\n", {"a,1|b\"", "x|y"}},
      {"empty unquoted is null, empty quoted is empty text", "a,b,c\n,\"\",x\n", {"a|b|c", "~||x"}},
      {"short rows are padded with nulls, with a warning",
       "a,b,c\nx,y,z\nx\ny,z\n",
       {"a|b|c", "x|y|z", "x|~|~", "y|z|~",
        "warning: table \"(memory)\", line 3: 1 field, but the header names 3; the missing fields are empty (in 1 more "
        "row too)"}},
      {"a blank line inside is a row of nulls", "a,b\nx,y\n\nz,w\n",
       {"a|b", "x|y", "~|~", "z|w",
        "warning: table \"(memory)\", line 3: 1 field, but the header names 2; the missing fields are empty"}},
      {"spaces stay in text", "a\n x \n", {"a", " x "}},
      {"a quote inside an unquoted field is text", "a\nsize 12\"\n", {"a", "size 12\""}},
      {"header only", "a,b\n", {"a|b"}},
      {"header only, no line end", "a,b", {"a|b"}},
      {"header cells left empty get a name", ",b,\nx,y,z\n", {"Field1|b|Field3", "x|y|z"}},
      {"UTF-8 text", "name\nZürich ☃\n", {"name", "Zürich ☃"}},
      {"empty file", "", {"error: Invalid file format: table \"(memory)\", line 1: there is no header row"}},
      {"only a byte-order mark", "\xEF\xBB\xBF", {"error: Invalid file format: table \"(memory)\", line 1: there is no header row"}},
      {"long row", "a,b\nx,y\nx,y,z\n",
       {"error: Invalid file format: table \"(memory)\", line 3: 3 fields, but the header names 2"}},
      {"lines are counted through quoted line breaks", "a,b\n\"1\n2\r\n3\",x\ny,z,w\n",
       {"error: Invalid file format: table \"(memory)\", line 5: 3 fields, but the header names 2"}},
      {"open quote", "a\nx\n\"abc\nd\n",
       {"error: Invalid file format: table \"(memory)\", line 3: a quoted field is not closed"}},
      {"text after a closing quote", "a\n\"ab\"c\n",
       {"error: Invalid file format: table \"(memory)\", line 2: text follows the closing quote of a field"}},
      {"bad UTF-8 in a row", "a\nok\n\xC3(\n", {"error: Invalid file format: table \"(memory)\", line 3: the text is not UTF-8"}},
      {"bad UTF-8 on the second line of a quoted field", "a\n\"x\ny\xFF\"\n",
       {"error: Invalid file format: table \"(memory)\", line 3: the text is not UTF-8"}},
      {"overlong UTF-8", "a\n\xC0\xAF\n", {"error: Invalid file format: table \"(memory)\", line 2: the text is not UTF-8"}},
      {"UTF-8 cut short at the end", "a\nx\xE2\x98", {"error: Invalid file format: table \"(memory)\", line 2: the text is not UTF-8"}},
      {"bad UTF-8 in the header", "a\xFF\nx\n", {"error: Invalid file format: table \"(memory)\", line 1: the text is not UTF-8"}},
      {"names are compared without case", "Qty,qty\n1,2\n",
       {"error: Invalid file format: table \"(memory)\", line 1: the field name \"qty\" is used twice"}},
  };
  // The whole list is compared, so a missing row, an extra row or an unexpected warning fails the
  // case as well.
  for (const Case& c : cases) EXPECT_EQ(Read(c.Text), c.Expect) << c.Name;
}

// One value that does not fit changes the type of the whole column. Whole numbers widen from
// integer to largeint to float, and dates widen to datetime; columns that mix numbers, dates and
// booleans become text.
TEST(CSVTable, GuessesTypesFromTheWholeColumn) {
  struct Case {
    std::string Values;  // the rows of a one-column file under the header "v"
    TFieldType Expect;
  };
  // The number cases sit on the edges of the types: 2147483647 is the largest 32-bit integer and
  // 2147483648 needs largeint, while 9223372036854775808 is one more than 64 bits with a sign can
  // hold and becomes float. 1e999 is beyond the range of a double and so stays text. 2024 is a
  // leap year, which makes February 29 a date and February 30 text.
  const Case cases[] = {
      {"1\n-2\n+3\n", ftInteger},
      {"00123\n", ftInteger},  // as a spreadsheet reads it; a types text keeps the zeros
      {" 42 \n", ftInteger},   // blanks around a number do not make it text
      {"\"7\"\n", ftInteger},  // quoting does not make a number text
      {"2147483647\n-2147483648\n", ftInteger},
      {"1\n2147483648\n", ftLargeint},
      {"-9223372036854775808\n", ftLargeint},
      {"1\n9223372036854775808\n", ftFloat},  // past 64 bits
      {"1\n2.5\n", ftFloat},
      {"1.5e3\n-.5\n7.\n", ftFloat},
      {"1e999\n", ftString},  // not a finite number
      {"\"1,5\"\n", ftString},  // no decimal comma
      {"0x10\n", ftString},
      {"inf\n", ftString},
      {"nan\n", ftString},
      {".\n", ftString},
      {"-\n", ftString},
      {"1 000\n", ftString},
      {"2024-02-29\n2023-01-01\n", ftDate},
      {"2024-02-30\n", ftString},
      {"2024-02-29\n2024-03-01 10:15\n", ftDateTime},
      {"2024-03-01 10:15:30\n", ftDateTime},
      {"10:15\n", ftString},
      {"2024-3-1\n", ftString},
      {"true\nFALSE\nTrue\n", ftBoolean},
      {"yes\n", ftString},
      {"1\ntrue\n", ftString},
      {"1\n2024-01-01\n", ftString},
      {"true\n2024-01-01\n", ftString},
      {"\n1\n\n2\n", ftInteger},  // nulls decide nothing
      {"\"\"\n1\n", ftInteger},   // nor does an empty text
      {"\n\n", ftString},         // a column of nulls
      {"", ftString},             // no rows
  };
  for (const Case& c : cases) {
    TCSVTable t;
    t.SetText("v\n" + c.Values);
    t.Open();
    // The types are compared by name to make a failure readable.
    EXPECT_EQ(FieldTypeName(t.Fields(0).DataType()), FieldTypeName(c.Expect)) << c.Values;
  }
}

TEST(CSVTable, ReadsTypedValues) {
  TCSVTable t;
  // The first row sets the types, the second has values that are written differently but still fit
  // them, and the third is empty in every field, twice with quotes.
  t.SetText(
      "Int,Big,Real,Day,When,Flag,Text\n"
      "7,5000000000,2.5,2024-02-29,2024-02-29 13:45:30,TRUE,\" padded \"\n"
      " -3 ,1,1e3,2000-01-01,2000-01-01,false,\n"
      ",,\"\",,,,\"\"\n");
  t.Open();
  const TFieldType types[] = {ftInteger, ftLargeint, ftFloat, ftDate, ftDateTime, ftBoolean, ftString};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(t.Fields(i).DataType(), types[i]) << i;
  // The blanks inside the quotes count: one before, six letters, one after.
  EXPECT_EQ(t.FieldByName("Text").Size(), 8);  // the longest value, in characters

  EXPECT_EQ(t.FieldByName("Int").Value(), Variant(7));
  // The kind is checked beside the value: a column of type integer gives Integer, and one of type
  // largeint gives Int64.
  EXPECT_EQ(t.FieldByName("Int").Value().Kind(), VarKind::Integer);
  EXPECT_EQ(t.FieldByName("Big").Value(), Variant(std::int64_t{5000000000}));
  EXPECT_EQ(t.FieldByName("Big").Value().Kind(), VarKind::Int64);
  EXPECT_EQ(t.FieldByName("Real").Value(), Variant(2.5));
  EXPECT_EQ(t.FieldByName("Day").Value(), Variant::FromDateTime(EncodeDate(2024, 2, 29)));
  // A moment is the sum of its date and its time of day.
  EXPECT_EQ(t.FieldByName("When").Value(),
            Variant::FromDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 0)));
  EXPECT_EQ(t.FieldByName("Flag").Value(), Variant(true));
  EXPECT_EQ(t.FieldByName("Text").Value(), Variant(" padded "));
  t.Next();
  // The blanks around the number in the file are dropped.
  EXPECT_EQ(t.FieldByName("Int").Value(), Variant(-3));
  // The type comes from the column and not from the single value: 1 would fit an integer, but
  // 5000000000 in the row above made the column largeint.
  EXPECT_EQ(t.FieldByName("Big").Value(), Variant(std::int64_t{1}));
  EXPECT_EQ(t.FieldByName("Real").Value(), Variant(1000.0));
  // A date without a time in a datetime column is midnight of that day.
  EXPECT_EQ(t.FieldByName("When").Value(), Variant::FromDateTime(EncodeDate(2000, 1, 1)));
  EXPECT_EQ(t.FieldByName("Flag").Value(), Variant(false));
  // Nothing stands after the last comma, and without quotes that is a null, even in a text field.
  EXPECT_TRUE(t.FieldByName("Text").IsNull());
  t.Next();
  // An empty quoted value of a typed field is a null; of a text field an empty text.
  for (const char* name : {"Int", "Big", "Real", "Day", "When", "Flag"}) EXPECT_TRUE(t.FieldByName(name).IsNull()) << name;
  EXPECT_EQ(t.FieldByName("Text").Value(), Variant(""));
  EXPECT_FALSE(t.FieldByName("Text").Value().IsNull());
}

TEST(CSVTable, ParsesTypesTexts) {
  struct Case {
    std::string Text;
    std::string Expect;  // name:type ... or the error
  };
  // The type follows the last colon of an item, so "Time:of:day:string" names the field
  // "Time:of:day". Quotes around a whole item let its name contain a comma. Blanks around names
  // and types are dropped, the types are read without regard to case, and a comma at the end adds
  // no item. Names that differ only in case count as the same field.
  const Case cases[] = {
      {"", ""},
      {"Name:string,Price:float,Qty:integer,When:date", "Name:ftString Price:ftFloat Qty:ftInteger When:ftDate "},
      {" Name : STRING , Big:largeint,At:DateTime,Ok:boolean,", "Name:ftString Big:ftLargeint At:ftDateTime Ok:ftBoolean "},
      {"\"Price, EUR:float\",Time:of:day:string", "Price, EUR:ftFloat Time:of:day:ftString "},
      {"Price:money", "Invalid field types \"Price:money\": unknown type \"money\" for field \"Price\" (string, "
                      "integer, largeint, float, date, datetime or boolean)"},
      {"Price", "Invalid field types \"Price\": \"Price\" has no type"},
      {":float", "Invalid field types \":float\": \":float\" names no field"},
      {"a:string,A:float", "Invalid field types \"a:string,A:float\": field \"A\" is named twice"},
      {"\"a:string", "Invalid field types \"\"a:string\": write it as Name:type items separated by commas"},
      {"a:string\nb:float", "Invalid field types \"a:string\nb:float\": write it as Name:type items separated by commas"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      // Every item adds a blank after it, which is why the expected texts end with one.
      for (const TCSVFieldType& t : ParseCSVTypes(c.Text)) got += t.Name + ":" + std::string(FieldTypeName(t.DataType)) + " ";
    } catch (const EDatabaseError& e) {
      // Replaces the text instead of adding to it, so a failed case shows the message alone.
      got = e.what();
    }
    EXPECT_EQ(got, c.Expect) << c.Text;
  }
  // A table refuses a bad types text when it is set, and keeps refusing to open with it.
  TCSVTable t;
  t.SetText("Qty\n1\n");
  EXPECT_THROW(t.SetTypes("Qty:number"), EDatabaseError);
  // The text is kept although setting it failed. That is what makes the later Open fail too,
  // instead of quietly opening with guessed types.
  EXPECT_EQ(t.Types(), "Qty:number");
  EXPECT_EQ(Read("Qty\n1\n", "Qty:number"), Lines{"error: Invalid field types \"Qty:number\": unknown type \"number\" "
                                                  "for field \"Qty\" (string, integer, largeint, float, date, datetime "
                                                  "or boolean)"});
  EXPECT_THROW(t.Open(), EDatabaseError);
  // A valid text replaces the refused one, and the same table then opens.
  t.SetTypes("Qty:float");
  t.Open();
  EXPECT_EQ(t.Fields(0).DataType(), ftFloat);
}

TEST(CSVTable, TypesTextDecidesTheNamedFields) {
  // The zeros in Zip would be lost if its type were guessed, as its values look like integers. The
  // second Qty, 3000000000, is more than 2147483647 and does not fit an integer.
  const std::string text = "Zip,Qty,Price,Day\n00123,1,2,2024-01-02\n04711,3000000000,3,2024-01-03\n";
  TCSVTable t;
  t.SetText(text);
  // The names match the header without regard to case, so "zip" finds "Zip".
  t.SetTypes("zip:string,Qty:integer,Price:float,Day:datetime");
  t.Open();
  EXPECT_EQ(t.FieldByName("Zip").DataType(), ftString);
  EXPECT_EQ(t.FieldByName("Zip").Value(), Variant("00123"));
  EXPECT_EQ(t.FieldByName("Qty").DataType(), ftLargeint);  // integer widens when a value needs it
  EXPECT_EQ(t.FieldByName("Price").DataType(), ftFloat);
  // All prices in the text are whole numbers; the named type still makes them doubles.
  EXPECT_EQ(t.FieldByName("Price").Value().Kind(), VarKind::Double);
  EXPECT_EQ(t.FieldByName("Day").DataType(), ftDateTime);
  t.Close();
  // The items stand in another order than the columns, as fields are matched by name and not by
  // position.
  t.SetTypes("Qty:integer,Zip:integer");
  t.SetText("Zip,Qty\n00123,1\n");
  t.Open();
  // With 1 as the only value nothing needs to widen, so the type stays as named.
  EXPECT_EQ(t.FieldByName("Qty").DataType(), ftInteger);

  // A name that the header lacks is an error and is not skipped, so a misspelled field does not go
  // unnoticed.
  EXPECT_EQ(Read(text, "Nope:string"),
            Lines{"error: Invalid field types \"Nope:string\": table \"(memory)\" has no field \"Nope\""});
  // With a named type a value that does not fit is an error, where guessing would have turned the
  // column into text. The message tells the line and the column of the value.
  EXPECT_EQ(Read(text, "Day:date,Zip:boolean"),
            Lines{"error: Invalid file format: table \"(memory)\", line 2, column 1: \"00123\" in field \"Zip\" is not a valid boolean"});
  // The message shows the value as it was read: the outer quotes are gone and the doubled one is
  // single.
  EXPECT_EQ(Read("a\n1\n\"x\"\"y\"\n", "a:float"),
            Lines{"error: Invalid file format: table \"(memory)\", line 3, column 1: \"x\"y\" in field \"a\" is not a valid float"});
  // A named date does not widen to datetime the way a guessed one does.
  EXPECT_EQ(Read("a\n2024-01-01 10:00\n", "a:date"),
            Lines{"error: Invalid file format: table \"(memory)\", line 2, column 1: \"2024-01-01 10:00\" in field \"a\" is not a "
                  "valid date"});
  // A field named but never filled is still of the named type.
  TCSVTable empty;
  // There are no rows to guess from, so b falls back to text while a keeps the type it was given.
  empty.SetText("a,b\n");
  empty.SetTypes("a:date");
  empty.Open();
  EXPECT_EQ(empty.FieldByName("a").DataType(), ftDate);
  EXPECT_EQ(empty.FieldByName("b").DataType(), ftString);
}

// Rows are read from the text through an index of every 32nd row: any order of visits must
// see the same rows.
TEST(CSVTable, VisitsRowsInAnyOrder) {
  std::string text = "n,text\n";
  // Every seventh row, beginning with row 0, has a quoted line break and so takes two lines of
  // text. Rows and lines drift apart that way, and finding a row by counting line ends would give
  // wrong ones.
  for (int i = 0; i < 100; ++i) text += std::to_string(i) + (i % 7 ? ",plain\n" : ",\"two\nlines\"\n");
  TCSVTable t;
  t.SetText(text);
  t.Open();
  ASSERT_EQ(t.RecordCount(), 100);
  int expect = 99;
  // Walks backwards, against the direction in which the text is read.
  for (t.Last(); !t.Bof(); t.Prior()) EXPECT_EQ(t.FieldByName("n").AsInteger(), expect--);
  // The count ends at -1 only if all 100 rows were visited; a loop that stopped early would have
  // passed the checks inside it.
  EXPECT_EQ(expect, -1);
  // Jumps forwards and backwards around the steps of the index: 32 and 64 are rows it holds, 31
  // and 95 are the last ones before the next step, 33 is just after one, and 0 and 99 are the ends
  // of the table.
  for (int n : {64, 31, 32, 33, 0, 99, 95}) {
    ASSERT_TRUE(t.Locate("n", Variant(n)));
    // Record numbers start at 1, while n starts at 0.
    EXPECT_EQ(t.RecNo(), n + 1);
    EXPECT_EQ(t.FieldByName("text").AsString(), n % 7 ? "plain" : "two\nlines");
  }
  // Sorts by text first and by n among equal texts. Row 0 has the text "two" with a line break, so
  // the first row with "plain" is the one where n is 1.
  t.SetIndexFieldNames("text;n");
  t.First();
  EXPECT_EQ(t.FieldByName("n").AsInteger(), 1);  // "plain" sorts before "two..."
  // The sorting is taken off again, so that the filter below is tested on the order of the file.
  t.SetIndexFieldNames("");
  t.SetFilter("n > 96");
  // The filter text takes effect once filtering is switched on. The rows 97, 98 and 99 pass, and
  // RecordCount then counts only these.
  t.SetFiltered(true);
  t.First();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.FieldByName("n").AsInteger(), 97);
}

// Gives each test an empty folder of its own and removes it with everything in it afterwards.
class CSVFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The process number and the test name keep runs at the same time from sharing a folder.
    FDir = fs::temp_directory_path() / ("vqx_csv_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  // Writes a file into the folder of the test and returns its full path. A file of that name is
  // replaced.
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes((FDir / name).string(), bytes);
    return (FDir / name).string();
  }
  fs::path FDir;
};

TEST_F(CSVFiles, ReadsAFileByFolderAndName) {
  Write("orders.csv", "a,b\n1,x\n");
  TCSVTable t;
  t.SetFilePath(FDir.string());
  t.SetTableName("orders");  // ".csv" is added to a name with no extension
  EXPECT_EQ(t.FullPath(), (FDir / "orders.csv").string());
  // Finding the types means reading the file, since they are guessed from the values. The table
  // must stay closed all the same.
  t.FieldDefs().Update();  // the types without opening
  EXPECT_EQ(t.FieldDefs()[0].DataType, ftInteger);
  EXPECT_FALSE(t.Active());
  t.Open();
  EXPECT_EQ(Dump(t), (Lines{"a|b", "1|x"}));
}

TEST_F(CSVFiles, HostileFilesFailWithCleanErrors) {
  // Lies beside the folder of the test and not in it, so the cases that lead out have a real file
  // to reach, and emptying FDir for each case leaves it in place.
  const fs::path outside = FDir.parent_path() / (FDir.filename().string() + "_outside");
  fs::create_directories(outside);
  WriteFileBytes((outside / "secret.csv").string(), "a\n1\n");
  const std::string t = (FDir / "t.csv").string();
  const std::string cannot = "Cannot open table \"" + t + "\"";
  // Returns a function that writes the file later, when its case runs. The bytes are copied into
  // it because the parameter is gone by then.
  const auto file = [&](std::string bytes) { return [&, bytes] { Write("t.csv", bytes); }; };
  // Nobody writes to this pipe, so opening it in the ordinary blocking way would hang the test.
  const auto fifo = [&] { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); };
  const TDataPathPolicy policy(FDir.string());
  // The limits are small enough to be met exactly and passed by one. Two bytes for the header line
  // and twice nine for the rows make 20, which is allowed, and one more x makes 21. A row of ten
  // digits passes and one of eleven fails. The quoted row has 13 bytes with its quotes and line
  // breaks, though each of its lines is short.
  TCSVLimits small;
  small.MaxFileBytes = 20;
  small.MaxFields = 3;
  small.MaxLineBytes = 10;
  struct Case {
    std::string Name;
    std::function<void()> Make;
    std::string Table;
    // Without a policy the table name is used as it stands, so the cases with absolute paths can
    // open their file.
    std::optional<TDataPathPolicy> Policy;
    TCSVLimits Limits;
    // An empty text means that the table must open without an error.
    std::string Expect;  // the whole message, or with a leading '~' a part of it
  };
  const Case cases[] = {
      {"missing", [] {}, t, {}, {}, cannot},
      {"fifo", fifo, t, {}, {}, cannot},
      {"folder", [&] { fs::create_directory(t); }, t, {}, {}, cannot},
      {"device", [] {}, "/dev/zero", {}, {}, "Cannot open table \"/dev/zero\""},
      {"file size", file("a\nxxxxxxxx\nxxxxxxxx\nx"), t, {}, small, cannot + ": it is larger than 20 bytes"},
      {"file size at the limit", file("a\nxxxxxxxx\nxxxxxxxx\n"), t, {}, small, ""},
      {"fields in the header", file("a,b,c,d\n"), t, {}, small,
       "Invalid file format: table \"" + t + "\", line 1: more than 3 fields"},
      {"fields in a row", file("a\n,,,\n"), t, {}, small, "Invalid file format: table \"" + t + "\", line 2: more than 3 fields"},
      {"line length", file("a\n12345678901\n"), t, {}, small,
       "Invalid file format: table \"" + t + "\", line 2: the row is longer than 10 bytes"},
      {"line length in quotes", file("a\n\"1\n2\n3\n4\n5\n6\"\n"), t, {}, small, "~line 2: the row is longer than 10 bytes"},
      {"line length at the limit", file("a\n1234567890\n"), t, {}, small, ""},
      {"absolute name", [] {}, (outside / "secret.csv").string(), policy, {}, "~absolute names are not allowed"},
      {"parent folder", [] {}, "../" + outside.filename().string() + "/secret.csv", policy, {},
       "~the name leads out of the data folder"},
      {"link out", [&] { fs::create_symlink(outside / "secret.csv", t); }, "t.csv", policy, {},
       "~the name leads out of the data folder"},
      {"fifo by policy", fifo, "t.csv", policy, {}, "Cannot open table \"t.csv\""},
  };
  for (const Case& c : cases) {
    // An earlier case may have left a pipe, a folder or a link under the same name, so each case
    // starts with an empty folder. Make has to run after this.
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    c.Make();
    TCSVTable table;
    table.SetTableName(c.Table);
    table.SetPathPolicy(c.Policy);
    table.SetLimits(c.Limits);
    std::string error;
    try {
      table.Open();
    } catch (const EDatabaseError& e) {
      error = e.what();
    }
    // Partial texts serve where the rest of the message does not matter to the case; all others
    // must match exactly.
    if (c.Expect.starts_with('~'))
      EXPECT_NE(error.find(c.Expect.substr(1)), std::string::npos) << c.Name << ": " << error;
    else
      EXPECT_EQ(error, c.Expect) << c.Name;
  }
  // TearDown removes only FDir, so this folder has to be removed here.
  fs::remove_all(outside);
}

}  // namespace
}  // namespace vqx
