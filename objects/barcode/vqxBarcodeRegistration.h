#pragma once
// Registers the barcode objects: their classes in the class registry, and their types and
// enumerations with every script.

namespace vqx {

void vqxRegisterBarcodeObjects();

}  // namespace vqx
