// The texts the editor dialogs write: inserted expressions, aggregates, group conditions and
// the variables list.

#include <gtest/gtest.h>

#include "designer/core/vqxEditorForms.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxVariables.h"

namespace vqx::test {
namespace {

// The functions behind the editor dialogs are called directly, without opening a dialog, and their
// texts are compared with literals. Most cases need only strings or a small choice structure.
// Splitting a group condition and evaluating an expression also need a report, because the first
// looks up its data sets and the second runs against its script. Each test makes its own objects,
// so their order does not matter.
TEST(EditorForms, ExpressionsGoBetweenTheDelimitersAndALoneFieldLosesItsBrackets) {
  struct Case {
    const char* Expression;
    const char* Delimiters;
    const char* Inserted;
  };
  // The delimiters come as opening, comma, closing. Angle brackets are dropped only if one pair
  // encloses the whole expression: "<a> + <b>" also starts with < and ends with >, and cutting
  // both ends would leave "a> + <b".
  for (const Case& c : {Case{"<Orders.\"Amount\">", "[,]", "[Orders.\"Amount\"]"},
                        Case{"<a> + <b>", "[,]", "[<a> + <b>]"}, Case{"Date", "<%,%>", "<%Date%>"},
                        Case{"<Page#>", "[,]", "[Page#]"}}) {
    EXPECT_EQ(vqxExpressionInsertText(c.Expression, c.Delimiters), c.Inserted) << c.Expression;
  }
}

TEST(EditorForms, ExpressionsOfATextAndThePresetFormats) {
  // The brackets inside the quoted strings belong to the expression. Ending at the first ] would
  // cut the IIF call short.
  EXPECT_EQ(vqxTextExpressions("Total: [SUM(<a>)] of [IIF(<b> > 0, '[', ']')]", "[,]"),
            (std::vector<std::string>{"SUM(<a>)", "IIF(<b> > 0, '[', ']')"}));
  EXPECT_TRUE(vqxTextExpressions("no expressions", "[,]").empty());
  const std::vector<TvqxFormatPreset> numbers = vqxFormatPresets(1);
  // The entry at index 1 is read next, so a short list has to end the test here.
  ASSERT_GE(numbers.size(), 4u);
  EXPECT_EQ(numbers[1].Sample, "1234.50");
  EXPECT_EQ(numbers[1].Format, "%2.2f");
  EXPECT_EQ(vqxFormatPresets(3)[1].Format, "No,Yes");
  EXPECT_TRUE(vqxFormatPresets(0).empty()) << "text has no presets";
}

TEST(EditorForms, AggregateTexts) {
  // Function is left alone here, and the result shows that it starts as SUM.
  TvqxAggregateChoice sum;
  sum.DataSet = "Orders";
  sum.Field = "Amount";
  sum.Band = "MasterData1";
  EXPECT_EQ(vqxAggregateText(sum), "SUM(<Orders.\"Amount\">,MasterData1)");
  TvqxAggregateChoice count;
  count.Function = "COUNT";
  count.Band = "MasterData1";
  EXPECT_EQ(vqxAggregateText(count), "COUNT(MasterData1)") << "no comma, no flags";
  // The flags add up in the last argument: CountInvisible is 1 and RunningTotal is 2, together 3.
  // With neither set the argument is left out.
  count.CountInvisible = count.RunningTotal = true;
  EXPECT_EQ(vqxAggregateText(count), "COUNT(MasterData1,3)");
  TvqxAggregateChoice expr = sum;
  expr.Function = "MAX";
  // DataSet and Field are still filled from the copy of sum, but a given Expression takes their
  // place.
  expr.Expression = "<Orders.\"Amount\"> * 2";
  expr.RunningTotal = true;
  EXPECT_EQ(vqxAggregateText(expr), "MAX(<Orders.\"Amount\"> * 2,MasterData1,2)");
  EXPECT_EQ(vqxSystemTextModeOf("[PAGE#] of [TOTALPAGES#]"), TvqxSystemTextMode::Variable);
  EXPECT_EQ(vqxSystemTextModeOf("Hello"), TvqxSystemTextMode::Text);
  EXPECT_EQ(vqxSystemTextModeOf(""), TvqxSystemTextMode::Variable);
}

TEST(EditorForms, GroupConditionsSplitOnlyForKnownFields) {
  vqxRegisterReportClasses();
  TvqxReport report;
  auto* ds = new TvqxUserDataSet(&report);
  ds->SetName("Orders");
  ds->Fields().Add("Region");
  // The split succeeds only for a field it can find in the report's data sets, so the set needs
  // its name, its field and this registration.
  report.DataSets().AddDataSet(ds);
  std::string set, field;
  ASSERT_TRUE(vqxSplitFieldCondition(report, "Orders.\"Region\"", set, field));
  EXPECT_EQ(set, "Orders");
  EXPECT_EQ(field, "Region");
  EXPECT_FALSE(vqxSplitFieldCondition(report, "Orders.\"Nowhere\"", set, field));
  // A known field inside a function call is not enough; the whole condition must be the field.
  EXPECT_FALSE(vqxSplitFieldCondition(report, "Copy(<Orders.\"Region\">, 1, 1)", set, field));
  EXPECT_EQ(vqxFieldCondition("Orders", "Region"), "Orders.\"Region\"");
}

TEST(EditorForms, TheVariablesListKeepsValuesAndCategories) {
  TvqxVariables vars;
  auto add = [&](const char* name, const char* value) {
    TvqxVariable& v = vars.AddVariable();
    v.Name = name;
    v.Value = Variant(value);
  };
  // Variables mark a category with a leading blank, while the list indents the variables instead:
  // " Totals" becomes "Totals" and "Sum" becomes " Sum".
  add(" Totals", "");
  add("Sum", "<Orders.\"Amount\">");
  StringList lines = vqxVariablesToList(vars);
  EXPECT_EQ(lines, (StringList{"Totals", " Sum"}));
  lines.Add(" Count");
  lines.Add("Other");
  // The variables are rebuilt from the lines, and values are carried over by name. Sum keeps its
  // expression, and the new Count starts empty.
  vqxVariablesFromList(vars, lines);
  ASSERT_EQ(vars.Count(), 4u);
  EXPECT_EQ(vars[0].Name, " Totals") << "a category keeps its leading blank";
  EXPECT_EQ(vars[1].Value.ToString(), "<Orders.\"Amount\">") << "an old variable keeps its value";
  EXPECT_EQ(vars[2].Value.ToString(), "");
  EXPECT_EQ(vars[3].Name, " Other");
  EXPECT_EQ(vqxUniqueVariableName(vars, "Sum"), "Sum1");
  EXPECT_EQ(vqxUniqueVariableName(vars, "New Variable"), "New Variable");
}

TEST(EditorForms, EvaluateGivesAValueOrTheMessageAndLeavesTheErrorListAsItWas) {
  vqxRegisterReportClasses();
  TvqxReport report;
  report.ScriptText().SetText("function Twice(x: Integer): Integer; begin Result := x * 2 end; begin end.");
  // Starting from true shows that a successful call resets the flag itself.
  bool failed = true;
  // The expression can call functions of the report's script: 21 * 2 + 0.5 is 42.5.
  EXPECT_EQ(vqxEvaluateText(report, "Twice(21) + 0.5", failed), "42.5");
  EXPECT_FALSE(failed);
  EXPECT_EQ(vqxEvaluateText(report, "Null", failed), "Null");
  const std::string message = vqxEvaluateText(report, "Twice(", failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(message.find("Twice("), std::string::npos) << message;
  EXPECT_TRUE(report.Errors().Empty());
  report.ScriptText().SetText("begin x := ; end.");
  // The expression is valid by itself, so the failure can only come from the script.
  vqxEvaluateText(report, "1", failed);
  EXPECT_TRUE(failed) << "a script that does not compile says so";
  EXPECT_TRUE(report.Errors().Empty());
}

}  // namespace
}  // namespace vqx::test
