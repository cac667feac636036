#pragma once
// Holding two PDF files against each other as a reader sees them: the pages rendered by
// poppler's pdftoppm, compared pixel by pixel.

#include <string>
#include <vector>

namespace vqx::test {

// The pages of `pdf` rendered at `dpi` as binary PPM files named after `prefix`, one
// picture's bytes each; empty when the renderer fails.
std::vector<std::string> RenderedPages(const std::string& pdf, const std::string& prefix, int dpi = 150);

// How two renderings of one page differ: pixels in all, pixels that differ at all, pixels
// that differ by more than a quarter of the range in a channel from the other page's pixel
// there and from its eight neighbours (rasterizers may round an edge to either side), and
// the largest difference.
struct PixelDifference {
  long long Pixels = 0, Differ = 0, Far = 0;
  int Max = 0;
};
// Pages of other sizes differ everywhere.
PixelDifference ComparePages(const std::string& a, const std::string& b);

// What a reader finds different between two files of the same pages, empty when nothing:
// the text in reading order, the web links, the outline, the number of pages, and pages at
// 150 dpi where more than one pixel in 10,000 is far from the other page's (see above).
// `prefix` names the renderings.
std::string PdfDifferences(const std::string& a, const std::string& b, const std::string& prefix);

}  // namespace vqx::test
