// The designer's plain dialogs over one object on the offscreen platform (the data set
// dialogs, the tab order, the picture): what each shows, what OK writes and that Cancel writes nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "base/vqxStream.h"
#include "designer/dialogs/vqxDataSetDialogs.h"
#include "designer/dialogs/vqxPictureEditorForm.h"
#include "designer/dialogs/vqxTabOrderForm.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Each dialog is constructed over a real object, driven through its widgets and closed with reject
// or accept; the object is then read to see what was written. Edits stay in the dialog until
// accept, so the cancelled rounds must leave the object as it was. The fixture supplies CSV tables
// in a temporary folder for the data set dialogs, while the tab order and picture tests build
// their own objects. Dialogs are shown only to take a screenshot.
class DataSetDialogs : public ::testing::Test {
protected:
  // A CSV table of `columns` (comma separated) named `name` in the report.
  std::unique_ptr<TvqxCSVTable> Table(const std::string& name, const std::string& columns) {
    // The file holds just the header line, which is enough, since the dialogs need field names and
    // no rows.
    WriteFileBytes(folder.File(name + ".csv"), columns + "\r\n");
    // The table is created without an owner, so the returned pointer alone keeps it alive. A
    // dialog over it must not outlive it.
    auto table = std::make_unique<TvqxCSVTable>(nullptr);
    table->SetUserName(name);
    table->SetFilePath(folder.File(""));
    table->SetTableName(name + ".csv");
    return table;
  }
  // A fixture member is destroyed after the test body's locals, so the folder outlives the tables
  // that read from it.
  TempFolder folder;
};

TEST_F(DataSetDialogs, EditAliasesRenamesHidesAndNamesTheDataSet) {
  auto people = Table("People", "id,name,city");
  {
    // The first dialog is confined to this scope, so the next one is built from the data set again
    // and not from the cancelled edit.
    TvqxAliasesEditorForm dialog(*people);
    ASSERT_EQ(dialog.Fields().rowCount(), 3);
    dialog.Fields().item(1, 1)->setText("Customer");
    dialog.reject();
  }
  EXPECT_TRUE(people->FieldAliases().Empty()) << "Cancel writes nothing";

  TvqxAliasesEditorForm dialog(*people);
  EXPECT_EQ(dialog.Fields().item(0, 0)->text(), "id");
  EXPECT_EQ(dialog.Fields().item(0, 0)->checkState(), Qt::Checked) << "no lines: every field shown";
  dialog.Fields().item(0, 0)->setCheckState(Qt::Unchecked);
  dialog.Fields().item(1, 1)->setText("Customer");
  dialog.UserName().setText("");
  // The test calls accept() directly, which does not go through the button, so the check for an
  // empty alias has to look at the button's state.
  auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  EXPECT_FALSE(ok->isEnabled()) << "a data set needs an alias";
  dialog.UserName().setText("Customers");
  EXPECT_TRUE(ok->isEnabled());
  dialog.show();
  SaveScreenshot(dialog, "dialog-edit-aliases");
  dialog.accept();
  EXPECT_EQ(people->UserName(), "Customers");
  // Each line is field=alias, and a leading minus marks a hidden field. The unticked id is kept as
  // "-id=id", so it can be shown again later, but GetFieldList leaves it out.
  EXPECT_EQ(people->FieldAliases(), (StringList{"-id=id", "name=Customer", "city=city"}));
  StringList visible;
  people->GetFieldList(visible);
  EXPECT_EQ(visible, (StringList{"Customer", "city"})) << "the report sees what the dialog showed";
}

TEST_F(DataSetDialogs, TheParametersEditorSetsTypesAndExpressions) {
  TvqxSQLiteQuery query(nullptr);
  // The parameters come from the :name markers in the SQL, in order of appearance, so row 0 is
  // least and row 1 is day.
  query.SetSQL("select * from orders where total > :least and day = :day");
  TvqxParamsEditorForm dialog(query);
  ASSERT_EQ(dialog.Params().rowCount(), 2);
  EXPECT_EQ(dialog.Params().item(0, 0)->text(), "least");
  // The type cell holds a combo box instead of an item. The cast is unchecked and relies on column
  // 1 having that widget in every row.
  static_cast<QComboBox*>(dialog.Params().cellWidget(0, 1))->setCurrentText("ftFloat");
  dialog.Params().item(0, 2)->setText("<Limit>");
  static_cast<QComboBox*>(dialog.Params().cellWidget(1, 1))->setCurrentText("ftDate");
  dialog.show();
  SaveScreenshot(dialog, "dialog-parameters");
  dialog.accept();
  EXPECT_EQ(query.ParamByName("least").DataType(), ftFloat);
  EXPECT_EQ(query.ParamByName("least").Expression(), "<Limit>");
  EXPECT_EQ(query.ParamByName("day").DataType(), ftDate);
  EXPECT_EQ(query.ParamByName("day").Expression(), "");
}

TEST_F(DataSetDialogs, TheMasterDetailLinkPairsFieldsOfBothSides) {
  auto customers = Table("Customers", "No,Name");
  auto orders = Table("Orders", "OrderNo,CustNo,Total");
  // The master must be set before the dialog is built, because the dialog lists the master's
  // fields beside those of the detail table.
  orders->SetMasterDataSet(customers.get());
  TvqxMasterDetailForm dialog(*orders);
  ASSERT_EQ(dialog.DetailFields().count(), 3);
  ASSERT_EQ(dialog.MasterFields().count(), 2);
  // AddLink pairs the current rows of both lists: detail row 1 is CustNo and master row 0 is No.
  // The list shows the pair as "CustNo -> No", while the table stores it as "CustNo=No".
  dialog.DetailFields().setCurrentRow(1);
  dialog.MasterFields().setCurrentRow(0);
  dialog.AddLink();
  ASSERT_EQ(dialog.Links().count(), 1);
  EXPECT_EQ(dialog.Links().item(0)->text(), "CustNo -> No");
  dialog.show();
  SaveScreenshot(dialog, "dialog-master-detail");
  dialog.accept();
  EXPECT_EQ(orders->MasterFields(), "CustNo=No");

  TvqxMasterDetailForm again(*orders);
  EXPECT_EQ(again.Links().count(), 1) << "the link it has is shown";
  // This empties only the dialog's list; the table keeps its link because the dialog is rejected.
  again.ClearLinks();
  again.reject();
  EXPECT_EQ(orders->MasterFields(), "CustNo=No") << "Cancel writes nothing";
}

TEST(TabOrder, UpAndDownReorderTheDialogPagesControlsOnOk) {
  TvqxReport report;
  auto* page = new TvqxDialogPage(&report);
  // The order of creation gives the page's first object order, which the dialog lists and
  // rewrites.
  for (const char* name : {"First", "Second", "Third"}) {
    auto* c = new TvqxSQLiteDatabase(&report);
    c->SetParent(page);
    c->SetName(name);
  }
  // The lambda reads the page anew on each call, so it can be used before and after OK.
  const auto names = [&] {
    std::vector<std::string> out;
    for (TvqxComponent* c : page->Objects()) out.push_back(c->Name());
    return out;
  };
  {
    TvqxTabOrderForm dialog(*page);
    dialog.List().setCurrentRow(2);
    dialog.MoveUp();
    dialog.reject();
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"First", "Second", "Third"})) << "Cancel keeps the order";
  TvqxTabOrderForm dialog(*page);
  dialog.List().setCurrentRow(2);
  // The current row follows the moved entry, so repeated calls carry Third from row 2 to row 0,
  // and the extra call changes nothing. The list is then Third, First, Second, and moving row 1
  // down gives Third, Second, First.
  dialog.MoveUp();
  dialog.MoveUp();
  dialog.MoveUp();  // at the top already
  dialog.List().setCurrentRow(1);
  dialog.MoveDown();
  EXPECT_EQ(dialog.List().item(0)->text(), "Third");
  dialog.show();
  SaveScreenshot(dialog, "dialog-tab-order");
  dialog.accept();
  EXPECT_EQ(names(), (std::vector<std::string>{"Third", "Second", "First"}));
}

TEST(PictureEditor, LoadsOrClearsAndSetsTheFittingOnOkOnly) {
  TempFolder folder;
  // A red and a blue pixel.
  WriteFileBytes(folder.File("two.png"),
                 std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
                             "\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63"
                             "\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44"
                             "\xae\x42\x60\x82",
                             70));
  WriteFileBytes(folder.File("broken.png"), "not a picture");
  TvqxPictureView view(nullptr);
  {
    // The dialog takes the picture property to edit and the view whose fitting options it sets.
    TvqxPictureEditorForm dialog(view.PictureProperty(), &view);
    ASSERT_TRUE(dialog.LoadFile(QString::fromStdString(folder.File("two.png"))));
    dialog.reject();
  }
  EXPECT_TRUE(view.GetPicture().Empty()) << "Cancel writes nothing";
  TvqxPictureEditorForm dialog(view.PictureProperty(), &view);
  // A failed load leaves the dialog usable: the same dialog loads a good file next.
  EXPECT_FALSE(dialog.LoadFile(QString::fromStdString(folder.File("broken.png"))));
  EXPECT_FALSE(dialog.Message().text().isEmpty()) << "the reason is shown";
  ASSERT_TRUE(dialog.LoadFile(QString::fromStdString(folder.File("two.png"))));
  // Working is the dialog's own picture, and the view receives it only with accept.
  EXPECT_EQ(dialog.Working().Width(), 2);
  dialog.Stretched().setChecked(false);
  dialog.Center().setChecked(true);
  dialog.show();
  SaveScreenshot(dialog, "dialog-picture");
  dialog.accept();
  EXPECT_EQ(view.GetPicture().Width(), 2);
  EXPECT_FALSE(view.Stretched());
  EXPECT_TRUE(view.Center());
  TvqxPictureEditorForm again(view.PictureProperty(), &view);
  // Clearing also waits for OK; only after accept is the view's picture empty.
  again.ClearPicture();
  again.accept();
  EXPECT_TRUE(view.GetPicture().Empty());
}

}  // namespace
}  // namespace vqx::test
