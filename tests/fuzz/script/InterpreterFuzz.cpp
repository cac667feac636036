// A template's script runs whatever it says: compiling and running any text must end in a
// compile error, a script error or a result, never a crash, a hang or runaway memory.
//
// Input: byte 0 chooses the language (bits 0-1), the extended identifier charset (bit 2),
// locals cleared after every call (bit 3) and the standard functions (bit 4); the rest is the
// script text, which also serves as the text of any unit it includes. The host gives what a
// test program has: True, False, the exception variables, Emit(v) (the value is turned into
// text and dropped) and Fail(Msg); and a host object, Host, of a registered class with
// properties, a nested Pen, a link to another object, a default property, a constructor, an
// event, and FreeHost to free it while the script still holds references.
//
// Memory is bounded by the engine's limit, set to 1 GiB here.
// Run time is bounded through the run-line hook, called before each statement: after a
// budget of statements, or once the wall clock passes the limit, it asks the script to stop.
// The engine's call depth limit bounds recursion. A loop whose body runs no statement never
// reaches the hook, so nothing here can stop it: it shows as a timeout.
//
// With VQX_FUZZ_VERBOSE set, each input's outcome is printed (to check seeds and findings).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <map>
#include <memory>

#include "base/vqxClassDef.h"
#include "base/vqxComponent.h"
#include "base/vqxError.h"
#include "script/zq_iclasses.h"
#include "script/zq_ihandles.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"
#include "script/zq_imemory.h"

namespace vqx {

class TFuzzPen : public Persistent {
  VQX_CLASS(TFuzzPen)
  std::int32_t FWidth = 1;
};

const ClassInfo& TFuzzPen::StaticClass() {
  static const ClassInfo info = ClassDef<TFuzzPen, Persistent>("TFuzzPen").Prop<&TFuzzPen::FWidth>("Width").Build();
  return info;
}

class TFuzzObject : public TComponent {
  VQX_CLASS(TFuzzObject)
  using TComponent::TComponent;
  ~TFuzzObject() override { SetNext(nullptr); }
  TFuzzObject* Next() const { return FNext; }
  // Linked as components link: told when the other one is freed, also by a script.
  void SetNext(TFuzzObject* next) {
    if (FNext) FNext->RemoveFreeNotification(this);
    FNext = next;
    if (FNext) FNext->FreeNotification(this);
  }
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FNext) FNext = nullptr;
  }
  std::string FText;
  std::int32_t FNumber = 0;
  TFuzzPen FPen;
  TFuzzObject* FNext = nullptr;
  std::string FOnChange;
  std::map<std::int64_t, Variant> FItems;
};

const ClassInfo& TFuzzObject::StaticClass() {
  static const ClassInfo info = ClassDef<TFuzzObject, TComponent>("TFuzzObject")
                                    .Prop<&TFuzzObject::FText>("Text")
                                    .Prop<&TFuzzObject::FNumber>("Number")
                                    .Prop<&TFuzzObject::FPen>("Pen")
                                    .Prop<&TFuzzObject::Next, &TFuzzObject::SetNext>("Next")
                                    .Prop<&TFuzzObject::FOnChange>("OnChange").Event()
                                    .Build();
  return info;
}

}  // namespace vqx

namespace {

using namespace vqx;

// Host, registered with its classes; FreeHost frees it.
void AddObjects(TzqScript& script, std::unique_ptr<TFuzzObject>& host) {
  script.AddClass(TComponent::StaticClass(), "");
  script.AddClass(TFuzzPen::StaticClass(), "");
  TzqClassVariable* cls = script.AddClass(TFuzzObject::StaticClass(), "TComponent");
  cls->AddConstructor("constructor Create", [](TzqMethodHelper& c) {
    return c.Prog->AdoptObject(std::make_unique<TFuzzObject>());
  });
  // A few slots only: the script chooses the keys.
  cls->AddDefaultProperty("Items", "Integer", "Variant", [](TzqMethodHelper& c) {
    auto& items = static_cast<TFuzzObject*>(c.Instance())->FItems;
    const std::int64_t key = c.Params(0).GetValue().ToInt64() & 15;
    if (c.IsSetting) items[key] = c.SetVal;
    const auto it = items.find(key);
    return it == items.end() ? Variant::Null() : it->second;
  });
  script.AddObject("Host", host.get());
  script.AddMethod("procedure FreeHost", [&host](TzqMethodHelper&) {
    host.reset();
    return Variant::Null();
  });
}

constexpr const char* kLanguages[] = {"PascalScript", "C++Script", "JScript", "BasicScript"};
// Enough for every loop of a small program; a runaway loop reaches it well inside a second.
constexpr std::uint64_t kStatementBudget = 200000;
constexpr auto kTimeLimit = std::chrono::milliseconds(1000);

void AddHost(TzqScript& script) {
  script.AddConst("True", "Boolean", Variant(true));
  script.AddConst("False", "Boolean", Variant(false));
  script.AddVariable("ExceptionClassName", "String", Variant(""));
  script.AddVariable("ExceptionMessage", "String", Variant(""));
  script.AddMethod("procedure Emit(v: Variant)", [](TzqMethodHelper& caller) {
    const Variant v = caller.Params(0).GetValue();
    if (!v.IsNull() && !v.IsEmpty()) (void)v.ToString();
    return Variant::Null();
  });
  script.AddMethod("procedure Fail(Msg: String)", [](TzqMethodHelper& caller) -> Variant {
    throw EVqxError(caller.Params(0).GetValue().ToString());
  });
}

// Stops the script once it has run its budget of statements or its time.
class Watchdog {
public:
  void Attach(TzqScript& script) {
    FStart = std::chrono::steady_clock::now();
    script.OnRunLine = [this](TzqScript& running, const std::string&, const std::string&) { Tick(running); };
  }

  std::string Report() const {
    return std::to_string(FCount) + " statements" + (FStopped ? ", stopped" : "");
  }

private:
  void Tick(TzqScript& running) {
    ++FCount;
    // The clock is read on every statement: one statement may take long (a large copy).
    if (FCount >= kStatementBudget || std::chrono::steady_clock::now() - FStart > kTimeLimit) {
      FStopped = true;
      running.Terminate();
    }
  }

  std::uint64_t FCount = 0;
  bool FStopped = false;
  std::chrono::steady_clock::time_point FStart;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Scripts stop well inside the fuzzer's own memory limit.
  static const bool registered = (zqRegisterStandardLanguages(), zqSetMemoryLimit(std::size_t(1) << 30), true);
  (void)registered;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  TzqScript script;
  script.SyntaxType = kLanguages[flags & 3];
  script.ExtendedCharset = (flags & 4) != 0;
  script.ClearLocalVars = (flags & 8) != 0;
  script.OnGetUnit = [&text](const std::string&, std::string& unit) { unit = text; };
  if (flags & 16) script.AddRTTI();
  AddHost(script);
  auto host = std::make_unique<TFuzzObject>();
  AddObjects(script, host);
  script.Lines.SetText(text);
  static const bool verbose = std::getenv("VQX_FUZZ_VERBOSE") != nullptr;
  if (!script.Compile()) {
    if (verbose) std::fprintf(stderr, "compile error: %s at %s\n", script.ErrorMsg.c_str(), script.ErrorPos.c_str());
    return 0;
  }

  Watchdog watchdog;
  watchdog.Attach(script);
  try {
    script.Execute();
    if (verbose) std::fprintf(stderr, "ran: %s\n", watchdog.Report().c_str());
  } catch (const std::exception& e) {
    // A script error: the expected end of a faulty program.
    if (verbose) std::fprintf(stderr, "script error: %s at %s\n", e.what(), script.ErrorPos.c_str());
  }
  return 0;
}
