// velquin info, convert and eval: templates loaded with no display, their tree printed, the
// template saved again, or an expression evaluated in the template's context.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxReflection.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/crypt/vqxZLib.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "report/vqxStyles.h"
#include "report/vqxVariables.h"
#include "script/zq_imemory.h"

namespace velquin {
namespace {

// Properties worth a glance in the tree, when an object has them and they are set.
constexpr std::string_view kKeyProperties[] = {"UserName", "DataSet", "DataSetName", "Condition",
                                               "Expression", "Style", "Text", "Visible"};

struct Options {
  std::string In, Out, Password;
};

// The environment variable a password may come from.
constexpr const char* kPasswordVariable = "VELQUIN_PASSWORD";
// A password file is read up to its first line end, and no further than this.
constexpr size_t kMaxPasswordFile = 4096;

// The first line of `file`, without its line end. A pipe will do (a shell's <(...)).
std::string ReadPasswordFile(const std::string& file) {
  vqx::FileStream f(file, vqx::FileStream::Mode::Read);
  std::string text(kMaxPasswordFile, '\0');
  size_t got = 0;
  for (size_t n; got < text.size() && (n = f.Read(text.data() + got, text.size() - got)) > 0;) got += n;
  text.resize(got);
  text.resize(std::min(text.find('\n'), text.size()));
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

// FILE [OUT] [--password TEXT | --password-file FILE]; without either, VELQUIN_PASSWORD.
// False after printing why the arguments do not fit.
bool ParseArgs(std::span<char*> args, Options& o, bool wantsOut, Arguments* rest = nullptr) {
  Arguments own;
  Arguments& parsed = rest ? *rest : own;
  const size_t files = wantsOut ? 2 : 1;
  const bool parsedOk =
      rest ? ParseArguments(args, "eval",
                            {"--password", "--password-file", "--data", "--data-dir", "--csv-types", "--timeout", "--memory"}, 2, 2,
                            parsed, "TEMPLATE and EXPR")
           : ParseArguments(args, wantsOut ? "convert" : "info", {"--password", "--password-file"}, files, files,
                            parsed);
  if (!parsedOk) return false;
  o.In = parsed.Files[0];
  if (wantsOut) o.Out = parsed.Files[1];
  const std::vector<std::string> given = parsed.All("--password"), fromFile = parsed.All("--password-file");
  if (given.size() + fromFile.size() > 1) {
    std::fprintf(stderr, "velquin: give one password: --password or --password-file, once\n");
    return false;
  }
  if (!fromFile.empty()) {
    try {
      o.Password = ReadPasswordFile(fromFile.front());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velquin: %s\n", e.what());
      return false;
    }
  } else if (!given.empty()) {
    o.Password = given.front();
  } else if (const char* variable = std::getenv(kPasswordVariable)) {
    o.Password = variable;
  }
  return true;
}

// The template's bytes as the report reads them: unpacked here when compressed, once and
// within the unpack limit, so whether it is encrypted is known without unpacking again.
struct TemplateInput {
  vqx::MemoryStream Plain;
  bool Encrypted = false;
};

void ReadTemplate(const std::string& file, TemplateInput& input) {
  vqx::MemoryStream raw(vqx::ReadFileBytes(file));
  if (vqx::vqxIsGZipStream(raw)) {
    vqx::vqxDecompressStream(raw, input.Plain, vqx::kvqxDefaultMaxUnpackedSize);
    input.Plain.SetPosition(0);
  } else {
    input.Plain = std::move(raw);
  }
  input.Encrypted = vqx::vqxIsEncryptedStream(input.Plain);
}

// Reads `file` with no prompts (the tool's UI service is headless, so the report's own options
// stay as the template has them); the errors of the load stay in the report.
void Load(vqx::TvqxReport& report, const Options& o) {
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterDataSetClasses();
  // Templates with a password are encrypted; compressed ones are written compressed again.
  vqx::vqxSetCrypterClass(&vqx::TvqxCrypt::StaticClass());
  vqx::vqxRegisterGZipCompressor();
  report.ReportOptions().HiddenPassword = o.Password;
  TemplateInput input;
  try {
    ReadTemplate(o.In, input);
    report.SetFileName(o.In);
    report.LoadFromStream(input.Plain);
  } catch (const std::exception& e) {
    // Decrypted with a wrong key, a template reads as garbage (or fails its check); say what
    // is likely wrong.
    if (input.Encrypted)
      throw vqx::EVqxError(o.In + ": " + (o.Password.empty() ? "the template is encrypted; give a password"
                                                             : "wrong password (or a damaged file)"));
    throw vqx::EVqxError(o.In + ": " + e.what());
  }
}

void PrintErrors(const std::string& file, const vqx::StringList& errors) {
  for (size_t i = 0; i < errors.Count(); ++i) std::fprintf(stderr, "velquin: %s: %s\n", file.c_str(), errors[i].c_str());
}

std::string KeyProperties(const vqx::TvqxComponent& c) {
  std::string out;
  for (std::string_view name : kKeyProperties) {
    const vqx::PropInfo* p = c.ClassType().FindProperty(name);
    if (!p || !p->IsStored(c) || p->IsDefault(c)) continue;
    std::string value;
    if (p->Kind == vqx::PropKind::Component) {
      const auto* ref = dynamic_cast<const vqx::TComponent*>(p->GetObject(c));
      if (ref) value = ref->Name();
    } else if (!p->IsObjectKind()) {
      value = p->Get(c).ToString();
    }
    if (value.empty()) continue;
    out += ' ';
    out += name;
    out += '=';
    out += value;
  }
  return out;
}

void PrintTree(const vqx::TvqxComponent& c, int depth) {
  std::printf("%*s%.*s %s (%s, %s, %s x %s)%s\n", depth * 2, "", static_cast<int>(c.ClassName().size()),
              c.ClassName().data(), c.Name().c_str(), vqx::FloatToStr(c.Left()).c_str(),
              vqx::FloatToStr(c.Top()).c_str(), vqx::FloatToStr(c.Width()).c_str(),
              vqx::FloatToStr(c.Height()).c_str(), KeyProperties(c).c_str());
  for (const vqx::TvqxComponent* child : c.Objects()) PrintTree(*child, depth + 1);
}

void PrintReport(vqx::TvqxReport& r) {
  std::printf("TvqxReport Version=%s ScriptLanguage=%s\n", r.Version().c_str(), r.ScriptLanguage().c_str());
  const vqx::TvqxReportOptions& o = r.ReportOptions();
  if (!o.Name.empty()) std::printf("  name: %s\n", o.Name.c_str());
  if (!o.Author.empty()) std::printf("  author: %s\n", o.Author.c_str());
  std::string names;
  for (size_t i = 0; i < r.DataSets().Count(); ++i) names += (i ? ", " : "") + r.DataSets()[i].DataSetName();
  std::printf("  data sets: %s\n", names.empty() ? "(none)" : names.c_str());
  std::printf("  variables: %zu, styles: %zu\n", r.Variables().Count(), r.Styles().Count());
  for (const vqx::TvqxComponent* page : r.Objects()) PrintTree(*page, 1);
}

}  // namespace

int PrintInfo(std::span<char*> args) {
  Options o;
  if (!ParseArgs(args, o, false)) return 2;
  vqx::TvqxReport report;
  Load(report, o);
  if (report.PagesCount()) PrintReport(report);
  PrintErrors(o.In, report.Errors());
  return report.Errors().Count() ? 1 : 0;
}

int Convert(std::span<char*> args) {
  Options o;
  if (!ParseArgs(args, o, true)) return 2;
  vqx::TvqxReport report;
  Load(report, o);
  // Saving what loaded with errors would drop the objects that could not be read.
  if (report.Errors().Count()) {
    PrintErrors(o.In, report.Errors());
    std::fprintf(stderr, "velquin: %s not written\n", o.Out.c_str());
    return 1;
  }
  // A password given on the command line also protects what is written.
  if (!o.Password.empty()) report.ReportOptions().SetPassword(o.Password);
  report.SaveToFile(o.Out);
  return 0;
}

namespace {

// Stands in for the engine of a run: evaluates one expression on the first row of the data.
class EvalEngine : public vqx::TvqxCustomEngine {
public:
  using TvqxCustomEngine::TvqxCustomEngine;
  bool Run(bool, bool, vqx::TvqxPage*) override {
    for (size_t i = 0; i < Report().DataSets().Count(); ++i)
      if (vqx::TvqxDataSet* ds = Report().DataSets()[i].DataSet()) ds->First();
    Result = Report().Calc(Expression);
    return true;
  }
  static inline std::string Expression;
  static inline vqx::Variant Result;
};

// NAME=FILE.dbf or NAME=FILE.csv: the data set NAME of the template (or a new one) reads FILE,
// a name the user typed, so it resolves against the current folder and is not bound by the
// template's rules. `csvTypes` gives field types a CSV file's columns would otherwise guess.
void FeedData(vqx::TvqxReport& report, const std::string& spec, const std::string& csvTypes) {
  const size_t eq = spec.find('=');
  if (eq == 0 || eq == std::string::npos) throw vqx::EVqxError("--data needs NAME=FILE, not '" + spec + "'");
  const std::string name = spec.substr(0, eq);
  const std::filesystem::path file = std::filesystem::absolute(spec.substr(eq + 1));
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  if (extension != ".dbf" && extension != ".csv")
    throw vqx::EVqxError("--data " + name + ": a .dbf or .csv file is needed, not '" + file.string() + "'");
  report.CheckDataPage();
  vqx::TvqxReportDataSets& list = report.DataSets();
  for (size_t i = list.Count(); i-- > 0;)
    if (vqx::TvqxDataSet* ds = list[i].DataSet(); ds && vqx::SameText(ds->UserName(), name)) list.Delete(i);
  auto place = [&](auto* table) {
    table->SetUserName(name);
    table->SetFilePath(file.parent_path().string());
    table->SetTableName(file.filename().string());
    table->Open();  // opened by the host: the template's data rules leave it alone
    list.AddDataSet(table);
  };
  if (extension == ".dbf") {
    place(new vqx::TvqxDBFTable(report.Pages(0)));
    return;
  }
  auto* csv = new vqx::TvqxCSVTable(report.Pages(0));
  if (!csvTypes.empty()) csv->SetTypes(csvTypes);
  place(csv);
}

}  // namespace

int Eval(std::span<char*> args) {
  // --type is a switch; everything else is parsed as for the other template commands.
  std::vector<char*> rest;
  bool showType = false;
  for (char* a : args) {
    if (std::string_view(a) == "--type") showType = true;
    else rest.push_back(a);
  }
  Options o;
  Arguments parsed;
  if (!ParseArgs(rest, o, false, &parsed)) return 2;
  // A template's script is a stranger's program: it runs within limits.
  Limit timeout("--timeout"), memory("--memory");
  if (!timeout.Read(parsed, "30", 1e6) || !memory.Read(parsed, "1024", 1 << 24)) return 2;
  vqx::zqSetMemoryLimit(static_cast<std::size_t>(memory.Value() * 1048576));
  vqx::TvqxReport report;
  report.SetScriptTimeLimit(timeout.Value());
  Load(report, o);
  if (report.Errors().Count()) {
    PrintErrors(o.In, report.Errors());
    return 1;
  }
  if (const std::string dir = parsed.Option("--data-dir"); !dir.empty())
    report.DataAccess().Paths.SetBaseFolder(std::filesystem::absolute(dir).string());
  for (const std::string& spec : parsed.All("--data")) FeedData(report, spec, parsed.Option("--csv-types"));
  EvalEngine::Expression = parsed.Files[1];
  const vqx::TvqxEngineFactory previous = vqx::vqxSetEngineFactory(
      [](vqx::TvqxReport& r) -> std::unique_ptr<vqx::TvqxCustomEngine> { return std::make_unique<EvalEngine>(r); });
  report.EngineOptions().DestroyForms = false;
  const bool done = report.PrepareReport();
  vqx::vqxSetEngineFactory(previous);
  if (!done) {
    PrintErrors(o.In, report.Errors());
    return 1;
  }
  if (showType) {
    const std::string_view kind = vqx::VarKindName(EvalEngine::Result.Kind());
    std::printf("%.*s: ", static_cast<int>(kind.size()), kind.data());
  }
  const vqx::Variant& value = EvalEngine::Result;
  std::printf("%s\n", value.IsArray() || value.IsObject() ? "" : value.ToString().c_str());
  return 0;
}

}  // namespace velquin
