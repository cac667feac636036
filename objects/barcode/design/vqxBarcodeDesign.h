#pragma once
// The barcodes in the designer: one palette entry per symbology, all in the barcode group,
// each creating its object with the symbology's number as the creation flag.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/vqxReflection.h"

namespace vqx {

class TvqxComponent;
class TvqxDesignSession;
struct TvqxRect;

struct TvqxBarcodePaletteItem {
  std::string_view Caption;
  const ClassInfo& (*Class)();
  std::uint16_t Flags;
};
constexpr int kBarcodePaletteImage = 23;

// The linear symbologies in type order, then the two-dimensional ones.
std::span<const TvqxBarcodePaletteItem> vqxBarcodePalette();
// Inserts the entry's object into `rect` (report units from the printable area's top left);
// null when nothing was inserted.
TvqxComponent* vqxInsertBarcode(TvqxDesignSession& session, const TvqxBarcodePaletteItem& item, const TvqxRect& rect);
// The object classes, and what the designer hides of them.
void vqxRegisterBarcodeDesign();
// Properties the inspector leaves out for an object of `cls` (";"-separated).
std::string_view vqxBarcodeHiddenProperties(const ClassInfo& cls);

}  // namespace vqx
