/*
 * Holds a copy of a barcode object's settings, so the object changes only in Apply. Check runs the
 * encoder on that copy, and Apply calls it before writing anything.
 */
#include "objects/barcode/design/vqxBarcodeEditor.h"

#include "base/vqxError.h"
#include "designer/core/vqxDesignSession.h"
#include "objects/barcode/vqxBarcode.h"

namespace vqx {
namespace {

// A text in brackets is an expression: its value is known only when the report runs.
bool IsExpression(const std::string& text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

}  // namespace

// An expression wins over the text and is shown in brackets, which Apply removes again.
TvqxBarcodeEditor::TvqxBarcodeEditor(const TvqxBarCodeView& view)
    : BarType(view.BarType()),
      Text(!view.Expression().empty() ? "[" + view.Expression() + "]" : view.Text()),
      CalcCheckSum(view.CalcCheckSum()),
      ShowText(view.ShowText()),
      Rotation(view.Rotation()),
      Zoom(view.Zoom()) {}

std::string TvqxBarcodeEditor::Check() const {
  // An expression has no value to encode yet, so it passes unchecked.
  if (IsExpression(Text)) return {};
  TvqxBarcode engine;
  engine.SetTyp(BarType);
  engine.SetText(Text);
  engine.SetCheckSum(CalcCheckSum);
  try {
    engine.MakeData();
  } catch (const EVqxError& e) {
    return e.Message();
  }
  return {};
}

bool TvqxBarcodeEditor::Apply(TvqxDesignSession& session, TvqxBarCodeView& view) const {
  if (!Check().empty()) return false;
  view.SetBarType(BarType);
  if (IsExpression(Text)) {
    view.SetExpression(Text.substr(1, Text.size() - 2));
  } else {
    // The old expression must go, or the constructor would show it instead of the new text.
    view.SetExpression({});
    view.SetText(Text);
  }
  view.SetCalcCheckSum(CalcCheckSum);
  view.SetShowText(ShowText);
  view.SetRotation(Rotation);
  // A zoom of zero or less is stored as 1.
  view.SetZoom(Zoom > 0 ? Zoom : 1);
  session.SetModified(true);
  return true;
}

}  // namespace vqx
