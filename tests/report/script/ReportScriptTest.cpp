// The report's script: preparing and compiling it, expressions with their plain-name path and
// cache, data references, report and system variables, the report functions, errors as the
// engine options ask, and script events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/vqxError.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/script/vqxExpressionCache.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "report/vqxVariables.h"
#include "script/zq_iinterpreter.h"

namespace vqx {
namespace {

// Stands in for the engine: fixed system values, and the aggregate calls it was asked for.
class FakeEngine : public TvqxCustomEngine {
public:
  using TvqxCustomEngine::TvqxCustomEngine;
  // Reports success without producing pages; the tests only need an engine to exist and answer
  // questions.
  bool Run(bool, bool, TvqxPage*) override { return true; }
  // Page 3 of 9 are values that a report without an engine would not give, so a test can tell that
  // the answer came from here.
  Variant SystemValue(TvqxSystemVariable v) const override {
    return v == TvqxSystemVariable::PageNo ? Variant(3) : v == TvqxSystemVariable::TotalPagesNo ? Variant(9) : Variant(0);
  }
  // Each call is stored as name|expression|band|flags, with "-" where no band was given, for
  // example "COUNT||MasterData1|1". The fixed answer 42 shows that the engine's result reaches the
  // expression.
  Variant GetAggregateValue(std::string_view name, const std::string& expression, TvqxComponent* band,
                            std::int32_t flags) override {
    Calls.push_back(std::string(name) + "|" + expression + "|" + (band ? band->Name() : "-") + "|" +
                    std::to_string(flags));
    return Variant(42);
  }
  // Static because the factory hands each engine over to its report and the tests keep no pointer
  // to it. SetUp empties the list, otherwise calls from an earlier test would show up in a later
  // one.
  static inline std::vector<std::string> Calls;
};

// A data set of one row whose Amount is null and numeric.
class Orders : public TvqxUserDataSet {
public:
  using TvqxUserDataSet::TvqxUserDataSet;
  // The type decides what a null turns into: the numeric Amount becomes a number, a string field
  // an empty text.
  TvqxFieldType GetFieldType(const std::string& field) override { return field == "Amount" ? fftNumeric : fftString; }
};

// A report with one page, one band, one text object and one data set, rebuilt for each test. The
// script is not prepared here, since the tests differ in language and program; an expression can
// be calculated after Prepare has succeeded.
class ReportScript : public ::testing::Test {
protected:
  // The class registry is shared by the process, so registering once for the suite is enough.
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
  }
  void SetUp() override {
    FakeEngine::Calls.clear();
    report.EngineOptions().NewSilentMode = simSilent;
    // The objects are created with their parent and never deleted by the fixture. The names
    // matter, because scripts and expressions refer to objects by them.
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    memo = new TvqxMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(10, 5, 200, 20);
    orders = new Orders(&report);
    orders->SetUserName("Orders");
    // Any field other than Name answers null, also one that does not exist, such as Other.
    orders->UserHandlers().OnGetValue = [](const std::string& field, Variant& v) {
      v = field == "Name" ? Variant("Smith") : Variant::Null();
    };
    report.DataSets().AddDataSet(orders);
  }
  // Language and text have to be in place before the script is prepared. On false the reasons are
  // in report.Errors(), which the callers print.
  bool Prepare(const std::string& script, const std::string& language = "PascalScript") {
    report.SetScriptLanguage(language);
    report.ScriptText().SetText(script);
    return report.PrepareScript();
  }
  std::string Text(std::string_view expr) { return report.Calc(expr).ToString(); }

  TvqxReport report;
  TvqxReportPage* page = nullptr;
  TvqxMasterData* band = nullptr;
  TvqxMemoView* memo = nullptr;
  Orders* orders = nullptr;
};

TEST_F(ReportScript, ExpressionsInEachLanguageSeeObjectsAndReportNames) {
  const struct {
    const char *Language, *Script;
  } rows[] = {
      {"PascalScript", "function Twice(x: Variant): Variant; begin Result := x * 2 end; begin end."},
      {"C++Script", "Variant Twice(Variant x) { return x * 2; } {}"},
      {"BasicScript", "function Twice(x)\r\nreturn x * 2\r\nend function"},
      {"JScript", "function Twice(x) { return x * 2; }"},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(Prepare(r.Script, r.Language)) << r.Language << ": " << report.Errors().Text();
    // The script's own function, an object's property and arithmetic meet in one expression: Left
    // is 10, so 10 * 2 + 1 gives 21.
    EXPECT_EQ(report.Calc("Twice(Memo1.Left) + 1").ToInt(), 21) << r.Language;
    // The report has no name, so joining it with the field leaves just "Smith".
    EXPECT_EQ(Text("Report.Name + <Orders.\"Name\">"), "Smith") << r.Language;
  }
}

// Each row is one expression written in four syntaxes with one expected result. References in
// angle brackets keep the same form in each language, while operators and string quotes follow the
// language.
TEST_F(ReportScript, TheSameExpressionsInEachLanguagesSyntax) {
  struct Row {
    const char *Pascal, *Cpp, *Basic, *JS, *Expected;
  };
  const Row rows[] = {
      {"'a' + 'b'", "\"a\" + \"b\"", "\"a\" & \"b\"", "\"a\" + \"b\"", "ab"},
      {"IIF(<A> <> 0, 'yes', 'no')", "IIF(<A> != 0, \"yes\", \"no\")", "IIF(<A> <> 0, \"yes\", \"no\")",
       "IIF(<A> != 0, \"yes\", \"no\")", "yes"},
      {"(1 < 2) and not (3 < 2)", "(1 < 2) && !(3 < 2)", "(1 < 2) And Not (3 < 2)", "(1 < 2) && !(3 < 2)", "True"},
      {"<Orders.\"Name\"> + '!'", "<Orders.\"Name\"> + \"!\"", "<Orders.\"Name\"> & \"!\"",
       "<Orders.\"Name\"> + \"!\"", "Smith!"},
      {"Memo1.Left * <Page#>", "Memo1.Left * <Page#>", "Memo1.Left * <Page#>", "Memo1.Left * <Page#>", "10"},
      {"Length(Report.Name + 'xyz')", "Length(Report.Name + \"xyz\")", "Length(Report.Name & \"xyz\")",
       "Length(Report.Name + \"xyz\")", "3"},
  };
  // Serves the IIF row, whose condition needs a variable that is not 0.
  report.Variables().Set("A", Variant(5));
  const char* languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
  // The smallest program for each language, in the same order as the names above and the columns
  // of a row; the three must stay aligned.
  const char* programs[] = {"begin end.", "{}", "", ""};
  for (int l = 0; l < 4; ++l) {
    ASSERT_TRUE(Prepare(programs[l], languages[l])) << languages[l] << ": " << report.Errors().Text();
    for (const Row& r : rows) {
      const char* const written[] = {r.Pascal, r.Cpp, r.Basic, r.JS};
      const char* expr = written[l];
      // Catching here lets the remaining rows run and names the language in the failure, instead
      // of ending the test at the first exception.
      try {
        EXPECT_EQ(Text(expr), r.Expected) << languages[l] << ": " << expr;
      } catch (const std::exception& e) {
        ADD_FAILURE() << languages[l] << ": " << e.what();
      }
    }
  }
}

// A lone name is looked up directly: system variable, script variable, data field or report
// variable, the system ones without regard to case. The compiled-expression cache stays empty as
// proof.
TEST_F(ReportScript, PlainNamesNeedNoCompiling) {
  // The report already exists at this point, so it asks for its engine later than its
  // construction, and setting the factory before Prepare is early enough.
  vqxSetEngineFactory([](TvqxReport& r) -> std::unique_ptr<TvqxCustomEngine> { return std::make_unique<FakeEngine>(r); });
  ASSERT_TRUE(Prepare("var Counter: Integer; begin Counter := 7 end."));
  // Runs the main program, which gives Counter the 7 read below.
  report.Script().Execute();
  report.Variables().Set("Rate", Variant("2 * 3"));
  report.Variables().Set("Note", Variant("first\r\nsecond"));
  report.Variables().Set("Count", Variant(5));
  EXPECT_EQ(Text("page#"), "3");
  EXPECT_EQ(Text("TotalPages#"), "9");
  EXPECT_EQ(Text("Counter"), "7");
  EXPECT_EQ(Text("Orders.\"Name\""), "Smith");
  EXPECT_EQ(report.Calc("Count").ToInt(), 5);
  // A text of several lines comes back as it is and is not taken for an expression, unlike "2 * 3"
  // in Rate.
  EXPECT_EQ(report.Calc("Note").ToString(), "first\r\nsecond");
  EXPECT_EQ(report.ExpressionCache().Count(), 0u);
  // A variable's text is an expression of its own, compiled once however it is reached.
  EXPECT_EQ(report.Calc("Rate").ToInt(), 6);
  EXPECT_EQ(report.Calc("<Rate> + 1").ToInt(), 7);
  EXPECT_EQ(report.Calc("<Rate> + 1").ToInt(), 7);
  // The two entries are "2 * 3", shared by both ways of reaching Rate, and "<Rate> + 1", which was
  // calculated twice.
  EXPECT_EQ(report.ExpressionCache().Count(), 2u);
  // The factory is global. Left in place, it would give later tests an engine, and those that
  // expect none would change their results.
  vqxSetEngineFactory(nullptr);
}

// With conversion on, the default here, a numeric null becomes an integer and a string null an
// empty text. With it off, the null itself comes through.
TEST_F(ReportScript, NullFieldsFollowConvertNulls) {
  ASSERT_TRUE(Prepare("begin end."));
  EXPECT_EQ(report.Calc("Orders.\"Amount\"").Kind(), VarKind::Integer);
  EXPECT_EQ(report.Calc("Orders.\"Other\"").ToString(), "");
  report.EngineOptions().ConvertNulls = false;
  EXPECT_TRUE(report.Calc("Orders.\"Amount\"").IsNull());
  // An alias the report does not list is no data reference.
  EXPECT_EQ(report.GetAlias(nullptr), "");
  EXPECT_EQ(report.GetDataset("Nobody"), nullptr);
}

TEST_F(ReportScript, ErrorsFollowTheEngineOptions) {
  ASSERT_TRUE(Prepare("function Risky(x: Integer): Integer; begin Result := Report.Calc('1 +') end; begin end."));
  // The current object supplies the "Memo1: " at the start of the messages below.
  report.SetCurObject("Memo1");
  // A compile error names the object and the expression, and is recorded.
  try {
    report.Calc("1 +");
    FAIL();
  } catch (const EVqxError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Memo1: Error in expression '1 +': ")) << e.what();
  }
  ASSERT_EQ(report.Errors().Count(), 1u);
  EXPECT_TRUE(report.Errors()[0].starts_with("Memo1: Error in expression '1 +': "));
  // So does a run-time error.
  EXPECT_THROW(report.Calc("StrToInt('x')"), EVqxError);
  EXPECT_NE(report.Errors().Text().find("Error in expression 'StrToInt('x')': "), std::string::npos);
  // Get of an unknown name records it and answers null.
  report.Errors().Clear();
  // Unlike a compile or run-time error, an unknown name does not throw, so a caller learns of it
  // only from the error list.
  EXPECT_TRUE(report.Calc("<NoSuchName>").IsNull());
  EXPECT_EQ(report.Errors().Text(), "Unknown variable or datafield: NoSuchName\r\n");
  report.Errors().Clear();
  report.EngineOptions().IgnoreDevByZero = true;
  // The result is an empty value, which is not the same as null, and no exception leaves Calc.
  EXPECT_TRUE(report.Calc("1 div 0").IsEmpty());
  report.EngineOptions().IgnoreExprError = true;
  // With expression errors ignored, the source text stands in for the result and nothing is
  // recorded. For an unknown name that is the name without its angle brackets.
  EXPECT_EQ(Text("1 +"), "1 +");
  EXPECT_EQ(Text("<NoSuchName>"), "NoSuchName");
  EXPECT_EQ(report.Errors().Count(), 0u);
}

// With A at 0 the third argument would divide by zero, and that error is not ignored here, so the
// first result can only be reached if the branch is skipped. With A at 4 it runs and gives 100 div
// 4, which is 25.
TEST_F(ReportScript, IIFEvaluatesOnlyTheChosenBranch) {
  ASSERT_TRUE(Prepare("begin end."));
  report.Variables().Set("A", Variant(0));
  EXPECT_EQ(report.Calc("IIF(<A> = 0, 0, 100 div <A>)").ToInt(), 0);
  report.Variables().Set("A", Variant(4));
  EXPECT_EQ(report.Calc("IIF(<A> = 0, 0, 100 div <A>)").ToInt(), 25);
}

// An aggregate's first argument travels as source text, not as a value, because the engine has to
// do the calculating.
TEST_F(ReportScript, AggregatesHandTheEngineTheirSourceText) {
  ASSERT_TRUE(Prepare("begin end."));
  // Without an engine they say what is missing.
  EXPECT_THROW(report.Calc("SUM(<Orders.\"Amount\">)"), EVqxError);
  EXPECT_NE(report.Errors().Text().find("SUM needs the report engine"), std::string::npos) << report.Errors().Text();
  vqxSetEngineFactory([](TvqxReport& r) -> std::unique_ptr<TvqxCustomEngine> { return std::make_unique<FakeEngine>(r); });
  // A second report, made after the factory is set, because the fixture's own was prepared without
  // an engine. It has no Orders data set, so the reference in SUM can only arrive as text.
  TvqxReport withEngine;
  withEngine.ScriptText().SetText("begin end.");
  auto* p = new TvqxReportPage(&withEngine);
  (new TvqxMasterData(p))->SetName("MasterData1");
  ASSERT_TRUE(withEngine.PrepareScript());
  EXPECT_EQ(withEngine.Calc("SUM(<Orders.\"Amount\">, MasterData1)").ToInt(), 42);
  withEngine.Calc("COUNT(MasterData1, 1)");
  withEngine.Calc("<MAX(Value)>");
  // COUNT takes the band first and so has no expression. MAX was given no band, which leaves "-"
  // and flags 0, and it also works inside angle brackets.
  EXPECT_EQ(FakeEngine::Calls, (std::vector<std::string>{"SUM|<Orders.\"Amount\">|MasterData1|0",
                                                         "COUNT||MasterData1|1", "MAX|Value|-|0"}));
  vqxSetEngineFactory(nullptr);
}

// The same text means two things: outside the procedure Local is 1 and the result 2, inside it the
// local variable is 5 and the result 6. If the cache looked at the text alone, the second call
// would reuse the first one's code.
TEST_F(ReportScript, ExpressionsInsideAProcedureAreCachedPerProcedure) {
  ASSERT_TRUE(Prepare("var Local: Integer;\r\n"
                      "procedure MasterData1OnBeforePrint(Sender: TvqxComponent);\r\n"
                      "var Local: Integer;\r\n"
                      "begin Local := 5; Set('Seen', Report.Calc('Local + 1')) end;\r\n"
                      "begin Local := 1 end."));
  report.Script().Execute();
  EXPECT_EQ(report.Calc("Local + 1").ToInt(), 2);
  // The last argument runs the procedure although no engine is running.
  report.DoNotifyEvent(band, "MasterData1OnBeforePrint", true);
  EXPECT_EQ(report.Variables().Get("Seen").ToInt(), 6);
  EXPECT_EQ(report.ExpressionCache().Count(), 2u);
}

// The outer expression is running when the variable's text fails to compile; the failure
// must leave its compiled code alone.
TEST_F(ReportScript, AVariableThatDoesNotCompileInsideARunningExpression) {
  ASSERT_TRUE(Prepare("begin end."));
  report.Variables().Set("Broken", Variant("NoSuchName + 1"));
  EXPECT_THROW(report.Calc("<Broken> + 1"), EVqxError);
  report.EngineOptions().IgnoreExprError = true;
  // The variable's failed text stands in for its value, so the outer expression joins "NoSuchName
  // + 1" and "x".
  EXPECT_EQ(Text("<Broken> + 'x'"), "NoSuchName + 1x");
  // A later expression must still compile and run, which shows that the failure left the script
  // usable.
  EXPECT_EQ(report.Calc("2 * 3").ToInt(), 6);
}

// A needs B and B needs A again. The loop is detected and reported as an ordinary error; without
// that the evaluation would recurse until the stack ran out.
TEST_F(ReportScript, VariableThatRefersToItselfIsAnError) {
  ASSERT_TRUE(Prepare("begin end."));
  report.Variables().Set("A", Variant("<B> + 1"));
  report.Variables().Set("B", Variant("<A> * 2"));
  try {
    report.Calc("A");
    FAIL();
  } catch (const EVqxError& e) {
    EXPECT_NE(std::string(e.what()).find("refers to itself"), std::string::npos) << e.what();
  }
}

TEST_F(ReportScript, CompileErrorsGoToErrorsWithTheirPosition) {
  EXPECT_FALSE(Prepare("begin\r\n  x := ;\r\nend."));
  ASSERT_EQ(report.Errors().Count(), 1u);
  // The number is the line within the script: the incomplete assignment stands on its second line.
  EXPECT_TRUE(report.Errors()[0].starts_with("Script error at 2:")) << report.Errors()[0];
  // Preparing again starts afresh.
  report.Errors().Clear();
  EXPECT_TRUE(Prepare("begin end."));
}

TEST_F(ReportScript, EventsRunOnlyWhileTheEngineRunsUnlessAsked) {
  ASSERT_TRUE(Prepare("procedure Hit(Sender: TvqxComponent); begin Set('Hits', Get('Hits') + 1) end;\r\n"
                      "procedure Click(Sender: TvqxView; Button: Integer; Shift: Integer; var Modified: Boolean);\r\n"
                      "begin Modified := Sender.Name = 'Memo1' end;\r\n"
                      "begin end."));
  report.Variables().Set("Hits", Variant(0));
  memo->SetOnBeforePrint("Hit");
  int hostCalls = 0;
  report.Handlers().OnBeforePrint = [&](TvqxReportComponent&) { ++hostCalls; };
  report.DoBeforePrint(*memo);
  EXPECT_EQ(hostCalls, 1);
  EXPECT_EQ(report.Variables().Get("Hits").ToInt(), 0);
  report.DoNotifyEvent(memo, "Hit", true);
  report.DoNotifyEvent(memo, "", true);
  report.DoNotifyEvent(memo, "NoSuchProcedure", true);
  EXPECT_EQ(report.Variables().Get("Hits").ToInt(), 1);
  memo->SetOnPreviewClick("Click");
  bool seen = false;
  report.Handlers().OnClickObject = [&](TvqxView&, int, int, bool& modified) { seen = modified; };
  bool modified = false;
  report.DoPreviewClick(*memo, 0, 0, modified);
  EXPECT_TRUE(modified);
  EXPECT_TRUE(seen);
}

TEST_F(ReportScript, PrepareReportRunsTheMainProgramAndKeepsItsErrors) {
  report.DataSets().Clear();  // the fixture's data set is not part of the template
  report.ScriptText().SetText("begin Set('Ran', 1) end.");
  // With this off the template is not reloaded after the run, so what the script set can be read
  // afterwards.
  report.EngineOptions().DestroyForms = false;
  EXPECT_TRUE(report.PrepareReport());
  EXPECT_EQ(report.Variables().Get("Ran").ToInt(), 1);
  // With the template reloaded after the run, what the script changed is undone and the
  // error survives the reload.
  report.EngineOptions().DestroyForms = true;
  report.ScriptText().SetText("begin Set('Ran', 2); Memo1.Left := 99; RaiseException('stop here') end.");
  // False because the main program raised an error. Ran is back at 1, the value from before this
  // run, although the script had set it to 2.
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_NE(report.Errors().Text().find("stop here"), std::string::npos) << report.Errors().Text();
  EXPECT_EQ(report.Variables().Get("Ran").ToInt(), 1);
  // Looked up by name because the reload builds new objects; the fixture's memo pointer must not
  // be used from here on.
  auto* reloaded = dynamic_cast<TvqxMemoView*>(report.FindObject("Memo1"));
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->Left(), 10);
  // The next preparation registers the reloaded objects.
  report.ScriptText().SetText("begin Set('Ran', Memo1.Left) end.");
  report.EngineOptions().DestroyForms = false;
  EXPECT_TRUE(report.PrepareReport()) << report.Errors().Text();
  // 10 is the reloaded object's Left, so the script was bound to the new Memo1.
  EXPECT_EQ(report.Variables().Get("Ran").ToInt(), 10);
}

}  // namespace
}  // namespace vqx
