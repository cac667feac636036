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
#include "apps/velquin/TemplateInput.h"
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

// FILE [OUT] [PASSWORD]; eval (with `rest`) takes TEMPLATE EXPR and its data options. False
// after printing why the arguments do not fit.
bool ParseArgs(std::span<char*> args, Options& o, bool wantsOut, Arguments* rest = nullptr) {
  Arguments own;
  Arguments& parsed = rest ? *rest : own;
  const size_t files = wantsOut ? 2 : 1;
  const bool parsedOk =
      rest ? ParseArguments(args, "eval",
                            {"--password", "--password-file", "--data", "--data-dir", "--csv-types", "--var",
                             "--timeout", "--memory"},
                            2, 2, parsed, "TEMPLATE and EXPR")
           : ParseArguments(args, wantsOut ? "convert" : "info", {"--password", "--password-file"}, files, files,
                            parsed);
  if (!parsedOk) return false;
  o.In = parsed.Files[0];
  if (wantsOut) o.Out = parsed.Files[1];
  return ReadPassword(parsed, o.Password);
}

void Load(vqx::TvqxReport& report, const Options& o) { LoadTemplate(report, o.In, o.Password); }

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
  // Loading ignores them, but they are most likely misspelt.
  for (const std::string& ignored : report.IgnoredProperties())
    std::printf("  ignored: %s (no such property)\n", ignored.c_str());
  PrintErrors(o.In, report.Errors());
  return report.Errors().Count() ? 1 : 0;
}

int Convert(std::span<char*> args) {
  Options o;
  if (!ParseArgs(args, o, true)) return 2;
  vqx::CheckCanCreate(o.Out);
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
  report.SetCallTimeLimit(timeout.Value());  // for its queries too
  Load(report, o);
  if (report.Errors().Count()) {
    PrintErrors(o.In, report.Errors());
    return 1;
  }
  if (const std::string dir = parsed.Option("--data-dir"); !dir.empty())
    report.DataAccess().Paths.SetBaseFolder(std::filesystem::absolute(dir).string());
  if (const int status = FeedRunData(parsed, report, o.In, true)) return status;
  for (const std::string& spec : parsed.All("--var")) SetVariable(report, spec);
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
