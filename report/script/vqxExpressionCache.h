#pragma once
// Compiled report expressions: each distinct expression text becomes one small function of
// the report's script language, compiled once and then called for every row.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/vqxVariant.h"

namespace vqx {

class TzqCustomVariable;
class TzqScript;

class TvqxExpressionCache {
public:
  // `mainScript` is the report's script; functions compiled here see its names.
  explicit TvqxExpressionCache(TzqScript& mainScript);
  ~TvqxExpressionCache();
  TvqxExpressionCache(const TvqxExpressionCache&) = delete;
  TvqxExpressionCache& operator=(const TvqxExpressionCache&) = delete;

  // Forgets every compiled expression.
  void Clear();
  const std::string& ScriptLanguage() const noexcept { return FScriptLanguage; }
  void SetScriptLanguage(std::string language) { FScriptLanguage = std::move(language); }

  // The value of `expression` in the names of `scope` (the report's script when null). An
  // expression compiled while a procedure runs is cached per procedure, since it binds that
  // procedure's locals. A compile or run error leaves its message in `errorMsg` and answers
  // null; a stop request or an exhausted run budget passes to the caller.
  Variant Calc(std::string_view expression, std::string& errorMsg, TzqScript* scope = nullptr);
  size_t Count() const noexcept { return FExpressions.size(); }
  // The script the expressions are compiled in.
  TzqScript& Script() noexcept { return *FScript; }

private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  TzqCustomVariable* Compile(std::string_view expression, std::string& errorMsg);

  std::unordered_map<std::string, TzqCustomVariable*, Hash, std::equal_to<>> FExpressions;
  // Texts that did not compile, with the message, so a broken expression met on every row
  // (with errors ignored) is compiled once.
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> FFailed;
  TzqScript& FMainScript;
  std::unique_ptr<TzqScript> FScript;
  std::string FScriptLanguage = "PascalScript";
  std::string FKey;  // reused for keys made of a procedure name and the expression
  size_t FNextFunction = 0;  // the number in the next function's name
};

}  // namespace vqx
