// The preview window driven as a user would: its commands, keys, mouse and boxes, on Qt's
// off-screen platform. One picture per main state is saved under the build folder.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QThread>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <memory>

#include "output/vqxPrintJob.h"
#include "output/vqxPrinters.h"
#include "platform/vqxClipboard.h"
#include "platform/vqxUiService.h"
#include "preview/vqxInPlaceHostWidget.h"
#include "preview/vqxPreview.h"
#include "preview/vqxPreviewForm.h"
#include "preview/vqxPreviewRegistration.h"
#include "platform/vqxQtPrivate.h"
#include "preview/vqxPreviewWorkspace.h"
#include "preview/vqxPrintDialog.h"
#include "report/vqxVariables.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Remembers the messages shown and lets the window paint while a report is built.
class RecordingUi : public UiService {
public:
  // The object is the global UI service for as long as it lives and hands back the one it replaced
  // when destroyed. Nested instances must therefore die in reverse order of creation, or a dead
  // one could be installed again.
  RecordingUi() { FPrevious = SetUiService(this); }
  ~RecordingUi() override { SetUiService(FPrevious); }
  bool Interactive() const override { return false; }
  // Answers mrOk whatever buttons were offered and keeps the text alone, so tests can count the
  // messages and compare their wording.
  int MessageDlg(std::string_view text, TMsgDlgType, TMsgDlgButtons, std::string_view) override {
    Messages.emplace_back(text);
    return mrOk;
  }
  bool InputQuery(std::string_view, std::string_view, std::string&) override { return false; }
  std::string PasswordQuery(std::string_view, std::string_view) override { return {}; }
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view, bool) override { return nullptr; }
  void ProcessMessages() override { QApplication::processEvents(); }

  std::vector<std::string> Messages;

private:
  UiService* FPrevious = nullptr;
};

// sendEvent delivers at once, so the handler has run when this returns, and the target needs no
// keyboard focus. The event is a press without a release and carries no text, so it suits commands
// such as F3 or Escape, not typing into a field.
void Key(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&target, &press);
}

// One mouse event at `at` (widget coordinates), with `held` the buttons down after it.
void Mouse(QWidget& target, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The event needs the point in widget and in screen coordinates, since a handler may read either
  // one. Delivery is synchronous, as it is for keys.
  QMouseEvent e(type, at, target.mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(&target, &e);
}

// A left-button press and release at `at`.
void Click(QWidget& target, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
  Mouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Fixture for a report shown in a real window. BuildReport defines the report, a test may then
// change options or handlers, and Open prepares the pages and shows them. P, View and PointOf use
// the form, so they can be called only once it exists. The form is a member of this class while
// the report belongs to the base class, so the form is destroyed first and never outlives what it
// shows.
class PreviewWindow : public EngineReport {
protected:
  // Title with two "needle"s and a link to page 3, 60 numbered rows in groups of ten with an
  // outline entry each (three pages), a summary with a third needle.
  void BuildReport(int rows = 60) {
    TvqxBand* title = Band<TvqxReportTitle>("Title", 0, 40);
    Memo(title, "Needle1", "needle one", 0, 200);
    Memo(title, "Needle2", "needle two", 250, 200);
    TvqxMemoView* toPage = Memo(title, "ToPage3", "to page 3", 500, 150);
    TvqxHyperlink link;
    link.Kind = hkPageNumber;
    link.Value = "3";
    toPage->SetHyperlink(link);
    auto* group = Band<TvqxGroupHeader>("Tens", 50, 20);
    // Subtracting 1 keeps the tens together: ids 1 to 10 give 0 and 11 to 20 give 1, so 60 rows
    // make six groups, "From 1" to "From 51". Without it row 10 would already start the second
    // group, as 10 div 10 is 1.
    group->SetCondition("(<Rows.\"id\"> - 1) div 10");
    group->SetOutlineText("'From ' + IntToStr(<Rows.\"id\">)");
    Memo(Band<TvqxMasterData>("RowBand", 80, 40, Csv("Rows", Numbers(rows))), "Row", "row [Rows.\"id\"]");
    Memo(Band<TvqxReportSummary>("Summary", 130, 40), "Needle3", "needle three");
  }

  void Open() {
    ASSERT_TRUE(Prepare()) << Errors();
    form = std::make_unique<TvqxPreviewForm>();
    // Tests depend on this size for what is in view, such as the one that expects two pages a row
    // at zoom 0.58.
    form->resize(1000, 800);
    form->Init(report);
    form->show();
    // Layout and painting are driven by events, so they are run here before a test reads offsets
    // or page positions.
    QApplication::processEvents();
  }

  TvqxPreview& P() { return form->Preview(); }
  // Mouse events and grabbed images use the viewport, the part of the scroll area that shows the
  // pages, while the tests send keys to the workspace itself. Positions passed to Mouse are
  // therefore viewport coordinates.
  QWidget& View() { return *P().Workspace().viewport(); }

  // The window point at the centre of the first printed copy of `name` on page `pageNo`.
  QPointF PointOf(int pageNo, const std::string& name) {
    // Page numbers in the tests count from 1, while the store and PageBounds count from 0.
    TvqxReportPage* page = Store().GetPage(pageNo - 1);
    TvqxComponent* object = nullptr;
    for (TvqxComponent* c : page->AllObjects())
      if (c->Name() == name) {
        // A band prints its objects many times, as "Row" shows, so the search stops at the first
        // copy on the page.
        object = c;
        break;
      }
    EXPECT_NE(object, nullptr) << name;
    // EXPECT_NE does not end the function, so this return keeps a missing object from being
    // dereferenced below.
    if (!object) return {};
    const double zoom = P().Zoom();
    const TvqxPageRect bounds = P().Workspace().PageBounds(pageNo - 1);
    const QPoint o = P().Workspace().Offset();
    // The page bounds are already zoomed and are measured in the scrolled area, so the offset is
    // taken off to get a view position. The margin and the object's place are unzoomed and are
    // scaled here. At zoom 1.5 an object with AbsLeft 250 and Width 200 has its centre (margin +
    // 350) * 1.5 to the right of the page's left edge.
    return {bounds.Left - o.x() + (page->LeftMargin() * vq01cm + object->AbsLeft() + object->Width() / 2) * zoom,
            bounds.Top - o.y() + (page->TopMargin() * vq01cm + object->AbsTop() + object->Height() / 2) * zoom};
  }

  void MoveTo(const QPointF& at) { Mouse(View(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

  // Clicks (press and release) at the centre of the first printed copy of `name` on page
  // `pageNo`, which must be in view.
  void ClickObject(int pageNo, const std::string& name) {
    Click(View(), PointOf(pageNo, name));
    // Runs what the click left in the queue, so that the caller checks the finished result.
    QApplication::processEvents();
  }

  std::unique_ptr<TvqxPreviewForm> form;
};

TEST_F(PreviewWindow, OpensOnTheFirstPageAndShowsWhereItIs) {
  BuildReport();
  Open();
  EXPECT_EQ(P().PageCount(), 3);
  EXPECT_EQ(P().PageNo(), 1);
  EXPECT_EQ(form->PageBox().text(), "1");
  EXPECT_EQ(form->PageCountLabel().text(), "of 3");
  EXPECT_EQ(form->StatusPage().text(), "Page 1 of 3");
  EXPECT_EQ(form->ZoomBox().currentText(), "100%");
  EXPECT_TRUE(form->Action(TvqxPreviewCommand::Print).isEnabled());
  // Only the pages in view are drawn.
  P().Workspace().viewport()->repaint();
  EXPECT_GE(P().Workspace().PagesDrawn(), 1);
  EXPECT_LE(P().Workspace().PagesDrawn(), 2);
  SaveScreenshot(*form, "preview-first-page");
}

TEST_F(PreviewWindow, NavigatesByCommandsKeysAndThePageBox) {
  BuildReport();
  Open();
  struct Step {
    const char* What;
    std::function<void()> Do;
    int Page;
  };
  // The steps form a chain, each starting on the page the last one left. Ctrl+PageDown gives 2
  // because Home went to 1, and the garbage text gives 2 because the box had just been set to 2.
  // Numbers outside the report go to the nearest end: 0 gives page 1 and 99 gives page 3.
  const Step steps[] = {
      {"next", [&] { form->Action(TvqxPreviewCommand::Next).trigger(); }, 2},
      {"last", [&] { form->Action(TvqxPreviewCommand::Last).trigger(); }, 3},
      {"next past the end", [&] { P().Next(); }, 3},
      {"Home", [&] { Key(P().Workspace(), Qt::Key_Home); }, 1},
      {"Ctrl+PageDown", [&] { Key(P().Workspace(), Qt::Key_PageDown, Qt::ControlModifier); }, 2},
      {"End", [&] { Key(P().Workspace(), Qt::Key_End); }, 3},
      {"page 0", [&] { P().SetPageNo(0); }, 1},
      {"page 99", [&] { P().SetPageNo(99); }, 3},
      {"page box 2", [&] { form->ApplyPageText("2"); }, 2},
      {"page box garbage", [&] { form->ApplyPageText("two"); }, 2},
  };
  for (const Step& s : steps) {
    s.Do();
    EXPECT_EQ(P().PageNo(), s.Page) << s.What;
    EXPECT_EQ(form->PageBox().text(), QString::number(s.Page)) << s.What;
  }
  // The current page's top sits 10 pixels below the top of the view.
  EXPECT_EQ(P().Workspace().Offset().y(), P().Workspace().PageBounds(1).Top - 10);
}

TEST_F(PreviewWindow, KeysZoomPageByAScreenAndLeaveFullScreen) {
  BuildReport();
  Open();
  QWidget& ws = P().Workspace();
  struct Zoom {
    int Key;
    double Expected;
  };
  // Each key starts from the zoom the last one left, in steps of 0.25. Equal must act as Plus
  // does, because on many keyboards they are one key with and without Shift. The last Minus moves
  // away from 1.0 so that Ctrl+0 has something to reset.
  for (const Zoom z : {Zoom{Qt::Key_Plus, 1.25}, Zoom{Qt::Key_Minus, 1.0}, Zoom{Qt::Key_Minus, 0.75},
                       Zoom{Qt::Key_Equal, 1.0}, Zoom{Qt::Key_Minus, 0.75}, Zoom{Qt::Key_0, 1.0}}) {
    Key(ws, z.Key, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(P().Zoom(), z.Expected) << z.Key;
  }
  // At this zoom a page is taller than the view, so PageDown moves by the height of the view and
  // PageUp must return to exactly the same offset.
  const int before = P().Workspace().Offset().y();
  Key(ws, Qt::Key_PageDown);
  EXPECT_EQ(P().Workspace().Offset().y() - before, P().Workspace().viewport()->height()) << "a screen down";
  Key(ws, Qt::Key_PageUp);
  EXPECT_EQ(P().Workspace().Offset().y(), before);

  // Calling the signal stands in for a user's pick. It does not change the combo box's own
  // selection, so the text checked next shows that the form sets it. The index must match the
  // order of the box's list.
  form->ZoomBox().activated(7);  // "Whole page"
  EXPECT_EQ(form->ZoomBox().currentText(), "Whole page") << "the box names the mode";
  Key(ws, Qt::Key_PageDown);
  EXPECT_EQ(P().PageNo(), 2) << "a whole page at a time";

  // Escape has to be tested in full screen, where it must end that mode and leave the window open.
  form->ToggleFullScreen();
  Key(ws, Qt::Key_Escape);
  EXPECT_FALSE(form->FullScreen());
  EXPECT_TRUE(form->isVisible()) << "Esc left full screen, not the window";
}

TEST_F(PreviewWindow, OpeningTheSidePanelKeepsThePage) {
  BuildReport();
  Open();
  P().SetZoom(0.58);  // two pages a row, one once the panel takes its part
  P().SetPageNo(3);
  form->Action(TvqxPreviewCommand::Thumbnails).trigger();
  // Showing the panel narrows the view, and two pages a row become one. Page 3 then lies at
  // another height, so keeping the old scroll offset would show a different page. The layout runs
  // here, before the checks.
  QApplication::processEvents();
  EXPECT_EQ(P().PageNo(), 3);
  // PageAt counts from 0, so 2 is page 3.
  EXPECT_EQ(P().Workspace().PageAt(0), 2);
}

TEST_F(PreviewWindow, TheOutlinePanelShowsOnlyWhenTheReportHasAnOutline) {
  Memo(Band<TvqxReportTitle>("Title", 0, 40), "Plain", "no outline here");
  // The option asks for the panel, but nothing in this report has an outline text. The content
  // decides: the panel stays hidden and its command is disabled.
  report.PreviewOptions().OutlineVisible = true;
  Open();
  EXPECT_FALSE(P().OutlineTree().isVisible());
  EXPECT_FALSE(form->Action(TvqxPreviewCommand::Outline).isEnabled());
}

TEST_F(PreviewWindow, EveryToolHasAnIcon) {
  BuildReport();
  Open();
  // The loop turns numbers into commands, so the enum values must run from 0 without gaps up to
  // kPreviewCommandCount.
  for (int c = 0; c < kPreviewCommandCount; ++c)
    EXPECT_FALSE(form->Action(static_cast<TvqxPreviewCommand>(c)).icon().isNull()) << c;
  SaveScreenshot(*form->findChild<QToolBar*>("PreviewTools"), "preview-toolbar");
}

TEST(PreviewExport, SuggestsTheReportsNameWithTheFiltersExtension) {
  TvqxReport named;
  named.SetName("Sales");
  TvqxReport loaded;
  // With a file name set, the suggestion drops the folder and replaces the last extension alone,
  // so "monthly.sales.vq3" becomes "monthly.sales.pdf". A report without a file uses its name. The
  // filter is matched without regard to case, and "text" gives the extension "txt".
  loaded.SetFileName("/reports/monthly.sales.vq3");
  struct Case {
    const TvqxReport& Report;
    const char* Filter;
    const char* Suggested;
  };
  for (const Case& c : {Case{loaded, "pdf", "monthly.sales.pdf"}, Case{loaded, "text", "monthly.sales.txt"},
                        Case{named, "PDF", "Sales.pdf"}})
    EXPECT_EQ(vqxExportFileName(c.Report, c.Filter), QString(c.Suggested)) << c.Suggested;
}

TEST_F(PreviewWindow, ScrollingMakesThePageInViewCurrent) {
  BuildReport();
  Open();
  QScrollBar* bar = P().Workspace().verticalScrollBar();
  // Leaves 100 pixels in view above page 3, so the page must become current before its top reaches
  // the top of the view.
  bar->setValue(P().Workspace().PageBounds(2).Top - 100);
  QApplication::processEvents();
  EXPECT_EQ(P().PageNo(), 3);
  EXPECT_EQ(form->StatusPage().text(), "Page 3 of 3");
}

TEST_F(PreviewWindow, ZoomsByBoxButtonsAndWheelWithinItsLimits) {
  BuildReport();
  Open();
  // Spaces around the number and before the percent sign are accepted.
  form->ApplyZoomText(" 150 % ");
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.5);
  EXPECT_EQ(form->ZoomBox().currentText(), "150%");
  form->ApplyZoomText("10%");
  EXPECT_DOUBLE_EQ(P().Zoom(), 0.25) << "the box stops at 25 %";
  // The buttons step by 0.25, so one step up from the lower limit gives 0.5.
  form->Action(TvqxPreviewCommand::ZoomIn).trigger();
  EXPECT_DOUBLE_EQ(P().Zoom(), 0.5);
  const auto wheel = [&](int notches) {
    const QPointF at(100, 100);
    // One wheel notch is 120 units in Qt, and the Ctrl modifier makes the wheel zoom instead of
    // scroll.
    QWheelEvent e(at, View().mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &e);
  };
  wheel(-1);
  // The wheel moves by 0.1, unlike the buttons: 0.5, 0.4, 0.3, and the third notch changes
  // nothing. Its lower limit of 0.3 also differs from the box's 0.25. Tenths have no exact binary
  // form, hence the comparison with a tolerance.
  EXPECT_NEAR(P().Zoom(), 0.4, 1e-9);
  wheel(-1);
  wheel(-1);
  EXPECT_NEAR(P().Zoom(), 0.3, 1e-9) << "the wheel stops at 30 %";
  EXPECT_EQ(form->ZoomBox().currentText(), "30%");

  // Starts from a page other than the first, so a change of zoom mode that jumped back to the top
  // would be noticed.
  P().SetPageNo(2);
  form->ZoomBox().activated(6);  // "Page width"
  const TvqxPreviewWorkspace& w = P().Workspace();
  // The width left for a page is the workspace's width without its two frame edges, the scroll bar
  // and a further 26 pixels. One pixel of difference is allowed for rounding.
  const int available = w.width() - 2 * w.frameWidth() - w.ScrollBarWidth() - 26;
  EXPECT_NEAR(P().Workspace().PageBounds(1).Width(), available, 1);
  EXPECT_EQ(P().PageNo(), 2) << "the current page stays current";
  SaveScreenshot(*form, "preview-page-width");
  form->ZoomBox().activated(7);  // "Whole page"
  const TvqxPageRect whole = P().Workspace().PageBounds(1);
  EXPECT_LE(whole.Height(), w.height() - 26);
  EXPECT_EQ(P().PageNo(), 2);
}

TEST_F(PreviewWindow, FindsEachHitInTurnAndSaysWhenThereIsNoMore) {
  BuildReport();
  Open();
  // A failed search reports through the global UI service, so the recorder must be in place before
  // the last hit is passed.
  RecordingUi ui;
  // The second argument asks for matching case. The third starts the search at the beginning of
  // the report when true and at the current page when false.
  ASSERT_TRUE(P().FindText("NEEDLE", false, true));
  EXPECT_EQ(P().Search().LastHit().Page, 0);
  const double firstLeft = P().Search().LastHit().Rect.Left;
  SaveScreenshot(*form, "preview-search-hit");
  // F3 goes on from the last hit. Hits on one page come from left to right, then those of later
  // pages, so the three needles are found on pages 0, 0 and 2.
  Key(P().Workspace(), Qt::Key_F3);
  EXPECT_EQ(P().Search().LastHit().Page, 0);
  EXPECT_GT(P().Search().LastHit().Rect.Left, firstLeft) << "the second needle on the same page";
  Key(P().Workspace(), Qt::Key_F3);
  EXPECT_EQ(P().Search().LastHit().Page, 2);
  EXPECT_EQ(P().PageNo(), 3);
  EXPECT_TRUE(ui.Messages.empty());
  Key(P().Workspace(), Qt::Key_F3);
  // A search that runs out clears the last hit and gives one message; it does not start over at
  // the first page.
  EXPECT_FALSE(P().Search().LastHit().Found());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0], "Text not found");

  EXPECT_FALSE(P().FindText("NEEDLE", true, true)) << "case sensitive";
  // Page 2 holds no needle, so a hit on index 2 shows that the two on page 1 were skipped.
  P().SetPageNo(2);
  ASSERT_TRUE(P().FindText("needle", true, false));
  EXPECT_EQ(P().Search().LastHit().Page, 2) << "from the current page on";
}

TEST_F(PreviewWindow, TheFindBarGoesBothWaysSaysWhenThereIsNoMoreAndCanBeStopped) {
  BuildReport();
  Open();
  RecordingUi ui;
  form->Action(TvqxPreviewCommand::Find).trigger();
  ASSERT_TRUE(P().FindBar().isVisible());
  P().FindBox().setText("needle");
  // Return in the box runs the search, so the first needle is already the current hit when the
  // steps below begin.
  Key(P().FindBox(), Qt::Key_Return);
  SaveScreenshot(*form, "preview-find-bar");
  // Forward through the three needles, past the end, then back again.
  struct Step {
    bool Forward;
    const char* Text;  // the hit's text; empty: none
  };
  // The title holds needles one (left) and two (right); the summary on page 3 the third.
  const auto hitText = [&]() -> std::string {
    const TvqxSearchHit& hit = P().Search().LastHit();
    if (!hit.Found()) return {};
    if (hit.Page == 2) return "needle three";
    // The two title memos start at 0 and 250 within the band. With the page margin added, 200
    // still lies between them and tells the hits apart.
    return hit.Rect.Left < 200 ? "needle one" : "needle two";
  };
  EXPECT_EQ(hitText(), "needle one");
  // The fourth entry depends on the third. Going forward past "needle three" finds nothing but
  // keeps the place behind it, so the next backward search finds "needle three" again and does not
  // skip to "needle two".
  for (const Step& s : {Step{true, "needle two"}, Step{true, "needle three"}, Step{true, ""}, Step{false, "needle three"},
                        Step{false, "needle two"}, Step{false, "needle one"}}) {
    P().FindFromBar(s.Forward);
    EXPECT_EQ(hitText(), s.Text) << s.Forward << " " << s.Text;
    if (!*s.Text) {
      EXPECT_EQ(P().FindStatus().text(), "Text not found");
    }
  }
  EXPECT_TRUE(ui.Messages.empty()) << "the bar says it; no box";

  // FindFromBar returns when its search is over, so stopping it has to come from within, through
  // this callback. The handler is cleared afterwards because it would stop any later search too.
  P().OnSearchPage = [&](int page) {
    if (page == 1) P().StopFind();
  };
  // The text is nowhere in the report, so the result is false whether the search was stopped or
  // ran to its end. The status text is what tells the two apart.
  P().FindBox().setText("nowhere to be found");
  EXPECT_FALSE(P().FindFromBar(true));
  EXPECT_EQ(P().FindStatus().text(), "Search stopped");
  P().OnSearchPage = nullptr;

  Key(P().FindBox(), Qt::Key_Escape);
  EXPECT_FALSE(P().FindBar().isVisible());
  EXPECT_TRUE(form->isVisible()) << "Esc closed the bar, not the window";
}

TEST_F(PreviewWindow, TheHitIsShownInverted) {
  BuildReport();
  Open();
  // The same point is read in both pictures, so the hit must be in view from the start; a search
  // that had to scroll would make the two incomparable.
  const QImage before = View().grab().toImage();
  ASSERT_TRUE(P().FindText("needle two", false, true));
  const QImage after = View().grab().toImage();
  // The rectangle is measured from the page's corner, and at 100 % its units are pixels, so it
  // needs no margin and no scaling. The point lies just inside the left and bottom edges, where
  // the letters leave the paper white.
  const RectD hit = P().Search().LastHit().Rect;
  const TvqxPageRect page = P().Workspace().PageBounds(0);
  const QPoint o = P().Workspace().Offset();
  // A point in the hit's rectangle that was white paper is now dark.
  const QPoint inside(page.Left - o.x() + static_cast<int>(hit.Left + 1), page.Top - o.y() + static_cast<int>(hit.Bottom - 2));
  EXPECT_EQ(before.pixelColor(inside), QColor(Qt::white));
  // Tests for dark and not for pure black, so the exact shade of the inverted paper does not
  // matter.
  EXPECT_LT(after.pixelColor(inside).lightness(), 64);
}

TEST_F(PreviewWindow, APageNumberLinkJumpsToItsPage) {
  BuildReport();
  Open();
  ClickObject(1, "ToPage3");
  EXPECT_EQ(P().PageNo(), 3);
}

TEST_F(PreviewWindow, AnAnchorLinkScrollsToItsPlace) {
  BuildReport();
  TvqxHyperlink link;
  link.Kind = hkAnchor;
  link.Value = "SUMMARY";  // anchors are found ignoring case
  static_cast<TvqxMemoView*>(report.FindObject("Needle2"))->SetHyperlink(link);
  // Open is not used here because it prepares the report itself. The anchor has to be added after
  // the pages exist and before the window takes the report.
  ASSERT_TRUE(Prepare()) << Errors();
  Store().AddAnchor("summary", 300);  // on the last page, 300 below its top margin
  form = std::make_unique<TvqxPreviewForm>();
  form->resize(1000, 800);
  form->Init(report);
  form->show();
  QApplication::processEvents();
  ClickObject(1, "Needle2");
  EXPECT_EQ(P().PageNo(), 3);
  const double margin = Store().GetPage(2)->TopMargin() * vq01cm;
  // The anchor lies 300 below the top margin, so the page's usual offset, its top less 10, grows
  // by the rounded margin + 300. The report may end before that place can reach the top of the
  // view, so the scroll bar's maximum caps the result.
  EXPECT_EQ(P().Workspace().Offset().y(),
            std::min(P().Workspace().verticalScrollBar()->maximum(),
                     P().Workspace().PageBounds(2).Top - 10 + static_cast<int>(std::nearbyint(margin + 300))));
}

TEST_F(PreviewWindow, ClicksReachTheReportAndTheObjectUnderTheMouse) {
  BuildReport();
  std::vector<std::string> clicked;
  report.Handlers().OnClickObject = [&](TvqxView& view, int, int, bool&) { clicked.push_back(view.Name()); };
  Open();
  ClickObject(1, "Needle2");
  ClickObject(1, "Row");
  EXPECT_EQ(clicked, (std::vector<std::string>{"Needle2", "Row"}));
}

TEST_F(PreviewWindow, TheMouseEntersAndLeavesObjectsAndShowsTheirLinks) {
  BuildReport();
  std::vector<std::string> events;
  report.Handlers().OnMouseEnter = [&](TvqxView& v) { events.push_back("enter " + v.Name()); };
  report.Handlers().OnMouseLeave = [&](TvqxView& v) { events.push_back("leave " + v.Name()); };
  Open();
  MoveTo(PointOf(1, "Needle1"));
  // Moving 3 pixels stays inside Needle1 and must raise no second event. The next move leaves it
  // for ToPage3, and the leave has to come before the enter.
  MoveTo(PointOf(1, "Needle1") + QPointF(3, 0));
  MoveTo(PointOf(1, "ToPage3"));
  EXPECT_EQ(events, (std::vector<std::string>{"enter Needle1", "leave Needle1", "enter ToPage3"}));
  EXPECT_EQ(form->StatusText().text(), "3") << "the link's value";
  EXPECT_EQ(View().cursor().shape(), Qt::PointingHandCursor);
  MoveTo(QPointF(2, 2));  // the grey around the pages
  EXPECT_EQ(form->StatusText().text(), "");
  EXPECT_EQ(events.back(), "leave ToPage3");
}

TEST_F(PreviewWindow, ADetailPageLinkOpensItsPageInATabOfItsOwn) {
  BuildReport();
  // The variable starts at "0" and the link carries "42". Finding "customer 42" in the new tab
  // shows that the link sets the variable before its page is built.
  report.Variables().Set("Customer", Variant("0"));
  auto* detail = new TvqxReportPage(&report);
  detail->SetName("Detail");
  detail->SetDefaults();
  detail->SetVisible(false);  // printed only when a link asks for it
  auto* title = new TvqxReportTitle(detail);
  title->SetName("DetailTitle");
  title->SetBounds(0, 0, 700, 40);
  Memo(title, "DetailText", "details of customer [Customer]");
  TvqxHyperlink link;
  link.Kind = hkDetailPage;
  link.DetailPage = "Detail";
  link.ReportVariable = "Customer";
  link.Value = "42";
  link.TabCaption = "Customer 42";
  static_cast<TvqxMemoView*>(report.FindObject("Needle1"))->SetHyperlink(link);
  Open();
  // Still three pages: the hidden Detail page added none of its own.
  ASSERT_EQ(P().PageCount(), 3);
  ClickObject(1, "Needle1");
  ASSERT_EQ(P().TabCount(), 2);
  EXPECT_EQ(P().CurrentTab(), 1);
  EXPECT_TRUE(P().Tabs().isVisible());
  EXPECT_EQ(P().Tabs().tabText(1), "Customer 42");
  ASSERT_EQ(P().PageCount(), 1);
  // PreviewPages belongs to the current tab and now holds the single detail page, while Store
  // still holds the report's own three.
  EXPECT_NE(TvqxTextExport::PageText(*P().PreviewPages()->GetPage(0), 1).find("details of customer 42"), std::string::npos);
  EXPECT_EQ(Store().GetCount(), 3) << "the report's own pages stay";
  SaveScreenshot(*form, "preview-detail-tab");
  P().SwitchToTab(std::string("Needle"));  // no such tab
  EXPECT_EQ(P().CurrentTab(), 1);
  // Removing the extra tab brings the report's pages back, and the tab bar hides when one tab is
  // left.
  P().RemoveTab(1);
  EXPECT_EQ(P().TabCount(), 1);
  EXPECT_EQ(P().PageCount(), 3);
  EXPECT_FALSE(P().Tabs().isVisible());
}

// A detail-report link of a prepared report names its template as the file says: only one in
// the report's own folder opens; a name leading out of it (absolute, by "..", or through a
// link) is not there, and the user is told so.
TEST_F(PreviewWindow, ADetailReportLinkOpensOnlyTemplatesInTheReportsFolder) {
  namespace fs = std::filesystem;
  const fs::path inside = folder.Path() / "reports";
  fs::create_directory(inside);
  const std::string templ =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport Version=\"6.4.6\"><TvqxReportPage Name=\"P\">"
      "<TvqxReportTitle Name=\"T\" Height=\"20\" Width=\"700\"><TvqxMemoView Name=\"M\" Width=\"300\" Height=\"20\" "
      "Text=\"detail\"/></TvqxReportTitle></TvqxReportPage></TvqxReport>\n";
  WriteFileBytes((inside / "detail.vq3").string(), templ);
  WriteFileBytes(folder.File("outside.vq3"), templ);
  // A relative link target is resolved from the link's own folder, so this name inside "reports"
  // leads to outside.vq3 one level up.
  fs::create_symlink("../outside.vq3", inside / "link.vq3");
  struct Case {
    std::string Name;
    bool Opens;
  };
  const Case cases[] = {
      {"detail.vq3", true},          {(inside / "detail.vq3").string(), true},
      {"../outside.vq3", false},     {folder.File("outside.vq3"), false},
      {"link.vq3", false},           {"missing.vq3", false},
  };
  // Each case gets 40 units of the band. Memo i sits at 40 * i and is 30 high, so the clickable
  // areas do not touch: link 2 covers 80 to 110 and link 3 starts at 120.
  TvqxBand* title = Band<TvqxReportTitle>("Title", 0, 40 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    TvqxHyperlink link;
    link.Kind = hkDetailReport;
    link.DetailReport = cases[i].Name;
    link.Value = "detail " + std::to_string(i);
    TvqxMemoView* memo = Memo(title, "Link" + std::to_string(i), "link");
    memo->SetBounds(0, 40.0 * static_cast<double>(i), 200, 30);
    memo->SetHyperlink(link);
  }
  Open();
  const std::string saved = (inside / "links.vp3").string();
  // Saving into "reports" and loading from there turns the report into a prepared one read from
  // that folder, which is the folder the link names are checked against.
  ASSERT_TRUE(P().SaveToFile(saved));
  ASSERT_TRUE(P().LoadFromFile(saved));
  RecordingUi ui;
  for (size_t i = 0; i < std::size(cases); ++i) {
    ui.Messages.clear();
    ClickObject(1, "Link" + std::to_string(i));
    if (cases[i].Opens) {
      EXPECT_TRUE(ui.Messages.empty()) << cases[i].Name << ": " << (ui.Messages.empty() ? "" : ui.Messages[0]);
      ASSERT_EQ(P().TabCount(), 2) << cases[i].Name;
      // The tab is closed again so that the next click lands on the page with the links and the
      // count starts from 1.
      P().RemoveTab(1);
    } else {
      EXPECT_EQ(P().TabCount(), 1) << cases[i].Name;
      // A file that exists outside the folder gives the same message as one that does not exist,
      // with the name just as the link spells it.
      EXPECT_EQ(ui.Messages, std::vector<std::string>{"File not found: " + cases[i].Name});
    }
  }
}

TEST_F(PreviewWindow, ShiftSelectsObjectsByBandOrClickAndCtrlCCopiesTheirText) {
  BuildReport();
  TvqxPreviewButtons buttons = kDefaultPreviewButtons;
  buttons.Include(pbSelection);
  buttons.Include(pbCopy);
  report.PreviewOptions().Buttons = buttons;
  Open();
  const auto mouse = [&](QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held) {
    Mouse(View(), type, at, button, held, Qt::ShiftModifier);
  };
  // A band from above-left of the first needle to below-right of the second.
  const QPointF from = PointOf(1, "Needle1") - QPointF(110, 30), to = PointOf(1, "Needle2") + QPointF(110, 30);
  // Both needles are 200 wide, so 110 from a centre reaches 10 pixels past the edge. The band then
  // ends 40 pixels before ToPage3, which starts at 500, and exactly two objects are selected.
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SaveScreenshot(*form, "preview-selection-band");
  mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(P().Selection().size(), 2u);
  EXPECT_EQ(P().Workspace().Offset(), QPoint(0, 0)) << "a band does not scroll";
  // The copied text has one line for each object, and the last one ends in a line break too.
  Key(P().Workspace(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(GetClipboardText(), "needle one\nneedle two\n");
  // Shift and a click take an object out of the selection, or put it in.
  mouse(QEvent::MouseButtonPress, PointOf(1, "Needle1"), Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, PointOf(1, "Needle1"), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(P().Selection().size(), 1u);
  SaveScreenshot(*form, "preview-selection");
  // The selection still holds one object here, so an empty one afterwards is the work of AddPage.
  P().SetPageNo(3);
  P().AddPage();
  EXPECT_TRUE(P().Selection().empty()) << "editing the pages forgets the selection";
}

TEST_F(PreviewWindow, TheOutlineListsItsEntriesAndGoesToThem) {
  BuildReport();
  report.PreviewOptions().OutlineVisible = true;
  Open();
  QTreeWidget& tree = P().OutlineTree();
  ASSERT_TRUE(tree.isVisible());
  ASSERT_EQ(tree.topLevelItemCount(), 6);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "From 1");
  EXPECT_EQ(tree.topLevelItem(5)->text(0), "From 51");
  SaveScreenshot(*form, "preview-outline");
  QTreeWidgetItem* last = tree.topLevelItem(5);
  // Emitting the signal stands in for a click. The entry keeps its page index in the user data,
  // counted from 0, hence the + 1 for the page number.
  emit tree.itemClicked(last, 0);
  EXPECT_EQ(P().PageNo(), last->data(0, Qt::UserRole).toInt() + 1);
  EXPECT_GT(P().PageNo(), 1);
}

TEST_F(PreviewWindow, ThumbnailsShowEveryPageSmallAndAClickGoesThere) {
  BuildReport();
  Open();
  form->Action(TvqxPreviewCommand::Thumbnails).trigger();
  TvqxPreviewWorkspace& thumbs = P().Thumbnail();
  ASSERT_TRUE(thumbs.isVisible());
  EXPECT_FALSE(P().OutlineTree().isVisible()) << "outline and thumbnails share the side";
  ASSERT_EQ(thumbs.PageList().Count(), 3);
  EXPECT_EQ(thumbs.PageList().Item(0).Width, 79);
  SaveScreenshot(*form, "preview-thumbnails");
  const TvqxPageRect third = thumbs.PageBounds(2);
  const QPoint o = thumbs.Offset();
  // The point is 5 pixels inside the third thumbnail, less the panel's own scroll offset. The
  // click goes to the thumbnails, but it is the main view that must change page.
  Click(*thumbs.viewport(), QPointF(third.Left - o.x() + 5, third.Top - o.y() + 5));
  EXPECT_EQ(P().PageNo(), 3);
}

TEST_F(PreviewWindow, LandscapeThumbnailsFitTheirPanel) {
  page->SetOrientation(poLandscape);
  BuildReport();
  Open();
  form->Action(TvqxPreviewCommand::Thumbnails).trigger();
  QApplication::processEvents();
  TvqxPreviewWorkspace& thumbs = P().Thumbnail();
  ASSERT_EQ(thumbs.PageList().Count(), P().PageCount());
  const TvqxPageRect first = thumbs.PageBounds(0);
  EXPECT_GT(first.Width(), first.Height()) << "landscape";
  // A landscape page is wider than it is high, so a thumbnail sized by height alone could run past
  // the panel's right edge.
  EXPECT_LE(first.Right, thumbs.viewport()->width()) << "the whole page is in the panel";
}

TEST_F(PreviewWindow, ToolsFollowThePreviewButtons) {
  BuildReport();
  TvqxPreviewButtons buttons = kDefaultPreviewButtons;
  // This flag works the other way round: including it removes the Close command. Excluding
  // pbNavigator removes the four page commands and the page box together.
  buttons.Include(pbNoClose);
  buttons.Exclude(pbNavigator);
  report.PreviewOptions().Buttons = buttons;
  Open();
  EXPECT_FALSE(form->Action(TvqxPreviewCommand::Close).isVisible());
  for (TvqxPreviewCommand c : {TvqxPreviewCommand::First, TvqxPreviewCommand::Prior, TvqxPreviewCommand::Next,
                               TvqxPreviewCommand::Last})
    EXPECT_FALSE(form->Action(c).isVisible());
  EXPECT_FALSE(form->PageBox().isVisible());
  EXPECT_TRUE(form->Action(TvqxPreviewCommand::Print).isVisible());
  EXPECT_TRUE(form->ZoomBox().isVisible());
  EXPECT_FALSE(form->Action(TvqxPreviewCommand::ExpandAll).isVisible()) << "no drill-down group";
}

TEST_F(PreviewWindow, SavesAndLoadsPreparedReports) {
  BuildReport();
  Open();
  const std::string file = folder.File("saved.vp3");
  ASSERT_TRUE(P().SaveToFile(file));
  // Emptying the preview first makes sure that the three pages seen later come from the file.
  P().Clear();
  EXPECT_EQ(P().PageCount(), 0);
  EXPECT_FALSE(form->Action(TvqxPreviewCommand::Print).isEnabled()) << "nothing to print";
  ASSERT_TRUE(P().LoadFromFile(file));
  EXPECT_EQ(P().PageCount(), 3);
  EXPECT_EQ(form->PageCountLabel().text(), "of 3");

  RecordingUi ui;
  WriteFileBytes(folder.File("broken.vp3"), "not a prepared report");
  // A failed load gives one message and leaves the preview empty; the pages shown before are not
  // kept.
  EXPECT_FALSE(P().LoadFromFile(folder.File("broken.vp3")));
  EXPECT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(P().PageCount(), 0);
}

TEST_F(PreviewWindow, EditingAddsAndDeletesPagesOnlyWhereAllowed) {
  BuildReport();
  Open();
  P().SetPageNo(2);
  // A page is added first so that the count goes from 3 to 4 and back, and the refused delete
  // below is compared with the same 3.
  P().AddPage();
  EXPECT_EQ(P().PageCount(), 4);
  P().DeletePage();
  EXPECT_EQ(P().PageCount(), 3);
  // The option is read when the command runs, so changing it in an open window takes effect at
  // once.
  report.PreviewOptions().AllowEdit = false;
  P().DeletePage();
  EXPECT_EQ(P().PageCount(), 3);
}

// The text of the first printed copy of `name` on page `index` (0-based) of `store`.
std::string PrintedText(TvqxCustomPreviewPages& store, int index, const std::string& name) {
  // An object of that name that is not a memo makes the cast throw. A name that is not found
  // returns a text no test expects, so the comparison fails with a readable value.
  for (TvqxComponent* c : store.GetPage(index)->AllObjects())
    if (c->Name() == name) return dynamic_cast<TvqxMemoView&>(*c).GetMemo().JoinedText();
  return "(missing)";
}

TEST_F(PreviewWindow, AltClickEditsATextOfThePreparedPagesAndTheEditIsKept) {
  BuildReport();
  report.PreviewOptions().PagesInCache = 1;  // paging on drops the edited page from memory
  Open();
  TvqxInPlaceHostWidget& host = P().InPlaceHost();
  Click(View(), PointOf(1, "Needle2"));
  EXPECT_EQ(host.TextEditor(), nullptr) << "a plain click edits nothing";

  Click(View(), PointOf(1, "Needle2"), Qt::AltModifier);
  ASSERT_NE(host.TextEditor(), nullptr);
  EXPECT_EQ(host.TextEditor()->toPlainText(), "needle two");
  host.TextEditor()->setPlainText("edited in the preview");
  SaveScreenshot(*form, "preview-inplace-text");
  // Ctrl+Enter ends the edit: it writes the text into the prepared page and closes the editor, so
  // the host has none afterwards.
  QTest::keyClick(host.TextEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(host.TextEditor(), nullptr);
  EXPECT_EQ(PrintedText(Store(), 0, "Needle2"), "edited in the preview");

  // Escape drops what was typed.
  Click(View(), PointOf(1, "Needle1"), Qt::AltModifier);
  ASSERT_NE(host.TextEditor(), nullptr);
  host.TextEditor()->setPlainText("dropped");
  QTest::keyClick(host.TextEditor(), Qt::Key_Escape);
  EXPECT_EQ(PrintedText(Store(), 0, "Needle1"), "needle one");

  // With room for one page in the cache, visiting 2 and 3 pushes page 1 out, and going back has to
  // read it again. An edit that lived in memory alone would be lost here.
  for (int page : {2, 3, 1}) P().SetPageNo(page);
  QApplication::processEvents();
  EXPECT_EQ(PrintedText(Store(), 0, "Needle2"), "edited in the preview") << "through the page cache";
  const std::string file = folder.File("edited.vp3");
  ASSERT_TRUE(P().SaveToFile(file));
  // Loading replaces the pages on show, so the text checked next can come from the saved file
  // alone.
  ASSERT_TRUE(P().LoadFromFile(file));
  EXPECT_EQ(PrintedText(*report.PreviewPages(), 0, "Needle2"), "edited in the preview") << "through the file";
}

TEST_F(PreviewWindow, CtrlVPastesTheClipboardsTextIntoTheSelectedTextsWhereTheButtonsAllowIt) {
  BuildReport();
  Open();
  Click(View(), PointOf(1, "Needle1"), Qt::ShiftModifier);
  ASSERT_EQ(P().Selection().size(), 1u);
  SetClipboardText("pasted");
  P().HandleKey(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(PrintedText(Store(), 0, "Needle1"), "needle one") << "paste is not among the buttons";
  // The buttons are checked at the moment of the key press, so the same Ctrl+V with the same
  // selection now pastes.
  report.PreviewOptions().Buttons.Include(pbPaste);
  P().HandleKey(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(PrintedText(Store(), 0, "Needle1"), "pasted");
}

TEST_F(PreviewWindow, NoInPlaceEditStartsWhereTheReportOrTheObjectForbidsIt) {
  BuildReport();
  Open();
  TvqxInPlaceHostWidget& host = P().InPlaceHost();
  // The pages are prepared by now, so the restriction is put on the printed copy. It is the copy
  // under the mouse that decides, not the report's design.
  for (TvqxComponent* c : Store().GetPage(0)->AllObjects())
    if (c->Name() == "Needle1") c->SetRestrictions({rfDontEditInPreview});
  Click(View(), PointOf(1, "Needle1"), Qt::AltModifier);
  EXPECT_EQ(host.TextEditor(), nullptr) << "the object may not be edited in the preview";
  report.PreviewOptions().AllowEdit = false;
  // Needle2 carries no restriction, so AllowEdit is the one thing left that can stop this edit.
  Click(View(), PointOf(1, "Needle2"), Qt::AltModifier);
  EXPECT_EQ(host.TextEditor(), nullptr) << "the report allows no editing";
}

TEST_F(PreviewWindow, AClickOnADrillDownHeaderOpensItsGroupAndKeepsThePage) {
  auto* header = Band<TvqxGroupHeader>("Group", 0, 30);
  // Ids 1 to 99 give 0, 100 to 199 give 1 and 200 to 250 give 2, so 250 rows make three groups.
  header->SetCondition("<Rows.\"id\"> div 100");
  header->SetDrillDown(true);
  Memo(header, "GroupName", "group [<Rows.\"id\"> div 100]");
  Memo(Band<TvqxMasterData>("RowBand", 40, 30, Csv("Rows", Numbers(250))), "Row", "row [Rows.\"id\"]");
  Open();
  ASSERT_EQ(P().PageCount(), 1) << "collapsed groups show only their headers";
  // The first group has 99 rows of height 30, which is more than a page holds, so opening it must
  // raise the page count.
  ClickObject(1, "GroupName");
  EXPECT_GT(P().PageCount(), 1) << "the first group opened";
  EXPECT_EQ(report.DrillState().Count(), 1u);
  EXPECT_EQ(P().PageNo(), 1);
  SaveScreenshot(*form, "preview-drill-down");
  ClickObject(1, "GroupName");
  EXPECT_EQ(P().PageCount(), 1) << "and closed again";

  ASSERT_TRUE(form->Action(TvqxPreviewCommand::ExpandAll).isVisible());
  form->Action(TvqxPreviewCommand::ExpandAll).trigger();
  // The state counts the open groups: all three after ExpandAll, and none after CollapseAll.
  EXPECT_EQ(report.DrillState().Count(), 3u);
  EXPECT_NE(TvqxTextExport::PageText(*Store().GetPage(Store().GetCount() - 1), 1).find("row 250"), std::string::npos);
  form->Action(TvqxPreviewCommand::CollapseAll).trigger();
  EXPECT_EQ(P().PageCount(), 1);
  EXPECT_EQ(report.DrillState().Count(), 0u);
}

TEST_F(PreviewWindow, AWindowWhoseReportDiesLetsGoAndCloses) {
  // Uses a report of its own, not the fixture's, because it has to be destroyed while the window
  // is still open.
  auto doomed = std::make_unique<TvqxReport>();
  doomed->SetPreviewOptions(report.PreviewOptions());
  auto* page = new TvqxReportPage(doomed.get());
  page->SetDefaults();
  auto* title = new TvqxReportTitle(page);
  title->SetBounds(0, 0, 700, 40);
  Memo(title, "Text", "short-lived");
  ASSERT_TRUE(doomed->PrepareReport());
  TvqxPreviewForm window;
  window.Init(*doomed);
  // Makes the report know its preview, so both sides of the connection exist when the report goes.
  // The tab added next belongs to the same report and must vanish with it.
  doomed->SetPreview(&window.Preview());
  window.Preview().AddPreviewTab(doomed.get(), "more", "More of it", true);
  window.show();
  doomed.reset();
  EXPECT_EQ(window.Preview().Report(), nullptr);
  EXPECT_EQ(window.Preview().TabCount(), 0) << "its tabs went with it";
  EXPECT_EQ(window.Preview().PageCount(), 0);
  EXPECT_FALSE(window.Action(TvqxPreviewCommand::Print).isEnabled());
  window.Preview().Workspace().viewport()->repaint();  // paints nothing of the dead report
  // The window is checked after the event loop has run, which gives a queued close the chance to
  // take place.
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(PreviewWindow, ThePrintDialogWritesItsControlsIntoThePrintOptions) {
  BuildReport();
  TvqxPrintDialog dialog(report, 2);
  dialog.findChild<QLineEdit*>()->setText("1,3");
  // In Qt, setText does not emit textEdited, which is kept for a user's typing, so the signal is
  // sent by hand.
  emit dialog.findChild<QLineEdit*>()->textEdited("1,3");  // typing picks "Pages:"
  dialog.findChild<QSpinBox*>()->setValue(3);
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->text() == "Reverse pages") box->setChecked(true);
  SaveScreenshot(dialog, "print-dialog");
  // Without a printer the job can only go to a file, so one is named.
  ASSERT_TRUE(dialog.AcceptChoices(vqxPrinters().HasPhysicalPrinters() ? "" : folder.File("choices.pdf")));
  const TvqxPrintOptions& o = report.PrintOptions();
  EXPECT_EQ(o.PageNumbers, "1,3");
  EXPECT_EQ(o.Copies, 3);
  EXPECT_TRUE(o.Reverse);
  EXPECT_FALSE(o.Printer.empty());

  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->text() == "Print to file") box->setChecked(true);
  // The name given to the first call is not reused: each call with "Print to file" checked needs
  // its own.
  EXPECT_FALSE(dialog.AcceptChoices()) << "printing to a file with no file chosen prints nothing";
}

TEST_F(PreviewWindow, WithoutAPrinterThePrintDialogWritesAPdfFile) {
  if (vqxPrinters().HasPhysicalPrinters()) GTEST_SKIP() << "a printer is installed here";
  BuildReport();
  ASSERT_TRUE(Prepare()) << Errors();
  TvqxPrintDialog dialog(report, 1);
  QCheckBox* toFile = nullptr;
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->text() == "Print to file") toFile = box;
  ASSERT_NE(toFile, nullptr);
  EXPECT_TRUE(toFile->isChecked());
  EXPECT_FALSE(toFile->isEnabled()) << "a file is the only place the job can go";
  EXPECT_FALSE(dialog.AcceptChoices()) << "no file chosen";
  // The extension is added to a name that has none, so "printed" becomes "printed.pdf".
  const std::string file = PdfFileName(QString::fromStdString(folder.File("printed")));
  EXPECT_EQ(file, folder.File("printed") + ".pdf");
  ASSERT_TRUE(dialog.AcceptChoices(file));
  // Printing would otherwise be free to ask again, and no user is here to answer.
  report.PrintOptions().ShowDialog = false;  // the dialog's choices stand
  ASSERT_TRUE(vqxPrintPreparedPages(Store()));
  // The text is read back with the pdftotext tool, where "-" as the output name sends it to
  // standard output. This shows that the file is a readable PDF and holds the report's text.
  const test::ToolResult text = test::RunTool("pdftotext", {file, "-"});
  EXPECT_NE(text.Output.find("needle one"), std::string::npos) << text.Output;
}

TEST_F(PreviewWindow, PagesAppearWhileTheReportIsBuilt) {
  BuildReport(2000);
  RecordingUi ui;
  vqxRegisterPreview();
  SetUiService(&ui);  // the registration installed the Qt service; messages come here again
  // Without this ShowReport would wait for the window to be closed by a user.
  report.PreviewOptions().Modal = false;
  int shownBeforeEnd = 0;
  report.Handlers().OnProgress = [&](TvqxReport& r, TvqxProgressType, int n) {
    if (n == 5)
      if (auto* preview = dynamic_cast<TvqxPreview*>(r.Preview())) shownBeforeEnd = preview->Workspace().PageList().Count();
  };
  report.ShowReport();
  TvqxPreview* preview = dynamic_cast<TvqxPreview*>(report.Preview());
  ASSERT_NE(preview, nullptr);
  // Both conditions are needed: before the run starts nothing is running either, so Running alone
  // could end the wait too early. The limit is 200 rounds of 20 ms, about 4 seconds plus the time
  // for events.
  for (int i = 0; i < 200 && (preview->Running() || preview->PageCount() == 0); ++i) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
  EXPECT_FALSE(preview->Running());
  EXPECT_GE(shownBeforeEnd, 4) << "the first pages were laid out while the rest was built";
  EXPECT_GT(preview->PageCount(), 50);
  EXPECT_EQ(preview->Workspace().PageList().Count(), preview->PageCount());
  preview->Last();
  preview->Workspace().viewport()->repaint();
  EXPECT_LE(preview->Workspace().PagesDrawn(), 2) << "a jump draws only what is in view";
  QWidget* window = preview->window();
  SaveScreenshot(*window, "preview-big-report-last-page");
  window->close();
  // processEvents leaves deferred deletions alone when it is called outside an event loop, so the
  // closed window's deletion is forced here.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(report.Preview(), nullptr) << "the closed window let go of the report";
  vqxUnregisterPreview();
}

}  // namespace
}  // namespace vqx::test

namespace vqx::test {
namespace {

// The report built into its window; `step` runs at each progress step n (the pages before
// the n-th are in the store; the preview has seen n - 1 of them).
class BuildingPreview : public PreviewWindow {
protected:
  using Step = std::function<void(TvqxPreview& preview, TvqxPreviewForm& form, int n)>;

  // Installs the step as progress handler, shows the report in a window that does not block, and
  // pumps events until the build is over. The step runs inside the engine's progress call, so it
  // sees the window in the middle of a build. The tests' steps refer to local variables by
  // reference, which works because the build has ended when this returns.
  TvqxPreview& BuildInWindow(const Step& step) {
    vqxRegisterPreview();
    SetUiService(&ui);  // the registration installed the Qt service; messages come here again
    report.PreviewOptions().Modal = false;
    // The step is captured by value, since the handler stays in the report after this function has
    // returned.
    report.Handlers().OnProgress = [step](TvqxReport& r, TvqxProgressType kind, int n) {
      auto* preview = dynamic_cast<TvqxPreview*>(r.Preview());
      // Progress at the start and end of a run, or before a preview exists, is skipped. The cast
      // relies on the preview sitting in a TvqxPreviewForm.
      if (kind == ptRunning && preview) step(*preview, *static_cast<TvqxPreviewForm*>(preview->window()), n);
    };
    report.ShowReport();
    auto* preview = dynamic_cast<TvqxPreview*>(report.Preview());
    EXPECT_NE(preview, nullptr);
    for (int i = 0; i < 500 && preview && (preview->Running() || preview->PageCount() == 0); ++i) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    EXPECT_FALSE(preview->Running());
    return *preview;
  }

  // Cleaning up here and not at the end of each test means it also happens when an assertion ends
  // a test early. The window closes first, while the report it shows still exists, and the base
  // class is torn down last.
  void TearDown() override {
    if (auto* preview = dynamic_cast<TvqxPreview*>(report.Preview())) {
      preview->window()->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vqxUnregisterPreview();
    PreviewWindow::TearDown();
  }

  static int RowsOn(TvqxPreview& preview, int pageIndex) {
    int rows = 0;
    // Counts printed copies by adding the result of the comparison, 1 for a match and 0 otherwise.
    for (TvqxComponent* c : preview.PreviewPages()->GetPage(pageIndex)->AllObjects()) rows += c->Name() == "Row";
    return rows;
  }

  // Page box, page count and status bar, as the user reads them.
  static std::string PagePlace(TvqxPreviewForm& form) {
    // Joins the three texts so that one comparison shows whether they agree, as in "11 of 12 |
    // Page 11 of 12".
    return FromQString(form.PageBox().text() + " " + form.PageCountLabel().text() + " | " + form.StatusPage().text());
  }

  RecordingUi ui;
};

TEST_F(BuildingPreview, APageDrawnWhileItWasFilledIsDrawnAgainOnceComplete) {
  BuildReport(2000);
  // The counts start at -1, which fails the checks below if the build never reaches step 6.
  int rowsOnFirst = -1, rowsOnFourth = -1, inkOnFourth = -1;
  TvqxPreview& preview = BuildInWindow([&](TvqxPreview& p, TvqxPreviewForm&, int n) {
    if (n == 2) p.Workspace().viewport()->repaint();  // page 1 drawn while it is still filled
    if (n == 4) {
      p.Last();  // the page being filled comes into view
      p.Workspace().viewport()->repaint();
    }
    if (n == 6) {
      // At step 6 pages 1 and 4 are both complete, but both were drawn earlier while half filled.
      // A preview that kept its first picture or object list would show too few rows.
      rowsOnFirst = RowsOn(p, 0);
      rowsOnFourth = RowsOn(p, 3);
      // Page 4, seen at n == 4 while it was filled, is in view: its rows are drawn now.
      const QImage view = p.Workspace().viewport()->grab().toImage();
      // Counts the dark pixels in the left half of the view, where the rows print their text. Page
      // content in the store is not enough; the picture on screen has to have it too.
      inkOnFourth = 0;
      for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width() / 2; ++x) inkOnFourth += qGray(view.pixel(x, y)) < 100;
      SaveScreenshot(*p.window(), "preview-while-built");
    }
  });
  EXPECT_GT(rowsOnFirst, 10) << "page 1 shows its rows as soon as it is complete";
  EXPECT_GT(rowsOnFourth, 10) << "so does a page first seen half filled";
  EXPECT_GT(inkOnFourth, 500) << "and the view draws it so";
  EXPECT_GT(preview.PageCount(), 50);
}

TEST_F(BuildingPreview, TheUsersPageAndCommandsWorkWhileBuiltAndThePageStaysAtTheEnd) {
  BuildReport(2000);
  const std::string out = folder.File("finished.txt");
  std::string during;
  int pageDuring = 0, finishedDuring = 0;
  // Each flag starts with the opposite of what is expected, so a step that never ran fails the
  // test.
  bool printEnabled = true, nextEnabled = false, findAndBoxesEnabled = false;
  bool foundRow = false, foundSummary = true;
  double zoomDuring = 0;
  TvqxPreview& preview = BuildInWindow([&](TvqxPreview& p, TvqxPreviewForm& f, int n) {
    if (n == 12) {
      // At step 12 page 12 is being filled. End goes to it, Prior goes back to 11, and the zoom
      // goes from 1.0 to 1.25.
      Key(p.Workspace(), Qt::Key_End);
      f.Action(TvqxPreviewCommand::Prior).trigger();
      f.Action(TvqxPreviewCommand::ZoomIn).trigger();
      zoomDuring = p.Zoom();
      pageDuring = p.PageNo();
      during = PagePlace(f);
      printEnabled = f.Action(TvqxPreviewCommand::Print).isEnabled();
      nextEnabled = f.Action(TvqxPreviewCommand::Next).isEnabled();
      findAndBoxesEnabled = f.Action(TvqxPreviewCommand::Find).isEnabled() && f.ZoomBox().isEnabled() && f.PageBox().isEnabled();
      foundRow = p.FindText("row 3", false, true);
      foundSummary = p.FindText("needle three", false, true);
      // The searches may have moved the view to a hit, so the user's page is put back before the
      // rest of the build. The checks at the end expect page 11.
      p.SetPageNo(pageDuring);
      TvqxTextExport text;
      // Page 12 is still being filled, so 11 pages count as finished and the export stops there.
      finishedDuring = p.FinishedPageCount();
      EXPECT_TRUE(p.Export(text, out));
    }
  });
  EXPECT_EQ(pageDuring, 11) << "End went to the page being built, Prior one back";
  EXPECT_EQ(during, "11 of 12 | Page 11 of 12") << "page box and status bar agree while built";
  EXPECT_DOUBLE_EQ(zoomDuring, 1.25);
  EXPECT_FALSE(printEnabled);
  EXPECT_TRUE(nextEnabled);
  EXPECT_TRUE(findAndBoxesEnabled);
  EXPECT_TRUE(foundRow);
  EXPECT_FALSE(foundSummary) << "the summary is not built yet";
  EXPECT_EQ(finishedDuring, 11);
  const std::string exported = ReadFileBytes(out);
  EXPECT_NE(exported.find("row 1"), std::string::npos);
  EXPECT_EQ(exported.find("needle three"), std::string::npos) << "only the finished pages";

  const int count = preview.PageCount();
  EXPECT_EQ(preview.PageNo(), 11) << "the view keeps the user's page when the build ends";
  // The index 10 is page 11. This checks the real scroll position, not just the page number the
  // preview reports.
  EXPECT_EQ(preview.Workspace().PageAt(0), 10);
  auto& form = *static_cast<TvqxPreviewForm*>(preview.window());
  EXPECT_EQ(PagePlace(form), "11 of " + std::to_string(count) + " | Page 11 of " + std::to_string(count));
  EXPECT_TRUE(form.StatusProgress().text().isEmpty());
  EXPECT_FALSE(preview.Incomplete());
}

TEST_F(BuildingPreview, ACancelledBuildSaysTheReportIsIncomplete) {
  BuildReport(2000);
  TvqxPreview& preview = BuildInWindow([](TvqxPreview& p, TvqxPreviewForm&, int n) {
    if (n == 5) p.Cancel();
  });
  auto& form = *static_cast<TvqxPreviewForm*>(preview.window());
  EXPECT_TRUE(preview.Incomplete());
  // The run does not have to stop on the very page where it was cancelled, so the test sets an
  // upper bound and builds the expected message from the actual count.
  EXPECT_LT(preview.PageCount(), 10);
  EXPECT_EQ(form.StatusProgress().text(),
            QString("Incomplete: building was cancelled after page %1").arg(preview.PageCount()));
  EXPECT_TRUE(form.Action(TvqxPreviewCommand::Print).isEnabled()) << "what was built can be printed";
}

TEST_F(PreviewWindow, ClosingTheWindowWhileTheReportIsBuiltStopsItThenCloses) {
  BuildReport(4000);
  RecordingUi ui;
  vqxRegisterPreview();
  SetUiService(&ui);
  report.PreviewOptions().Modal = false;
  int lastPage = 0;
  report.Handlers().OnProgress = [&](TvqxReport& r, TvqxProgressType, int n) {
    lastPage = n;
    if (n == 3)
      if (auto* preview = dynamic_cast<TvqxPreview*>(r.Preview())) preview->window()->close();
  };
  report.ShowReport();
  // Waits for the report to lose its preview, for about 4 seconds at most. The deletions are
  // flushed in each round because the window can go at any of them, once the run has stopped.
  for (int i = 0; i < 200 && report.Preview(); ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(20);
  }
  EXPECT_EQ(report.Preview(), nullptr) << "the window went once the run had stopped";
  EXPECT_TRUE(report.Terminated());
  // 4000 rows would fill far more pages, so a last page below 10 shows that the run was cut short
  // and did not simply finish.
  EXPECT_LT(lastPage, 10) << "the run stopped soon after the close";
  vqxUnregisterPreview();
}

// A program that runs a report with no screen to show a box on (the offscreen platform here)
// gets the report's errors in its error list and as the run's result, with the Qt message
// boxes installed and the report set to show its errors in one: no modal box waits for a user.
using ReportWithoutDisplay = EngineReport;
TEST_F(ReportWithoutDisplay, ErrorsGoToTheErrorListAndTheCallerNotToAModalBox) {
  vqxRegisterPreview();
  // Asks for errors in message boxes, the mode in which a box would be expected if the platform
  // could show one.
  report.EngineOptions().NewSilentMode = simMessageBoxes;
  // The script calls a routine that does not exist. The rest of the report is valid, so this is
  // the error that makes PrepareReport return false.
  report.ScriptText().SetText("begin NoSuchRoutine(1); end.");
  Memo(Band<TvqxReportTitle>("Title", 0, 40), "Line", "text");
  // Must exist before the report is prepared, so that its count covers the run.
  const ModalBoxes boxes;
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_NE(report.Errors().Text().find("NoSuchRoutine"), std::string::npos) << report.Errors().Text();
  EXPECT_EQ(boxes.Shown(), 0);
  vqxUnregisterPreview();
}

}  // namespace
}  // namespace vqx::test
