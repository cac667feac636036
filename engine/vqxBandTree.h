#pragma once
// Connecting a report page's bands before a run: group headers into chains with their
// footers, data headers and footers to their data bands, and data bands into the tree of
// master, detail and deeper levels the engine walks. Layout faults of the template become
// lines in the error list.

namespace vqx {

class StringList;
class TvqxReportPage;

// Builds the band tree of `page` for its horizontal bands, or its vertical ones. Every data
// band's data set is initialized (a band with RowCount and no data set gets its row counter).
void vqxBuildBandTree(TvqxReportPage& page, bool vertical, StringList& errors);

}  // namespace vqx
