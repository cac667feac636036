// Wrapping cost of the text layout against the platform toolkit's own line breaking: 10,000
// paragraphs of about 500 characters in a column 300 report units wide, Arial 10, plain and
// with formatting tags. The toolkit lays the same paragraphs out at the same width in the
// layout's measuring space (600 pixels per inch: width 1875 pixels, font 83 pixels).

#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/platform/BenchApp.h"
#include "platform/vqxFont.h"
#include "platform/vqxFontMetrics.h"
#include "text/vqxDrawText.h"

using namespace vqx;

namespace {

// Compares line breaking by TvqxDrawText with Qt's QTextLayout on the same paragraphs, plain and
// with formatting. Paragraphs() generates the shared input on first use: a tagged string for one
// side, plain text with format ranges for the other. LayOut and ToolkitLayout each go through all
// the paragraphs in every pass and report the lines of one pass, so the counts show how closely
// the two sides agree. Both start the platform application before they touch fonts or layouts.
constexpr int kParagraphs = 10000;
constexpr double kColumn = 300;

struct Paragraph {
  std::string Tagged;                        // with tags
  QString Plain;                             // the same text without them
  QList<QTextLayout::FormatRange> Formats;  // the tags' bold and italic runs
};

const std::vector<Paragraph>& Paragraphs() {
  static const std::vector<Paragraph> paragraphs = [] {
    static const char* const kWords[] = {
        "report", "band",    "page",  "total", "customer", "invoice", "amount", "the",  "of",       "and",
        "data",   "quantity", "price", "a",     "shipment", "order",   "to",     "from", "Zürich",   "über",
        "line",   "group",   "sum",   "in",    "header",   "footer",  "value",  "text", "paragraph", "width"};
    // The fixed seed and the plain remainder operations give the same words in every run, so
    // timings of different runs cover equal work.
    std::mt19937 random(42);
    std::vector<Paragraph> r(kParagraphs);
    for (Paragraph& p : r) {
      std::string plain;
      // Counts UTF-8 bytes without the tags. The last word may pass the limit, so a paragraph has
      // 500 to 509 bytes.
      while (plain.size() < 500) {
        const char* word = kWords[random() % std::size(kWords)];
        if (!plain.empty()) {
          plain += ' ';
          p.Tagged += ' ';
        }
        // Kinds 0, 1 and 2 are formatted, so about a quarter of the words carry a tag.
        const int kind = static_cast<int>(random() % 12);
        // Qt's ranges count UTF-16 units while plain is UTF-8: "über" is 4 units but 5 bytes, so
        // byte offsets would shift the later runs. Taken after the blank is added, so the range
        // starts at the word itself.
        const int start = QString::fromStdString(plain).size();
        plain += word;
        const int length = QString::fromUtf8(word).size();
        if (kind == 0) {
          p.Tagged += std::string("<b>") + word + "</b>";
          QTextCharFormat f;
          f.setFontWeight(QFont::Bold);
          p.Formats.append({start, length, f});
        } else if (kind == 1) {
          p.Tagged += std::string("<i>") + word + "</i>";
          QTextCharFormat f;
          f.setFontItalic(true);
          p.Formats.append({start, length, f});
        } else if (kind == 2) {
          // Colour changes no widths, so no range is recorded and only the tagged side has this
          // run to handle.
          p.Tagged += std::string("<font color=red>") + word + "</font>";
        } else {
          p.Tagged += word;
        }
      }
      p.Plain = QString::fromStdString(plain);
    }
    return r;
  }();
  return paragraphs;
}

void LayOut(benchmark::State& state, bool tags) {
  EnsurePlatformApp();
  const auto& paragraphs = Paragraphs();
  std::vector<std::string> plain;
  // Converted ahead of the loop to keep the conversion out of the timing.
  for (const Paragraph& p : paragraphs) plain.push_back(p.Plain.toStdString());
  TvqxDrawText layout;
  TFont font;
  std::vector<std::string> one(1);
  size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      // One text object per paragraph, as the engine measures them.
      std::lock_guard lock(TextLayoutLock());
      // The settings are applied again for every paragraph, so their cost is part of the figure.
      layout.SetFont(font);
      layout.SetOptions(true, tags, false, false, false, true, 0);
      layout.SetGaps(0, 0, 0);
      layout.SetDimensions(1, 1, 1, RectD{0, 0, kColumn, 10000}, RectD{0, 0, kColumn, 10000});
      one[0] = tags ? paragraphs[i].Tagged : plain[i];
      layout.SetText(one);
      benchmark::DoNotOptimize(layout.CalcHeight());
      lines += layout.LineCount();
    }
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void ToolkitLayout(benchmark::State& state, bool formats) {
  EnsurePlatformApp();
  const auto& paragraphs = Paragraphs();
  QFont font;
  font.setFamilies({QString::fromUtf8(MapFontFamily("Arial").data())});
  font.setPixelSize(83);
  // Kerning and hinting can change glyph advances, and with them the places where lines break.
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  // By the figures above, 300 units become 1875 pixels, or 6.25 pixels per unit.
  const double width = kColumn * TvqxDrawText::kToMeasure;
  size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    for (const Paragraph& p : paragraphs) {
      QTextLayout layout(p.Plain, font);
      if (formats) layout.setFormats(p.Formats);
      layout.beginLayout();
      double y = 0;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text this line takes, so it must be set before the height is
        // read and before the next createLine, which returns an invalid line once the text is used
        // up.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
      }
      layout.endLayout();
      benchmark::DoNotOptimize(y);
    }
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_LayoutPlain(benchmark::State& state) { LayOut(state, false); }
void BM_LayoutTagged(benchmark::State& state) { LayOut(state, true); }
void BM_ToolkitPlain(benchmark::State& state) { ToolkitLayout(state, false); }
void BM_ToolkitFormatted(benchmark::State& state) { ToolkitLayout(state, true); }

}  // namespace

// Registered in pairs, so each layout result is listed next to its toolkit counterpart.
BENCHMARK(BM_LayoutPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolkitPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutTagged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolkitFormatted)->Unit(benchmark::kMillisecond);
