/*
 * Registers the cross-tab classes with the report's class registry and adds a script module that
 * exposes them. Constructing a TvqxCrossRTTI for a script does the script side: first the function
 * enum and the class chains, then methods and properties on the class of TvqxCustomCrossView. Each
 * handler casts the instance, converts its Variant arguments and forwards to the view, so the
 * module keeps no cross-tab state of its own.
 */
#include "objects/crosstab/vqxCrossRegistration.h"

#include <span>

#include "base/vqxClassRegistry.h"
#include "objects/crosstab/vqxCross.h"
#include "report/vqxMemoView.h"
#include "script/zq_iclasses.h"
#include "script/zq_irtti.h"

namespace vqx {
namespace {

// Registers `cls` after its ancestors, so scripts reach the members of the whole chain.
TzqClassVariable* RegisterChain(TzqScript& script, const ClassInfo& cls) {
  // Ends the recursion at the first class the script already knows, so chains that share ancestors
  // add them once.
  if (TzqClassVariable* known = script.FindClass(cls.Name())) return known;
  const ClassInfo* parent = cls.Parent();
  if (parent) RegisterChain(script, *parent);
  return script.AddClass(cls, parent ? parent->Name() : std::string_view());
}

// An array argument as a tuple; a single value is a tuple of one.
TvqxCrossTuple TupleOf(const Variant& v) {
  if (!v.IsArray()) return {v};
  const std::span<const Variant> items = v.ArrayElements();
  return {items.begin(), items.end()};
}

// The cast is unchecked and relies on the handlers below being added only to the class of
// TvqxCustomCrossView.
TvqxCustomCrossView& Cross(Persistent* instance) { return static_cast<TvqxCustomCrossView&>(*instance); }

using Args = std::span<Variant>;

// The cross-tab's members in scripts: feeding the matrix and asking about its rows and columns.
class TvqxCrossRTTI : public TzqRTTIModule {
public:
  explicit TvqxCrossRTTI(TzqScript& script) : TzqRTTIModule(script) {
    // The names stand in the order of the C++ enum, because CellFunctions passes them as integers:
    // cfAvg is 4.
    script.AddEnum("TvqxCrossFunction", "cfNone, cfSum, cfMin, cfMax, cfAvg, cfCount");
    TzqClassVariable* cls = RegisterChain(script, TvqxCustomCrossView::StaticClass());
    RegisterChain(script, TvqxCrossView::StaticClass());
    RegisterChain(script, TvqxDBCrossView::StaticClass());
    // The events hand generated text objects to scripts.
    RegisterChain(script, TvqxMemoView::StaticClass());
    if (!cls) return;
    const auto method = [cls](std::string_view declaration, auto body) {
      // `body` is captured by value because the handler outlives this constructor. The indexes it
      // uses on `args` must agree with the parameters in the declaration text.
      cls->AddMethod(declaration, [body](Persistent* instance, const ClassInfo*, const std::string&, Args args) {
        return body(Cross(instance), args);
      });
    };
    method("procedure AddValue(Rows, Columns, Cells: array)", [](TvqxCustomCrossView& c, Args a) {
      c.AddValue(TupleOf(a[0]), TupleOf(a[1]), TupleOf(a[2]));
      return Variant();
    });
    method("procedure BeginMatrix", [](TvqxCustomCrossView& c, Args) {
      c.BeginMatrix();
      return Variant();
    });
    method("function ColCount: Integer", [](TvqxCustomCrossView& c, Args) { return Variant(c.ColCount()); });
    method("function RowCount: Integer", [](TvqxCustomCrossView& c, Args) { return Variant(c.RowCount()); });
    method("function IsGrandTotalColumn(Index: Integer): Boolean",
           [](TvqxCustomCrossView& c, Args a) { return Variant(c.IsGrandTotalColumn(a[0].ToInt())); });
    method("function IsGrandTotalRow(Index: Integer): Boolean",
           [](TvqxCustomCrossView& c, Args a) { return Variant(c.IsGrandTotalRow(a[0].ToInt())); });
    method("function IsTotalColumn(Index: Integer): Boolean",
           [](TvqxCustomCrossView& c, Args a) { return Variant(c.IsTotalColumn(a[0].ToInt())); });
    method("function IsTotalRow(Index: Integer): Boolean",
           [](TvqxCustomCrossView& c, Args a) { return Variant(c.IsTotalRow(a[0].ToInt())); });
    cls->AddProperty(
        "ClearBeforePrint", "Boolean",
        TzqGetValueEvent([](Persistent* i, const ClassInfo*, const std::string&) { return Variant(Cross(i).ClearBeforePrint()); }),
        TzqSetValueEvent([](Persistent* i, const ClassInfo*, const std::string&, const Variant& v) {
          Cross(i).SetClearBeforePrint(v.ToBool());
        }));
    cls->AddIndexProperty("CellFunctions", "Integer", "TvqxCrossFunction",
                          [](Persistent* instance, const ClassInfo*, const std::string& name, Args a) {
                            TvqxCustomCrossView& c = Cross(instance);
                            // One handler serves both directions: a name ending in ".SET" is a
                            // write, with the level in a[0] and the new function in a[1].
                            if (name.ends_with(".SET")) {
                              const int f = a[1].ToInt();
                              // Tested before the cast, which would wrap to eight bits and turn
                              // 261 into 5, cfCount. A number outside 0 to 5 leaves the setting as
                              // it was.
                              if (f >= cfNone && f <= cfCount)
                                c.SetCellFunctions(a[0].ToInt(), static_cast<TvqxCrossFunction>(f));
                              return Variant();
                            }
                            return Variant(static_cast<int>(c.CellFunctions(a[0].ToInt())));
                          });
  }
};

}  // namespace

void vqxRegisterCrossTabObjects() {
  RegisterClasses<TvqxCrossView, TvqxDBCrossView>();
  // A factory is handed over, not a module, since a TvqxCrossRTTI needs the script it adds members
  // to.
  zqRegisterRTTIModule(&zqCreateModule<TvqxCrossRTTI>);
}

}  // namespace vqx
