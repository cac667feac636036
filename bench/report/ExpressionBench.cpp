// Report expressions on the hot path of a run: a plain name (system variable, data field),
// cached compiled expressions with data references, and a text object evaluating a line with
// two bracketed expressions and a format, as it does for every printed row. With Lua's
// library present, the same expressions as Lua functions calling a C lookup, for comparison.

#include <benchmark/benchmark.h>

#include <string>

#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

#ifdef VQX_BENCH_LUA
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#endif

using namespace vqx;

namespace {

struct Fixture {
  Fixture() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    auto* page = new TvqxReportPage(&Report);
    auto* band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    Memo = new TvqxMemoView(band);
    Memo->SetName("Memo1");
    auto* items = new TvqxUserDataSet(&Report);
    items->SetUserName("Items");
    items->UserHandlers().OnGetValue = [](const std::string& f, Variant& v) {
      v = f == "Price" ? Variant(12.5) : Variant(3);
    };
    Report.DataSets().AddDataSet(items);
    Report.ScriptText().SetText("begin end.");
    Report.PrepareScript();
  }
  TvqxReport Report;
  TvqxMemoView* Memo = nullptr;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void PlainName(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("Page#"));
}
BENCHMARK(PlainName);

void DataField(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("Items.\"Price\""));
}
BENCHMARK(DataField);

void CachedDataReference(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("<Items.\"Price\">"));
}
BENCHMARK(CachedDataReference);

void CachedExpression(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.Report.Calc("<Items.\"Price\"> * <Items.\"Qty\"> + 1"));
}
BENCHMARK(CachedExpression);

void TextObjectRow(benchmark::State& state) {
  Fixture& f = Shared();
  f.Memo->SetText("[<Items.\"Qty\">] x [<Items.\"Price\"> #n%2.2f]");
  for (auto _ : state) {
    f.Memo->BeforePrint();
    f.Memo->GetData();
    benchmark::DoNotOptimize(f.Memo->Text());
    f.Memo->AfterPrint();
  }
}
BENCHMARK(TextObjectRow);

#ifdef VQX_BENCH_LUA
// The Lua side: get(name) looks the field up by name as the report's Get does, through a host
// callback answering a value per field.
int LuaGet(lua_State* L) {
  const std::string_view name = luaL_checkstring(L, 1);
  if (name == "Items.\"Price\"") lua_pushnumber(L, 12.5);
  else lua_pushinteger(L, 3);
  return 1;
}

void LuaExpression(benchmark::State& state, const char* body) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "get", LuaGet);
  const std::string text = std::string("function f() return ") + body + " end";
  luaL_dostring(L, text.c_str());
  for (auto _ : state) {
    lua_getglobal(L, "f");
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_close(L);
}
BENCHMARK_CAPTURE(LuaExpression, DataReference, "get('Items.\"Price\"')");
BENCHMARK_CAPTURE(LuaExpression, Expression, "get('Items.\"Price\"') * get('Items.\"Qty\"') + 1");
#endif

}  // namespace
