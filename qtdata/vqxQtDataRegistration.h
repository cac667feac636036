#pragma once
// Registers the Qt SQL data components (database and query) in the class registry, once at
// start-up, so that templates may hold them.

namespace vqx {

void vqxRegisterQtSqlComponents();

}  // namespace vqx
