// Templates from strangers: each row is a small hostile template and what loading it must do
// (load cleanly and touch nothing outside the file, or fail with its message).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <cctype>
#include <functional>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "platform/vqxPicture.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxZLib.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxXMLSerializer.h"
#include "tests/support/TestPictures.h"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes that run at the same time apart. Within one process the path
// is the same for each instance, so two must not be alive together: the first destructor would
// remove the directory under the other.
struct Folder {
  Folder() : Path(fs::temp_directory_path() / ("vqx_hostile_" + std::to_string(::getpid()))) {
    fs::create_directories(Path);
  }
  ~Folder() { fs::remove_all(Path); }
  fs::path Path;
};

std::string Wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TvqxReport><TvqxDataPage Name=\"Data\">" + body +
         "</TvqxDataPage></TvqxReport>";
}

std::string Saved(TvqxReport& r) {
  MemoryStream m;
  r.SaveToStream(m);
  return m.TakeData();
}

// Template runs first and may prepare files in the folder; Host then has no part in building the
// text, only in setting up the report that loads it. A null Check selects the failure path, and
// only there is Error compared.
struct Row {
  const char* Name;
  std::function<std::string(const Folder&)> Template;
  // Checks the loaded report; null when the load must fail with `Error`.
  std::function<void(TvqxReport&, const Folder&)> Check;
  const char* Error = nullptr;
  // Settings of the host that loads the template.
  std::function<void(TvqxReport&)> Host = nullptr;
};

using test::Bmp;

// A template with one picture view whose picture is `bytes`, however large it says it is.
std::string PictureTemplate(const std::string& bytes) {
  // Only this harmless bitmap passes through the picture loader here. The hostile bytes are
  // swapped into the saved text afterwards, so they first meet the loader when the test loads the
  // template.
  const std::string small = Bmp(1, 1);
  TvqxReport r;
  auto* page = new TvqxReportPage(&r);
  page->SetName("Page1");
  auto* view = new TvqxPictureView(page);
  view->SetName("Picture1");
  Picture p;
  p.LoadFromBytes(small);
  view->SetPicture(p);
  // The picture's bytes travel in a counted record: patch the count along with them.
  const auto record = [](const std::string& b) {
    const auto n = static_cast<std::uint32_t>(b.size());
    // The count is four bytes, lowest first, followed by the data: a picture of 300 bytes begins
    // with 2C 01 00 00. Swapping the data without the count would make the reader stop at the
    // wrong place.
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 24)} + b;
  };
  std::string text = Saved(r);
  const std::string from = vqxStreamToString(record(small)), to = vqxStreamToString(record(bytes));
  // The search covers count and data together, in the same hexadecimal form in which the template
  // stores them, so the hit is the whole record and the replacement may have any length.
  const size_t at = text.find(from);
  // ASSERT_NE cannot be used here because it returns without a value. If the record is not found,
  // the replace below throws std::out_of_range, which also ends the test.
  EXPECT_NE(at, std::string::npos);
  return text.replace(at, from.size(), to);
}

// A template with `count` pictures of 100 x 100 pixels.
std::string Pictures(int count) {
  // Each picture adds 100 x 100 = 10000 pixels. With three of them and a budget of 25000, the
  // running total is 10000, 20000, then 30000, so the third is the one named in the expected
  // message. The budget belongs to the loading report, not to this one.
  TvqxReport r;
  auto* page = new TvqxReportPage(&r);
  page->SetName("Page1");
  for (int i = 0; i < count; ++i) {
    auto* view = new TvqxPictureView(page);
    view->SetName("Picture" + std::to_string(i + 1));
    Picture p;
    p.LoadFromBytes(Bmp(100, 100));
    view->SetPicture(p);
  }
  return Saved(r);
}

// The table holds only functions and texts. The templates are built inside the test body, after
// the fixture has registered the classes, and not while this array is initialised.
const Row kRows[] = {
    {"an open DBF table on a device opens nothing while loading",
     [](const Folder&) { return Wrap("<TvqxDBFTable Name=\"T\" Active=\"1\" TableName=\"/dev/zero\"/>"); },
     [](TvqxReport& r, const Folder&) {
       auto* t = dynamic_cast<TvqxDBFTable*>(r.FindObject("T"));
       ASSERT_NE(t, nullptr);
       EXPECT_FALSE(t->Active());
       // Staying closed must not change the template: a load followed by a save has to keep the
       // request to open the table.
       EXPECT_NE(Saved(r).find("Active=\"1\""), std::string::npos) << "the stored flag is written back";
     }},
    {"an open DBF table on a FIFO does not hang the load",
     [](const Folder& f) {
       // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does
       // here. A load that opened the table would therefore never return.
       const fs::path fifo = f.Path / "pipe.dbf";
       ::mkfifo(fifo.c_str(), 0600);
       return Wrap("<TvqxDBFTable Name=\"T\" Active=\"1\" FilePath=\"" + f.Path.string() + "\" TableName=\"pipe.dbf\"/>");
     },
     [](TvqxReport& r, const Folder&) { EXPECT_FALSE(dynamic_cast<TvqxDBFTable&>(*r.FindObject("T")).Active()); }},
    {"a connected SQLite database connects nothing while loading",
     [](const Folder& f) {
       // The file does not exist beforehand. SQLite creates a missing database file when it is
       // written to, so the later existence check catches a connection that left a trace.
       return Wrap("<TvqxSQLiteDatabase Name=\"D\" Connected=\"1\" DatabaseName=\"" + (f.Path / "new.sqlite3").string() +
                   "\"/>");
     },
     [](TvqxReport& r, const Folder& f) {
       EXPECT_FALSE(dynamic_cast<TvqxSQLiteDatabase&>(*r.FindObject("D")).GetConnected());
       EXPECT_FALSE(fs::exists(f.Path / "new.sqlite3")) << "no file is created";
       EXPECT_NE(Saved(r).find("Connected=\"1\""), std::string::npos);
     }},
    {"a start tag with many unloadable marks loads in one pass",
     [](const Folder&) {
       std::string marks;
       // These marks add 7 x 200000 = 1.4 million characters to a single tag. Nothing measures the
       // time; rescanning the tag for each mark would show as a test that takes far too long.
       for (int i = 0; i < 200000; ++i) marks += " ld=\"0\"";
       return Wrap("<TvqxUserDataSet Name=\"U\"" + marks + "/>");
     },
     [](TvqxReport& r, const Folder&) { EXPECT_NE(r.FindObject("U"), nullptr); }},
    {"many distinct unknown classes give a capped error list",
     [](const Folder&) {
       std::string tags;
       // Each name occurs twice, giving 10000 tags but 5000 distinct classes. The expected
       // remainder of 4900 holds only if repeats are not counted again.
       for (int i = 0; i < 5000; ++i) tags += "<Unknown" + std::to_string(i) + "/><Unknown" + std::to_string(i) + "/>";
       return Wrap(tags);
     },
     [](TvqxReport& r, const Folder&) {
       // 100 messages are kept and one closing entry sums up the rest: 5000 - 100 = 4900.
       ASSERT_EQ(r.Errors().Count(), 101u);
       bool more = false;
       for (size_t i = 0; i < r.Errors().Count(); ++i) more = more || r.Errors()[i] == "\u2026 and 4900 more";
       EXPECT_TRUE(more) << r.Errors()[0];
     }},
    // Left out, a picture would vanish from the next save.
    {"pictures beyond the template's picture budget fail the load", [](const Folder&) { return Pictures(3); },
     nullptr, "Picture3: Pictures too large in total", [](TvqxReport& r) { r.SetPictureBudgetPixels(25000); }},
    {"a picture whose header announces 30000 x 30000 pixels fails the load",
     [](const Folder&) { return PictureTemplate(test::PngAnnouncing(30000, 30000)); }, nullptr,
     "Picture1: Picture too large: 30000 x 30000 pixels"},
    {"a packed template of many empty elements stops at the XML reader's element limit",
     [](const Folder&) {
       std::string body;
       // With the elements added by Wrap this is just over 20000, twice the limit of 10000 that
       // the row's Host sets. The text is repetitive, so it packs into a small stream.
       for (int i = 0; i < 20000; ++i) body += "<a/>";
       MemoryStream plain(Wrap(body)), packed;
       vqxCompressStream(plain, packed);
       return packed.TakeData();
     },
     nullptr, "line 1: the XML document holds more than 10000 elements",
     [](TvqxReport& r) { r.SetXMLLimits({10000, 0}); }},
    {"a truncated template", [](const Folder&) { return std::string("<?xml version=\"1.0\"?><TvqxReport><TvqxDataPage"); },
     nullptr, "Invalid file format at line 1, column 47: the file ends inside a tag"},
};

class HostileTemplate : public ::testing::TestWithParam<Row> {
protected:
  static void SetUpTestSuite() {
    // Runs once, before the first row. The rows create and load objects by class, and one row's
    // template arrives packed, so all three registrations must come first.
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterGZipCompressor();
  }
};

TEST_P(HostileTemplate, LoadsCleanlyOrFailsWithItsMessage) {
  const Row& row = GetParam();
  // Declared before the report so that it is destroyed after it: the directory goes away only once
  // the report has let go of its objects.
  Folder folder;
  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  // Limits and budgets must be in place before LoadFromStream, since they act during the load.
  if (row.Host) row.Host(r);
  MemoryStream in(row.Template(folder));
  if (!row.Check) {
    try {
      r.LoadFromStream(in);
      FAIL() << "loaded";
    } catch (const EVqxError& e) {
      // The text is compared whole, positions included. The truncated template is 21 + 12 + 13 =
      // 46 characters long, so its message names column 47, one past the end. An exception of
      // another type is not caught here and fails the test.
      EXPECT_STREQ(e.what(), row.Error);
    }
    return;
  }
  // A failed load must end the test here, because Check would otherwise look up objects in a
  // half-loaded report.
  ASSERT_NO_THROW(r.LoadFromStream(in));
  row.Check(r, folder);
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name;
  // Test names may hold only letters, digits and underscores, and must be unique: "30000 x 30000"
  // becomes "30000_x_30000", and rows that differ only in punctuation would collide. The cast is
  // needed because isalnum is undefined for negative char values.
  for (const char* c = info.param.Name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileTemplate, ::testing::ValuesIn(kRows), RowName);

}  // namespace
}  // namespace vqx
