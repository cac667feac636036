// velquin: the command-line tool. Runs with no display, except the preview and designer windows.

#include <cstdio>
#include <exception>
#include <span>
#include <string_view>

#include "apps/velquin/Commands.h"
#include "apps/velquin/ReportRun.h"
#include "base/vqxVersion.h"

namespace velquin {
namespace {

struct Command {
  std::string_view Name;
  std::string_view Usage;
  std::string_view Summary;
  int (*Run)(std::span<char*> args);
};

int PrintVersion(std::span<char*>) {
  std::printf("velquin %s\n", vqx::kVersion);
  return 0;
}

int PrintHelp(std::span<char*>);

constexpr Command kCommands[] = {
    {"--version", "--version", "print the version", PrintVersion},
    {"--help", "--help", "print this help", PrintHelp},
    {"data", "data FILE [OPTIONS]",
     "print the rows of FILE.dbf, or of --sql QUERY [--param NAME=VALUE]... on an SQLite file", PrintData},
    {"info", "info FILE [PASSWORD]", "print a template's objects and the errors found loading it", PrintInfo},
    {"convert", "convert IN OUT [PASSWORD]",
     "load a template and save it again (normalised; with a password, protected by it)", Convert},
    {"eval",
     "eval TEMPLATE EXPR [--data NAME=FILE.dbf|FILE.csv]... [--csv-types NAME:TYPE,...] [--data-dir DIR] [--type] "
     "[--timeout SECONDS] [--memory MB] [PASSWORD]",
     "print the value of EXPR in the template's context on the first row of its data (with --type, its kind; "
     "scripts run for up to 30 s and 1024 MB by default)",
     Eval},
    {"prepare", "prepare TEMPLATE -o OUT.vp3 [RUN OPTIONS]",
     "run a template over its data and save the prepared report", Prepare},
    {"export",
     "export IN.vp3|TEMPLATE (--pdf OUT.pdf | --png DIR [--dpi N] | --text OUT.txt) [--pages 1,3,5-12] [--pdf-date] "
     "[RUN OPTIONS]",
     "write a prepared report (or a template, prepared first) as PDF, as one PNG image per page (default 96 dpi) or "
     "as plain text; --pdf-date keeps the creation date",
     Export},
    {"print",
     "print IN.vp3|TEMPLATE [--printer NAME] [--pages 1,3,5-12] [--copies N] [--collate] [--reverse] "
     "[--which all|odd|even] [--duplex default|vertical|horizontal|simplex] [--mode asis|scale|split|join] "
     "[--sheet PAPER] [--to-file FILE] [RUN OPTIONS]",
     "print a prepared report (or a template, prepared first) through the system's print service; the modes "
     "other than asis put pages on sheets of --sheet (a paper name or number, default A4)",
     Print},
    {"preview", "preview IN.vp3|TEMPLATE [--screenshot FILE.png] [RUN OPTIONS]",
     "show a prepared report (or a template, its pages appearing as they are prepared) in the preview window; with "
     "--screenshot, save the window's picture once the report is built and quit",
     Preview},
    {"design", "design [TEMPLATE] [--screenshot FILE.png] [RUN OPTIONS]",
     "open the designer window on a template (or on a new report); Preview there runs over the same data; "
     "with --screenshot, save the window's picture once it is shown and quit",
     Design},
    {"printers", "printers", "list the printers of the system's print service with their papers", ListPrinters},
    {"run-script", "run-script FILE [--language NAME] [--timeout SECONDS] [--memory MB]",
     "run a script file, printing each value it passes to Emit on a line (by default for up to 30 s and 1024 MB)",
     RunScript},
};

int PrintHelp(std::span<char*>) {
  std::printf("velquin %s: banded reports from the command line\n\nusage: velquin COMMAND [ARGS...]\n\n",
              vqx::kVersion);
  for (const Command& c : kCommands)
    std::printf("  %-28.*s %.*s\n", static_cast<int>(c.Usage.size()), c.Usage.data(),
                static_cast<int>(c.Summary.size()), c.Summary.data());
  std::printf(
      "\nPASSWORD, for encrypted or password-protected templates, is one of\n"
      "  --password-file FILE         the first line of FILE\n"
      "  --password TEXT              TEXT itself; other users of the machine can see it in the\n"
      "                               process list, so prefer --password-file or the variable\n"
      "and without either, the environment variable VELQUIN_PASSWORD.\n"
      "\nRUN OPTIONS, for commands that run a template:\n"
      "  --data NAME=FILE             the data set NAME reads FILE.dbf, FILE.csv, or FILE.sqlite3:SELECT ...\n"
      "                               (an existing one of that name is replaced, else one is added)\n"
      "  --csv-types NAME:TYPE,...    types of CSV columns not to be guessed (string, integer, float, ...)\n"
      "  --var NAME=EXPR              the report variable NAME holds the expression EXPR\n"
      "  --data-dir DIR               where the template's own data files lie (default: its folder)\n"
      "  --timeout SECONDS            the most one call of the template's script (compiling it, its\n"
      "                               main program, an event, an expression) or one step of a query\n"
      "                               may take, however long the report runs (default 30)\n"
      "  --memory MB                  the most the process may hold while the script makes data\n"
      "                               (default 1024)\n"
      "  PASSWORD                     as above\n"
      "On a terminal a progress line shows on standard error. Ctrl-C, SIGTERM and SIGHUP stop the\n"
      "run and write nothing; the exit status is then 128 + the signal.\n");
  return 0;
}

}  // namespace
}  // namespace velquin

int main(int argc, char** argv) {
  using namespace velquin;
  if (argc < 2) {
    PrintHelp({});
    return 2;
  }
  const std::string_view name = argv[1];
  for (const Command& c : kCommands) {
    if (c.Name != name && !(name == "-h" && c.Name == "--help") && !(name == "help" && c.Name == "--help")) continue;
    int status = 1;
    try {
      status = c.Run(std::span<char*>(argv + 2, static_cast<size_t>(argc - 2)));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velquin: %s\n", e.what());
    }
    // A run ended by a stop signal exits as the signal asked, once it has cleaned up.
    if (const int signal = StopSignal()) return 128 + signal;
    return status;
  }
  std::fprintf(stderr, "velquin: unknown command '%s' (try velquin --help)\n", argv[1]);
  return 2;
}
