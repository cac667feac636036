#pragma once
// Compiling text in one of the registered languages and reading the result as text.

#include <string>
#include <string_view>

#include "script/zq_iilparser.h"
#include "script/zq_ilanguages.h"

namespace vqx::test {

struct ParseResult {
  bool Ok = false;
  std::string IL;     // the IL document without its declaration line and types
  std::string Error;  // "message at line:column", empty on success
};

// `prefix` followed by `level` `times` times: text nested as deep as wanted.
inline std::string Nested(std::string_view prefix, std::string_view level, int times) {
  std::string text(prefix);
  for (int i = 0; i < times; ++i) text += level;
  return text;
}

// With rememberRules, every rule result is remembered from the start (TzqILParser::RememberRules).
inline ParseResult ParseIn(std::string_view language, std::string_view text, TzqParseContext* context = nullptr,
                           bool rememberRules = false) {
  zqRegisterStandardLanguages();
  TzqParseContext own;
  TzqParseContext& ctx = context ? *context : own;
  TzqILParser parser(ctx);
  parser.RememberRules = rememberRules;
  parser.SelectLanguage(language);
  ParseResult r;
  r.Ok = parser.MakeILScript(text);
  if (r.Ok) {
    r.IL = parser.ILScript().ToXML();
    r.IL.erase(0, r.IL.find('\n') + 1);
    const size_t types = r.IL.rfind("<types");
    if (types != std::string::npos) r.IL.erase(types, r.IL.size() - types - std::string_view("</program>").size());
  } else {
    r.Error = ctx.ErrorMsg + " at " + ctx.ErrorPos;
  }
  return r;
}

}  // namespace vqx::test
