#pragma once
// GS1 element strings written as "(AI)data(AI)data...": the Application Identifier table
// and the checks every GS1 symbol applies to such a text.

#include <string>
#include <string_view>
#include <vector>

namespace vqx {

struct TvqxGS1Element {
  std::string AI;
  std::string Data;
  // A separator (FNC1 or GS) must follow when another element comes after this one.
  bool NeedsSeparator = false;
};

// Splits and checks `text`. Answers an empty string and fills `elements`, or the message of
// the first fault.
std::string vqxParseGS1Elements(std::string_view text, std::vector<TvqxGS1Element>& elements);

}  // namespace vqx
