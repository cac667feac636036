#pragma once
// The language registry: grammars registered by language name (compared without regard to
// case), each compiled once per process on first use.

#include <memory>
#include <string>
#include <string_view>

namespace vqx {

class StringList;
class TzqGrammar;

// Adds the language, or replaces its grammar when the name is present.
void zqRegisterLanguage(std::string_view name, std::string_view grammar);
// The grammar text; EzqError "Language '...' not found" for an unregistered name.
std::string zqGetLanguage(std::string_view name);
// Every registered name that does not begin with "@".
void zqGetLanguageList(StringList& list);
// The compiled grammar, shared; raises as zqGetLanguage, or for a malformed grammar.
std::shared_ptr<const TzqGrammar> zqGetGrammar(std::string_view name);

}  // namespace vqx
