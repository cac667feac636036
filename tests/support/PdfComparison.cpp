/*
 * Compares two PDF files by running the poppler command-line tools on both and collecting every
 * difference as readable text. Extracted text, links and outline are compared as strings first;
 * then both files are rendered to pictures and each pair of pages is compared pixel by pixel. The
 * pictures are held as raw file bytes, so the header is parsed to find where the samples begin. An
 * empty result means that nothing differed beyond the tolerance.
 */
#include "tests/support/PdfComparison.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/vqxStream.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {

std::vector<std::string> RenderedPages(const std::string& pdf, const std::string& prefix, int dpi) {
  if (RunTool("pdftoppm", {"-r", std::to_string(dpi), pdf, prefix}).Status != 0) return {};
  std::vector<std::string> out;
  for (int page = 1;; ++page) {
    std::string file;
    // The renderer pads the page numbers to the width of the last one.
    for (const char* digits : {"%d", "%02d", "%03d"}) {
      char name[16];
      std::snprintf(name, sizeof name, digits, page);
      // For page 3 of a 12-page file only "%02d" matches, giving "-03.ppm"; from page 10 on, "%d"
      // and "%02d" name the same file.
      if (std::filesystem::exists(prefix + "-" + name + ".ppm")) file = prefix + "-" + name + ".ppm";
    }
    if (file.empty()) break;
    out.push_back(ReadFileBytes(file));
  }
  return out;
}

namespace {

// The size and the first sample of a binary PPM; false when it is none.
bool PpmHeader(const std::string& ppm, int& width, int& height, size_t& data) {
  int fields[3] = {0, 0, 0};
  size_t at = 2;
  if (ppm.compare(0, 2, "P6") != 0) return false;
  for (int& field : fields) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at]))) field = field * 10 + (ppm[at++] - '0');
  }
  width = fields[0];
  height = fields[1];
  // Exactly one whitespace byte ends the header; skipping more could swallow samples that look
  // like blanks. For "P6\n2 1\n255\n" the samples start at byte 11, and the file needs 17.
  data = at + 1;
  return width > 0 && height > 0 && data + static_cast<size_t>(width) * height * 3 <= ppm.size();
}

int Distance(const std::string& a, size_t i, const std::string& b, size_t j) {
  int worst = 0;
  // Without the unsigned casts, 0xFF against 0x00 would count as 1 instead of 255 where char is
  // signed.
  for (size_t c = 0; c < 3; ++c)
    worst = std::max(worst, std::abs(static_cast<unsigned char>(a[i + c]) - static_cast<unsigned char>(b[j + c])));
  return worst;
}

}  // namespace

PixelDifference ComparePages(const std::string& a, const std::string& b) {
  PixelDifference d;
  int w = 0, h = 0;
  size_t data = 0;
  if (a.size() != b.size() || !PpmHeader(a, w, h, data)) {
    // One far pixel out of one exceeds the limit in PdfDifferences, so such a pair is always
    // reported.
    d.Far = d.Pixels = 1;
    return d;
  }
  const auto at = [&](int x, int y) { return data + (static_cast<size_t>(y) * w + x) * 3; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int worst = Distance(a, at(x, y), b, at(x, y));
      ++d.Pixels;
      d.Differ += worst > 0;
      d.Max = std::max(d.Max, worst);
      if (worst <= 64) continue;
      // An edge a pixel away, where two rasterizers round a border to either side, is as
      // near as the same place.
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h && Distance(a, at(x, y), b, at(x + dx, y + dy)) <= 64;
      d.Far += !near;
    }
  }
  return d;
}

std::string PdfDifferences(const std::string& a, const std::string& b, const std::string& prefix) {
  std::string out;
  const auto same = [&](const char* what, const std::string& x, const std::string& y) {
    if (x != y) out += std::string(what) + " differs:\n" + x + "\n--- against ---\n" + y + "\n";
  };
  // In reading order: the layout's columns of turned text depend on how glyphs are placed.
  same("the text", RunTool("pdftotext", {a, "-"}).Output, RunTool("pdftotext", {b, "-"}).Output);
  same("the links", RunTool("pdfinfo", {"-url", a}).Output, RunTool("pdfinfo", {"-url", b}).Output);
  const auto outline = [&](const std::string& pdf) {
    const std::string xml = RunTool("pdftohtml", {"-xml", "-stdout", "-i", "-q", pdf}).Output;
    // Outlines nest, so the text runs from the first opening tag to the last closing one.
    const size_t at = xml.find("<outline>");
    return at == std::string::npos ? std::string() : xml.substr(at, xml.rfind("</outline>") - at);
  };
  same("the outline", outline(a), outline(b));
  const std::vector<std::string> x = RenderedPages(a, prefix + "-a"), y = RenderedPages(b, prefix + "-b");
  // Two failed renderings have equal counts, hence the separate test for no pages.
  if (x.empty() || x.size() != y.size())
    out += "pages: " + std::to_string(x.size()) + " against " + std::to_string(y.size()) + "\n";
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const PixelDifference d = ComparePages(x[i], y[i]);
    // A page of 1240 x 1754 pixels may have 217 far pixels; the 218th makes it differ.
    if (d.Far * 10000 > d.Pixels)
      out += "page " + std::to_string(i + 1) + ": " + std::to_string(d.Far) + " of " + std::to_string(d.Pixels) +
             " pixels differ by more than a quarter\n";
  }
  return out;
}

}  // namespace vqx::test
