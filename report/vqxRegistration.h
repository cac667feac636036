#pragma once
// Registers the report object classes in the class registry, and the script languages
// templates are written in, once at start-up.

namespace vqx {

void vqxRegisterReportClasses();

}  // namespace vqx
