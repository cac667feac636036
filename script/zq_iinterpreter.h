#pragma once
// TzqScript and its program items. A script compiles its text (in one of the registered
// languages) into program items and statements, then runs the statements, calls its procedures
// by name or evaluates single expressions. Names are resolved when compiling; running does no
// symbol lookup. Values are Variants; object references in values are component serials,
// checked on every use (see zq_ihandles.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/vqxStringList.h"
#include "base/vqxVariant.h"
#include "script/zq_iilparser.h"

namespace vqx {

class ClassInfo;
class Persistent;
class TComponent;
class TzqClassVariable;
class TzqScript;
class TzqStmtList;
class TzqMethodHelper;
struct TzqRunState;

// Declared kinds, in the engine's order.
enum TzqVarType : std::uint8_t {
  fvtInt, fvtBool, fvtFloat, fvtChar, fvtString, fvtClass, fvtArray, fvtVariant, fvtEnum, fvtConstructor, fvtInt64,
};

// The name used in messages: "Integer", "Boolean", "Extended", "Char", "String", the type
// name for classes and enumerations, "Array", "Int64", else "Variant".
std::string zqFullTypeName(TzqVarType typ, std::string_view typeName);

// Callbacks of the host.
using TzqGetVarValueEvent = std::function<Variant(const std::string& name, TzqVarType typ, const Variant& old)>;
using TzqRunLineEvent = std::function<void(TzqScript& script, const std::string& unit, const std::string& pos)>;
// A host function or method: reads its arguments through caller.Params(i) and answers the
// result (null for procedures). Writing a by-reference parameter returns the value.
using TzqCallMethodNewEvent = std::function<Variant(TzqMethodHelper& caller)>;
// The same with the arguments as an in/out array, one element per parameter (for index-property
// writes one more at the end holding the value); by-reference parameters take back their
// elements. `name` is the upper-case member name (see TzqMethodHelper::CallName).
using TzqCallMethodEvent = std::function<Variant(Persistent* instance, const ClassInfo* cls, const std::string& name,
                                                 std::span<Variant> args)>;

// Either kind of handler; registrations take both and keep the kind they were given.
struct TzqMethodHandler {
  TzqMethodHandler() = default;
  TzqMethodHandler(std::nullptr_t) {}
  template <class F>
    requires(std::is_invocable_r_v<Variant, F&, TzqMethodHelper&> ||
             std::is_invocable_r_v<Variant, F&, Persistent*, const ClassInfo*, const std::string&, std::span<Variant>>)
  TzqMethodHandler(F f) {
    if constexpr (std::is_invocable_r_v<Variant, F&, TzqMethodHelper&>) OnCallNew = std::move(f);
    else OnCall = std::move(f);
  }
  TzqCallMethodNewEvent OnCallNew;
  TzqCallMethodEvent OnCall;
};

class TzqParamItem;

// The arguments of a call: argument i is Ints[i] when bit i of IntMask is set (no Variant is
// made for it), else Values[i].
struct TzqArgs {
  Variant* Values = nullptr;
  const std::int32_t* Ints = nullptr;
  size_t Count = 0;
  std::uint64_t IntMask = 0;
  bool IsInt(size_t i) const noexcept { return i < 64 && ((IntMask >> i) & 1) != 0; }
};

// Where an evaluation puts a value that is not a 32-bit integer: the caller's Variant, or
// one made only when it is needed, so that integers travel without constructing one.
class TzqValueSlot {
public:
  TzqValueSlot() noexcept = default;
  explicit TzqValueSlot(Variant& target) noexcept : FPtr(&target) {}
  ~TzqValueSlot() {
    if (FOwn) FPtr->~Variant();
  }
  TzqValueSlot(const TzqValueSlot&) = delete;
  TzqValueSlot& operator=(const TzqValueSlot&) = delete;
  Variant& Get() noexcept {
    if (!FPtr) {
      FPtr = new (FRaw) Variant();
      FOwn = true;
    }
    return *FPtr;
  }

private:
  alignas(Variant) unsigned char FRaw[sizeof(Variant)];
  Variant* FPtr = nullptr;
  bool FOwn = false;
};

// The root of all program items. Reading and writing go through GetValue and SetValue.
class TzqCustomVariable {
public:
  TzqCustomVariable(std::string name, TzqVarType typ, std::string typeName);
  virtual ~TzqCustomVariable();
  TzqCustomVariable(const TzqCustomVariable&) = delete;
  TzqCustomVariable& operator=(const TzqCustomVariable&) = delete;

  virtual Variant GetValue();
  // Ignored on read-only items.
  virtual void SetValue(const Variant& value);

  // Parameters (procedures, functions, helpers), in order.
  size_t Count() const noexcept { return FParams.size(); }
  TzqParamItem& Params(size_t i) const { return *FParams.at(i); }
  TzqParamItem& AddParam(std::unique_ptr<TzqParamItem> param);
  size_t RequiredCount() const noexcept;

  const void* AddedBy = nullptr;
  bool IsMacro = false;
  bool IsReadOnly = false;
  std::string Name;
  bool NeedResult = true;
  TzqCustomVariable* RefItem = nullptr;
  std::string SourcePos;
  std::string SourceUnit;
  TzqVarType Typ;
  std::string TypeName;
  Variant Value;  // storage of the base read and write; null after creation
  TzqGetVarValueEvent OnGetVarValue;

private:
  std::vector<std::unique_ptr<TzqParamItem>> FParams;
};

// Typed storage: writing converts to the declared kind (integer, boolean, float with
// date-times kept, string, character, 64-bit integer; other kinds stored unchanged); reading
// asks OnGetVarValue first when set and takes its answer unless it is null. Strings and
// characters are kept as text, so appending to a string variable does not copy it.
class TzqVariable : public TzqCustomVariable {
public:
  // The stores that hold a Variant or text come last (see Save).
  enum class TStore : std::uint8_t { Int32, Int64, Bool, Float, Value, Text };

  TzqVariable(std::string name, TzqVarType typ, std::string typeName);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  // The declared initial value: 0, false, empty text, or null for the other kinds.
  void Reset();
  // Where the value is now: a Variant variable keeps integers and appended text in typed
  // fields too, switching as values of other kinds arrive.
  TStore Store() const noexcept { return FRaw.Store; }
  // Where the declared kind keeps its value; fixed for the variable's life.
  TStore StaticStore() const noexcept { return FStaticStore; }

  // Direct access for the interpreter's typed paths (no conversion, no callback).
  std::int64_t RawInt() const noexcept { return FRaw.Int; }
  void SetRawInt(std::int64_t v) noexcept {
    FRaw.Int = v;
    FRaw.Unset = false;
  }
  bool RawUnset() const noexcept { return FRaw.Unset; }

  // Where the value is now and its machine fields.
  struct TRaw {
    TStore Store;
    bool Unset = false;  // holds empty
    bool IsDate = false;
    std::int64_t Int = 0;
    double Float = 0;
  };
  // A local saved around a recursive call: its TRaw as one block; the text or value itself,
  // when it holds one, goes to a separate stack.
  struct TSaved {
    TRaw Raw;
    bool Heavy() const noexcept { return !Raw.Unset && Raw.Store >= TStore::Value; }
  };
  void Save(TSaved& s, std::vector<Variant>& heavy) const {
    s.Raw = FRaw;
    if (s.Heavy()) [[unlikely]] SaveHeavy(heavy);
  }
  // Puts back what Save took; `heavy` is its text or value when it took one.
  void Restore(const TSaved& s, Variant* heavy) {
    if (FRaw.Store == TStore::Text || s.Heavy()) [[unlikely]] RestoreHeavy(s, heavy);
    FRaw = s.Raw;
  }
  // A light store (integer, boolean, float) is one the variable never leaves: its value is
  // the machine fields alone, saved and put back without looking at the store.
  bool LightStore() const noexcept { return FStaticStore <= TStore::Float; }
  // An integer store (integer, 64-bit integer, boolean): its value is the integer field and
  // whether it holds nothing.
  bool IntStore() const noexcept { return FStaticStore <= TStore::Bool; }
  void SaveInt(TSaved& s) const noexcept {
    s.Raw.Unset = FRaw.Unset;
    s.Raw.Int = FRaw.Int;
  }
  void RestoreInt(const TSaved& s) noexcept {
    FRaw.Unset = s.Raw.Unset;
    FRaw.Int = s.Raw.Int;
  }
  void SaveLight(TSaved& s) const noexcept {
    s.Raw.Unset = FRaw.Unset;
    s.Raw.IsDate = FRaw.IsDate;
    s.Raw.Int = FRaw.Int;
    s.Raw.Float = FRaw.Float;
  }
  void RestoreLight(const TSaved& s) noexcept {
    FRaw.Unset = s.Raw.Unset;
    FRaw.IsDate = s.Raw.IsDate;
    FRaw.Int = s.Raw.Int;
    FRaw.Float = s.Raw.Float;
  }
  bool RawBool() const noexcept { return FRaw.Int != 0; }
  std::string& RawText() noexcept { return FText; }
  // The stored value, without the callback.
  Variant Stored() const;
  // Stores a value without the declared-kind conversion (for-loop variables, saved locals).
  void SetDirect(const Variant& value);
  // The variable may also hold nothing yet (a function's Result until it is assigned), which
  // reads as its type's zero value (0, False, an empty string, nil), as a declared variable
  // starts, or as empty for the kinds without one.
  void AllowEmpty() noexcept { FMayBeEmpty = true; }
  bool MayBeEmpty() const noexcept { return FMayBeEmpty; }
  // Writes a 32-bit value to an Int32 store, raising for values that do not fit.
  void SetInt32Checked(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) [[unlikely]] {
      SetInt32Wide(v);
      return;
    }
    FRaw.Int = v;
    FRaw.Unset = false;
  }
  // True with the value when it is a 32-bit integer (a Variant of kind Integer).
  bool StoredInt32(std::int32_t& i) const noexcept {
    if (FRaw.Unset) return false;
    if (FRaw.Store == TStore::Int32) {
      i = static_cast<std::int32_t>(FRaw.Int);
      return true;
    }
    if (FRaw.Store == TStore::Value && Value.Kind() == VarKind::Integer) {
      i = Value.ToInt();
      return true;
    }
    return false;
  }
  // Writes a 32-bit integer as SetDirect would, without a Variant where the store allows.
  void SetInt32(std::int32_t i) {
    if (FStaticStore == TStore::Int32 || (FStaticStore == TStore::Value && Typ == fvtVariant)) {
      if (FRaw.Store == TStore::Text) [[unlikely]] FText.clear();
      FRaw.Store = TStore::Int32;
      FRaw.Int = i;
      FRaw.Unset = false;
      return;
    }
    SetDirect(Variant(i));
  }
  // A Result at the start of a call: holding nothing yet (see AllowEmpty).
  void ClearResult() {
    if (!FMayBeEmpty) [[unlikely]] {
      SetEmpty();
      return;
    }
    // Typed paths read 0, which is what an empty left operand counts as.
    FRaw.Unset = true;
    FRaw.Int = 0;
    if (FRaw.Store == TStore::Text) FText.clear();
  }
  // ClearResult for a Result of an integer store (TzqProcVariable::CallIntArg).
  void ClearIntResult() noexcept {
    FRaw.Unset = true;
    FRaw.Int = 0;
  }
  // Appends to the text in place when the variable holds text and `value` is text (any value
  // with `anyKind`); false, changing nothing, otherwise.
  bool AppendText(const Variant& value, bool anyKind);

private:
  [[gnu::noinline]] void SetEmpty();
  Variant UnsetValue() const;
  void SetInt32Wide(std::int64_t v);
  void SaveHeavy(std::vector<Variant>& heavy) const;
  void RestoreHeavy(const TSaved& s, Variant* heavy);

  TRaw FRaw;
  TStore FStaticStore;
  bool FMayBeEmpty = false;
  std::string FText;
};

class TzqParamItem : public TzqVariable {
public:
  TzqParamItem(std::string name, TzqVarType typ, std::string typeName, bool isVarParam, bool isOptional,
               Variant defValue);
  Variant DefValue;
  bool IsOptional;
  bool IsVarParam;
};

// A named type; Typ is the kind the name stands for.
class TzqTypeVariable : public TzqCustomVariable {
public:
  using TzqCustomVariable::TzqCustomVariable;
};

// A script procedure or function with its own local program. Locals keep their values between
// calls (unless ClearLocalVars); a recursive call saves and restores them.
class TzqProcVariable : public TzqCustomVariable {
public:
  TzqProcVariable(std::string name, TzqVarType typ, std::string typeName, bool isFunc, TzqScript& parent);
  ~TzqProcVariable() override;

  // Reading calls the procedure with the parameters' current values.
  Variant GetValue() override;

  TzqScript& Prog() const noexcept { return *FProg; }
  bool IsFunc() const noexcept { return FIsFunc; }
  bool Executing() const noexcept { return FExecuting; }
  TzqVariable* Result() const noexcept { return FResult; }

  // Runs the body. `args` are assigned to the parameters first; afterwards by-reference
  // parameters' values are copied back into `args`.
  Variant Call(std::span<Variant> args);
  // As Call; true with the result in `i` when it is a 32-bit integer, else false with it in
  // `out` (integers travel without a Variant). By-reference arguments must be Values.
  bool CallInt(const TzqArgs& args, std::int32_t& i, TzqValueSlot& out);
  // As CallInt, from inside the running program whose state is given.
  bool CallInRun(TzqRunState& state, const TzqArgs& args, std::int32_t& i, TzqValueSlot& out) {
    return CallIn(state, args, i, out);
  }
  // Whether CallIntArg may call this procedure: a function of one parameter, both kept as
  // 32-bit integers, with no host callback on its Result (the shape of most recursive
  // helpers). Fixed once the declaration has been compiled.
  bool TakesIntArg() const noexcept;
  // As CallInRun for such a function with its argument: the result is its Result's
  // integer, 0 when it was never assigned (what reading it gives).
  std::int32_t CallIntArg(TzqRunState& state, std::int32_t arg);

  // Set up by the compiler: the Result variable, and the locals saved around a recursive call.
  void SetResult(TzqVariable& result);
  void CollectLocals();

private:
  template <bool kLightOnly>
  class Frame;
  void Enter(TzqRunState& state);
  void BeginBody();
  bool CallIn(TzqRunState& state, const TzqArgs& args, std::int32_t& i, TzqValueSlot& out);
  [[gnu::noinline]] std::int32_t CallIntArgWithValues(TzqRunState& state, std::int32_t arg);
  template <bool kLightOnly>
  void SaveLocals();
  template <bool kLightOnly>
  void RestoreLocals(size_t saved, size_t heavy);
  [[gnu::noinline]] void GrowSaved(size_t n);

  std::unique_ptr<TzqScript> FProg;
  TzqScript* FMain;  // the main program among the enclosing scripts
  bool FIsFunc;
  bool FExecuting = false;
  bool FHasVarParams = false;
  bool FCollected = false;  // FParamList and FLocals are filled
  bool FLightLocals = false;  // every local has a light store (TzqVariable::LightStore)
  bool FIntLocals = false;    // every local has an integer store (TzqVariable::IntStore)
  TzqVariable* FResult = nullptr;
  TzqStmtList* FBody = nullptr;  // the local program's statements
  // The parameters in order, and every variable of the local program (parameters too).
  std::vector<TzqParamItem*> FParamList;
  std::vector<TzqVariable*> FLocals;
  // The stacks of saved locals: one record per local (FSavedTop in use), and the texts and
  // values they held.
  std::unique_ptr<TzqVariable::TSaved[]> FSaved;
  size_t FSavedTop = 0, FSavedCapacity = 0;
  std::vector<Variant> FSavedHeavy;
};

// Members evaluated on a parent value: the item before it in a designator and that item's
// value.
class TzqCustomHelper : public TzqCustomVariable {
public:
  using TzqCustomVariable::TzqCustomVariable;
  TzqCustomVariable* ParentRef = nullptr;
  Variant ParentValue;
  TzqScript* Prog = nullptr;
};

// A host function (no parent) or method: its handler reads Params and answers the result.
// An index method (an index property) is also written: its handler then runs with IsSetting
// and the value to set in SetVal (OnCallNew), or with the value after the indexes (OnCall).
class TzqMethodHelper : public TzqCustomHelper {
public:
  TzqMethodHelper(std::string name, TzqVarType typ, std::string typeName, TzqMethodHandler handler);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  // The host object the method runs on: ParentValue as an object of ClassRef (a component or a
  // nested object), null for global functions and constructors. Members of a class are never
  // called on nil ("Object reference is nil"); a freed object raises.
  Persistent* Instance() const;
  // The upper-case name, followed by ".GET" or ".SET" for index methods.
  std::string CallName() const;

  std::string Category;
  std::string Description;
  std::string Syntax;  // the declaration text
  const ClassInfo* ClassRef = nullptr;
  bool IndexMethod = false;
  bool IsSetting = false;
  Variant SetVal;
  TzqCallMethodNewEvent OnCallNew;
  TzqCallMethodEvent OnCall;

private:
  void CheckInstance() const;
  Variant CallArray(const Variant* setting);
};

// Element access of array values: one to three indexes; reads of more dimensions give null.
class TzqArrayHelper : public TzqCustomHelper {
public:
  // `required` of the `dims` indexes must be given.
  TzqArrayHelper(std::string name, int dims, TzqVarType elementTyp, int required);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
};

// Character i (1-based, counted in code points) of a string; writing writes the whole string
// back to the parent item.
class TzqStringHelper : public TzqCustomHelper {
public:
  TzqStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
};

// A host function read from its declaration, such as
// "function Copy(s: String; from, count: Integer): String"; types resolve in `script`.
std::unique_ptr<TzqMethodHelper> zqReadDeclaration(const TzqScript& script, std::string_view declaration,
                                                   TzqMethodHandler handler);

class TzqScript : public TzqParseContext {
public:
  explicit TzqScript(TzqScript* parent = nullptr);
  virtual ~TzqScript();
  TzqScript(const TzqScript&) = delete;
  TzqScript& operator=(const TzqScript&) = delete;

  // True when the text in Lines compiled; else ErrorMsg, ErrorPos and ErrorUnit tell why.
  // Does not clear earlier items: call Clear first to recompile.
  bool Compile();
  // Runs the main program. Errors raised while running pass to the caller, with the
  // statement's position in ErrorPos and ErrorUnit (and in an EzqRuntimeError itself).
  void Execute();
  // Calls a procedure or function by name (Find when global, else FindLocal); null when
  // there is none. Array params are assigned to the parameters in order.
  Variant CallFunction(std::string_view name, const Variant& params = Variant(), bool global = true);
  // As CallFunction, and writes every parameter's value back into `params`.
  Variant CallFunction1(std::string_view name, Variant& params, bool global = true);
  // Compiles and runs one expression in the script's language; a compile error gives the
  // message as the result and sets EvaluteRiseError.
  Variant Evaluate(std::string_view expression);
  // Stops the program before its next statement, and every later run of it, until the host
  // calls ClearTerminated; safe to call from any thread. A call into this script made while
  // another script's program runs (from one of its host functions) is governed by that
  // program's stop request and limits.
  void Terminate();
  bool Terminated() const noexcept;
  void ClearTerminated() noexcept;
  // Compiling ends here, with EzqStopped, once the time allowed is used up: this script's
  // (SetTimeLimit, SetCallTimeLimit), or that of the program running on the thread.
  void ParseCheckpoint() override;
  // Limits on running the program: once `seconds` have passed from this call (compiling
  // included), or after `steps` loop passes and procedure calls in all, the running program
  // ends with EzqStopped, "Time limit exceeded" or "Step limit exceeded", which the script's
  // except handlers do not catch; later runs end so too until a limit is set again. Setting
  // one starts its count afresh; 0 lifts it.
  void SetTimeLimit(double seconds);
  void SetStepLimit(std::uint64_t steps);
  // A limit on each call from the host instead of on them all: every Compile, and every
  // Execute, CallFunction or Evaluate made while no program runs on the thread (with what it
  // calls), may take `seconds`; past them it ends as above. A host that calls many quick
  // procedures is never cut short. 0 lifts it.
  void SetCallTimeLimit(double seconds);
  double CallTimeLimit() const noexcept;

  Variant GetVariable(std::string_view name);
  void SetVariable(std::string_view name, const Variant& value);

  TzqCustomVariable* Find(std::string_view name) const;
  TzqCustomVariable* FindLocal(std::string_view name) const;
  // Takes ownership; the item is found under `name` (none when empty) before earlier items
  // of that name, and stamped with AddedBy.
  TzqCustomVariable& Add(std::string_view name, std::unique_ptr<TzqCustomVariable> item);
  // Makes an item owned elsewhere findable here.
  void AddRef(std::string_view name, TzqCustomVariable& item);
  void Remove(TzqCustomVariable& item);
  size_t Count() const noexcept { return FOrder.size(); }
  TzqCustomVariable& Items(size_t i) const { return *FOrder.at(i); }
  // Frees every item and empties the program and the error texts.
  void Clear();
  void ClearItems(const void* owner);
  void RemoveItems(const void* owner);

  // Registration: a named type, a read-only constant, a variable, a host function from a
  // declaration such as "function Copy(s: String; from, count: Integer): String" (with its
  // category and description; the description defaults to the name). Existing names are kept.
  void AddType(std::string_view name, TzqVarType typ);
  void AddConst(std::string_view name, std::string_view typeName, const Variant& value);
  void AddVariable(std::string_view name, std::string_view typeName, const Variant& value);
  TzqMethodHelper& AddMethod(std::string_view declaration, TzqMethodHandler handler,
                             std::string_view category = {}, std::string_view description = {});
  // An enumeration: the type, and its comma-separated names as constants 0, 1, 2, ... (sets:
  // 1, 2, 4, ...).
  void AddEnum(std::string_view typeName, std::string_view names);
  void AddEnumSet(std::string_view typeName, std::string_view names);
  // A variable of the object's class holding a reference to it.
  void AddObject(std::string_view name, TComponent* object);
  // A host class with its published properties as members; it inherits the members and the
  // default property of the class registered as `ancestor`. Null when the name exists.
  TzqClassVariable* AddClass(const ClassInfo& cls, std::string_view ancestor);
  // A form's class (ancestor TForm, TDataModule or TFrame) with the form's components as
  // members, and the form as an object under its name; other components are ignored.
  void AddComponent(TComponent& form);
  void AddForm(TComponent& form) { AddComponent(form); }
  // The class item registered under `name`, or null.
  TzqClassVariable* FindClass(std::string_view name) const;

  // Runs every registered module (zq_irtti.h) on this script, once; their items survive Clear.
  void AddRTTI();
  // Frees the modules' items.
  void ClearRTTI();
  // The kind and type name a type name stands for; false when it is unknown.
  bool ResolveType(std::string_view name, TzqVarType& typ, std::string& typeName) const;

  // Objects the script created and may free; everything else belongs to the host.
  Variant AdoptObject(std::unique_ptr<TComponent> object);
  void FreeObject(const Variant& handle);

  void AddCodeLine(const std::string& unit, const std::string& pos);
  bool IsExecutableLine(int line, const std::string& unit = {}) const;
  void RunLine(const std::string& unit, const std::string& pos);
  // The IL of the text in Lines, as XML; false with the error texts set on a syntax error.
  bool GetILCode(std::string& xml);

  TzqScript* Parent() const noexcept { return FParent; }
  void SetParent(TzqScript* parent) noexcept { FParent = parent; }
  TzqScript* MainScript() noexcept;  // the outermost script of this program
  bool IsRunning() const noexcept { return FIsRunning; }
  TzqStmtList& Statement() const noexcept { return *FStatement; }
  // Position ("line:column") and unit of the statement that ran last.
  std::string LastSourcePos() const;
  std::string LastSourceUnit() const;

  const void* AddedBy = nullptr;
  StringList Lines;
  StringList Macros;
  bool MainProg = false;
  TzqRunLineEvent OnRunLine;
  TzqGetVarValueEvent OnGetVarValue;
  // May supply an included unit as IL text (the XML form GetILCode writes), built instead of
  // the unit's source; left empty, the source is built.
  std::function<void(TzqScript& script, const std::string& unitName, std::string& il)> OnGetILUnit;
  bool SuppliesUnits() const override { return static_cast<bool>(OnGetILUnit); }
  TzqScript* ProgRunning = nullptr;
  std::string SyntaxType = "PascalScript";
  bool UseClassLateBinding = false;
  bool EvaluteRiseError = false;
  bool ClearLocalVars = false;
  // The name of the procedure whose local program this is, while it runs; else empty.
  const std::string& ProgName() const noexcept;

private:
  friend class TzqProcVariable;
  friend class TzqRunScope;

  const TzqScript* MainScriptConst() const noexcept;
  void ForgetItem(TzqCustomVariable* item);
  // Empties the compiled statements of this script and of its procedures.
  void DropProgram();
  void FreeItems(const std::function<bool(const TzqCustomVariable&)>& which);
  bool HasRunLine() const noexcept;

  TzqScript* FParent;
  bool FRTTIAdded = false;
  bool FIsLocal = false;  // the local program of a procedure
  const std::string* FProgName = nullptr;
  bool FIsRunning = false;
  std::unique_ptr<TzqStmtList> FStatement;
  std::unique_ptr<TzqRunState> FRunState;
  std::vector<std::unique_ptr<TzqCustomVariable>> FOwned;
  std::vector<TzqCustomVariable*> FOrder;
  std::unordered_map<std::string, std::vector<TzqCustomVariable*>> FIndex;  // upper-case name
  std::vector<std::pair<std::string, std::vector<int>>> FUnitLines;
  std::vector<std::unique_ptr<TComponent>> FObjects;  // adopted objects
};

}  // namespace vqx
