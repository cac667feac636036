#pragma once
// Horizontal bands stacked in print order on the design page: page header, title and column
// header at the top, then the other bands by their Top (children right behind their parent),
// then column footer, summary and page footer, each below the previous one.

namespace vqx {

class TvqxBand;
class TvqxReportPage;

struct TvqxBandStacking {
  double CaptionHeight = 0;  // the band caption strip above each band
  double Gap = 4;            // between two bands
  double GridY = 0;          // Tops land on this step (0: anywhere)
  double SectionGap = 0;     // extra space where the top or bottom bands begin and end
  bool FreeBands = false;    // only orders; keeps the Tops
};

// Reassigns the Tops of `page`'s horizontal bands (unless free placement is on).
void vqxAdjustBands(TvqxReportPage& page, const TvqxBandStacking& stacking);
// Grows `band` to hold its children and moves them down when one sticks out above.
void vqxAdjustBandHeight(TvqxBand& band);

}  // namespace vqx
