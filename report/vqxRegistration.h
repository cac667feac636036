#pragma once
// Registers the report object classes in the class registry, once at start-up.

namespace vqx {

void vqxRegisterReportClasses();

}  // namespace vqx
