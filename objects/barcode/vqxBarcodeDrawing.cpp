/*
 * Chooses a drawable module width for the device and draws a text message where a symbol would
 * stand.
 */
#include "objects/barcode/vqxBarcodeDrawing.h"

#include <cmath>

#include "base/vqxNumbers.h"
#include "platform/vqxCanvas.h"

namespace vqx {

double vqxModulePitch(const Canvas& canvas, double exact) {
  const CanvasKind k = canvas.Kind();
  if (k != CanvasKind::Image && k != CanvasKind::Widget && k != CanvasKind::Printer) return exact;
  // An exact pitch of 2.4 gives 2, as 0.4 is within 0.48; 2.6 stays 2.6, and 0.8 stays because it
  // floors to 0.
  const double whole = std::floor(exact);
  // Fractional pitches below that: the edges are rounded instead, module by module.
  return whole >= 1 && exact - whole <= exact / 5 ? whole : exact;
}

void vqxDrawBarcodeMessage(Canvas& canvas, int x, int y, double scaleY, const std::string& text) {
  // Save and Restore keep the font change local.
  canvas.Save();
  TFont f;
  f.SetName("Arial");
  f.SetColor(clRed);
  f.SetPixelsPerInch(static_cast<std::int32_t>(canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96));
  f.SetHeight(-static_cast<std::int32_t>(Round(8 * scaleY)));
  canvas.Font() = f;
  canvas.TextOut(x, y, text);
  canvas.Restore();
}

}  // namespace vqx
