// Choosing the PDF writer: 2,000 A4 pages of 300 text cells each, written through the
// toolkit's PDF writer (its canvas), through cairo's PDF surface with its own text calls, and
// through the cairo PDF canvas the export uses. All embed subsets of the same font; the files
// are left in /tmp for a look with pdftotext and pdffonts.

#include <benchmark/benchmark.h>
#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/vqxCairoPdfCanvas.h"
#include "platform/vqxFont.h"
#include "platform/vqxPlatformApp.h"
#include "platform/vqxQtCanvas.h"

namespace {

constexpr int kPages = 2000;
constexpr int kColumns = 6;
constexpr int kRows = 50;

std::string CellText(int page, int row, int column) {
  return "P" + std::to_string(page) + " R" + std::to_string(row) + " C" + std::to_string(column);
}

long FileSize(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// One application object for the process, which fonts need.
void StartApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static vqx::PlatformApplication app(argc, argv, true);
}

void BM_PlatformCanvasPdf(benchmark::State& state) {
  StartApplication();
  const char* file = "/tmp/vqx_bench_canvas.pdf";
  for (auto _ : state) {
    // 1200 dots per inch, as the export draws: a report unit is 12.5 dots.
    std::unique_ptr<vqx::QtCanvas> canvas = vqx::QtCanvas::CreatePdf(file, 210, 297, 1200);
    vqx::TFont font;
    font.SetName("Liberation Sans");
    font.SetSize(8);
    canvas->SetFont(font);
    const double scale = 1200 / 96.0;
    for (int p = 0; p < kPages; ++p) {
      if (p > 0) canvas->NewPage();
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) canvas->TextOut((40 + c * 118) * scale, (40 + r * 20) * scale, CellText(p, r, c));
    }
    canvas->End();
  }
  state.counters["pdf_mb"] = static_cast<double>(FileSize(file)) / 1048576.0;
}
BENCHMARK(BM_PlatformCanvasPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The PDF canvas the export uses, on cairo.
void BM_CairoCanvasPdf(benchmark::State& state) {
  StartApplication();
  const char* file = "/tmp/vqx_bench_cairo_canvas.pdf";
  for (auto _ : state) {
    vqx::CairoPdfCanvas canvas(file, 210, 297, 1200);
    vqx::TFont font;
    font.SetName("Liberation Sans");
    font.SetSize(8);
    canvas.SetFont(font);
    const double scale = 1200 / 96.0;
    for (int p = 0; p < kPages; ++p) {
      if (p > 0) canvas.NewPage(210, 297);
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) canvas.TextOut((40 + c * 118) * scale, (40 + r * 20) * scale, CellText(p, r, c));
    }
    canvas.End();
  }
  state.counters["pdf_mb"] = static_cast<double>(FileSize(file)) / 1048576.0;
}
BENCHMARK(BM_CairoCanvasPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CairoPdf(benchmark::State& state) {
  const char* file = "/tmp/vqx_bench_cairo.pdf";
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_pdf_surface_create(file, 595.28, 841.89);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 8);
    const double scale = 72 / 96.0;
    for (int p = 0; p < kPages; ++p) {
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
          cairo_move_to(cr, (40 + c * 118) * scale, (40 + r * 20 + 12) * scale);
          cairo_show_text(cr, CellText(p, r, c).c_str());
        }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  state.counters["pdf_mb"] = static_cast<double>(FileSize(file)) / 1048576.0;
}
BENCHMARK(BM_CairoPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
