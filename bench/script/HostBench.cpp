// Host objects from scripts, as report expressions reach them on every row: a published
// property, a property of a nested object, a host method, a standard function. Each
// iteration runs a loop of 1000 accesses; the time per access is the reported time / 1000.

#include <benchmark/benchmark.h>

#include <string>

#include "base/vqxClassDef.h"
#include "base/vqxComponent.h"
#include "script/zq_iclasses.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"

namespace vqx {

// Times what a compiled script pays to reach a host object. Two small classes publish their fields
// through class descriptions; RunLoop gives a script one instance as Memo1, puts the given
// statement into a 1000-pass loop, compiles once and times only the execution. The four benchmarks
// differ in nothing but that statement.
class TBenchFont : public Persistent {
  VQX_CLASS(TBenchFont)
  std::int32_t FSize = 8;
};

const ClassInfo& TBenchFont::StaticClass() {
  static const ClassInfo info = ClassDef<TBenchFont, Persistent>("TBenchFont").Prop<&TBenchFont::FSize>("Size").Build();
  return info;
}

class TBenchMemo : public TComponent {
  VQX_CLASS(TBenchMemo)
  using TComponent::TComponent;
  std::int32_t FLeft = 0;
  TBenchFont FFont;
};

const ClassInfo& TBenchMemo::StaticClass() {
  static const ClassInfo info = ClassDef<TBenchMemo, TComponent>("TBenchMemo")
                                    .Prop<&TBenchMemo::FLeft>("Left")
                                    .Prop<&TBenchMemo::FFont>("Font")
                                    .Build();
  return info;
}

}  // namespace vqx

namespace {

using namespace vqx;

void RunLoop(benchmark::State& state, const std::string& statement) {
  zqRegisterStandardLanguages();
  // Declared before the script and so destroyed after it; the script is handed this object's
  // address below.
  TBenchMemo memo;
  memo.SetName("Memo1");
  TzqScript script;
  script.AddRTTI();
  script.AddClass(TBenchFont::StaticClass(), "");
  TzqClassVariable* cls = script.AddClass(TBenchMemo::StaticClass(), "");
  cls->AddMethod("function Twice(x: Integer): Integer",
                 [](TzqMethodHelper& c) { return Variant(c.Params(0).GetValue().ToInt() * 2); });
  script.AddObject("Memo1", &memo);
  // The argument becomes the whole loop body, so it must be a single statement, and it can use
  // only i, n, s and what was registered above.
  script.Lines.SetText("var i, n: Integer; s: String; begin for i := 1 to 1000 do " + statement + " end.");
  if (!script.Compile()) {
    state.SkipWithError(script.ErrorMsg.c_str());
    // SkipWithError records the message but does not leave the function.
    return;
  }
  for (auto _ : state) script.Execute();
  state.SetItemsProcessed(state.iterations() * 1000);
}

// A pass counts as one item although it both reads and writes Left. The value is not reset, so it
// grows by 1000 with each execution.
void PublishedProperty(benchmark::State& state) { RunLoop(state, "Memo1.Left := Memo1.Left + 1"); }
void NestedProperty(benchmark::State& state) { RunLoop(state, "Memo1.Font.Size := Memo1.Font.Size + 1"); }
void HostMethod(benchmark::State& state) { RunLoop(state, "n := Memo1.Twice(i)"); }
void StandardFunction(benchmark::State& state) { RunLoop(state, "s := Copy('abcdef', 2, 3)"); }

BENCHMARK(PublishedProperty);
BENCHMARK(NestedProperty);
BENCHMARK(HostMethod);
BENCHMARK(StandardFunction);

}  // namespace
