#include "report/script/vqxSystemVariables.h"

#include "base/vqxUtf8.h"

namespace vqx {
namespace {

constexpr std::string_view kNames[] = {"Date", "Time",  "Page",      "Page#",    "TotalPages", "TotalPages#",
                                       "Line", "Line#", "CopyName#", "TableRow", "TableColumn"};

}  // namespace

std::span<const std::string_view> vqxSystemVariableNames() noexcept { return kNames; }

std::optional<TvqxSystemVariable> vqxFindSystemVariable(std::string_view name) noexcept {
  // Most names an expression looks up are not system variables: the length rules them out.
  if (name.size() < 4 || name.size() > 11) return std::nullopt;
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i].size() == name.size() && SameText(kNames[i], name)) return static_cast<TvqxSystemVariable>(i);
  return std::nullopt;
}

}  // namespace vqx
