// Opening an encrypted template of 100 KB: the sealed format (its key derivation is most of
// the time, and a load must stay well under a second) next to the older "rij" format.

#include <benchmark/benchmark.h>

#include <string>

#include "base/vqxStream.h"
#include "report/crypt/vqxCrypt.h"

namespace {

std::string Template() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport>\n";
  while (xml.size() < 100000)
    xml += "  <TvqxMemoView Name=\"Memo\" Left=\"10\" Top=\"20\" Text=\"[Customers.&quot;Company&quot;]\"/>\n";
  return xml + "</TvqxReport>\n";
}

std::string Encrypted(vqx::TvqxCryptFormat format) {
  vqx::MemoryStream plain(Template()), stored;
  vqx::vqxCryptStream(plain, stored, "correct horse", format);
  return stored.TakeData();
}

void Decrypt(benchmark::State& state, vqx::TvqxCryptFormat format) {
  const std::string stored = Encrypted(format);
  for (auto _ : state) {
    vqx::MemoryStream source(stored), plain;
    vqx::vqxDecryptStream(source, plain, "correct horse");
    benchmark::DoNotOptimize(plain.Data().data());
  }
}

void BM_OpenSealedTemplate(benchmark::State& state) { Decrypt(state, vqx::TvqxCryptFormat::Sealed); }
BENCHMARK(BM_OpenSealedTemplate)->Unit(benchmark::kMillisecond);

void BM_OpenRijTemplate(benchmark::State& state) { Decrypt(state, vqx::TvqxCryptFormat::Rij); }
BENCHMARK(BM_OpenRijTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
