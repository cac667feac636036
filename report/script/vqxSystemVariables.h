#pragma once
// The report's system variables: names every expression can use, whose values come from the
// running engine and its prepared pages ("CopyName#" from the global variables).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vqx {

enum class TvqxSystemVariable : std::uint8_t {
  Date,         // date of the run
  Time,         // time of the run
  Page,         // logical page number
  PageNo,       // "Page#": physical page number from 1
  TotalPages,   // logical page total
  TotalPagesNo, // "TotalPages#": page count of the first pass, 0 in a single pass
  Line,         // row number of the current data band within its run
  LineNo,       // "Line#": row number over the whole report
  CopyName,     // "CopyName#"
  TableRow,
  TableColumn,
};

// The names in the order of the enumeration, as the report lists them.
std::span<const std::string_view> vqxSystemVariableNames() noexcept;
// The variable named `name`, ignoring case.
std::optional<TvqxSystemVariable> vqxFindSystemVariable(std::string_view name) noexcept;

}  // namespace vqx
