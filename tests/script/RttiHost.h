#pragma once
// A script as a host sets it up: the registered modules (the standard functions first) and
// Emit(Value) collecting what the program prints.

#include <string>
#include <string_view>
#include <vector>

#include "script/zq_iinterpreter.h"
#include "script/zq_ilanguages.h"

namespace vqx::test {

class RttiHost {
public:
  explicit RttiHost(std::string_view language = "PascalScript") {
    zqRegisterStandardLanguages();
    Script.SyntaxType = language;
    Script.AddRTTI();
  }

  virtual ~RttiHost() = default;

  // Clear frees what the host registered itself: it registers it again for each program.
  virtual void AddHostItems() {
    Script.AddMethod("procedure Emit(v: Variant)", [this](TzqMethodHelper& caller) {
      const Variant v = caller.Params(0).GetValue();
      Out.push_back(v.IsNull() ? "null" : v.IsEmpty() ? "empty" : v.ToString());
      return Variant::Null();
    });
  }

  // What the program emitted, joined by "|"; a compile error as "error: message at pos", an
  // error leaving the program as "runtime-error: message" after what was emitted.
  std::string Output() const {
    std::string s;
    for (const std::string& o : Out) s += (s.empty() ? "" : "|") + o;
    return s;
  }

  std::string Run(std::string_view text) {
    Out.clear();
    Script.Clear();
    AddHostItems();
    Script.Lines.SetText(text);
    if (!Script.Compile()) return "error: " + Script.ErrorMsg + " at " + Script.ErrorPos;
    try {
      Script.Execute();
    } catch (const std::exception& e) {
      Out.push_back(std::string("runtime-error: ") + e.what());
    }
    return Output();
  }

  TzqScript Script;
  std::vector<std::string> Out;
};

// `expression` (written with double-quoted strings) as a program emitting its value.
inline std::string EmitProgram(std::string_view language, std::string expression) {
  if (language == "PascalScript") {
    for (char& c : expression)
      if (c == '"') c = '\'';
    return "begin Emit(" + expression + ") end.";
  }
  if (language == "C++Script") return "{ Emit(" + expression + "); }";
  if (language == "BasicScript") return "Emit(" + expression + ")\n";
  return "Emit(" + expression + ");";
}

inline constexpr std::string_view kLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

}  // namespace vqx::test
