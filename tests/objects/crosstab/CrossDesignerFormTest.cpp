// The cross-tab in the designer window on the offscreen platform, driven by mouse and keys: a
// line of its sample table is dragged, a caption is edited where it stands (Ctrl+Enter keeps
// it, Escape drops it), fields dragged from the data tree show the drop zones and land in
// one, and undo walks back to the opened file byte for byte. Screenshots of the window with
// the cross-tab selected, and during the drag, go to the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>

#include "base/vqxStream.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxUndoBuffer.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "designer/vqxDesignPageView.h"
#include "designer/vqxDesignerForm.h"
#include "engine/vqxEngine.h"
#include "objects/crosstab/design/vqxCrossDesign.h"
#include "objects/crosstab/vqxCross.h"
#include "output/vqxOutputRegistration.h"
#include "platform/vqxUiService.h"
#include "preview/vqxInPlaceHostWidget.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "tests/support/DesignerDriving.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

class CrossDesignerForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
    vqxRegisterCrossTabDesign();
  }
  void SetUp() override {
    templ = folder.File("cross.vq3");
    TvqxReport source;
    auto* page = new TvqxReportPage(&source);
    page->SetName("Page1");
    page->SetDefaults();
    auto* title = new TvqxReportTitle(&source);
    title->SetParent(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 20, 718, 220);
    auto* cross = new TvqxDBCrossView(&source);
    cross->SetParent(title);
    cross->SetName("DBCross1");
    cross->SetBounds(60, 50, 100, 50);
    cross->RowFields().SetText("region\r\nmonth");
    cross->ColumnFields().SetText("year");
    cross->CellFields().SetText("amount");
    cross->SetRowLevels(2);
    cross->SetAutoSize(false);
    cross->ColumnTotalMemos()[0]->SetColor(0xf8e8d8);
    cross->RowTotalMemos()[0]->SetColor(0xf8e8d8);
    cross->CornerMemos()[0]->SetText("Sales");
    cross->LayoutSample();
    source.SaveToFile(templ);
    report.SetIniFile(folder.File("designer.ini"));
    previousUi = SetUiService(nullptr);
  }
  void TearDown() override { SetUiService(previousUi); }

  std::unique_ptr<TvqxDesignerForm> Open() { return OpenDesigner(report, templ, false); }
  std::string Saved() { return SnapshotOf(report); }
  TvqxDBCrossView* Cross() { return dynamic_cast<TvqxDBCrossView*>(report.FindObject("DBCross1")); }
  TvqxCrossSampleMemo Shown(const std::string& text) {
    const auto& memos = Cross()->SampleMemos();
    const auto it = std::find_if(memos.rbegin(), memos.rend(), [&](const auto& m) { return m.Text == text; });
    EXPECT_NE(it, memos.rend()) << text;
    return it == memos.rend() ? TvqxCrossSampleMemo{} : *it;
  }
  static void Shot(QWidget& window, const char* name) {
    QApplication::processEvents();
    const QDir shots(VQX_SCREENSHOTS);
    QDir().mkpath(shots.path());
    window.grab().save(shots.filePath(name));
  }

  TempFolder folder;
  std::string templ;
  UiService* previousUi = nullptr;
  TvqxReport report;
};

TEST_F(CrossDesignerForm, TheSampleIsResizedEditedAndFilledWithTheMouseAndKeys) {
  auto form = Open();
  TvqxDesignPageView& view = form->PageView();
  TvqxDesignSession& session = form->Session();
  const std::string opened = Saved();

  // A click inside selects the cross-tab, and the mouse over it shows its move handle.
  const TvqxCrossSampleMemo cell = Shown("0");
  const double cx = cell.Rect.Left + cell.Rect.Width / 2, cy = cell.Rect.Top + cell.Rect.Height / 2;
  Mouse(view, QEvent::MouseButtonPress, cx, cy);
  Mouse(view, QEvent::MouseButtonRelease, cx, cy, Qt::NoButton);
  Mouse(view, QEvent::MouseMove, cx, cy, Qt::NoButton);
  ASSERT_EQ(session.SelectedObjects().Count(), 1u);
  EXPECT_EQ(session.SelectedObjects().First(), Cross());
  EXPECT_EQ(Saved(), opened) << "selecting changes nothing";
  Shot(*form, "designer-crosstab.png");

  // The line right of the year column, dragged 40 units to the right.
  const TvqxCrossSampleMemo year = Shown("[year]");
  const double edge = year.Rect.Right(), y = year.Rect.Top + year.Rect.Height / 2;
  Mouse(view, QEvent::MouseMove, edge, y, Qt::NoButton);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::SplitHCursor);
  Mouse(view, QEvent::MouseButtonPress, edge, y);
  Mouse(view, QEvent::MouseMove, edge + 20, y);
  Mouse(view, QEvent::MouseMove, edge + 40, y);
  Mouse(view, QEvent::MouseButtonRelease, edge + 40, y, Qt::NoButton);
  QApplication::processEvents();
  EXPECT_NEAR(Shown("[year]").Rect.Width, year.Rect.Width + 40, 0.5);
  const std::string resized = Saved();
  EXPECT_NE(resized, opened);

  // A double click on the grand total's caption edits it in place; Escape leaves it.
  TvqxInPlaceHostWidget& host = view.InPlaceHost();
  const auto doubleClick = [&](const TvqxCrossSampleMemo& m) {
    const double x = m.Rect.Left + 4, y = m.Rect.Top + m.Rect.Height / 2;
    Mouse(view, QEvent::MouseButtonPress, x, y);
    Mouse(view, QEvent::MouseButtonRelease, x, y, Qt::NoButton);
    Mouse(view, QEvent::MouseButtonDblClick, x, y);
    Mouse(view, QEvent::MouseButtonRelease, x, y, Qt::NoButton);
  };
  const auto columnTotal = [&] {
    // The column grand total stands in the column header, above the cells.
    const auto& memos = Cross()->SampleMemos();
    const auto it = std::find_if(memos.begin(), memos.end(), [&](const auto& m) { return m.Memo == Cross()->ColumnTotalMemos()[0]; });
    EXPECT_NE(it, memos.end());
    return *it;
  };
  doubleClick(columnTotal());
  ASSERT_NE(host.TextEditor(), nullptr);
  EXPECT_EQ(host.TextEditor()->toPlainText(), "Grand Total");
  host.TextEditor()->setPlainText("All years");
  QTest::keyClick(host.TextEditor(), Qt::Key_Escape);
  EXPECT_EQ(host.TextEditor(), nullptr);
  EXPECT_EQ(Saved(), resized);

  // Ctrl+Enter on the text as it was changes nothing; on a new text it keeps it.
  const size_t steps = session.UndoBuffer().UndoCount();
  doubleClick(columnTotal());
  ASSERT_NE(host.TextEditor(), nullptr);
  QTest::keyClick(host.TextEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps);
  doubleClick(columnTotal());
  ASSERT_NE(host.TextEditor(), nullptr);
  host.TextEditor()->setPlainText("All years");
  QTest::keyClick(host.TextEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(host.TextEditor(), nullptr);
  EXPECT_EQ(Cross()->ColumnTotalMemos()[0]->Text(), "All years\r\n");
  Shown("All years");  // fails when the sample lacks it
  const std::string edited = Saved();
  EXPECT_NE(edited, resized);

  // A field dragged from the data tree: the zones show, and it lands as a further column.
  QMimeData data;
  data.setData(kvqxFieldsMimeType, QByteArray("Sales\tquarter\tquarter\n"));
  const QPointF over = view.ToScreen(Cross()->AbsLeft() + Cross()->Width() - 6, Cross()->AbsTop() + 6);
  QDragEnterEvent enter(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view.viewport(), &enter);
  QDragMoveEvent move(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(view.viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  Shot(*form, "designer-crosstab-drop.png");
  ASSERT_TRUE(view.DropFields(data, over.toPoint()));
  EXPECT_EQ(Cross()->GetColumnFields().Text(), "year\r\nquarter\r\n");
  EXPECT_EQ(Cross()->ColumnLevels(), 2);
  QApplication::processEvents();
  Shown("[quarter]");  // fails when the sample lacks it

  // Three steps back: the file as it was opened.
  form->RunCommand(TvqxDesignerCommand::Undo);
  EXPECT_EQ(Saved(), edited);
  form->RunCommand(TvqxDesignerCommand::Undo);
  EXPECT_EQ(Saved(), resized);
  form->RunCommand(TvqxDesignerCommand::Undo);
  EXPECT_EQ(Saved(), opened);
}

}  // namespace
}  // namespace vqx::test
