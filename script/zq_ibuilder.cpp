/*
 * Compiles the IL tree of a script into variables, procedures and statements inside TzqScript
 * scopes. Run builds the main scope; in each scope the procedures are declared first and then the
 * elements are built in order. An expression is sorted by priority into a PTree, typed by TypeOf
 * and turned into runnable nodes by Lower. A name whose meaning depends on run-time values becomes
 * a TzqLateDesignator, which keeps a copy of its IL and has a second builder compile it at its
 * first use. Errors travel as exceptions while FPos and FUnit follow the current element, and Run
 * stores all three in the script.
 */
#include "script/zq_ibuilder.h"

#include <unordered_map>

#include "base/vqxComponent.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "script/zq_iclasses.h"
#include "script/zq_iconst.h"
#include "script/zq_ihandles.h"
#include "script/zq_iilparser.h"
#include "script/zq_iincludes.h"
#include "script/zq_iprogram.h"

namespace vqx {

namespace {

using Id = std::uint32_t;
constexpr Id kNone = TzqILTree::None;

// Operands and operators of one expression: its tree is as deep as it is long, and compiling
// and running it recurse that deep.
constexpr int kMaxExpressionTokens = 4096;

// Arrays larger than this are refused when compiling: a script must not exhaust memory.
constexpr std::int64_t kMaxArrayElements = std::int64_t{1} << 22;
// Nor may all the arrays one compile declares together.
constexpr std::int64_t kMaxDeclaredElements = std::int64_t{1} << 24;

struct OpInfo {
  std::string_view Text;
  TzqOp Op;
  int Prio;
};

// A lower priority binds more tightly: * with 2 ends up below + with 3, and + below the
// comparisons with 4. The brackets have 6 and 5, so climbing stops at an opening bracket. Texts
// are in upper case because Flatten converts a token before it searches here.
constexpr OpInfo kOps[] = {
    {">", TzqOp::Great, 4},    {"<", TzqOp::Less, 4},         {"<=", TzqOp::LessEq, 4},  {">=", TzqOp::GreatEq, 4},
    {"<>", TzqOp::NonEq, 4},   {"=", TzqOp::Eq, 4},           {"+", TzqOp::Plus, 3},     {"STRCAT", TzqOp::StrCat, 3},
    {"-", TzqOp::Minus, 3},    {"OR", TzqOp::Or, 3},          {"XOR", TzqOp::Xor, 3},    {"*", TzqOp::Mul, 2},
    {"/", TzqOp::DivFloat, 2}, {"DIV", TzqOp::DivInt, 2},     {"MOD", TzqOp::Mod, 2},    {"AND", TzqOp::And, 2},
    {"SHL", TzqOp::Shl, 2},    {"SHR", TzqOp::Shr, 2},        {"(", TzqOp::LeftBracket, 6}, {")", TzqOp::RightBracket, 5},
    {"NOT", TzqOp::Not, 1},    {"UNMINUS", TzqOp::UnMinus, 1}, {"IN", TzqOp::In, 4},     {"IS", TzqOp::Is, 4},
};

// Higher than each entry of kOps, so the artificial root stays above the whole expression.
constexpr int kRootPrio = 7;

// A node of the expression tree while it is built by priority insertion.
struct PNode {
  TzqOp Op = TzqOp::None;
  int Prio = 0;  // 0 for operands
  TzqExprPtr Operand;
  // Plain links between nodes; the owner of them all is PTree::Nodes.
  PNode *Left = nullptr, *Right = nullptr, *Parent = nullptr;
  TzqILPos Pos;
  TzqVarType Typ = fvtVariant;
  std::string TypeName;
  // Set when both operands are Boolean, and passed on to zqMakeOperator.
  bool Short = false;
};

// Owns the nodes through pointers, so the links between them survive when the vector grows or the
// tree is moved. Lower takes the operands out, so a tree can be lowered only once.
struct PTree {
  std::vector<std::unique_ptr<PNode>> Nodes;
  PNode* Root = nullptr;  // the dropped root's child
  PNode* Add() { return Nodes.emplace_back(std::make_unique<PNode>()).get(); }
};

// These names go to BuildStatement, and each needs a branch there. A name missing here would be
// passed over by BuildElement without a message.
bool IsStatementName(std::string_view n) {
  static constexpr std::string_view kNames[] = {"assignstmt", "callstmt", "ifstmt",  "casestmt", "forstmt", "vbforstmt",
                                                "cppforstmt", "whilestmt", "repeatstmt", "trystmt", "break", "continue",
                                                "exit",       "return",   "with",    "delete"};
  for (std::string_view k : kNames)
    if (k == n) return true;
  return false;
}

std::string Quoted(std::string_view prefix, std::string_view name) {
  return std::string(prefix) + "'" + std::string(name) + "'";
}

// Which operators a kind allows on its left.
bool Allows(TzqVarType typ, TzqOp op) {
  switch (typ) {
    case fvtBool:
      // Booleans know equality and logic but no order, so < between two Booleans is refused.
      return op == TzqOp::NonEq || op == TzqOp::Eq || op == TzqOp::Or || op == TzqOp::Xor || op == TzqOp::And ||
             op == TzqOp::Not;
    case fvtChar:
    // Strings can be compared, joined and searched with IN; a minus between strings is refused
    // here.
    case fvtString: return zqIsComparison(op) || op == TzqOp::Plus || op == TzqOp::StrCat || op == TzqOp::In;
    case fvtClass:
    case fvtArray: return op == TzqOp::NonEq || op == TzqOp::Eq;
    default: return true;
  }
}

// The compatibility table; `assign` also refuses a float for an integer target.
bool Compatible(TzqVarType target, std::string_view targetName, TzqVarType source, std::string_view sourceName,
                bool assign) {
  // A Variant fits on either side, because its content is not known before the script runs.
  if (source == fvtVariant || target == fvtVariant) return true;
  switch (target) {
    case fvtInt:
    case fvtInt64:
      return source == fvtInt || source == fvtInt64 || source == fvtEnum || (source == fvtFloat && !assign);
    case fvtBool: return source == fvtBool;
    // 64-bit integers join the float sources: the table for operators gives float for
    // float with 64-bit integer.
    case fvtFloat: return source == fvtInt || source == fvtFloat || source == fvtInt64;
    case fvtChar:
    case fvtString: return source == fvtChar || source == fvtString;
    // Only the kinds are compared, so one class is accepted for another here.
    case fvtClass: return source == fvtClass;
    case fvtArray: return source == fvtArray;
    case fvtEnum:
      // Two enumerations must have the same type name, while an integer fits each of them.
      return source == fvtInt || source == fvtInt64 || (source == fvtEnum && SameText(targetName, sourceName));
    default: return false;
  }
}

// An array value of the given shape with null elements.
Variant ParseNumber(const std::string& text) {
  if (!text.empty() && text[0] == '$') {
    std::uint64_t v = 0;
    // The $ and at most 16 digits make 17 characters, which is what 64 bits can hold.
    if (text.size() > 17) throw EzqError(std::string(SIntOverflow));
    for (size_t i = 1; i < text.size(); ++i) {
      const char c = text[i];
      // The characters after $ must already be hexadecimal digits. For $1F the value goes from 1
      // to 1 * 16 + 15 = 31.
      const int d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      v = v * 16 + static_cast<std::uint64_t>(d);
    }
    // The bits are taken as signed, so sixteen F digits give -1.
    return zqIntValue(static_cast<std::int64_t>(v));
  }
  if (text.find_first_of(".eE") == std::string::npos) {
    std::int64_t i;
    // A whole number beyond 64 bits, such as 9223372036854775808, does not fit here and goes on to
    // be read as a float.
    if (TryStrToInt64(text, i)) return zqIntValue(i);
  }
  double d = 0;
  TryStrToFloat(text, d);
  return Variant(d);
}

// Declared ahead because the builder creates late designators and these in turn need the complete
// builder.
TzqDesignatorPtr zqMakeLateDesignator(std::unique_ptr<TzqILTree> il, TzqScript& scope, TzqScript& main,
                                      bool declareVars, const std::string& unit, TzqVariable* front);

// One builder works on one IL tree. Node ids, such as FTypes and the keys of FProcs, mean nothing
// in another tree, so a unit that arrives as IL gets a builder of its own.
class TzqProgramBuilder {
public:
  TzqProgramBuilder(TzqScript& main, TzqILParser& parser)
      : FMain(main), FIL(parser.ILScript()), FSource(&parser.Parser()), FDeclareVars(parser.NeedDeclareVars()) {}

  // Compiling a late-bound designator when it is first evaluated: the objects have values now.
  TzqProgramBuilder(TzqScript& main, const TzqILTree& il, bool declareVars, std::string unit)
      : FMain(main), FIL(il), FSource(nullptr), FDeclareVars(declareVars), FLate(true), FUnit(std::move(unit)) {}

  // The copied tree has the designator itself as its root. With a front variable, the first name
  // is looked up as a member of that object.
  TzqDesignatorPtr BuildLate(TzqScript& scope, TzqVariable* front) {
    return BuildDesignator(FIL.Root(), scope, Mode::None, front);
  }

  void Run() {
    const Id root = FIL.Root();
    if (root == kNone) return;
    // Has to be known before the first declaration, since ResolveTypeText looks up type names
    // there.
    FTypes = FIL.Find(root, "types");
    try {
      BuildScope(root, FMain, FMain.Statement());
    } catch (const std::exception& e) {
      // What was built before the error stays in the script, so a caller has to look at ErrorMsg.
      // FUnit still names the unit being built, because it is put back only after success.
      FMain.ErrorMsg = e.what();
      FMain.ErrorPos = FPos.ToString();
      FMain.ErrorUnit = FUnit;
    }
  }

private:
  // Create is for the class name after new and Free for the target of delete; the remaining
  // designators use None.
  enum class Mode { None, Create, Free };

  // ---- the IL --------------------------------------------------------------------------------

  std::string_view Name(Id n) const { return FIL[n].Name; }
  const std::string& Text(Id n) const { return FIL[n].Text; }
  std::vector<Id> Kids(Id n) const {
    std::vector<Id> out;
    for (Id c = FIL.FirstChild(n); c != kNone; c = FIL.NextSibling(c)) out.push_back(c);
    return out;
  }
  void At(Id n) {
    // A node without a position keeps the last one known, so an error is still reported near its
    // place.
    if (!FIL[n].Pos.Empty()) FPos = FIL[n].Pos;
  }
  [[noreturn]] static void Fail(std::string message) { throw EzqError(std::move(message)); }

  // ---- scopes --------------------------------------------------------------------------------

  void BuildScope(Id element, TzqScript& scope, TzqStmtList& list) {
    // Two passes over the same elements: the first makes the procedures known, the second builds
    // everything else and their bodies.
    DeclareProcs(element, scope);
    for (Id c = FIL.FirstChild(element); c != kNone; c = FIL.NextSibling(c)) BuildElement(c, scope, list);
  }

  // Procedures are declared before anything is built, so calls may precede definitions.
  void DeclareProcs(Id element, TzqScript& scope) {
    for (Id c = FIL.FirstChild(element); c != kNone; c = FIL.NextSibling(c)) {
      if (Name(c) == "procedure" || Name(c) == "function") DeclareProc(c, scope);
      else if (Name(c) == "compoundstmt") DeclareProcs(c, scope);
    }
  }

  // Sends an element to its builder. Names without a branch are passed over, which is needed for
  // procedures: their name, type and parameters elements go through here when the body is built.
  void BuildElement(Id c, TzqScript& scope, TzqStmtList& list) {
    const std::string_view name = Name(c);
    if (IsStatementName(name)) BuildStatement(c, scope, list);
    else if (name == "compoundstmt")
      for (Id cc = FIL.FirstChild(c); cc != kNone; cc = FIL.NextSibling(cc)) BuildElement(cc, scope, list);
    else if (name == "uses") BuildUses(c, scope, list);
    else if (name == "var") DeclareVar(c, scope, list);
    else if (name == "const") DeclareConst(c, scope);
    else if (name == "procedure" || name == "function") BuildProcBody(c, scope);
  }

  // A missing element gives an empty list, so a statement without an else part needs no special
  // case.
  TzqStmtList BuildChildren(Id n, TzqScript& scope) {
    TzqStmtList list;
    if (n != kNone)
      for (Id c = FIL.FirstChild(n); c != kNone; c = FIL.NextSibling(c)) BuildElement(c, scope, list);
    return list;
  }

  TzqStmtList BuildEach(const std::vector<Id>& elements, size_t from, size_t to, TzqScript& scope) {
    TzqStmtList list;
    // The end may lie beyond the last element; the loops of BuildStatement count on that when
    // parts are missing.
    for (size_t i = from; i < to && i < elements.size(); ++i) BuildElement(elements[i], scope, list);
    return list;
  }

  // A unit is built once per compile, into the scope and at the place of its first use.
  void BuildUses(Id n, TzqScript& scope, TzqStmtList& list) {
    const std::string& unit = Text(n);
    for (const std::string& u : FUnits)
      if (SameText(u, unit)) return;
    // Entered before the unit is built, so two units that use each other do not recurse without
    // end.
    FUnits.push_back(unit);
    At(n);
    // IL from the host comes first; otherwise the unit's own tree is expected below the uses
    // element.
    if (BuildILUnit(unit, scope, list)) return;
    const Id program = FIL.Find(n, "program");
    if (program == kNone) {
      // Without a program the unit was empty, or its file unreadable and left to the host,
      // which has not supplied it either.
      if (FMain.SuppliesUnits() && !FMain.OnGetUnit && !UnitFileReadable(unit)) Fail(std::string(SCannotOpenFile));
      return;
    }
    const std::string saved = FUnit;
    // Not put back when BuildScope throws, so that Run reports the unit in which the error lies.
    FUnit = unit;
    BuildScope(program, scope, list);
    FUnit = saved;
  }

  // Reads the file only to learn whether that is possible; the text is dropped.
  bool UnitFileReadable(const std::string& unit) const {
    const std::string path = zqFindUnitFile(FMain.IncludePath, unit);
    std::string text;
    return !path.empty() && zqReadUnitFile(path, text);
  }

  // A unit the host supplies as IL, built by a builder of its own over that tree; false when
  // the host supplies none.
  bool BuildILUnit(const std::string& unit, TzqScript& scope, TzqStmtList& list) {
    if (!FMain.OnGetILUnit) return false;
    std::string text;
    FMain.OnGetILUnit(FMain, unit, text);
    if (text.empty()) return false;
    const std::string saved = FUnit;
    FUnit = unit;  // errors from here on are in the unit
    TzqILTree il;
    // The tree lives only during this call. That is enough because late designators take a copy of
    // their part of it.
    il.FromXML(text);
    const Id root = il.Root();
    // The root may be the program itself or hold it as a child.
    const Id program = root == kNone || il[root].Name == "program" ? root : il.Find(root, "program");
    if (program == kNone) {
      FUnit = saved;
      // The unit was supplied but has nothing to build, which still counts as found.
      return true;
    }
    TzqProgramBuilder inner(FMain, il, FDeclareVars, unit);
    // This constructor is the one for late designators. Here variables have no run-time values
    // yet, so the flag has to be cleared.
    inner.FLate = false;
    // The list goes in and comes back below, so units used before are not built again and those
    // used inside are known afterwards.
    inner.FUnits = FUnits;
    inner.FTypes = il.Find(program, "types");
    try {
      inner.BuildScope(program, scope, list);
    } catch (...) {
      // Run reads the position of the outer builder, so it is carried over before the inner one is
      // destroyed.
      if (!inner.FPos.Empty()) FPos = inner.FPos;
      throw;
    }
    FUnits = std::move(inner.FUnits);
    FUnit = saved;
    return true;
  }

  // ---- types ---------------------------------------------------------------------------------

  void ResolveTypeText(const std::string& text, const TzqScript& scope, TzqVarType& typ, std::string& typeName) {
    // A type section entry has the new name as its Name and the type it stands for as its Text.
    // One step of replacement is made, and an error message shows the name as the script wrote it.
    std::string name = text;
    if (FTypes != kNone)
      for (Id t = FIL.FirstChild(FTypes); t != kNone; t = FIL.NextSibling(t))
        if (SameText(Name(t), text)) name = Text(t);
    if (!scope.ResolveType(name, typ, typeName)) Fail(Quoted(SUnknownType, text));
  }

  // Uses the stricter table: a float value is refused for an integer target, although both may
  // meet in an expression.
  void CheckAssign(TzqVarType target, const std::string& targetName, TzqVarType source, const std::string& sourceName) {
    if (!Compatible(target, targetName, source, sourceName, true))
      Fail(std::string(SIncompatibleTypes) + ": '" + zqFullTypeName(target, targetName) + "', '" +
           zqFullTypeName(source, sourceName) + "'");
  }

  // Evaluates while compiling, for default values, array bounds and constants. Such an expression
  // sees the variables as they are now, before any statement of the script has run.
  Variant EvalNow(TzqExpr& e) {
    TzqRunScope run(FMain);
    Variant v;
    e.Eval(v);
    return v;
  }

  // ---- declarations --------------------------------------------------------------------------

  TzqProcVariable& DeclareProc(Id n, TzqScript& scope) {
    At(n);
    const Id nameId = FIL.Find(n, "name");
    if (nameId == kNone) Fail(std::string(SVarRequired));
    const std::string& name = Text(nameId);
    // Only the same scope is searched, so a local name may hide one from outside.
    if (scope.FindLocal(name)) Fail(Quoted(SIdRedeclared, name));
    bool isFunc = Name(n) == "function";
    TzqVarType typ = fvtVariant;
    std::string typeName = "Variant";
    if (const Id typeId = FIL.Find(n, "type"); typeId != kNone) {
      // A function of type void is treated as a procedure and gets no Result.
      if (SameText(Text(typeId), "void")) isFunc = false;
      else ResolveTypeText(Text(typeId), scope, typ, typeName);
    }
    auto created = std::make_unique<TzqProcVariable>(name, isFunc ? typ : fvtVariant, isFunc ? typeName : "Variant",
                                                     isFunc, scope);
    created->SourcePos = FIL[n].Pos.ToString();
    created->SourceUnit = FUnit;
    auto& proc = static_cast<TzqProcVariable&>(scope.Add(name, std::move(created)));
    if (isFunc) {
      // Result lives in the function's own scope, where a return with a value assigns it. It is
      // added before the parameters, so a parameter of that name is reported as declared twice.
      auto result = std::make_unique<TzqVariable>("Result", typ, typeName);
      result->AllowEmpty();
      proc.SetResult(static_cast<TzqVariable&>(proc.Prog().Add("Result", std::move(result))));
    }
    if (const Id params = FIL.Find(n, "parameters"); params != kNone) DeclareParams(params, proc);
    // Keyed by the IL node, so BuildProcBody finds this object again instead of declaring it
    // twice.
    FProcs[n] = &proc;
    return proc;
  }

  void DeclareParams(Id params, TzqProcVariable& proc) {
    // By reference can be marked in two ways: by a varparams element before the group, which
    // counts for the next group only, or by a varparam inside it.
    bool byRefNext = false;
    for (Id c = FIL.FirstChild(params); c != kNone; c = FIL.NextSibling(c)) {
      At(c);
      if (Name(c) == "varparams") {
        byRefNext = true;
        continue;
      }
      if (Name(c) != "var") continue;
      bool byRef = byRefNext;
      byRefNext = false;
      // One group can hold several names, as in a, b: Integer; they share the type, the mark and
      // the default value.
      std::vector<Id> idents;
      std::string typeText = "Variant";
      Id init = kNone;
      for (Id p = FIL.FirstChild(c); p != kNone; p = FIL.NextSibling(p)) {
        if (Name(p) == "ident") idents.push_back(p);
        else if (Name(p) == "type") typeText = Text(p);
        else if (Name(p) == "varparam") byRef = true;
        else if (Name(p) == "init") init = p;
      }
      TzqVarType typ;
      std::string typeName;
      ResolveTypeText(typeText, proc.Prog(), typ, typeName);
      Variant def = Variant::Null();
      if (init != kNone) {
        const Id e = FIL.Find(init, "expr");
        // The default is worked out once while compiling, and CheckedArgs later puts it in for an
        // omitted argument.
        if (e != kNone) def = EvalNow(*BuildExpr(e, proc.Prog()));
      }
      for (Id ident : idents) {
        At(ident);
        if (proc.Prog().FindLocal(Text(ident))) Fail(Quoted(SIdRedeclared, Text(ident)));
        TzqParamItem& param = proc.AddParam(
            std::make_unique<TzqParamItem>(Text(ident), typ, typeName, byRef, init != kNone, def));
        proc.Prog().AddRef(Text(ident), param);
      }
    }
  }

  void BuildProcBody(Id n, TzqScript& scope) {
    const auto it = FProcs.find(n);
    // DeclareProcs looks into scopes and compound statements only; a procedure found elsewhere is
    // declared at this point.
    TzqProcVariable& proc = it != FProcs.end() ? *it->second : DeclareProc(n, scope);
    std::vector<TzqVariable*> with;
    // With-objects around the definition must not reach into the body, so they are set aside and
    // restored afterwards.
    with.swap(FWith);
    BuildScope(n, proc.Prog(), proc.Prog().Statement());
    FWith.swap(with);
    // Comes after the body, when the local variables have all been declared.
    proc.CollectLocals();
  }

  void DeclareVar(Id n, TzqScript& scope, TzqStmtList& list) {
    At(n);
    const std::vector<Id> kids = Kids(n);
    const Id typeId = FIL.Find(n, "type");
    TzqVarType typ;
    std::string typeName;
    ResolveTypeText(typeId != kNone ? Text(typeId) : std::string("Variant"), scope, typ, typeName);
    // C-like declarations give each name its own array and initial value; elsewhere what
    // follows the names is shared by all of them.
    const bool perIdent = !kids.empty() && Name(kids[0]) == "type";
    const Id sharedArray = perIdent ? kNone : FIL.Find(n, "array");
    const Id sharedInit = perIdent ? kNone : FIL.Find(n, "init");
    for (size_t i = 0; i < kids.size(); ++i) {
      if (Name(kids[i]) != "ident") continue;
      Id array = sharedArray, init = sharedInit;
      // Looks from one name to the next: in int a[3], b = 2 the array belongs to a and the initial
      // value to b.
      for (size_t j = i + 1; perIdent && j < kids.size() && Name(kids[j]) != "ident"; ++j) {
        if (Name(kids[j]) == "array") array = kids[j];
        if (Name(kids[j]) == "init") init = kids[j];
      }
      DeclareOne(kids[i], typ, typeName, array, init, scope, list);
    }
  }

  void DeclareOne(Id ident, TzqVarType typ, const std::string& typeName, Id array, Id init, TzqScript& scope,
                  TzqStmtList& list) {
    At(ident);
    const std::string& name = Text(ident);
    if (scope.FindLocal(name)) Fail(Quoted(SIdRedeclared, name));
    std::vector<ArrayBound> bounds;
    // The bounds are worked out before the variable is added, so they cannot refer to the variable
    // itself.
    if (array != kNone) bounds = ArrayBounds(array, scope);
    auto created = std::make_unique<TzqVariable>(name, array != kNone ? fvtArray : typ, typeName);
    created->OnGetVarValue = scope.OnGetVarValue;
    created->SourcePos = FIL[ident].Pos.ToString();
    created->SourceUnit = FUnit;
    // The array exists from the declaration on, with null elements, so an element can be assigned
    // without creating it first.
    if (array != kNone) created->Value = Variant::CreateArray(bounds, Variant::Null());
    auto& var = static_cast<TzqVariable&>(scope.Add(name, std::move(created)));
    if (array != kNone) {
      const int dims = static_cast<int>(bounds.size());
      // The variable has the type array; its helper holds the element type and requires exactly
      // one index per dimension. BuildDesignator takes both from RefItem.
      var.RefItem = &scope.Add({}, std::make_unique<TzqArrayHelper>(std::string(), dims, typ, dims));
    }
    if (init != kNone) {
      const Id e = FIL.Find(init, "expr");
      if (e == kNone) return;
      // The initial value becomes an ordinary assignment at the place of the declaration, so it is
      // worked out when the script runs. Names that share one value each get their own expression.
      TzqStatementPtr s = MakeAssignment(zqMakeVariableDesignator(var), e, scope);
      Finish(std::move(s), init, scope, list);
    }
  }

  std::vector<ArrayBound> ArrayBounds(Id array, TzqScript& scope) {
    std::vector<ArrayBound> bounds;
    std::int64_t total = 1;
    for (Id d = FIL.FirstChild(array); d != kNone; d = FIL.NextSibling(d)) {
      if (Name(d) != "dim") continue;
      At(d);
      std::vector<std::int64_t> v;
      for (Id e = FIL.FirstChild(d); e != kNone; e = FIL.NextSibling(e))
        if (Name(e) == "expr") v.push_back(EvalNow(*BuildExpr(e, scope)).ToInt());
      if (v.empty()) continue;
      // One expression is a count and two are limits: [5] gives 0 to 4, and [1..10] gives 1 to 10
      // with 10 elements.
      const std::int64_t low = v.size() == 1 ? 0 : v[0];
      const std::int64_t high = v.size() == 1 ? v[0] - 1 : v[1];
      const std::int64_t count = high - low + 1;
      // count is tested before the product grows, so both factors are at most 4194304 and the
      // 64-bit product cannot overflow. An empty dimension counts as 1, or it would turn the
      // product to 0 and hide the size of the others.
      if (count < 0 || count > kMaxArrayElements || (total *= std::max<std::int64_t>(count, 1)) > kMaxArrayElements)
        Fail(std::string(SIndexOutOfRange));
      if ((FDeclaredElements += std::max<std::int64_t>(count, 1)) > kMaxDeclaredElements)
        Fail(std::string(SIndexOutOfRange));
      bounds.push_back({static_cast<std::int32_t>(low), static_cast<std::int32_t>(high)});
    }
    // Without a usable dimension the array gets the single element 0.
    if (bounds.empty()) bounds.push_back({0, 0});
    return bounds;
  }

  void DeclareConst(Id n, TzqScript& scope) {
    At(n);
    const Id ident = FIL.Find(n, "ident"), e = FIL.Find(n, "expr");
    if (ident == kNone || e == kNone) return;
    if (scope.FindLocal(Text(ident))) Fail(Quoted(SIdRedeclared, Text(ident)));
    TzqExprPtr value = BuildExpr(e, scope);
    auto constant = std::make_unique<TzqVariable>(Text(ident), value->Typ, value->TypeName);
    // Evaluated at once, so a constant can build on constants declared above it. Its type is that
    // of the expression.
    constant->SetValue(EvalNow(*value));
    constant->IsReadOnly = true;
    constant->SourcePos = FIL[n].Pos.ToString();
    constant->SourceUnit = FUnit;
    scope.Add(Text(ident), std::move(constant));
  }

  // ---- expressions ---------------------------------------------------------------------------

  void AddToken(PNode*& current, PNode* x) {
    const auto attach = [&](PNode* node) {
      node->Parent = current;
      (current->Left ? current->Right : current->Left) = node;
      current = node;
    };
    // An operand, an opening bracket or a prefix operator opens a new branch: it fills the free
    // side of current and becomes current. An error is raised when both sides are taken.
    if (x->Prio == 0 || x->Op == TzqOp::LeftBracket || x->Op == TzqOp::Not || x->Op == TzqOp::UnMinus) {
      if (current->Left && current->Right) Fail("Expression expected");
      attach(x);
      return;
    }
    // Climbs past every node up to priority 5 and so stops at the opening bracket with 6. The
    // bracket node is dropped and its content takes its place; as the new current it is a finished
    // operand, so in (1 + 2) * 3 the * is set above the +.
    if (x->Op == TzqOp::RightBracket) {
      PNode* c = current;
      while (c && 5 >= c->Prio) c = c->Parent;
      // There was no opening bracket, or nothing stood inside it.
      if (!c || c->Op != TzqOp::LeftBracket || !c->Left) Fail(std::string(SIncompatibleTypes));
      PNode* sub = c->Left;
      PNode* parent = c->Parent;
      (parent->Left == c ? parent->Left : parent->Right) = sub;
      sub->Parent = parent;
      current = sub;
      return;
    }
    // A binary operator climbs while its priority is not below that of the parent, then takes the
    // subtree it came from as its left side. In 1 + 2 * 3 the * stays below + because 2 < 3, and
    // takes the 2. In 1 - 2 - 3 the second minus climbs over the first, as 3 >= 3, which gives (1
    // - 2) - 3.
    PNode* c = current;
    PNode* p = c->Parent;
    if (c->Op == TzqOp::LeftBracket) {
      p = c;
      c = nullptr;
    }
    while (p && p->Parent && x->Prio >= p->Prio) {
      c = p;
      p = p->Parent;
    }
    // current is still the root when an expression begins with a binary operator, and the root has
    // no parent.
    if (!p) Fail(std::string(SIncompatibleTypes));
    if (c) {
      (p->Left == c ? p->Left : p->Right) = x;
      c->Parent = x;
      x->Left = c;
    } else {
      (p->Left ? p->Right : p->Left) = x;
    }
    x->Parent = p;
    current = x;
  }

  // Feeds the tokens to AddToken from left to right. A nested expr element is opened in place, so
  // its tokens take part in the same ordering by priority.
  void Flatten(Id n, TzqScript& scope, PTree& tree, PNode*& current) {
    for (Id c = FIL.FirstChild(n); c != kNone; c = FIL.NextSibling(c)) {
      const std::string_view name = Name(c);
      PNode* x = nullptr;
      if (name == "op") {
        const std::string text = UpperCase(Text(c));
        // An operator in last place has no operand after it and is passed over; a closing bracket
        // belongs there.
        if (FIL.NextSibling(c) == kNone && text != ")") continue;
        const OpInfo* info = nullptr;
        for (const OpInfo& o : kOps)
          if (o.Text == text) info = &o;
        if (!info) Fail(std::string(SIncompatibleTypes));
        x = tree.Add();
        x->Op = info->Op;
        x->Prio = info->Prio;
      } else if (name == "expr") {
        Flatten(c, scope, tree, current);
        continue;
      } else {
        TzqExprPtr operand;
        if (name == "number") operand = std::make_unique<TzqConstExpr>(ParseNumber(Text(c)));
        else if (name == "string") {
          const std::string& t = Text(c);
          // The text still has its quotes, so the first and last characters are cut off; text
          // shorter than two characters is kept whole.
          operand = std::make_unique<TzqConstExpr>(Variant(t.size() >= 2 ? t.substr(1, t.size() - 2) : t));
        } else if (name == "dsgn") {
          operand = BuildDesignator(c, scope, Mode::None);
          // A named constant turns into a plain value here, which lets Lower work out expressions
          // that use it.
          operand = FoldConstant(std::move(operand));
        }
        else if (name == "new") {
          const Id d = FIL.Find(c, "dsgn");
          if (d == kNone) Fail(std::string(SClassRequired));
          operand = BuildDesignator(d, scope, Mode::Create);
        } else if (name == "set") operand = BuildSet(c, scope);
        else continue;
        x = tree.Add();
        x->Operand = std::move(operand);
      }
      x->Pos = FIL[c].Pos;
      // Tested for every token, before TypeOf and Lower recurse through the tree.
      if (static_cast<int>(tree.Nodes.size()) > kMaxExpressionTokens) Fail(std::string(SNestingTooDeep));
      AddToken(current, x);
    }
  }

  // A read-only variable without a read callback (a constant) reads as its value.
  static TzqExprPtr FoldConstant(TzqExprPtr operand) {
    const auto* d = static_cast<TzqDesignator*>(operand.get());
    TzqVariable* var = d->PlainVariable();
    // A value from a callback, or one that may still be empty, has to be read when the script
    // runs.
    if (!var || !var->IsReadOnly || var->OnGetVarValue || var->MayBeEmpty()) return operand;
    auto folded = std::make_unique<TzqConstExpr>(var->Stored());
    folded->Typ = operand->Typ;
    folded->TypeName = operand->TypeName;
    return folded;
  }

  // Every node needs a parent while it is being inserted, so an artificial root is placed on top
  // and cut off at the end. The tree is returned with its types, ready for Lower or for a look at
  // its top operator.
  PTree ParseExpr(Id n, TzqScript& scope) {
    At(n);
    PTree tree;
    PNode* root = tree.Add();
    root->Prio = kRootPrio;
    PNode* current = root;
    Flatten(n, scope, tree, current);
    if (!root->Left) Fail("Expression expected");
    tree.Root = root->Left;
    tree.Root->Parent = nullptr;
    TypeOf(tree.Root);
    return tree;
  }

  // Works from the operands upwards and stores the result type in each node; combinations that are
  // not allowed stop the compile.
  void TypeOf(PNode* p) {
    if (p->Prio == 0) {
      p->Typ = p->Operand->Typ;
      p->TypeName = p->Operand->TypeName;
      return;
    }
    if (!p->Left) Fail("Expression expected");
    TypeOf(p->Left);
    if (p->Op == TzqOp::LeftBracket) {
      p->Typ = p->Left->Typ;
      p->TypeName = p->Left->TypeName;
      return;
    }
    const TzqVarType l = p->Left->Typ;
    if (p->Op == TzqOp::Not || p->Op == TzqOp::UnMinus) {
      if (!Allows(l, p->Op) || (p->Op == TzqOp::UnMinus && l == fvtBool)) FailAt(p);
      p->Typ = l;
      p->TypeName = p->Left->TypeName;
      return;
    }
    if (!p->Right) Fail("Expression expected");
    TypeOf(p->Right);
    const TzqVarType r = p->Right->Typ;
    const TzqOp op = p->Op;
    // Classes allow only = and <> as operators, so IS between two classes has to pass before that
    // test.
    if (!(op == TzqOp::Is && l == fvtClass && r == fvtClass)) {
      if (!Compatible(l, p->Left->TypeName, r, p->Right->TypeName, false) || !Allows(l, op)) FailAt(p);
    }
    p->TypeName.clear();
    const bool intL = l == fvtInt || l == fvtInt64, intR = r == fvtInt || r == fvtInt64;
    // Comparisons, IN and IS give Boolean. An integer with a float gives float, and so does /
    // between two integers: 7 / 2 is 3.5. In the cases left the type is that of the left operand.
    if (zqIsComparison(op) || op == TzqOp::In || op == TzqOp::Is) p->Typ = fvtBool;
    else if ((l == fvtInt && r == fvtFloat) || (l == fvtFloat && r == fvtInt)) p->Typ = fvtFloat;
    else if (op == TzqOp::DivFloat && intL && intR) p->Typ = fvtFloat;
    else if ((l == fvtFloat && r == fvtInt64) || (l == fvtInt64 && r == fvtFloat)) p->Typ = fvtFloat;
    else {
      p->Typ = l;
      p->TypeName = p->Left->TypeName;
    }
    p->Short = l == fvtBool && r == fvtBool;
  }

  [[noreturn]] void FailAt(const PNode* p) {
    // Points to the operator itself, which is more exact than the start of the expression.
    if (!p->Pos.Empty()) FPos = p->Pos;
    Fail(std::string(SIncompatibleTypes));
  }

  // Makes the runnable expression from the bottom up. The operands are moved out, so the nodes are
  // empty shells afterwards.
  TzqExprPtr Lower(PNode* p) {
    if (p->Prio == 0) return std::move(p->Operand);
    if (p->Op == TzqOp::LeftBracket) return Lower(p->Left);
    TzqExprPtr left = Lower(p->Left);
    TzqExprPtr right = p->Right ? Lower(p->Right) : nullptr;
    const bool constant = left->IsConstant() && (!right || right->IsConstant());
    TzqExprPtr e = zqMakeOperator(p->Op, std::move(left), std::move(right), p->Short);
    // Operators over constants are worked out once, here; one that fails (a division by
    // zero) fails when it runs, at its statement.
    if (constant && p->Op != TzqOp::Is) {
      try {
        Variant v;
        e->Eval(v);
        e = std::make_unique<TzqConstExpr>(std::move(v));
      } catch (const std::exception&) {
      }
    }
    // Set last, because folding may have replaced e by a new constant that does not have the type
    // found by TypeOf.
    e->Typ = p->Typ;
    e->TypeName = p->TypeName;
    return e;
  }

  std::string SourceOf(Id n) const {
    const TzqILNode& node = FIL[n];
    // Positions can be cut out of the parser's text only for the main unit; for a named unit the
    // source stays empty.
    if (!FUnit.empty() || node.Pos.Empty() || node.Pos1.Empty()) return {};
    if (!FSource) return {};
    const TzqParser& parser = *FSource;
    const std::ptrdiff_t from = parser.GetPlainPosition(node.Pos.Line, node.Pos.Col);
    const std::ptrdiff_t to = parser.GetPlainPosition(node.Pos1.Line, node.Pos1.Col);
    // Positions count from 1 and the end is not included: from 5 to 8 takes three characters,
    // starting at offset 4.
    if (from < 1 || to < from) return {};
    return std::string(TrimView(std::string_view(parser.Text()).substr(from - 1, to - from)));
  }

  TzqExprPtr BuildExpr(Id n, TzqScript& scope) {
    PTree tree = ParseExpr(n, scope);
    TzqExprPtr e = Lower(tree.Root);
    e->Source = SourceOf(n);
    return e;
  }

  std::unique_ptr<TzqSetExpr> BuildSet(Id n, TzqScript& scope) {
    auto set = std::make_unique<TzqSetExpr>();
    bool range = false;
    for (Id c = FIL.FirstChild(n); c != kNone; c = FIL.NextSibling(c)) {
      if (Name(c) == "range") range = true;
      if (Name(c) != "expr") continue;
      TzqExprPtr e = BuildExpr(c, scope);
      // A range mark makes the next expression the upper end of the last element: [1, 3..5] gives
      // the element 1 and the element 3 to 5.
      if (range && !set->Elements.empty()) set->Elements.back().High = std::move(e);
      else set->Elements.push_back({std::move(e), nullptr});
      range = false;
    }
    set->Typ = fvtVariant;
    return set;
  }

  // ---- designators ---------------------------------------------------------------------------

  struct Part {
    // The name of this step, or "[" when the step is an index.
    std::string Name;
    bool Index = false;
    // The IL nodes of the arguments or indexes; they are compiled in CheckedArgs, when the item
    // they belong to is known.
    std::vector<Id> Args;
    Id Node = kNone;
  };

  TzqCustomVariable& ResolveFirst(const std::string& name, TzqScript& scope) {
    if (TzqCustomVariable* item = scope.Find(name)) return *item;
    // Where declarations are required an unknown name is an error. Otherwise it becomes a Variant
    // in the main script, not in the current scope, so other procedures share it.
    if (FDeclareVars) Fail(Quoted(SIdUndeclared, name));
    return FMain.Add(name, std::make_unique<TzqVariable>(name, fvtVariant, "Variant"));
  }

  std::vector<TzqExprPtr> CheckedArgs(TzqCustomVariable& item, const std::vector<Id>& args, TzqScript& scope) {
    if (args.size() < item.RequiredCount()) Fail(std::string(SNotEnoughParams));
    if (args.size() > item.Count()) Fail(std::string(STooManyParams));
    std::vector<TzqExprPtr> out;
    for (size_t i = 0; i < args.size(); ++i) {
      TzqExprPtr e = BuildExpr(args[i], scope);
      const TzqParamItem& p = item.Params(i);
      // A macro takes its arguments unchecked; for the others each must suit the type of its
      // parameter.
      if (!item.IsMacro) CheckAssign(p.Typ, p.TypeName, e->Typ, e->TypeName);
      out.push_back(std::move(e));
    }
    // Omitted arguments are filled with the defaults, so the result always has one expression per
    // parameter: three parameters with one argument given get two constants.
    for (size_t i = args.size(); i < item.Count(); ++i) out.push_back(std::make_unique<TzqConstExpr>(item.Params(i).DefValue));
    return out;
  }

  TzqCustomVariable& VariantIndexHelper() {
    // Made at first use and then shared by this builder; the main script owns it.
    if (!FVariantIndex)
      FVariantIndex = &FMain.Add({}, std::make_unique<TzqArrayHelper>("__ArrayHelper", 3, fvtVariant, 1));
    return *FVariantIndex;
  }

  TzqCustomVariable& LateMember(const std::string& name, size_t args) {
    // A new helper for each use, since it carries the name and the number of arguments.
    return FMain.Add({}, std::make_unique<TzqLateMemberHelper>(name, args));
  }

  TzqCustomVariable& StringHelper() {
    if (!FStringHelper) FStringHelper = &FMain.Add({}, std::make_unique<TzqStringHelper>());
    return *FStringHelper;
  }

  TzqDesignatorPtr Finalize(TzqDesignatorPtr d, const TzqCustomVariable& last) {
    // Fills in the type only if none has been set, while read-only is taken over whenever the last
    // item has it.
    if (d->Typ == fvtVariant && d->TypeName.empty()) {
      d->Typ = last.Typ;
      d->TypeName = last.TypeName;
    }
    d->ReadOnly = d->ReadOnly || last.IsReadOnly;
    return d;
  }

  TzqDesignatorPtr BuildDesignator(Id n, TzqScript& scope, Mode mode, TzqVariable* front = nullptr) {
    At(n);
    const std::vector<Id> kids = Kids(n);
    // An address such as @Name becomes a read-only string with the name in it; the name is not
    // looked up here.
    if (!kids.empty() && Name(kids[0]) == "addr") {
      if (kids.size() != 2 || Name(kids[1]) != "node") Fail(std::string(SVarRequired));
      auto text = std::make_unique<TzqVariable>(std::string(), fvtString, "String");
      text->SetValue(Variant(Text(kids[1])));
      text->IsReadOnly = true;
      TzqDesignatorPtr d = zqMakeVariableDesignator(scope.Add({}, std::move(text)));
      d->Typ = fvtString;
      d->ReadOnly = true;
      return d;
    }
    std::vector<Part> parts;
    for (Id c : kids) {
      // Expressions belong to the node before them: a[1].b(2) gives a, then "[" with 1, then b
      // with 2.
      if (Name(c) == "node") parts.push_back({Text(c), Text(c) == "[", {}, c});
      else if (Name(c) == "expr" && !parts.empty()) parts.back().Args.push_back(c);
    }
    if (parts.empty() || parts[0].Index) Fail(std::string(SVarRequired));
    At(parts[0].Node);
    if (front) {  // the with-variable goes first; every name is a member
      parts.insert(parts.begin(), Part{front->Name, false, {}, parts[0].Node});
    } else if (!scope.Find(parts[0].Name) && !FLate && mode == Mode::None) {
      // A member of a with-object; one of unknown class is bound when it runs.
      for (auto it = FWith.rbegin(); it != FWith.rend(); ++it) {
        // With-objects are tried from the innermost out. At a Variant the search ends, since
        // whether it has the member shows only at run time, so the whole designator is compiled
        // late with that variable in front.
        if ((*it)->Typ == fvtVariant) return LateDesignator(n, scope, *it);
        const TzqClassVariable* cls = ClassOf(**it, scope);
        if (cls && cls->FindMember(parts[0].Name)) {
          front = *it;
          // From here on the name is handled as if the script had written the object before it.
          parts.insert(parts.begin(), Part{front->Name, false, {}, parts[0].Node});
          break;
        }
      }
    }
    TzqCustomVariable& first = front ? *front : ResolveFirst(parts[0].Name, scope);
    if (mode == Mode::Create) return BuildNew(parts, first, scope);

    // The plain kinds: a variable, a procedure call, a string character, an array element.
    TzqDesignatorPtr d;
    // The first item may be neither of the two, a class for example; such designators go to the
    // chain at the end.
    auto* var = dynamic_cast<TzqVariable*>(&first);
    auto* proc = dynamic_cast<TzqProcVariable*>(&first);
    if (parts.size() == 1 && proc) {
      d = zqMakeCallDesignator(*proc, CheckedArgs(*proc, parts[0].Args, scope));
      d->Typ = proc->IsFunc() ? proc->Typ : fvtVariant;
      d->TypeName = proc->TypeName;
    } else if (parts.size() == 1 && var && parts[0].Args.empty()) {
      d = Finalize(zqMakeVariableDesignator(*var), *var);
    } else if (parts.size() == 2 && parts[1].Index && var && parts[0].Args.empty() &&
               (var->Typ == fvtString || var->Typ == fvtChar)) {
      At(parts[1].Node);
      // The helper serves to check the number and type of the index; the character itself is
      // reached without a chain.
      std::vector<TzqExprPtr> index = CheckedArgs(StringHelper(), parts[1].Args, scope);
      d = zqMakeStringDesignator(*var, std::move(index[0]));
      d->Typ = fvtChar;
      d->TypeName = "Char";
    } else if (parts.size() == 2 && parts[1].Index && var && parts[0].Args.empty() && var->Typ == fvtArray &&
               var->RefItem) {
      At(parts[1].Node);
      std::vector<TzqExprPtr> indexes = CheckedArgs(*var->RefItem, parts[1].Args, scope);
      d = zqMakeArrayDesignator(*var, std::move(indexes));
      // The variable itself has the type array, so the element type has to come from its helper.
      d->Typ = var->RefItem->Typ;
      d->TypeName = var->TypeName;
    } else if (parts.size() == 2 && parts[1].Index && var && parts[0].Args.empty() && var->Typ == fvtVariant &&
               !parts[1].Args.empty() && parts[1].Args.size() <= 3 && !HoldsObject(*var) && !FLate) {
      // Mostly an array: its elements are reached in place, anything else the general way.
      At(parts[1].Node);
      // The indexes are compiled twice, once for direct access and once inside the general
      // designator, because an expression can have only one owner.
      std::vector<TzqExprPtr> indexes;
      for (Id a : parts[1].Args) indexes.push_back(BuildExpr(a, scope));
      TzqDesignatorPtr general = BuildChain(parts, first, scope);
      if (!general) general = LateDesignator(n, scope, nullptr);
      d = zqMakeVariantElementDesignator(*var, std::move(indexes), std::move(general));
      d->ReadOnly = var->IsReadOnly;
    } else {
      d = BuildChain(parts, first, scope);
      // A null chain means that a step depends on a value not there yet, so the whole designator
      // is put off.
      if (!d) return LateDesignator(n, scope, nullptr);
    }
    // Only an object can be freed; for a Variant this shows when the script runs.
    if (mode == Mode::Free && d->Typ != fvtClass && d->Typ != fvtVariant) Fail(std::string(SClassRequired));
    return d;
  }

  // Whether a Variant item holds an object already while compiling (only variables are asked:
  // reading anything else would run it).
  static bool HoldsObject(const TzqCustomVariable& item) {
    const auto* var = dynamic_cast<const TzqVariable*>(&item);
    return var && var->Stored().IsObject() && var->Stored().ToObject() != 0;
  }

  // Whether a Variant variable is still null or empty while compiling: what it will hold
  // (an array, or an object with a default property) decides how it is indexed.
  static bool HoldsNothing(const TzqCustomVariable& item) {
    const auto* var = dynamic_cast<const TzqVariable*>(&item);
    return var && var->Stored().IsEmptyOrNull();
  }

  TzqDesignatorPtr LateDesignator(Id n, TzqScript& scope, TzqVariable* front) {
    // Takes a copy, because the tree being compiled need not exist any more when the script runs.
    auto il = std::make_unique<TzqILTree>();
    CopySubtree(n, *il, kNone);
    return zqMakeLateDesignator(std::move(il), scope, FMain, FDeclareVars, FUnit, front);
  }

  void CopySubtree(Id n, TzqILTree& to, Id parent) const {
    const TzqILNode& node = FIL[n];
    const Id copy = to.Add(node.Kind, node.Name, parent);
    TzqILNode& c = to.Node(copy);
    c.Text = node.Text;
    c.Pos = node.Pos;
    c.Pos1 = node.Pos1;
    // The fields of c are complete before children are added, so the reference is not used again
    // once the tree grows.
    for (Id k = FIL.FirstChild(n); k != kNone; k = FIL.NextSibling(k)) CopySubtree(k, to, copy);
  }

  // The registered class whose members follow `item`: its declared class, or for a Variant
  // variable holding an object, the object's class or its nearest registered ancestor.
  // Bound late, the designator runs now: a freed object is the script error it would give.
  TzqClassVariable* ClassOf(const TzqCustomVariable& item, const TzqScript& scope) const {
    if (item.Typ == fvtClass) return scope.FindClass(item.TypeName);
    if (item.Typ != fvtVariant || !HoldsObject(item)) return nullptr;
    const Variant& value = static_cast<const TzqVariable&>(item).Stored();
    const Persistent* object = FLate ? zqValueInstance(value) : zqLiveInstance(value);
    // Goes up from the object's own class to the first one the script knows. Without an object the
    // loop does not start and the result is null.
    for (const ClassInfo* c = object ? &object->ClassType() : nullptr; c; c = c->Parent())
      if (TzqClassVariable* cls = scope.FindClass(c->Name())) return cls;
    return nullptr;
  }

  // Null when a member must be bound late.
  TzqDesignatorPtr BuildChain(const std::vector<Part>& parts, TzqCustomVariable& first, TzqScript& scope) {
    auto chain = std::make_unique<TzqChainDesignator>(scope);
    TzqCustomVariable* previous = nullptr;
    TzqClassVariable* created = nullptr;  // the class a constructor call makes
    for (size_t i = 0; i < parts.size(); ++i) {
      const Part& part = parts[i];
      const std::vector<Id>* args = &part.Args;
      At(part.Node);
      TzqCustomVariable* item = &first;
      if (i > 0) {
        const TzqVarType typ = previous->Typ;
        // Cleared at each step, so the result counts as a new object only if the constructor call
        // is the last one.
        created = nullptr;
        if (part.Index) {
          // The order matters: a Variant with an object uses its default property, one that holds
          // nothing yet puts the designator off, and only then is an array assumed.
          if (typ == fvtString || typ == fvtChar) item = &StringHelper();
          else if (typ == fvtArray && previous->RefItem) item = previous->RefItem;
          else if (typ == fvtVariant && HoldsObject(*previous)) item = DefaultPropertyOf(*previous, scope);
          else if (typ == fvtVariant && !FLate && HoldsNothing(*previous)) return nullptr;  // bound when it holds
          else if (typ == fvtArray || typ == fvtVariant) item = &VariantIndexHelper();
          else if (typ == fvtClass) item = DefaultPropertyOf(*previous, scope);
          else Fail(std::string(SArrayRequired));
        } else if (typ == fvtString || typ == fvtChar) {
          Fail(std::string(SStringError));
        } else if (typ == fvtVariant && !FLate && !HoldsObject(*previous)) {
          return nullptr;  // bound when the value is there
        } else if (typ == fvtVariant && !dynamic_cast<const TzqVariable*>(previous)) {
          // Reached only in a late build: HoldsObject is false for anything but a variable, so
          // otherwise the test before has already returned null.
          item = &LateMember(part.Name, args->size());  // a result's class is known when it runs
        } else if (typ == fvtClass || typ == fvtVariant) {
          TzqClassVariable* cls = ClassOf(*previous, scope);
          item = cls ? cls->FindMember(part.Name) : nullptr;
          if (!item) Fail(Quoted(SIdUndeclared, part.Name));
          if (item->Typ == fvtConstructor) created = cls;
          // An index property takes the indexes written after it: Items[1].
          const auto* method = dynamic_cast<TzqMethodHelper*>(item);
          // Without arguments of its own the property takes those of the following index step, and
          // i moves past that step so it is not applied a second time.
          if (method && method->IndexMethod && args->empty() && i + 1 < parts.size() && parts[i + 1].Index)
            args = &parts[++i].Args;
        } else {
          Fail(std::string(SArrayRequired));
        }
      }
      AppendItem(*chain, *item, *args, part.Node, scope);
      previous = item;
    }
    TzqDesignatorPtr d = Finalize(std::move(chain), *previous);
    if (created) Constructed(*d, *created);
    return d;
  }

  void AppendItem(TzqChainDesignator& chain, TzqCustomVariable& item, const std::vector<Id>& args, Id node,
                  TzqScript& scope) {
    // What kind of item this is gets settled here. Proc and Helper are null where they do not
    // apply, and the position is that of the single step.
    TzqChainDesignator::Item entry;
    entry.Ref = &item;
    entry.Proc = dynamic_cast<TzqProcVariable*>(&item);
    entry.Helper = dynamic_cast<TzqCustomHelper*>(&item);
    entry.Args = CheckedArgs(item, args, scope);
    entry.SourcePos = FIL[node].Pos.ToString();
    chain.Items.push_back(std::move(entry));
  }

  // A constructor call is an object of the class it was called on.
  static void Constructed(TzqDesignator& d, const TzqClassVariable& cls) {
    // The call's own type does not name the class, so later assignments are checked against this
    // one. The result is a value and cannot stand on the left.
    d.Typ = fvtClass;
    d.TypeName = cls.Name;
    d.ReadOnly = true;
  }

  TzqCustomVariable* DefaultPropertyOf(const TzqCustomVariable& item, const TzqScript& scope) {
    TzqClassVariable* cls = ClassOf(item, scope);
    TzqMethodHelper* def = cls ? cls->DefaultProperty() : nullptr;
    if (!def) Fail(zqFormat(SClassError, item.TypeName));
    return def;
  }

  // new TClass(arguments): the class's constructor.
  TzqDesignatorPtr BuildNew(const std::vector<Part>& parts, TzqCustomVariable& first, TzqScript& scope) {
    auto* cls = dynamic_cast<TzqClassVariable*>(&first);
    TzqMethodHelper* ctor = cls ? cls->FindConstructor() : nullptr;
    // Only a bare class name may follow new, with the arguments written directly after it.
    if (!ctor || parts.size() != 1) Fail(std::string(SClassRequired));
    auto chain = std::make_unique<TzqChainDesignator>(scope);
    // Two steps, the class and its constructor; both take their position from the one name in the
    // script.
    AppendItem(*chain, *cls, {}, parts[0].Node, scope);
    AppendItem(*chain, *ctor, parts[0].Args, parts[0].Node, scope);
    TzqDesignatorPtr d = std::move(chain);
    Constructed(*d, *cls);
    return d;
  }

  // ---- statements ----------------------------------------------------------------------------

  void Finish(TzqStatementPtr s, Id n, TzqScript& scope, TzqStmtList& list) {
    // Each statement carries its scope, unit and position, as the IL no longer has to exist when
    // it runs.
    s->Script = &scope;
    s->Unit = FUnit;
    s->Pos = FIL[n].Pos;
    list.Items.push_back(std::move(s));
  }

  TzqStatementPtr MakeAssignment(TzqDesignatorPtr target, Id exprId, TzqScript& scope, std::string_view mod = {}) {
    PTree tree = ParseExpr(exprId, scope);
    // The whole right side is checked before it is lowered, also for the combined forms.
    CheckAssign(target->Typ, target->TypeName, tree.Root->Typ, tree.Root->TypeName);
    const auto opOf = [](std::string_view m) {
      // Anything but +, - and * is taken as a division.
      return m == "+" ? TzqOp::Plus : m == "-" ? TzqOp::Minus : m == "*" ? TzqOp::Mul : TzqOp::DivFloat;
    };
    if (!mod.empty()) return zqMakeAssignOp(opOf(mod), std::move(target), Lower(tree.Root));
    // target := target op value runs as a combined assignment.
    TzqVariable* var = target->PlainVariable();
    PNode* top = tree.Root;
    const auto names = [&](PNode* p) {
      auto* d = p && p->Prio == 0 ? dynamic_cast<TzqDesignator*>(p->Operand.get()) : nullptr;
      return d && d->PlainVariable() == var;
    };
    const bool arith = top->Op == TzqOp::Plus || top->Op == TzqOp::Minus || top->Op == TzqOp::Mul ||
                       top->Op == TzqOp::DivFloat;
    if (var && top->Prio != 0 && arith && top->Right) {
      // x := x - 2 becomes x -= 2, and only the right operand is lowered.
      if (names(top->Left)) return zqMakeAssignOp(top->Op, std::move(target), Lower(top->Right));
      const bool commutes = top->Op == TzqOp::Plus || top->Op == TzqOp::Mul;
      // x := 5 + x can be turned round as well, but not for strings: 'a' + s differs from s + 'a'.
      // A Variant may hold a string, so it is left out too.
      if (commutes && names(top->Right) && var->Typ != fvtString && var->Typ != fvtChar && var->Typ != fvtVariant)
        return zqMakeAssignOp(top->Op, std::move(target), Lower(top->Left));
    }
    return zqMakeAssign(std::move(target), Lower(tree.Root));
  }

  // Refuses constants, read-only items and the results of constructor calls as targets.
  TzqDesignatorPtr Writable(Id dsgn, TzqScript& scope) {
    TzqDesignatorPtr d = BuildDesignator(dsgn, scope, Mode::None);
    if (d->ReadOnly) Fail(std::string(SLeftCantAssigned));
    return d;
  }

  TzqVariable& LoopVariable(Id ident, TzqScript& scope, bool numeric) {
    At(ident);
    // Where declarations are not required, an unknown loop variable is created here as a Variant.
    TzqCustomVariable& item = ResolveFirst(Text(ident), scope);
    auto* var = dynamic_cast<TzqVariable*>(&item);
    if (!var || (numeric && var->Typ != fvtInt && var->Typ != fvtFloat && var->Typ != fvtVariant &&
                 var->Typ != fvtInt64))
      Fail(std::string(SForError));
    return *var;
  }

  void BuildStatement(Id n, TzqScript& scope, TzqStmtList& list) {
    At(n);
    const std::string_view name = Name(n);
    const std::vector<Id> kids = Kids(n);
    const auto first = [&](std::string_view child) { return FIL.Find(n, child); };
    TzqStatementPtr s;
    if (name == "assignstmt") {
      const Id mod = first("modificator"), e = first("expr");
      if (first("dsgn") == kNone || e == kNone) return;
      s = MakeAssignment(Writable(first("dsgn"), scope), e, scope, mod != kNone ? Text(mod) : std::string());
    } else if (name == "callstmt") {
      const Id mod = first("modificator");
      // With a modifier the statement changes its target, so the designator has to be writable; a
      // plain call need not be.
      TzqDesignatorPtr d = mod != kNone ? Writable(first("dsgn"), scope) : BuildDesignator(first("dsgn"), scope, Mode::None);
      s = zqMakeCall(std::move(d), mod != kNone ? Text(mod) : std::string());
    } else if (name == "ifstmt") {
      // The at calls throw when a child is missing, and Run turns that into a compile error.
      TzqExprPtr cond = BuildExpr(kids.at(0), scope);
      // Built in a statement of its own, because building can declare names and the order of
      // function arguments is not fixed in C++.
      TzqStmtList thenPart = BuildChildren(first("thenstmt"), scope);
      s = zqMakeIf(std::move(cond), std::move(thenPart), BuildChildren(first("elsestmt"), scope));
    } else if (name == "casestmt") {
      s = BuildCase(kids, scope);
    } else if (name == "repeatstmt") {
      // The last expression among the children is the condition, and what stands before it is the
      // body.
      size_t cond = kids.size();
      for (size_t i = 0; i < kids.size(); ++i)
        if (Name(kids[i]) == "expr") cond = i;
      if (cond == kids.size()) return;
      TzqStmtList body = BuildEach(kids, 0, cond, scope);
      s = zqMakeRepeat(std::move(body), BuildExpr(kids[cond], scope), first("inverse") != kNone);
    } else if (name == "whilestmt") {
      TzqExprPtr cond = BuildExpr(kids.at(0), scope);
      s = zqMakeWhile(std::move(cond), BuildEach(kids, 1, kids.size(), scope));
    } else if (name == "forstmt") {
      s = BuildFor(kids, scope);
    } else if (name == "vbforstmt") {
      TzqDesignatorPtr var = zqMakeVariableDesignator(LoopVariable(kids.at(0), scope, false));
      TzqExprPtr start = BuildExpr(kids.at(1), scope), end = BuildExpr(kids.at(2), scope), step;
      // The body starts at child 3, or at 4 when a step expression comes first.
      size_t body = 3;
      if (kids.size() > 3 && Name(kids[3]) == "expr") step = BuildExpr(kids[body++], scope);
      s = zqMakeVbFor(std::move(var), std::move(start), std::move(end), std::move(step),
                      BuildEach(kids, body, kids.size(), scope));
    } else if (name == "cppforstmt") {
      // Everything before the first expression is initialisation; after the condition come one
      // element for the increment and then the body. With one initial statement the condition is
      // child 1, the increment child 2, and the body starts at 3.
      size_t cond = 0;
      while (cond < kids.size() && Name(kids[cond]) != "expr") ++cond;
      TzqStmtList init = BuildEach(kids, 0, cond, scope);
      TzqExprPtr test = cond < kids.size() ? BuildExpr(kids[cond], scope) : nullptr;
      TzqStmtList incr = BuildEach(kids, cond + 1, cond + 2, scope);
      s = zqMakeCppFor(std::move(init), std::move(test), std::move(incr), BuildEach(kids, cond + 2, kids.size(), scope));
    } else if (name == "trystmt") {
      TzqStmtList body;
      Id handler = kNone;
      for (Id c : kids) {
        if (Name(c) == "exceptstmt" || Name(c) == "finallystmt") handler = c;
        else BuildElement(c, scope, body);
      }
      const bool isExcept = handler != kNone && Name(handler) == "exceptstmt";
      // Without a handler the list is empty and isExcept is false.
      s = zqMakeTry(std::move(body), isExcept, BuildChildren(handler, scope));
    } else if (name == "break" || name == "continue" || name == "exit") {
      s = zqMakeFlow(name == "break" ? TzqFlow::Break : name == "continue" ? TzqFlow::Continue : TzqFlow::Exit);
    } else if (name == "return") {
      if (const Id e = first("expr"); e != kNone) {
        TzqCustomVariable* result = scope.Find("Result");
        if (!result) Fail(Quoted(SIdUndeclared, "Result"));
        // A return with a value becomes two statements, an assignment to Result and then the exit.
        // The assignment checks the type like any other.
        Finish(MakeAssignment(zqMakeVariableDesignator(*result), e, scope), n, scope, list);
      }
      s = zqMakeFlow(TzqFlow::Exit);
    } else if (name == "with") {
      BuildWith(kids, scope, list);
      return;
    } else if (name == "delete") {
      s = zqMakeDelete(BuildDesignator(first("dsgn"), scope, Mode::Free));
    }
    if (!s) return;
    Finish(std::move(s), n, scope, list);
    // Registers the line only once a statement has really been built for it.
    FMain.AddCodeLine(FUnit, FIL[n].Pos.ToString());
  }

  TzqStatementPtr BuildCase(const std::vector<Id>& kids, TzqScript& scope) {
    TzqExprPtr selector = BuildExpr(kids.at(0), scope);
    std::vector<TzqCaseSelector> selectors;
    TzqStmtList elsePart;
    for (size_t i = 1; i < kids.size(); ++i) {
      if (Name(kids[i]) != "caseselector") {
        // An element that is not a selector counts as the else part only in last place.
        if (i + 1 == kids.size()) BuildElement(kids[i], scope, elsePart);
        continue;
      }
      const std::vector<Id> sel = Kids(kids[i]);
      if (sel.size() != 2 || Name(sel[0]) != "set") continue;
      At(kids[i]);
      // The body is built before the entry is moved into the list, so selectors keep the order of
      // the script.
      TzqCaseSelector s{BuildSet(sel[0], scope), {}};
      BuildElement(sel[1], scope, s.Body);
      selectors.push_back(std::move(s));
    }
    return zqMakeCase(std::move(selector), std::move(selectors), std::move(elsePart));
  }

  TzqStatementPtr BuildFor(const std::vector<Id>& kids, TzqScript& scope) {
    TzqVariable& var = LoopVariable(kids.at(0), scope, true);
    size_t i = 1;
    // The children are the variable, the start, an optional downto mark, the end and then the
    // body, so i moves on as they are used.
    TzqExprPtr start = BuildExpr(kids.at(i++), scope);
    const bool down = i < kids.size() && Name(kids[i]) == "downto";
    if (down) ++i;
    TzqExprPtr end = BuildExpr(kids.at(i++), scope);
    // Both limits must fit the variable: a float limit for an Integer variable is refused.
    CheckAssign(var.Typ, var.TypeName, start->Typ, start->TypeName);
    CheckAssign(var.Typ, var.TypeName, end->Typ, end->TypeName);
    return zqMakeFor(var, std::move(start), std::move(end), down, BuildEach(kids, i, kids.size(), scope));
  }

  void BuildWith(const std::vector<Id>& kids, TzqScript& scope, TzqStmtList& list) {
    if (kids.empty()) return;
    size_t pushed = 0;
    // All children but the last are objects; the last is the statement they apply to.
    for (size_t i = 0; i + 1 < kids.size(); ++i) {
      At(kids[i]);
      TzqDesignatorPtr object = BuildDesignator(kids[i], scope, Mode::None);
      if (object->Typ != fvtClass && object->Typ != fvtVariant) Fail(std::string(SClassRequired));
      std::string name;
      // Takes the first number whose name cannot be found from here, so nested with statements get
      // separate variables: _WithList_1, then _WithList_2.
      for (int k = 1;; ++k) {
        name = "_WithList_" + std::to_string(k);
        if (!scope.Find(name)) break;
      }
      auto& hidden = static_cast<TzqVariable&>(
          scope.Add(name, std::make_unique<TzqVariable>(name, object->Typ, object->TypeName)));
      // The object is worked out once, by a statement before the body, and the body then uses the
      // hidden variable.
      Finish(zqMakeWith(std::move(object), hidden), kids[i], scope, list);
      // Added at once, so in with A, B the second name can already be a member of the first.
      FWith.push_back(&hidden);
      ++pushed;
    }
    BuildElement(kids.back(), scope, list);
    // Removes exactly the objects added here and leaves those of an outer with in place.
    FWith.resize(FWith.size() - pushed);
  }

  TzqScript& FMain;
  // Only a reference: the tree must live as long as this builder.
  const TzqILTree& FIL;
  const TzqParser* FSource;  // the text of the main unit, for expression sources
  bool FDeclareVars;
  // True while a late designator is compiled. Variables then hold their run-time values, and
  // nothing is put off again for lack of a value.
  bool FLate = false;
  std::int64_t FDeclaredElements = 0;  // of every array declared so far
  Id FTypes = kNone;
  // Empty for the main unit.
  std::string FUnit;
  TzqILPos FPos;
  std::vector<TzqVariable*> FWith;  // active with-variables, innermost last
  std::vector<std::string> FUnits;
  // The procedures belong to their scopes; this only leads from an IL node to the one declared for
  // it.
  std::unordered_map<Id, TzqProcVariable*> FProcs;
  TzqCustomVariable* FVariantIndex = nullptr;
  TzqCustomVariable* FStringHelper = nullptr;
};

// A designator compiled at its first evaluation, in the script that owns it, and kept.
class TzqLateDesignator final : public TzqDesignator {
public:
  TzqLateDesignator(std::unique_ptr<TzqILTree> il, TzqScript& scope, TzqScript& main, bool declareVars,
                    std::string unit, TzqVariable* front)
      : FIL(std::move(il)), FScope(scope), FMain(main), FDeclareVars(declareVars), FUnit(std::move(unit)),
        FFront(front) {}
  void Eval(Variant& out) override { Resolved().Eval(out); }
  void Write(const Variant& value) override { Resolved().Write(value); }
  // May be called before the designator is compiled, so the setting is remembered and handed on by
  // Resolved.
  void SetNeedResult(bool on) override {
    FNeedResult = on;
    if (FResolved) FResolved->SetNeedResult(on);
  }

private:
  // Compiles at the first call and then returns the same designator each time. It follows the
  // object types found at that first call, even if the variables hold something else later.
  TzqDesignator& Resolved() {
    if (!FResolved) {
      try {
        FResolved = TzqProgramBuilder(FMain, *FIL, FDeclareVars, FUnit).BuildLate(FScope, FFront);
      } catch (const EzqRuntimeError&) {
        // A run-time error passes unchanged, while other errors are turned into one, since the
        // script is already running here.
        throw;
      } catch (const std::exception& e) {
        throw EzqRuntimeError(e.what(), "EVariantError");
      }
      FResolved->SetNeedResult(FNeedResult);
      // The copy is no longer needed after success. After a failure it stays, so the next use
      // tries to compile again.
      FIL.reset();
    }
    return *FResolved;
  }

  std::unique_ptr<TzqILTree> FIL;
  TzqScript& FScope;
  TzqScript& FMain;
  bool FDeclareVars;
  std::string FUnit;
  // The with-variable whose member the first name is, or null.
  TzqVariable* FFront;
  bool FNeedResult = true;
  TzqDesignatorPtr FResolved;
};

TzqDesignatorPtr zqMakeLateDesignator(std::unique_ptr<TzqILTree> il, TzqScript& scope, TzqScript& main,
                                      bool declareVars, const std::string& unit, TzqVariable* front) {
  return std::make_unique<TzqLateDesignator>(std::move(il), scope, main, declareVars, unit, front);
}

}  // namespace

// Compile errors are not thrown to the caller; Run leaves them in the script's error fields.
void zqBuildProgram(TzqScript& script, TzqILParser& parser) { TzqProgramBuilder(script, parser).Run(); }

}  // namespace vqx
