// A program with no display: a template, rows the program holds, and a PDF file.
//
//   headless_report TEMPLATE.vq3 OUT.pdf
//
// The template names a data set "Orders" without defining it; the program supplies it.

#include <cstdio>
#include <string>
#include <vector>

#include <velquin/Velquin.h>

namespace {

struct Order {
  std::string Customer;
  double Amount;
};

const std::vector<Order> kOrders = {{"Ann Archer", 120.5}, {"Bob Baker", 80.25}, {"Cid Carter", 42.0}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: headless_report TEMPLATE.vq3 OUT.pdf\n");
    return 2;
  }
  // Fonts and pictures need the platform's application object; headless, it draws off-screen.
  vqx::PlatformApplication app(argc, argv, true);
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterDataSetClasses();
  vqx::vqxRegisterCrossTabObjects();
  vqx::vqxRegisterTableObjects();
  vqx::vqxRegisterOutput();
  vqx::vqxRegisterEngine();

  // The rows: one per order, a field per column.
  vqx::TvqxUserRows<Order> orders(nullptr);
  orders.SetUserName("Orders");
  orders.SetRows(kOrders).Column("customer", &Order::Customer).Column("amount", &Order::Amount);

  vqx::TvqxReport report;
  // Errors go to report.Errors() and to the caller, never to a message box.
  report.EngineOptions().NewSilentMode = vqx::simSilent;
  report.BindDataSet(orders);
  if (!report.LoadFromFile(argv[1])) {
    std::fprintf(stderr, "%s: cannot load the template\n", argv[1]);
    return 1;
  }
  if (!report.PrepareReport()) {
    std::fprintf(stderr, "%s", report.Errors().Text().c_str());
    return 1;
  }
  vqx::TvqxPdfExport pdf;
  pdf.SetFileName(argv[2]);
  auto& pages = static_cast<vqx::TvqxPreviewPages&>(*report.PreviewPages());
  if (!pages.Export(pdf)) {
    std::fprintf(stderr, "%s: not written\n", argv[2]);
    return 1;
  }
  std::printf("%d page(s) written to %s\n", pages.GetCount(), argv[2]);
  return 0;
}
