#pragma once
// Registers the crypter and compressor component classes in the class registry, once at
// start-up, so they can be created by name. Registering a class does not switch encryption
// or compression on: constructing a component does (or vqxRegisterGZipCompressor).

namespace vqx {

void vqxRegisterCryptClasses();

}  // namespace vqx
