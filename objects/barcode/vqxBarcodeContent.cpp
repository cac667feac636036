/*
 * Moves a barcode's text between the template object, its prepared copies and the stored values.
 * vqxBarcodeSaveContent puts an index in the copy in place of the text, and vqxBarcodeLoadContent
 * turns that index back into a value. vqxBarcodeProcessContent writes a recomputed value into the
 * item that loading reads from.
 */
#include "objects/barcode/vqxBarcodeContent.h"

#include "base/vqxNumbers.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxCustomPreviewPages.h"
#include "report/vqxReport.h"
#include "report/vqxView.h"

namespace vqx {

bool vqxBarcodeDataText(TvqxView& view, const std::string& expression, std::string& text) {
  // A bound field wins over the expression.
  if (view.IsDataField()) {
    text = view.DataSet()->GetDisplayText(view.DataField());
    return true;
  }
  TvqxReport* report = view.Report();
  if (TrimView(expression).empty() || !report) return false;
  text = report->Calc(expression).ToString();
  return true;
}

std::string vqxBarcodeSaveContent(TvqxView& view, const std::string& text, TvqxCustomPostProcessor& postProcessor) {
  const TvqxComponent* band = view.Parent();
  const std::string bandName = band ? band->Name() : std::string();
  const bool postProcess = view.IsPostProcessAllowed() && !bandName.empty();
  const int index = postProcessor.Add(bandName, view.Name(), text, view.Processing().ProcessAt, &view, postProcess);
  // An index of 7 gives "7"; -1 keeps the text itself.
  return index != -1 ? IntToStr(index) : text;
}

bool vqxBarcodeLoadContent(bool& macroLoaded, const std::string& text, TvqxCustomMacrosItem& item,
                           std::string& value) {
  if (macroLoaded) return false;
  // Set before the lookup, so a failed first attempt also ends later ones.
  macroLoaded = true;
  std::int32_t n = 0;
  const std::string* stored = TryStrToInt(TrimView(text), n) ? item.Value(n) : nullptr;
  if (!stored) return false;
  value = *stored;
  return true;
}

void vqxBarcodeProcessContent(TvqxView& view, TvqxReport& report, TvqxCustomMacrosItem& item,
                              const std::function<std::string()>& text,
                              const std::function<void(const std::string&)>& setText) {
  // Puts text and current object back on every exit, exceptions included.
  struct Restore {
    const std::function<void(const std::string&)>& Set;
    TvqxReport& Report;
    std::string Text, CurObject;
    ~Restore() {
      Set(Text);
      Report.SetCurObject(CurObject);
    }
  } restore{setText, report, text(), report.CurObject()};
  report.SetCurObject(view.Name());
  view.GetData();
  // Must read the text before Restore puts the old one back at scope end.
  item.SetValue(item.LastIndex(), text());
}

}  // namespace vqx
