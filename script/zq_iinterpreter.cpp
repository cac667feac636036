/*
 * Holds a script's items by name, compiles its text into statements and runs them. Compile hands
 * the text to a TzqILParser with the script itself as the context, then builds statements from the
 * parsed tree; Execute runs those, and CallFunction runs one procedure. A procedure has a single
 * set of items for its parameters and locals, so a call made while it is already running saves
 * their values on a stack and puts them back at the end. Helpers stand for host functions and
 * indexed access, and read their parameters and ParentValue when asked for a value. Limits and the
 * current statement are kept in the main script's run state. Freeing items drops the compiled
 * statements first, so the script must be compiled again before it has anything to run.
 */
#include "script/zq_iinterpreter.h"

#include <algorithm>

#include "base/vqxComponent.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "script/zq_ibuilder.h"
#include "script/zq_iconst.h"
#include "script/zq_imemory.h"
#include "script/zq_ihandles.h"
#include "script/zq_iparser.h"
#include "script/zq_iprogram.h"
#include "script/zq_irtti.h"

namespace vqx {

// Classes and enums are named by `typeName`; the other kinds ignore it. A kind without a case
// here, such as fvtConstructor, reads as "Variant".
std::string zqFullTypeName(TzqVarType typ, std::string_view typeName) {
  switch (typ) {
    case fvtInt: return "Integer";
    case fvtBool: return "Boolean";
    case fvtFloat: return "Extended";
    case fvtChar: return "Char";
    case fvtString: return "String";
    case fvtClass:
    case fvtEnum: return std::string(typeName);
    case fvtArray: return "Array";
    case fvtInt64: return "Int64";
    default: return "Variant";
  }
}

// ---- items -----------------------------------------------------------------------------------

TzqCustomVariable::TzqCustomVariable(std::string name, TzqVarType typ, std::string typeName)
    : Name(std::move(name)), Typ(typ), TypeName(std::move(typeName)), Value(Variant::Null()) {}

TzqCustomVariable::~TzqCustomVariable() = default;

Variant TzqCustomVariable::GetValue() { return Value; }

// A write to a read-only item is dropped silently, so a caller that needs an error must test
// IsReadOnly itself.
void TzqCustomVariable::SetValue(const Variant& value) {
  if (!IsReadOnly) Value = value;
}

// Takes ownership. The returned reference stays valid when more parameters are added, since the
// list holds pointers and not the items.
TzqParamItem& TzqCustomVariable::AddParam(std::unique_ptr<TzqParamItem> param) {
  FParams.push_back(std::move(param));
  return *FParams.back();
}

size_t TzqCustomVariable::RequiredCount() const noexcept {
  size_t n = 0;
  for (const auto& p : FParams)
    if (!p->IsOptional) ++n;
  return n;
}

namespace {

// Picks the field of TzqVariable that holds a value of this kind. Char and String share the text
// field; classes, enums, arrays and Variants are kept as a Variant in Value.
TzqVariable::TStore StoreFor(TzqVarType typ) {
  switch (typ) {
    case fvtInt: return TzqVariable::TStore::Int32;
    case fvtInt64: return TzqVariable::TStore::Int64;
    case fvtBool: return TzqVariable::TStore::Bool;
    case fvtFloat: return TzqVariable::TStore::Float;
    case fvtChar:
    case fvtString: return TzqVariable::TStore::Text;
    default: return TzqVariable::TStore::Value;
  }
}

}  // namespace

// FStaticStore keeps the store of the declared type for good, while FRaw.Store of a Variant
// variable moves with what it holds. It is copied from FRaw, which must therefore be initialised
// first.
TzqVariable::TzqVariable(std::string name, TzqVarType typ, std::string typeName)
    : TzqCustomVariable(std::move(name), typ, std::move(typeName)), FRaw{StoreFor(typ)}, FStaticStore(FRaw.Store) {
  Reset();
}

// Back to the state after construction: numbers are 0, text is empty, and a class variable holds
// 0, which stands for nil. Unset is cleared too, so an untyped variable reads as Null here and not
// as an empty Variant.
void TzqVariable::Reset() {
  FRaw.Store = FStaticStore;
  FRaw.Unset = false;
  FRaw.Int = 0;
  FRaw.Float = 0;
  FRaw.IsDate = false;
  FText.clear();
  Value = Typ == fvtClass ? Variant(0) : Variant::Null();
}

Variant TzqVariable::Stored() const {
  if (FRaw.Unset) [[unlikely]] return UnsetValue();
  switch (FRaw.Store) {
    case TStore::Int32: return Variant(static_cast<std::int32_t>(FRaw.Int));
    case TStore::Int64: return Variant(FRaw.Int);
    case TStore::Bool: return Variant(FRaw.Int != 0);
    case TStore::Float: return FRaw.IsDate ? Variant::FromDateTime(FRaw.Float) : Variant(FRaw.Float);
    case TStore::Text:
      // Reading text makes a copy, so its size is charged to the script's memory before the copy
      // is made.
      zqChargeMemory(FText.size());
      return Variant(FText);
    default: return Value;
  }
}

// Made when it is read rather than when a call starts, which keeps calls cheap.
Variant TzqVariable::UnsetValue() const {
  // Goes by the declared store and not the current one. A Variant that held 5 still has the Int32
  // store after it is emptied, yet it must read as an empty Variant and not as 0.
  switch (FStaticStore) {
    case TStore::Int32: return Variant(0);
    case TStore::Int64: return Variant(std::int64_t{0});
    case TStore::Bool: return Variant(false);
    case TStore::Float: return Variant(0.0);
    case TStore::Text: return Variant(std::string());
    default: return Typ == fvtClass ? Variant(0) : Variant();
  }
}

// The hook is given the stored value and may replace it; a Null answer means it has nothing to
// say, and the stored value is used.
Variant TzqVariable::GetValue() {
  if (OnGetVarValue) {
    Variant v = OnGetVarValue(Name, Typ, Stored());
    if (!v.IsNull()) return v;
  }
  return Stored();
}

namespace {

// The value converted to a declared kind; other kinds unchanged.
Variant ConvertTo(TzqVarType typ, const Variant& v) {
  switch (typ) {
    case fvtInt: return Variant(v.ToInt());
    case fvtInt64: return Variant(v.ToInt64());
    case fvtBool: return Variant(v.ToBool());
    // A date stays a date in a float: turned into a plain double, it would no longer print or
    // compare as one.
    case fvtFloat: return v.Kind() == VarKind::DateTime ? v : Variant(v.ToDouble());
    case fvtChar:
    case fvtString: return Variant(v.ToString());
    default: return v;
  }
}

}  // namespace

// The typed stores convert inside SetDirect, so the value goes there as it is.
void TzqVariable::SetValue(const Variant& value) {
  if (IsReadOnly) return;
  if (FStaticStore == TStore::Value && Typ != fvtVariant) SetDirect(ConvertTo(Typ, value));
  else SetDirect(value);
}

// Adds to the text in place, which spares building a new string for each append in a loop. False
// means nothing was appended and the caller has to do the addition itself. Even then a Variant may
// have moved from Value to the text field, but it still reads as the same text.
bool TzqVariable::AppendText(const Variant& value, bool anyKind) {
  if (FRaw.Unset) return false;  // empty + text follows the general rules
  if (FRaw.Store == TStore::Value) {
    // A Variant holding text switches to a text field while it is appended to.
    if (Typ != fvtVariant || !Value.IsString()) return false;
    FText.assign(Value.StringView());
    zqChargeMemory(FText.size());
    Value = Variant::Null();
    FRaw.Store = TStore::Text;
  } else if (FRaw.Store != TStore::Text) {
    return false;
  }
  if (value.IsString()) {
    // The length check and the memory charge come before the append, so the text is unchanged if
    // either of them raises.
    zqCheckTextLength(FText.size() + value.StringView().size());
    zqChargeMemory(value.StringView().size());
    FText.append(value.StringView());
  } else if (anyKind || value.Kind() == VarKind::Char) {
    const std::string text = value.ToString();
    zqCheckTextLength(FText.size() + text.size());
    zqChargeMemory(text.size());
    FText.append(text);
  }
  else return false;
  return true;
}

void TzqVariable::SetEmpty() { SetDirect(Variant()); }

// Stores without the read-only test of SetValue. For a variable that may be empty, emptiness is
// kept in the Unset flag, so an empty value touches neither the store nor the old contents.
void TzqVariable::SetDirect(const Variant& value) {
  if (FMayBeEmpty) {
    FRaw.Unset = value.IsEmpty();
    if (FRaw.Unset) {
      // Code that reads the raw integer without looking at Unset then sees 0.
      FRaw.Int = 0;
      return;
    }
  }
  if (FStaticStore == TStore::Value && Typ == fvtVariant) {
    // A Variant variable keeps integers unboxed; anything else as it comes.
    if (value.Kind() == VarKind::Integer) {
      // Value is left alone here: while the store is Int32 it is not read, so what it holds has no
      // meaning until the store is Value again.
      FRaw.Store = TStore::Int32;
      FRaw.Int = value.ToInt();
      return;
    }
    if (FRaw.Store == TStore::Text) FText.clear();
    FRaw.Store = TStore::Value;
    Value = value;
    return;
  }
  // A typed variable does not change its store, so this is where a value is converted to the
  // declared type; a failed conversion raises before the field is written.
  switch (FRaw.Store) {
    case TStore::Int32: FRaw.Int = value.ToInt(); break;
    case TStore::Int64: FRaw.Int = value.ToInt64(); break;
    case TStore::Bool: FRaw.Int = value.ToBool() ? 1 : 0; break;
    case TStore::Float:
      // The double alone cannot tell a date from a number, so the flag lets Stored give back the
      // kind that was assigned.
      FRaw.IsDate = value.Kind() == VarKind::DateTime;
      FRaw.Float = value.ToDouble();
      break;
    case TStore::Text:
      if (value.IsString()) FText.assign(value.StringView());
      else FText = value.ToString();
      zqChargeMemory(FText.size());
      break;
    default: Value = value; break;
  }
}

// Text and values are saved apart, so that integer locals save without touching a Variant.
void TzqVariable::SaveHeavy(std::vector<Variant>& heavy) const {
  // Adds exactly one entry, the text or the Value. RestoreLocals counts on that when it pairs
  // heavy entries with their records.
  if (FRaw.Store == TStore::Text) {
    zqChargeMemory(FText.size());
    heavy.emplace_back(FText);
  }
  else heavy.push_back(Value);
}

// Compares the saved store with the current one, so it has to run before FRaw is overwritten with
// the saved copy. For a Variant saved as 'ab' that became 7 in the inner call, the saved store is
// Text and the text is assigned again. For one saved as 7 that became 'ab', there is no heavy
// entry and the text is just cleared.
void TzqVariable::RestoreHeavy(const TSaved& s, Variant* heavy) {
  const TStore to = s.Raw.Store;
  if (s.Heavy() && to == TStore::Text) FText.assign(heavy->StringView());
  else if (FRaw.Store == TStore::Text && to != TStore::Text) FText.clear();
  if (s.Heavy() && to != TStore::Text) Value = std::move(*heavy);
}

// Takes the result of 64-bit arithmetic on 32-bit values: 2147483647 + 1 gives 2147483648, which
// does not fit and raises while the variable still has its old value. The store is not set, so the
// variable must already be using Int32.
void TzqVariable::SetInt32Wide(std::int64_t v) {
  if (!zqFits32(v)) Variant(v).ToInt();  // raises the conversion error
  FRaw.Int = v;
  FRaw.Unset = false;
}

TzqParamItem::TzqParamItem(std::string name, TzqVarType typ, std::string typeName, bool isVarParam, bool isOptional,
                           Variant defValue)
    : TzqVariable(std::move(name), typ, std::move(typeName)), DefValue(std::move(defValue)), IsOptional(isOptional),
      IsVarParam(isVarParam) {}

// ---- procedures ------------------------------------------------------------------------------

TzqProcVariable::TzqProcVariable(std::string name, TzqVarType typ, std::string typeName, bool isFunc,
                                 TzqScript& parent)
    : TzqCustomVariable(std::move(name), typ, std::move(typeName)),
      FProg(std::make_unique<TzqScript>(&parent)),
      FMain(parent.MainScript()),
      FIsFunc(isFunc) {
  // Makes an assignment to the procedure's name do nothing, as SetValue drops writes to read-only
  // items.
  IsReadOnly = true;
  // Lets MainScript walk up through this program to the script that holds the run state.
  FProg->FIsLocal = true;
  FProg->UseClassLateBinding = parent.UseClassLateBinding;
  // These settings are copied once, when the procedure is created; a hook set on the parent later
  // does not reach it.
  FProg->OnGetVarValue = parent.OnGetVarValue;
  FProg->SyntaxType = parent.SyntaxType;
}

TzqProcVariable::~TzqProcVariable() = default;

// The result variable is not owned here. RefItem points to it as well, so the two must be set
// together.
void TzqProcVariable::SetResult(TzqVariable& result) {
  FResult = &result;
  RefItem = &result;
}

// Gathers what a call needs into flat lists, once, so that calls do no lookups or casts. Nested
// procedures are not TzqVariable and are left out. The two flags choose the cheapest way to save
// the locals, and both are true when there are none. An item added after this is not saved by
// recursive calls until the lists are collected again.
void TzqProcVariable::CollectLocals() {
  FLocals.clear();
  for (size_t i = 0; i < FProg->Count(); ++i)
    if (auto* v = dynamic_cast<TzqVariable*>(&FProg->Items(i))) FLocals.push_back(v);
  FLightLocals = std::all_of(FLocals.begin(), FLocals.end(), [](const TzqVariable* v) { return v->LightStore(); });
  FIntLocals = std::all_of(FLocals.begin(), FLocals.end(), [](const TzqVariable* v) { return v->IntStore(); });
  FParamList.clear();
  FHasVarParams = false;
  for (size_t i = 0; i < Count(); ++i) {
    FParamList.push_back(&Params(i));
    FHasVarParams = FHasVarParams || Params(i).IsVarParam;
  }
  FBody = &FProg->Statement();
  FCollected = true;
}

// The stack grows away from the calls.
void TzqProcVariable::GrowSaved(size_t n) {
  // At least 64 records, otherwise twice what is needed now: with 60 in use and 10 more wanted the
  // capacity becomes 140. Doubling keeps the copying small over a deep recursion. Only the records
  // in use are copied.
  const size_t capacity = std::max<size_t>(64, 2 * (FSavedTop + n));
  auto grown = std::make_unique<TzqVariable::TSaved[]>(capacity);
  std::copy(FSaved.get(), FSaved.get() + FSavedTop, grown.get());
  FSaved = std::move(grown);
  FSavedCapacity = capacity;
}

// kLightOnly: every local has a light store (the caller knows), so texts and values are never
// looked for.
template <bool kLightOnly>
[[gnu::always_inline]] inline void TzqProcVariable::SaveLocals() {
  const size_t n = FLocals.size();
  if (FSavedTop + n > FSavedCapacity) [[unlikely]]
    GrowSaved(n);
  TzqVariable::TSaved* out = FSaved.get() + FSavedTop;
  TzqVariable* const* v = FLocals.data();
  if (FIntLocals) {
    // The three branches write the same number of records, one per local, and differ in how much
    // of a variable they look at. RestoreLocals must take the same branch, which it does because
    // the flags do not change between the two.
    for (size_t i = 0; i < n; ++i) v[i]->SaveInt(out[i]);
  } else if (kLightOnly || FLightLocals) {
    for (size_t i = 0; i < n; ++i) v[i]->SaveLight(out[i]);
  } else {
    for (size_t i = 0; i < n; ++i) v[i]->Save(out[i], FSavedHeavy);
  }
  // Moved only after the last local is saved: if a save raises, the records written so far lie
  // above the top and do not count.
  FSavedTop += n;
}

// Back to the marks taken before the call; the heavy values are taken in the order saved.
template <bool kLightOnly>
[[gnu::always_inline]] inline void TzqProcVariable::RestoreLocals(size_t saved, size_t heavy) {
  const TzqVariable::TSaved* record = FSaved.get() + saved;
  TzqVariable* const* v = FLocals.data();
  const size_t n = FLocals.size();
  FSavedTop = saved;
  if (FIntLocals) {
    for (size_t i = 0; i < n; ++i) v[i]->RestoreInt(record[i]);
  } else if (kLightOnly || FLightLocals) {
    for (size_t i = 0; i < n; ++i) v[i]->RestoreLight(record[i]);
  } else {
    size_t h = heavy;
    // A heavy entry is used up only by a record that has one. With an integer, a text and another
    // integer, there are three records and one entry, and the second record takes it. Counting an
    // entry for each local would shift the texts to the wrong variables.
    for (size_t i = 0; i < n; ++i) v[i]->Restore(record[i], record[i].Heavy() ? &FSavedHeavy[h++] : nullptr);
    if (h != heavy) FSavedHeavy.resize(heavy);
  }
}

// The parameters' values are copied out first, because the call assigns the same parameter items
// and saves or changes them on the way.
Variant TzqProcVariable::GetValue() {
  std::vector<Variant> args(Count());
  for (size_t i = 0; i < Count(); ++i) args[i] = Params(i).GetValue();
  return Call(args);
}

// The arguments are passed as Variants, none as a raw integer. By-reference parameters write their
// final values into `args`, so the caller finds them there.
Variant TzqProcVariable::Call(std::span<Variant> args) {
  std::int32_t i;
  Variant out;
  TzqValueSlot slot(out);
  if (CallInt(TzqArgs{args.data(), nullptr, args.size(), 0}, i, slot)) return Variant(i);
  return out;
}

// The entry for callers outside the running statements: it opens a run scope, and records an error
// before passing it on. True means the result is in `i`; false means it is in `out`. Keeping
// integers out of a Variant is what makes this form cheap.
bool TzqProcVariable::CallInt(const TzqArgs& args, std::int32_t& i, TzqValueSlot& out) {
  TzqRunScope scope(*FProg);
  try {
    return CallIn(scope.State(), args, i, out);
  } catch (...) {
    scope.RecordError();
    throw;
  }
}

// What a call changes and puts back however it ends (kLightOnly: as for SaveLocals).
template <bool kLightOnly>
class TzqProcVariable::Frame {
public:
  // The marks are read before anything is saved, so that they tell where this call's saved values
  // begin. The heavy mark is not used when there are no heavy locals, hence the 0.
  [[gnu::always_inline]] Frame(TzqProcVariable& proc, TzqRunState& state)
      : FProc(proc), FState(state), FRunning(proc.FMain->ProgRunning), FSaved(proc.FSavedTop),
        FHeavy(kLightOnly || proc.FLightLocals ? 0 : proc.FSavedHeavy.size()), FWasExecuting(proc.FExecuting) {
    // Locals are saved only when the procedure is already running, directly or through others it
    // called. A first call has no outer values to protect and skips the cost.
    if (FWasExecuting) {
      if constexpr (kLightOnly) {
        proc.SaveLocals<true>();
      } else {
        // The destructor does not run for an object whose constructor raised, so the heavy entries
        // have to be removed by hand. The light form has none, and a failure to grow the stack
        // leaves the old one in place.
        try {
          proc.SaveLocals<false>();
        } catch (...) {  // out of memory: nothing was changed yet but the saved values
          proc.FSavedHeavy.resize(FHeavy);
          throw;
        }
      }
    }
    ++state.Depth;
    proc.FExecuting = true;
  }
  [[gnu::always_inline]] ~Frame() {
    --FState.Depth;
    FProc.FMain->ProgRunning = FRunning;
    TzqScript& prog = *FProc.FProg;
    prog.FIsRunning = false;
    prog.FProgName = nullptr;
    FProc.FExecuting = FWasExecuting;
    // The result variable is left out, so it keeps its value after the call.
    if (prog.ClearLocalVars) [[unlikely]]
      for (TzqVariable* v : FProc.FLocals)
        if (v != FProc.FResult) v->Reset();
    // Comes after the reset above: the other way round, the outer call's locals would be wiped
    // just after they were put back.
    if (FWasExecuting) FProc.RestoreLocals<kLightOnly>(FSaved, FHeavy);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

private:
  TzqProcVariable& FProc;
  TzqRunState& FState;
  TzqScript* FRunning;
  size_t FSaved, FHeavy;
  bool FWasExecuting;
};

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void RaiseCallsTooDeep() {
  throw EzqRuntimeError(std::string(SCallsTooDeep), "EStackOverflow");
}

}  // namespace

// What every call does before its frame: the depth and stack checks, the budget step.
[[gnu::always_inline]] inline void TzqProcVariable::Enter(TzqRunState& state) {
  // The address of this frame stands for how far the native stack has grown, since a script call
  // takes native stack too.
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // The stack grows downwards, so base minus here is the number of bytes used. The test that the
  // base is higher comes first because the subtraction is unsigned: with `here` above the base it
  // would wrap to a huge number and refuse the call.
  if (state.Depth >= kZqMaxCallDepth || (state.StackBase > here && state.StackBase - here > kZqStackBudget))
    [[unlikely]] RaiseCallsTooDeep();
  // Counted before the frame exists, so a limit that raises here leaves nothing to undo.
  state.Step();
  if (!FCollected) [[unlikely]]
    CollectLocals();
}

// The parameters are set: the body runs as the program running now.
[[gnu::always_inline]] inline void TzqProcVariable::BeginBody() {
  // Evaluate takes its context from ProgRunning, so this is how an evaluated expression finds the
  // procedure's own names.
  FMain->ProgRunning = FProg.get();
  FProg->FIsRunning = true;
  FProg->FProgName = &Name;
}

// Tells whether CallIntArg may be used: one by-value Int32 parameter and an Int32 result that no
// hook can replace. A by-reference parameter would need copying back, and a hook's answer need not
// be an integer, so both go the general way.
bool TzqProcVariable::TakesIntArg() const noexcept {
  if (!FResult || FResult->OnGetVarValue || !FResult->MayBeEmpty() ||
      FResult->StaticStore() != TzqVariable::TStore::Int32)
    return false;
  if (Count() != 1) return false;
  const TzqParamItem& p = Params(0);
  return !p.IsVarParam && p.StaticStore() == TzqVariable::TStore::Int32;
}

// Call it only when TakesIntArg is true, since the parameter and the result are used here without
// a test. The locals are collected before Enter because FLightLocals means nothing until then.
std::int32_t TzqProcVariable::CallIntArg(TzqRunState& state, std::int32_t arg) {
  if (!FCollected) [[unlikely]]
    CollectLocals();
  if (!FLightLocals) [[unlikely]]
    return CallIntArgWithValues(state, arg);
  Enter(state);
  Frame<true> frame(*this, state);
  FParamList[0]->SetRawInt(arg);
  FResult->ClearIntResult();
  BeginBody();
  FBody->Run();
  // The return value is taken before `frame` is destroyed. In a recursive call the destructor puts
  // the outer call's result back into the same variable, and reading it later would give that one.
  return static_cast<std::int32_t>(FResult->RawInt());
}

// Locals that may hold texts or values: the general call.
std::int32_t TzqProcVariable::CallIntArgWithValues(TzqRunState& state, std::int32_t arg) {
  std::int32_t i;
  Variant result;
  TzqValueSlot out(result);
  // An integer result comes back in `i`; otherwise it is converted, which raises for a value that
  // is no integer.
  if (CallIn(state, TzqArgs{nullptr, &arg, 1, 1}, i, out)) return i;
  return result.ToInt();
}

// The common body of a call: enter, save, set the parameters, clear the result, run, then copy
// values out while `frame` still exists. After that the variables may hold the outer call's values
// again.
bool TzqProcVariable::CallIn(TzqRunState& state, const TzqArgs& args, std::int32_t& i, TzqValueSlot& out) {
  Enter(state);
  Frame<false> frame(*this, state);
  // Surplus arguments are ignored: three given to two parameters sets two. With fewer than that,
  // the remaining parameters keep the values their items hold.
  const size_t given = std::min(args.Count, FParamList.size());
  for (size_t a = 0; a < given; ++a) {
    if (args.IsInt(a)) FParamList[a]->SetInt32(args.Ints[a]);
    else FParamList[a]->SetValue(args.Values[a]);
  }
  if (FResult) FResult->ClearResult();
  BeginBody();
  FBody->Run();
  // An argument passed as a raw integer has no Variant to write to, so it is skipped even when the
  // parameter is by reference.
  if (FHasVarParams)
    for (size_t a = 0; a < given; ++a)
      if (FParamList[a]->IsVarParam && !args.IsInt(a)) args.Values[a] = FParamList[a]->GetValue();
  if (!FResult) {
    out.Get() = Variant::Null();
    return false;
  }
  // The integer shortcut must not bypass a hook, which may answer with another value; with one
  // set, the result is read through GetValue.
  if (!FResult->OnGetVarValue && FResult->StoredInt32(i)) return true;
  out.Get() = FResult->GetValue();
  return false;
}

// ---- helpers ---------------------------------------------------------------------------------

TzqMethodHelper::TzqMethodHelper(std::string name, TzqVarType typ, std::string typeName, TzqMethodHandler handler)
    : TzqCustomHelper(std::move(name), typ, std::move(typeName)), OnCallNew(std::move(handler.OnCallNew)),
      OnCall(std::move(handler.OnCall)) {
  // A plain function cannot be assigned to. SetValue goes on only when this is turned off and the
  // helper is an IndexMethod.
  IsReadOnly = true;
}

Variant TzqMethodHelper::GetValue() {
  // CallName builds its ending from IsSetting, so it has to be right before the handler is called.
  IsSetting = false;
  CheckInstance();
  // The array form wins when both handlers are set; with neither, the value is 0.
  Variant result = OnCall ? CallArray(nullptr) : OnCallNew ? OnCallNew(*this) : Variant(0);
  // Text a host function makes (Format, Copy, ...) counts against the script's memory.
  if (result.IsString()) zqChargeMemory(result.StringView().size());
  return result;
}

void TzqMethodHelper::SetValue(const Variant& value) {
  if (IsReadOnly || !IndexMethod || (!OnCallNew && !OnCall)) return;
  // Undoes the setting state when SetValue ends, also when the handler raises. Otherwise SetVal
  // would keep the value alive until the next assignment.
  struct Reset {
    TzqMethodHelper& H;
    ~Reset() {
      H.IsSetting = false;
      H.SetVal = Variant();
    }
  } reset{*this};
  CheckInstance();
  IsSetting = true;
  if (OnCall) {
    CallArray(&value);
    return;
  }
  SetVal = value;
  OnCallNew(*this);
}

// The array form: the parameters' values in order (and the value being set), passed to the
// handler; by-reference parameters take their elements back.
Variant TzqMethodHelper::CallArray(const Variant* setting) {
  const size_t count = Count();
  // The value being set goes last: an index property with two indexes gives the handler three
  // elements.
  std::vector<Variant> args(count + (setting ? 1 : 0));
  for (size_t i = 0; i < count; ++i) args[i] = Params(i).GetValue();
  if (setting) args[count] = *setting;
  Variant result = OnCall(Instance(), ClassRef, CallName(), args);
  // Written back through the parameters, where the calling statement can pick them up. If the
  // handler raises, nothing is written back.
  for (size_t i = 0; i < count; ++i)
    if (Params(i).IsVarParam) Params(i).SetValue(args[i]);
  return result;
}

// A member called on nil fails here, so that no handler is ever given a null object it did
// not expect; a freed object raises in Instance.
void TzqMethodHelper::CheckInstance() const {
  // Applies only to members of a known class. Plain functions have no ParentRef, and a constructor
  // has no object yet.
  if (ParentRef && ClassRef && Typ != fvtConstructor && !Instance())
    throw EzqRuntimeError(std::string(SNilObject), "EAccessViolation");
}

Persistent* TzqMethodHelper::Instance() const {
  // A constructor is called on its class (ParentValue holds the class's name).
  if (!ParentRef || Typ == fvtConstructor) return nullptr;
  // With ClassRef known, the lookup is told which class it expects; without it, the bare value is
  // looked up.
  return ClassRef ? zqValueInstance(ParentValue, *ClassRef) : zqValueInstance(ParentValue);
}

std::string TzqMethodHelper::CallName() const {
  // Handlers get the name in upper case, and an index property with an ending: Items is passed as
  // "ITEMS.GET" when read and "ITEMS.SET" when assigned.
  std::string name = UpperCase(Name);
  if (IndexMethod) name += IsSetting ? ".SET" : ".GET";
  return name;
}

namespace {

// The first `required` indexes are integers and the rest optional Variants. A count of 3 with 1
// required gives Index0 as Integer, then Index1 and Index2, which may be left out.
void AddIndexParams(TzqCustomVariable& item, int count, int required) {
  for (int i = 0; i < count; ++i)
    // Optional indexes stay null when they are not given.
    item.AddParam(std::make_unique<TzqParamItem>("Index" + std::to_string(i), i < required ? fvtInt : fvtVariant,
                                                 i < required ? "Integer" : "Variant", false, i >= required,
                                                 Variant::Null()));
}

}  // namespace

TzqArrayHelper::TzqArrayHelper(std::string name, int dims, TzqVarType elementTyp, int required)
    : TzqCustomHelper(std::move(name), elementTyp, {}) {
  AddIndexParams(*this, dims, required);
}

namespace {

// Collects the indexes up to the first optional one that was not given, so the size of `idx` is
// the number of dimensions used: [2, 5] on a helper with three parameters gives two. False means
// more than three, which the callers treat as Null on reading and as nothing to do on writing.
bool HelperIndexes(const TzqCustomVariable& helper, std::vector<std::int32_t>& idx) {
  idx.clear();
  for (size_t i = 0; i < helper.Count(); ++i) {
    const Variant v = helper.Params(i).GetValue();
    if (v.IsNull() && helper.Params(i).IsOptional) break;
    idx.push_back(v.ToInt());
  }
  return idx.size() <= 3;
}

}  // namespace

Variant TzqArrayHelper::GetValue() {
  std::vector<std::int32_t> idx;
  if (!HelperIndexes(*this, idx)) return Variant::Null();
  if (ParentValue.IsString() && idx.size() == 1) {  // a Variant holding text
    const std::string_view text = ParentValue.StringView();
    // The index counts characters while the text is UTF-8, so it is turned into a byte position
    // first; one character may take several bytes.
    size_t at = zqCharRange(text, idx[0]).first;
    return Variant::FromChar(utf8::Next(text, at));
  }
  if (!ParentValue.IsArray()) throw EzqRuntimeError(std::string(SArrayRequired), "EVariantError");
  return ParentValue.ArrayGet(idx);
}

void TzqArrayHelper::SetValue(const Variant& value) {
  std::vector<std::int32_t> idx;
  if (!HelperIndexes(*this, idx)) return;
  if (ParentValue.IsString() && idx.size() == 1) {
    std::string text = ParentValue.ToString();
    const auto [from, to] = zqCharRange(text, idx[0]);
    // The replacement may have another length in bytes, as when a two-byte letter gives way to a
    // plain one, so the range is replaced rather than overwritten.
    text.replace(from, to - from, value.ToString());
    ParentValue = Variant(text);
  } else {
    if (!ParentValue.IsArray()) throw EzqRuntimeError(std::string(SArrayRequired), "EVariantError");
    // An array a variable holds is written in place: with this helper's share dropped, the
    // element write does not copy the whole array.
    auto* var = dynamic_cast<TzqVariable*>(ParentRef);
    // The short way is open only when writing to Value directly has the same effect as SetValue:
    // the variable is writable, no hook supplies its value, and it holds the array itself.
    if (var && !var->IsReadOnly && !var->OnGetVarValue && var->Store() == TzqVariable::TStore::Value &&
        var->Value.IsArray()) {
      ParentValue = Variant();
      zqChargeArrayWrite(var->Value);
      var->Value.ArraySet(idx, value);
      return;
    }
    // Otherwise the element is changed in this helper's own value, and the whole array is then
    // handed to ParentRef, which decides how to store it.
    zqChargeArrayWrite(ParentValue);
    ParentValue.ArraySet(idx, value);
  }
  if (ParentRef) ParentRef->SetValue(ParentValue);
}

// Gives access to one character of a typed string; the index is required, so there are no optional
// cases to handle.
TzqStringHelper::TzqStringHelper() : TzqCustomHelper("__StringHelper", fvtChar, {}) { AddIndexParams(*this, 1, 1); }

Variant TzqStringHelper::GetValue() {
  const std::string text = ParentValue.ToString();
  size_t at = zqCharRange(text, Params(0).GetValue().ToInt64()).first;
  return Variant::FromChar(utf8::Next(text, at));
}

void TzqStringHelper::SetValue(const Variant& value) {
  // Works on a copy and hands the whole text back through ParentRef, so a read-only string is left
  // unchanged and a property gets a normal assignment.
  std::string text = ParentValue.ToString();
  const auto [from, to] = zqCharRange(text, Params(0).GetValue().ToInt64());
  text.replace(from, to - from, value.ToString());
  ParentValue = Variant(text);
  if (ParentRef) ParentRef->SetValue(ParentValue);
}

// ---- the script ------------------------------------------------------------------------------

TzqScript::TzqScript(TzqScript* parent)
    : FParent(parent), FStatement(std::make_unique<TzqStmtList>()), FRunState(std::make_unique<TzqRunState>()) {}

TzqScript::~TzqScript() {
  // Statements refer to items, so they go before the items do.
  FStatement.reset();
  FIndex.clear();
  FOrder.clear();
  // Procedures' bodies refer to items of this script: free them first.
  for (auto& item : FOwned)
    if (auto* proc = dynamic_cast<TzqProcVariable*>(item.get())) proc->Prog().FStatement->Items.clear();
  FOwned.clear();
}

// Stops at the first script that is not local. A script with a parent but without FIsLocal, like
// the temporary one in Evaluate, is therefore its own main script with its own run state, though
// it still finds the parent's names.
TzqScript* TzqScript::MainScript() noexcept {
  TzqScript* s = this;
  while (s->FIsLocal && s->FParent) s = s->FParent;
  return s;
}

namespace {

// Names are matched without regard to case in every script language, since both adding and finding
// go through this key.
std::string Key(std::string_view name) { return UpperCase(name); }

}  // namespace

// Several items may share a name. The last one added is found, and removing it brings the earlier
// one back.
TzqCustomVariable* TzqScript::FindLocal(std::string_view name) const {
  const auto it = FIndex.find(Key(name));
  return it == FIndex.end() || it->second.empty() ? nullptr : it->second.back();
}

// Searches outwards, so a procedure's local hides an item of the same name in the script around
// it.
TzqCustomVariable* TzqScript::Find(std::string_view name) const {
  for (const TzqScript* s = this; s; s = s->FParent)
    if (TzqCustomVariable* item = s->FindLocal(name)) return item;
  return nullptr;
}

// Takes ownership and stamps the item with the current AddedBy, which is how FreeItems later tells
// one owner's items from another's. `name` is the name it is found by and need not equal the
// item's own Name.
TzqCustomVariable& TzqScript::Add(std::string_view name, std::unique_ptr<TzqCustomVariable> item) {
  TzqCustomVariable& ref = *item;
  ref.AddedBy = AddedBy;
  FOwned.push_back(std::move(item));
  AddRef(name, ref);
  return ref;
}

// Lists an item without owning it, so whoever owns it must keep it alive until it is forgotten
// here. An item with an empty name is in the order but cannot be found by name.
void TzqScript::AddRef(std::string_view name, TzqCustomVariable& item) {
  FOrder.push_back(&item);
  if (!name.empty()) FIndex[Key(name)].push_back(&item);
}

// The same item may be listed under several names, so the whole index is searched rather than one
// key. Emptied entries are erased along the way.
void TzqScript::ForgetItem(TzqCustomVariable* item) {
  std::erase(FOrder, item);
  for (auto it = FIndex.begin(); it != FIndex.end();) {
    std::erase(it->second, item);
    it = it->second.empty() ? FIndex.erase(it) : std::next(it);
  }
}

// Goes into the procedures as well, since their bodies also refer to items of this script.
void TzqScript::DropProgram() {
  FStatement->Items.clear();
  for (TzqCustomVariable* item : FOrder)
    if (auto* proc = dynamic_cast<TzqProcVariable*>(item)) proc->Prog().DropProgram();
}

// The compiled program is dropped even if nothing matches, so the script needs compiling again
// after any call that ends here.
void TzqScript::FreeItems(const std::function<bool(const TzqCustomVariable&)>& which) {
  // Compiled code refers to items directly: it goes first, so nothing can reach a freed item.
  DropProgram();
  // Matching items are kept alive here until both passes are done. The second pass calls `which`
  // on what is left in FOrder, and must not meet a pointer to something already destroyed.
  std::vector<std::unique_ptr<TzqCustomVariable>> doomed;
  for (auto& item : FOwned)
    if (which(*item)) {
      ForgetItem(item.get());
      doomed.push_back(std::move(item));
    }
  std::erase(FOwned, nullptr);
  // This pass finds items listed by AddRef, which are forgotten but not freed. It walks a copy
  // because ForgetItem erases from FOrder.
  for (TzqCustomVariable* item : std::vector<TzqCustomVariable*>(FOrder))
    if (which(*item)) ForgetItem(item);
  doomed.clear();
}

void TzqScript::Remove(TzqCustomVariable& item) {
  FreeItems([&](const TzqCustomVariable& i) { return &i == &item; });
}

void TzqScript::Clear() {
  // What the modules registered stays; ClearRTTI removes it.
  FreeItems([](const TzqCustomVariable& i) { return i.AddedBy != zqModuleTag(); });
  FUnitLines.clear();
  ErrorMsg.clear();
  ErrorPos.clear();
  ErrorUnit.clear();
}

// Also clears the table of executable lines, which RemoveItems keeps.
void TzqScript::ClearItems(const void* owner) {
  FreeItems([owner](const TzqCustomVariable& i) { return i.AddedBy == owner; });
  FUnitLines.clear();
}

void TzqScript::RemoveItems(const void* owner) {
  FreeItems([owner](const TzqCustomVariable& i) { return i.AddedBy == owner; });
}

// ---- compiling and running -------------------------------------------------------------------

bool TzqScript::Compile() {
  // Old errors are cleared first because an empty ErrorMsg is what means success at the end.
  ErrorMsg.clear();
  ErrorPos.clear();
  ErrorUnit.clear();
  // Compiled apart from any running program, the compilation is a call of its own.
  if (!zqCurrentRun()) MainScript()->FRunState->BeginCall();
  try {
    // The script is the parser's context: syntax errors are written straight into ErrorMsg and
    // ErrorPos, and the plain return below leaves them there.
    TzqILParser parser(*this);
    parser.SelectLanguage(SyntaxType);
    if (!parser.MakeILScript(Lines.Text())) return false;
    zqBuildProgram(*this, parser);
  } catch (const std::exception& e) {
    // The first message is kept. An error that was already described, perhaps with its position,
    // is not replaced by the text of the exception that followed it.
    if (ErrorMsg.empty()) ErrorMsg = e.what();
  }
  if (ErrorMsg.empty()) ErrorPos.clear();
  return ErrorMsg.empty();
}

// Parses without building a program, so the compiled statements stay as they are. Unlike Compile
// it lets exceptions out, for instance for an unregistered language, and `xml` is unchanged when
// it returns false.
bool TzqScript::GetILCode(std::string& xml) {
  ErrorMsg.clear();
  TzqILParser parser(*this);
  parser.SelectLanguage(SyntaxType);
  if (!parser.MakeILScript(Lines.Text())) return false;
  xml = parser.ILScript().ToXML(true);
  return true;
}

void TzqScript::Execute() {
  TzqRunScope scope(*this);
  FIsRunning = true;
  MainProg = true;
  try {
    FStatement->Run();
  } catch (...) {
    // The flag is cleared before the error is recorded and passed on, so a failed run does not
    // leave the script marked as running.
    FIsRunning = false;
    scope.RecordError();
    throw;
  }
  FIsRunning = false;
}

// Works on a copy, so changes the procedure makes to its parameters are lost; CallFunction1 is the
// form that gives them back.
Variant TzqScript::CallFunction(std::string_view name, const Variant& params, bool global) {
  Variant copy = params;
  return CallFunction1(name, copy, global);
}

// Runs a procedure by name, looking in the parent scripts only when `global` is true. A name that
// is missing or is not a script procedure gives Null and no error.
Variant TzqScript::CallFunction1(std::string_view name, Variant& params, bool global) {
  auto* proc = dynamic_cast<TzqProcVariable*>(global ? Find(name) : FindLocal(name));
  if (!proc) return Variant::Null();
  std::vector<Variant> args;
  // A one-dimensional array is spread over the parameters. Anything else, a single value included,
  // is a call without arguments.
  if (params.IsArray() && params.ArrayDimCount() == 1) {
    const auto items = params.ArrayElements();
    args.assign(items.begin(), items.end());
  }
  const Variant result = proc->Call(args);
  if (params.IsArray() && params.ArrayDimCount() == 1) {
    const std::int32_t low = params.ArrayBounds(0).Low;
    // Elements are counted from the array's own lower bound: with a lower bound of 1, argument 0
    // goes back to element 1. Elements beyond the parameter count keep their values.
    for (size_t i = 0; i < args.size() && i < proc->Count(); ++i) {
      const std::int32_t index = low + static_cast<std::int32_t>(i);
      params.ArraySet({&index, 1}, proc->Params(i).GetValue());
    }
  }
  return result;
}

// Wraps the expression in a function of the script's own language, compiles that as a temporary
// script and calls it. The temporary script's parent is the procedure running now, so its locals
// can be used by name. When compilation fails, the message is the return value and
// EvaluteRiseError tells it from a real result; errors while running are raised.
Variant TzqScript::Evaluate(std::string_view expression) {
  EvaluteRiseError = false;
  TzqScript* context = ProgRunning ? ProgRunning : this;
  TzqScript temp(context);
  temp.OnGetVarValue = context->OnGetVarValue;
  temp.SyntaxType = SyntaxType;
  temp.ExtendedCharset = ExtendedCharset;
  const std::string e(expression);
  std::string text;
  if (SameText(SyntaxType, "C++Script")) text = "Variant zqEvaluateFUNC() { return " + e + "; } {}";
  else if (SameText(SyntaxType, "BasicScript")) text = "function zqEvaluateFUNC\r\nreturn " + e + "\r\nend function";
  else if (SameText(SyntaxType, "JScript")) text = "function zqEvaluateFUNC() { return (" + e + "); }";
  else text = "function zqEvaluateFUNC: Variant; begin Result := " + e + " end; begin end.";
  temp.Lines.SetText(text);
  // The caller's debugger hook does not see the evaluation.
  struct Detach {
    TzqScript& S;
    TzqRunLineEvent Saved;
    ~Detach() { S.OnRunLine = std::move(Saved); }
  } detach{*this, std::move(OnRunLine)};
  // A moved-from std::function may still hold something, so it is emptied explicitly. The
  // temporary script looks for a hook in its parents and would otherwise find this one.
  OnRunLine = nullptr;
  if (!temp.Compile()) {
    EvaluteRiseError = true;
    return Variant(temp.ErrorMsg);
  }
  return temp.CallFunction("zqEvaluateFUNC", Variant(), false);
}

// Only sets a flag in the main script's run state, which the running program notices when it next
// checks. The flag carries no other data with it, so relaxed ordering is enough.
void TzqScript::Terminate() { MainScript()->FRunState->Terminated.store(true, std::memory_order_relaxed); }

bool TzqScript::Terminated() const noexcept { return MainScriptConst()->FRunState->StopRequested(); }

void TzqScript::ClearTerminated() noexcept {
  MainScript()->FRunState->Terminated.store(false, std::memory_order_relaxed);
}

// Sets a fixed end, counted from this call and not from the start of a run, so later runs share
// what is left. Zero or less removes the limit.
void TzqScript::SetTimeLimit(double seconds) {
  TzqRunState& state = *MainScript()->FRunState;
  state.TimeLimited = seconds > 0;
  if (state.TimeLimited) {
    // Beyond a century is no limit a run will meet, and keeps the clock arithmetic in range.
    const std::chrono::duration<double> limit(std::min(seconds, 3.2e9));
    // 3.2e9 seconds are 3.2e18 nanoseconds, which still fits a signed 64-bit count (about 9.2e18);
    // an unbounded value would overflow in the cast.
    state.Deadline = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
  }
  state.Refill();
}

// Keeps a duration rather than an end: BeginCall starts the time for a call, and it is also
// started here so that the new limit counts at once.
void TzqScript::SetCallTimeLimit(double seconds) {
  TzqRunState& state = *MainScript()->FRunState;
  state.CallLimited = seconds > 0;
  if (state.CallLimited) {
    const std::chrono::duration<double> limit(std::min(seconds, 3.2e9));
    state.CallLimit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
    state.BeginCall();
  }
  state.Refill();
}

double TzqScript::CallTimeLimit() const noexcept {
  const TzqRunState& state = *MainScriptConst()->FRunState;
  return state.CallLimited ? std::chrono::duration<double>(state.CallLimit).count() : 0;
}

void TzqScript::ParseCheckpoint() {
  // Compiled from within a program (an expression a procedure evaluates), the program's time
  // is what counts, as for a call made from it.
  const TzqRunState* running = zqCurrentRun();
  if ((running ? *running : *MainScript()->FRunState).OutOfTime()) throw EzqStopped(std::string(STimeLimit));
}

// Replaces what is left of an earlier limit instead of adding to it; 0 means no limit.
void TzqScript::SetStepLimit(std::uint64_t steps) {
  TzqRunState& state = *MainScript()->FRunState;
  state.StepLimited = steps > 0;
  state.StepsLeft = steps;
  state.Refill();
}

Variant TzqScript::GetVariable(std::string_view name) {
  TzqCustomVariable* item = Find(name);
  return item ? item->GetValue() : Variant::Null();
}

// Assigns the nearest item of that name, parents included, and adds a Variant variable to this
// script only when there is none. If the item found is a read-only constant, the value is dropped.
void TzqScript::SetVariable(std::string_view name, const Variant& value) {
  if (TzqCustomVariable* item = Find(name)) {
    item->SetValue(value);
    return;
  }
  Add(name, std::make_unique<TzqVariable>(std::string(name), fvtVariant, "Variant")).SetValue(value);
}

std::string TzqScript::LastSourcePos() const {
  const TzqStatement* s = MainScriptConst()->FRunState->Current;
  return s ? s->Pos.ToString() : std::string();
}

std::string TzqScript::LastSourceUnit() const {
  const TzqStatement* s = MainScriptConst()->FRunState->Current;
  return s ? s->Unit : std::string();
}

// Casting const away is harmless here because MainScript only follows parent pointers and changes
// nothing.
const TzqScript* TzqScript::MainScriptConst() const noexcept { return const_cast<TzqScript*>(this)->MainScript(); }

const std::string& TzqScript::ProgName() const noexcept {
  // Outside a call there is no name to refer to, and a reference to a temporary string would
  // dangle; this one lives as long as the program.
  static const std::string kNone;
  return FProgName ? *FProgName : kNone;
}

bool TzqScript::HasRunLine() const noexcept {
  for (const TzqScript* s = this; s; s = s->FParent)
    if (s->OnRunLine) return true;
  return false;
}

// The nearest hook going outwards gets the line, and the search ends there, so an outer hook does
// not see it too. It is told the script the line ran in, not the one the hook was set on.
void TzqScript::RunLine(const std::string& unit, const std::string& pos) {
  for (TzqScript* s = this; s; s = s->FParent)
    if (s->OnRunLine) {
      s->OnRunLine(*this, unit, pos);
      return;
    }
}

void TzqScript::AddCodeLine(const std::string& unit, const std::string& pos) {
  const int line = std::atoi(pos.c_str());
  auto it = std::find_if(FUnitLines.begin(), FUnitLines.end(), [&](const auto& u) { return u.first == unit; });
  if (it == FUnitLines.end()) it = FUnitLines.insert(FUnitLines.end(), {unit, {}});
  auto& lines = it->second;
  // Keeps the lines sorted and without duplicates, which IsExecutableLine needs for its binary
  // search: adding 5 to 3 and 7 gives 3, 5, 7, and adding 7 again changes nothing.
  const auto at = std::lower_bound(lines.begin(), lines.end(), line);
  if (at == lines.end() || *at != line) lines.insert(at, line);
}

bool TzqScript::IsExecutableLine(int line, const std::string& unit) const {
  for (const auto& [name, lines] : FUnitLines)
    if (name == unit) return std::binary_search(lines.begin(), lines.end(), line);
  return false;
}

// ---- registration ----------------------------------------------------------------------------

namespace {

struct EngineType {
  std::string_view Name;
  TzqVarType Typ;
};

// The engine's own type names, which every language's type table maps onto.
constexpr EngineType kEngineTypes[] = {
    {"Integer", fvtInt}, {"Boolean", fvtBool}, {"Extended", fvtFloat}, {"Char", fvtChar},     {"String", fvtString},
    {"Array", fvtArray}, {"Variant", fvtVariant}, {"Int64", fvtInt64}, {"Constructor", fvtConstructor},
};

}  // namespace

// Items come before the engine's names, so a registered type may replace a built-in one. When
// nothing is found the outputs are left as they were, and AddConst and AddVariable rely on this to
// fall back to Variant.
bool TzqScript::ResolveType(std::string_view name, TzqVarType& typ, std::string& typeName) const {
  if (const TzqCustomVariable* item = Find(name)) {
    typ = item->Typ;
    // Only classes and enums have a type name worth more than the name asked for; an alias of a
    // simple type keeps its own name.
    typeName = item->Typ == fvtClass || item->Typ == fvtEnum ? item->TypeName : std::string(name);
    if (typeName.empty()) typeName = std::string(name);
    return true;
  }
  for (const EngineType& t : kEngineTypes)
    if (SameText(t.Name, name)) {
      typ = t.Typ;
      typeName = std::string(t.Name);
      return true;
    }
  return false;
}

// The first registration of a name in this script wins; a later one is ignored, as in AddConst and
// AddVariable.
void TzqScript::AddType(std::string_view name, TzqVarType typ) {
  if (FindLocal(name)) return;
  Add(name, std::make_unique<TzqTypeVariable>(std::string(name), typ, std::string(name)));
}

void TzqScript::AddConst(std::string_view name, std::string_view typeName, const Variant& value) {
  if (FindLocal(name)) return;
  TzqVarType typ = fvtVariant;
  std::string resolved(typeName);
  ResolveType(typeName, typ, resolved);
  auto item = std::make_unique<TzqVariable>(std::string(name), typ, resolved);
  // The value has to be set before the item becomes read-only, since SetValue would drop it
  // afterwards.
  item->SetValue(value);
  item->IsReadOnly = true;
  Add(name, std::move(item));
}

void TzqScript::AddVariable(std::string_view name, std::string_view typeName, const Variant& value) {
  if (FindLocal(name)) return;
  TzqVarType typ = fvtVariant;
  std::string resolved(typeName);
  ResolveType(typeName, typ, resolved);
  auto item = std::make_unique<TzqVariable>(std::string(name), typ, resolved);
  // The hook is copied from the script as it is now; variables added before the hook was set do
  // not get it.
  item->OnGetVarValue = OnGetVarValue;
  item->SetValue(value);
  Add(name, std::move(item));
}

namespace {

// Reads "function Name(a, b: Integer; var c: String = 'x'): Type" with the tokenizer.
class DeclarationReader {
public:
  DeclarationReader(const TzqScript& script, std::string_view text) : FScript(script) {
    FParser.SetText(text);
  }

  std::unique_ptr<TzqMethodHelper> Read(TzqMethodHandler onCall) {
    std::string kind = LowerCase(std::string(FParser.GetWord()));
    bool macro = false;
    if (kind.starts_with("macro")) {
      macro = true;
      // "macrofunction" becomes "function", and is then handled like any other declaration.
      kind.erase(0, 5);
    }
    if (kind != "function" && kind != "procedure") throw EzqError("Invalid declaration: " + FParser.Text());
    const std::string name(FParser.GetWord());
    TzqVarType typ = fvtVariant;
    std::string typeName = "Variant";
    if (kind == "function") {
      const std::string& text = FParser.Text();
      // The result type follows the last colon: in "function F(a: Integer): String" the first one
      // belongs to the parameter. A second tokenizer reads it, so that the main one stays at the
      // parameter list.
      const size_t colon = text.rfind(':');
      TzqParser tail;
      tail.SetText(colon == std::string::npos ? std::string_view() : std::string_view(text).substr(colon + 1));
      const std::string resultType(tail.GetWord());
      if (!resultType.empty()) Resolve(resultType, typ, typeName);
    } else {
      typ = fvtInt;
      typeName = "Integer";
    }
    auto helper = std::make_unique<TzqMethodHelper>(name, typ, typeName, std::move(onCall));
    helper->IsMacro = macro;
    helper->Syntax = FParser.Text();
    if (FParser.GetChar() == "(") ReadParams(*helper);
    return helper;
  }

private:
  void Resolve(const std::string& name, TzqVarType& typ, std::string& typeName) const {
    // An unknown name is taken as a class, so a method can be declared with a class that is not
    // registered yet.
    if (!FScript.ResolveType(name, typ, typeName)) {
      typ = fvtClass;
      typeName = name;
    }
  }

  // Reads one group of parameters per pass. For "a, b: Integer; var c: String = 'x'" the first
  // pass adds two integers and goes on at the semicolon; the second adds an optional by-reference
  // string and ends, since the next character is no semicolon.
  void ReadParams(TzqMethodHelper& helper) {
    while (true) {
      std::string word = LowerCase(std::string(FParser.GetWord()));
      if (word.empty()) break;
      bool byRef = false;
      if (word == "var" || word == "const") {
        byRef = word == "var";
        word = LowerCase(std::string(FParser.GetWord()));
      }
      std::vector<std::string> names;
      // The word was read to see whether it is "var" or "const". It turned out to be the first
      // name, so the position goes back and the loop below reads it again with its case kept.
      FParser.SetPosition(FParser.LastTokenStart());
      while (true) {
        names.emplace_back(FParser.GetWord());
        FParser.SkipSpaces();
        if (FParser.GetChar() != ",") break;
      }
      // The loop ended by taking a character that is not a comma, often the colon; it is put back
      // for the test that follows.
      FParser.SetPosition(FParser.LastTokenStart());
      FParser.SkipSpaces();
      TzqVarType typ = fvtVariant;
      std::string typeName = "Variant";
      if (FParser.GetChar() == ":") Resolve(std::string(FParser.GetWord()), typ, typeName);
      FParser.SkipSpaces();
      Variant def = Variant::Null();
      bool optional = false;
      std::string_view next = FParser.GetChar();
      if (next == "=") {
        optional = true;
        def = ReadDefault();
        FParser.SkipSpaces();
        next = FParser.GetChar();
      }
      // A macro's parameters receive the source text of the arguments, whatever type the
      // declaration names.
      if (helper.IsMacro) {
        typ = fvtVariant;
        typeName = "Variant";
      }
      for (const std::string& n : names)
        helper.AddParam(std::make_unique<TzqParamItem>(n, typ, typeName, byRef, optional, def));
      if (next != ";") break;
    }
  }

  // Accepts a number, a quoted string or the name of an item; an unknown name gives Null.
  Variant ReadDefault() {
    FParser.SkipSpaces();
    bool negative = false;
    // Position counts from 1 while the string counts from 0, hence the - 1. The character is only
    // looked at, and is consumed just when it is a minus.
    if (FParser.Text().compare(FParser.Position() - 1, 1, "-") == 0) {
      negative = true;
      FParser.GetChar();
    }
    if (const std::string number = FParser.GetNumber(); !number.empty()) {
      double d = 0;
      std::int64_t i = 0;
      // The number is read without its sign, so "-5" arrives as 5 and is negated. Integers are
      // tried first; otherwise 5 would become a float.
      if (TryStrToInt64(number, i)) return zqIntValue(negative ? -i : i);
      if (TryStrToFloat(number, d)) return Variant(negative ? -d : d);
      return Variant::Null();
    }
    // The token includes its quotes: 'x' has three characters, and the one in the middle is kept.
    if (std::string s = FParser.GetString(); !s.empty()) return Variant(s.substr(1, s.size() - 2));
    const std::string name(FParser.GetWord());
    const TzqCustomVariable* item = FScript.Find(name);
    return item ? const_cast<TzqCustomVariable*>(item)->GetValue() : Variant::Null();
  }

  const TzqScript& FScript;
  TzqParser FParser;
};

}  // namespace

std::unique_ptr<TzqMethodHelper> zqReadDeclaration(const TzqScript& script, std::string_view declaration,
                                                   TzqMethodHandler handler) {
  return DeclarationReader(script, declaration).Read(std::move(handler));
}

TzqMethodHelper& TzqScript::AddMethod(std::string_view declaration, TzqMethodHandler onCall,
                                      std::string_view category, std::string_view description) {
  std::unique_ptr<TzqMethodHelper> helper = DeclarationReader(*this, declaration).Read(std::move(onCall));
  // Copied before the helper is moved into Add, because its own Name must not be read after that.
  const std::string name = helper->Name;
  helper->Category = std::string(category);
  helper->Description = description.empty() ? name : std::string(description);
  return static_cast<TzqMethodHelper&>(Add(name, std::move(helper)));
}

// ---- objects ---------------------------------------------------------------------------------

Variant TzqScript::AdoptObject(std::unique_ptr<TComponent> object) {
  // The handle is taken while the pointer is still held here. The object then belongs to the main
  // script even when a procedure made it, so it outlives the call; a null object gives a handle
  // but is not stored.
  const Variant handle = zqObjectValue(object.get());
  if (object) MainScript()->FObjects.push_back(std::move(object));
  return handle;
}

void TzqScript::FreeObject(const Variant& handle) {
  // A handle without an object is ignored, so freeing nil does nothing.
  const Persistent* object = zqValueInstance(handle);
  if (!object) return;
  auto& owned = MainScript()->FObjects;
  const auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& o) { return o.get() == object; });
  // Only objects the script adopted may be freed by it; one that belongs to the host raises
  // instead of being destroyed under its owner.
  if (it == owned.end()) throw EzqRuntimeError(std::string(SNotOwnedObject), "EInvalidOperation");
  owned.erase(it);
}

}  // namespace vqx
