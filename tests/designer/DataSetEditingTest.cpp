// What the data set dialogs write: field aliases from rows, master-detail pairs, query
// parameters; and renaming in the variables editor.

#include <gtest/gtest.h>

#include "base/vqxStream.h"
#include "db/vqxCSVTable.h"
#include "designer/core/vqxDataSetEditing.h"
#include "designer/core/vqxEditorForms.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxVariables.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

using Rows = std::vector<TvqxAliasRow>;

// Each expected row holds the field name, its alias and whether it is shown. A line reads
// name=alias and a leading minus hides the field, so "-id=id" gives {"id", "id", false}. In the
// last case "city=Town" loses to the earlier " city ", and "=nothing" names no field.
TEST(DataSetEditing, AliasRowsShowEveryFieldAndGiveBackTheLinesTheDataSetReads) {
  const std::vector<std::string> fields{"id", "name", "city"};
  struct Case {
    const char* Label;
    StringList Lines;
    Rows Expected;
  } cases[] = {
      {"no lines: every field shown as itself", {}, {{"id", "id", true}, {"name", "name", true}, {"city", "city", true}}},
      {"lines first, in their order; fields they leave out are hidden",
       {"name=Customer", "-id=id"},
       {{"name", "Customer", true}, {"id", "id", false}, {"city", "city", false}}},
      {"a line without an alias names the field itself; blanks and repeats dropped",
       {" city ", "city=Town", "=nothing"},
       {{"city", "city", true}, {"id", "id", false}, {"name", "name", false}}},
  };
  for (const Case& c : cases) {
    const Rows rows = vqxAliasRows(c.Lines, fields);
    EXPECT_EQ(rows, c.Expected) << c.Label;
  }
  EXPECT_EQ(vqxAliasLines({{"id", "id", true}, {"name", "name", true}}), StringList{})
      << "every field as itself needs no lines";
  // One renamed or hidden row ends the shortcut above: the rows are then written out, hidden ones
  // with a minus.
  EXPECT_EQ(vqxAliasLines({{"id", "No", true}, {"name", "name", false}}), (StringList{"id=No", "-name=name"}));
  // What the lines give back reads as the same rows.
  const Rows edited{{"name", "Customer", true}, {"id", "Key", false}, {"city", "city", true}};
  // "city" keeps its own name, yet it needs a line here: left out of a list that is not empty, it
  // would read back as hidden.
  EXPECT_EQ(vqxAliasRows(vqxAliasLines(edited), fields), edited);
}

TEST(DataSetEditing, TheDatabaseFieldsOfAClosedTableAreItsColumns) {
  TempFolder folder;
  const std::string csv = folder.File("people.csv");
  WriteFileBytes(csv, "id,name\r\n1,Ann\r\n");
  TvqxCSVTable table(nullptr);
  table.SetFilePath(folder.File(""));
  table.SetTableName("people.csv");
  EXPECT_EQ(vqxDatabaseFieldNames(table), (std::vector<std::string>{"id", "name"}));
  EXPECT_FALSE(table.CSV().Active()) << "reading the columns opens nothing";
  // The same table object is asked again under a new name, so columns kept from people.csv would
  // show up here.
  table.SetTableName("missing.csv");
  EXPECT_EQ(vqxDatabaseFieldNames(table), std::vector<std::string>{}) << "a table that cannot be read has none";
}

// Blanks around names go, and so do pieces without two filled sides: the empty one between the
// semicolons, "bad", "=x" and "y=".
TEST(DataSetEditing, MasterDetailPairs) {
  EXPECT_EQ(vqxParseFieldLinks(" CustNo = No ;; Region=Area;bad;=x;y="),
            (std::vector<TvqxFieldLink>{{"CustNo", "No"}, {"Region", "Area"}}));
  EXPECT_EQ(vqxFieldLinksText({{"CustNo", "No"}, {"Region", "Area"}}), "CustNo=No;Region=Area");
  EXPECT_EQ(vqxFieldLinksText({}), "");
}

TEST(DataSetEditing, ParameterRowsWriteTypesAndExpressionsOrNothing) {
  TvqxSQLiteQuery q(nullptr);
  q.SetSQL("select * from t where a = :from or b = :from and c < :to");
  std::vector<TvqxParamRow> rows = vqxParamRows(q);
  // Two names but three markers: ":from" stands twice in the text and gets a row for each place,
  // so rows 0 and 1 are "from" and row 2 is "to".
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (TvqxParamRow{"from", "ftUnknown", ""}));
  rows[1].DataType = "ftInteger";
  rows[1].Expression = "<Rate>";
  // The bad type sits in the last row, behind a valid edit in row 1. That row 1 is still unwritten
  // afterwards shows that the rows are checked before the first is stored.
  rows[2].DataType = "ftNoSuchType";
  EXPECT_EQ(vqxApplyParamRows(q, rows), "Parameter \"to\": unknown type \"ftNoSuchType\"");
  EXPECT_EQ(q.Params()[1].Expression(), "") << "a refused edit writes nothing";
  rows[2].DataType = "ftDate";
  EXPECT_EQ(vqxApplyParamRows(q, rows), "");
  EXPECT_EQ(q.Params()[0].Expression(), "") << "each marker's row is its own";
  EXPECT_EQ(q.Params()[1].DataType(), ftInteger);
  EXPECT_EQ(q.Params()[1].Expression(), "<Rate>");
  EXPECT_EQ(q.Params()[2].DataType(), ftDate);
}

// A leading blank in the stored name marks a category.
TEST(DataSetEditing, RenamingAVariableRefusesANameTakenAndKeepsACategorysBlank) {
  TvqxVariables vars;
  for (const char* name : {" Totals", "Sum", "Count"}) vars.AddVariable().Name = name;
  EXPECT_EQ(vqxRenameVariable(vars, "Sum", "Count"), "Duplicate name");
  EXPECT_EQ(vars[1].Name, "Sum");
  // "Sum" is a plain variable, so the blanks typed around the new name are trimmed and cannot turn
  // it into a category.
  EXPECT_EQ(vqxRenameVariable(vars, "Sum", " Total "), "");
  EXPECT_EQ(vars[1].Name, "Total");
  EXPECT_EQ(vqxRenameVariable(vars, " Totals", "Sums"), "");
  EXPECT_EQ(vars[0].Name, " Sums") << "a category keeps its leading blank";
  EXPECT_EQ(vqxRenameVariable(vars, "Count", ""), "");
  EXPECT_EQ(vars[2].Name, "Count") << "an empty name changes nothing";
}

}  // namespace
}  // namespace vqx::test
