// The DB cross-tab in the designer: its editor dialog builds a working cross-tab from the
// data set's fields, refuses settings that make none, and Edit... finds it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxUndoBuffer.h"
#include "designer/vqxObjectDialogs.h"
#include "objects/crosstab/design/vqxCrossDesign.h"
#include "objects/crosstab/design/vqxDBCrossEditorForm.h"
#include "objects/crosstab/vqxCross.h"
#include "tests/engine/EngineFixture.h"

namespace vqx {
namespace {

class CrossDesign : public test::EngineReport {
protected:
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterCrossTabDesign();
    vqxRegisterCrossTabForms();
  }
  void SetUp() override {
    EngineReport::SetUp();
    // The column order gives the row numbers the tests select in the field list: region 0, month
    // 1, amount 2. East/Jan occurs twice, so a sum has something to add up.
    Csv("Sales", "region,month,amount\nEast,Jan,10\nEast,Feb,20\nWest,Jan,5\nEast,Jan,7\n");
    auto* title = Band<TvqxReportTitle>("ReportTitle1", 0, 200);
    cross = new TvqxDBCrossView(title);
    cross->SetName("DBCross1");
    cross->SetBounds(0, 0, 400, 100);
    // session is a member, built before the title and the cross-tab exist, so it has to read the
    // report again once they are in place.
    session.ReloadReport();
  }
  TvqxDesignSession session{report};
  TvqxDBCrossView* cross = nullptr;
};

TEST_F(CrossDesign, TheEditorBuildsACrossTabFromTheFieldsItOffers) {
  ASSERT_NE(vqxFindObjectDialog(*cross), nullptr) << "Edit... opens the editor";
  TvqxDBCrossEditorForm form(session, *cross);
  EXPECT_EQ(form.DataSet().currentText(), "Sales");
  ASSERT_EQ(form.Fields().count(), 3);
  EXPECT_FALSE(form.Ok().isEnabled()) << "no cell yet";
  EXPECT_EQ(form.Message().text(), "Add a cell field");

  using F = TvqxDBCrossEditorForm;
  const auto add = [&](int field, F::TvqxCrossList to) {
    form.Fields().setCurrentRow(field);
    form.AddTo(to);
  };
  add(0, F::clRows);
  add(1, F::clColumns);
  add(2, F::clCells);
  // The same field goes in twice on purpose: it makes two cell levels that can carry different
  // functions.
  add(2, F::clCells);
  ASSERT_TRUE(form.Ok().isEnabled());
  // The second cell level counts instead of adding up.
  form.List(F::clCells).setCurrentRow(1);
  ASSERT_EQ(form.Choice().count(), 6);
  // QComboBox emits activated only for a user's choice, so the test emits it itself. The enum
  // value serves as the index, which ties the order of the choices to the enum.
  emit form.Choice().activated(cfCount);
  form.List(F::clCells).setCurrentRow(0);
  // The first level must still be a sum: the choice made for level 1 may not spill over.
  EXPECT_EQ(form.Choice().currentIndex(), cfSum);
  const size_t undo = session.UndoBuffer().UndoCount();
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The data set, three field lists and the cell function are all set by accept, yet one undo has
  // to take them back together.
  EXPECT_EQ(session.UndoBuffer().UndoCount(), undo + 1) << "one change";

  EXPECT_EQ(cross->GetRowFields().Text(), "region\r\n");
  EXPECT_EQ(cross->CellLevels(), 2);
  EXPECT_EQ(cross->CellFunctions(1), cfCount);
  ASSERT_NE(cross->DataSet(), nullptr);
  report.SetIsDesigning(false);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::string page = Pages().at(0);
  EXPECT_NE(page.find("37"), std::string::npos) << page;  // East, Jan + Feb: 10 + 20 + 7
}

TEST_F(CrossDesign, RemovingTheLastCellRefusesAgainAndCancelChangesNothing) {
  TvqxDBCrossEditorForm form(session, *cross);
  form.Fields().setCurrentRow(2);
  form.AddTo(TvqxDBCrossEditorForm::clCells);
  EXPECT_TRUE(form.Ok().isEnabled());
  form.List(TvqxDBCrossEditorForm::clCells).setCurrentRow(0);
  form.RemoveFrom(TvqxDBCrossEditorForm::clCells);
  EXPECT_FALSE(form.Ok().isEnabled());
  // Edits stay in the dialog until accept, so after reject the cross-tab still has no cell fields
  // and no data set.
  form.reject();
  EXPECT_EQ(cross->GetCellFields().Count(), 0u);
  EXPECT_EQ(cross->DataSet(), nullptr);
}

}  // namespace
}  // namespace vqx
