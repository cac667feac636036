// A Qt Widgets program: rows from the program's item model, the report in the preview window,
// printed from there (or at once with --print).
//
//   widgets_report TEMPLATE.vq3 [--print]
//
// The template names a data set "Orders" with the fields "customer" and "amount".

#include <QApplication>
#include <QStandardItemModel>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include <velquin/Velquin.h>

#include "preview/vqxPreview.h"
#include "preview/vqxPreviewRegistration.h"
#include "qtdata/vqxItemModelDataSet.h"

namespace {

// The model the program shows elsewhere; the report reads the same rows.
void FillModel(QStandardItemModel& model) {
  const struct {
    const char* Customer;
    double Amount;
  } rows[] = {{"Ann Archer", 120.5}, {"Bob Baker", 80.25}, {"Cid Carter", 42.0}};
  model.setHorizontalHeaderLabels({"customer", "amount"});
  for (const auto& r : rows) {
    auto* amount = new QStandardItem;
    amount->setData(r.Amount, Qt::DisplayRole);
    model.appendRow({new QStandardItem(QString::fromUtf8(r.Customer)), amount});
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: widgets_report TEMPLATE.vq3 [--print]\n");
    return 2;
  }
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterDataSetClasses();
  vqx::vqxRegisterCrossTabObjects();
  vqx::vqxRegisterTableObjects();
  vqx::vqxRegisterOutput();
  vqx::vqxRegisterEngine();
  // The preview window and the Qt message boxes (which stay silent on the offscreen platform).
  vqx::vqxRegisterPreview();

  QStandardItemModel model;
  FillModel(model);
  // Fields by the model's column headers, values typed as the model holds them.
  vqx::TvqxItemModelDataSet orders(nullptr, &model);
  orders.SetUserName("Orders");

  vqx::TvqxReport report;
  report.BindDataSet(orders);
  if (!report.LoadFromFile(argv[1])) {
    std::fprintf(stderr, "%s: cannot load the template\n", argv[1]);
    return 1;
  }
  // The window lives in the application's loop below.
  report.PreviewOptions().Modal = false;
  report.ShowReport();
  if (argc > 2 && std::strcmp(argv[2], "--print") == 0) {
    // Once the pages are built, the print dialog of the preview.
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [timer, &report] {
      auto* preview = dynamic_cast<vqx::TvqxPreview*>(report.Preview());
      if (!preview || preview->Running() || report.EngineRunning()) return;
      timer->stop();
      preview->Print();
    });
    timer->start(100);
  }
  const int status = app.exec();
  vqx::vqxUnregisterPreview();
  return status;
}
