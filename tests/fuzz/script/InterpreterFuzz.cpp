// A template's script runs whatever it says: compiling and running any text must end in a
// compile error, a script error or a result, never a crash, a hang or runaway memory.
//
// Input: byte 0 chooses the language (bits 0-1), the extended identifier charset (bit 2),
// locals cleared after every call (bit 3), the standard functions (bit 4), a run-line hook
// (bit 5) and where included units come from (bit 6): set, from files in a folder of this
// process that also holds what no script may read (a symlink out of it and one to /dev/zero,
// a FIFO, a folder, a file over the size limit); clear, from the host, which answers the
// script text itself. The rest is the script text, also written to the folder as "self". The
// host gives what a test program has: True, False, the exception variables, Emit(v) (the
// value is turned into text and dropped) and Fail(Msg); and a host object, Host, of a
// registered class with properties, a nested Pen, a link to another object, a default
// property, a constructor, an event, and FreeHost to free it while the script still holds
// references.
//
// Memory is bounded by the engine's limit, set to 1 GiB here; run time by the engine's step
// and time limits, which also end loops whose body runs no statement. The run-line hook counts
// statements and asks the script to stop after a budget of them. The engine's call depth limit
// bounds recursion.
//
// With VQX_FUZZ_VERBOSE set, each input's outcome is printed (to check seeds and findings).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "base/vqxClassDef.h"
#include "base/vqxComponent.h"
#include "base/vqxError.h"
#include "script/zq_iclasses.h"
#include "script/zq_iincludes.h"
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
constexpr std::uint64_t kStepBudget = 200000;
constexpr std::uint64_t kStatementBudget = 200000;
constexpr double kTimeLimit = 1.0;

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

// Counts statements through the run-line hook and stops the script after its budget.
class LineCounter {
public:
  void Attach(TzqScript& script) {
    script.OnRunLine = [this](TzqScript& running, const std::string&, const std::string&) {
      if (++FCount == kStatementBudget) running.Terminate();
    };
  }
  std::string Report() const { return std::to_string(FCount) + " statements"; }

private:
  std::uint64_t FCount = 0;
};

// The folder included units are read from, made once: "self" (the script text), and what no
// script may read. Removed when the process ends.
class UnitFolder {
public:
  UnitFolder() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vqx_fuzz_units_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    FRoot = pattern;
    std::ofstream(FRoot / "outside") << "var Outside: Integer;";
    fs::create_directories(Path() / "dir");
    fs::create_symlink("../outside", Path() / "out");
    fs::create_symlink("/dev/zero", Path() / "zero");
    if (::mkfifo((Path() / "fifo").c_str(), 0600) != 0) std::abort();
    std::ofstream(Path() / "big").put(' ');
    fs::resize_file(Path() / "big", kZqMaxUnitFileSize + 1);
  }
  ~UnitFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  std::filesystem::path Path() const { return FRoot / "units"; }
  void SetSelf(const std::string& text) const { std::ofstream(Path() / "self", std::ios::binary | std::ios::trunc) << text; }

private:
  std::filesystem::path FRoot;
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
  if (flags & 64) {
    static const UnitFolder folder;
    folder.SetSelf(text);
    script.IncludePath = {folder.Path().string()};
  } else {
    script.OnGetUnit = [&text](const std::string&, std::string& unit) { unit = text; };
  }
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

  LineCounter lines;
  if (flags & 32) lines.Attach(script);
  script.SetStepLimit(kStepBudget);
  script.SetTimeLimit(kTimeLimit);
  try {
    script.Execute();
    if (verbose) std::fprintf(stderr, "ran: %s\n", lines.Report().c_str());
  } catch (const std::exception& e) {
    // A script error, or the end of its steps or time: the expected end of a faulty program.
    if (verbose) std::fprintf(stderr, "script error: %s at %s\n", e.what(), script.ErrorPos.c_str());
  }
  return 0;
}
