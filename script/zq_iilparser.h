#pragma once
// TzqILParser: runs a language's grammar over script text and builds the intermediate
// program (IL) tree. Syntax errors are returned (message and "line:column"), never raised.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/zq_iltree.h"
#include "script/zq_iparser.h"

namespace vqx {

class TzqGrammar;

// What a compilation reads from, and reports to, the script it compiles for.
struct TzqParseContext {
  bool ExtendedCharset = false;  // bytes 128 to 255 are identifier characters
  std::vector<std::string> IncludePath{std::string()};
  // Supplies the text of an included unit; when unset, units are read from IncludePath.
  std::function<void(const std::string& unitName, std::string& text)> OnGetUnit;

  std::string ErrorMsg;
  std::string ErrorPos;   // "line:column"
  std::string ErrorUnit;  // the included unit the error is in; empty for the main text
};

class TzqILParser {
public:
  explicit TzqILParser(TzqParseContext& script);
  ~TzqILParser();
  TzqILParser(const TzqILParser&) = delete;
  TzqILParser& operator=(const TzqILParser&) = delete;

  // Raises EzqError for an unregistered language or a malformed grammar.
  void SelectLanguage(std::string_view name);
  // True on success; otherwise the script's ErrorMsg, ErrorPos (and ErrorUnit) tell why.
  // A "#language name" line at the start selects the language of the rest of the text.
  bool MakeILScript(std::string_view text);

  const TzqILTree& ILScript() const noexcept { return FTree; }
  const std::string& Language() const noexcept { return FLanguage; }
  bool NeedDeclareVars() const noexcept { return FDeclareVars; }
  TzqParser& Parser() noexcept { return FParser; }
  // Empty for the main text; the file name for an included unit.
  std::string UnitName;

private:
  friend class TzqILRun;

  TzqParseContext& FScript;
  std::shared_ptr<const TzqGrammar> FGrammar;
  TzqParser FParser;
  TzqILTree FTree;
  std::string FLanguage;
  bool FDeclareVars = true;
  std::vector<std::string> FIncluded;  // identities of the units included so far
  int FUnitDepth = 0;
};

}  // namespace vqx
