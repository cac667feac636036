#pragma once
// A language grammar compiled once into an in-memory rule graph: the tokenizer settings,
// the error messages, the type names and the items of every rule, with rule references
// resolved to indexes. Compiled grammars are shared and never change.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/zq_iparser.h"

namespace vqx {

enum class TzqItemKind : std::uint8_t {
  Keyword, Ident, Number, String, Char, VQString, Eol,
  Sequence, Switch, OptionalSwitch, Loop, OptionalLoop, Optional,
  RuleRef,   // another rule, by name
  RuleDef,   // a rule itself (a direct child of the grammar root)
};

struct TzqGrammarItem {
  static constexpr std::uint32_t None = UINT32_MAX;

  TzqItemKind Kind = TzqItemKind::Sequence;
  bool HasText = false;
  bool HasAddText = false;
  bool Term = false;         // an error recorded here may be withdrawn by a loop
  bool SkipBlanks = true;    // char: blanks may precede it
  bool LoopSkip = false;     // loop: errors recorded inside are withdrawn after a pass
  std::int16_t Err = -1;     // index into Messages
  std::string Text;          // lower case
  std::string AddText;
  std::string_view Node;     // interned, lower case; empty when none
  std::string_view Add;      // interned; empty when none
  std::uint32_t Ref = None;  // RuleRef: index of the rule's item
  std::string RefName;       // RuleRef: for the error when the rule is missing
  std::uint32_t FirstChild = 0, ChildCount = 0;  // into TzqGrammar::Children
};

struct TzqGrammarType {
  std::string_view Name;  // interned
  std::string Type;
};

class TzqGrammar {
public:
  // Raises EzqError for malformed XML ("Invalid file format").
  static std::shared_ptr<const TzqGrammar> Compile(std::string_view xml);

  std::string Language;
  TzqParserSettings Settings;  // defaults with the grammar's parser settings applied
  bool DeclareVars = true;
  std::vector<std::string> Messages;
  std::vector<TzqGrammarType> Types;
  std::vector<TzqGrammarItem> Items;
  std::vector<std::uint32_t> Children;
  std::uint32_t Program = TzqGrammarItem::None;  // the `program` rule

  const TzqGrammarItem& Child(const TzqGrammarItem& item, std::uint32_t i) const {
    return Items[Children[item.FirstChild + i]];
  }
};

}  // namespace vqx
