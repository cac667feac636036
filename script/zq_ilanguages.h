#pragma once
// The four languages shipped with the script engine. Start-up registers them with
// zqRegisterStandardLanguages (or one by one); nothing registers itself.

namespace vqx {

const char* zqPascalScriptGrammar();
const char* zqCppScriptGrammar();
const char* zqBasicScriptGrammar();
const char* zqJScriptGrammar();

void zqRegisterPascalScript();
void zqRegisterCppScript();
void zqRegisterBasicScript();
void zqRegisterJScript();

// All four; calling it again changes nothing.
void zqRegisterStandardLanguages();

}  // namespace vqx
