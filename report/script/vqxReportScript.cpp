// The report's script-facing operations: preparing the script, evaluating expressions and
// names, the report functions Get, Set, IIF and the aggregates, and script events.

#include <filesystem>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/res/vqxRes.h"
#include "report/script/vqxReportScripting.h"
#include "report/script/vqxSystemVariables.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "report/vqxMemoView.h"
#include "report/vqxVariables.h"
#include "report/vqxView.h"
#include "script/zq_iclasses.h"
#include "script/zq_iconst.h"
#include "script/zq_ihandles.h"
#include "script/zq_ioperators.h"

namespace vqx {
namespace {

// Registers `cls` and its ancestors, so scripts reach an object's published properties.
void RegisterClassChain(TzqScript& script, const ClassInfo& cls) {
  // Parents go in first because AddClass is given the parent's name: for a grandparent, parent and
  // class the calls run in that order. A class the script already knows ends the climb.
  if (script.FindClass(cls.Name())) return;
  const ClassInfo* parent = cls.Parent();
  if (parent) RegisterClassChain(script, *parent);
  script.AddClass(cls, parent ? parent->Name() : std::string_view());
}

// Members scripts use most that are not published properties: the report's Calc, and the
// text and the computed value of text objects.
void AddReportMembers(TzqScript& script) {
  if (TzqClassVariable* cls = script.FindClass(TvqxReport::StaticClass().Name()); cls && !cls->FindMember("Calc"))
    cls->AddMethod("function Calc(const Expr: String): Variant",
                   [](Persistent* instance, const ClassInfo*, const std::string&, std::span<Variant> args) {
                     // From a script: in the names of the procedure that is running.
                     auto& report = static_cast<TvqxReport&>(*instance);
                     // The final true makes a failed expression throw back into the running script
                     // without adding an entry to the report's error list.
                     return report.Calc(args[0].ToString(), report.Script().ProgRunning, true);
                   });
  if (TzqClassVariable* cls = script.FindClass(TvqxCustomMemoView::StaticClass().Name());
      cls && !cls->FindMember("Value")) {
    auto memo = [](Persistent* instance) -> TvqxCustomMemoView& { return static_cast<TvqxCustomMemoView&>(*instance); };
    cls->AddProperty("Value", "Variant",
                     TzqGetValueEvent([memo](Persistent* i, const ClassInfo*, const std::string&) { return memo(i).Value(); }));
    cls->AddProperty(
        "Text", "String",
        TzqGetValueEvent([memo](Persistent* i, const ClassInfo*, const std::string&) { return Variant(memo(i).Text()); }),
        TzqSetValueEvent([memo](Persistent* i, const ClassInfo*, const std::string&, const Variant& v) {
          memo(i).SetText(v.ToString());
        }));
  }
}

bool EqualsTrue(const Variant& value) {
  // The comparison is the script's own = operator, not a plain conversion to Boolean, so an IIF
  // condition counts as true when the script finds it equal to True.
  Variant result;
  zqBinaryOp(TzqOp::Eq, value, Variant(true), result);
  return result.ToBool();
}

// "SUM(...)" and the like written as a data reference: <SUM(<Amount>)>.
bool IsAggregateCall(std::string_view name) {
  // Only the part before the first parenthesis decides, trimmed and in upper case: "Sum
  // (<Amount>)" gives SUM and matches, while "Summary(1)" gives SUMMARY and does not.
  const size_t paren = name.find('(');
  if (paren == std::string_view::npos) return false;
  const std::string head = UpperCase(TrimView(name.substr(0, paren)));
  for (std::string_view f : {"SUM", "MIN", "MAX", "AVG", "COUNT"})
    if (head == f) return true;
  return false;
}

// The division-by-zero error of the value arithmetic, which IgnoreDevByZero lets pass.
bool IsDivisionByZero(std::string_view message) noexcept {
  return message == SDivByZero || message == "Division by zero.";
}

// Whether `text` can name a script item: letters, digits, "_" and the bytes of other scripts.
bool IsIdentifier(std::string_view text) noexcept {
  // Empty text is refused, and so is text with a dot, quote, space or operator. A leading digit is
  // let through, so 12 passes and merely costs DoGetValue one more lookup.
  if (text.empty()) return false;
  for (const char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
          static_cast<unsigned char>(c) >= 128))
      return false;
  return true;
}

// What ConvertNulls turns a null field into, by the field's type.
Variant NullReplacement(TvqxFieldType type) {
  switch (type) {
    case fftString: return Variant(std::string());
    case fftBoolean: return Variant(false);
    default: return Variant(0);
  }
}

std::string ScriptError(const std::string& position, const std::string& message) {
  std::string text = vqxResources().Get("clScrError");
  for (const std::string* arg : {&position, &message})
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, *arg);
  return text;
}

bool IsNameChar(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 128;
}

// A data field written bare inside a larger expression (Sales."amount" * 2) reads to the
// parser as a member access it refuses: the first such field of `report`'s data sets,
// written as it must be (<Sales."amount">); empty when there is none.
std::string BareField(std::string_view expr, const TvqxReport& report) {
  // Single quotes delimit script strings, and a field inside one is ordinary text. A doubled quote
  // within a string flips the flag twice and leaves it as it was.
  bool quoted = false;
  for (size_t i = 0; i + 1 < expr.size(); ++i) {
    if (expr[i] == '\'') quoted = !quoted;
    if (quoted || expr[i] != '.' || expr[i + 1] != '"') continue;
    // Walks back from the dot over the alias. For Sales."amount" * 2 the dot is at 5, begin ends
    // at 0 and close is 13, so characters 0 to 13 come back in angle brackets.
    size_t begin = i;
    while (begin > 0 && IsNameChar(expr[begin - 1])) --begin;
    if (begin == i || (begin > 0 && expr[begin - 1] == '<')) continue;
    const size_t close = expr.find('"', i + 2);
    if (close == std::string_view::npos) return {};
    if (!report.GetDataset(expr.substr(begin, i - begin))) continue;
    return "<" + std::string(expr.substr(begin, close + 1 - begin)) + ">";
  }
  return {};
}

TvqxComponent* ComponentOf(const Variant& value) {
  // Null comes out for a value that holds no object and for an object that is not a component;
  // CallMethod passes that null on as its band.
  if (!value.IsObject()) return nullptr;
  return dynamic_cast<TvqxComponent*>(const_cast<Persistent*>(zqLiveInstance(value)));
}

}  // namespace

// The script has to exist before the cache, which is built on it. Members are destroyed in reverse
// order of declaration, so at the end the cache goes first.
TvqxReport::Scripting::Scripting() : FScript(std::make_unique<TzqScript>()) {
  FScript->ExtendedCharset = true;
  FScript->AddRTTI();
  FCache = std::make_unique<TvqxExpressionCache>(*FScript);
}

TvqxReport::Scripting& TvqxReport::GetScripting() {
  // Created on first use. SetLocalValue and SetSelfValue test FScripting directly instead, so they
  // do not create a script just to store a value.
  if (!FScripting) FScripting = std::make_unique<Scripting>();
  return *FScripting;
}

TzqScript& TvqxReport::Script() { return GetScripting().Script(); }

TvqxExpressionCache& TvqxReport::ExpressionCache() { return GetScripting().Cache(); }

void TvqxReport::SetScriptTimeLimit(double seconds) {
  Scripting& s = GetScripting();
  s.Script().SetTimeLimit(seconds);
  s.Cache().Script().SetTimeLimit(seconds);
}

void TvqxReport::SetCallTimeLimit(double seconds) {
  FCallTimeLimit = seconds > 0 ? seconds : 0;
  Scripting& s = GetScripting();
  s.Script().SetCallTimeLimit(FCallTimeLimit);
  s.Cache().Script().SetCallTimeLimit(FCallTimeLimit);
}

// ---- preparing ------------------------------------------------------------------------------

bool TvqxReport::PrepareScript(TvqxReport* activeReport) {
  TvqxReport& active = activeReport ? *activeReport : *this;
  Scripting& s = GetScripting();
  TzqScript& script = s.Script();
  // Cached expressions, the variable stack and the two item pointers belong to the previous
  // preparation, so they are let go before ClearItems removes the items themselves.
  s.Cache().Clear();
  s.Cache().SetScriptLanguage(FScriptLanguage);
  s.VariableStack.clear();
  s.LocalValue = s.SelfValue = nullptr;
  script.ClearItems(&active);
  script.AddedBy = &active;
  script.MainProg = true;

  for (TvqxComponent* o : AllObjects()) {
    TvqxComponent* c = o;
    // Where the active report has an object of the same name, that one stands in for this report's
    // own, and scripts naming it reach the active report's object.
    if (&active != this)
      if (TvqxComponent* same = active.FindObject(o->Name())) c = same;
    c->SetIsDesigning(false);
    c->BeforeStartReport();
    if (c->Name().empty()) continue;
    RegisterClassChain(script, c->ClassType());
    script.AddObject(c->Name(), c);
  }
  RegisterClassChain(script, active.ClassType());
  RegisterClassChain(script, TvqxView::StaticClass());
  AddReportMembers(script);
  script.AddObject("Report", &active);
  // The page store, the engine and the outline are not report components; scripts see them
  // once their libraries register their classes.
  for (std::string_view name : {"PreviewPages", "Engine", "Outline"}) script.AddObject(name, nullptr);
  script.AddVariable("Value", "Variant", Variant::Null());
  script.AddVariable("Self", "TvqxView", Variant::Null());

  // The functions below capture this raw pointer, so the active report must outlive the script
  // items that use it. Get, Set and the aggregates therefore work on its variables and engine.
  TvqxReport* r = &active;
  // Get runs for every data reference of every row: its argument is read in place.
  script.AddMethod("function Get(Name: String): Variant", [r](TzqMethodHelper& call) {
    const Variant name = call.Params(0).GetValue();
    // The string made by ToString lasts until the whole return statement is done, so the view
    // stays valid during the call.
    return r->GetScriptValue(name.IsString() ? name.StringView() : std::string_view(name.ToString()));
  });
  script.AddMethod("procedure Set(Name: String; Value: Variant)", [r](TzqMethodHelper& call) {
    r->SetScriptValue(call.Params(0).GetValue().ToString(), call.Params(1).GetValue());
    return Variant::Null();
  });
  // Arguments of a macrofunction reach CallMethod as expression text, not as values, which lets it
  // decide what to evaluate and in which scope.
  auto macro = [r](Persistent*, const ClassInfo*, const std::string& name, std::span<Variant> args) {
    return r->CallMethod(name, args);
  };
  script.AddMethod("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", macro);
  for (std::string_view f : {"SUM", "AVG", "MIN", "MAX"})
    script.AddMethod("macrofunction " + std::string(f) + "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                     macro);
  script.AddMethod("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", macro);

  s.LocalValue = script.FindLocal("Value");
  s.SelfValue = script.FindLocal("Self");
  script.Lines = FScriptText;
  script.SyntaxType = FScriptLanguage;
  // Units the template includes come from its own folder.
  if (!FFileName.empty()) script.IncludePath = {std::filesystem::path(FFileName).parent_path().string()};
  if (script.Compile()) return true;
  FErrors.Add(ScriptError(script.ErrorPos, script.ErrorMsg));
  return false;
}

// ---- expressions ----------------------------------------------------------------------------

Variant TvqxReport::Calc(std::string_view expr, TzqScript* scope, bool calledFromScript) {
  // The count is taken before anything is looked up, so that CalcFailed can tell whether a name
  // went missing during this very evaluation.
  const std::uint64_t missingBefore = FMissingNames;
  Variant value;
  if (DoGetValue(expr, value)) return value;
  std::string error;
  value = GetScripting().Cache().Calc(expr, error, scope);
  if (error.empty()) return value;
  return CalcFailed(expr, error, calledFromScript, missingBefore);
}

std::string TvqxReport::ErrorPrefix() const {
  const std::string& who = FCurObject.empty() ? Name() : FCurObject;
  return who.empty() ? std::string() : who + ": ";
}

Variant TvqxReport::CalcFailed(std::string_view expr, const std::string& errorMsg, bool calledFromScript,
                               std::uint64_t missingBefore) {
  // The two options are tested first, so they also silence expressions called from a script. An
  // ignored division by zero gives an empty value; the second option gives the expression's own
  // text.
  if (FEngineOptions->IgnoreDevByZero && IsDivisionByZero(errorMsg)) return Variant();
  if (FEngineOptions->IgnoreExprError) return Variant(expr);
  // The field or name that was not found is the error; what it made of the rest is not.
  if (!calledFromScript && FMissingNames != missingBefore) return Variant::Null();
  // A run-time error names the expression as a compile error does.
  const std::string& prefix = vqxResources().Get("clExprError");
  std::string message = errorMsg.starts_with(prefix) ? errorMsg : prefix + " '" + std::string(expr) + "': " + errorMsg;
  if (const std::string field = BareField(expr, *this); !field.empty())
    message += "; a data field inside an expression is written " + field;
  // Inside a script the exception alone carries the message. Otherwise the message, with the
  // object's name in front, is both listed and thrown.
  if (calledFromScript) throw EVqxError(vqxResources().Get("clErrorInExp") + message);
  message = ErrorPrefix() + message;
  FErrors.Add(message);
  throw EVqxError(message);
}

void TvqxReport::GetDataSetAndField(std::string_view complexName, TvqxDataSet*& dataSet, std::string& field) const {
  dataSet = nullptr;
  field.clear();
  // The first ." separates alias and field. Sales."amount" leaves amount" as the rest, which
  // passes. Sales."a" + Sales."b" leaves a" + Sales."b", which also ends in a quote but has
  // another inside, so it is turned down with dataSet still null.
  const size_t at = complexName.find(".\"");
  if (at == std::string_view::npos) return;
  // Only the whole text Alias."Field" is a field name; Sales."amount" * 2 is an expression.
  std::string_view rest = complexName.substr(at + 2);
  if (rest.size() < 1 || rest.back() != '"' || rest.substr(0, rest.size() - 1).find('"') != std::string_view::npos)
    return;
  dataSet = GetDataset(complexName.substr(0, at));
  if (!dataSet) return;
  rest.remove_suffix(1);  // the closing quote
  field.assign(rest);
}

TvqxDataSet* TvqxReport::GetDataset(std::string_view alias) const {
  for (size_t i = 0; i < FDataSets->Count(); ++i)
    if (TvqxDataSet* ds = (*FDataSets)[i].DataSet(); ds && SameText(ds->UserName(), alias)) return ds;
  return nullptr;
}

std::string TvqxReport::GetAlias(const TvqxDataSet* dataSet) const {
  if (!dataSet) return {};
  // A data set outside the report's list yields a resource text instead of a name, so the result
  // cannot always be fed back to GetDataset.
  if (const TvqxDataSetItem* item = FDataSets->Find(dataSet); item && item->DataSet()) return dataSet->UserName();
  return vqxResources().Get("clDSNotIncl");
}

// Asks the sources in a fixed order: data field, system variable, host handlers, report variable,
// global variable, script item. The first that knows the name wins, so a handler can override a
// report variable but not a system variable. False means none knew it; value is then Null and Calc
// compiles the text.
bool TvqxReport::DoGetValue(std::string_view expr, Variant& value) {
  value = Variant::Null();
  TvqxDataSet* dataSet;
  std::string field;
  GetDataSetAndField(expr, dataSet, field);
  if (dataSet) {
    const std::uint64_t missingBefore = FMissingNames;
    value = dataSet->GetValue(field);
    // A field that is not there reads as null, whatever ConvertNulls says.
    if (value.IsNull() && FEngineOptions->ConvertNulls && FMissingNames == missingBefore)
      value = NullReplacement(dataSet->GetFieldType(field));
    return true;
  }
  if (const auto variable = vqxFindSystemVariable(expr)) {
    if (*variable == TvqxSystemVariable::CopyName) value = vqxGlobalVariables().Get("CopyName0");
    else if (TvqxCustomEngine* engine = Engine()) value = engine->SystemValue(*variable);
    else value = vqxDefaultSystemValue(*variable, Now());
    return true;
  }
  if (FHandlers.OnGetValue || FHandlers.OnNewGetValue) {
    const std::string name(expr);
    // Empty marks a name no handler answered, which is why the value is changed from Null before
    // the calls and back to Null after them. With both handlers set, the second sees the first
    // one's answer and can replace it.
    value = Variant();
    if (FHandlers.OnGetValue) FHandlers.OnGetValue(name, value);
    if (FHandlers.OnNewGetValue) FHandlers.OnNewGetValue(*this, name, value);
    if (!value.IsEmpty()) return true;
    value = Variant::Null();
  }
  if (const std::ptrdiff_t index = FVariables->IndexOf(expr); index >= 0) {
    const TvqxVariable& variable = (*FVariables)[static_cast<size_t>(index)];
    value = variable.Value;
    // A variable holds an expression, unless its text spans several lines.
    if (value.IsString() && value.StringView().find("\r\n") == std::string_view::npos) {
      // With Net holding the text Gross and Gross holding the text Net, reading Net stacks Net,
      // then Gross, then meets Net again and throws instead of recursing without end.
      std::vector<const TvqxVariable*>& stack = GetScripting().VariableStack;
      if (std::find(stack.begin(), stack.end(), &variable) != stack.end())
        throw EVqxError(vqxGetFormatted("xrVariableLoop", variable.Name));
      stack.push_back(&variable);
      // Calc can throw, so a destructor takes the entry off. Left behind, it would make the next
      // reading of this variable look like a loop.
      struct Pop {
        std::vector<const TvqxVariable*>& S;
        ~Pop() { S.pop_back(); }
      } pop{stack};
      const std::string text = value.ToString();
      value = Calc(text);
    }
    return true;
  }
  if (const std::ptrdiff_t index = vqxGlobalVariables().IndexOf(expr); index >= 0) {
    // Unlike a report variable, a global one is returned as stored; text in it is not evaluated.
    value = vqxGlobalVariables()[static_cast<size_t>(index)].Value;
    return true;
  }
  if (!IsIdentifier(expr)) return false;  // spares the lookup for every compiled expression
  // Procedures and methods are passed over, so that Calc compiles such a name instead of reading
  // it as a value.
  if (TzqCustomVariable* item = Script().FindLocal(expr);
      item && !dynamic_cast<TzqProcVariable*>(item) && !dynamic_cast<TzqMethodHelper*>(item)) {
    value = item->GetValue();
    return true;
  }
  return false;
}

// ---- report functions -----------------------------------------------------------------------

Variant TvqxReport::GetScriptValue(std::string_view name) {
  Variant value;
  if (DoGetValue(name, value)) return value;
  if (IsAggregateCall(name)) return Calc(name);
  if (FEngineOptions->IgnoreExprError) return Variant(name);
  // An unknown name does not throw: it is listed here and reads as Null. NoteMissingName lets the
  // surrounding Calc see it, so that an error caused by that Null is not listed on top.
  FErrors.Add(vqxResources().Get("clUnknownVar") + " " + std::string(name));
  NoteMissingName();
  return Variant::Null();
}

// Text stored here is treated as an expression when the variable is read: after setting a name to
// the text 1+1, DoGetValue gives 2 for it.
void TvqxReport::SetScriptValue(std::string_view name, const Variant& value) { FVariables->Set(name, value); }

Variant TvqxReport::CallMethod(const std::string& name, std::span<Variant> args) {
  TzqScript* scope = Script().ProgRunning;
  auto argument = [&](size_t i) { return i < args.size() ? args[i].ToString() : std::string(); };
  // Only the chosen branch is evaluated: in IIF(<Qty> = 0, 0, <Total> / <Qty>) no division takes
  // place when Qty is 0.
  if (name == "IIF") return Calc(argument(EqualsTrue(Calc(argument(0), scope)) ? 1 : 2), scope);
  // Band and flags are expressions too; left out, they are 0: the current band, no flags.
  auto calcOrZero = [&](size_t i) { return TrimView(argument(i)).empty() ? Variant(0) : Calc(argument(i), scope); };
  const bool count = name == "COUNT";
  // SUM(<Amount>, MasterData1, 1) has its band at 1 and its flags at 2; COUNT(MasterData1, 1) has
  // them at 0 and 1.
  const size_t first = count ? 0 : 1;
  TvqxComponent* band = ComponentOf(calcOrZero(first));
  const std::int32_t flags = calcOrZero(first + 1).ToInt();
  TvqxCustomEngine* engine = Engine();
  if (!engine) throw EVqxError(vqxGetFormatted("xrNoAggregates", name));
  return engine->GetAggregateValue(name, count ? std::string() : argument(0), band, flags);
}

// ---- events ---------------------------------------------------------------------------------

void TvqxReport::DoNotifyEvent(TComponent* obj, const std::string& eventName, bool runAlways) {
  if (eventName.empty() || !(FEngineRunning || runAlways)) return;
  Script().CallFunction(eventName, Variant::ArrayOf({zqObjectValue(obj)}), true);
}

void TvqxReport::DoParamEvent(const std::string& eventName, Variant& params, bool runAlways) {
  if (eventName.empty() || !(FEngineRunning || runAlways)) return;
  // CallFunction1 works on params itself, so what a handler assigns to its var parameters is there
  // for the caller to read afterwards.
  Script().CallFunction1(eventName, params, true);
}

void TvqxReport::DoBeforePrint(TvqxReportComponent& component) {
  if (FHandlers.OnBeforePrint) FHandlers.OnBeforePrint(component);
  DoNotifyEvent(&component, component.OnBeforePrint());
}

void TvqxReport::DoAfterPrint(TvqxReportComponent& component) {
  if (FHandlers.OnAfterPrint) FHandlers.OnAfterPrint(component);
  DoNotifyEvent(&component, component.OnAfterPrint());
}

void TvqxReport::DoPreviewClick(TvqxView& view, int button, int shift, bool& modified, bool dblClick) {
  // The script handler gets its parameters in this order, and modified is read back from place 3.
  // If the view names no handler, params stays untouched and modified keeps its value.
  Variant params = Variant::ArrayOf({zqObjectValue(&view), Variant(button), Variant(shift & 0xFF), Variant(modified)});
  DoParamEvent(dblClick ? view.OnPreviewDblClick() : view.OnPreviewClick(), params, true);
  modified = params[3].ToBool();
  // The host comes after the script here, so it sees modified as the script left it. It also gets
  // shift whole, while the script got the low byte.
  if (auto& host = dblClick ? FHandlers.OnDblClickObject : FHandlers.OnClickObject) host(view, button, shift, modified);
}

void TvqxReport::DoPointerEvent(TvqxView& view, const std::function<void(TvqxView&)>& host,
                                const std::string& eventName, bool& refresh) {
  if (host) host(view);
  if (eventName.empty()) return;
  Variant params = Variant::ArrayOf({zqObjectValue(&view), Variant(refresh)});
  DoParamEvent(eventName, params, true);
  refresh = params[1].ToBool();
}

void TvqxReport::DoMouseEnter(TvqxView& view, bool& refresh) {
  DoPointerEvent(view, FHandlers.OnMouseEnter, view.OnMouseEnter(), refresh);
}

void TvqxReport::DoMouseLeave(TvqxView& view, bool& refresh) {
  DoPointerEvent(view, FHandlers.OnMouseLeave, view.OnMouseLeave(), refresh);
}

void TvqxReport::DoMouseUp(TvqxView& view, double x, double y, int button, int shift, bool& refresh) {
  if (view.OnMouseUp().empty()) return;
  Variant params = Variant::ArrayOf(
      {zqObjectValue(&view), Variant(x), Variant(y), Variant(button), Variant(shift & 0xFF), Variant(refresh)});
  DoParamEvent(view.OnMouseUp(), params, true);
  refresh = params[5].ToBool();
}

void TvqxReport::SetLocalValue(const Variant& value) {
  // Before the first preparation there is no item to fill, and the value is dropped.
  if (FScripting && FScripting->LocalValue) FScripting->LocalValue->SetValue(value);
}

void TvqxReport::SetSelfValue(TvqxView* view) {
  if (FScripting && FScripting->SelfValue) FScripting->SelfValue->SetValue(zqObjectValue(view));
}

}  // namespace vqx
