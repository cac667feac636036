/*
 * Finds, lists and adds event handlers by looking at script lines as text, without parsing the
 * script. Keywords are read anew from the UI string table on each call, while a built-in table
 * ties event properties to event types and to parameter lists in PascalScript form. The list
 * written into a new handler's head is the same text that listing compares against, so the two
 * must change together. Adding first asks for the main block's opening line and inserts the
 * handler above it; block comments are skipped when heads and the last end are looked for.
 */
#include "designer/core/vqxEventCode.h"

#include <algorithm>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

std::string Upper(std::string_view s) { return UpperCase(s); }

// The value of `name="..."` in a keyword text: at its start or after a blank.
std::string Param(std::string_view text, std::string_view name) {
  // The search runs on an upper-cased copy but the value is cut from the original, so its case is
  // kept. Positions from one are used in the other, which needs both to have the same byte length.
  const std::string upper = Upper(text), key = Upper(name) + "=\"";
  for (size_t at = upper.find(key); at != std::string::npos; at = upper.find(key, at + 1)) {
    // Without this test "end" would be found inside lastend="...", where the character before the
    // match is a T and not a blank.
    if (at != 0 && upper[at - 1] != ' ') continue;
    const size_t from = at + key.size();
    const size_t to = text.find('"', from);
    // A value without a closing quote runs to the end of the text.
    return std::string(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
  }
  return {};
}

struct EventType {
  std::string_view Type;
  std::string_view Params;  // the script form of the first language
  std::string_view Properties;  // ";name;name;" of the properties of this type
};
// vqxEventTypeOf takes the first row that lists the property. The last row lists none, so it is
// reached by type name only.
constexpr EventType kEventTypes[] = {
    {"TvqxPreviewClickEvent", "(Sender: TvqxView; Button: TMouseButton; Shift: Integer; var Modified: Boolean)",
     ";OnPreviewClick;OnPreviewDblClick;"},
    {"TvqxMouseEnterViewEvent", "(Sender: TvqxView; var Modified: Boolean)", ";OnMouseEnter;"},
    {"TvqxMouseLeaveViewEvent", "(Sender: TvqxView; var Modified: Boolean)", ";OnMouseLeave;"},
    {"TvqxMouseEvent", "(Sender: TvqxComponent; Button: TMouseButton; Shift: Integer; X, Y: Integer)",
     ";OnMouseDown;OnMouseUp;"},
    {"TvqxMouseMoveEvent", "(Sender: TvqxComponent; Shift: Integer; X, Y: Integer)", ";OnMouseMove;"},
    {"TvqxKeyEvent", "(Sender: TvqxComponent; var Key: Word; Shift: Integer)", ";OnKeyDown;OnKeyUp;"},
    {"TvqxKeyPressEvent", "(Sender: TvqxComponent; var Key: Char)", ";OnKeyPress;"},
    {"TvqxCloseQueryEvent", "(Sender: TvqxComponent; var CanClose: Boolean)", ";OnCloseQuery;"},
    {"TvqxRunDialogsEvent", "(var Result: Boolean)", ";OnRunDialogs;"},
    {"TvqxContentChangedEvent", "(Sender: TvqxComponent; ModifyObjects: TList; var Refresh: Boolean)",
     ";OnContentChanged;"},
    // The cross-tab's events; the UI string table gives their lists in every language.
    {"TvqxPrintCellEvent",
     "(Memo: TvqxMemoView; RowIndex, ColumnIndex, CellIndex: Integer; RowValues, ColumnValues, Value: Variant)",
     ";OnPrintCell;"},
    {"TvqxPrintHeaderEvent", "(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant)",
     ";OnPrintColumnHeader;OnPrintRowHeader;"},
    {"TvqxCalcHeightEvent", "(RowIndex: Integer; RowValues: Variant; var Height: Extended)", ";OnCalcHeight;"},
    {"TvqxCalcWidthEvent", "(ColumnIndex: Integer; ColumnValues: Variant; var Width: Extended)", ";OnCalcWidth;"},
    {"TvqxNotifyEvent", "(Sender: TvqxComponent)", ""},
};

// The type names of the other languages for the first language's.
std::string CppType(std::string_view pascal) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"Integer", "int"}, {"Word", "int"}, {"Boolean", "bool"}, {"Extended", "float"},
      {"Variant", "variant"}, {"String", "string"}, {"Char", "char"}};
  for (const auto& [from, to] : kTypes)
    if (SameText(from, pascal)) return std::string(to);
  return std::string(pascal);
}

// The parameters of a first-language list ("(a: T; var b, c: U)") written for `language`.
std::string Translate(std::string_view pascal, std::string_view language) {
  // The table is already in this form; the semicolon ends the procedure's head.
  if (language == "PascalScript") return std::string(pascal) + ";";
  // Cuts off the outer brackets, so the list must have at least those two characters.
  std::string inner(pascal.substr(1, pascal.size() - 2));
  std::string out = "(";
  size_t from = 0;
  // The test is <= so that the group after the last semicolon is handled too; from then becomes
  // size + 1 and ends the loop.
  while (from <= inner.size()) {
    size_t end = inner.find(';', from);
    if (end == std::string::npos) end = inner.size();
    std::string group(TrimView(std::string_view(inner).substr(from, end - from)));
    from = end + 1;
    if (group.empty()) continue;
    // "var" counts for every name of its group. "(Sender: TvqxComponent; var Key: Word)" becomes
    // "(TvqxComponent Sender, int &Key)" in C++Script, "(Sender, byref Key)" in BasicScript and
    // "(Sender, &Key)" in the remaining languages.
    const bool byRef = group.starts_with("var ");
    if (byRef) group.erase(0, 4);
    const size_t colon = group.find(':');
    const std::string type = CppType(TrimView(std::string_view(group).substr(colon + 1)));
    std::string names = group.substr(0, colon);
    size_t n = 0;
    // A group may hold several names for one type: "X, Y: Integer" gives "int X, int Y", with the
    // type repeated.
    while (n <= names.size()) {
      size_t comma = names.find(',', n);
      if (comma == std::string::npos) comma = names.size();
      const std::string name(TrimView(std::string_view(names).substr(n, comma - n)));
      n = comma + 1;
      if (out.size() > 1) out += ", ";
      if (language == "C++Script") out += type + (byRef ? " &" : " ") + name;
      else if (language == "BasicScript") out += (byRef ? "byref " : "") + name;
      else out += (byRef ? "&" : "") + name;
    }
  }
  return out + ")";
}

// Calls `line(index, text)` for each line outside comments.
template <class F>
void ForCodeLines(const StringList& code, const TvqxLanguageKeywords& k, F&& line) {
  int depth = 0;
  for (size_t i = 0; i < code.Count(); ++i) {
    const std::string& text = code[i];
    // The opening mark is counted before the callback and the closing mark after it, so the lines
    // that carry the marks are skipped as well. A language without marks has each line visited.
    if (!k.OpenQuote.empty() && text.find(k.OpenQuote) != std::string::npos) ++depth;
    if (depth == 0 && !line(static_cast<int>(i), text)) return;
    if (!k.CloseQuote.empty() && text.find(k.CloseQuote) != std::string::npos && depth > 0) --depth;
  }
}

}  // namespace

TvqxLanguageKeywords vqxLanguageKeywords(std::string_view language) {
  const std::string text = vqxResources().Get(language);
  // The values fill the struct by position, so this order must follow its field order. A keyword
  // the entry lacks stays empty.
  return {Param(text, "proc"),    Param(text, "begin"),     Param(text, "endproc"),  Param(text, "end"),
          Param(text, "lastend"), Param(text, "openquote"), Param(text, "closequote")};
}

StringList vqxEmptyCode(std::string_view language) {
  const TvqxLanguageKeywords k = vqxLanguageKeywords(language);
  if (k.LastEnd.empty()) return {};
  return {k.Begin, "", k.LastEnd};
}

std::string vqxEventTypeOf(std::string_view property) {
  // The semicolons force a whole-name match: "OnMouse" is not found in ";OnMouseDown;OnMouseUp;".
  const std::string key = ";" + std::string(property) + ";";
  for (const EventType& e : kEventTypes)
    if (e.Properties.find(key) != std::string_view::npos) return std::string(e.Type);
  return "TvqxNotifyEvent";
}

std::string vqxEventParams(std::string_view eventType, std::string_view language) {
  // The UI string table may hold the lists of a type, one "Language=list" line per language.
  if (vqxResources().Contains(eventType)) {
    StringList lines;
    lines.SetText(vqxResources().Get(eventType));
    // A language without a line here falls through to the built-in table.
    const std::string value = lines.Value(language);
    if (!value.empty()) return value;
  }
  for (const EventType& e : kEventTypes)
    if (e.Type == eventType) return Translate(e.Params, language);
  return Translate("(Sender: TvqxComponent)", language);
}

int vqxFindEventHandler(const StringList& code, std::string_view language, std::string_view name) {
  const TvqxLanguageKeywords k = vqxLanguageKeywords(language);
  // The bracket ends the name, so looking for "Foo" does not stop at "FooBar(". The head must
  // start its line with one blank after the keyword, as vqxAddEventHandler writes it.
  const std::string head = Upper(k.Proc + " " + std::string(name) + "(");
  int found = -1;
  ForCodeLines(code, k, [&](int i, const std::string& text) {
    if (!Upper(text).starts_with(head)) return true;
    found = i;
    return false;
  });
  return found;
}

std::vector<std::string> vqxListEventHandlers(const StringList& code, std::string_view language,
                                              std::string_view eventType) {
  const TvqxLanguageKeywords k = vqxLanguageKeywords(language);
  const std::string params = vqxEventParams(eventType, language);
  std::vector<std::string> names;
  ForCodeLines(code, k, [&](int, const std::string& text) {
    // Each line starts with an empty keyword, so a language without one must be turned away first.
    if (k.Proc.empty() || !Upper(text).starts_with(Upper(k.Proc))) return true;
    const std::string rest = text.substr(k.Proc.size());
    const size_t open = rest.find('(');
    if (open == std::string::npos) return true;
    const std::string name(TrimView(std::string_view(rest).substr(0, open)));
    const std::string part(TrimView(std::string_view(rest).substr(open)).substr(0, 255));
    // The rest of the line must equal the whole list, so a trailing comment or other spacing keeps
    // a handler out.
    if (!name.empty() && SameText(part, params)) names.push_back(name);
    return true;
  });
  std::sort(names.begin(), names.end());
  return names;
}

int vqxEventHandlerPlace(const StringList& code, std::string_view language) {
  const TvqxLanguageKeywords k = vqxLanguageKeywords(language);
  if (k.LastEnd.empty()) return code.Empty() ? -1 : static_cast<int>(code.Count()) - 1;
  // The last end at depth 0, then up to the opening of the block it closes.
  int last = -1;
  ForCodeLines(code, k, [&](int i, const std::string& text) {
    if (Upper(text).find(Upper(k.LastEnd)) != std::string::npos) last = i;
    return true;
  });
  if (last < 0) return -1;
  const auto count = [](const std::string& line, const std::string& word) {
    const std::string upper = Upper(line.substr(0, line.find("//")));
    return upper.find(Upper(word)) != std::string::npos ? 1 : 0;
  };
  int open = 1;
  for (int i = last - 1; i >= 0; --i) {
    const std::string& line = code[static_cast<size_t>(i)];
    open += count(line, k.End);
    open -= count(line, k.Begin);
    if (open == 0) return i;
  }
  return -1;
}

int vqxAddEventHandler(StringList& code, std::string_view language, std::string_view name,
                       std::string_view eventType) {
  const int place = vqxEventHandlerPlace(code, language);
  // Nothing has been inserted yet, so the code is unchanged on failure.
  if (place < 0) return -1;
  const TvqxLanguageKeywords k = vqxLanguageKeywords(language);
  const std::string lines[] = {k.Proc + " " + std::string(name) + vqxEventParams(eventType, language), k.Begin, "",
                               k.EndProc, ""};
  for (size_t i = 0; i < std::size(lines); ++i) code.Insert(static_cast<size_t>(place) + i, lines[i]);
  return place + 3;
}

}  // namespace vqx
