// Statements and the running program's state.

#include <algorithm>

#include "script/zq_iconst.h"
#include "script/zq_iprogram.h"

namespace vqx {

constinit thread_local TzqRunState* tzqCurrentRun = nullptr;

TzqRunScope::TzqRunScope(TzqScript& script)
    : FScript(script), FPrevious(tzqCurrentRun), FState(tzqCurrentRun), FOutermost(tzqCurrentRun == nullptr) {
  if (!FOutermost) return;
  TzqScript* main = script.MainScript();
  TzqRunState& state = *main->FRunState;
  state.BeginRun();  // the stop request and the budget carry over
  state.BeginCall();
  for (TzqScript* s = &script; s; s = s->Parent()) state.Debugging = state.Debugging || s->OnRunLine;
  state.StackBase = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  tzqCurrentRun = FState = &state;
}

TzqRunScope::~TzqRunScope() {
  // FPrevious is null for an outermost scope, so the thread is back to having no running program,
  // also when an error unwinds through here.
  if (FOutermost) tzqCurrentRun = FPrevious;
}

namespace {

// The position of the statement where the propagating error arose.
const TzqStatement* FaultStatement(const TzqRunState& state) {
  // Current moves on while finally parts run during unwinding, so a recorded Fault is the more
  // exact of the two.
  return state.Fault ? state.Fault : state.Current;
}

// Gives an engine error the position of its statement, once.
void StampError(TzqRunState& state) {
  // The first stamp wins. An error passing through several nested try statements keeps the
  // innermost statement, although Current has changed by then.
  if (!state.Fault) state.Fault = state.Current;
  try {
    // Rethrowing gives access to the error's real type, so this may be called only from within a
    // catch block; with no error in flight it would end the process. The reference below reaches
    // the same exception object the caller is handling, so a position set here travels on with the
    // caller's own rethrow.
    throw;
  } catch (EzqRuntimeError& e) {
    if (e.Pos().empty() && state.Fault) e.SetPosition(state.Fault->Unit, state.Fault->Pos.ToString());
  } catch (...) {
  }
}

}  // namespace

void TzqRunScope::RecordError() {
  if (!FOutermost) return;
  // The scope must still be alive at this point, because its destructor resets tzqCurrentRun.
  TzqRunState& state = *tzqCurrentRun;
  StampError(state);
  if (const TzqStatement* s = FaultStatement(state)) {
    // The position also goes to the main script, which serves errors of foreign types that cannot
    // carry one themselves.
    TzqScript* main = FScript.MainScript();
    main->ErrorPos = s->Pos.ToString();
    main->ErrorUnit = s->Unit;
  }
}

void zqRunLineOf(const TzqStatement& s) { s.Script->RunLine(s.Unit, s.Pos.ToString()); }

void zqCheckBudget(TzqRunState& state) {
  // Steps taken since the countdown was set; one more than it held when it ran out.
  const auto used = static_cast<std::uint64_t>(state.Chunk - state.Countdown);
  const auto stop = [&state](std::string_view message) {
    // Used up for good: every later step looks again, and raises again.
    state.Chunk = state.Countdown = 0;
    throw EzqStopped(std::string(message));
  };
  if (state.StepLimited) {
    if (used > state.StepsLeft) {
      state.StepsLeft = 0;
      stop(SStepLimit);
    }
    state.StepsLeft -= used;
  }
  if (state.OutOfTime()) stop(STimeLimit);
  state.Refill();
}

namespace {

// ---- assignments -----------------------------------------------------------------------------

class TzqAssignStmt final : public TzqStatement {
public:
  TzqAssignStmt(TzqDesignatorPtr target, TzqExprPtr value) : FTarget(std::move(target)), FValue(std::move(value)) {
    // The way to write is chosen once, here, from what is fixed at compile time. A target that is
    // not a plain writable variable leaves all three pointers null and goes through Write.
    TzqVariable* var = FTarget->PlainVariable();
    if (var && !FTarget->ReadOnly && !var->IsReadOnly) {
      const auto store = var->StaticStore();
      if (store == TzqVariable::TStore::Int32 && FValue->Fast == TzqFast::Int) FInt32 = var;
      if (store == TzqVariable::TStore::Int64 && (FValue->Fast == TzqFast::Int || FValue->Fast == TzqFast::Int64))
        FInt64 = var;
      // This asks nothing of the value's compile-time kind: whether it is a 32-bit integer is
      // learnt from EvalInt32 on each run. A variable with an OnGetVarValue callback is left to
      // Write.
      if (!var->OnGetVarValue && (store == TzqVariable::TStore::Int32 || var->Typ == fvtVariant)) FIntTarget = var;
    }
  }
  TzqFlow Exec() override {
    if (FInt32) {
      FInt32->SetInt32Checked(FValue->EvalInt());
    } else if (FInt64) {
      FInt64->SetRawInt(FValue->EvalInt());
    } else {
      std::int32_t i;
      TzqValueSlot v;
      // EvalInt32 evaluates the value exactly once and fills either i or v, so v may be read only
      // when it answers false. Evaluating again to get the other form would repeat side effects.
      if (!FValue->EvalInt32(i, v)) FTarget->Write(v.Get());
      else if (FIntTarget) FIntTarget->SetInt32(i);
      else FTarget->Write(Variant(i));
    }
    return TzqFlow::Next;
  }

private:
  TzqDesignatorPtr FTarget;
  TzqExprPtr FValue;
  TzqVariable* FInt32 = nullptr;
  TzqVariable* FInt64 = nullptr;
  TzqVariable* FIntTarget = nullptr;  // takes a 32-bit integer without a Variant
};

class TzqAssignOpStmt final : public TzqStatement {
public:
  TzqAssignOpStmt(TzqOp op, TzqDesignatorPtr target, TzqExprPtr value)
      : FOp(op), FTarget(std::move(target)), FValue(std::move(value)) {
    TzqVariable* var = FTarget->PlainVariable();
    if (!var || var->IsReadOnly || var->OnGetVarValue) return;
    const auto store = var->StaticStore();
    FIntOp = FOp == TzqOp::Plus || FOp == TzqOp::Minus || FOp == TzqOp::Mul;
    if (store == TzqVariable::TStore::Int32 && FValue->Fast == TzqFast::Int && FIntOp) FInt32 = var;
    if (var->Typ == fvtVariant && store == TzqVariable::TStore::Value) FVariant = var;
    if (FVariant && FIntOp && FValue->Pure) FVariantInt = FVariant;
    if ((store == TzqVariable::TStore::Text || FVariant) && (FOp == TzqOp::Plus || FOp == TzqOp::StrCat)) FText = var;
  }
  TzqFlow Exec() override {
    if (FInt32) {
      FInt32->SetInt32Checked(zqIntOp(FOp, FInt32->RawInt(), FValue->EvalInt(), false));
      return TzqFlow::Next;
    }
    // A Variant holding an integer, with an integer value: no boxing.
    if (std::int32_t y, r; FVariantInt && FVariantInt->Store() == TzqVariable::TStore::Int32 && FValue->TryInt(y) &&
                           zqInt32Op(FOp, static_cast<std::int32_t>(FVariantInt->RawInt()), y, r)) {
      FVariantInt->SetRawInt(r);
      return TzqFlow::Next;
    }
    Variant v;
    FValue->Eval(v);
    // Text + text concatenates: append in place.
    if (FText && FText->AppendText(v, FOp == TzqOp::StrCat)) return TzqFlow::Next;
    Variant current, result;
    FTarget->Eval(current);
    zqBinaryOp(FOp, current, v, result);
    FTarget->Write(result);
    return TzqFlow::Next;
  }

private:
  TzqOp FOp;
  bool FIntOp = false;
  TzqDesignatorPtr FTarget;
  TzqExprPtr FValue;
  TzqVariable* FInt32 = nullptr;
  TzqVariable* FVariant = nullptr;
  TzqVariable* FVariantInt = nullptr;  // FVariant, when the value may be read as an integer first
  TzqVariable* FText = nullptr;
};

class TzqCallStmt final : public TzqStatement {
public:
  TzqCallStmt(TzqDesignatorPtr target, int step) : FTarget(std::move(target)), FStep(step) {
    // A step of 0 marks a plain call, whose result nobody reads; increments and decrements do need
    // the current value.
    if (!FStep) FTarget->SetNeedResult(false);
    TzqVariable* var = FTarget->PlainVariable();
    if (!FStep || !var || var->OnGetVarValue || var->IsReadOnly) return;
    if (var->StaticStore() == TzqVariable::TStore::Int32) FInt32 = var;
    if (var->Typ == fvtVariant && var->StaticStore() == TzqVariable::TStore::Value) FVariant = var;
  }
  TzqFlow Exec() override {
    if (!FStep) {
      Variant ignored;
      FTarget->Eval(ignored);
    } else if (FInt32) {
      FInt32->SetInt32Checked(FInt32->RawInt() + FStep);
    } else if (FVariant && FVariant->Store() == TzqVariable::TStore::Int32 &&
               zqFits32(FVariant->RawInt() + FStep)) {
      FVariant->SetRawInt(FVariant->RawInt() + FStep);
    } else {
      // Other designators and types end up here, and so does a Variant at the edge of its range:
      // 2147483647 + 1 does not fit 32 bits, so zqBinaryOp settles the result.
      Variant current, result;
      FTarget->Eval(current);
      zqBinaryOp(TzqOp::Plus, current, Variant(FStep), result);
      FTarget->Write(result);
    }
    return TzqFlow::Next;
  }

private:
  TzqDesignatorPtr FTarget;
  int FStep;
  TzqVariable* FInt32 = nullptr;
  TzqVariable* FVariant = nullptr;
};

// ---- conditions ------------------------------------------------------------------------------

class TzqIfStmt final : public TzqStatement {
public:
  TzqIfStmt(TzqExprPtr cond, TzqStmtList thenPart, TzqStmtList elsePart)
      : FCond(std::move(cond)), FThen(std::move(thenPart)), FElse(std::move(elsePart)) {}
  // A missing else part is an empty list, whose Run answers Next. A break, continue or exit from
  // either branch is handed up unchanged to the enclosing list.
  TzqFlow Exec() override { return FCond->Test() ? FThen.Run() : FElse.Run(); }

private:
  TzqExprPtr FCond;
  TzqStmtList FThen, FElse;
};

class TzqCaseStmt final : public TzqStatement {
public:
  TzqCaseStmt(TzqExprPtr selector, std::vector<TzqCaseSelector> selectors, TzqStmtList elsePart)
      : FSelector(std::move(selector)), FSelectors(std::move(selectors)), FElse(std::move(elsePart)) {
    // Integer selectors against integer constant labels compare as machine integers.
    FIntLabels = FSelector->Fast == TzqFast::Int || FSelector->Fast == TzqFast::Int64;
    FRanges.resize(FSelectors.size());
    // One label that is not an integer constant turns the shortcut off for the whole case. The
    // loop then stops early and the partly filled FRanges is not read.
    for (size_t i = 0; i < FSelectors.size() && FIntLabels; ++i) FIntLabels = FSelectors[i].Set->IntRanges(FRanges[i]);
  }
  TzqFlow Exec() override {
    if (FIntLabels) {
      const std::int64_t v = FSelector->EvalInt();
      // Selectors are tried in order and the first match wins, so with labels 1..5 and 3 the value
      // 3 runs the first body. Both bounds belong to the range.
      for (size_t i = 0; i < FSelectors.size(); ++i)
        for (const auto& [low, high] : FRanges[i])
          if (v >= low && v <= high) return FSelectors[i].Body.Run();
      return FElse.Run();
    }
    Variant v;
    FSelector->Eval(v);
    // The selector is evaluated once, while a label list is evaluated only when the ones before it
    // did not match.
    for (TzqCaseSelector& s : FSelectors)
      if (s.Set->Contains(v)) return s.Body.Run();
    return FElse.Run();
  }

private:
  TzqExprPtr FSelector;
  std::vector<TzqCaseSelector> FSelectors;
  TzqStmtList FElse;
  bool FIntLabels;
  std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> FRanges;
};

// ---- loops -----------------------------------------------------------------------------------

// Runs a loop body once: true to go on with the loop, false to leave it (`exit` tells whether
// the leaving is an exit that must propagate).
// One more pass of a loop. The stop request is looked at here too, so a loop whose body runs
// no statement (an empty one, or only "continue") can still be stopped.
inline bool BodyGoesOn(TzqStmtList& body, bool& exit) {
  TzqRunState& state = *tzqCurrentRun;
  if (state.StopRequested()) {
    exit = true;
    return false;
  }
  // The pass is charged before the body runs, so an empty body uses up the budget as well. This
  // may throw EzqStopped.
  state.Step();
  switch (body.Run()) {
    // A break ends here: exit stays false, the loop statement answers Next, and an enclosing loop
    // does not see it.
    case TzqFlow::Break: return false;
    case TzqFlow::Exit: exit = true; return false;
    // Next and Continue both come here. A continue has already cut the body's list short, which is
    // all it has to do.
    default: return true;
  }
}

class TzqRepeatStmt final : public TzqStatement {
public:
  TzqRepeatStmt(TzqStmtList body, TzqExprPtr cond, bool inverse)
      : FBody(std::move(body)), FCond(std::move(cond)), FInverse(inverse) {}
  TzqFlow Exec() override {
    bool exit = false;
    // FInverse is the condition value that keeps the loop going: false gives "repeat until", true
    // gives "do while". The body runs before the first test, and a continue in it still leads to
    // the test.
    while (BodyGoesOn(FBody, exit) && FCond->Test() == FInverse) {
    }
    return exit ? TzqFlow::Exit : TzqFlow::Next;
  }

private:
  TzqStmtList FBody;
  TzqExprPtr FCond;
  bool FInverse;
};

class TzqWhileStmt final : public TzqStatement {
public:
  TzqWhileStmt(TzqExprPtr cond, TzqStmtList body) : FCond(std::move(cond)), FBody(std::move(body)) {}
  TzqFlow Exec() override {
    bool exit = false;
    // The order matters: the condition is tested before a pass is charged, so a loop that is false
    // from the start costs no step.
    while (FCond->Test() && BodyGoesOn(FBody, exit)) {
    }
    return exit ? TzqFlow::Exit : TzqFlow::Next;
  }

private:
  TzqExprPtr FCond;
  TzqStmtList FBody;
};

class TzqForStmt final : public TzqStatement {
public:
  TzqForStmt(TzqVariable& var, TzqExprPtr start, TzqExprPtr end, bool down, TzqStmtList body)
      : FVar(var), FStart(std::move(start)), FEnd(std::move(end)), FDown(down), FBody(std::move(body)) {
    // Integer variables take the counter as a raw number; the others get a Variant through
    // SetDirect.
    FRawInt = var.StaticStore() == TzqVariable::TStore::Int32 || var.StaticStore() == TzqVariable::TStore::Int64;
  }
  TzqFlow Exec() override {
    // Bounds are 32-bit; the counter is wider, so a loop up to the largest integer ends.
    const std::int64_t start = Variant(FStart->EvalInt()).ToInt(), end = Variant(FEnd->EvalInt()).ToInt();
    const std::int64_t step = FDown ? -1 : 1;
    bool exit = false;
    // The loop counts in i and only copies it to the variable, so an assignment to the variable in
    // the body does not change the number of passes. After a loop from 1 to 3 it holds 3, not 4,
    // unless the body changed it, and a loop without passes leaves it untouched.
    for (std::int64_t i = start; FDown ? i >= end : i <= end; i += step) {
      if (FRawInt) FVar.SetRawInt(i);
      else FVar.SetDirect(Variant(static_cast<std::int32_t>(i)));
      if (!BodyGoesOn(FBody, exit)) break;
    }
    return exit ? TzqFlow::Exit : TzqFlow::Next;
  }

private:
  TzqVariable& FVar;
  TzqExprPtr FStart, FEnd;
  bool FDown;
  TzqStmtList FBody;
  bool FRawInt;
};

class TzqVbForStmt final : public TzqStatement {
public:
  TzqVbForStmt(TzqDesignatorPtr var, TzqExprPtr start, TzqExprPtr end, TzqExprPtr step, TzqStmtList body)
      : FVar(std::move(var)), FStart(std::move(start)), FEnd(std::move(end)), FStep(std::move(step)),
        FBody(std::move(body)) {}
  TzqFlow Exec() override {
    Variant current, end, step(1), next;
    FStart->Eval(current);
    FEnd->Eval(end);
    if (FStep) FStep->Eval(step);
    // The direction is settled once, from the sign of the step; a missing step is 1. Limit and
    // step are likewise evaluated only before the first pass.
    const bool down = zqCompareValues(step, Variant(0)) < 0;
    bool exit = false;
    // From 1 to 2 with step 0.5 the body sees 1, 1.5 and 2; the next value, 2.5, fails the test
    // and is not written to the variable.
    while (down ? zqCompareValues(current, end) >= 0 : zqCompareValues(current, end) <= 0) {
      FVar->Write(current);
      if (!BodyGoesOn(FBody, exit)) break;
      zqBinaryOp(TzqOp::Plus, current, step, next);
      current = std::move(next);
    }
    return exit ? TzqFlow::Exit : TzqFlow::Next;
  }

private:
  TzqDesignatorPtr FVar;
  TzqExprPtr FStart, FEnd, FStep;
  TzqStmtList FBody;
};

class TzqCppForStmt final : public TzqStatement {
public:
  TzqCppForStmt(TzqStmtList init, TzqExprPtr cond, TzqStmtList incr, TzqStmtList body)
      : FInit(std::move(init)), FCond(std::move(cond)), FIncr(std::move(incr)), FBody(std::move(body)) {}
  TzqFlow Exec() override {
    // Only an exit in the init part matters here; other ways of leaving it just end that list.
    if (FInit.Run() == TzqFlow::Exit) return TzqFlow::Exit;
    bool exit = false;
    // A null condition counts as true, so such a loop ends only from within. The increment part
    // runs after a normal pass and after a continue, but not after a break or an exit.
    while ((!FCond || FCond->Test()) && BodyGoesOn(FBody, exit))
      if (FIncr.Run() == TzqFlow::Exit) return TzqFlow::Exit;
    return exit ? TzqFlow::Exit : TzqFlow::Next;
  }

private:
  TzqStmtList FInit;
  TzqExprPtr FCond;
  TzqStmtList FIncr, FBody;
};

// ---- exceptions ------------------------------------------------------------------------------

std::string ExceptionClassName(const std::exception& e) {
  // Engine errors come first because they name their own class. Other standard exceptions,
  // conversion errors aside, appear to the script as plain "Exception".
  if (const auto* r = dynamic_cast<const EzqRuntimeError*>(&e)) return r->ClassName();
  if (dynamic_cast<const EConvertError*>(&e)) return "EConvertError";
  return "Exception";
}

class TzqTryStmt final : public TzqStatement {
public:
  TzqTryStmt(TzqStmtList body, bool isExcept, TzqStmtList handler)
      : FBody(std::move(body)), FExcept(isExcept), FHandler(std::move(handler)) {}
  TzqFlow Exec() override { return FExcept ? RunExcept() : RunFinally(); }

private:
  TzqFlow RunExcept() {
    TzqRunState& state = *zqCurrentRun();
    // The error may come out of calls nested deeper than this statement. Going back to this depth
    // keeps those abandoned calls from counting against the handler.
    const int depth = state.Depth;
    try {
      return FBody.Run();
    } catch (const EzqStopped&) {
      // This clause has to stay ahead of the general one, or an except part could swallow the stop
      // and let the script run on.
      throw;  // the host's limit, not the script's error
    } catch (const std::exception& e) {
      // Must come before the handler runs, since its first statement overwrites Current and the
      // place of the error would be lost.
      StampError(state);
      const TzqStatement* fault = state.Fault;
      // The error counts as handled from here on. A Fault left standing would give the next error,
      // in the handler or later, the position of this one.
      state.Fault = nullptr;
      state.Depth = depth;
      Script->SetVariable("ExceptionClassName", Variant(ExceptionClassName(e)));
      Script->SetVariable("ExceptionMessage", Variant(e.what()));
      if (fault) Script->MainScript()->ErrorPos = fault->Pos.ToString();
    }
    // Runs outside the catch block, so the old exception is already gone and an error raised by
    // the handler propagates as a new one.
    return FHandler.Run();
  }
  // The whole finally part runs however the protected part ends (a break, continue or exit
  // in it leaves only after the finally part), and the protected part's way out stands unless
  // the finally part leaves by its own.
  TzqFlow RunFinally() {
    TzqFlow flow;
    try {
      flow = FBody.Run();
    } catch (...) {
      TzqRunState& state = *zqCurrentRun();
      StampError(state);
      const TzqStatement* fault = state.Fault;
      // The flow it answers is dropped on purpose: an exit or break in the finally part does not
      // cancel the error under way, which is rethrown below.
      FHandler.Run();
      // A try-except inside the finally part clears Fault when it handles an error of its own, so
      // the original place is put back before the rethrow.
      state.Fault = fault;
      throw;
    }
    // Placed after the try block so that an error raised here does not enter the catch above and
    // run the finally part a second time.
    const TzqFlow handler = FHandler.Run();
    return handler != TzqFlow::Next ? handler : flow;
  }

  TzqStmtList FBody;
  bool FExcept;
  TzqStmtList FHandler;
};

class TzqFlowStmt final : public TzqStatement {
public:
  // Of the flow statements only exit is reported to the debugger hook; break and continue pass
  // silently.
  explicit TzqFlowStmt(TzqFlow flow) : FFlow(flow) { RunsLine = flow == TzqFlow::Exit; }
  TzqFlow Exec() override { return FFlow; }

private:
  TzqFlow FFlow;
};

class TzqWithStmt final : public TzqStatement {
public:
  // Takes no body: its whole effect is to store the object in the hidden variable. The object
  // expression is evaluated once, so later changes to what it names do not alter the stored value.
  TzqWithStmt(TzqDesignatorPtr object, TzqVariable& hidden) : FObject(std::move(object)), FHidden(hidden) {
    RunsLine = false;
  }
  TzqFlow Exec() override {
    Variant v;
    FObject->Eval(v);
    FHidden.SetValue(v);
    return TzqFlow::Next;
  }

private:
  TzqDesignatorPtr FObject;
  TzqVariable& FHidden;
};

class TzqDeleteStmt final : public TzqStatement {
public:
  explicit TzqDeleteStmt(TzqDesignatorPtr object) : FObject(std::move(object)) {}
  TzqFlow Exec() override {
    Variant v;
    FObject->Eval(v);
    // Nothing is written back to the designator, so a variable that named the object is not reset
    // by this statement.
    Script->FreeObject(v);
    return TzqFlow::Next;
  }

private:
  TzqDesignatorPtr FObject;
};

}  // namespace

// The statement classes are local to this file, so these functions are how other code creates
// them. They leave Script, Unit and Pos unset; the caller must fill them in before running,
// because try, delete and the debugger hook go through Script.
TzqStatementPtr zqMakeAssign(TzqDesignatorPtr target, TzqExprPtr value) {
  return std::make_unique<TzqAssignStmt>(std::move(target), std::move(value));
}
TzqStatementPtr zqMakeAssignOp(TzqOp op, TzqDesignatorPtr target, TzqExprPtr value) {
  return std::make_unique<TzqAssignOpStmt>(op, std::move(target), std::move(value));
}
TzqStatementPtr zqMakeCall(TzqDesignatorPtr target, std::string_view modificator) {
  // Any modificator other than "+" or "-" gives step 0, a plain call.
  return std::make_unique<TzqCallStmt>(std::move(target), modificator == "+" ? 1 : modificator == "-" ? -1 : 0);
}
TzqStatementPtr zqMakeIf(TzqExprPtr cond, TzqStmtList thenPart, TzqStmtList elsePart) {
  return std::make_unique<TzqIfStmt>(std::move(cond), std::move(thenPart), std::move(elsePart));
}
TzqStatementPtr zqMakeCase(TzqExprPtr selector, std::vector<TzqCaseSelector> selectors, TzqStmtList elsePart) {
  return std::make_unique<TzqCaseStmt>(std::move(selector), std::move(selectors), std::move(elsePart));
}
TzqStatementPtr zqMakeRepeat(TzqStmtList body, TzqExprPtr cond, bool inverse) {
  return std::make_unique<TzqRepeatStmt>(std::move(body), std::move(cond), inverse);
}
TzqStatementPtr zqMakeWhile(TzqExprPtr cond, TzqStmtList body) {
  return std::make_unique<TzqWhileStmt>(std::move(cond), std::move(body));
}
// The variable is kept by reference, not owned, so it must outlive the statement.
TzqStatementPtr zqMakeFor(TzqVariable& var, TzqExprPtr start, TzqExprPtr end, bool down, TzqStmtList body) {
  return std::make_unique<TzqForStmt>(var, std::move(start), std::move(end), down, std::move(body));
}
// `step` may be null and then counts as 1.
TzqStatementPtr zqMakeVbFor(TzqDesignatorPtr var, TzqExprPtr start, TzqExprPtr end, TzqExprPtr step,
                            TzqStmtList body) {
  return std::make_unique<TzqVbForStmt>(std::move(var), std::move(start), std::move(end), std::move(step),
                                        std::move(body));
}
// `cond` may be null, for a loop without a condition.
TzqStatementPtr zqMakeCppFor(TzqStmtList init, TzqExprPtr cond, TzqStmtList incr, TzqStmtList body) {
  return std::make_unique<TzqCppForStmt>(std::move(init), std::move(cond), std::move(incr), std::move(body));
}
TzqStatementPtr zqMakeTry(TzqStmtList body, bool isExcept, TzqStmtList handler) {
  return std::make_unique<TzqTryStmt>(std::move(body), isExcept, std::move(handler));
}
TzqStatementPtr zqMakeFlow(TzqFlow flow) { return std::make_unique<TzqFlowStmt>(flow); }
TzqStatementPtr zqMakeWith(TzqDesignatorPtr object, TzqVariable& hidden) {
  return std::make_unique<TzqWithStmt>(std::move(object), hidden);
}
TzqStatementPtr zqMakeDelete(TzqDesignatorPtr object) { return std::make_unique<TzqDeleteStmt>(std::move(object)); }

}  // namespace vqx
