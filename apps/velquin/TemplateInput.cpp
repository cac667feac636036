/*
 * Turns passwords, template files and the --data and --var specs into a loaded report with its
 * data bound. LoadTemplate comes first: it registers the classes, unpacks the file if needed and
 * lets the report read it. FeedRunData then checks the data names, and FeedData opens one CSV, DBF
 * or SQLite source per spec, on the report's page 0, and binds it. Malformed specs and sources
 * that will not open raise EVqxError, while a password that cannot be settled or an unknown data
 * name is printed and answered with a status.
 */
#include "apps/velquin/TemplateInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "apps/velquin/Arguments.h"
#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "db/vqxCSVTable.h"
#include "objects/barcode/vqxBarcodeRegistration.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "objects/table/vqxTableRegistration.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/crypt/vqxZLib.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "qtdata/vqxQtDataRegistration.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxVariables.h"

namespace velquin {
namespace {

// The environment variable a password may come from.
constexpr const char* kPasswordVariable = "VELQUIN_PASSWORD";
// A password file is read up to its first line end, and no further than this.
constexpr size_t kMaxPasswordFile = 4096;

// The first line of `file`, without its line end. A pipe will do (a shell's <(...)).
std::string ReadPasswordFile(const std::string& file) {
  vqx::FileStream f(file, vqx::FileStream::Mode::Read);
  std::string text(kMaxPasswordFile, '\0');
  size_t got = 0;
  // A pipe can hand over fewer bytes than asked for, so reading goes on until the buffer is full
  // or Read gives 0.
  for (size_t n; got < text.size() && (n = f.Read(text.data() + got, text.size() - got)) > 0;) got += n;
  text.resize(got);
  // Without a line end find gives npos and the size wins, so all the text stays. "abc\r\n" becomes
  // "abc\r" here and "abc" below.
  text.resize(std::min(text.find('\n'), text.size()));
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

// The template's bytes as the report reads them: unpacked here when compressed, once and
// within the unpack limit, so whether it is encrypted is known without unpacking again.
struct TemplateBytes {
  vqx::MemoryStream Plain;
  // Stays false until the bytes are read and unpacked, so a missing file or a damaged archive is
  // not blamed on the password.
  bool Encrypted = false;
};

void ReadTemplate(const std::string& file, TemplateBytes& input) {
  vqx::MemoryStream raw(vqx::ReadFileBytes(file));
  if (vqx::vqxIsGZipStream(raw)) {
    vqx::vqxDecompressStream(raw, input.Plain, vqx::kvqxDefaultMaxUnpackedSize);
    input.Plain.SetPosition(0);
  } else {
    input.Plain = std::move(raw);
  }
  input.Encrypted = vqx::vqxIsEncryptedStream(input.Plain);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The SQLite form: the file part ends at ".sqlite3:", ".sqlite:" or ".db:".
bool SplitQuery(std::string value, std::string& file, std::string& sql) {
  // Lowering changes no length, so a place found in the copy cuts the original, and the path and
  // the SQL keep their case.
  const std::string lower = Lower(value);
  for (std::string_view ending : {".sqlite3:", ".sqlite:", ".db:"}) {
    const size_t at = lower.find(ending);
    if (at == std::string::npos) continue;
    sql = value.substr(at + ending.size());
    // The -1 leaves the colon out: in "/d/shop.db:SELECT 1" the ending is found at 7, the file is
    // the first 10 characters and the SQL starts at 11.
    file = value.substr(0, at + ending.size() - 1);
    return true;
  }
  return false;
}

vqx::TvqxDataSet* OpenQuery(vqx::TvqxReport& report, const std::string& name, const std::filesystem::path& file,
                            const std::string& sql) {
  // SQLite by default creates a missing database when it opens one, so a mistyped path could
  // otherwise end in an empty database and a puzzling SQL error.
  if (!std::filesystem::is_regular_file(file))
    throw vqx::EVqxError("--data " + name + ": no such database file '" + file.string() + "'");
  auto* database = new vqx::TvqxSQLiteDatabase(report.Pages(0));
  database->CreateUniqueName();
  database->SetLoginPrompt(false);
  database->SetDatabaseName(file.string());
  database->SetConnected(true);
  auto* query = new vqx::TvqxSQLiteQuery(report.Pages(0));
  query->SetDatabase(database);
  query->SetSQL(sql);
  return query;
}

// The NAME of NAME=... (raises for a spec without one).
std::string DataName(const std::string& spec) {
  const size_t eq = spec.find('=');
  // Only the first "=" divides, so "Orders=a=b.csv" means Orders and a=b.csv; FeedData relies on
  // this when it takes the path from one past the name.
  if (eq == 0 || eq == std::string::npos) throw vqx::EVqxError("--data needs NAME=FILE, not '" + spec + "'");
  return spec.substr(0, eq);
}

// Warns of the data bands and pages whose DataSetName names a data set that does not exist.
void WarnUnboundData(const vqx::TvqxReport& report, const std::string& file) {
  for (vqx::TvqxComponent* c : report.AllObjects()) {
    const char* kind = nullptr;
    std::string name;
    if (auto* band = dynamic_cast<vqx::TvqxDataBand*>(c); band && !band->DataSet()) {
      kind = "band";
      name = band->DataSetName();
    } else if (auto* page = dynamic_cast<vqx::TvqxReportPage*>(c); page && !page->DataSet()) {
      kind = "page";
      name = page->DataSetName();
    }
    // An empty DataSetName asks for no data, and a component that is bound or of another kind left
    // `kind` null; neither calls for a warning.
    if (!kind || name.empty()) continue;
    std::fprintf(stderr, "velquin: %s: warning: %s \"%s\" names the data set \"%s\", which does not exist\n",
                 file.c_str(), kind, c->Name().c_str(), name.c_str());
  }
}

}  // namespace

bool ReadPassword(const Arguments& parsed, std::string& password) {
  const std::vector<std::string> given = parsed.All("--password"), fromFile = parsed.All("--password-file");
  if (given.size() + fromFile.size() > 1) {
    std::fprintf(stderr, "velquin: give one password: --password or --password-file, once\n");
    return false;
  }
  if (!fromFile.empty()) {
    try {
      password = ReadPasswordFile(fromFile.front());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velquin: %s\n", e.what());
      return false;
    }
  } else if (!given.empty()) {
    password = given.front();
  } else if (const char* variable = std::getenv(kPasswordVariable)) {
    password = variable;
  }
  // Having no password is no error here: LoadTemplate complains only if the template turns out to
  // be encrypted. The environment is asked only when neither option is given.
  return true;
}

void RegisterTemplateClasses() {
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterCrossTabObjects();
  vqx::vqxRegisterTableObjects();
  vqx::vqxRegisterDataSetClasses();
  vqx::vqxRegisterBarcodeObjects();
  vqx::vqxRegisterQtSqlComponents();
}

// No prompts: the tool's UI service is headless, so the report's own options stay as the
// template has them.
void LoadTemplate(vqx::TvqxReport& report, const std::string& file, const std::string& password) {
  // A template names the classes of its objects, so these must be known before it is read.
  RegisterTemplateClasses();
  // Templates with a password are encrypted; compressed ones are written compressed again.
  vqx::vqxSetCrypterClass(&vqx::TvqxCrypt::StaticClass());
  vqx::vqxRegisterGZipCompressor();
  report.ReportOptions().HiddenPassword = password;
  // Declared outside the try so that the handler can tell from Encrypted which message fits.
  TemplateBytes input;
  try {
    ReadTemplate(file, input);
    report.SetFileName(file);
    report.LoadFromStream(input.Plain);
  } catch (const std::exception& e) {
    // Decrypted with a wrong key, a template reads as garbage (or fails its check); say what
    // is likely wrong.
    if (input.Encrypted)
      throw vqx::EVqxError(file + ": " + (password.empty() ? "the template is encrypted; give a password"
                                                           : "wrong password (or a damaged file)"));
    throw vqx::EVqxError(file + ": " + e.what());
  }
}

void PrintErrors(const std::string& file, const vqx::StringList& errors) {
  for (size_t i = 0; i < errors.Count(); ++i) std::fprintf(stderr, "velquin: %s: %s\n", file.c_str(), errors[i].c_str());
}

void FeedData(vqx::TvqxReport& report, const std::string& spec, const std::string& csvTypes) {
  const std::string name = DataName(spec);
  std::string path = spec.substr(name.size() + 1), sql;
  // `path` is both the input and a result; SplitQuery takes its input by value, so the two do not
  // clash. When it returns false, path and sql are untouched.
  const bool isQuery = SplitQuery(path, path, sql);
  // Made absolute so that even a bare "a.csv" has a parent folder for SetFilePath.
  const std::filesystem::path file = std::filesystem::absolute(path);
  const std::string extension = Lower(file.extension().string());
  if (!isQuery && extension != ".dbf" && extension != ".csv")
    throw vqx::EVqxError("--data " + name + ": a .dbf or .csv file, or FILE.sqlite3:SELECT ..., is needed, not '" +
                         file.string() + "'");
  // The sources below are created on page 0, so this has to come first.
  report.CheckDataPage();
  vqx::TvqxDataSet* fed = nullptr;
  if (isQuery) {
    fed = OpenQuery(report, name, file, sql);
  } else {
    auto place = [&](auto* table) {
      table->SetFilePath(file.parent_path().string());
      table->SetTableName(file.filename().string());
      return table;
    };
    if (extension == ".dbf") {
      fed = place(new vqx::TvqxDBFTable(report.Pages(0)));
    } else {
      auto* csv = place(new vqx::TvqxCSVTable(report.Pages(0)));
      if (!csvTypes.empty()) csv->SetTypes(csvTypes);
      fed = csv;
    }
  }
  fed->CreateUniqueName();
  fed->SetUserName(name);
  // Opened by the host: the template's data rules leave it alone, and it stays open.
  fed->SetCloseDataSource(false);
  try {
    fed->Open();
  } catch (const std::exception& e) {
    throw vqx::EVqxError("--data " + name + ": " + e.what());
  }
  if (auto* csv = dynamic_cast<vqx::TvqxCSVTable*>(fed))
    if (const std::string warning = csv->CSV().ShortRowsWarning(); !warning.empty())
      std::fprintf(stderr, "velquin: --data %s: warning: %s\n", name.c_str(), warning.c_str());
  report.BindDataSet(*fed);
}

int FeedRunData(const Arguments& args, vqx::TvqxReport& report, const std::string& file, bool anyName) {
  const std::vector<std::string> specs = args.All("--data");
  // Taken before any feeding, so that the names are the template's and not ones added below.
  const std::vector<std::string> known = report.DataSetNames();
  // All names are checked before the first source opens: with two specs, a wrong second name
  // leaves the first unopened too. `anyName` lets every name through, though a spec must still
  // have one.
  for (const std::string& spec : specs) {
    const std::string name = DataName(spec);
    if (anyName || std::any_of(known.begin(), known.end(), [&](const std::string& k) { return vqx::SameText(k, name); }))
      continue;
    std::string list;
    for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
    std::fprintf(stderr, "velquin: --data %s: %s uses no data set of that name (%s)\n", name.c_str(), file.c_str(),
                 known.empty() ? "it uses none" : ("it uses: " + list).c_str());
    return 2;
  }
  for (const std::string& spec : specs) FeedData(report, spec, args.Option("--csv-types"));
  // Only after feeding can a missing data set be told from one that a --data option was about to
  // supply.
  WarnUnboundData(report, file);
  return 0;
}

void SetVariable(vqx::TvqxReport& report, const std::string& spec) {
  // As in DataName the first "=" divides: "Same=A=B" sets Same to the text "A=B", and "Same=" sets
  // it to an empty text.
  const size_t eq = spec.find('=');
  if (eq == 0 || eq == std::string::npos) throw vqx::EVqxError("--var needs NAME=EXPR, not '" + spec + "'");
  report.Variables().Set(spec.substr(0, eq), vqx::Variant(spec.substr(eq + 1)));
}

}  // namespace velquin
