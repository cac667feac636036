/*
 * Holds the fixed catalogue of sample reports and turns a sample number into its template's file
 * name or path. The tree is one shared constant table, which the lookup by number scans. The path
 * functions work from the number alone and consult neither the table nor the disk.
 */
#include "demo/vqxDemoSamples.h"

#include <filesystem>

namespace vqx {

// A number may appear more than once: 117 and 118 stand under "What's New" and "Other features",
// and 121 stands under "What's New" and "Maps" with different texts. The number therefore
// identifies a template, not a tree node.
const std::vector<TvqxDemoGroup>& vqxDemoSampleTree() {
  // Built on the first call and kept until the program ends, so references into it stay valid.
  // Order matters within a group: its first entry is what TvqxDemoModel::TreeChange answers for
  // the group, 134 for the first one.
  static const std::vector<TvqxDemoGroup> tree = {
      {"What's New",
       {{"Table object", 134}, {"Table object AutoSize", 138}, {"Table object split", 139},
        {"Table from code", 141}, {"Duplicates", 130}, {"Text object processing", 131}, {"Anchors", 16},
        {"Complete upto N rows", 15}, {"Gauge", 117}, {"ZipCode", 118}, {"Cellular Text", 119},
        {"Interactive Maps", 121}, {"Preview editors", 136}, {"Guidelines", 150}}},
      {"Basic reports",
       {{"Simple list", 1}, {"Simple group", 2}, {"Nested groups", 3}, {"Master-Detail-Subdetail", 4},
        {"Master-Detail-Detail", 5}, {"Multi-column list", 6}, {"Multi-column bands", 7},
        {"Memos and pictures", 8}, {"Split bands", 9}, {"Subreports", 10}, {"Side-by-side subreports", 11},
        {"Report with title page", 12}}},
      {"Cross-tabs",
       {{"No rows", 61}, {"No columns", 62}, {"One row, one column", 63}, {"Two rows, one column", 65},
        {"Two columns, one row", 66}, {"Two cell values", 67}, {"Highlight", 68},
        {"Alternate color each row", 69}, {"Cross from non-DB data", 60}, {"Old style crosstab", 70},
        {"Calendar", 71}, {"Expressions in the cross", 73}, {"Objects inside the cross", 64},
        {"Cross-tab features", 101}}},
      {"Add-in objects", {{"Barcode", 22}, {"Chart1", 23}, {"Chart2", 24}}},
      {"Interactive reports",
       {{"Drill-down groups", 97}, {"Drill-down nested groups", 98}, {"Detail report page", 106},
        {"URLs, anchors", 35}, {"Preview outline", 34}, {"Handle preview clicks", 13}}},
      {"Dialogs and scripts",
       {{"Hello Velquin", 41}, {"Ask for parameters", 42}, {"Controls and events", 43},
        {"Choosing records to print", 44}, {"Totals in group header", 45}}},
      {"Internal datasets", {{"Internal query", 51}, {"Internal query with parameter", 52}}},
      {"Dot-matrix reports", {{"Customer list", 80}, {"Fish list", 81}, {"Cross-tab", 82}}},
      {"Maps",
       {{"World map", 110}, {"USA map", 111}, {"World sales", 112}, {"Sales in USA", 113},
        {"Sales in Germany", 114}, {"Word sales, Interactive", 115}, {"Word sales by City", 116},
        {"Porto Santo OSM Map", 120}, {"Porto Santo Track", 121}, {"Country Area and Population", 122}}},
      {"Other features",
       {{"Rotation, fills and shapes", 31}, {"HTML tags", 32}, {"Keep group together", 33},
        {"Report inheritance", 91}, {"Report script inheritance", 910}, {"Reset page number", 99},
        {"Endless page height", 93}, {"Endless page width and height", 94}, {"Data tab diagram", 100},
        {"Print A3 on A4 (split)", 95}, {"Print A3 on A4 (scale)", 104}, {"Print A5 on A4 (join)", 96},
        {"Print copy names", 103}, {"Gauge", 117}, {"ZipCode", 118}}},
      {"", {}},
  };
  return tree;
}

// Any number is formatted as it is, so -1 would give "-1.vq3"; TvqxDemoModel::CurrentFile tests
// for a negative number before it asks.
std::string vqxDemoSampleFileName(int number) { return std::to_string(number) + ".vq3"; }

// The path operator adds a separator where one is lacking: "data" and "data/" both give
// "data/7.vq3" for 7.
std::string vqxDemoSampleFile(const std::string& folder, int number) {
  return (std::filesystem::path(folder) / vqxDemoSampleFileName(number)).string();
}

// Tells about the catalogue, not the disk: 117 is found at its first entry, 17 is in no group, and
// a listed sample may still lack its file.
bool vqxDemoHasSample(int number) {
  for (const TvqxDemoGroup& g : vqxDemoSampleTree())
    for (const TvqxDemoSample& s : g.Samples)
      if (s.Number == number) return true;
  return false;
}

}  // namespace vqx
