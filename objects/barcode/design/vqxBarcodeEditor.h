#pragma once
// The barcode editor's model: what the dialog shows of a linear barcode object and writes
// back as one change of the design session.

#include <cstdint>
#include <string>

#include "objects/barcode/vqxBarcod.h"

namespace vqx {

class TvqxBarCodeView;
class TvqxDesignSession;

class TvqxBarcodeEditor {
public:
  explicit TvqxBarcodeEditor(const TvqxBarCodeView& view);

  // The message the symbol's text raises with these settings; empty when it is valid.
  std::string Check() const;
  // Writes the settings into the object and commits them; false (nothing written) while
  // Check finds a fault.
  bool Apply(TvqxDesignSession& session, TvqxBarCodeView& view) const;

  TvqxBarcodeType BarType;
  std::string Text;  // the code, or an expression in brackets
  bool CalcCheckSum;
  bool ShowText;
  std::int32_t Rotation;
  double Zoom;
};

}  // namespace vqx
