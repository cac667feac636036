#pragma once
// What both barcode objects do with their text: take it from a data field or an expression,
// and, for a text the prepared pages compute later, keep a reference to the stored value in
// the copy and take the final value once.

#include <functional>
#include <string>

namespace vqx {

class TvqxCustomMacrosItem;
class TvqxCustomPostProcessor;
class TvqxReport;
class TvqxView;

// The bound field's value as text, else the value of a non-empty `expression`; false when
// the object has neither.
bool vqxBarcodeDataText(TvqxView& view, const std::string& expression, std::string& text);
// Stores `text` and answers the text that refers to it (unchanged when nothing is stored).
std::string vqxBarcodeSaveContent(TvqxView& view, const std::string& text, TvqxCustomPostProcessor& postProcessor);
// The stored value a copy's reference names, once; false when already loaded or none.
bool vqxBarcodeLoadContent(bool& macroLoaded, const std::string& text, TvqxCustomMacrosItem& item,
                           std::string& value);
// Recomputes the template object's value into the item's last value; the object keeps its text.
void vqxBarcodeProcessContent(TvqxView& view, TvqxReport& report, TvqxCustomMacrosItem& item,
                              const std::function<std::string()>& text,
                              const std::function<void(const std::string&)>& setText);

}  // namespace vqx
