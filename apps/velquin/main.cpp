// velquin: the command-line tool. Runs with no display, except the preview and designer windows.

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "apps/velquin/Commands.h"
#include "apps/velquin/Help.h"
#include "apps/velquin/ReportRun.h"
#include "base/vqxVersion.h"

namespace velquin {
namespace {

int PrintVersion(std::span<char*>) {
  std::printf("velquin %s\n", vqx::kVersion);
  return 0;
}

// The option lines of every command that runs a template.
constexpr std::string_view kRunOptions =
    "--data NAME=FILE\tthe data set NAME reads FILE.dbf, FILE.csv, or FILE.sqlite3:SELECT ... (in place of the "
    "template's own; a NAME the template does not use is refused)\n"
    "--csv-types NAME:TYPE,...\ttypes of CSV columns not to be guessed (string, integer, largeint, float, date, "
    "datetime, boolean)\n"
    "--var NAME=EXPR\tthe report variable NAME holds the expression EXPR\n"
    "--data-dir DIR\twhere the template's own data files lie (default: its folder)\n"
    "--timeout SECONDS\tthe most one call of the template's script (compiling it, its main program, an event, an "
    "expression) or one step of a query may take, however long the report runs (default 30)\n"
    "--memory MB\tthe most the process may hold while the script makes data (default 1024)\n"
    "--password TEXT\tthe password of a protected template; others on the machine can see it in the process list\n"
    "--password-file FILE\tthe password is the first line of FILE (without either: VELQUIN_PASSWORD)\n";

constexpr std::string_view kPasswordOptions =
    "--password TEXT\tthe password of a protected template; others on the machine can see it in the process list\n"
    "--password-file FILE\tthe password is the first line of FILE (without either: VELQUIN_PASSWORD)\n";

constexpr std::string_view kPagesOption = "--pages LIST\tonly these pages, as in 1,3,5-12 or 7- (to the last)\n";

// Declared ahead of the table because each needs the other: a row points at this function, and its
// body loops over the rows.
int PrintHelp(std::span<char*>);

const CommandHelp kCommands[] = {
    {"--version", "--version", "print the version", "", "", "velquin --version", PrintVersion},
    {"--help", "--help [COMMAND]", "print this help, or a command's", "", "", "velquin export --help", PrintHelp},
    {"data", "data FILE [OPTIONS]", "print the rows of a DBF table, a CSV file or an SQLite query, tab-separated",
     "--sql QUERY\tthe query of an SQLite file (FILE.sqlite3, FILE.db)\n"
     "--param NAME=VALUE\ta value for the query's :NAME, bound, never pasted into the query\n"
     "--csv-types NAME:TYPE,...\ttypes of CSV columns not to be guessed\n"
     "--timeout SECONDS\tthe most one step of the query may take (default 30)\n",
     "", "velquin data shop.sqlite3 --sql 'select * from orders where id = :id' --param id=7", PrintData},
    {"info", "info TEMPLATE [PASSWORD]",
     "print a template's objects, the attributes no class has (ignored when loading) and the errors of loading it",
     kPasswordOptions, "", "velquin info samples/sales.vq3", PrintInfo},
    {"convert", "convert IN OUT [PASSWORD]",
     "load a template and save it again (normalised; with a password, protected by it)", kPasswordOptions, "",
     "velquin convert old.vq3 new.vq3", Convert},
    {"eval", "eval TEMPLATE EXPR [RUN OPTIONS] [--type]",
     "print the value of EXPR in the template's context on the first row of its data",
     "--type\tprint the value's kind in front of it\n", kRunOptions,
     "velquin eval samples/sales.vq3 '<Sales.\"amount\"> * 2' --type", Eval},
    {"prepare", "prepare TEMPLATE -o OUT.vp3 [RUN OPTIONS]",
     "run a template over its data and save the prepared report", "-o OUT.vp3\tthe prepared report to write\n",
     kRunOptions, "velquin prepare samples/sales.vq3 -o sales.vp3", Prepare},
    {"export", "export IN.vp3|TEMPLATE (--pdf OUT.pdf | --png DIR | --text OUT.txt) [OPTIONS]",
     "write a prepared report (or a template, prepared first) as PDF, as one PNG image per page or as plain text",
     "--pdf OUT.pdf\ta PDF file (- writes it to standard output)\n"
     "--png DIR\tone PNG image per page in the folder DIR\n"
     "--text OUT.txt\tplain text (- writes it to standard output)\n"
     "--dpi N\tthe resolution of the PNG images (default 96)\n"
     "--pdf-date\tkeep the creation date in the PDF file (left out by default, so that runs compare equal)\n",
     kRunOptions, "velquin export samples/sales.vq3 --text - --pages 1", Export},
    {"print", "print IN.vp3|TEMPLATE [OPTIONS]",
     "print a prepared report (or a template, prepared first) through the system's print service",
     "--printer NAME\tthe printer (default: the system's; velquin printers lists them)\n"
     "--copies N\tcopies, 1 to 1000\n"
     "--collate\tput the copies together one by one\n"
     "--reverse\tthe last page first\n"
     "--which all|odd|even\twhich pages of the range\n"
     "--duplex default|vertical|horizontal|simplex\tprinting on both sides\n"
     "--mode asis|scale|split|join\tasis prints each page on its own paper; the others put pages on sheets of "
     "--sheet\n"
     "--sheet PAPER\ta paper of the printer, by name or number (default A4)\n"
     "--to-file FILE.pdf\twrite the job to a PDF file instead; needs no printer\n",
     kRunOptions, "velquin print samples/sales.vq3 --to-file sales.pdf --mode join --sheet A4", Print},
    {"preview", "preview IN.vp3|TEMPLATE [OPTIONS]",
     "show a prepared report (or a template, its pages appearing as they are prepared) in the preview window",
     "--screenshot FILE.png\tsave the window's picture once the report is built, and quit\n", kRunOptions,
     "velquin preview samples/sales.vq3", Preview},
    {"design", "design [TEMPLATE] [OPTIONS]",
     "open the designer window on a template (or on a new report); Preview there runs over the same data",
     "--screenshot FILE.png\tsave the window's picture once it is shown, and quit\n", kRunOptions,
     "velquin design samples/sales.vq3", Design},
    {"printers", "printers", "list the printers of the system's print service with their papers", "", "",
     "velquin printers", ListPrinters},
    {"run-script", "run-script FILE [OPTIONS]",
     "run a script file, printing each value it passes to Emit on a line; errors go to standard error",
     "--language NAME\tPascalScript (the default), C++Script, BasicScript or JScript\n"
     "--timeout SECONDS\tthe most the script may run (default 30)\n"
     "--memory MB\tthe most the process may hold while the script makes data (default 1024)\n",
     "", "velquin run-script hello.pas", RunScript},
};

const CommandHelp* FindCommand(std::string_view name) {
  if (name == "-h" || name == "help") name = "--help";
  for (const CommandHelp& c : kCommands)
    if (c.Name == name) return &c;
  return nullptr;
}

int PrintHelp(std::span<char*> args) {
  if (!args.empty()) {
    const CommandHelp* c = FindCommand(args[0]);
    if (!c) {
      std::fprintf(stderr, "velquin: unknown command '%s' (try velquin --help)\n", args[0]);
      return 2;
    }
    std::fputs(CommandHelpText(*c).c_str(), stdout);
    return 0;
  }
  std::fputs(GeneralHelpText(vqx::kVersion, kCommands).c_str(), stdout);
  return 0;
}

// Qt says so on every start in a session without a runtime folder; it then uses its own, and
// the warning only hides the messages that matter.
QtMessageHandler gQtHandler = nullptr;

void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (gQtHandler) gQtHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool AsksForHelp(std::span<char*> args) {
  for (const char* a : args)
    if (std::string_view(a) == "--help" || std::string_view(a) == "-h") return true;
  return false;
}

}  // namespace
}  // namespace velquin

int main(int argc, char** argv) {
  using namespace velquin;
  gQtHandler = qInstallMessageHandler(DropRuntimeFolderWarning);
  if (argc < 2) {
    // No command is a usage error: the help goes where errors go.
    std::fputs(GeneralHelpText(vqx::kVersion, kCommands).c_str(), stderr);
    return 2;
  }
  const CommandHelp* c = FindCommand(argv[1]);
  if (!c) {
    std::fprintf(stderr, "velquin: unknown command '%s' (try velquin --help)\n", argv[1]);
    return 2;
  }
  const std::span<char*> args(argv + 2, static_cast<size_t>(argc - 2));
  if (c->Run != PrintHelp && AsksForHelp(args)) {
    std::fputs(CommandHelpText(*c).c_str(), stdout);
    return 0;
  }
  int status = 1;
  try {
    status = c->Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velquin: %s\n", e.what());
  }
  // A run ended by a stop signal exits as the signal asked, once it has cleaned up.
  if (const int signal = StopSignal()) return 128 + signal;
  return status;
}
