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
#include "script/zq_iconst.h"
#include "script/zq_iilparser.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"
#include "script/zq_imemory.h"

namespace velquin {

namespace {

void WriteLine(std::string_view line, std::FILE* to = stdout) {
  std::fwrite(line.data(), 1, line.size(), to);
  std::fputc('\n', to);
  std::fflush(to);
}

// Errors go to standard error, after what the script emitted.
void WriteError(std::string_view line) { WriteLine(line, stderr); }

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

// run-script FILE [--language NAME] [--timeout SECONDS] [--memory MB]: the file's folder is
// the include path and its text is compiled as it stands. A compile error prints "error:
// MESSAGE at LINE:COL" (" in UNIT" for an included unit); an error leaving the program prints
// "runtime-error: MESSAGE"; both go to standard error and answer 1. A script still running after the timeout (30 s by
// default), or making the process hold more than the memory limit (1024 MB), ends with such
// an error, which the script cannot catch or, for memory, cannot outgrow.
int RunScript(std::span<char*> args) {
  Arguments parsed;
  if (!ParseArguments(args, "run-script", {"--language", "--timeout", "--memory"}, 1, 1, parsed)) return 2;
  const std::string& file = parsed.Files[0];
  const std::string language = parsed.Option("--language", "PascalScript");
  Limit timeout("--timeout"), memory("--memory");
  if (!timeout.Read(parsed, "30", 1e6) || !memory.Read(parsed, "1024", 1 << 24)) return 2;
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

  vqx::zqSetMemoryLimit(static_cast<std::size_t>(memory.Value() * 1048576));
  vqx::TzqScript script;
  script.SetTimeLimit(timeout.Value());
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
    WriteError(line);
    return 1;
  }
  try {
    script.Execute();
  } catch (const vqx::EzqStopped& e) {
    WriteError(std::string("runtime-error: ") + e.what() + timeout.Hint());
    return 1;
  } catch (const std::exception& e) {
    const bool outOfMemory = std::string_view(e.what()) == vqx::SOutOfMemory;
    WriteError(std::string("runtime-error: ") + e.what() + (outOfMemory ? memory.Hint() : std::string()));
    return 1;
  }
  return 0;
}

}  // namespace velquin
