// velquin run-script: runs a script file with the standard functions and prints what it
// passes to Emit, one value per line.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "script/zq_iilparser.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"

namespace velquin {

namespace {

void WriteLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool LanguageKnown(std::string_view language) {
  try {
    vqx::TzqParseContext context;
    vqx::TzqILParser parser(context);
    parser.SelectLanguage(language);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// run-script FILE [--language NAME]: the file's folder is the include path and its text is
// compiled as it stands. A compile error prints "error: MESSAGE at LINE:COL" (" in UNIT" for
// an included unit); an error leaving the program prints "runtime-error: MESSAGE"; both
// answer 1.
int RunScript(std::span<char*> args) {
  Arguments parsed;
  if (!ParseArguments(args, "run-script", {"--language"}, 1, 1, parsed)) return 2;
  const std::string& file = parsed.Files[0];
  const std::string language = parsed.Option("--language", "PascalScript");
  vqx::zqRegisterStandardLanguages();
  if (!LanguageKnown(language)) {
    std::fprintf(stderr, "velquin: unknown language '%s'\n", language.c_str());
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "velquin: cannot read '%s'\n", file.c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  vqx::TzqScript script;
  script.SyntaxType = language;
  script.IncludePath = {std::filesystem::path(file).parent_path().string()};
  script.AddRTTI();
  script.AddMethod("procedure Emit(Value: Variant)", [](vqx::TzqMethodHelper& caller) {
    WriteLine(caller.Params(0).GetValue().ToString());
    return vqx::Variant::Null();
  });
  script.Lines.SetText(text);
  if (!script.Compile()) {
    std::string line = "error: " + script.ErrorMsg + " at " + script.ErrorPos;
    if (!script.ErrorUnit.empty()) line += " in " + script.ErrorUnit;
    WriteLine(line);
    return 1;
  }
  try {
    script.Execute();
  } catch (const std::exception& e) {
    WriteLine(std::string("runtime-error: ") + e.what());
    return 1;
  }
  return 0;
}

}  // namespace velquin
