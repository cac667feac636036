// Whole-program timings of the interpreter: recursive calls, a long integer loop, a string
// built by appends and an array filled element by element, the first two again under a host's
// time and step limits, in PascalScript and JScript, each against the same program run by the
// Lua 5.4 interpreter (`lua5.4` on PATH; without it the Lua column says so). Prints the best of
// several runs and our time over Lua's. Both sides count processor time, so that other work on
// a shared machine does not tilt the ratio. Compiling is not timed: a report compiles once and
// runs its code per row.

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"

namespace {

using namespace vqx;

struct Workload {
  const char* Name;
  const char* Pascal;
  const char* JS;
  const char* Lua;  // a chunk that returns an integer
  const char* ResultVar;  // read back to check the work was done
  // Run under a host's time and step limits (never reached), which then look at the clock
  // and the steps every 1024 loop passes and calls.
  bool Limited = false;
};

const Workload kWorkloads[] = {
    {"fib(32)",
     "function Fib(n: Integer): Integer;\nbegin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "var r: Integer;\nbegin r := Fib(32) end.",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\nvar r = fib(32);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(32)", "r"},
    {"fib(25)",
     "function Fib(n: Integer): Integer;\nbegin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "var r: Integer;\nbegin r := Fib(25) end.",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\nvar r = fib(25);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(25)", "r"},
    {"sum i mod 7, 10M", "var i, s: Integer;\nbegin s := 0; for i := 1 to 10000000 do s := s + i mod 7 end.",
     "var i, s = 0;\nfor (i = 1; i <= 10000000; i++) s = s + i % 7;",
     "local s = 0 for i = 1, 10000000 do s = s + i % 7 end return s", "s"},
    {"100000 appends", "var s: String; i: Integer;\nbegin s := ''; for i := 1 to 100000 do s := s + 'x' end.",
     "var i, s = \"\";\nfor (i = 1; i <= 100000; i++) s = s + \"x\";",
     "local s = '' for i = 1, 100000 do s = s .. 'x' end return #s", "s"},
    // Elements written through a Variant holding an array: each write must touch one element.
    {"1M array writes",
     "var a: Variant; i, s: Integer;\nbegin a := VarArrayCreate([0, 999999], varVariant);"
     " for i := 0 to 999999 do a[i] := i; s := a[999999] end.",
     "var i, s, a = VarArrayCreate([0, 999999], varVariant);\nfor (i = 0; i <= 999999; i++) a[i] = i; s = a[999999];",
     "local a = {} for i = 0, 999999 do a[i] = i end return a[999999]", "s"},
    {"fib(25), limits",
     "function Fib(n: Integer): Integer;\nbegin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "var r: Integer;\nbegin r := Fib(25) end.",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\nvar r = fib(25);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(25)", "r", true},
    {"sum 10M, limits", "var i, s: Integer;\nbegin s := 0; for i := 1 to 10000000 do s := s + i mod 7 end.",
     "var i, s = 0;\nfor (i = 1; i <= 10000000; i++) s = s + i % 7;",
     "local s = 0 for i = 1, 10000000 do s = s + i % 7 end return s", "s", true},
};

constexpr int kRuns = 3;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double BestSeconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    const double start = CpuSeconds();
    run();
    best = std::min(best, CpuSeconds() - start);
  }
  return best;
}

double TimeScript(const char* language, const Workload& w, std::string& result) {
  const char* text = language == std::string_view("JScript") ? w.JS : w.Pascal;
  const char* resultVar = w.ResultVar;
  TzqScript script;
  if (w.Limited) {
    script.SetTimeLimit(3600);
    script.SetStepLimit(std::uint64_t{1} << 62);
  }
  script.SyntaxType = language;
  script.AddRTTI();
  script.Lines.SetText(text);
  if (!script.Compile()) {
    std::fprintf(stderr, "%s: %s at %s\n", language, script.ErrorMsg.c_str(), script.ErrorPos.c_str());
    return -1;
  }
  const double t = BestSeconds([&] { script.Execute(); });
  const Variant v = script.GetVariable(resultVar);
  if (v.IsString()) {
    result = "length ";
    result += std::to_string(v.StringView().size());
  } else {
    result = v.ToString();
  }
  return t;
}

// The chunk run by `lua5.4` kRuns times, timed by os.clock (processor time) around each run;
// the interpreter prints the best time and the result. Negative when Lua could not run it.
double TimeLua(const char* chunk, std::string& result) {
  char path[] = "/tmp/vqx_bench_lua_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  std::string program = "local work = load([==[";
  program += chunk;
  program += "]==])\nlocal best, r = math.huge, nil\nfor _ = 1, " + std::to_string(kRuns) +
             " do local t = os.clock(); r = work(); best = math.min(best, os.clock() - t) end\n"
             "io.write(string.format('%.9f %d\\n', best, r))\n";
  const bool written = write(fd, program.data(), program.size()) == static_cast<ssize_t>(program.size());
  close(fd);
  double seconds = -1;
  if (written) {
    const std::string command = std::string("lua5.4 ") + path + " 2>/dev/null";
    if (FILE* out = popen(command.c_str(), "r")) {
      long long r = 0;
      if (std::fscanf(out, "%lf %lld", &seconds, &r) == 2) result = std::to_string(r);
      else seconds = -1;
      pclose(out);
    }
  }
  unlink(path);
  return seconds;
}

bool HaveLua() { return std::system("command -v lua5.4 >/dev/null 2>&1") == 0; }

}  // namespace

// With an argument, only the workloads whose name contains it run.
int main(int argc, char** argv) {
  zqRegisterStandardLanguages();
  const bool lua = HaveLua();
  if (!lua) std::printf("lua5.4 is not on PATH (Debian package lua5.4): no Lua times, no ratios\n");
  std::printf("%-18s %12s %12s %12s %12s %12s\n", "workload", "Pascal ms", "JScript ms", "Lua ms", "Pascal/Lua",
              "JScript/Lua");
  for (const Workload& w : kWorkloads) {
    if (argc > 1 && std::string(w.Name).find(argv[1]) == std::string::npos) continue;
    std::string rp, rj, rl = "-";
    const double p = TimeScript("PascalScript", w, rp);
    const double j = TimeScript("JScript", w, rj);
    const double l = lua ? TimeLua(w.Lua, rl) : -1;
    if (l > 0)
      std::printf("%-18s %12.1f %12.1f %12.1f %12.2f %12.2f   (%s / %s / %s)\n", w.Name, p * 1e3, j * 1e3, l * 1e3,
                  p / l, j / l, rp.c_str(), rj.c_str(), rl.c_str());
    else
      std::printf("%-18s %12.1f %12.1f %12s %12s %12s   (%s / %s)\n", w.Name, p * 1e3, j * 1e3, "-", "-", "-",
                  rp.c_str(), rj.c_str());
  }
  return 0;
}
