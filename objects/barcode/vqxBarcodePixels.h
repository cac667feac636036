#pragma once
// How wide a module is drawn: on raster devices a whole number of pixels when that keeps
// the symbol within a fifth of its size, so every module of a kind is equally wide.

namespace vqx {

class Canvas;

double vqxModulePitch(const Canvas& canvas, double exact);

}  // namespace vqx
