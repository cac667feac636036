#pragma once
// The arguments of a velquin command: file names in order, and options that take a value
// ("--sql QUERY"); an option may be given more than once.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velquin {

struct Arguments {
  std::vector<std::string> Files;
  std::vector<std::pair<std::string, std::string>> Options;  // name with its dashes, value

  // The last value of `name`, or `fallback`.
  std::string Option(std::string_view name, std::string fallback = {}) const;
  // Every value of `name`, in order.
  std::vector<std::string> All(std::string_view name) const;
};

// A limit given as an option: a positive number no larger than `most`.
class Limit {
public:
  explicit Limit(std::string option) : FOption(std::move(option)) {}
  // Takes the option's value, or `fallback`; false after printing why it does not fit.
  bool Read(const Arguments& parsed, std::string_view fallback, double most);
  double Value() const noexcept { return FValue; }
  // Which option to raise, after the message of an error the limit ended the run with.
  std::string Hint() const { return " (" + FOption + " " + FText + ")"; }

private:
  std::string FOption;
  std::string FText;
  double FValue = 0;
};

// Reads `args` for `command`: at most `files` file names (and at least `required`), options
// only from `options`. False after printing why they do not fit (`needs` names the files that
// are missing).
bool ParseArguments(std::span<char*> args, std::string_view command, const std::vector<std::string_view>& options,
                    size_t required, size_t files, Arguments& out, std::string_view needs = {});

}  // namespace velquin
