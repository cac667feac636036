#include "objects/barcode/vqxBarcodePixels.h"

#include <cmath>

#include "platform/vqxCanvas.h"

namespace vqx {

double vqxModulePitch(const Canvas& canvas, double exact) {
  const CanvasKind k = canvas.Kind();
  if (k != CanvasKind::Image && k != CanvasKind::Widget && k != CanvasKind::Printer) return exact;
  const double whole = std::floor(exact);
  // Fractional pitches below that: the edges are rounded instead, module by module.
  return whole >= 1 && exact - whole <= exact / 5 ? whole : exact;
}

}  // namespace vqx
