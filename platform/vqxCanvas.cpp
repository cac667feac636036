/*
 * Holds the drawing tools and pen position for the device canvases and passes text measuring, with
 * the current font, to the font metrics service.
 */
#include "platform/vqxCanvas.h"

#include "platform/vqxFontMetrics.h"

namespace vqx {

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

bool Canvas::VisibleArea(RectD&) const { return false; }

void Canvas::SetFontResolution(double pixelsPerInch) {
  // The font keeps its point size in the device's pixels.
  const std::int32_t size = FState.Font.Size();
  // The size is read before this call because SetSize must receive the point size from before the
  // change.
  FState.Font.SetPixelsPerInch(static_cast<std::int32_t>(pixelsPerInch + 0.5));
  FState.Font.SetSize(size);
}

void Canvas::Save() {
  FSaved.push_back(FState);
  SaveDevice();
}

void Canvas::Restore() {
  // Leaving here skips RestoreDevice too, keeping it paired with SaveDevice. The pen position is
  // not restored.
  if (FSaved.empty()) return;
  FState = std::move(FSaved.back());
  FSaved.pop_back();
  RestoreDevice();
}

void Canvas::LineTo(double x, double y) {
  const PointD to{x, y};
  Line(FPenPos, to);
  FPenPos = to;
}

double Canvas::TextWidth(std::string_view text) { return GetFontMetrics().TextWidth(Font(), text); }

double Canvas::TextHeight(std::string_view) { return GetFontMetrics().TextHeight(Font()); }

void Canvas::TextAdvances(std::string_view text, std::vector<double>& advances) {
  GetFontMetrics().Advances(Font(), text, advances);
}

}  // namespace vqx
