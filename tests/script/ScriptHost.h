#pragma once
// A script with the little a test program needs from its host: the constants True and False,
// the exception variables, Emit(Value) collecting what the program prints, and Fail(Text)
// raising a host exception.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/vqxError.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"

namespace vqx::test {

class ScriptHost {
public:
  explicit ScriptHost(std::string_view language = "PascalScript") {
    zqRegisterStandardLanguages();
    Script.SyntaxType = language;
    Script.AddConst("True", "Boolean", Variant(true));
    Script.AddConst("False", "Boolean", Variant(false));
    Script.AddVariable("ExceptionClassName", "String", Variant(""));
    Script.AddVariable("ExceptionMessage", "String", Variant(""));
    Script.AddMethod("procedure Emit(v: Variant)", [this](TzqMethodHelper& caller) {
      const Variant v = caller.Params(0).GetValue();
      Out.push_back(v.IsNull() ? "null" : v.IsEmpty() ? "empty" : v.ToString());
      return Variant::Null();
    });
    Script.AddMethod("procedure Fail(Msg: String)", [](TzqMethodHelper& caller) -> Variant {
      throw EVqxError(caller.Params(0).GetValue().ToString());
    });
  }

  bool Compile(std::string_view text) {
    Script.Lines.SetText(text);
    return Script.Compile();
  }

  // What the program emitted, joined by commas; a compile error as "error: message at pos".
  std::string Run(std::string_view text) {
    Out.clear();
    if (!Compile(text)) return "error: " + Script.ErrorMsg + " at " + Script.ErrorPos;
    Script.Execute();
    return Output();
  }

  std::string Output() const {
    std::string s;
    for (const std::string& o : Out) s += (s.empty() ? "" : ",") + o;
    return s;
  }

  TzqScript Script;
  std::vector<std::string> Out;
};

}  // namespace vqx::test
