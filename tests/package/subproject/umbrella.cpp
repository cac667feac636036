/*
 * Pulls in the umbrella header and returns its `kVersion` as text.
 */
#include <velquin/Velquin.h>

#include <string>

std::string UmbrellaVersion() { return vqx::kVersion; }
