/*
 * Forwards to each language's own register function, in a fixed order.
 */
#include "script/zq_ilanguages.h"

namespace vqx {

void zqRegisterStandardLanguages() {
  zqRegisterPascalScript();
  zqRegisterCppScript();
  zqRegisterBasicScript();
  zqRegisterJScript();
}

}  // namespace vqx
