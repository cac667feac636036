// Report expressions on the hot path of a run: a plain name (system variable, data field),
// a cached compiled expression with a data reference, and a text object evaluating a line
// with two bracketed expressions and a format, as it does for every printed row.

#include <benchmark/benchmark.h>

#include <string>

#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

using namespace vqx;

namespace {

struct Fixture {
  Fixture() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    auto* page = new TvqxReportPage(&Report);
    auto* band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    Memo = new TvqxMemoView(band);
    Memo->SetName("Memo1");
    auto* items = new TvqxUserDataSet(&Report);
    items->SetUserName("Items");
    items->UserHandlers().OnGetValue = [](const std::string& f, Variant& v) {
      v = f == "Price" ? Variant(12.5) : Variant(3);
    };
    Report.DataSets().AddDataSet(items);
    Report.ScriptText().SetText("begin end.");
    Report.PrepareScript();
  }
  TvqxReport Report;
  TvqxMemoView* Memo = nullptr;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void PlainName(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("Page#"));
}
BENCHMARK(PlainName);

void DataField(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("Items.\"Price\""));
}
BENCHMARK(DataField);

void CachedExpression(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("<Items.\"Price\"> * <Items.\"Qty\"> + 1"));
}
BENCHMARK(CachedExpression);

void TextObjectRow(benchmark::State& state) {
  Fixture& f = Shared();
  f.Memo->SetText("[<Items.\"Qty\">] x [<Items.\"Price\"> #n%2.2f]");
  for (auto _ : state) {
    f.Memo->BeforePrint();
    f.Memo->GetData();
    benchmark::DoNotOptimize(f.Memo->Text());
    f.Memo->AfterPrint();
  }
}
BENCHMARK(TextObjectRow);

}  // namespace
