/*
 * Holds the one settings object, built on the first call and shared by reference.
 */
#include "base/vqxFormatSettings.h"

namespace vqx {

FormatSettings& vqxFormatSettings() noexcept {
  static FormatSettings settings;
  return settings;
}

}  // namespace vqx
