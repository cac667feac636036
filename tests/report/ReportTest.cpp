// The report container: whole templates through files and streams, the data page, the
// caller's settings across a load, passwords, errors, styles and the data-set list.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/crypt/vqxPassword.h"
#include "report/data/vqxDBDataset.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "report/vqxShapeView.h"
#include "report/vqxStyles.h"
#include "report/vqxVariables.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

// Registers the streamable classes once for the suite and gives each test an empty folder of its
// own. The static helpers turn a report into bytes and back, so that most tests can compare whole
// templates without touching the disk.
class ReportTest : public ::testing::Test {
protected:
  // Loading creates components from the class names in the template. A name that is not registered
  // ends up as a "Cannot find class" error, so this has to run before the first load.
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
  }
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Within one process the tests reuse the name, which works because TearDown removes the folder
    // after each of them.
    dir = std::filesystem::temp_directory_path() / ("vqx_report_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  // The result may be binary, as with compressed or encrypted reports, so callers should treat the
  // string as bytes and go by its size.
  static std::string Save(TvqxReport& r) {
    MemoryStream m;
    r.SaveToStream(m);
    return m.TakeData();
  }
  // Replaces the content of r with the given template. The rewind is needed because writing leaves
  // the stream position at the end.
  static void Load(TvqxReport& r, std::string_view text) {
    MemoryStream m;
    m.Write(text);
    m.SetPosition(0);
    r.LoadFromStream(m);
  }
  // A report with a page, bands, a data set, variables and styles.
  static void Fill(TvqxReport& r) {
    // Other tests rely on the names and numbers set here: they look up Shape1, MasterData1 and
    // Customers by name, and one expects the shape to return to its left position of 10.
    auto* page = new TvqxReportPage(&r);
    page->SetName("Page1");
    page->SetDefaults();
    auto* title = new TvqxReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 20, 700, 30);
    auto* data = new TvqxMasterData(page);
    data->SetName("MasterData1");
    data->SetBounds(0, 80, 700, 20);
    auto* shape = new TvqxShapeView(data);
    shape->SetName("Shape1");
    shape->SetBounds(10, 2, 50, 16);
    auto* ds = new TvqxUserDataSet(&r);
    ds->SetName("Customers");
    ds->Fields().SetText("Name\r\nCity");
    data->SetDataSet(ds);
    r.DataSets().AddDataSet(ds);
    // The leading blank makes this entry a category heading and not a variable; Limit, added after
    // it, belongs to that category.
    r.Variables().Set(" Totals", Variant::Null());
    r.Variables().Set("Limit", 10);
    r.Styles().AddStyle().CreateUniqueName();
    r.ReportOptions().Author = "A. Writer";
    r.ReportOptions().Description.SetText("line one\r\nline two");
    r.EngineOptions().DoublePass = true;
    // The angle brackets, quotes, line breaks and leading spaces are there to show that such text
    // survives being stored in XML.
    r.ScriptText().SetText("begin\r\n  ShowMessage('<hi>');\r\nend.");
  }

  std::filesystem::path dir;
};

TEST_F(ReportTest, StartsEmptyWithTheDefaultScriptAndOptions) {
  TvqxReport r;
  EXPECT_EQ(r.PagesCount(), 0u);
  EXPECT_EQ(r.Version(), "6.4.6");
  // The version cannot be changed through the setter: the call is accepted without an error and
  // has no effect.
  r.SetVersion("1.0");
  EXPECT_EQ(r.Version(), "6.4.6");
  EXPECT_EQ(r.ScriptLanguage(), "PascalScript");
  EXPECT_EQ(r.ScriptText().Count(), 3u);
  EXPECT_EQ(r.ScriptText()[0], "begin");
  EXPECT_EQ(r.SysVariables().Count(), 11u);
  EXPECT_EQ(r.SysVariables()[3], "Page#");
  EXPECT_EQ(r.IniFile(), "\\Software\\Orbisant");
  EXPECT_EQ(r.PrintOptions().Printer, "Default");
  EXPECT_EQ(r.PreviewOptions().Buttons.Bits(), 167935u);
  EXPECT_TRUE(r.ComponentStyle().Contains(cstNestedProps));
  EXPECT_EQ(r.GetDescription(), "Report object");
}

TEST_F(ReportTest, SaveLoadSaveGivesTheSameTreeAndTheSameBytes) {
  TvqxReport r;
  Fill(r);
  const std::string first = Save(r);
  // Nested collections come before the pages; the report's name is never written.
  const size_t datasets = first.find("<Datasets>"), variables = first.find("<Variables>"),
               styles = first.find("<Styles>"), page = first.find("<TvqxReportPage");
  ASSERT_NE(datasets, std::string::npos) << first;
  EXPECT_LT(datasets, variables);
  EXPECT_LT(variables, styles);
  EXPECT_LT(styles, page);
  EXPECT_NE(first.find("ReportOptions.Author=\"A. Writer\""), std::string::npos);
  EXPECT_NE(first.find("EngineOptions.DoublePass=\"1\""), std::string::npos);

  TvqxReport back;
  Load(back, first);
  EXPECT_EQ(back.Errors().Count(), 0u) << back.Errors().Text();
  // The load put a data page at the front and moved the data set onto it; from then on
  // saving and loading changes nothing.
  const std::string second = Save(back);
  TvqxReport third;
  Load(third, second);
  EXPECT_EQ(Save(third), second);
  ASSERT_EQ(back.PagesCount(), 2u);
  EXPECT_EQ(back.Pages(0)->ClassName(), "TvqxDataPage");
  EXPECT_EQ(back.Pages(0)->Name(), "Data");
  auto* data = dynamic_cast<TvqxMasterData*>(back.FindObject("MasterData1"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Objects()[0]->Name(), "Shape1");
  ASSERT_EQ(back.DataSets().Count(), 1u);
  EXPECT_EQ(back.DataSets()[0].DataSet(), back.FindObject("Customers"));
  // The band's link and the list entry must lead to the same object. A template stores names, so
  // both links have to be resolved again after loading.
  EXPECT_EQ(data->DataSet(), back.DataSets()[0].DataSet());
  // The variable was stored as "Limit"; the look-up ignores case.
  EXPECT_EQ(back.Variables().Get("limit").ToString(), "10");
  EXPECT_EQ(back.Variables()[0].Name, " Totals");
  EXPECT_EQ(back.Styles()[0].Name(), "Style1");
  EXPECT_EQ(back.ReportOptions().Description.Count(), 2u);
  EXPECT_EQ(back.ScriptText()[1], "  ShowMessage('<hi>');");
  EXPECT_TRUE(back.EngineOptions().DoublePass);

  // Loaded names are known to the report: new objects get other names, and a taken name
  // is refused.
  auto* shape = new TvqxShapeView(data);
  // Shape1 came in with the template, so the next free number is 2. The refusal below shows that
  // taken names are compared without regard to case.
  shape->CreateUniqueName();
  EXPECT_EQ(shape->Name(), "Shape2");
  EXPECT_THROW(shape->SetName("SHAPE1"), EVqxError);
}

TEST_F(ReportTest, LoadingPutsADataPageInFrontAndMovesDataComponentsOntoIt) {
  TvqxReport r;
  auto* page = new TvqxReportPage(&r);
  page->SetName("Data");  // the name is taken: the new page is "DataPage1"
  auto* band = new TvqxMasterData(page);
  band->SetName("MasterData1");
  auto* a = new TvqxUserDataSet(band);
  a->SetName("A");
  auto* b = new TvqxUserDataSet(page);
  b->SetName("B");
  // Save runs first, as an argument, so the report can be reloaded from its own text although
  // loading replaces its content.
  Load(r, Save(r));
  ASSERT_EQ(r.PagesCount(), 2u);
  TvqxPage* dataPage = r.Pages(0);
  EXPECT_EQ(dataPage->ClassName(), "TvqxDataPage");
  EXPECT_EQ(dataPage->Name(), "DataPage1");
  ASSERT_EQ(dataPage->Objects().Count(), 2u);
  // Tree order: the page's own component comes after the band's.
  const TvqxComponent* first = dataPage->Objects()[0];
  const TvqxComponent* second = dataPage->Objects()[1];
  EXPECT_EQ(first->Name(), "A");
  // Moved components are placed in a row on the data page: the first at 60, the next 64 further to
  // the right, at 124.
  EXPECT_EQ(first->Left(), 60);
  EXPECT_EQ(first->Top(), 20);
  EXPECT_EQ(second->Name(), "B");
  EXPECT_EQ(second->Left(), 124);

  // A report that already has a data page keeps its order.
  Load(r, Save(r));
  EXPECT_EQ(r.PagesCount(), 2u);
  EXPECT_EQ(r.Pages(0)->Name(), "DataPage1");
}

TEST_F(ReportTest, LoadKeepsTheCallersSettingsButTakesTheEngineRulesFromTheTemplate) {
  TvqxReport source;
  source.EngineOptions().DoublePass = true;
  source.EngineOptions().ConvertNulls = false;
  source.EngineOptions().MaxMemSize = 99;
  source.EngineOptions().UseFileCache = true;
  source.PreviewOptions().OutlineVisible = true;
  source.PreviewOptions().Zoom = 3;
  source.SetIniFile("template.ini");
  source.SetShowProgress(false);
  const std::string text = Save(source);
  // Values equal to their default are not written. The template is therefore silent about
  // PrintIfEmpty, which matters for the load below.
  EXPECT_EQ(text.find("PrintIfEmpty"), std::string::npos);

  TvqxReport r;
  // Each setting here differs from the template or from its default, so that the checks can tell
  // which side won. The template decides DoublePass, ConvertNulls, PrintIfEmpty and
  // OutlineVisible. The caller keeps MaxMemSize, UseFileCache, Zoom, the ini file and both
  // progress settings. PrintIfEmpty goes back to true although the caller had set false.
  r.EngineOptions().PrintIfEmpty = false;
  r.EngineOptions().MaxMemSize = 5;
  r.PreviewOptions().Zoom = 2;
  r.SetIniFile("mine.ini");
  r.SetOldStyleProgress(true);
  Load(r, text);
  EXPECT_TRUE(r.EngineOptions().DoublePass);
  EXPECT_FALSE(r.EngineOptions().ConvertNulls);
  EXPECT_TRUE(r.EngineOptions().PrintIfEmpty);  // not stored: the default
  EXPECT_EQ(r.EngineOptions().MaxMemSize, 5);
  EXPECT_FALSE(r.EngineOptions().UseFileCache);
  EXPECT_TRUE(r.PreviewOptions().OutlineVisible);
  EXPECT_EQ(r.PreviewOptions().Zoom, 2);
  EXPECT_EQ(r.IniFile(), "mine.ini");
  EXPECT_TRUE(r.OldStyleProgress());
  EXPECT_TRUE(r.ShowProgress());
}

TEST_F(ReportTest, InfoLoadKeepsOnlyTheDescription) {
  TvqxReport source;
  Fill(source);
  source.ReportOptions().Name = "Sales";
  TvqxReport r;
  // With Info set, a load takes over the author and the description but builds no pages or data
  // sets. The report name "Sales" is not taken over either, so Name stays empty.
  r.ReportOptions().Info = true;
  Load(r, Save(source));
  EXPECT_EQ(r.PagesCount(), 0u);
  EXPECT_EQ(r.DataSets().Count(), 0u);
  EXPECT_EQ(r.ReportOptions().Author, "A. Writer");
  EXPECT_EQ(r.ReportOptions().Description.Count(), 2u);
  EXPECT_EQ(r.ReportOptions().Name, "");
}

TEST_F(ReportTest, ErrorsAreSortedWithoutDuplicatesAndReportedAsTheModeSays) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TvqxReport><TvqxReportPage Name=\"Page1\">"
      "<TvqxZeta Name=\"z\"/><TvqxAlpha Name=\"a\"/><TvqxZeta Name=\"z2\"/></TvqxReportPage></TvqxReport>";
  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  // The template names the unknown class Zeta before Alpha and uses it twice. The expected list
  // has two entries in alphabetical order, and in silent mode they are collected without an
  // exception.
  Load(r, text);
  ASSERT_EQ(r.Errors().Count(), 2u);
  EXPECT_EQ(r.Errors()[0], "Cannot find class TvqxAlpha");
  EXPECT_EQ(r.Errors()[1], "Cannot find class TvqxZeta");
  EXPECT_EQ(r.PagesCount(), 2u);  // the rest of the template loaded

  r.EngineOptions().NewSilentMode = simReThrow;
  // A plain try block is used because the message itself is compared: one heading, then a line for
  // each collected error.
  try {
    Load(r, text);
    FAIL() << "no exception";
  } catch (const EVqxError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The following error(s) have occured:\r\nCannot find class TvqxAlpha\r\nCannot find class TvqxZeta\r\n");
  }
}

TEST_F(ReportTest, BrokenTemplatesFailAndStillEndWithADataPage) {
  TvqxReport r;
  for (const char* text : {"<TvqxReport><TvqxReportPage Name=\"P\"", "not xml at all",
                           "<?xml version=\"1.0\"?><TvqxReport EngineOptions.MaxMemSize=\"x1\"/>"}) {
    // The inputs fail in different ways: a tag that is cut off, text that is not XML, and a
    // well-formed document whose number cannot be read. The same report is used for all three, so
    // it also has to remain usable after a failed load.
    EXPECT_THROW(Load(r, text), EVqxError) << text;
    ASSERT_GE(r.PagesCount(), 1u) << text;
    EXPECT_EQ(r.Pages(0)->ClassName(), "TvqxDataPage");
  }
}

TEST_F(ReportTest, PasswordIsCheckedOnLoad) {
  TvqxReport source;
  Fill(source);
  source.ReportOptions().SetPassword("s3cret");
  const std::string text = Save(source);
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << "the password is never stored in the clear";

  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  Load(r, text);  // headless: nobody types a password
  // A refused password leaves no pages at all, not even the data page that a broken template ends
  // up with.
  EXPECT_EQ(r.PagesCount(), 0u);
  EXPECT_EQ(r.Errors().Text(), "Invalid password\r\n");

  // HiddenPassword is the password offered to the next load in place of a prompt. When it fits,
  // the loaded report takes it over as its own password.
  r.ReportOptions().HiddenPassword = "s3cret";
  Load(r, text);
  EXPECT_EQ(r.PagesCount(), 2u);
  EXPECT_EQ(r.ReportOptions().Password(), "s3cret");
  EXPECT_EQ(Save(r), Save(r)) << "saving twice writes the same file";
  // Loaded where nobody may be asked, the password stays unknown, yet the template keeps
  // its protection through a run and a save.
  TvqxReport worker;
  worker.EngineOptions().EnableThreadSafe = true;
  Load(worker, text);
  EXPECT_EQ(worker.ReportOptions().Password(), "");
  EXPECT_TRUE(worker.PrepareReport());
  const size_t at = text.find(" ReportOptions.Password=");
  // Cuts the attribute out of the saved text. The inner find locates the opening quote and the
  // outer one the closing quote, which is left out: Password="abc" gives Password="abc. The saved
  // copy must contain this piece unchanged, which shows that the stored form was carried over and
  // not computed again.
  const std::string stored = text.substr(at, text.find('"', text.find('"', at) + 1) - at);
  EXPECT_NE(Save(worker).find(stored), std::string::npos) << stored;

  r.ReportOptions().HiddenPassword = "wrong";
  Load(r, text);
  EXPECT_EQ(r.PagesCount(), 0u);

  // Older templates keep the password scrambled; they still open with it, and are then
  // saved with a hash.
  const std::string old = "<?xml version=\"1.0\"?><TvqxReport ReportOptions.Password=\"" + vqxStrToXML(vqxScramblePassword("s3cret")) +
                          "\"><TvqxReportPage Name=\"Page1\"/></TvqxReport>";
  r.ReportOptions().HiddenPassword = "s3cret";
  // The scrambled form is accepted with the right password and refused with another one below, so
  // the old notation is checked just as the new one is.
  Load(r, old);
  EXPECT_EQ(r.PagesCount(), 2u);
  EXPECT_EQ(r.ReportOptions().Password(), "s3cret");
  EXPECT_NE(Save(r).find("ReportOptions.Password=\"pbkdf2-sha256$"), std::string::npos);
  r.ReportOptions().HiddenPassword = "other";
  Load(r, old);
  EXPECT_EQ(r.PagesCount(), 0u);
}

TEST_F(ReportTest, EncryptedAndCompressedTemplatesRoundTrip) {
  // The crypter and compressor are set for the whole process. Resetting them in a destructor also
  // covers a fatal assertion that leaves the test early; otherwise later tests would write
  // encrypted or compressed output.
  struct Unregister {
    ~Unregister() {
      vqxSetCrypterClass(nullptr);
      vqxSetCompressorClass(nullptr);
    }
  } unregister;
  { TvqxCrypt crypter(nullptr); }  // placing a crypter switches encryption on
  vqxRegisterGZipCompressor();

  TvqxReport source;
  Fill(source);
  source.ReportOptions().SetPassword("s3cret");
  std::string text = Save(source);
  EXPECT_EQ(text.substr(0, 4), "\x89VQS");  // the sealed format

  TvqxReport r;
  r.ReportOptions().HiddenPassword = "s3cret";
  Load(r, text);
  EXPECT_NE(r.FindObject("Shape1"), nullptr);
  EXPECT_EQ(r.ReportOptions().Password(), "s3cret");
  // Inside, the sealed file holds the password's hash, as an unencrypted one does; an "rij"
  // file keeps it as its older readers expect.
  const auto inside = [](const std::string& file) {
    // Decrypts a saved file with the fixed password into a second stream. The lambda therefore
    // fits only files that were saved with that password.
    MemoryStream in(file), out;
    EXPECT_TRUE(vqxDecryptStream(in, out, "s3cret"));
    return out.TakeData();
  };
  EXPECT_EQ(inside(text).find("s3cret"), std::string::npos);
  // The decrypted contents are compared and not the files themselves, so the test does not require
  // two sealed files to have equal bytes.
  EXPECT_EQ(inside(Save(r)), inside(Save(r))) << "saving again keeps the hash";
  source.SetCryptFormat(TvqxCryptFormat::Rij);
  const std::string rij = Save(source);
  EXPECT_EQ(rij.substr(0, 3), "rij");
  EXPECT_NE(inside(rij).find("s3cret"), std::string::npos);
  // Later saves of the same source have to use the sealed format again.
  source.SetCryptFormat(TvqxCryptFormat::Sealed);
  r.ReportOptions().HiddenPassword = "wrong";
  EXPECT_THROW(Load(r, text), EVqxError);  // the decrypted bytes are no document
  r.ReportOptions().HiddenPassword.clear();
  EXPECT_THROW(Load(r, text), EVqxError);  // headless: nobody is asked

  // Compressed, then compressed and encrypted; without a password nothing is encrypted.
  source.ReportOptions().Compressed = true;
  source.ReportOptions().SetPassword("");
  text = Save(source);
  ASSERT_GE(text.size(), 2u);
  // These two bytes open a gzip stream. With the password removed, compression is the only layer
  // around the template, so r can load it without a password.
  EXPECT_EQ(text.substr(0, 2), "\x1f\x8b");
  Load(r, text);
  EXPECT_TRUE(r.ReportOptions().Compressed);
  const std::string again = Save(r);
  Load(r, again);
  EXPECT_EQ(Save(r), again) << "no time stamp in the compressed form";
  source.ReportOptions().SetPassword("s3cret");
  text = Save(source);
  // The file still starts with the gzip bytes although it is encrypted too. Compression is the
  // outer layer, so a reader has to unpack before it decrypts.
  EXPECT_EQ(text.substr(0, 2), "\x1f\x8b");
  r.ReportOptions().HiddenPassword = "s3cret";
  Load(r, text);
  EXPECT_NE(r.FindObject("Shape1"), nullptr);
}

TEST_F(ReportTest, FilesLoadAndSaveWithoutLosingTheOldFile) {
  TvqxReport r;
  Fill(r);
  const std::string path = Path("a.vq3");
  r.SaveToFile(path);
  EXPECT_EQ(r.FileName(), path);
  const std::string before = ReadFileBytes(path);

  // A save that fails half-way leaves the old file as it was and no stray file beside it.
  r.Handlers().OnSaveCustomData = [](TvqxXMLItem&) { throw EVqxError("disk full"); };
  EXPECT_THROW(r.SaveToFile(path), EVqxError);
  EXPECT_EQ(ReadFileBytes(path), before);
  // Exactly one directory entry remains, the original file, so the failed save left no partial
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  // The same report is saved again below, and the throwing handler would make that fail as well.
  r.Handlers().OnSaveCustomData = nullptr;

  TvqxReport back;
  EXPECT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.FileName(), path);
  EXPECT_NE(back.FindObject("Shape1"), nullptr);

  // A missing file: false and an empty report, unless the caller asks for an exception.
  EXPECT_FALSE(back.LoadFromFile(Path("missing.vq3")));
  EXPECT_EQ(back.PagesCount(), 0u);
  EXPECT_EQ(back.FileName(), "");
  EXPECT_THROW(back.LoadFromFile(Path("missing.vq3"), true), EStreamError);

  // Saving into a new sub-folder of the template's folder creates it.
  r.SaveToFile(Path("sub/deeper/b.vq3"));
  EXPECT_TRUE(std::filesystem::exists(Path("sub/deeper/b.vq3")));
}

TEST_F(ReportTest, StylesHaveUniqueNamesAndStyleSheetsRoundTrip) {
  TvqxReport r;
  TvqxStyles& styles = r.Styles();
  TvqxStyleItem& a = styles.AddStyle();
  a.CreateUniqueName();
  EXPECT_EQ(a.Name(), "Style1");
  TvqxStyleItem& b = styles.AddStyle();
  b.CreateUniqueName();
  EXPECT_EQ(b.Name(), "Style2");
  // Style names are unique without regard to case. A refused rename leaves the old name in place,
  // while a change of case in the item's own name is allowed.
  EXPECT_THROW(b.SetName("STYLE1"), EVqxError);
  EXPECT_EQ(b.Name(), "Style2");
  b.SetName("style2");  // its own name in other case
  a.SetFillType(ftGradient);
  EXPECT_EQ(a.Color(), clWhite);
  b.SetColor(clRed);
  b.ApplyFrame = false;

  TvqxStyleSheet sheet;
  TvqxStyles& set = sheet.Add();
  set.Assign(styles);
  // The name is set after Assign, so nothing that Assign copies can replace it.
  set.Name = "Bright";
  sheet.Add().Name = "Empty";
  const std::string path = Path("s.vs3");
  sheet.SaveToFile(path);
  const std::string text = ReadFileBytes(path);
  EXPECT_NE(text.find("<stylesheet>"), std::string::npos) << text;

  TvqxStyleSheet back;
  back.LoadFromFile(path);
  ASSERT_EQ(back.Count(), 2u);
  TvqxStyles* bright = back.Find("BRIGHT");
  ASSERT_NE(bright, nullptr);
  ASSERT_EQ(bright->Count(), 2u);
  EXPECT_EQ((*bright)[0].FillType(), ftGradient);
  EXPECT_EQ((*bright)[1].Color(), clRed);
  EXPECT_FALSE((*bright)[1].ApplyFrame);
  // bright points into back, which is loaded again below and then holds no sets. The pointer must
  // not be used after that.
  r.SetStyles(bright);
  EXPECT_EQ(r.Styles().Count(), 2u);

  // Another root element loads as nothing.
  WriteFileBytes(path, "<?xml version=\"1.0\"?><style Name=\"x\"><item Name=\"s\"/></style>");
  back.LoadFromFile(path);
  EXPECT_EQ(back.Count(), 0u);
  TvqxStyles single;
  // The same file is valid for a single style set: its root element is a style, not a stylesheet.
  single.LoadFromFile(path);
  EXPECT_EQ(single.Name, "x");
  EXPECT_EQ(single.Count(), 1u);
}

TEST_F(ReportTest, VariablesKeepTheirCategories) {
  TvqxVariables v;
  v.Set("Free", 1);
  v.Set(" Money", Variant::Null());
  v.Set("Rate", 2);
  v.Set(" Dates", Variant::Null());
  // Tax goes to the end of the Money category and not to the end of the list, where it would fall
  // under Dates. The order is then Free, Money, Rate, Tax, Dates. A category that does not exist
  // gets no variable, so Lost is dropped.
  v.AddVariable("Money", "Tax", 3);
  v.AddVariable("Nowhere", "Lost", 4);
  StringList list;
  v.GetCategoriesList(list);
  EXPECT_EQ(list.Text(), "Money\r\nDates\r\n");
  v.GetVariablesList("money", list);
  EXPECT_EQ(list.Text(), "Rate\r\nTax\r\n");
  v.GetVariablesList("", list);
  EXPECT_EQ(list.Text(), "Free\r\n");
  EXPECT_EQ(v.IndexOf("Lost"), -1);
  // Removes the heading together with its variables. Of the five entries Money, Rate and Tax go,
  // which leaves Free and Dates. Reading a removed variable then gives null and not an error.
  v.DeleteCategory("Money");
  EXPECT_EQ(v.Count(), 2u);
  EXPECT_TRUE(v.Get("Tax").IsNull());
  EXPECT_EQ(TvqxVariable().Value.ToString(), "default");
}

TEST_F(ReportTest, DataSetListFollowsItsDataSets) {
  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  auto* ds = new TvqxUserDataSet(&r);
  ds->SetName("Orders");
  r.DataSets().AddDataSet(ds);
  r.SetDataSet(ds);
  r.EngineOptions().DestroyForms = false;  // keep `ds` alive through the run
  EXPECT_TRUE(r.PrepareReport());
  delete ds;  // the list and the report's own link let go
  EXPECT_EQ(r.DataSets().Count(), 0u);
  EXPECT_EQ(r.DataSet(), nullptr);

  // A name that stands for nothing makes the run fail with one line per missing data set.
  r.DataSets().Add();
  // The list is empty after the deletion above, so the entry just added has index 0. It gets a
  // name that no data set answers to.
  static_cast<TvqxDataSetItem&>(*r.DataSets().Items(0)).SetDataSetName("Ghost");
  EXPECT_FALSE(r.PrepareReport());
  EXPECT_EQ(r.Errors().Text(), "Dataset \"Ghost\" does not exist\r\n");
}

TEST_F(ReportTest, TheReportDataSetIsFoundByNameAfterALoad) {
  TvqxReport r;
  Load(r,
       "<?xml version=\"1.0\"?><TvqxReport DataSetName=\"Orders\"><TvqxDataPage Name=\"Data\">"
       "<TvqxUserDataSet Name=\"OrdersSet\" UserName=\"Orders\"/></TvqxDataPage></TvqxReport>");
  // The reference matches the data set's user name, not its component name. It also stands on the
  // root element, ahead of the data set it refers to, so it can be resolved only once the children
  // have been read.
  ASSERT_NE(r.DataSet(), nullptr);
  EXPECT_EQ(r.DataSet()->Name(), "OrdersSet");
}

TEST_F(ReportTest, ADataSetThatCannotOpenFailsTheRun) {
  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  auto* ds = new TvqxDBDataset(&r);
  ds->SetName("Loose");
  r.DataSets().AddDataSet(ds);
  // The data set was given no source of data, so the run fails while opening it and the message
  // carries its name.
  EXPECT_FALSE(r.PrepareReport());
  EXPECT_EQ(r.Errors().Text(), "DataSet Loose is not connected to data\r\n");
}

TEST_F(ReportTest, WithoutTheGlobalListOnlyEnabledDataSetsResolve) {
  TvqxUserDataSet app(nullptr);  // owned by the application
  app.SetName("Stock");
  TvqxReport source;
  auto* page = new TvqxReportPage(&source);
  page->SetName("Page1");
  auto* band = new TvqxMasterData(page);
  band->SetName("MasterData1");
  band->SetDataSet(&app);
  source.DataSets().AddDataSet(&app);
  const std::string text = Save(source);

  TvqxReport r;
  // Without the global list, a data set outside the report has to be enabled on the report before
  // a template can find it. The object in app still exists during the first load and is ignored
  // all the same.
  r.EngineOptions().UseGlobalDataSetList = false;
  Load(r, text);
  EXPECT_EQ(r.DataSets().Count(), 0u) << "an application data set that is not enabled is dropped";
  TvqxUserDataSet enabled(nullptr);
  enabled.SetName("Other");
  // The match goes by user name: this object is called Other, yet it stands in for the template's
  // Stock.
  enabled.SetUserName("Stock");
  r.EnabledDataSets().AddDataSet(&enabled);
  Load(r, text);
  ASSERT_EQ(r.DataSets().Count(), 1u);
  EXPECT_EQ(r.DataSets()[0].DataSet(), &enabled);
}

TEST_F(ReportTest, PrepareWithDestroyFormsUndoesChangesToTheTemplate) {
  TvqxReport r;
  Fill(r);
  r.Handlers().OnBeginDoc = [](TvqxReport& rep) { rep.FindObject("Shape1")->SetLeft(400); };
  EXPECT_TRUE(r.PrepareReport());
  // The handler moved the shape to 400 during the run, and the template's 10 is back afterwards.
  // The shape is looked up again after each run, which works whether it was restored in place or
  // created anew.
  EXPECT_EQ(r.FindObject("Shape1")->Left(), 10);

  r.EngineOptions().DestroyForms = false;
  EXPECT_TRUE(r.PrepareReport());
  EXPECT_EQ(r.FindObject("Shape1")->Left(), 400);
}

TEST_F(ReportTest, DataComponentsKeepTheirPlaceOnTheDataPage) {
  TvqxReport source;
  // Creates the data page, so that Pages(0) exists and can own the data set.
  source.CheckDataPage();
  auto* ds = new TvqxUserDataSet(source.Pages(0));
  ds->SetName("Orders");
  ds->SetLeft(100.4);
  ds->SetTop(200.6);
  const std::string text = Save(source);
  EXPECT_NE(text.find("PropData=\""), std::string::npos) << text;

  TvqxReport back;
  Load(back, text);
  const TvqxComponent* read = back.FindObject("Orders");
  ASSERT_NE(read, nullptr);
  // Positions are stored as whole numbers, rounded to the nearest: 100.4 becomes 100 and 200.6
  // becomes 201. Saving the loaded report therefore gives the same text again.
  EXPECT_EQ(read->Left(), 100);
  EXPECT_EQ(read->Top(), 201);
  EXPECT_EQ(Save(back), text);
}

// The layers above install the engine and the windows; the report only calls through the slots.
class FakeEngine : public TvqxCustomEngine {
public:
  using TvqxCustomEngine::TvqxCustomEngine;
  // Records how the report calls its engine. The data set must already point to the running report
  // at this moment, which shows that data sets are prepared before the engine starts.
  bool Run(bool runDialogs, bool clearLast, TvqxPage* page) override {
    ++Runs;
    ActiveDuringRun = Report().DataSets()[0].DataSet()->ReportRef() == &Report();
    EXPECT_TRUE(runDialogs);
    EXPECT_EQ(page, nullptr);
    LastClear = clearLast;
    // Run still returns Result after stopping. With Result true, a failed preparation can then
    // come only from the stop itself.
    if (Stop) StopReport();
    return Result;
  }
  // Static because the factory creates the engine inside the report, and the test sets and reads
  // these values without holding the object. They outlive a single engine, so a test has to reset
  // what it changes.
  static inline int Runs = 0;
  static inline bool ActiveDuringRun = false, LastClear = false, Result = true, Stop = false;
};

class FakeWindows : public TvqxReportWindows {
public:
  void ShowPreparedReport(TvqxReport&) override { ++Shown; }
  // The window opens on the empty pages; the report is built on the timer that follows.
  void PrepareSoon(TvqxReport& report) override {
    ++Scheduled;
    // Plays the timer's part by calling the report back at once, so no event loop is needed.
    EXPECT_TRUE(report.OnTimer());
  }
  // Adds 1 for a modal call and 10 for a modeless one, so the total shows which kind was made.
  bool DesignReport(TvqxReport&, bool modal, bool) override { Designed += modal ? 1 : 10; return true; }
  bool DesignPreviewPage(TvqxReport&) override { return true; }
  int Shown = 0, Scheduled = 0, Designed = 0;
};

TEST_F(ReportTest, PreparingRunsTheInstalledEngineOverTheInitializedDataSets) {
  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  r.EngineOptions().DestroyForms = false;
  auto* ds = new TvqxUserDataSet(&r);
  ds->SetName("Rows");
  r.DataSets().AddDataSet(ds);

  EXPECT_EQ(r.Engine(), nullptr) << "no engine library, no engine";
  // Without an engine the preparation still succeeds, as long as the data sets can be set up.
  EXPECT_TRUE(r.PrepareReport());

  // The factory is shared by the whole process. The previous one is kept and put back at the end,
  // so other tests do not get the fake engine.
  const TvqxEngineFactory previous = vqxSetEngineFactory(
      [](TvqxReport& report) -> std::unique_ptr<TvqxCustomEngine> { return std::make_unique<FakeEngine>(report); });
  FakeEngine::Runs = 0;
  EXPECT_TRUE(r.PrepareReport(false));
  EXPECT_EQ(FakeEngine::Runs, 1);
  EXPECT_TRUE(FakeEngine::ActiveDuringRun);
  EXPECT_FALSE(FakeEngine::LastClear);

  FakeEngine::Result = false;  // a failed run fails the preparation
  EXPECT_FALSE(r.PrepareReport());
  FakeEngine::Result = true;
  FakeEngine::Stop = true;  // and so does a stopped one
  EXPECT_FALSE(r.PrepareReport());
  EXPECT_TRUE(r.Terminated());
  FakeEngine::Stop = false;
  EXPECT_EQ(FakeEngine::Runs, 3) << "one engine per report, made once";
  vqxSetEngineFactory(previous);
}

TEST_F(ReportTest, ShowingAndDesigningGoThroughTheInstalledWindows) {
  TvqxReport r;
  r.EngineOptions().NewSilentMode = simSilent;
  r.ShowReport();  // nothing installed: nothing opens, nothing fails
  r.DesignReport();
  EXPECT_FALSE(r.DesignPreviewPage());

  FakeWindows windows;
  // The slot holds a plain pointer to a local object, so the earlier value has to be restored
  // before windows goes out of scope.
  TvqxReportWindows* previous = vqxSetReportWindows(&windows);
  r.ShowReport();
  r.DesignReport(false);
  EXPECT_TRUE(r.DesignPreviewPage());
  // One ShowReport call both shows the window and schedules the preparation. The calls made before
  // the installation left no trace, and 10 stands for a single modeless design call.
  EXPECT_EQ(windows.Shown, 1);
  EXPECT_EQ(windows.Scheduled, 1);
  EXPECT_EQ(windows.Designed, 10);
  vqxSetReportWindows(previous);
}

}  // namespace
}  // namespace vqx
