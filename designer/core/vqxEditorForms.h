#pragma once
// The texts the designer's editor dialogs produce, apart from their windows: an expression put
// into a text between the object's delimiters, the aggregate and system-variable texts of the
// system text editor, a group's condition split into data set and field and back, and the
// variables editor's plain-list form.

#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"

namespace vqx {

class TvqxReport;
class TvqxVariables;

// The expression as the text editor inserts it: a lone field reference loses its angle
// brackets, and the delimiters ("[,]") go around it.
std::string vqxExpressionInsertText(std::string_view expression, std::string_view delimiters);

// The bracketed expressions of a text, in order.
std::vector<std::string> vqxTextExpressions(std::string_view text, std::string_view delimiters);

// The predefined formats of a kind (numbers, dates, booleans): a sample and its format string.
struct TvqxFormatPreset {
  std::string Sample, Format;
};
std::vector<TvqxFormatPreset> vqxFormatPresets(int kind);

// The system variables the system text editor offers.
const std::vector<std::string>& vqxSystemTextVariables();

struct TvqxAggregateChoice {
  std::string Function = "SUM";  // SUM, MIN, MAX, AVG, COUNT
  std::string Expression;        // when given, used instead of the field
  std::string DataSet, Field;
  std::string Band;
  bool CountInvisible = false;
  bool RunningTotal = false;
};
// "SUM(<Orders."Amount">,MasterData1)", "COUNT(MasterData1,3)".
std::string vqxAggregateText(const TvqxAggregateChoice& choice);

enum class TvqxSystemTextMode { Variable, Aggregate, Text };
// The mode the editor opens in for the object's text (without its final line break).
TvqxSystemTextMode vqxSystemTextModeOf(std::string_view text);

// A group condition that names a field of a known data set ('Alias."Field"'), split; false
// for any other condition (an expression).
bool vqxSplitFieldCondition(const TvqxReport& report, std::string_view condition, std::string& dataSet,
                            std::string& field);
std::string vqxFieldCondition(std::string_view dataSet, std::string_view field);

// The variables as plain lines (categories by name, variables with one leading blank) and
// back; variables that existed keep their values.
StringList vqxVariablesToList(const TvqxVariables& variables);
void vqxVariablesFromList(TvqxVariables& variables, const StringList& lines);
// "Evaluate": the value of `expression` in the report (its script compiled, so that its
// functions may be called) as text, or the error's message with `failed` set; the report's
// error list is left as it was.
std::string vqxEvaluateText(TvqxReport& report, std::string_view expression, bool& failed);

// A name not used in `variables`: `base`, else `base` followed by a number.
std::string vqxUniqueVariableName(const TvqxVariables& variables, std::string_view base);
// Renames the variable or category `oldName` to `newName` as the tree shows it (a category
// keeps its leading blank); a name another entry has is refused with "Duplicate name", an
// empty one with nothing. Answers the refusal (empty when renamed or unchanged).
std::string vqxRenameVariable(TvqxVariables& variables, const std::string& oldName, std::string_view newName);

}  // namespace vqx
