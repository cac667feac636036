#pragma once
// Registers the report data-set classes in the class registry, once at start-up.

namespace vqx {

void vqxRegisterDataSetClasses();

}  // namespace vqx
