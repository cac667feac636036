// The list workload against its floor. Each figure is printed with its ratio to the floor
// program of this folder (vqx_list_floor: read the CSV, format each cell, measure it with an
// advance table, write a minimal PDF), which runs over the same rows:
//
//   ROWS template -> PDF       prepared in this process's child and written through the export
//                              (wall time of the work, and the child's peak resident memory)
//   ROWS template -> PDF through cairo   the same through cairo's PDF writer, which the
//                              export still offers (TvqxPdfExport::SetCairoWriter)
//   ROWS prepare only          the same without the PDF
//   N rows CLI prepare/export  `velquin prepare` and `velquin export` with their defaults, as
//                              processes (wall time, peak memory, the .vp3's size), at ROWS and
//                              at LARGE rows, with the time per 1,000 rows to show it linear
//
//   vqx_bench_list_pdf [ROWS [LARGE]]   (100,000 and 1,000,000 by default)
//
// The PDF writer. At 100,000 rows (1,924 pages) `velquin export` through cairo took 1.42 s,
// of which cairo spent 0.62 s in its page replay (cairo_show_page: the recorded page replayed
// into content streams, their deflate and number printing) and 0.17 s in the canvas's text
// calls, against 0.47 s for drawing the pages from their records. The own writer
// (platform/vqxPdfCanvas) writes the content streams as the pages are drawn, with subset
// fonts (HarfBuzz), ToUnicode maps, vector figures, images, links and the outline; its files
// read and render as cairo's (tests/engine/SampleOutputTest, the barcode export test). Measured
// in one run, the export writes through it by default:
//
//   100,000 rows template -> PDF      cairo 2.13 s, 4.35 MB  ->  own writer 1.45 s, 5.15 MB
//   100,000 rows CLI export           cairo 1.42 s           ->  own writer 0.85 s, 38 MB
//   1,000,000 rows CLI export         cairo 14.5 s           ->  own writer 7.6 s, 44 MB, 51 MB PDF
//
// The own files are about a fifth larger: two-byte glyph codes (the glyph numbers of the whole
// font) where cairo re-numbers its subsets to one byte, and deflate at its quickest level.
// Deflate level 3 gives 4.84 MB at 1.49 s, level 6 4.24 MB (below cairo's) at 1.64 s.
//
// Figures on one machine (15 cores shared with other builds, so +-10 %), before the pages
// were drawn from their records and after (through cairo):
//
//   100,000 rows template -> PDF      4.18 s, 99 MB   ->  2.08 s, 40 MB  (floor 0.32 s, 5 MB)
//   100,000 rows prepare only         1.19 s, 40 MB   ->  0.73 s, 36 MB
//   100,000 rows CLI prepare          1.40 s, 82 MB   ->  0.96 s, 69 MB, .vp3 87 -> 15 MB
//   100,000 rows CLI export           3.14 s, 91 MB   ->  1.42 s, 37 MB
//   1,000,000 rows CLI prepare       15.7 s, 88 MB    ->  8.6 s, 75 MB, .vp3 868 -> 153 MB
//   1,000,000 rows CLI export        34.5 s, 140 MB   -> 14.5 s, 43 MB
//
// Then the prepare path (a text object's expressions split once per text, printed copies
// compared with their source through the class table's typed comparisons, casts by the
// ancestor line, lines and field lookups that reuse what the last row made, a double's digits
// from its shortest text), measured the same way, before -> after (ratio to the floor):
//
//   100,000 rows prepare only         0.81 s (2.45x)  ->  0.56 s (1.73x)
//   100,000 rows template -> PDF      2.24 s (6.73x)  ->  1.92 s (5.90x)
//   100,000 rows CLI prepare          0.90 s (2.71x)  ->  0.68 s (2.08x)
//   100,000 rows CLI export           1.55 s (4.70x)  ->  1.42 s (4.33x)
//   1,000,000 rows CLI prepare        8.6 s           ->  6.8 s (2.38x), 76 MB
//   1,000,000 rows CLI export        14.5 s           -> 14.0 s (4.90x), 43 MB
//
// What prepare spends now, by a profile: the text objects' values (evaluating and formatting)
// about a third, the records of the printed copies (their difference from the source) a
// quarter, the pages swapped to the file cache a tenth, the rows read from SQLite 7 %.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine/ListWorkload.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPreviewPages.h"
#include "report/data/vqxSQLiteDatabase.h"

namespace {

using namespace vqx;
using namespace vqx::bench;

struct Row {
  std::string Figure;
  double Value;
  const char* Unit;
  double Floor;
};

void Print(const std::vector<Row>& rows) {
  std::printf("%-44s %12s %12s %8s\n", "figure", "value", "floor", "ratio");
  for (const Row& r : rows)
    std::printf("%-44s %9.3f %-2s %9.3f %-2s %7.2fx\n", r.Figure.c_str(), r.Value, r.Unit, r.Floor, r.Unit,
                r.Floor > 0 ? r.Value / r.Floor : 0.0);
}

std::string Count(int rows) {
  const std::string digits = std::to_string(rows);
  std::string s;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
    s += digits[i];
  }
  return s;
}

bool Check(const ChildResult& r, const std::string& what) {
  if (!r.Done) std::fprintf(stderr, "%s failed%s\n", what.c_str(), r.Capped ? " (memory cap)" : "");
  return r.Done;
}

// The floor over `rows`: its time, memory and PDF.
ChildResult Floor(int rows, double& pdfMb) {
  const std::string pdf = Folder() + "/floor" + std::to_string(rows) + ".pdf";
  const ChildResult r = RunProgram({VQX_LIST_FLOOR, Csv(rows), pdf});
  Check(r, "the floor");
  pdfMb = FileMb(pdf);
  return r;
}

void InProcess(int rows, std::vector<Row>& out) {
  double floorPdf = 0;
  const ChildResult floor = Floor(rows, floorPdf);
  const std::string file = Database(rows), pdf = Folder() + "/list.pdf", cairoPdf = Folder() + "/cairo.pdf";
  const ChildResult prepare = RunInChild([&] {
    Start();
    ListReport list(file);
    return list.Prepare();
  });
  const auto export_ = [&](bool cairo) {
    return RunInChild([&] {
      Start();
      ListReport list(file);
      if (!list.Prepare()) return false;
      TvqxPdfExport filter;
      filter.SetCairoWriter(cairo);
      list.Pages().SaveToFilter(filter, cairo ? cairoPdf : pdf);
      return true;
    });
  };
  const ChildResult toPdf = export_(false), throughCairo = export_(true);
  const std::string n = Count(rows) + " rows ";
  if (Check(toPdf, "template -> PDF")) {
    out.push_back({n + "template -> PDF", toPdf.Seconds, "s", floor.Seconds});
    out.push_back({n + "template -> PDF peak RSS", toPdf.PeakRssMb, "MB", floor.PeakRssMb});
    out.push_back({n + "PDF size", FileMb(pdf), "MB", floorPdf});
  }
  if (Check(throughCairo, "template -> PDF through cairo")) {
    out.push_back({n + "template -> PDF through cairo", throughCairo.Seconds, "s", floor.Seconds});
    out.push_back({n + "PDF size through cairo", FileMb(cairoPdf), "MB", floorPdf});
  }
  if (Check(prepare, "prepare")) {
    out.push_back({n + "prepare only", prepare.Seconds, "s", floor.Seconds});
    out.push_back({n + "prepare only peak RSS", prepare.PeakRssMb, "MB", floor.PeakRssMb});
  }
}

void CommandLine(int rows, std::vector<Row>& out) {
  double floorPdf = 0;
  const ChildResult floor = Floor(rows, floorPdf);
  const std::string tmpl = Folder() + "/list" + std::to_string(rows) + ".vq3";
  const std::string vp3 = Folder() + "/list" + std::to_string(rows) + ".vp3";
  const std::string pdf = Folder() + "/cli" + std::to_string(rows) + ".pdf";
  const std::string db = Database(rows);
  const ChildResult saved = RunInChild([&] {
    Start();
    ListReport list(db);
    // A template names its data beside itself.
    auto* database = static_cast<TvqxSQLiteDatabase*>(list.report.FindObject("Database"));
    database->SetConnected(false);
    database->SetDatabaseName(std::filesystem::path(db).filename().string());
    list.report.SaveToFile(tmpl);
    return true;
  });
  if (!Check(saved, "saving the template")) return;
  const ChildResult prepare = RunProgram({VQX_VELQUIN, "prepare", tmpl, "-o", vp3});
  const ChildResult exported = Check(prepare, "velquin prepare") ? RunProgram({VQX_VELQUIN, "export", vp3, "--pdf", pdf})
                                                                 : ChildResult{};
  const std::string n = Count(rows) + " rows CLI ";
  const double perK = 1000.0 / rows;
  if (prepare.Done) {
    out.push_back({n + "prepare", prepare.Seconds, "s", floor.Seconds});
    out.push_back({n + "prepare per 1,000 rows", prepare.Seconds * perK * 1000, "ms", floor.Seconds * perK * 1000});
    out.push_back({n + "prepare peak RSS", prepare.PeakRssMb, "MB", floor.PeakRssMb});
    out.push_back({n + ".vp3 size", FileMb(vp3), "MB", floorPdf});
  }
  if (Check(exported, "velquin export")) {
    out.push_back({n + "export", exported.Seconds, "s", floor.Seconds});
    out.push_back({n + "export per 1,000 rows", exported.Seconds * perK * 1000, "ms", floor.Seconds * perK * 1000});
    out.push_back({n + "export peak RSS", exported.PeakRssMb, "MB", floor.PeakRssMb});
    out.push_back({n + "PDF size", FileMb(pdf), "MB", floorPdf});
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::stoi(argv[1]) : 100000;
  const int large = argc > 2 ? std::stoi(argv[2]) : 1000000;
  std::vector<Row> out;
  InProcess(rows, out);
  CommandLine(rows, out);
  CommandLine(large, out);
  Print(out);
  // VQX_BENCH_KEEP=1 leaves the files for a look (pdftotext, pdffonts).
  if (!std::getenv("VQX_BENCH_KEEP")) std::filesystem::remove_all(Folder());
  else std::printf("files in %s\n", Folder().c_str());
  return 0;
}
