// The designer on a template of 10,000 objects (500 bands of 20 texts on one page): the time
// to open the window on it, and the time one command takes from the button to the refreshed
// window (the undo snapshot, the band stacking and every tool window included).
//
//   BM_OpenLargeTemplate/10000   a new window loads the template and paints the page
//   BM_CommandOnLargeTemplate    a font button on one selected text object, window refreshed
//   BM_UndoOnLargeTemplate       one undo step: the report read back from its snapshot
//   BM_RepaintPage/2000          a page of 2,000 objects, all in view, painted whole
//   BM_DragStep/200              one mouse step of a drag of 200 selected objects, painted

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxSelectedObjects.h"
#include "designer/vqxDesignPageView.h"
#include "designer/vqxDesignerForm.h"
#include "output/vqxOutputRegistration.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

namespace {

using namespace vqx;

QApplication& App() {
  static int argc = 1;
  static char name[] = "vqx_bench_designer";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at exit Qt's own globals may already be gone.
  static QApplication& app = *new QApplication(argc, argv);
  static bool registered = [] {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    return true;
  }();
  (void)registered;
  return app;
}

// The template file of that many objects, written once.
std::string LargeTemplate(int objects) {
  static std::map<int, std::string> files;
  std::string& file = files[objects];
  if (!file.empty()) return file;
  file = (std::filesystem::temp_directory_path() / ("vqx_bench_designer_" + std::to_string(objects) + ".vq3")).string();
  TvqxReport report;
  auto* page = new TvqxReportPage(&report);
  page->SetName("Page1");
  page->SetDefaults();
  page->SetLargeDesignHeight(true);
  const int perBand = 20;
  for (int b = 0; b < objects / perBand; ++b) {
    auto* band = new TvqxMasterData(&report);
    band->SetParent(page);
    band->CreateUniqueName();
    band->SetBounds(0, b * 30.0, 718, 24);
    for (int i = 0; i < perBand; ++i) {
      auto* memo = new TvqxMemoView(&report);
      memo->SetParent(band);
      memo->CreateUniqueName();
      memo->SetBounds(i * 35.0, 2, 34, 20);
      memo->SetText("[Data.\"Field" + std::to_string(i) + "\"]");
    }
  }
  report.SaveToFile(file);
  return file;
}

void Paint(TvqxDesignerForm& form) { form.PageView().viewport()->grab(); }

void BM_OpenLargeTemplate(benchmark::State& state) {
  App();
  const std::string file = LargeTemplate(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TvqxReport report;
    report.SetIniFile((std::filesystem::temp_directory_path() / "vqx_bench_designer.ini").string());
    TvqxDesignerForm form(report);
    form.resize(1360, 900);
    form.OpenFile(file);
    form.show();
    QApplication::processEvents();
    Paint(form);
    state.counters["objects"] = static_cast<double>(form.Session().Objects().size());
  }
  state.SetLabel("goal <= 1 s");
}
BENCHMARK(BM_OpenLargeTemplate)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

struct OpenForm {
  TvqxReport Report;
  std::unique_ptr<TvqxDesignerForm> Form;
  explicit OpenForm(int objects) {
    Report.SetIniFile((std::filesystem::temp_directory_path() / "vqx_bench_designer.ini").string());
    Form = std::make_unique<TvqxDesignerForm>(Report);
    Form->resize(1360, 900);
    Form->OpenFile(LargeTemplate(objects));
    Form->show();
    QApplication::processEvents();
  }
};

void BM_CommandOnLargeTemplate(benchmark::State& state) {
  App();
  OpenForm open(static_cast<int>(state.range(0)));
  TvqxDesignerForm& form = *open.Form;
  form.Session().SelectedObjects().SelectOnly(open.Report.FindObject("Memo100"));
  form.SelectionChanged();
  bool bold = false;
  for (auto _ : state) {
    form.ToolBarState().FontName = (bold = !bold) ? "DejaVu Sans" : "Arial";
    form.ApplyToolButton(0);
    QApplication::processEvents();
    Paint(form);
  }
  state.SetLabel("goal <= 100 ms");
}
BENCHMARK(BM_CommandOnLargeTemplate)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UndoOnLargeTemplate(benchmark::State& state) {
  App();
  OpenForm open(static_cast<int>(state.range(0)));
  TvqxDesignerForm& form = *open.Form;
  for (auto _ : state) {
    state.PauseTiming();
    form.Session().SelectedObjects().SelectOnly(open.Report.FindObject("Memo100"));
    form.ToolBarState().FontName = "DejaVu Sans";
    form.ApplyToolButton(0);
    state.ResumeTiming();
    form.RunCommand(TvqxDesignerCommand::Undo);
    QApplication::processEvents();
    Paint(form);
  }
  state.SetLabel("goal <= 100 ms");
}
BENCHMARK(BM_UndoOnLargeTemplate)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sends one mouse event at (x, y) in report units.
void Mouse(TvqxDesignPageView& view, QEvent::Type type, double x, double y) {
  const QPointF at = view.ToScreen(x, y);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, {});
  QApplication::sendEvent(view.viewport(), &event);
}

void BM_RepaintPage(benchmark::State& state) {
  App();
  OpenForm open(static_cast<int>(state.range(0)));
  TvqxDesignerForm& form = *open.Form;
  form.SetScale(0.25);  // the whole page of 100 bands in view
  QApplication::processEvents();
  for (auto _ : state) Paint(form);
  state.SetLabel("goal <= 30 ms");
}
BENCHMARK(BM_RepaintPage)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DragStep(benchmark::State& state) {
  App();
  OpenForm open(2000);
  TvqxDesignerForm& form = *open.Form;
  TvqxDesignPageView& view = form.PageView();
  // The texts of the first ten bands.
  TvqxSelectedObjectsList& selection = form.Session().SelectedObjects();
  selection.Clear();
  for (int i = 1; i <= state.range(0); ++i) selection.Add(open.Report.FindObject("Memo" + std::to_string(i)));
  form.SelectionChanged();
  QApplication::processEvents();
  TvqxComponent* grip = open.Report.FindObject("Memo1");
  double x = grip->AbsLeft() + 10, y = grip->AbsTop() + 10;
  const double startLeft = grip->Left();
  Mouse(view, QEvent::MouseButtonPress, x, y);
  double step = 1;
  for (auto _ : state) {
    x += (step = -step) * 3 + 1;  // back and forth, drifting right
    Mouse(view, QEvent::MouseMove, x, y);
    Paint(form);
  }
  Mouse(view, QEvent::MouseButtonRelease, x, y);
  state.counters["moved"] = open.Report.FindObject("Memo1")->Left() - startLeft;  // the drag really moved
  state.SetLabel("goal: no visible lag (<= 16 ms)");
}
BENCHMARK(BM_DragStep)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
