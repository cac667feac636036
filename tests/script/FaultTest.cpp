// Faults while a script runs: every one ends in a script error (or a defined result), with the
// position of its statement, and never in undefined behaviour or a crash.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "base/vqxComponent.h"
#include "script/zq_iconst.h"
#include "script/zq_ihandles.h"
#include "script/zq_imemory.h"
#include "tests/script/RttiHost.h"
#include "tests/script/ScriptTestUtil.h"
#include "tests/script/ScriptHost.h"

namespace vqx {
namespace {

using test::ScriptHost;

// Body goes in without a final semicolon and shares the variables that the test declares around
// it. Those a body does not set rely on starting as zero, as z does in "i := 1 div z".
struct Fault {
  const char* Body;       // statements of a PascalScript main program
  const char* ClassName;  // of the error; empty when the program must run
  const char* Output;     // emitted when it runs
};

class Faults : public ::testing::TestWithParam<Fault> {};

// Runs one table row. An empty ClassName takes the early branch, where Execute must return
// normally and only the output counts; otherwise Execute must throw one of the two exception types
// caught below, and any other type fails the test.
TEST_P(Faults, DefinedResultOrScriptError) {
  const Fault& f = GetParam();
  ScriptHost host;
  const std::string text = std::string("var i, z: Integer; b, m: Int64; e: Extended; v: Variant;\nbegin\n  ") + f.Body +
                           "\nend.";
  ASSERT_TRUE(host.Compile(text)) << host.Script.ErrorMsg;
  if (!*f.ClassName) {
    host.Script.Execute();
    EXPECT_EQ(host.Output(), f.Output);
    return;
  }
  try {
    host.Script.Execute();
    ADD_FAILURE() << "no error for " << f.Body;
  } catch (const EzqRuntimeError& e) {
    EXPECT_EQ(e.ClassName(), f.ClassName) << f.Body;
    // The position travels twice, in the exception and in the script's ErrorPos, and both must
    // agree.
    EXPECT_EQ(e.Pos(), host.Script.ErrorPos);
    EXPECT_EQ(e.Pos().substr(0, 2), "3:") << f.Body;
  } catch (const EConvertError& e) {
    // For a conversion error the position is taken from the script alone, so ErrorPos has to be
    // set for this exception type as well.
    EXPECT_STREQ("EConvertError", f.ClassName) << f.Body << ": " << e.what();
    EXPECT_EQ(host.Script.ErrorPos.substr(0, 2), "3:");
  }
}

// Integer arithmetic is wider than Integer storage: -2147483648 div -1 gives 2147483648, which can
// be emitted but raises EConvertError when assigned to i. Int64 has no wider type to go to, so
// 3037000500 squared, 9223372037000250000, passes the maximum of 9223372036854775807 and is
// EIntOverflow. Shifts keep the width of their operand: 1 shl 31 is -2147483648 for an Integer,
// while 1 shl 40 is 1099511627776 for an Int64. Counts at or above the width, and negative ones,
// give 0.
const Fault kFaults[] = {
    {"i := 1 div z", "EDivByZero", ""},
    {"i := 1 mod z", "EDivByZero", ""},
    {"v := 7; Emit(v div z)", "EDivByZero", ""},
    {"e := 1 / z", "EZeroDivide", ""},
    {"e := 2.5 / (z * 1.0)", "EZeroDivide", ""},
    {"v := 0; Emit(1 / v)", "EZeroDivide", ""},
    {"i := -2147483647 - 1; z := -1; Emit(i div z); Emit(i mod z)", "", "2147483648,0"},
    {"i := -2147483647 - 1; z := -1; i := i div z", "EConvertError", ""},
    {"b := -9223372036854775807 - 1; m := -1; Emit(b div m)", "EIntOverflow", ""},
    {"b := 9223372036854775807; b := b + 1", "EIntOverflow", ""},
    {"b := 3037000500; Emit(b * b)", "EIntOverflow", ""},
    {"b := -9223372036854775807 - 1; Emit(-b)", "EIntOverflow", ""},
    {"i := 2147483647; i := i + 1", "EConvertError", ""},
    {"i := 1; Emit(i shl 31); Emit(i shl 32); Emit(i shl 40); Emit(i shr 33); z := -1; Emit(i shl z)", "",
     "-2147483648,0,0,0,0"},
    {"b := 1; Emit(b shl 40); Emit(b shl 64); Emit(b shr 64)", "", "1099511627776,0,0"},
    {"v := 1e300; i := v", "EConvertError", ""},
    {"e := 1e300; Emit(e * 1e300 div 2)", "EConvertError", ""},
    {"v := 'abc'; Emit(v - 1)", "EConvertError", ""},
    {"Emit(i + 2147483647 + 2147483647)", "", "4294967294"},
};

// The prefix names this suite Interpreter/Faults, so the plain TEST(Faults, ...) cases below form
// a separate suite and take no parameter. Rows are numbered by their place in the table, so
// inserting one renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Interpreter, Faults, ::testing::ValuesIn(kFaults));

// Deep has no end condition, so only the interpreter's own depth check can stop it, before the
// native stack runs out.
TEST(Faults, RecursionDepthEndsInAScriptError) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("procedure Deep(n: Integer); begin Deep(n + 1) end;\nbegin\n  Deep(0)\nend."));
  try {
    host.Script.Execute();
    FAIL() << "no error";
  } catch (const EzqRuntimeError& e) {
    EXPECT_EQ(e.ClassName(), "EStackOverflow");
    EXPECT_EQ(e.what(), std::string(SCallsTooDeep));
  }
  // Nothing is left behind: the recursion runs again.
  EXPECT_THROW(host.Script.Execute(), EzqRuntimeError);
  // Shallow(100) nests 101 calls, with n from 100 down to 0, and must pass: the limit refuses
  // depth, not recursion as such.
  ScriptHost fresh;
  ASSERT_TRUE(fresh.Compile("procedure Shallow(n: Integer); begin if n > 0 then Shallow(n - 1) end; begin Shallow(100);"
                           " Emit('ok') end."));
  fresh.Script.Execute();
  EXPECT_EQ(fresh.Output(), "ok");
}

// Unlike the step and time limits, this error can be caught by the script itself, which then goes
// on to the statement after the try block.
TEST(Faults, DeepRecursionCaughtByTheScript) {
  ScriptHost host;
  EXPECT_EQ(host.Run("function Deep(n: Integer): Integer; begin Result := Deep(n + 1) end;\n"
                     "var r: Integer;\n"
                     "begin try r := Deep(0) except Emit(ExceptionClassName) end; Emit('after') end."),
            "EStackOverflow,after");
}

TEST(Faults, DeepExpressionsInEveryLevelOfARecursionEndInAScriptError) {
  // Each level nests its call deep in an expression: the native stack, not the call count,
  // runs out first, and that too is a script error.
  std::string nested = "f(n - 1)";
  // The first pass gives "n - n + (f(n - 1))", and 120 passes leave the call inside 120 brackets.
  // As n - n is 0, the wrapping adds depth without changing the value.
  for (int i = 0; i < 120; ++i) nested = "n - n + (" + nested + ")";
  ScriptHost host;
  // f(399) would need 400 nested calls to reach n = 0, each with the whole nested expression still
  // being evaluated on the native stack.
  EXPECT_EQ(host.Run("function f(n: Integer): Integer;\nbegin\n  if n <= 0 then Result := 0 else Result := " + nested +
                     "\nend;\nbegin try f(399) except Emit(ExceptionClassName) end end."),
            "EStackOverflow");
}

TEST(Faults, LoopsWithoutStatementsCanBeStopped) {
  // These loops have no statement in their body that does work, so a stop request has to be
  // noticed by the loop itself. Tick answers True throughout, which leaves Terminate as the only
  // way out.
  for (const char* loop : {"while Tick do ;", "repeat until not Tick;", "while Tick do continue;"}) {
    ScriptHost host;
    int ticks = 0;
    host.Script.AddMethod("function Tick: Boolean", [&](TzqMethodHelper&) -> Variant {
      // Terminate is called from inside a host method while the script runs. The loop must see it
      // before calling Tick again, or ticks would pass 1000.
      if (++ticks == 1000) host.Script.Terminate();
      return Variant(true);
    });
    ASSERT_TRUE(host.Compile(std::string("begin ") + loop + " Emit('after') end.")) << host.Script.ErrorMsg;
    host.Script.Execute();
    EXPECT_EQ(ticks, 1000) << loop;
    // Terminate ends the whole program and not just the loop, so 'after' is not emitted, and
    // Execute returns without an exception.
    EXPECT_EQ(host.Output(), "") << loop;
  }
}

// A host's limits end a runaway program with an error the script cannot catch. Each loop pass
// and each call of a script procedure is a step; the time is looked at as steps are taken.
TEST(Faults, StepAndTimeLimitsEndRunawayPrograms) {
  struct Case {
    const char* What;
    std::uint64_t Steps;
    double Seconds;
    const char* Body;  // after "begin s := 'x';"
    const char* Output;
  };
  const Case cases[] = {
      {"a loop within its steps", 10, 0, "for i := 1 to 10 do ; Emit('done') end.", "done"},
      {"one pass too many", 9, 0, "for i := 1 to 10 do ; Emit('done') end.", "runtime-error: Step limit exceeded"},
      {"calls count", 10, 0, "for i := 1 to 5 do P; Emit('done') end.", "done"},
      {"one call too many", 9, 0, "for i := 1 to 5 do P; Emit('done') end.", "runtime-error: Step limit exceeded"},
      {"integer calls count", 10, 0, "for i := 1 to 5 do F(i); Emit('done') end.", "done"},
      {"one integer call too many", 9, 0, "for i := 1 to 5 do i := F(i); Emit('done') end.",
       "runtime-error: Step limit exceeded"},
      {"a runaway recursion", 100000, 0, "Emit(Spin(60)) end.", "runtime-error: Step limit exceeded"},
      {"a runaway recursion out of time", 0, 0.05, "Emit(Spin(60)) end.", "runtime-error: Time limit exceeded"},
      {"many chunks of steps", 5000, 0, "for i := 1 to 5000 do ; Emit('done') end.", "done"},
      {"many chunks, one too many", 4999, 0, "for i := 1 to 5000 do ; Emit('done') end.",
       "runtime-error: Step limit exceeded"},
      {"a loop without statements", 100000, 0, "while True do ; end.", "runtime-error: Step limit exceeded"},
      {"every kind of loop", 100000, 0, "repeat until False end.", "runtime-error: Step limit exceeded"},
      {"except handlers do not catch it", 1000, 0, "try while True do ; except Emit('caught') end end.",
       "runtime-error: Step limit exceeded"},
      {"finally parts run", 1000, 0, "try while True do ; finally Emit('finally') end end.",
       "finally|runtime-error: Step limit exceeded"},
      {"out of time", 0, 0.05, "Emit('start'); while True do ; end.", "start|runtime-error: Time limit exceeded"},
      {"out of time in calls", 0, 0.05, "repeat P until False end.", "runtime-error: Time limit exceeded"},
      // Too few steps for a look at the clock, but making that much data is one.
      {"out of time, making much text in few steps", 0, 0.001, "for i := 1 to 25 do s := s + s; Emit('done') end.",
       "runtime-error: Time limit exceeded"},
  };
  for (const Case& c : cases) {
    test::RttiHost host;
    host.Script.SetStepLimit(c.Steps);
    host.Script.SetTimeLimit(c.Seconds);
    EXPECT_EQ(host.Run(std::string("var i: Integer; s, t: String;\nprocedure P; begin end;\n"
                                   "function F(n: Integer): Integer; begin Result := n end;\n"
                                   "function Spin(n: Integer): Integer;\n"
                                   "begin if n = 0 then Result := 0 else Result := Spin(n - 1) + Spin(n - 1) end;\n"
                                   "begin s := 'x'; ") +
                       c.Body),
              c.Output)
        << c.What;
  }
}

// A limit used up holds for later runs until it is set again; 0 lifts it.
TEST(Faults, UsedUpLimitsHoldUntilSetAgain) {
  test::RttiHost host;
  host.Script.SetStepLimit(100);
  const char* loop = "var i: Integer; begin Emit('start'); for i := 1 to 200 do ; Emit('done') end.";
  EXPECT_EQ(host.Run(loop), "start|runtime-error: Step limit exceeded");
  // No steps are left when this run begins, yet 'start' appears: Emit takes no step, and the first
  // loop pass is what fails.
  EXPECT_EQ(host.Run(loop), "start|runtime-error: Step limit exceeded");
  host.Script.SetStepLimit(1000);
  EXPECT_EQ(host.Run(loop), "start|done");
  EXPECT_EQ(host.Run(loop), "start|done");  // 400 of 1000 steps
  EXPECT_EQ(host.Run(loop), "start|done");
  EXPECT_EQ(host.Run(loop), "start|done");
  EXPECT_EQ(host.Run(loop), "start|done");
  // Each run takes 200 steps, so the fifth one since the limit was set ended at exactly 1000. This
  // sixth run fails on its first pass.
  EXPECT_EQ(host.Run(loop), "start|runtime-error: Step limit exceeded");
  host.Script.SetStepLimit(0);
  host.Script.SetTimeLimit(0.001);
  EXPECT_EQ(host.Run("begin while True do ; end."), "runtime-error: Time limit exceeded");
  // The time was used up by the endless loop before, so even this short program is stopped after
  // 'start'.
  EXPECT_EQ(host.Run(loop), "start|runtime-error: Time limit exceeded");
  host.Script.SetTimeLimit(0);
  EXPECT_EQ(host.Run(loop), "start|done");
}

// A limit on each call from the host: however long the host goes on calling quick
// procedures, none is cut short; a call that runs away ends, and the next call has its time
// again. Compiling is a call too.
TEST(Faults, ACallLimitEndsEachRunawayCallAlone) {
  test::RttiHost host;
  ASSERT_EQ(host.Run("var n: Integer;\nprocedure Quick; begin n := n + 1 end;\n"
                     "procedure Endless; begin while True do ; end;\n"
                     "function Spin(n: Integer): Integer;\n"
                     "begin if n = 0 then Result := 0 else Result := Spin(n - 1) + Spin(n - 1) end;\n"
                     "procedure EndlessCalls; begin Spin(60) end;\nbegin end."),
            "");
  host.Script.SetCallTimeLimit(0.1);
  EXPECT_EQ(host.Script.CallTimeLimit(), 0.1);
  const auto start = std::chrono::steady_clock::now();
  int calls = 0;
  // Together far longer than one call may take.
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250)) {
    host.Script.CallFunction("Quick");
    ++calls;
  }
  EXPECT_EQ(host.Script.GetVariable("n").ToInt64(), calls);
  EXPECT_THROW(host.Script.CallFunction("Endless"), EzqStopped);
  host.Script.CallFunction("Quick");
  EXPECT_EQ(host.Script.GetVariable("n").ToInt64(), calls + 1);
  EXPECT_THROW(host.Script.CallFunction("EndlessCalls"), EzqStopped);
  host.Script.CallFunction("Quick");
  EXPECT_EQ(host.Script.GetVariable("n").ToInt64(), calls + 2);

  // A text that takes far more than a millisecond to compile.
  std::string big = "var n: Integer;\nbegin\n";
  for (int i = 0; i < 5000; ++i) big += "  n := " + std::to_string(i) + " * (2 - 1);\n";
  big += "end.";
  host.Script.Clear();
  host.Script.SetCallTimeLimit(0.001);
  EXPECT_EQ(host.Run(big), "error: Time limit exceeded at ");
  host.Script.SetCallTimeLimit(0);
  host.Script.Clear();
  EXPECT_EQ(host.Run(big), "");

  // Compiled from within another script's running program, a script counts that program's
  // time, not what is left of its own last call's.
  ScriptHost caller;
  host.Script.Clear();
  host.Script.SetCallTimeLimit(0.05);
  ASSERT_EQ(host.Run("begin end."), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string medium = "var n: Integer;\nbegin\n";
  for (int i = 0; i < 300; ++i) medium += "  n := " + std::to_string(i) + ";\n";
  bool compiled = false;
  caller.Script.AddMethod("procedure CompileOther", [&](TzqMethodHelper&) {
    host.Script.Clear();
    host.Script.Lines.SetText(medium + "end.");
    compiled = host.Script.Compile();
    return Variant::Null();
  });
  caller.Script.SetCallTimeLimit(60);
  EXPECT_EQ(caller.Run("begin CompileOther end."), "");
  EXPECT_TRUE(compiled) << host.Script.ErrorMsg;
}

// Forty doublings would ask for 2 to the power 40 characters. The doubling that fails leaves s at
// its last good size, so v, which takes that text, breaks the same limit when it is doubled
// through Variant addition.
TEST(Faults, TextHasALimit) {
  ScriptHost host;
  EXPECT_EQ(host.Run("var s: String; v: Variant; i: Integer;\n"
                     "begin s := 'x'; try for i := 1 to 40 do s := s + s except Emit(ExceptionMessage) end;"
                     " v := s; try for i := 1 to 2 do v := v + v except Emit(ExceptionClassName) end end."),
            "Text too long,EOutOfMemory");
}

// Scripts that would fill the memory stop with a script error once the process passes the
// limit, here 96 MiB above what it holds now; work that frees as it goes runs on.
TEST(Faults, MemoryHasALimit) {
  // Sets the limit for the life of one case. Lifting it in the destructor means that no way out of
  // the case can leave it in force for later tests.
  struct Limit {
    Limit() { zqSetMemoryLimit(zqResidentMemory() + (std::size_t(96) << 20)); }
    ~Limit() { zqSetMemoryLimit(0); }
  };
  // Keep takes x by value, so every nested call holds a text of its own; Keep(s, 300) would need
  // about 600 MiB, far over the 96 allowed.
  const std::string bigText = "var s, t: String; a: Variant; i: Integer;\n"
                              "procedure Keep(x: String; n: Integer); begin if n > 0 then Keep(x, n - 1) end;\n"
                              "begin s := 'x'; for i := 1 to 21 do s := s + s;\n";  // 2 MiB
  struct Case {
    const char* Body;
    const char* Output;
  };
  const Case cases[] = {
      {"a := VarArrayCreate([0, 999], varVariant); for i := 0 to 999 do a[i] := s; Emit(1) end.",
       "runtime-error: Out of memory"},
      {"Keep(s, 300); Emit(1) end.", "runtime-error: Out of memory"},
      {"a := VarArrayCreate([0, 999], varVariant); for i := 0 to 999 do a[i] := Format('%s', [s]); Emit(1) end.",
       "runtime-error: Out of memory"},
      {"for i := 1 to 20 do begin t := s + 'y'; t := '' end; Emit(Length(s)) end.", "2097152"},
      // Inserting a text into itself doubles it: the text limit or the memory limit ends it.
      {"try for i := 1 to 10 do Insert(s, s, 1) except Emit(ExceptionClassName) end end.", "EOutOfMemory"},
  };
  for (const Case& c : cases) {
    test::RttiHost host;
    // Declared after the host, so the memory of the host counts as already held and the limit is
    // lifted before the host is destroyed.
    const Limit limit;  // what earlier cases left resident does not count
    EXPECT_EQ(host.Run(bigText + c.Body), c.Output) << c.Body;
  }
}

// Text indexes start at 1, so both 0 and 3 are out of range for 'ab'. They count characters and
// not bytes: 'ä' takes two bytes in UTF-8, yet v[1] is the whole letter and v[2] fails.
TEST(Faults, IndexOutOfRange) {
  ScriptHost host;
  ASSERT_TRUE(host.Compile("var s: String; a: array[1..2] of Integer; v: Variant;\n"
                           "begin s := 'ab'; try Emit(s[3]) except Emit(ExceptionClassName) end;"
                           " try Emit(s[0]) except Emit(ExceptionClassName) end;"
                           " try a[3] := 1 except Emit(ExceptionMessage) end;"
                           " v := 'ä'; Emit(v[1]); try Emit(v[2]) except Emit(ExceptionClassName) end end."));
  host.Script.Execute();
  EXPECT_EQ(host.Output(), "ERangeError,ERangeError,Variant array index out of bounds,ä,ERangeError");
}

TEST(Faults, HugeArraysAreRefused) {
  ScriptHost host;
  // Size is checked when compiling, and the position is that of the upper bound which goes too
  // far. In the next case that is the second bound: 10000 elements pass, 10000 times 10000 do not.
  EXPECT_EQ(host.Run("var a: array[0..2000000000] of Integer; begin end."), "error: Index out of range at 1:17");
  EXPECT_EQ(host.Run("var a: array[0..9999, 0..9999] of Integer; begin end."), "error: Index out of range at 1:26");
  // Each one allowed, but not all of them together.
  std::string many = "var ";
  // Each array has 4194304 elements and the eight together 33554432, so the check must add up over
  // all declarations. Only the message is compared, not which array passes the limit.
  for (int i = 0; i < 8; ++i) many += "a" + std::to_string(i) + ": array[0..4194303] of Integer; ";
  EXPECT_NE(host.Run(many + "begin end.").find("error: Index out of range"), std::string::npos);
}

// A chain of additions has no brackets but still counts as nesting, one level for each operator.
// The refusal comes when compiling and names the start of the expression; 1000 additions are still
// accepted.
TEST(Faults, VeryLongExpressionsAreRefused) {
  std::string sum = "1";
  for (int i = 0; i < 5000; ++i) sum += " + 1";
  ScriptHost host;
  EXPECT_EQ(host.Run("begin Emit(" + sum + ") end."), "error: Nesting too deep at 1:12");
  std::string fine = "1";
  for (int i = 0; i < 1000; ++i) fine += " + 1";
  EXPECT_EQ(host.Run("begin Emit(" + fine + ") end."), "1001");
}

// Brackets nested so that no rule can finish them, which backtracking alone would take
// minutes over: each fails at once with the grammar's error.
TEST(Faults, HostileNestingFailsToCompileAtOnce) {
  struct Case {
    const char* Language;
    const char* Prefix;
    const char* Level;
    int Depth;
    const char* Error;
  };
  const Case cases[] = {
      {"C++Script", "e t", "[a[1]", 26, "error: ']' expected at 2:1"},
      {"C++Script", "{ a = ", "(a[1]", 30, "error: ')' expected at 2:1"},
      {"PascalScript", "begin a := ", "[a[1]", 30, "error: ']' expected at 2:1"},
      {"BasicScript", "a = ", "f(1,", 30, "error: ')' expected at 1:125"},
      {"JScript", "a = ", "[a[1]", 30, "error: ']' expected at 2:1"},
  };
  for (const Case& c : cases) {
    const std::string text = test::Nested(c.Prefix, c.Level, c.Depth);
    ScriptHost host(c.Language);
    EXPECT_EQ(host.Run(text), c.Error) << c.Language << ": " << text;
  }
}

// ---- object references ---------------------------------------------------------------------

TEST(Faults, ObjectReferencesAreCheckedOnEveryUse) {
  auto object = std::make_unique<TComponent>();
  const Variant handle = zqObjectValue(object.get());
  EXPECT_EQ(handle.Kind(), VarKind::Object);
  EXPECT_EQ(zqValueObject(handle), object.get());
  EXPECT_EQ(zqValueObject(handle, TComponent::StaticClass()), object.get());
  EXPECT_EQ(zqValueObject(Variant::FromObject(0)), nullptr);
  EXPECT_EQ(zqValueObject(Variant::Null()), nullptr);
  // The handle outlives its object. Looking it up must give the stale error without touching the
  // freed memory.
  object.reset();
  try {
    zqValueObject(handle);
    FAIL() << "stale reference accepted";
  } catch (const EzqRuntimeError& e) {
    EXPECT_EQ(e.what(), std::string(SStaleObject));
  }
  EXPECT_THROW(zqValueObject(Variant("text")), EzqRuntimeError);
}

// AdoptObject hands the object over to the script, while zqObjectValue only refers to it. The
// first delete works, the second finds a stale reference, and the object of the host is refused
// because the script does not own it.
TEST(Faults, AScriptFreesOnlyWhatItOwns) {
  ScriptHost host("C++Script");
  TComponent hostObject;
  host.Script.AddVariable("Owned", "Variant", host.Script.AdoptObject(std::make_unique<TComponent>()));
  host.Script.AddVariable("HostObj", "Variant", zqObjectValue(&hostObject));
  EXPECT_EQ(host.Run("{ delete Owned; Emit(\"freed\");"
                     " try { delete Owned; } except { Emit(ExceptionMessage); }"
                     " try { delete HostObj; } except { Emit(ExceptionMessage); } }"),
            "freed," + std::string(SStaleObject) + "," + std::string(SNotOwnedObject));
  // The refused delete must leave the object alive and its reference usable.
  EXPECT_EQ(zqValueObject(zqObjectValue(&hostObject)), &hostObject);
}

}  // namespace
}  // namespace vqx
