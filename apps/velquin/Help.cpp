/*
 * Builds the help as strings from the CommandHelp entries; nothing is printed here.
 * GeneralHelpText and CommandHelpText write headings and indents themselves and hand the prose to
 * WrapText, telling it which column the line has already reached. OptionLines splits an option
 * list into names and descriptions and wraps each description within its own column. Widths are
 * counted in bytes, so columns line up for ASCII text.
 */
#include "apps/velquin/Help.h"

#include <algorithm>

namespace velquin {
namespace {

// Where the descriptions of options begin.
constexpr size_t kOptionColumn = 26;

std::string OptionLines(std::string_view options) {
  std::string out;
  while (!options.empty()) {
    // The last line may lack its line end: find then gives npos, the two min calls fall back to
    // the size, and the loop ends on an empty view.
    const size_t end = std::min(options.find('\n'), options.size());
    const std::string_view line = options.substr(0, end);
    options.remove_prefix(std::min(end + 1, options.size()));
    const size_t tab = line.find('\t');
    const std::string_view name = line.substr(0, tab);
    const std::string_view what = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    out += "  ";
    out += name;
    size_t column = 2 + name.size();
    // A long option name has its description on the next line.
    if (column + 2 > kOptionColumn) {
      out += '\n';
      column = 0;
    }
    // Here the column is at most 24, or 0 after a break, so the unsigned subtraction cannot wrap
    // round. A name of 7 characters ends at column 9 and gets 17 blanks; one of 22 still fits, one
    // of 23 does not.
    out.append(kOptionColumn - column, ' ');
    out += WrapText(what, kOptionColumn, kOptionColumn);
  }
  return out;
}

}  // namespace

std::string WrapText(std::string_view text, size_t indent, size_t column) {
  std::string out;
  // True while the current line has no word yet. Such a word is placed without a width check, so
  // one longer than the line runs over instead of looping or being cut.
  bool first = true;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (word.empty()) continue;
    // The 1 is the blank before the word: from column 75 a word of 4 ends at 80 and stays, one of
    // 5 moves down.
    if (!first && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  out += '\n';
  return out;
}

std::string CommandHelpText(const CommandHelp& c) {
  std::string out = "usage: velquin ";
  // 15 is the length of "usage: velquin " above; the two must change together.
  out += WrapText(c.Usage, 8, 15);
  out += '\n';
  out += WrapText(c.Summary, 0, 0);
  if (!c.Options.empty()) out += "\noptions:\n" + OptionLines(c.Options);
  if (!c.RunOptions.empty()) out += "\nrun options (a template's run):\n" + OptionLines(c.RunOptions);
  out += "\nexample:\n  ";
  out += c.Example;
  out += '\n';
  return out;
}

std::string GeneralHelpText(std::string_view version, std::span<const CommandHelp> commands) {
  std::string out = "velquin ";
  out += version;
  out += ": banded reports from the command line\n\nusage: velquin COMMAND [ARGS...]\n"
         "       velquin COMMAND --help   (that command's options and an example)\n\ncommands:\n";
  for (const CommandHelp& c : commands) {
    out += "  ";
    out += WrapText(c.Usage, 6, 2);
    out += "      ";
    out += WrapText(c.Summary, 6, 6);
  }
  out += '\n';
  out += WrapText(
      "PASSWORD, for encrypted or password-protected templates, is --password-file FILE (the first line of FILE), "
      "--password TEXT (TEXT itself; other users of the machine can see it in the process list, so prefer "
      "--password-file or the variable) or, without either, the environment variable VELQUIN_PASSWORD.",
      0, 0);
  out += '\n';
  out += WrapText(
      "On a terminal a progress line shows on standard error while a report runs. Ctrl-C, SIGTERM and SIGHUP stop "
      "the run and write nothing; the exit status is then 128 + the signal. Exit status: 0 done, 1 failed, 2 wrong "
      "usage.",
      0, 0);
  return out;
}

}  // namespace velquin
