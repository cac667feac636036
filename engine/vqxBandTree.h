#pragma once
// Connecting a report page's bands before a run: group headers into chains with their
// footers, data headers and footers to their data bands, and data bands into the tree of
// master, detail and deeper levels the engine walks. Layout faults of the template become
// lines in the error list.

#include <utility>
#include <vector>

namespace vqx {

class StringList;
class TvqxBand;
class TvqxComponent;
class TvqxReportPage;

// A cell: an object moved from a horizontal band into the vertical band crossing it.
using TvqxCell = std::pair<TvqxComponent*, TvqxBand*>;

// Builds the band tree of `page` for its horizontal bands, or its vertical ones. Every data
// band's data set is initialized (a band with RowCount and no data set gets its row counter).
// The vertical run moves the objects lying inside a vertical band into it, appending each to
// `cells` with the band it came from, and marks that band as a host of vertical bands.
void vqxBuildBandTree(TvqxReportPage& page, bool vertical, StringList& errors, std::vector<TvqxCell>& cells);

}  // namespace vqx
