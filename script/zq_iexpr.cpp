// Expression nodes: constants, sets, operators with their typed variants, and designators.

#include <algorithm>
#include <array>

#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_ihandles.h"
#include "script/zq_iprogram.h"

namespace vqx {

std::int64_t TzqExpr::EvalInt() {
  std::int32_t i;
  TzqValueSlot v;
  if (EvalInt32(i, v)) return i;
  return v.Get().ToInt64();
}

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
  if (Fast == TzqFast::Int || Fast == TzqFast::Int64 || Fast == TzqFast::Bool) FInt = FValue.ToInt64();
  if (Fast != TzqFast::None) FFloat = FValue.ToDouble();
  Pure = true;
}

// ---- sets ------------------------------------------------------------------------------------

void TzqSetExpr::Eval(Variant& out) {
  size_t n = 0;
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
      out.ArraySet({&i, 1}, Variant::Null());
      ++i;
      e.High->Eval(v);
      out.ArraySet({&i, 1}, v);
      ++i;
    }
  }
}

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

class TzqBinaryExpr final : public TzqExpr {
public:
  TzqBinaryExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r, bool shortCircuit)
      : FOp(op), FShort(shortCircuit && (op == TzqOp::And || op == TzqOp::Or)), FL(std::move(l)), FR(std::move(r)) {
    Pure = FL->Pure && FR->Pure && FOp != TzqOp::In;
  }
  bool TryInt(std::int32_t& out) override {
    std::int32_t a, b;
    if (!Pure || zqIsComparison(FOp) || FOp == TzqOp::DivFloat || !FL->TryInt(a) || !FR->TryInt(b)) return false;
    // Faults (division by zero) and results beyond 32 bits take the general way.
    if ((FOp == TzqOp::DivInt || FOp == TzqOp::Mod) && (b == 0 || b == -1)) return false;
    std::int64_t r;
    switch (FOp) {
      case TzqOp::Plus:
      case TzqOp::StrCat:
      case TzqOp::Minus:
      case TzqOp::Mul:
      case TzqOp::DivInt:
      case TzqOp::Mod:
      case TzqOp::And:
      case TzqOp::Or:
      case TzqOp::Xor:
      case TzqOp::Shl:
      case TzqOp::Shr: r = zqIntOp(FOp == TzqOp::StrCat ? TzqOp::Plus : FOp, a, b, false); break;
      default: return false;
    }
    if (!zqFits32(r)) return false;
    out = static_cast<std::int32_t>(r);
    return true;
  }
  void Eval(Variant& out) override {
    TzqValueSlot slot(out);
    if (std::int32_t r; EvalInt32(r, slot)) out = Variant(r);
  }
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    if (Pure && TryInt(i)) return true;
    if (FShort || FOp == TzqOp::In || FOp == TzqOp::Is) {
      EvalGeneral(out.Get());
      return false;
    }
    // Both operands integers: the operation without Variants.
    std::int32_t x, y;
    TzqValueSlot a, b;
    const bool intA = FL->EvalInt32(x, a);
    const bool intB = FR->EvalInt32(y, b);
    if (intA && intB) {
      if (zqIsComparison(FOp)) {
        out.Get() = Variant(zqCompareResult(FOp, x < y ? -1 : x > y ? 1 : 0));
        return false;
      }
      if (FOp == TzqOp::DivFloat) {
        out.Get() = Variant(zqFloatDiv(x, y));
        return false;
      }
      const std::int64_t r = zqIntOp(FOp == TzqOp::StrCat ? TzqOp::Plus : FOp, x, y, false);
      if (zqFits32(r)) {
        i = static_cast<std::int32_t>(r);
        return true;
      }
      out.Get() = Variant(r);
      return false;
    }
    if (intA) a.Get() = Variant(x);
    if (intB) b.Get() = Variant(y);
    zqBinaryOp(FOp, a.Get(), b.Get(), out.Get());
    return false;
  }

private:
  void EvalGeneral(Variant& out) {
    Variant a;
    FL->Eval(a);
    if (FShort && a.Kind() == VarKind::Boolean && a.ToBool() == (FOp == TzqOp::Or)) {
      out = std::move(a);
      return;
    }
    if (FOp == TzqOp::In) {
      if (auto* set = dynamic_cast<TzqSetExpr*>(FR.get())) {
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
    if (FShort && a.Kind() == VarKind::Boolean) {
      out = std::move(b);
      return;
    }
    zqBinaryOp(FOp, a, b, out);
  }

public:
  bool EvalBool() override {
    if (!zqIsComparison(FOp)) return TzqExpr::EvalBool();
    std::int32_t x, y;
    TzqValueSlot a, b;
    const bool intA = FL->EvalInt32(x, a);
    const bool intB = FR->EvalInt32(y, b);
    if (intA && intB) return zqCompareResult(FOp, x < y ? -1 : x > y ? 1 : 0);
    if (intA) a.Get() = Variant(x);
    if (intB) b.Get() = Variant(y);
    return zqCompareResult(FOp, zqCompareValues(a.Get(), b.Get()));
  }

private:
  TzqOp FOp;
  bool FShort;
  TzqExprPtr FL, FR;
};

class TzqUnaryExpr final : public TzqExpr {
public:
  TzqUnaryExpr(TzqOp op, TzqExprPtr operand) : FOp(op), FA(std::move(operand)) {
    if (FOp == TzqOp::Not && FA->Fast == TzqFast::Bool) Fast = TzqFast::Bool;
    else if (FA->Fast == TzqFast::Int64) Fast = TzqFast::Int64;
    else if (FA->Fast == TzqFast::Int) Fast = TzqFast::Int;
    else if (FOp == TzqOp::UnMinus && FA->Fast == TzqFast::Float) Fast = TzqFast::Float;
  }
  void Eval(Variant& out) override {
    switch (Fast) {
      case TzqFast::Bool: out = Variant(EvalBool()); return;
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
    return zqIntOp(TzqOp::Minus, 0, v, true);
  }
  double EvalFloat() override {
    if (Fast == TzqFast::Float) return -FA->EvalFloat();
    if (IsInteger(Fast)) return static_cast<double>(EvalInt());
    return TzqExpr::EvalFloat();
  }
  bool EvalBool() override { return Fast == TzqFast::Bool ? !FA->EvalBool() : TzqExpr::EvalBool(); }

private:
  TzqOp FOp;
  TzqExprPtr FA;
};

// Both operands integers: +, -, *, div, mod, and, or, xor, shl, shr.
class TzqIntExpr final : public TzqExpr {
public:
  TzqIntExpr(TzqOp op, TzqExprPtr l, TzqExprPtr r) : FOp(op), FL(std::move(l)), FR(std::move(r)) {
    Fast = FL->Fast == TzqFast::Int64 || FR->Fast == TzqFast::Int64 ? TzqFast::Int64 : TzqFast::Int;
  }
  void Eval(Variant& out) override {
    const std::int64_t v = EvalInt();
    out = Fast == TzqFast::Int64 ? Variant(v) : zqIntValue(v);
  }
  bool EvalInt32(std::int32_t& i, TzqValueSlot& out) override {
    const std::int64_t v = EvalInt();
    if (Fast == TzqFast::Int && zqFits32(v)) {
      i = static_cast<std::int32_t>(v);
      return true;
    }
    out.Get() = Fast == TzqFast::Int64 ? Variant(v) : zqIntValue(v);
    return false;
  }
  std::int64_t EvalInt() override {
    const std::int64_t a = FL->EvalInt(), b = FR->EvalInt();
    return zqIntOp(FOp, a, b, Fast == TzqFast::Int64 || !zqFits32(a) || !zqFits32(b));
  }
  double EvalFloat() override { return static_cast<double>(EvalInt()); }

private:
  TzqOp FOp;
  TzqExprPtr FL, FR;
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
      default: return zqFloatDiv(a, b);
    }
  }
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
    FInts = (IsInteger(FL->Fast) && IsInteger(FR->Fast)) || (FL->Fast == TzqFast::Bool);
  }
  void Eval(Variant& out) override { out = Variant(EvalBool()); }
  bool EvalBool() override {
    if (FInts) {
      const std::int64_t a = FL->EvalInt(), b = FR->EvalInt();
      return zqCompareResult(FOp, a < b ? -1 : a > b ? 1 : 0);
    }
    const double a = FL->EvalFloat(), b = FR->EvalFloat();
    return zqCompareResult(FOp, a < b ? -1 : a > b ? 1 : 0);
  }
  std::int64_t EvalInt() override { return EvalBool() ? 1 : 0; }

private:
  TzqOp FOp;
  bool FInts;
  TzqExprPtr FL, FR;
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
      default: return a != FR->EvalBool();
    }
  }
  std::int64_t EvalInt() override { return EvalBool() ? 1 : 0; }

private:
  TzqOp FOp;
  TzqExprPtr FL, FR;
};

bool IsArithmetic(TzqOp op) noexcept {
  return op == TzqOp::Plus || op == TzqOp::Minus || op == TzqOp::Mul || op == TzqOp::DivFloat;
}

bool IsIntOnly(TzqOp op) noexcept {
  return op == TzqOp::DivInt || op == TzqOp::Mod || op == TzqOp::Shl || op == TzqOp::Shr || op == TzqOp::And ||
         op == TzqOp::Or || op == TzqOp::Xor;
}

}  // namespace

TzqExprPtr zqMakeOperator(TzqOp op, TzqExprPtr left, TzqExprPtr right, bool shortCircuit) {
  if (!right) return std::make_unique<TzqUnaryExpr>(op, std::move(left));
  const TzqFast l = left->Fast, r = right->Fast;
  if (IsInteger(l) && IsInteger(r) && ((IsArithmetic(op) && op != TzqOp::DivFloat) || IsIntOnly(op)))
    return std::make_unique<TzqIntExpr>(op, std::move(left), std::move(right));
  if (IsNumber(l) && IsNumber(r) && IsArithmetic(op) && (l == TzqFast::Float || r == TzqFast::Float || op == TzqOp::DivFloat))
    return std::make_unique<TzqFloatExpr>(op, std::move(left), std::move(right));
  if (zqIsComparison(op) && ((IsNumber(l) && IsNumber(r)) || (l == TzqFast::Bool && r == TzqFast::Bool)))
    return std::make_unique<TzqCompareExpr>(op, std::move(left), std::move(right));
  if (l == TzqFast::Bool && r == TzqFast::Bool && (op == TzqOp::And || op == TzqOp::Or || op == TzqOp::Xor))
    return std::make_unique<TzqBoolExpr>(op, std::move(left), std::move(right));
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
    if (Pure && var->Typ == fvtVariant && var->StaticStore() == TzqVariable::TStore::Value) FVariant = var;
    if (Pure) {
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
  std::int64_t EvalInt() override { return Fast != TzqFast::None ? FVar->RawInt() : TzqExpr::EvalInt(); }
  double EvalFloat() override {
    return Fast != TzqFast::None ? static_cast<double>(FVar->RawInt()) : TzqExpr::EvalFloat();
  }
  bool EvalBool() override { return Fast != TzqFast::None ? FVar->RawInt() != 0 : TzqExpr::EvalBool(); }
  void Write(const Variant& value) override { FItem.SetValue(value); }
  TzqVariable* PlainVariable() const noexcept override { return dynamic_cast<TzqVariable*>(&FItem); }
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
    const std::int64_t i = FIndex->EvalInt();
    const std::string read = FVar.OnGetVarValue ? FVar.GetValue().ToString() : std::string();
    const std::string& text = FVar.OnGetVarValue ? read : FVar.RawText();
    size_t p = zqCharRange(text, i).first;
    out = Variant::FromChar(utf8::Next(text, p));
  }
  void Write(const Variant& value) override {
    const std::int64_t i = FIndex->EvalInt();
    std::string text = FVar.GetValue().ToString();
    const auto [from, to] = zqCharRange(text, i);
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
    if (!Indexes(idx)) {
      out = Variant::Null();
      return;
    }
    if (FVar.OnGetVarValue) {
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
      if (!zqFits32(v)) IndexOutOfRange();
      idx[i] = static_cast<std::int32_t>(v);
    }
    return true;
  }
  TzqVariable& FVar;
  std::vector<TzqExprPtr> FIndexes;
};

// Arguments evaluated into a small buffer on the stack (recursion re-enters the same node);
// values are made as they are added, and integers need none.
class ArgBuffer {
public:
  explicit ArgBuffer(size_t capacity) {
    if (capacity > kInline) FHeap.reserve(capacity);
  }
  ~ArgBuffer() {
    if (FHeap.capacity() == 0)
      for (size_t i = 0; i < FSize; ++i)
        if (((FMask >> i) & 1) == 0) Inline()[i].~Variant();
  }
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  void Emplace(Variant&& value) {
    if (FHeap.capacity() > 0) FHeap.push_back(std::move(value));
    else new (Inline() + FSize) Variant(std::move(value));
    ++FSize;
  }
  void EmplaceInt(std::int32_t v) {
    if (FHeap.capacity() > 0) {
      FHeap.emplace_back(v);
    } else {
      FInts[FSize] = v;
      FMask |= std::uint64_t{1} << FSize;
    }
    ++FSize;
  }
  std::span<Variant> Span() noexcept { return {FHeap.capacity() > 0 ? FHeap.data() : Inline(), FSize}; }
  TzqArgs Args() noexcept { return {FHeap.capacity() > 0 ? FHeap.data() : Inline(), FInts, FSize, FMask}; }

private:
  static constexpr size_t kInline = 6;
  Variant* Inline() noexcept { return std::launder(reinterpret_cast<Variant*>(FInline)); }
  alignas(Variant) unsigned char FInline[kInline * sizeof(Variant)];
  std::int32_t FInts[kInline];
  std::uint64_t FMask = 0;
  std::vector<Variant> FHeap;
  size_t FSize = 0;
};

class TzqCallDesignator final : public TzqDesignator {
public:
  TzqCallDesignator(TzqProcVariable& proc, std::vector<TzqExprPtr> args) : FProc(proc), FArgs(std::move(args)) {
    ReadOnly = true;
    FByRef.resize(FArgs.size());
    for (size_t i = 0; i < FArgs.size() && i < proc.Count(); ++i)
      if (proc.Params(i).IsVarParam) FHasVarParams = FByRef[i] = true;
  }
  void Eval(Variant& out) override {
    TzqValueSlot slot(out);
    if (std::int32_t i; EvalInt32(i, slot)) out = Variant(i);
  }
  bool EvalInt32(std::int32_t& result, TzqValueSlot& out) override {
    ArgBuffer buffer(FArgs.size());
    for (size_t i = 0; i < FArgs.size(); ++i) {
      std::int32_t v;
      TzqValueSlot value;
      if (!FArgs[i]->EvalInt32(v, value)) buffer.Emplace(std::move(value.Get()));
      else if (FByRef[i]) buffer.Emplace(Variant(v));  // written back: it needs a Variant
      else buffer.EmplaceInt(v);
    }
    // Expressions run inside a running program, except when the host reads one directly.
    TzqRunState* running = zqCurrentRun();
    const bool isInt = running ? FProc.CallInRun(*running, buffer.Args(), result, out)
                               : FProc.CallInt(buffer.Args(), result, out);
    const std::span<Variant> args = buffer.Span();
    if (FHasVarParams)
      for (size_t i = 0; i < FArgs.size() && i < FProc.Count(); ++i)
        if (FProc.Params(i).IsVarParam)
          if (auto* target = dynamic_cast<TzqDesignator*>(FArgs[i].get()); target && !target->ReadOnly)
            target->Write(args[i]);
    return isInt;
  }
  void Write(const Variant&) override {}

private:
  TzqProcVariable& FProc;
  std::vector<TzqExprPtr> FArgs;
  std::vector<bool> FByRef;
  bool FHasVarParams = false;
};

}  // namespace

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
  Variant ignored;
  Process(&value, ignored);
}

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
      if (ref.IsMacro) v = Variant(item.Args[a]->Source);
      else item.Args[a]->Eval(v);
      buffer.Emplace(std::move(v));
    }
    const std::span<Variant> args = buffer.Span();
    if (item.Proc) {
      current = item.Proc->Call(args);
    } else {
      if (TzqCustomHelper* helper = item.Helper) {
        helper->ParentRef = previous;
        helper->ParentValue = current;
        helper->Prog = &FScript;
      }
      for (size_t a = 0; a < args.size() && a < ref.Count(); ++a) ref.Params(a).SetValue(args[a]);
      if (write && last) {
        ref.SetValue(*write);
      } else {
        ref.NeedResult = !(last && !FNeedResult);
        current = ref.GetValue();
      }
      for (size_t a = 0; a < args.size() && a < ref.Count(); ++a) args[a] = ref.Params(a).GetValue();
    }
    for (size_t a = 0; a < item.Args.size() && a < ref.Count(); ++a)
      if (ref.Params(a).IsVarParam)
        if (auto* target = dynamic_cast<TzqDesignator*>(item.Args[a].get()); target && !target->ReadOnly)
          target->Write(args[a]);
    previous = &ref;
  }
  out = std::move(current);
}

}  // namespace vqx
