// The table in the designer window on the offscreen platform, driven by mouse and keys: cells
// are selected by clicks and drags, a grid line is dragged, a cell's text is edited where it
// stands (Ctrl+Enter keeps it, Escape drops it), and undo walks back to the opened file byte
// for byte. A screenshot of the window with the table selected goes to the build folder.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "base/vqxStream.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "designer/vqxDesignPageView.h"
#include "designer/vqxDesignerForm.h"
#include "engine/vqxEngine.h"
#include "objects/table/design/vqxTableDesign.h"
#include "objects/table/vqxTable.h"
#include "output/vqxOutputRegistration.h"
#include "platform/vqxUiService.h"
#include "preview/vqxInPlaceHostWidget.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "tests/support/DesignerDriving.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

class TableDesignerForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
    vqxRegisterTableDesign();
  }
  void SetUp() override {
    templ = folder.File("table.vq3");
    TvqxReport source;
    auto* page = new TvqxReportPage(&source);
    page->SetName("Page1");
    page->SetDefaults();
    auto* title = new TvqxReportTitle(&source);
    title->SetParent(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 20, 718, 160);
    auto* table = new TvqxTableObject(&source);
    table->SetParent(title);
    table->SetName("Prices");
    table->SetLeft(40);
    table->SetTop(30);
    table->SetColumnCount(3);
    table->SetRowCount(4);
    const char* texts[4][3] = {{"Item", "Size", "Price"}, {"Tea", "250 g", "4.20"}, {"Coffee", "500 g", "7.90"},
                               {"Cocoa", "", "3.10"}};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) {
        TvqxTableCell* cell = table->GetCell(x, y);
        cell->SetName("Cell" + std::to_string(x) + std::to_string(y));
        cell->SetText(texts[y][x]);
        if (y == 0) cell->SetColor(0xf0d8b8);
      }
    table->GetCell(1, 3)->SetColSpan(2);
    table->UpdateBounds();
    source.SaveToFile(templ);
    report.SetIniFile(folder.File("designer.ini"));
    previousUi = SetUiService(nullptr);
  }
  void TearDown() override { SetUiService(previousUi); }

  std::unique_ptr<TvqxDesignerForm> Open() { return OpenDesigner(report, templ, false); }
  std::string Saved() { return SnapshotOf(report); }
  TvqxTableObject* Table() { return dynamic_cast<TvqxTableObject*>(report.FindObject("Prices")); }
  TvqxTableCell* Cell(int x, int y) { return Table()->GetCell(x, y); }
  static double MidX(TvqxComponent* c) { return c->AbsLeft() + c->Width() / 2; }
  static double MidY(TvqxComponent* c) { return c->AbsTop() + c->Height() / 2; }

  TempFolder folder;
  std::string templ;
  UiService* previousUi = nullptr;
  TvqxReport report;
};

TEST_F(TableDesignerForm, CellsAreSelectedResizedAndEditedWithTheMouseAndKeys) {
  auto form = Open();
  TvqxDesignPageView& view = form->PageView();
  TvqxDesignSession& session = form->Session();
  const std::string opened = Saved();

  // A click selects one cell, a drag a range of them.
  Mouse(view, QEvent::MouseButtonPress, MidX(Cell(0, 1)), MidY(Cell(0, 1)));
  Mouse(view, QEvent::MouseButtonRelease, MidX(Cell(0, 1)), MidY(Cell(0, 1)), Qt::NoButton);
  ASSERT_EQ(session.SelectedObjects().Count(), 1u);
  EXPECT_EQ(session.SelectedObjects().First(), Cell(0, 1));
  Mouse(view, QEvent::MouseButtonPress, MidX(Cell(0, 1)), MidY(Cell(0, 1)));
  Mouse(view, QEvent::MouseMove, MidX(Cell(1, 2)), MidY(Cell(1, 2)));
  Mouse(view, QEvent::MouseButtonRelease, MidX(Cell(1, 2)), MidY(Cell(1, 2)), Qt::NoButton);
  EXPECT_EQ(session.SelectedObjects().Count(), 4u);
  EXPECT_TRUE(session.SelectedObjects().Contains(Cell(1, 2)));
  EXPECT_EQ(Saved(), opened) << "selecting changes nothing";
  QAction* table = form->findChild<QAction*>("Insert_TvqxTableObject");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  for (const char* part : {"Insert_TvqxTableRow", "Insert_TvqxTableColumn", "Insert_TvqxTableCell"}) {
    QAction* a = form->findChild<QAction*>(part);
    EXPECT_TRUE(a && !a->isVisible()) << part << " is known to the designer but never on the palette";
  }
  QApplication::processEvents();
  const QDir shots(VQX_SCREENSHOTS);
  QDir().mkpath(shots.path());
  form->grab().save(shots.filePath("designer-table.png"));

  // The first column's right grid line, dragged 30 units to the right.
  const double width = Cell(0, 0)->Width();
  const double edge = Table()->AbsLeft() + width;
  Mouse(view, QEvent::MouseButtonPress, edge, MidY(Cell(0, 2)));
  Mouse(view, QEvent::MouseMove, edge + 15, MidY(Cell(0, 2)));
  Mouse(view, QEvent::MouseMove, edge + 30, MidY(Cell(0, 2)));
  Mouse(view, QEvent::MouseButtonRelease, edge + 30, MidY(Cell(0, 2)), Qt::NoButton);
  EXPECT_NEAR(Cell(0, 0)->Width(), width + 30, 0.5);
  EXPECT_NEAR(Cell(1, 0)->AbsLeft(), edge + 30, 0.5);
  const std::string resized = Saved();
  EXPECT_NE(resized, opened);

  // A double click edits the cell's text in place; Escape leaves it as it was.
  TvqxInPlaceHostWidget& host = view.InPlaceHost();
  const auto doubleClick = [&](TvqxComponent* c) {
    // As a window system sends it: the second press arrives as the double click.
    Mouse(view, QEvent::MouseButtonPress, MidX(c), MidY(c));
    Mouse(view, QEvent::MouseButtonRelease, MidX(c), MidY(c), Qt::NoButton);
    Mouse(view, QEvent::MouseButtonDblClick, MidX(c), MidY(c));
    Mouse(view, QEvent::MouseButtonRelease, MidX(c), MidY(c), Qt::NoButton);
  };
  doubleClick(Cell(0, 1));
  ASSERT_NE(host.TextEditor(), nullptr);
  EXPECT_EQ(host.TextEditor()->toPlainText(), "Tea");
  host.TextEditor()->setPlainText("Green tea");
  QTest::keyClick(host.TextEditor(), Qt::Key_Escape);
  EXPECT_EQ(host.TextEditor(), nullptr);
  EXPECT_EQ(Saved(), resized);

  // Ctrl+Enter keeps the new text, which also unbinds the cell from a data field.
  const PropInfo* field = TvqxTableCell::StaticClass().FindProperty("DataField");
  field->Set(*Cell(0, 1), Variant(std::string("name")));
  doubleClick(Cell(0, 1));
  ASSERT_NE(host.TextEditor(), nullptr);
  host.TextEditor()->setPlainText("Green tea");
  QTest::keyClick(host.TextEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(host.TextEditor(), nullptr);
  EXPECT_EQ(Cell(0, 1)->GetMemo().JoinedText(), "Green tea");
  EXPECT_EQ(field->Get(*Cell(0, 1)).ToString(), "");
  EXPECT_NE(Saved().find("Green tea"), std::string::npos);

  // Two steps back: the file as it was opened.
  form->RunCommand(TvqxDesignerCommand::Undo);
  EXPECT_EQ(Saved().find("Green tea"), std::string::npos);
  form->RunCommand(TvqxDesignerCommand::Undo);
  EXPECT_EQ(Saved(), opened);
}

TEST_F(TableDesignerForm, TheSizeHandleAndTheStripsWorkThroughTheWindow) {
  auto form = Open();
  TvqxDesignPageView& view = form->PageView();
  TvqxDesignSession& session = form->Session();
  const std::string opened = Saved();
  Mouse(view, QEvent::MouseButtonPress, MidX(Cell(1, 1)), MidY(Cell(1, 1)));
  Mouse(view, QEvent::MouseButtonRelease, MidX(Cell(1, 1)), MidY(Cell(1, 1)), Qt::NoButton);

  // The column strip above the table picks a column.
  const double above = Table()->AbsTop() - 10;
  Mouse(view, QEvent::MouseButtonPress, MidX(Cell(2, 0)), above);
  Mouse(view, QEvent::MouseButtonRelease, MidX(Cell(2, 0)), above, Qt::NoButton);
  ASSERT_EQ(session.SelectedObjects().Count(), 1u);
  EXPECT_EQ(session.SelectedObjects().First(), Table()->GetColumn(2));
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
  Mouse(view, QEvent::MouseMove, MidX(Cell(1, 0)), above, Qt::NoButton);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);

  // The size handle, dragged one default cell width and height further, adds a column and a row.
  const double r = Table()->AbsLeft() + Table()->Width(), b = Table()->AbsTop() + Table()->Height();
  Mouse(view, QEvent::MouseButtonPress, r + 10, b + 10);
  Mouse(view, QEvent::MouseMove, r + 1.2 * kDefaultCellWidth, b + 1.2 * kDefaultCellHeight);
  Mouse(view, QEvent::MouseButtonRelease, r + 1.2 * kDefaultCellWidth, b + 1.2 * kDefaultCellHeight, Qt::NoButton);
  EXPECT_EQ(Table()->ColumnCount(), 4);
  EXPECT_EQ(Table()->RowCount(), 5);
  EXPECT_EQ(Table()->GetCell(0, 4)->ParentRow(), Table()->GetRow(4));
  form->RunCommand(TvqxDesignerCommand::Undo);
  EXPECT_EQ(Saved(), opened);
}

}  // namespace
}  // namespace vqx::test
