#pragma once
// The executable form a script is lowered to (internal to the script library). Expressions are
// trees of nodes that evaluate into a caller's Variant; nodes whose kind is known when
// compiling (integers, floats, booleans from typed variables and constants) also evaluate
// straight to machine values, so typed arithmetic allocates nothing and converts nothing.
// Statements answer how control leaves them (next, break, continue, exit) instead of setting
// flags that every list would have to test.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/zq_iinterpreter.h"
#include "script/zq_iltree.h"
#include "script/zq_ioperators.h"

namespace vqx {

class TzqStatement;

struct TzqRunState;
// Looks at the budget when the countdown has run out (or when much memory was made): raises
// EzqStopped once the steps or the time are used up, else counts down afresh.
[[gnu::cold]] void zqCheckBudget(TzqRunState& state);

// Loop passes and calls between two looks at the budget: the clock is read that seldom.
inline constexpr std::int64_t kZqBudgetInterval = 1024;
// The countdown when there is no step limit: never reached.
inline constexpr std::int64_t kZqNoBudget = INT64_MAX / 2;

// What a running program shares: the stop request, the budget, the statement running now, the
// call depth. The main script's own, used by every outermost Execute, CallFunction or
// Evaluate of it on a thread (and by what they call).
struct TzqRunState {
  // The stop request: set by Terminate from any thread; it holds until the host clears it.
  std::atomic<bool> Terminated{false};
  // The budget: each loop pass and each call counts Countdown down; below 0 the budget is
  // looked at (zqCheckBudget). Chunk is what Countdown was last set to.
  std::int64_t Countdown = kZqNoBudget;
  std::int64_t Chunk = kZqNoBudget;
  bool StepLimited = false;
  std::uint64_t StepsLeft = 0;
  bool TimeLimited = false;
  std::chrono::steady_clock::time_point Deadline;
  // The limit on each call from the host (an outermost Execute, CallFunction or Evaluate)
  // and each compilation, counted from its start.
  bool CallLimited = false;
  std::chrono::steady_clock::duration CallLimit{};
  std::chrono::steady_clock::time_point CallDeadline;

  // The rest describes one run.
  // Where the outermost call began on the native stack; calls check how far they have gone.
  std::uintptr_t StackBase = 0;
  bool Debugging = false;  // some script of the program has OnRunLine
  const TzqStatement* Current = nullptr;
  const TzqStatement* Fault = nullptr;  // where the error now propagating was raised
  int Depth = 0;

  void BeginRun() noexcept {
    StackBase = 0;
    Debugging = false;
    Current = Fault = nullptr;
    Depth = 0;
  }
  bool StopRequested() const noexcept { return Terminated.load(std::memory_order_relaxed); }
  // Sets the countdown to the next look at the budget.
  void Refill() noexcept {
    Chunk = Countdown = StepLimited   ? static_cast<std::int64_t>(std::min<std::uint64_t>(StepsLeft, kZqBudgetInterval))
                        : TimeLimited || CallLimited ? kZqBudgetInterval
                                      : kZqNoBudget;
  }
  // A call from the host begins: its own time starts.
  void BeginCall() {
    if (CallLimited) CallDeadline = std::chrono::steady_clock::now() + CallLimit;
  }
  // Whether the time of the run or of the call is used up.
  bool OutOfTime() const {
    if (!TimeLimited && !CallLimited) return false;
    const auto now = std::chrono::steady_clock::now();
    return (TimeLimited && now >= Deadline) || (CallLimited && now >= CallDeadline);
  }
  // One loop pass or call.
  void Step() {
    if (--Countdown < 0) [[unlikely]]
      zqCheckBudget(*this);
  }
};

// The state of the program running on this thread, or null.
extern constinit thread_local TzqRunState* tzqCurrentRun;
inline TzqRunState* zqCurrentRun() noexcept { return tzqCurrentRun; }

// Calls nested deeper than this end in a script error instead of exhausting the stack.
inline constexpr int kZqMaxCallDepth = 400;
// The native stack a running program may use below its first call: deep expressions in
// every level of a recursion must end in a script error, not a crash, also on a worker
// thread with a small stack.
inline constexpr std::uintptr_t kZqStackBudget = std::uintptr_t(512) << 10;

// Enters a running program: the state of the one already running on this thread, else the
// main script's own, which it clears. The outermost scope's RecordError gives an error that
// leaves the program its position.
class TzqRunScope {
public:
  explicit TzqRunScope(TzqScript& script);
  ~TzqRunScope();
  TzqRunScope(const TzqRunScope&) = delete;
  TzqRunScope& operator=(const TzqRunScope&) = delete;
  bool Outermost() const noexcept { return FOutermost; }
  TzqRunState& State() const noexcept { return *FState; }
  // Called from a catch block of the outermost scope: stamps the error with its position.
  void RecordError();

private:
  TzqScript& FScript;
  TzqRunState* FPrevious;
  TzqRunState* FState;
  bool FOutermost;
};

enum class TzqFast : std::uint8_t { None, Int, Int64, Float, Bool };

// A lowered expression. Typ and TypeName are its compile-time type; Fast tells which typed
// evaluation is exact (Int: an integer whose value is 32-bit when it fits; Int64: always a
// 64-bit integer).
class TzqExpr {
public:
  virtual ~TzqExpr() = default;
  virtual void Eval(Variant& out) = 0;
  virtual std::int64_t EvalInt();
  virtual double EvalFloat();
  virtual bool EvalBool();
  virtual bool IsConstant() const noexcept { return false; }
  // The variable when this is a plain variable read without conversion or callback (its
  // value is the variable's stored value), else null.
  virtual TzqVariable* DirectVariable() const noexcept { return nullptr; }
  // The function when this is a call that TzqProcVariable::CallIntArg serves, with its
  // argument in `arg`; else null.
  virtual TzqProcVariable* IntCall(TzqExpr*& /*arg*/) const noexcept { return nullptr; }
  // For expressions without side effects (Pure): true with the value when it is a 32-bit
  // integer (a Variant of kind Integer), false to take the general way.
  virtual bool TryInt(std::int32_t&) { return false; }
  // Evaluates once: true with the value in `i` when it is a 32-bit integer (a Variant of kind
  // Integer), else false with the value in `out`. Integers travel without a Variant.
  virtual bool EvalInt32(std::int32_t& /*i*/, TzqValueSlot& out) {
    Eval(out.Get());
    return false;
  }

  // The value as a condition. A comparison of a variable with an integer constant, the test
  // of most loops and branches, is decided here without a call while the variable holds a
  // 32-bit integer.
  bool Test() {
    if (std::int32_t v; FTestVar && FTestVar->StoredInt32(v))
      return (FTestMask >> (v < FTestConst ? 0 : v == FTestConst ? 1 : 2)) & 1;
    return EvalBool();
  }
  // Makes Test decide `var op constant` itself; `mask` holds the results for less, equal
  // and greater in bits 0 to 2.
  void SetTest(TzqVariable* var, std::int32_t constant, std::uint8_t mask) noexcept {
    FTestVar = var;
    FTestConst = constant;
    FTestMask = mask;
  }

  TzqVarType Typ = fvtVariant;
  bool Pure = false;
  std::string TypeName;
  TzqFast Fast = TzqFast::None;
  std::string Source;  // the text of the expression

private:
  TzqVariable* FTestVar = nullptr;
  std::int32_t FTestConst = 0;
  std::uint8_t FTestMask = 0;
};

using TzqExprPtr = std::unique_ptr<TzqExpr>;

class TzqConstExpr final : public TzqExpr {
public:
  explicit TzqConstExpr(Variant value);
  void Eval(Variant& out) override { out = FValue; }
  // Machine values are kept for numbers and booleans; other constants convert as any value.
  std::int64_t EvalInt() override { return FIntegral ? FInt : FValue.ToInt64(); }
  double EvalFloat() override { return Fast != TzqFast::None ? FFloat : FValue.ToDouble(); }
  bool EvalBool() override { return FIntegral ? FInt != 0 : FValue.ToBool(); }
  bool IsConstant() const noexcept override { return true; }
  bool TryInt(std::int32_t& out) override {
    out = static_cast<std::int32_t>(FInt);
    return Fast == TzqFast::Int;
  }
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    if (TryInt(i)) return true;
    out.Get() = FValue;
    return false;
  }
  const Variant& Value() const noexcept { return FValue; }

private:
  Variant FValue;
  bool FIntegral = false;  // an integer or a boolean: FInt holds it
  std::int64_t FInt = 0;
  double FFloat = 0;
};

// A set or case-label list: elements, with a null entry between the bounds of a range.
class TzqSetExpr final : public TzqExpr {
public:
  struct Element {
    TzqExprPtr Low, High;  // High only for a range
  };
  std::vector<Element> Elements;
  void Eval(Variant& out) override;  // the array of element values
  bool Contains(const Variant& value);
  // The integer ranges when every element is an integer constant.
  bool IntRanges(std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) const;
};

// A designator: reads as an expression and may be written.
class TzqDesignator : public TzqExpr {
public:
  virtual void Write(const Variant& value) = 0;
  // The variable when this designator is a plain variable (kind 1), else null.
  virtual TzqVariable* PlainVariable() const noexcept { return nullptr; }
  // A call statement discards the result.
  virtual void SetNeedResult(bool) {}
  bool ReadOnly = false;
};

using TzqDesignatorPtr = std::unique_ptr<TzqDesignator>;

// Byte range of character `index` (1-based, in code points) of `text`; raises ERangeError
// when there is none.
std::pair<size_t, size_t> zqCharRange(std::string_view text, std::int64_t index);

// Builds the node for an operator over lowered operands, choosing a typed node when both
// operands allow it. `right` is null for "not" and "unminus".
TzqExprPtr zqMakeOperator(TzqOp op, TzqExprPtr left, TzqExprPtr right, bool shortCircuit);
// Designators of the three plain kinds and the general chain.
TzqDesignatorPtr zqMakeVariableDesignator(TzqCustomVariable& item);
TzqDesignatorPtr zqMakeStringDesignator(TzqVariable& var, TzqExprPtr index);
TzqDesignatorPtr zqMakeArrayDesignator(TzqVariable& var, std::vector<TzqExprPtr> indexes);
TzqDesignatorPtr zqMakeCallDesignator(TzqProcVariable& proc, std::vector<TzqExprPtr> args);
// An element of a Variant variable: read and written in place while the variable holds an
// array, else through `general` (a character of text, an object's default property).
TzqDesignatorPtr zqMakeVariantElementDesignator(TzqVariable& var, std::vector<TzqExprPtr> indexes,
                                                TzqDesignatorPtr general);

// The general designator: items processed in order with a current value.
class TzqChainDesignator final : public TzqDesignator {
public:
  struct Item {
    TzqCustomVariable* Ref = nullptr;
    TzqProcVariable* Proc = nullptr;     // Ref when it is a script procedure
    TzqCustomHelper* Helper = nullptr;   // Ref when it is evaluated on a parent value
    std::vector<TzqExprPtr> Args;
    bool Flag = false;
    std::string SourcePos;
  };
  explicit TzqChainDesignator(TzqScript& script) : FScript(script) {}
  std::vector<Item> Items;
  void Eval(Variant& out) override;
  void Write(const Variant& value) override;
  void SetNeedResult(bool on) override { FNeedResult = on; }

private:
  void Process(const Variant* write, Variant& out);
  TzqScript& FScript;
  bool FNeedResult = true;
};

// Statements.
enum class TzqFlow : std::uint8_t { Next, Break, Continue, Exit };

class TzqStatement {
public:
  virtual ~TzqStatement() = default;
  virtual TzqFlow Exec() = 0;
  TzqScript* Script = nullptr;
  std::string Unit;
  TzqILPos Pos;
  bool RunsLine = true;  // calls RunLine before running
};

using TzqStatementPtr = std::unique_ptr<TzqStatement>;

// Calls the debugger hook for a statement; kept out of the way of the statement loop.
[[gnu::noinline, gnu::cold]] void zqRunLineOf(const TzqStatement& s);

class TzqStmtList {
public:
  // Runs the statements in order until one leaves; a stop request ends the list before the
  // next statement.
  TzqFlow Run() {
    TzqRunState& state = *tzqCurrentRun;
    for (const TzqStatementPtr& p : Items) {
      TzqStatement* s = p.get();
      if (state.StopRequested()) [[unlikely]] return TzqFlow::Exit;
      state.Current = s;
      if (state.Debugging && s->RunsLine) [[unlikely]] {
        zqRunLineOf(*s);
        if (state.StopRequested()) return TzqFlow::Exit;
      }
      const TzqFlow flow = s->Exec();
      if (flow != TzqFlow::Next) return flow;
    }
    return TzqFlow::Next;
  }
  std::vector<TzqStatementPtr> Items;
};

TzqStatementPtr zqMakeAssign(TzqDesignatorPtr target, TzqExprPtr value);
// Combined assignment: target := target op value.
TzqStatementPtr zqMakeAssignOp(TzqOp op, TzqDesignatorPtr target, TzqExprPtr value);
// A call statement; modificator "+" or "-" increments or decrements the target.
TzqStatementPtr zqMakeCall(TzqDesignatorPtr target, std::string_view modificator);
TzqStatementPtr zqMakeIf(TzqExprPtr cond, TzqStmtList thenPart, TzqStmtList elsePart);
struct TzqCaseSelector {
  std::unique_ptr<TzqSetExpr> Set;
  TzqStmtList Body;
};
TzqStatementPtr zqMakeCase(TzqExprPtr selector, std::vector<TzqCaseSelector> selectors, TzqStmtList elsePart);
TzqStatementPtr zqMakeRepeat(TzqStmtList body, TzqExprPtr cond, bool inverse);
TzqStatementPtr zqMakeWhile(TzqExprPtr cond, TzqStmtList body);
TzqStatementPtr zqMakeFor(TzqVariable& var, TzqExprPtr start, TzqExprPtr end, bool down, TzqStmtList body);
TzqStatementPtr zqMakeVbFor(TzqDesignatorPtr var, TzqExprPtr start, TzqExprPtr end, TzqExprPtr step,
                            TzqStmtList body);
TzqStatementPtr zqMakeCppFor(TzqStmtList init, TzqExprPtr cond, TzqStmtList incr, TzqStmtList body);
TzqStatementPtr zqMakeTry(TzqStmtList body, bool isExcept, TzqStmtList handler);
TzqStatementPtr zqMakeFlow(TzqFlow flow);
TzqStatementPtr zqMakeWith(TzqDesignatorPtr object, TzqVariable& hidden);
TzqStatementPtr zqMakeDelete(TzqDesignatorPtr object);

}  // namespace vqx
