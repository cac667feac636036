// A text object's text from outside, evaluated as a report run does: bracketed expressions
// with formats, data references, report variables and the report functions, in each script
// language. It evaluates or fails with its error, never crashes or hangs.
//
// Input: the first byte picks the language; the rest up to the first line feed is the value
// of the report variable V, and what follows is the object's text.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "report/script/vqxExpressionCache.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxVariables.h"
#include "script/zq_iinterpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  static const bool registered = [] {
    vqxRegisterReportClasses();
    return true;
  }();
  (void)registered;
  if (size == 0 || size > 4096) return 0;
  static constexpr const char* kLanguages[][2] = {
      {"PascalScript", "begin end."}, {"C++Script", "{}"}, {"BasicScript", ""}, {"JScript", ""}};
  const auto& language = kLanguages[data[0] % 4];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t lineFeed = input.find('\n');
  TvqxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  auto* page = new TvqxReportPage(&report);
  auto* band = new TvqxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TvqxMemoView(band);
  memo->SetName("Memo1");
  report.SetScriptLanguage(language[0]);
  report.ScriptText().SetText(language[1]);
  if (!report.PrepareScript()) return 0;
  // Expressions may call anything the library has; a second is plenty for any honest one.
  report.Script().SetTimeLimit(1);
  report.ExpressionCache().Script().SetTimeLimit(1);
  report.Variables().Set("V", Variant(input.substr(0, lineFeed)));
  memo->SetText(lineFeed == std::string_view::npos ? std::string_view() : input.substr(lineFeed + 1));
  try {
    memo->BeforePrint();
    memo->GetData();
    memo->ExtractMacros();
    memo->AfterPrint();
  } catch (const std::exception&) {
  }
  return 0;
}
