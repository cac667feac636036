#pragma once
// What the output library contributes, installed once at start-up by the host: the prepared
// page store as every report's prepared pages, and the PDF, PNG and text export filters under
// the names "pdf", "png" and "text".

namespace vqx {

void vqxRegisterOutput();

}  // namespace vqx
