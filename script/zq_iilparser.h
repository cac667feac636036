#pragma once
// TzqILParser: runs a language's grammar over script text and builds the intermediate
// program (IL) tree. Syntax errors are returned (message and "line:column"), never raised.

#include <cstdint>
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
  virtual ~TzqParseContext() = default;

  bool ExtendedCharset = false;  // bytes 128 to 255 are identifier characters
  // The folders included units are read from, and the only ones they may be read from (see
  // zq_iincludes.h); an empty entry is the current folder.
  std::vector<std::string> IncludePath{std::string()};
  // Supplies the text of an included unit; when unset, units are read from IncludePath.
  std::function<void(const std::string& unitName, std::string& text)> OnGetUnit;
  // True when the host may supply included units in a form of its own (a script's IL units):
  // a unit with no readable file is then left to it instead of failing here.
  virtual bool SuppliesUnits() const { return false; }
  // Called every few thousand grammar steps while text is parsed: a host's limits may end
  // the compilation here by raising.
  virtual void ParseCheckpoint() {}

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
  // The grammar items the last MakeILScript ran on its own text (included units count their
  // own). It grows in proportion to the text; text that would take far more fails with
  // SParseTooComplex.
  std::uint64_t WorkSteps() const noexcept { return FWorkSteps; }
  const std::string& Language() const noexcept { return FLanguage; }
  bool NeedDeclareVars() const noexcept { return FDeclareVars; }
  TzqParser& Parser() noexcept { return FParser; }
  // Empty for the main text; the file name for an included unit.
  std::string UnitName;
  // Remember every rule's result from the start, which gives the same program; otherwise only
  // text on which backtracking takes too long is parsed that way.
  bool RememberRules = false;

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
  std::uint64_t FWorkSteps = 0;
};

}  // namespace vqx
