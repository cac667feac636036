// Expression nodes: constants, sets, operators with their typed variants, and designators.

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_ihandles.h"
#include "script/zq_imemory.h"
#include "script/zq_iprogram.h"

namespace vqx {

// Evaluates the constants, sets, operators and designators of a script expression as a tree of
// nodes. zqMakeOperator picks the node of a binary operator from the Fast kinds its operands
// promise, so operands must be complete before they are joined; typed nodes then pass machine
// numbers up the tree, and the rest work on Variants. The two ways meet in EvalInt32: true means
// the integer is in the first argument, false that the value lies in the slot. Designators add
// writing, and calls use it to copy by-reference arguments back.
std::int64_t TzqExpr::EvalInt() {
  std::int32_t i;
  TzqValueSlot v;
  if (EvalInt32(i, v)) return i;
  return v.Get().ToInt64();
}

// The general reading goes through a Variant and its conversion; nodes that can give a double
// directly override it.
double TzqExpr::EvalFloat() {
  Variant v;
  Eval(v);
  return v.ToDouble();
}

bool TzqExpr::EvalBool() {
  std::int32_t i;
  TzqValueSlot v;
  if (EvalInt32(i, v)) return i != 0;
  return v.Get().ToBool();
}

// Converts the value once, so that later readings are plain field loads. Text and other kinds set
// only Typ: without a Fast kind neither number is filled in, and no conversion is tried on them.
TzqConstExpr::TzqConstExpr(Variant value) : FValue(std::move(value)) {
  switch (FValue.Kind()) {
    case VarKind::Integer: Fast = TzqFast::Int; Typ = fvtInt; break;
    case VarKind::Int64: Fast = TzqFast::Int64; Typ = fvtInt64; break;
    case VarKind::Double: Fast = TzqFast::Float; Typ = fvtFloat; break;
    case VarKind::Boolean: Fast = TzqFast::Bool; Typ = fvtBool; break;
    case VarKind::String:
    case VarKind::Char: Typ = fvtString; break;
    default: Typ = fvtVariant; break;
  }
  // A Boolean counts as integral too, so its integer reading is prepared along with those of the
  // real integers.
  FIntegral = Fast == TzqFast::Int || Fast == TzqFast::Int64 || Fast == TzqFast::Bool;
  if (FIntegral) FInt = FValue.ToInt64();
  if (Fast != TzqFast::None) FFloat = FValue.ToDouble();
  Pure = true;
}

// ---- sets ------------------------------------------------------------------------------------

void TzqSetExpr::Eval(Variant& out) {
  size_t n = 0;
  // A single element takes one slot and a range three: low, null, high. [1, 5..9] therefore
  // becomes the four slots 1, 5, null, 9, and an empty set gets the bounds 0 and -1.
  for (const Element& e : Elements) n += e.High ? 3 : 1;
  const ArrayBound bound{0, static_cast<std::int32_t>(n) - 1};
  out = Variant::CreateArray({&bound, 1});
  std::int32_t i = 0;
  Variant v;
  for (const Element& e : Elements) {
    e.Low->Eval(v);
    out.ArraySet({&i, 1}, v);
    ++i;
    if (e.High) {
      // The null between two values marks them as the ends of a range; without it 5..9 would look
      // like the two elements 5 and 9.
      out.ArraySet({&i, 1}, Variant::Null());
      ++i;
      e.High->Eval(v);
      out.ArraySet({&i, 1}, v);
      ++i;
    }
  }
}

// Tests the elements in order without building the array that Eval makes. It stops at the first
// match, so later elements are then not evaluated, and a high bound is evaluated only for a range.
// Both ends belong to the range, and one written backwards, such as 9..5, matches no integer.
bool TzqSetExpr::Contains(const Variant& value) {
  Variant low, high;
  for (const Element& e : Elements) {
    e.Low->Eval(low);
    if (!e.High) {
      if (zqCompareValues(value, low) == 0) return true;
      continue;
    }
    e.High->Eval(high);
    if (zqCompareValues(value, low) >= 0 && zqCompareValues(value, high) <= 0) return true;
  }
  return false;
}

// Answers true only when every bound is a constant integer; [1, 5..9] then gives the pairs (1, 1)
// and (5, 9). On false the vector may already hold the pairs of earlier elements, so the caller
// must not use it. Pairs keep the written order and are neither sorted nor merged.
bool TzqSetExpr::IntRanges(std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) const {
  ranges.clear();
  for (const Element& e : Elements) {
    const auto isInt = [](const TzqExprPtr& x) {
      return x->IsConstant() && (x->Fast == TzqFast::Int || x->Fast == TzqFast::Int64);
    };
    if (!isInt(e.Low) || (e.High && !isInt(e.High))) return false;
    const std::int64_t low = e.Low->EvalInt();
    ranges.emplace_back(low, e.High ? e.High->EvalInt() : low);
  }
  return true;
}

// ---- operators -------------------------------------------------------------------------------

namespace {

bool IsInteger(TzqFast f) noexcept { return f == TzqFast::Int || f == TzqFast::Int64; }
bool IsNumber(TzqFast f) noexcept { return IsInteger(f) || f == TzqFast::Float; }

// Bit 0: the comparison's result for less, bit 1: for equal, bit 2: for greater.
std::uint8_t CompareMask(TzqOp op) noexcept {
  std::uint8_t mask = 0;
  // For "<=" the results for -1 and 0 are true, which sets bits 0 and 1 and gives 3; "<>" sets
  // bits 0 and 2 and gives 5.
  for (int c = -1; c <= 1; ++c)
    if (zqCompareResult(op, c)) mask |= static_cast<std::uint8_t>(1u << (c + 1));
  return mask;
}

// A comparison of a plain variable with a 32-bit constant is decided by TzqExpr::Test.
void SetUpTest(TzqExpr& node, TzqOp op, TzqExpr& left, TzqExpr& right) {
  std::int32_t constant;
  // The variable has to be the left operand, because the mask describes left against right; with
  // the constant on the left no test is set and the node is evaluated as usual.
  if (TzqVariable* var = left.DirectVariable(); var && right.IsConstant() && right.TryInt(constant))
    node.SetTest(var, constant, CompareMask(op));
}

// Calls run inside a running program, except when the host reads one directly.
bool InvokeProc(TzqProcVariable& proc, const TzqArgs& args, std::int32_t& result, TzqValueSlot& out) {
  TzqRunState* running = zqCurrentRun();
  return running ? proc.CallInRun(*running, args, result, out) : proc.CallInt(args, result, out);
}

// A call of an integer function of one integer (TzqProcVariable::CallIntArg) with `arg`
// evaluated to a value beyond 32 bits (the call then fails converting it), or made when no
// program runs: the general way, with the argument already evaluated.
[[gnu::noinline]] std::int32_t CallIntWithValue(TzqProcVariable& proc, std::int64_t arg) {
  Variant value = zqIntValue(arg);
  std::int32_t i;
  Variant result;
  TzqValueSlot out(result);
  // The mask of 0 says that argument 0 is passed as a Variant; a set bit would send the callee to
  // the integer array, which is null here.
  if (InvokeProc(proc, TzqArgs{&value, nullptr, 1, 0}, i, out)) return i;
  return result.ToInt();
}

// Such a call: argument and result as machine integers.
inline std::int32_t CallIntFunction(TzqProcVariable& proc, TzqExpr& arg) {
  const std::int64_t a = arg.EvalInt();
  TzqRunState* running = zqCurrentRun();
  // The number is handed on instead of the node, so that the argument runs exactly once whichever
  // way the call is made.
  if (!zqFits32(a) || !running) [[unlikely]] return CallIntWithValue(proc, a);
  return proc.CallIntArg(*running, static_cast<std::int32_t>(a));
}

// An operand of an operator. Constants and plain variables, the leaves of most expressions,
// are read here without a virtual call, and so are calls of integer functions of one integer;
// anything else is asked through its node.
class Operand {
public:
  // Sorts the node once, by the cheapest way to read it. FVar, FProc and FArg are borrowed, and
  // FNode keeps the node they were taken from alive.
  explicit Operand(TzqExprPtr node) : FNode(std::move(node)) {
    if (FNode->IsConstant() && FNode->TryInt(FConst)) FKind = Kind::ConstInt;
    else if ((FVar = FNode->DirectVariable())) FKind = Kind::Var;
    else if ((FProc = FNode->IntCall(FArg))) FKind = Kind::IntCall;
    // Constants and variables whose integer reading is exact read their machine integer.
    if ((FKind == Kind::Var || FNode->IsConstant()) && (IsInteger(FNode->Fast) || FNode->Fast == TzqFast::Bool)) {
      FRaw = true;
      // A constant is read here for good, while a variable is read again at each evaluation. A
      // constant such as 5000000000 does not fit FConst, so its kind stays Node, yet EvalInt still
      // finds it here.
      FRawValue = FNode->IsConstant() ? FNode->EvalInt() : 0;
    }
  }
  TzqExpr& Node() const noexcept { return *FNode; }
  TzqExpr* operator->() const noexcept { return FNode.get(); }

  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) {
    if (FKind == Kind::ConstInt) {
      i = FConst;
      return true;
    }
    // What a variable holds can change between evaluations, so it is asked each time; when it
    // holds no 32-bit integer the node reads it the general way.
    if (FKind == Kind::Var && FVar->StoredInt32(i)) return true;
    return FNode->EvalInt32(i, out);
  }
  // For pure operands: true with the value when it is a 32-bit integer.
  bool TryInt(std::int32_t& i) {
    if (FKind == Kind::ConstInt) {
      i = FConst;
      return true;
    }
    if (FKind == Kind::Var) return FVar->StoredInt32(i);
    return FNode->TryInt(i);
  }
  std::int64_t EvalInt() {
    if (FRaw) return FKind == Kind::Var ? FVar->RawInt() : FRawValue;
    if (FKind == Kind::IntCall) return CallIntFunction(*FProc, *FArg);
    return FNode->EvalInt();
  }
  // True with the value when the operand is a constant or variable holding a 32-bit integer;
  // reads nothing through the node, so the caller may still evaluate it the general way.
  bool PeekInt(std::int32_t& i) const noexcept {
    if (FKind == Kind::ConstInt) {
      i = FConst;
      return true;
    }
    return FKind == Kind::Var && FVar->StoredInt32(i);
  }

private:
  enum class Kind : std::uint8_t { Node, ConstInt, Var, IntCall };
  TzqExprPtr FNode;
  TzqVariable* FVar = nullptr;
  TzqProcVariable* FProc = nullptr;  // IntCall: the function and its argument
  TzqExpr* FArg = nullptr;
  std::int64_t FRawValue = 0;
  std::int32_t FConst = 0;
  Kind FKind = Kind::Node;
  bool FRaw = false;
};

class TzqBinaryExpr final : public TzqExpr {
public:
  TzqBinaryExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r, bool shortCircuit)
      : FOp(op), FIntOp(op == TzqOp::StrCat ? TzqOp::Plus : op),
        FShort(shortCircuit && (op == TzqOp::And || op == TzqOp::Or)),
        FGeneral(FShort || op == TzqOp::In || op == TzqOp::Is), FL(std::move(l)), FR(std::move(r)) {
    // FPureInt below depends on both Pure and FHasIntOp, so these are settled first.
    Pure = FL->Pure && FR->Pure && FOp != TzqOp::In;
    FHasIntOp = zqHasInt32Op(FIntOp);
    FPureInt = Pure && !FGeneral && FHasIntOp;
    FCompare = zqIsComparison(FOp);
    if (FCompare) {
      FCompareMask = CompareMask(FOp);
      SetUpTest(*this, FOp, FL.Node(), FR.Node());
    }
  }
  // Answers false when an operand is no 32-bit integer or the kernel declines the result, and the
  // caller then has to evaluate in full. Since the operands are pure, trying first has no effect a
  // script could notice.
  bool TryInt(std::int32_t& out) override {
    std::int32_t a, b;
    return FPureInt && FL.TryInt(a) && FR.TryInt(b) && zqInt32Op(FIntOp, a, b, out);
  }
  void Eval(Variant& out) override {
    // The slot stands on `out`, so when EvalInt32 answers false the value is already in place;
    // only an integer answer still has to be made into a Variant.
    TzqValueSlot slot(out);
    if (std::int32_t r; EvalInt32(r, slot)) out = Variant(r);
  }
  // Peeking evaluates nothing, so after a failed peek EvalValues can begin from scratch without
  // running an operand twice.
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    // Integer leaves (constants, variables): nothing to evaluate, no fault possible.
    if (std::int32_t a, b; FPureInt && FL.PeekInt(a) && FR.PeekInt(b) && zqInt32Op(FIntOp, a, b, i)) return true;
    return EvalValues(i, out);
  }
  bool EvalBool() override {
    if (!FCompare) return TzqExpr::EvalBool();
    // A comparison is decided here as a plain bool, without making a Boolean Variant only to read
    // it back.
    if (std::int32_t a, b; FL.PeekInt(a) && FR.PeekInt(b)) return Compare(a, b);
    return CompareValues();
  }

private:
  bool Compare(std::int32_t a, std::int32_t b) const noexcept {
    // With the mask 3 of "<=", 4 against 4 shifts by one and finds a set bit, so it is true; 5
    // against 4 shifts by two and finds 0, so it is false.
    return (FCompareMask >> (a < b ? 0 : a == b ? 1 : 2)) & 1;
  }

  [[gnu::noinline]] bool EvalValues(std::int32_t& i, TzqValueSlot& out) {
    if (FGeneral) {
      EvalGeneral(out.Get());
      return false;
    }
    // Both operands integers: the operation without Variants.
    std::int32_t x, y;
    TzqValueSlot a, b;
    // Each operand is evaluated once, the left one first. Afterwards its value is either in the
    // integer or in the slot, and the flag says which.
    const bool intA = FL.EvalInt32(x, a);
    const bool intB = FR.EvalInt32(y, b);
    if (intA && intB) {
      if (FHasIntOp && zqInt32Op(FIntOp, x, y, i)) return true;
      // A comparison answers a Boolean, which has to leave as a value: returned through `i` it
      // would reach the caller as an integer.
      if (zqIsComparison(FOp)) {
        out.Get() = Variant(zqCompareResult(FOp, x < y ? -1 : x > y ? 1 : 0));
        return false;
      }
      if (FOp == TzqOp::DivFloat) {
        out.Get() = Variant(zqFloatDiv(x, y));
        return false;
      }
      // Reached when the 32-bit kernel does not serve the operator or declined the operands. The
      // result is taken in 64 bits: one that fits goes back as a machine integer, and one such as
      // 4000000000 leaves as a 64-bit value.
      const std::int64_t r = zqIntOp(FIntOp, x, y, false);
      if (zqFits32(r)) {
        i = static_cast<std::int32_t>(r);
        return true;
      }
      out.Get() = Variant(r);
      return false;
    }
    // At least one side is no 32-bit integer, so the general operator is needed. Only a side that
    // came as an integer is boxed; the other slot already holds its value.
    if (intA) a.Get() = Variant(x);
    if (intB) b.Get() = Variant(y);
    zqBinaryOp(FOp, a.Get(), b.Get(), out.Get());
    return false;
  }

  // Follows the same steps as EvalValues, but ends in a bool and not in a slot. Two integers are
  // decided by the mask, anything else by zqCompareValues.
  [[gnu::noinline]] bool CompareValues() {
    std::int32_t x, y;
    TzqValueSlot a, b;
    const bool intA = FL.EvalInt32(x, a);
    const bool intB = FR.EvalInt32(y, b);
    if (intA && intB) return Compare(x, y);
    if (intA) a.Get() = Variant(x);
    if (intB) b.Get() = Variant(y);
    return zqCompareResult(FOp, zqCompareValues(a.Get(), b.Get()));
  }

  void EvalGeneral(Variant& out) {
    Variant a;
    FL->Eval(a);
    // The left side alone decides when it is true for `or` or false for `and`. In `False and x`
    // the value False equals the test FOp == Or, which is false for `and`, so False is the answer
    // and x is not evaluated.
    if (FShort && a.Kind() == VarKind::Boolean && a.ToBool() == (FOp == TzqOp::Or)) {
      out = std::move(a);
      return;
    }
    if (FOp == TzqOp::In) {
      // A set written in place is tested element by element, which saves building its array and
      // can stop early. Any other right side is evaluated and searched as an array.
      if (auto* set = dynamic_cast<TzqSetExpr*>(&FR.Node())) {
        out = Variant(set->Contains(a));
        return;
      }
      Variant b;
      FR->Eval(b);
      out = Variant(zqInArray(a, b));
      return;
    }
    Variant b;
    FR->Eval(b);
    if (FOp == TzqOp::Is) {  // the right side is a class, which reads as its name
      out = Variant(zqObjectIs(a, b.StringView()));
      return;
    }
    // The left side was a Boolean that did not decide, so the result is the right side as it
    // stands: `True and x` is x, and so is `False or x`. A left side that is no Boolean goes on to
    // zqBinaryOp with both values.
    if (FShort && a.Kind() == VarKind::Boolean) {
      out = std::move(b);
      return;
    }
    zqBinaryOp(FOp, a, b, out);
  }

  TzqOp FOp;
  TzqOp FIntOp;  // StrCat of two integers adds
  // Must be declared before FGeneral, whose initializer reads it: members are initialised in the
  // order of their declaration.
  bool FShort;
  bool FGeneral;  // short-circuit, in, is: values only
  bool FHasIntOp;  // zqInt32Op serves the operator (not comparisons, not "/")
  bool FPureInt = false;    // pure operands, an operator zqInt32Op serves
  bool FCompare = false;
  std::uint8_t FCompareMask = 0;
  Operand FL, FR;
};

class TzqUnaryExpr final : public TzqExpr {
public:
  // Fast stays unset for pairs that have no typed reading, such as a minus before a Boolean or a
  // `not` before a float; Eval then leaves the operand's value to zqUnaryOp.
  TzqUnaryExpr(TzqOp op, TzqExprPtr operand) : FOp(op), FA(std::move(operand)) {
    if (FOp == TzqOp::Not && FA->Fast == TzqFast::Bool) Fast = TzqFast::Bool;
    else if (FA->Fast == TzqFast::Int64) Fast = TzqFast::Int64;
    else if (FA->Fast == TzqFast::Int) Fast = TzqFast::Int;
    else if (FOp == TzqOp::UnMinus && FA->Fast == TzqFast::Float) Fast = TzqFast::Float;
  }
  void Eval(Variant& out) override {
    switch (Fast) {
      case TzqFast::Bool: out = Variant(EvalBool()); return;
      // Negating the smallest 32-bit integer, -2147483648, gives 2147483648, which no longer fits;
      // zqIntValue takes the 64-bit number, so it is not cut here.
      case TzqFast::Int: out = zqIntValue(EvalInt()); return;
      case TzqFast::Int64: out = Variant(EvalInt()); return;
      case TzqFast::Float: out = Variant(EvalFloat()); return;
      default: {
        Variant a;
        FA->Eval(a);
        zqUnaryOp(FOp, a, out);
      }
    }
  }
  std::int64_t EvalInt() override {
    if (!IsInteger(Fast)) return TzqExpr::EvalInt();
    const std::int64_t v = FA->EvalInt();
    if (FOp == TzqOp::Not) return Fast == TzqFast::Int && zqFits32(v) ? ~static_cast<std::int32_t>(v) : ~v;
    // Minus is computed as 0 - v in 64 bits, whatever the width of the operand.
    return zqIntOp(TzqOp::Minus, 0, v, true);
  }
  double EvalFloat() override {
    if (Fast == TzqFast::Float) return -FA->EvalFloat();
    if (IsInteger(Fast)) return static_cast<double>(EvalInt());
    return TzqExpr::EvalFloat();
  }
  // Only `not` gives this node the Bool kind, so negating the operand is the whole operation.
  bool EvalBool() override { return Fast == TzqFast::Bool ? !FA->EvalBool() : TzqExpr::EvalBool(); }

private:
  TzqOp FOp;
  TzqExprPtr FA;
};

// Both operands integers: +, -, *, div, mod, and, or, xor, shl, shr.
class TzqIntExpr final : public TzqExpr {
public:
  TzqIntExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r)
      : FOp(op), FL(std::move(l)), FR(std::move(r)) {
    // One 64-bit operand makes the whole result 64-bit. The Int kind promises only 32-bit operand
    // kinds: the number itself can still grow beyond 32 bits, which the methods below check.
    Fast = FL->Fast == TzqFast::Int64 || FR->Fast == TzqFast::Int64 ? TzqFast::Int64 : TzqFast::Int;
  }
  void Eval(Variant& out) override {
    const std::int64_t v = EvalInt();
    out = Fast == TzqFast::Int64 ? Variant(v) : zqIntValue(v);
  }
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    // Integer leaves: the operator's kernel, unless it must widen or raise.
    if (std::int32_t a, b; Fast == TzqFast::Int && FL.PeekInt(a) && FR.PeekInt(b) && zqInt32Op(FOp, a, b, i)) return true;
    const std::int64_t v = EvalInt();
    if (Fast == TzqFast::Int && zqFits32(v)) {
      i = static_cast<std::int32_t>(v);
      return true;
    }
    // An Int64 node answers a value even when the number is small, because returning it through
    // `i` would lose its 64-bit kind.
    out.Get() = Fast == TzqFast::Int64 ? Variant(v) : zqIntValue(v);
    return false;
  }
  std::int64_t EvalInt() override {
    // The two declarators run left to right, which fixes the order of the operands' side effects;
    // written as arguments of one call, their order would be left open.
    const std::int64_t a = FL.EvalInt(), b = FR.EvalInt();
    // An operand of kind Int can itself carry a larger number, such as a nested sum that outgrew
    // 32 bits, so the values are checked as well as the kinds before the narrow form is used.
    return zqIntOp(FOp, a, b, Fast == TzqFast::Int64 || !zqFits32(a) || !zqFits32(b));
  }
  double EvalFloat() override { return static_cast<double>(EvalInt()); }

private:
  TzqOp FOp;
  Operand FL, FR;
};

// Numbers with a float among them, or "/": +, -, *, / as floats.
class TzqFloatExpr final : public TzqExpr {
public:
  TzqFloatExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r) : FOp(op), FL(std::move(l)), FR(std::move(r)) {
    Fast = TzqFast::Float;
  }
  void Eval(Variant& out) override { out = Variant(EvalFloat()); }
  double EvalFloat() override {
    const double a = FL->EvalFloat(), b = FR->EvalFloat();
    switch (FOp) {
      case TzqOp::Plus: return a + b;
      case TzqOp::Minus: return a - b;
      case TzqOp::Mul: return a * b;
      // Only "/" is left here, since zqMakeOperator builds this node for the four arithmetic
      // operators alone. The division goes through zqFloatDiv, as it does in TzqBinaryExpr, so
      // both nodes treat a divisor of zero alike.
      default: return zqFloatDiv(a, b);
    }
  }
  // Goes through a Variant so that a float turns into an integer by the same rule as any other
  // value.
  std::int64_t EvalInt() override { return Variant(EvalFloat()).ToInt64(); }

private:
  TzqOp FOp;
  TzqExprPtr FL, FR;
};

// Comparisons of two numbers or two booleans.
class TzqCompareExpr final : public TzqExpr {
public:
  TzqCompareExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r) : FOp(op), FL(std::move(l)), FR(std::move(r)) {
    Fast = TzqFast::Bool;
    // Looking at the left side is enough for Booleans, because zqMakeOperator pairs a Boolean here
    // only with another Boolean.
    FInts = (IsInteger(FL->Fast) && IsInteger(FR->Fast)) || (FL->Fast == TzqFast::Bool);
    if (FInts) SetUpTest(*this, FOp, FL.Node(), FR.Node());
  }
  void Eval(Variant& out) override { out = Variant(EvalBool()); }
  bool EvalBool() override {
    if (FInts) {
      // Booleans are compared as 0 and 1, so False is less than True. As everywhere in these
      // nodes, the left operand is evaluated before the right.
      const std::int64_t a = FL.EvalInt(), b = FR.EvalInt();
      return zqCompareResult(FOp, a < b ? -1 : a > b ? 1 : 0);
    }
    const double a = FL->EvalFloat(), b = FR->EvalFloat();
    return zqCompareResult(FOp, a < b ? -1 : a > b ? 1 : 0);
  }
  std::int64_t EvalInt() override { return EvalBool() ? 1 : 0; }

private:
  TzqOp FOp;
  bool FInts;
  Operand FL, FR;
};

// and, or, xor of two booleans.
class TzqBoolExpr final : public TzqExpr {
public:
  TzqBoolExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r) : FOp(op), FL(std::move(l)), FR(std::move(r)) {
    Fast = TzqFast::Bool;
  }
  void Eval(Variant& out) override { out = Variant(EvalBool()); }
  bool EvalBool() override {
    const bool a = FL->EvalBool();
    switch (FOp) {
      case TzqOp::And: return a && FR->EvalBool();
      case TzqOp::Or: return a || FR->EvalBool();
      // An exclusive or depends on both sides, so here the right one is evaluated in every case.
      default: return a != FR->EvalBool();
    }
  }
  std::int64_t EvalInt() override { return EvalBool() ? 1 : 0; }

private:
  TzqOp FOp;
  TzqExprPtr FL, FR;
};

// A 32-bit integer variable plus or minus an integer constant (n - 1, i + 1): the commonest
// arithmetic of loops and recursions, read straight from the variable. Two 32-bit values
// cannot overflow the 64 bits the sum is taken in.
class TzqOffsetExpr final : public TzqExpr {
public:
  TzqOffsetExpr(TzqVariable& var, std::int64_t offset, TzqExprPtr left, TzqExprPtr right)
      : FVar(var), FOffset(offset), FLeft(std::move(left)), FRight(std::move(right)) {
    Fast = TzqFast::Int;
    // Reading a variable and adding a constant changes nothing, so an enclosing node may try this
    // one through TryInt and evaluate it again if that fails.
    Pure = true;
  }
  void Eval(Variant& out) override { out = zqIntValue(EvalInt()); }
  std::int64_t EvalInt() override { return FVar.RawInt() + FOffset; }
  double EvalFloat() override { return static_cast<double>(EvalInt()); }
  bool EvalBool() override { return EvalInt() != 0; }
  bool TryInt(std::int32_t& out) override {
    const std::int64_t v = EvalInt();
    if (!zqFits32(v)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  // With the variable at 2147483647, n + 1 gives 2147483648: it does not fit, so it leaves as a
  // 64-bit value and the method answers false.
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    const std::int64_t v = EvalInt();
    if (zqFits32(v)) {
      i = static_cast<std::int32_t>(v);
      return true;
    }
    out.Get() = Variant(v);
    return false;
  }

private:
  TzqVariable& FVar;
  std::int64_t FOffset;
  TzqExprPtr FLeft, FRight;  // the operands it stands for
};

// The variable and the offset when `left op right` is such an expression.
TzqVariable* OffsetOf(TzqOp op, const TzqExpr& left, TzqExpr& right, std::int64_t& offset) {
  if (op != TzqOp::Plus && op != TzqOp::Minus) return nullptr;
  TzqVariable* var = left.DirectVariable();
  std::int32_t constant;
  // The variable must be kept as a 32-bit integer by its declaration. A Variant that merely holds
  // one now could hold text at the next evaluation, and TzqOffsetExpr reads the raw integer
  // without asking.
  if (!var || var->StaticStore() != TzqVariable::TStore::Int32 || left.Fast != TzqFast::Int ||
      !right.IsConstant() || !right.TryInt(constant))
    return nullptr;
  // n - 1 becomes the offset -1. The constant is widened before it is negated, because the
  // negative of -2147483648 does not exist in 32 bits.
  offset = op == TzqOp::Plus ? std::int64_t{constant} : -std::int64_t{constant};
  return var;
}

bool IsArithmetic(TzqOp op) noexcept {
  return op == TzqOp::Plus || op == TzqOp::Minus || op == TzqOp::Mul || op == TzqOp::DivFloat;
}

bool IsIntOnly(TzqOp op) noexcept {
  return op == TzqOp::DivInt || op == TzqOp::Mod || op == TzqOp::Shl || op == TzqOp::Shr || op == TzqOp::And ||
         op == TzqOp::Or || op == TzqOp::Xor;
}

}  // namespace

// The order of the tests matters: the offset form comes first because TzqIntExpr would accept the
// same operands, and integer pairs are taken before floats, so that only "/" turns two integers
// into a float. A missing right operand means a unary operator.
TzqExprPtr zqMakeOperator(TzqOp op, TzqExprPtr left, TzqExprPtr right, bool shortCircuit) {
  if (!right) return std::make_unique<TzqUnaryExpr>(op, std::move(left));
  // Both kinds are read before the operands are moved into a node; afterwards the pointers are
  // empty.
  const TzqFast l = left->Fast, r = right->Fast;
  if (std::int64_t offset; TzqVariable* var = OffsetOf(op, *left, *right, offset))
    return std::make_unique<TzqOffsetExpr>(*var, offset, std::move(left), std::move(right));
  if (IsInteger(l) && IsInteger(r) && ((IsArithmetic(op) && op != TzqOp::DivFloat) || IsIntOnly(op)))
    return std::make_unique<TzqIntExpr>(op, std::move(left), std::move(right));
  if (IsNumber(l) && IsNumber(r) && IsArithmetic(op) && (l == TzqFast::Float || r == TzqFast::Float || op == TzqOp::DivFloat))
    return std::make_unique<TzqFloatExpr>(op, std::move(left), std::move(right));
  if (zqIsComparison(op) && ((IsNumber(l) && IsNumber(r)) || (l == TzqFast::Bool && r == TzqFast::Bool)))
    return std::make_unique<TzqCompareExpr>(op, std::move(left), std::move(right));
  if (l == TzqFast::Bool && r == TzqFast::Bool && (op == TzqOp::And || op == TzqOp::Or || op == TzqOp::Xor))
    return std::make_unique<TzqBoolExpr>(op, std::move(left), std::move(right));
  // Everything without a typed node ends here: text, Variants, mixed kinds, `in` and `is`. This
  // node finds out at each evaluation what its operands hold.
  return std::make_unique<TzqBinaryExpr>(op, std::move(left), std::move(right), shortCircuit);
}

// ---- designators -----------------------------------------------------------------------------

namespace {

[[noreturn]] void IndexOutOfRange() { throw EzqRuntimeError(std::string(SIndexOutOfRange), "ERangeError"); }

class TzqVariableDesignator final : public TzqDesignator {
public:
  explicit TzqVariableDesignator(TzqCustomVariable& item) : FItem(item) {
    auto* var = dynamic_cast<TzqVariable*>(&item);
    // A variable that may hold empty (a Result) is read as a value, never as a machine number.
    Pure = var && !var->OnGetVarValue && !var->MayBeEmpty();
    // Marks a Variant variable, whose content may move between Value and a machine integer at run
    // time; the readers below therefore ask Store() each time.
    if (Pure && var->Typ == fvtVariant && var->StaticStore() == TzqVariable::TStore::Value) FVariant = var;
    if (Pure) {
      // Set for every directly readable variable, also one whose store gives no Fast kind; a null
      // FVar sends all reads through GetValue.
      FVar = var;
      switch (var->StaticStore()) {
        case TzqVariable::TStore::Int32: Fast = TzqFast::Int; break;
        case TzqVariable::TStore::Int64: Fast = TzqFast::Int64; break;
        case TzqVariable::TStore::Bool: Fast = TzqFast::Bool; break;
        default: break;
      }
    }
  }
  void Eval(Variant& out) override {
    switch (Fast) {
      case TzqFast::Int: out = Variant(static_cast<std::int32_t>(FVar->RawInt())); return;
      case TzqFast::Int64: out = Variant(FVar->RawInt()); return;
      case TzqFast::Bool: out = Variant(FVar->RawBool()); return;
      default:
        // While Store() says Int32 the current content is the raw integer and not Value, so Value
        // may be copied only after this check. A variable that cannot be read directly goes
        // through GetValue.
        if (FVariant && FVariant->Store() == TzqVariable::TStore::Value) out = FVariant->Value;
        else if (FVariant && FVariant->Store() == TzqVariable::TStore::Int32)
          out = Variant(static_cast<std::int32_t>(FVariant->RawInt()));
        else out = FItem.GetValue();
        return;
    }
  }
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    if (FVar && FVar->StoredInt32(i)) return true;
    Eval(out.Get());
    return false;
  }
  bool TryInt(std::int32_t& out) override {
    if (Fast == TzqFast::Int || (FVariant && FVariant->Store() == TzqVariable::TStore::Int32)) {
      out = static_cast<std::int32_t>(FVar->RawInt());
      return true;
    }
    if (FVariant && FVariant->Store() == TzqVariable::TStore::Value && FVariant->Value.Kind() == VarKind::Integer) {
      out = FVariant->Value.ToInt();
      return true;
    }
    return false;
  }
  // A Fast kind is set only together with FVar, so the pointer needs no check of its own. A
  // Boolean is read as 0 or 1.
  std::int64_t EvalInt() override { return Fast != TzqFast::None ? FVar->RawInt() : TzqExpr::EvalInt(); }
  double EvalFloat() override {
    return Fast != TzqFast::None ? static_cast<double>(FVar->RawInt()) : TzqExpr::EvalFloat();
  }
  bool EvalBool() override { return Fast != TzqFast::None ? FVar->RawInt() != 0 : TzqExpr::EvalBool(); }
  void Write(const Variant& value) override { FItem.SetValue(value); }
  TzqVariable* PlainVariable() const noexcept override { return dynamic_cast<TzqVariable*>(&FItem); }
  // Null for a variable with a read handler or one that may be empty, so callers that read the
  // store directly cannot bypass either; PlainVariable answers such variables too.
  TzqVariable* DirectVariable() const noexcept override { return FVar; }
  void SetNeedResult(bool on) override { FItem.NeedResult = on; }

private:
  TzqCustomVariable& FItem;
  TzqVariable* FVar = nullptr;
  TzqVariable* FVariant = nullptr;  // a Variant variable read without the virtual call
};

class TzqStringDesignator final : public TzqDesignator {
public:
  TzqStringDesignator(TzqVariable& var, TzqExprPtr index) : FVar(var), FIndex(std::move(index)) {
    Typ = fvtChar;
  }
  void Eval(Variant& out) override {
    // The index comes first, because evaluating it can run script code that changes the text.
    const std::int64_t i = FIndex->EvalInt();
    // With a read handler the text exists only as its answer, which `read` keeps alive while
    // `text` refers to it.
    const std::string read = FVar.OnGetVarValue ? FVar.GetValue().ToString() : std::string();
    const std::string& text = FVar.OnGetVarValue ? read : FVar.RawText();
    size_t p = zqCharRange(text, i).first;
    out = Variant::FromChar(utf8::Next(text, p));
  }
  void Write(const Variant& value) override {
    const std::int64_t i = FIndex->EvalInt();
    std::string text = FVar.GetValue().ToString();
    const auto [from, to] = zqCharRange(text, i);
    // Replaces all bytes of the character, so the text may grow or shrink when the new one has
    // another length in UTF-8. An empty value removes the character.
    text.replace(from, to - from, value.ToString());
    FVar.SetValue(Variant(text));
  }

private:
  TzqVariable& FVar;
  TzqExprPtr FIndex;
};

class TzqArrayDesignator final : public TzqDesignator {
public:
  TzqArrayDesignator(TzqVariable& var, std::vector<TzqExprPtr> indexes) : FVar(var), FIndexes(std::move(indexes)) {}
  void Eval(Variant& out) override {
    std::array<std::int32_t, 3> idx{};
    // With more than three indexes none is evaluated: a read gives null and a write does nothing.
    if (!Indexes(idx)) {
      out = Variant::Null();
      return;
    }
    if (FVar.OnGetVarValue) {
      // The handler runs after the indexes, and its answer is kept in a local while the element is
      // taken from it.
      const Variant array = FVar.GetValue();
      out = Element(array).ArrayGet({idx.data(), FIndexes.size()});
      return;
    }
    out = Element(FVar.Value).ArrayGet({idx.data(), FIndexes.size()});
  }
  void Write(const Variant& value) override {
    std::array<std::int32_t, 3> idx{};
    if (!Indexes(idx)) return;
    if (!FVar.Value.IsArray()) throw EzqRuntimeError(std::string(SArrayRequired), "EVariantError");
    // The charge comes before the change, so if it raises, the array is still as it was. The array
    // check has to follow the indexes, since evaluating them may have assigned the variable.
    zqChargeArrayWrite(FVar.Value);
    FVar.Value.ArraySet({idx.data(), FIndexes.size()}, value);
  }

private:
  static const Variant& Element(const Variant& array) {
    if (!array.IsArray()) throw EzqRuntimeError(std::string(SArrayRequired), "EVariantError");
    return array;
  }
  bool Indexes(std::array<std::int32_t, 3>& idx) {
    if (FIndexes.size() > 3) return false;
    for (size_t i = 0; i < FIndexes.size(); ++i) {
      const std::int64_t v = FIndexes[i]->EvalInt();
      // Raised before the cast, which would cut 4294967296 down to 0 and quietly reach the wrong
      // element.
      if (!zqFits32(v)) IndexOutOfRange();
      idx[i] = static_cast<std::int32_t>(v);
    }
    return true;
  }
  TzqVariable& FVar;
  std::vector<TzqExprPtr> FIndexes;
};

// Arguments evaluated into a small buffer on the stack (recursion re-enters the same node);
// values are made only for arguments that are not 32-bit integers. Calls with many
// arguments keep them all as values on the heap.
class ArgBuffer {
public:
  // Up to kInline arguments live in raw memory inside the object, where a Variant exists only once
  // Emplace has built it. Beyond that the heap array holds finished Variants from the start.
  explicit ArgBuffer(size_t count) : FValues(Inline()) {
    if (count > kInline) [[unlikely]] {
      FHeap = std::make_unique<Variant[]>(count);
      FValues = FHeap.get();
    }
  }
  // Destroys just the slots that Emplace built. Each round clears the lowest set bit: with FBoxed
  // at 5, slots 0 and 2 go and slot 1, an integer, is left alone. This also holds when evaluating
  // a later argument raises.
  ~ArgBuffer() {
    if (!FHeap)
      for (std::uint64_t m = FBoxed; m; m &= m - 1) Inline()[std::countr_zero(m)].~Variant();
  }
  // FValues may point into the object itself, so a copy would refer to the slots of the original.
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  void Emplace(Variant&& value) {
    if (FHeap) {
      // Heap slots are already constructed and are assigned to, whereas an inline slot is raw
      // memory and needs placement new. The heap way sets no bits, so the number of arguments is
      // not bound by the width of the masks.
      FValues[FSize++] = std::move(value);
      return;
    }
    new (Inline() + FSize) Variant(std::move(value));
    // The bit is set only after the constructor has finished, so a slot whose construction failed
    // is not destroyed later.
    FBoxed |= std::uint64_t{1} << FSize++;
  }
  void EmplaceInt(std::int32_t v) {
    if (FHeap) {
      FValues[FSize++] = Variant(v);
      return;
    }
    FInts[FSize] = v;
    FMask |= std::uint64_t{1} << FSize++;
  }
  // Inline slots filled by EmplaceInt contain no Variant, so a reader of the span may touch only
  // the arguments that went through Emplace.
  std::span<Variant> Span() noexcept { return {FValues, FSize}; }
  // A set bit in the mask sends the reader to the integer at that position, a clear one to the
  // Variant.
  TzqArgs Args() noexcept { return {FValues, FInts, FSize, FMask}; }

private:
  static constexpr size_t kInline = 6;
  Variant* Inline() noexcept { return std::launder(reinterpret_cast<Variant*>(FInline)); }
  alignas(Variant) unsigned char FInline[kInline * sizeof(Variant)];
  std::int32_t FInts[kInline];
  std::uint64_t FMask = 0, FBoxed = 0;
  size_t FSize = 0;
  Variant* FValues;
  std::unique_ptr<Variant[]> FHeap;
};

class TzqCallDesignator final : public TzqDesignator {
public:
  TzqCallDesignator(TzqProcVariable& proc, std::vector<TzqExprPtr> args) : FProc(proc), FArgs(std::move(args)) {
    // The result of a call is no place to store into, so WriteBack passes over a call that was
    // given for a by-reference parameter.
    ReadOnly = true;
    // Arguments beyond the declared parameters keep the false set here and count as passed by
    // value.
    FByRef.resize(FArgs.size());
    for (size_t i = 0; i < FArgs.size() && i < proc.Count(); ++i)
      if (proc.Params(i).IsVarParam) FHasVarParams = FByRef[i] = true;
    // A function whose Result keeps a machine integer answers one, so that arithmetic on
    // its calls takes the typed operators (a Result never assigned reads as 0).
    if (const TzqVariable* r = proc.Result(); r && !r->OnGetVarValue) {
      if (r->StaticStore() == TzqVariable::TStore::Int32) Fast = TzqFast::Int;
      else if (r->StaticStore() == TzqVariable::TStore::Int64) Fast = TzqFast::Int64;
    }
    // An integer function of one integer: argument and result travel as machine integers.
    FIntArg = FArgs.size() == 1 && FArgs[0]->Fast == TzqFast::Int && proc.TakesIntArg();
  }
  void Eval(Variant& out) override {
    TzqValueSlot slot(out);
    if (std::int32_t i; EvalInt32(i, slot)) out = Variant(i);
  }
  std::int64_t EvalInt() override {
    if (FIntArg) return CallIntFunction(FProc, *FArgs[0]);
    return EvalIntSlow();
  }
  bool EvalInt32(std::int32_t& result, TzqValueSlot& out) override {
    if (FIntArg) {
      // Such a call always answers a 32-bit integer, so the slot is not touched.
      result = CallIntFunction(FProc, *FArgs[0]);
      return true;
    }
    return Call(result, out);
  }
  void Write(const Variant&) override {}
  // Lets Operand make the call without going through this node. The argument stays owned here and
  // is valid as long as the node is.
  TzqProcVariable* IntCall(TzqExpr*& arg) const noexcept override {
    if (!FIntArg) return nullptr;
    arg = FArgs[0].get();
    return &FProc;
  }

private:
  // Kept out of the integer path, so that it sets up no frame for values.
  [[gnu::noinline]] std::int64_t EvalIntSlow() {
    std::int32_t i;
    TzqValueSlot v;
    if (Call(i, v)) return i;
    return v.Get().ToInt64();
  }

  [[gnu::always_inline]] bool Call(std::int32_t& result, TzqValueSlot& out) {
    // By-reference parameters are kept out of the short way, because it has no buffer to write
    // back from.
    if (FArgs.size() == 1 && !FHasVarParams) return CallWithOne(result, out);
    const size_t count = FArgs.size();
    ArgBuffer buffer(count);
    for (size_t i = 0; i < count; ++i) {
      std::int32_t v;
      TzqValueSlot value;
      // Arguments are evaluated in written order, each once, and an integer goes without a Variant
      // unless the procedure may write to it.
      if (!FArgs[i]->EvalInt32(v, value)) buffer.Emplace(std::move(value.Get()));
      else if (FHasVarParams && FByRef[i]) buffer.Emplace(Variant(v));  // written back: it needs a Variant
      else buffer.EmplaceInt(v);
    }
    const bool isInt = Invoke(buffer.Args(), result, out);
    // What the procedure wrote is in the same Variants that were passed, so it is copied back only
    // after the call. If the call raises, the caller's variables are not written here.
    if (FHasVarParams) WriteBack(buffer.Span());
    return isInt;
  }

  // One argument, by value: the most common call, without an argument buffer.
  bool CallWithOne(std::int32_t& result, TzqValueSlot& out) {
    std::int32_t v;
    TzqValueSlot value;
    const bool isInt = FArgs[0]->EvalInt32(v, value);
    // The mask 1 marks argument 0 as an integer and 0 marks it as a value. Both locals outlive the
    // call, so passing their addresses is enough.
    return Invoke(isInt ? TzqArgs{nullptr, &v, 1, 1} : TzqArgs{&value.Get(), nullptr, 1, 0}, result, out);
  }

  bool Invoke(const TzqArgs& args, std::int32_t& result, TzqValueSlot& out) {
    return InvokeProc(FProc, args, result, out);
  }

  [[gnu::noinline]] void WriteBack(std::span<Variant> args) {
    // An argument that is no designator, such as x + 1, may still be given for a by-reference
    // parameter; what the procedure writes to it is dropped.
    for (size_t i = 0; i < FArgs.size() && i < FProc.Count(); ++i)
      if (FByRef[i])
        if (auto* target = dynamic_cast<TzqDesignator*>(FArgs[i].get()); target && !target->ReadOnly)
          target->Write(args[i]);
  }

  TzqProcVariable& FProc;
  std::vector<TzqExprPtr> FArgs;
  std::vector<bool> FByRef;
  bool FHasVarParams = false;
  bool FIntArg = false;  // TzqProcVariable::CallIntArg serves the call
};

}  // namespace

namespace {

// An element of a variable whose content is known only at run time. While the variable holds an
// array it is read and written in place; in all other cases FGeneral does the work.
class TzqVariantElementDesignator final : public TzqDesignator {
public:
  TzqVariantElementDesignator(TzqVariable& var, std::vector<TzqExprPtr> indexes, TzqDesignatorPtr general)
      : FVar(var), FIndexes(std::move(indexes)), FGeneral(std::move(general)) {}
  void Eval(Variant& out) override {
    // Decided before any index is evaluated, so nothing has run yet when FGeneral takes over.
    if (!Direct()) return FGeneral->Eval(out);
    std::array<std::int32_t, 3> idx{};
    const size_t n = Indexes(idx);
    out = Array().ArrayGet({idx.data(), n});
  }
  void Write(const Variant& value) override {
    // A read-only variable is left to the general way even when it holds an array, so that the
    // direct write cannot pass over that mark.
    if (FVar.IsReadOnly || !Direct()) return FGeneral->Write(value);
    std::array<std::int32_t, 3> idx{};
    const size_t n = Indexes(idx);
    // Array() checks once more that the variable still holds an array, and the write is charged
    // before ArraySet changes anything.
    zqChargeArrayWrite(Array());
    FVar.Value.ArraySet({idx.data(), n}, value);
  }
  void SetNeedResult(bool on) override { FGeneral->SetNeedResult(on); }

private:
  bool Direct() const { return !FVar.OnGetVarValue && FVar.Store() == TzqVariable::TStore::Value && FVar.Value.IsArray(); }
  // The array again after the indexes ran (they may have changed the variable).
  const Variant& Array() const {
    if (!FVar.Value.IsArray()) throw EzqRuntimeError(std::string(SArrayRequired), "EVariantError");
    return FVar.Value;
  }
  // The indexes as the array helper reads them: each value as an integer, a null one ending
  // the list; answers how many there are.
  size_t Indexes(std::array<std::int32_t, 3>& idx) {
    size_t n = 0;
    for (const TzqExprPtr& e : FIndexes) {
      TzqValueSlot slot;
      if (!e->EvalInt32(idx[n], slot)) {
        const Variant& v = slot.Get();
        // The indexes after a null are not evaluated: for [1, null, 2] the answer is 1 and only
        // the first index is used.
        if (v.IsNull()) break;
        idx[n] = v.ToInt();
      }
      ++n;
    }
    return n;
  }
  TzqVariable& FVar;
  std::vector<TzqExprPtr> FIndexes;
  TzqDesignatorPtr FGeneral;
};

}  // namespace

// `general` must stand for the same element, because each access goes to one node or the other
// depending on what the variable holds at that moment.
TzqDesignatorPtr zqMakeVariantElementDesignator(TzqVariable& var, std::vector<TzqExprPtr> indexes,
                                                TzqDesignatorPtr general) {
  return std::make_unique<TzqVariantElementDesignator>(var, std::move(indexes), std::move(general));
}

// The byte range of the character at a position counted from 1. In "aéb", position 2 skips one
// character and gives {1, 3}, since é takes two bytes; position 4 lies behind the last character
// and raises, as does any position in an empty text.
std::pair<size_t, size_t> zqCharRange(std::string_view text, std::int64_t index) {
  if (index < 1) IndexOutOfRange();
  const size_t from = utf8::ByteOffset(text, static_cast<size_t>(index - 1));
  if (from >= text.size()) IndexOutOfRange();
  size_t to = from;
  utf8::Next(text, to);
  return {from, to};
}

TzqDesignatorPtr zqMakeVariableDesignator(TzqCustomVariable& item) {
  return std::make_unique<TzqVariableDesignator>(item);
}
TzqDesignatorPtr zqMakeStringDesignator(TzqVariable& var, TzqExprPtr index) {
  return std::make_unique<TzqStringDesignator>(var, std::move(index));
}
TzqDesignatorPtr zqMakeArrayDesignator(TzqVariable& var, std::vector<TzqExprPtr> indexes) {
  return std::make_unique<TzqArrayDesignator>(var, std::move(indexes));
}
TzqDesignatorPtr zqMakeCallDesignator(TzqProcVariable& proc, std::vector<TzqExprPtr> args) {
  return std::make_unique<TzqCallDesignator>(proc, std::move(args));
}

// ---- the general designator ------------------------------------------------------------------

void TzqChainDesignator::Eval(Variant& out) { Process(nullptr, out); }

void TzqChainDesignator::Write(const Variant& value) {
  // Reading and writing share one walk through the chain; a write has no result to give, so the
  // value left over is dropped.
  Variant ignored;
  Process(&value, ignored);
}

// Walks the chain from left to right, and each item's value becomes the parent of the next. With
// `write` set, the earlier items are still read and only the last one is assigned. `previous` and
// `current` carry the variable and its value from item to item.
void TzqChainDesignator::Process(const Variant* write, Variant& out) {
  Variant current;
  TzqCustomVariable* previous = nullptr;
  for (size_t i = 0; i < Items.size(); ++i) {
    Item& item = Items[i];
    TzqCustomVariable& ref = *item.Ref;
    const bool last = i + 1 == Items.size();
    ArgBuffer buffer(item.Args.size());
    for (size_t a = 0; a < item.Args.size(); ++a) {
      Variant v;
      // A macro takes the text the caller wrote; an argument left out is its default value.
      if (ref.IsMacro && !item.Args[a]->Source.empty()) v = Variant(item.Args[a]->Source);
      else item.Args[a]->Eval(v);
      buffer.Emplace(std::move(v));
    }
    const std::span<Variant> args = buffer.Span();
    if (item.Proc) {
      // The procedure works on the buffer itself, so what it writes to its parameters is there for
      // the copying back below.
      current = item.Proc->Call(args);
    } else {
      if (TzqCustomHelper* helper = item.Helper) {
        // The helper must know its parent before its value is read or set, since the same helper
        // can serve other chains in between.
        helper->ParentRef = previous;
        helper->ParentValue = std::move(current);  // no second share of an array it writes to
        helper->Prog = &FScript;
      }
      // A variable with parameters receives them before its value is read or set. Arguments beyond
      // its parameter count are evaluated but not passed.
      for (size_t a = 0; a < args.size() && a < ref.Count(); ++a) ref.Params(a).SetValue(args[a]);
      if (write && last) {
        ref.SetValue(*write);
      } else {
        // Only the last item can go without a result, and only when the caller does not need one:
        // in a.b.c the values of a and b are always wanted, as the next item builds on them.
        ref.NeedResult = !(last && !FNeedResult);
        current = ref.GetValue();
      }
      // Brings the parameters back into the buffer, so that the loop below copies by-reference
      // arguments the same way for procedures and for other items.
      for (size_t a = 0; a < args.size() && a < ref.Count(); ++a) args[a] = ref.Params(a).GetValue();
    }
    // Copies back before the next item starts, so later items already see the changed variables.
    // Arguments that cannot be written to are passed over.
    for (size_t a = 0; a < item.Args.size() && a < ref.Count(); ++a)
      if (ref.Params(a).IsVarParam)
        if (auto* target = dynamic_cast<TzqDesignator*>(item.Args[a].get()); target && !target->ReadOnly)
          target->Write(args[a]);
    // Set last, because the helper of this item needed the one before it.
    previous = &ref;
  }
  out = std::move(current);
}

}  // namespace vqx
