#pragma once
// The standard library every script sees: the basic types, True, False, nil and Null, the
// value-kind codes, the exception variables, and the string, date, conversion, format, math
// and other functions. Number and date text follows the format settings object, never the
// operating system's locale; a function that cannot convert raises a script error with the
// conversion's message.

#include <functional>
#include <string>

#include "script/zq_irtti.h"

namespace vqx {

class TzqSysFunctions : public TzqRTTIModule {
public:
  explicit TzqSysFunctions(TzqScript& script);
};

// The category keys of the standard functions, in display order.
inline constexpr std::string_view kzqCategories[] = {"ctString", "ctDate", "ctConv", "ctFormat", "ctMath", "ctOther"};

// What ShowMessage does with its text; by default nothing (no display). A host with a user
// interface sets its message box here.
void zqSetShowMessage(std::function<void(const std::string& text)> show);

}  // namespace vqx
