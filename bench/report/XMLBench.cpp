// Reading and writing a 20 MB document shaped like a large prepared report: pages of objects
// with attribute strings of typical length. Target: 100 MB/s or better in both directions.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/vqxStream.h"
#include "report/vqxXML.h"

using namespace vqx;

namespace {

// Times parsing, in-memory writing and file writing of one generated XML text. Document() builds
// that text on its first call and the benchmarks share it: the reader parses it in each pass,
// while the two writers parse it once outside the timed loop and then save the tree repeatedly.
// Throughput is counted in bytes of the shared text, not of each writer's own output, so the
// writers set the same auto-indent the text was built with.
const std::string& Document() {
  static const std::string text = [] {
    TvqxXMLDocument doc;
    doc.SetAutoIndent(true);
    TvqxXMLItem* root = doc.Root();
    root->SetName("preparedreport");
    for (int page = 0; root->Count() == 0 || page < 2200; ++page) {
      TvqxXMLItem* p = root->Add();
      p->SetName("page");
      p->SetText("Name=\"Page" + std::to_string(page) + "\" PaperWidth=\"210\" PaperHeight=\"297\"");
      for (int i = 0; i < 60; ++i) {
        TvqxXMLItem* o = p->Add();
        o->SetName("TvqxMemoView");
        // The attributes go in as one ready string, so the quotes and ampersand inside Text are
        // already written as character references. Page 2, memo 5 gives t="90" and customer number
        // 125.
        o->SetText("Name=\"Memo" + std::to_string(i) + "\" l=\"37.7953\" t=\"" + std::to_string(i * 18) +
                   "\" w=\"200.5\" h=\"18.8976\" Font.Name=\"Arial\" Frame.Typ=\"15\" "
                   "Text=\"Customer &#34;" + std::to_string(page * 60 + i) + "&#34; &#38; Co\"");
      }
    }
    MemoryStream m;
    doc.SaveToStream(m);
    return m.TakeData();
  }();
  return text;
}

void BM_XMLRead(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    // Stream and document are made anew in each pass, so building and destroying them is timed
    // along with the parsing.
    MemoryStream m(text);
    TvqxXMLDocument doc;
    doc.LoadFromStream(m);
    benchmark::DoNotOptimize(doc.Root()->Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_XMLRead)->Unit(benchmark::kMillisecond);

void BM_XMLWrite(benchmark::State& state) {
  MemoryStream source(Document());
  TvqxXMLDocument doc;
  doc.SetAutoIndent(true);
  doc.LoadFromStream(source);
  MemoryStream m;  // reused, so the figure is the writer's and not the allocator's
  for (auto _ : state) {
    m.Clear();
    doc.SaveToStream(m);
    benchmark::DoNotOptimize(m.Size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BM_XMLWrite)->Unit(benchmark::kMillisecond);

void BM_XMLWriteFile(benchmark::State& state) {
  MemoryStream source(Document());
  TvqxXMLDocument doc;
  doc.SetAutoIndent(true);
  doc.LoadFromStream(source);
  const std::string path = "/tmp/vqx_bench_xml.xml";
  for (auto _ : state) doc.SaveToFile(path);
  // Each pass saves to the same path, so one removal after the loop is enough.
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BM_XMLWriteFile)->Unit(benchmark::kMillisecond);

}  // namespace
