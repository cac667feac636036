#pragma once
// Script handlers as the designer writes them: each language's keywords from the UI string
// table, the parameter list of each event type, and finding, listing and adding handlers in
// the report's code.

#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"

namespace vqx {

struct TvqxLanguageKeywords {
  std::string Proc, Begin, EndProc, End, LastEnd, OpenQuote, CloseQuote;
};

// The keywords of `language` (its entry in the UI string table).
TvqxLanguageKeywords vqxLanguageKeywords(std::string_view language);
// The code a new script starts with: "begin", "", "end." where the language has a last end.
StringList vqxEmptyCode(std::string_view language);
// The event type of an event property ("OnPreviewClick" -> "TvqxPreviewClickEvent").
std::string vqxEventTypeOf(std::string_view property);
// The parameter list of `eventType` in `language`: "(Sender: TvqxComponent);".
std::string vqxEventParams(std::string_view eventType, std::string_view language);
// The line of the handler `name`, or -1.
int vqxFindEventHandler(const StringList& code, std::string_view language, std::string_view name);
// The handlers whose parameters fit `eventType`.
std::vector<std::string> vqxListEventHandlers(const StringList& code, std::string_view language,
                                              std::string_view eventType);
// Where a new handler goes (the main block's opening line), or -1 when there is no place.
int vqxEventHandlerPlace(const StringList& code, std::string_view language);
// Adds an empty handler; answers the 1-based line of its body, or -1 when there is no place.
int vqxAddEventHandler(StringList& code, std::string_view language, std::string_view name,
                       std::string_view eventType);

}  // namespace vqx
