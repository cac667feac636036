#pragma once
// The help of velquin: one entry per command (its usage, what it does, its options and an
// example), printed as the general help or as one command's, wrapped at 80 columns.

#include <span>
#include <string>
#include <string_view>

namespace velquin {

struct CommandHelp {
  std::string_view Name;
  std::string_view Usage;
  std::string_view Summary;
  // One option a line: "NAME VALUE\tdescription".
  std::string_view Options;
  // The options of a template run, for the commands that run one; empty for the others.
  std::string_view RunOptions;
  std::string_view Example;
  int (*Run)(std::span<char*> args);
};

// The width the help is wrapped at.
constexpr size_t kHelpWidth = 80;

// `text` wrapped at kHelpWidth: the first line goes on from column `column`, the others begin
// with `indent` blanks. Each line ends with a line end.
std::string WrapText(std::string_view text, size_t indent, size_t column);

std::string CommandHelpText(const CommandHelp& command);
std::string GeneralHelpText(std::string_view version, std::span<const CommandHelp> commands);

}  // namespace velquin
