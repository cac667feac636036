/*
 * Holds the text work behind the designer's editor dialogs, apart from any window. Some functions
 * build or take apart expressions, aggregates and field conditions, while others list, rebuild and
 * rename the report's variables or evaluate an expression in the report. Category names carry a
 * leading blank in the variables collection, and the list form reverses that mark, so the two list
 * functions must change together. Refusals and errors come back as return values for the dialog to
 * show.
 */
#include "designer/core/vqxEditorForms.h"

#include <algorithm>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "report/res/vqxRes.h"
#include "report/script/vqxBrackets.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxReport.h"
#include "report/vqxVariables.h"

namespace vqx {

std::string vqxExpressionInsertText(std::string_view expression, std::string_view delimiters) {
  std::string e(expression);
  // Checking both ends is not enough, because <a>+<b> also starts and ends with brackets. Counting
  // the opening ones keeps such an expression whole, while <Orders."Amount"> with "[,]" becomes
  // [Orders."Amount"].
  if (e.size() >= 2 && e.front() == '<' && e.back() == '>' && std::count(e.begin(), e.end(), '<') == 1)
    e = e.substr(1, e.size() - 2);
  const size_t comma = delimiters.find(',');
  const std::string_view open = delimiters.substr(0, comma);
  // Delimiters without a comma serve entirely as the opening one, and nothing is added at the end.
  const std::string_view close = comma == std::string_view::npos ? std::string_view{} : delimiters.substr(comma + 1);
  return std::string(open) + e + std::string(close);
}

std::vector<std::string> vqxTextExpressions(std::string_view text, std::string_view delimiters) {
  const size_t comma = delimiters.find(',');
  const std::string open(delimiters.substr(0, comma));
  const std::string close(comma == std::string_view::npos ? std::string_view{} : delimiters.substr(comma + 1));
  std::vector<std::string> found;
  // The expansion is used only for its callback, which records each expression and returns an
  // empty replacement; the expanded text is thrown away.
  vqxExpandBrackets(text, open, close, [&found](std::string_view e) {
    found.emplace_back(e);
    return std::string();
  });
  return found;
}

std::vector<TvqxFormatPreset> vqxFormatPresets(int kind) {
  static constexpr std::string_view kKeys[] = {"", "fkNumber", "fkDateTime", "fkBoolean"};
  std::vector<TvqxFormatPreset> presets;
  if (kind < 1 || kind > 3) return presets;
  for (int i = 1; i <= 10; ++i) {
    const std::string key = std::string(kKeys[kind]) + std::to_string(i);
    // Keys run from 1 to 10, as in "fkNumber1". A missing entry or one without a semicolon is
    // skipped and does not end the search, so a preset's place in the result need not match its
    // key's number.
    if (!vqxResources().Contains(key)) continue;
    const std::string text = vqxResources().Get(key);
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) continue;
    // The split is at the first semicolon, so a format may contain further ones.
    presets.push_back({text.substr(0, semicolon), text.substr(semicolon + 1)});
  }
  return presets;
}

const std::vector<std::string>& vqxSystemTextVariables() {
  static const std::vector<std::string> list = {"[DATE]",  "[TIME]", "[PAGE#]", "[TOTALPAGES#]",
                                                "[PAGE#] of [TOTALPAGES#]", "[LINE#]"};
  return list;
}

std::string vqxAggregateText(const TvqxAggregateChoice& c) {
  std::string text = c.Function + "(";
  // COUNT takes only the band and the flags, so any expression or field chosen for it is ignored.
  if (c.Function != "COUNT") {
    text += c.Expression.empty() ? "<" + c.DataSet + ".\"" + c.Field + "\">" : c.Expression;
    text += ",";
  }
  text += c.Band;
  // The flags add up to one number: 1 for invisible, 2 for running total, 3 for both. Zero is left
  // out, so a plain sum ends right after the band.
  const int flags = (c.CountInvisible ? 1 : 0) + (c.RunningTotal ? 2 : 0);
  if (flags) text += "," + std::to_string(flags);
  return text + ")";
}

TvqxSystemTextMode vqxSystemTextModeOf(std::string_view text) {
  const auto& list = vqxSystemTextVariables();
  if (std::find(list.begin(), list.end(), text) != list.end()) return TvqxSystemTextMode::Variable;
  return text.empty() ? TvqxSystemTextMode::Variable : TvqxSystemTextMode::Text;
}

bool vqxSplitFieldCondition(const TvqxReport& report, std::string_view condition, std::string& dataSet,
                            std::string& field) {
  const size_t dot = condition.find(".\"");
  // The length test rejects A." where the final quote is also the opening one; the name's length
  // below would otherwise wrap around to a huge value.
  if (dot == std::string_view::npos || !condition.ends_with('"') || condition.size() < dot + 3) return false;
  const std::string alias(condition.substr(0, dot));
  // For Orders."Region" the dot is at 6 and the size is 15, so the name is the 6 characters from
  // position 8.
  const std::string name(condition.substr(dot + 2, condition.size() - dot - 3));
  TvqxDataSet* ds = report.GetDataset(alias);
  if (!ds || name.find('"') != std::string::npos) return false;
  StringList fields;
  try {
    ds->GetFieldList(fields);
  } catch (const std::exception&) {
    // A data set that cannot list its fields makes the condition count as an ordinary expression,
    // and the output arguments stay untouched, as on the other failures.
    return false;
  }
  if (fields.IndexOf(name) < 0) return false;
  dataSet = alias;
  field = name;
  return true;
}

std::string vqxFieldCondition(std::string_view dataSet, std::string_view field) {
  return std::string(dataSet) + ".\"" + std::string(field) + "\"";
}

StringList vqxVariablesToList(const TvqxVariables& variables) {
  StringList lines;
  for (size_t i = 0; i < variables.Count(); ++i) {
    const std::string& name = variables[i].Name;
    // A category's name begins with a blank; in the list it is the variables that do.
    lines.Add(name.starts_with(' ') ? name.substr(1) : " " + name);
  }
  return lines;
}

void vqxVariablesFromList(TvqxVariables& variables, const StringList& lines) {
  std::vector<std::pair<std::string, Variant>> kept;
  // The values have to be copied before Clear() empties the collection. They are found again by
  // exact name, so a variable renamed in the list starts over with an empty string.
  for (size_t i = 0; i < variables.Count(); ++i) kept.emplace_back(variables[i].Name, variables[i].Value);
  variables.Clear();
  for (const std::string& line : lines) {
    if (TrimView(line).empty()) continue;
    const bool variable = line.starts_with(' ');
    const std::string name = variable ? std::string(TrimView(line)) : " " + std::string(TrimView(line));
    TvqxVariable& v = variables.AddVariable();
    v.Name = name;
    const auto old = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == name; });
    v.Value = old != kept.end() ? old->second : Variant("");
  }
}

std::string vqxUniqueVariableName(const TvqxVariables& variables, std::string_view base) {
  // With Total and Total1 taken, the base Total yields Total2.
  if (variables.IndexOf(base) < 0) return std::string(base);
  for (int i = 1;; ++i) {
    std::string name = std::string(base) + std::to_string(i);
    if (variables.IndexOf(name) < 0) return name;
  }
}

std::string vqxRenameVariable(TvqxVariables& variables, const std::string& oldName, std::string_view newName) {
  const std::ptrdiff_t at = variables.IndexOf(oldName);
  const std::string_view trimmed = TrimView(newName);
  // An unknown old name or a blank new one also returns an empty text, so an empty answer alone
  // does not prove that a rename happened.
  if (at < 0 || trimmed.empty()) return {};
  const std::string name = (oldName.starts_with(' ') ? " " : "") + std::string(trimmed);
  if (name == oldName) return {};
  const std::ptrdiff_t other = variables.IndexOf(name);
  // A lookup that finds the entry being renamed is no duplicate, hence the comparison of
  // positions.
  if (other >= 0 && other != at) return vqxResources().Get("vaDupName");
  variables[static_cast<size_t>(at)].Name = name;
  return {};
}

std::string vqxEvaluateText(TvqxReport& report, std::string_view expression, bool& failed) {
  failed = false;
  // A blank expression returns at once, without compiling the script, and does not count as a
  // failure.
  if (TrimView(expression).empty()) return {};
  const StringList errors = report.Errors();
  try {
    // The script's own functions are there to call once it compiles.
    if (!report.PrepareScript()) {
      failed = true;
      // The message must be taken before the next line puts the saved error list back, which would
      // wipe it out.
      std::string why = report.Errors().JoinedText();
      report.Errors() = errors;
      return why;
    }
    const Variant value = report.Calc(expression);
    return value.IsNull() ? std::string("Null") : value.ToString();
  } catch (const std::exception& e) {
    failed = true;
    report.Errors() = errors;
    return e.what();
  }
}

}  // namespace vqx
