/*
 * Sorts a command's arguments into file names and option-value pairs in one pass, printing the
 * reason and giving up at the first that does not fit. Lookups then scan the stored pairs, so a
 * repeated option keeps all its values and the caller picks the last one or the whole list. Number
 * limits are read from the same pairs.
 */
#include "apps/velquin/Arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace velquin {

std::string Arguments::Option(std::string_view name, std::string fallback) const {
  // Searched from the back: "--pages 1 --pages 3" answers "3".
  for (auto it = Options.rbegin(); it != Options.rend(); ++it)
    if (it->first == name) return it->second;
  return fallback;
}

std::vector<std::string> Arguments::All(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [option, value] : Options)
    if (option == name) values.push_back(value);
  return values;
}

bool Limit::Read(const Arguments& parsed, std::string_view fallback, double most) {
  FText = parsed.Option(FOption, std::string(fallback));
  const char* end = FText.data() + FText.size();
  const auto [stop, error] = std::from_chars(FText.data(), end, FValue);
  // `stop == end` refuses trailing text such as "30s"; `FValue > 0` also refuses the NaN that
  // from_chars accepts.
  if (error == std::errc() && stop == end && FValue > 0 && FValue <= most) return true;
  std::fprintf(stderr, "velquin: %s needs a positive number up to %g\n", FOption.c_str(), most);
  return false;
}

bool ParseArguments(std::span<char*> args, std::string_view command, const std::vector<std::string_view>& options,
                    size_t required, size_t files, Arguments& out, std::string_view needs) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (std::find(options.begin(), options.end(), a) != options.end()) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "velquin: %s needs a value\n", args[i]);
        return false;
      }
      // The next argument is the value whatever it looks like, even another option's name; `++i`
      // keeps it from being read twice.
      out.Options.emplace_back(a, args[++i]);
    } else if (!a.starts_with("--") && out.Files.size() < files) {
      out.Files.emplace_back(a);
    } else {
      std::fprintf(stderr, "velquin: unexpected argument '%s'\n", args[i]);
      return false;
    }
  }
  if (out.Files.size() < required) {
    if (needs.empty()) needs = required > 1 ? "IN and OUT" : "a file";
    std::fprintf(stderr, "velquin: %.*s needs %.*s\n", static_cast<int>(command.size()), command.data(),
                 static_cast<int>(needs.size()), needs.data());
    return false;
  }
  return true;
}

}  // namespace velquin
