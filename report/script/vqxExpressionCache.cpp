#include "report/script/vqxExpressionCache.h"

#include <cstdio>

#include "base/vqxUtf8.h"
#include "report/res/vqxRes.h"
#include "script/zq_iconst.h"
#include "script/zq_iinterpreter.h"

namespace vqx {
namespace {

// How each language writes a function answering one expression: the text before the
// function's number, between the number and the expression, and after the expression.
struct FunctionTemplate {
  std::string_view Language, Head, Body, Tail;
};
constexpr FunctionTemplate kTemplates[] = {
    {"PascalScript", "function vq3f", ": Variant; begin Result := ", " end; begin end."},
    {"C++Script", "Variant vq3f", "() { return ", "; } {}"},
    {"BasicScript", "function vq3f", "\r\nreturn ", "\r\nend function"},
    {"JScript", "function vq3f", "() { return ", "; }"},
};

const FunctionTemplate* TemplateFor(std::string_view language) noexcept {
  for (const FunctionTemplate& t : kTemplates)
    if (SameText(t.Language, language)) return &t;
  return nullptr;
}

// Clears the main program flag of the report's script for a call and sets it again however the
// call ends, so the running procedure is recorded in the expression's own script.
struct NotMainProg {
  explicit NotMainProg(TzqScript& s) : S(s) { S.MainProg = false; }
  ~NotMainProg() { S.MainProg = true; }
  TzqScript& S;
};

}  // namespace

TvqxExpressionCache::TvqxExpressionCache(TzqScript& mainScript)
    : FMainScript(mainScript), FScript(std::make_unique<TzqScript>(&mainScript)) {
  FScript->ExtendedCharset = true;
}

TvqxExpressionCache::~TvqxExpressionCache() = default;

void TvqxExpressionCache::Clear() {
  FExpressions.clear();
  FFailed.clear();
  FNextFunction = 0;
  FScript->Clear();
}

TzqCustomVariable* TvqxExpressionCache::Compile(std::string_view expression, std::string& errorMsg) {
  const std::string name = "vq3f" + std::to_string(FNextFunction++);
  FScript->SyntaxType = FScriptLanguage;
  if (const FunctionTemplate* t = TemplateFor(FScriptLanguage)) {
    std::string text;
    text.reserve(expression.size() + 64);
    text.append(t->Head).append(name, 4).append(t->Body).append(expression).append(t->Tail);
    FScript->Lines.SetText(text);
  }
  size_t line = 0, column = 0;  // where the expression starts in the function's text
  if (const FunctionTemplate* t = TemplateFor(FScriptLanguage)) {
    const size_t lineBreak = t->Body.rfind('\n');
    line = lineBreak == std::string_view::npos ? 1 : 2;
    column = lineBreak == std::string_view::npos ? t->Head.size() + name.size() - 4 + t->Body.size()
                                                 : t->Body.size() - lineBreak - 1;
  }
  if (!FScript->Compile()) {
    // What a failed compile left stays: removing an item drops the compiled code of the whole
    // script, which may be running now (an expression evaluating a variable that does not
    // compile). Its name is never used again.
    errorMsg = vqxResources().Get("clExprError") + " '" + std::string(expression) + "': " + FScript->ErrorMsg;
    // The position in the expression itself, not in the function around it.
    size_t errorLine = 0, errorColumn = 0;
    if (std::sscanf(FScript->ErrorPos.c_str(), "%zu:%zu", &errorLine, &errorColumn) == 2 && errorLine == line &&
        errorColumn > column && errorColumn - column <= expression.size() + 1)
      errorMsg += " at column " + std::to_string(errorColumn - column);
    return nullptr;
  }
  return FScript->FindLocal(name);
}

Variant TvqxExpressionCache::Calc(std::string_view expression, std::string& errorMsg, TzqScript* scope) {
  errorMsg.clear();
  FScript->SetParent(scope ? scope : &FMainScript);
  const bool inProcedure = FMainScript.ProgRunning && !FMainScript.ProgRunning->ProgName().empty();
  std::string_view key = expression;
  if (inProcedure) {
    FKey.assign(FMainScript.ProgRunning->ProgName()).append(".").append(expression);
    key = FKey;
  }
  TzqCustomVariable* function;
  if (auto found = FExpressions.find(key); found != FExpressions.end()) {
    function = found->second;
  } else if (auto failed = FFailed.find(key); failed != FFailed.end()) {
    errorMsg = failed->second;
    return Variant::Null();
  } else {
    function = Compile(expression, errorMsg);
    if (!function) {
      FFailed.emplace(std::string(key), errorMsg);
      return Variant::Null();
    }
    FExpressions.emplace(std::string(key), function);
  }
  NotMainProg guard(FMainScript);
  try {
    return function->GetValue();
  } catch (const EzqStopped&) {
    throw;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return Variant();
  }
}

}  // namespace vqx
