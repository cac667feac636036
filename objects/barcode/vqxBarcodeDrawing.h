#pragma once
// Drawing that both barcode objects share.

#include <string>

namespace vqx {

class Canvas;

// How wide a module is drawn: on raster devices a whole number of pixels when that keeps
// the symbol within a fifth of its size, so every module of a kind is equally wide.
double vqxModulePitch(const Canvas& canvas, double exact);
// A message in place of the symbol: red, "Arial" at 8 units, from (x, y) in device pixels.
void vqxDrawBarcodeMessage(Canvas& canvas, int x, int y, double scaleY, const std::string& text);

}  // namespace vqx
