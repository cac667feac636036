#pragma once
// The ticks and labels of the designer's rulers: tenths, halves and whole units of the
// designer's units at the workspace's scale, labelled as often as the labels fit.

#include <string>
#include <vector>

#include "designer/core/vqxDesigner.h"

namespace vqx {

struct TvqxRulerTick {
  double Position;    // screen pixels from the ruler's start
  int Length;         // 2 tenth, 4 half, 6 whole unit
  std::string Label;  // on labelled whole units
};

struct TvqxRulerParams {
  TvqxDesignerUnits Units = duCM;
  bool Vertical = false;
  double Scale = 1;
  double Origin = 0;  // screen position of the page's 0
  double Length = 0;  // the ruler's length in screen pixels
  // The width in pixels of the widest label text, from the widget's font.
  double (*LabelWidth)(const std::string& text) = nullptr;
};

std::vector<TvqxRulerTick> vqxRulerTicks(const TvqxRulerParams& params);
// The guide a right click at `position` (report units) removes: the last within 5 pixels, or -1.
int vqxGuideNear(const std::vector<double>& guides, double position);

}  // namespace vqx
