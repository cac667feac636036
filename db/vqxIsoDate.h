#pragma once
// Dates as ISO text ("2024-02-29", "2024-02-29 13:45:30.250", "13:45:30"), the form SQLite
// keeps them in and the form the data command prints.

#include <string>
#include <string_view>

namespace vqx {

// Reads "YYYY-MM-DD", optionally followed by " " or "T" and "HH:MM[:SS[.fff]]", or a time
// alone; false for anything else or an impossible date.
bool TryIsoToDateTime(std::string_view text, double& dateTime) noexcept;
// The date; the time is added when it is not midnight (always with `withTime`), with
// milliseconds only when there are some.
std::string DateTimeToIso(double dateTime, bool withTime = false);
std::string TimeToIso(double dateTime);

}  // namespace vqx
