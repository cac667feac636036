/*
 * Builds one table of palette entries, linear symbologies first, and uses it both for the
 * designer's palette and for inserting an object directly. Many entries share one object class, so
 * the symbology number travels with the class in Flags.
 */
#include "objects/barcode/design/vqxBarcodeDesign.h"

#include <array>

#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignSession.h"
#include "objects/barcode/vqxBarcode.h"
#include "objects/barcode/vqxBarcode2D.h"
#include "objects/barcode/vqxBarcodeRegistration.h"

namespace vqx {
namespace {

constexpr std::string_view kMatrixCaptions[] = {"PDF417",   "DataMatrix",     "QRCode",          "Aztec",
                                                "MaxiCode", "GS1 Databar E.", "GS1 Databar E.S."};
// Captions are indexed by two-dimensional type number; the assert checks their count, not their
// order.
static_assert(std::size(kMatrixCaptions) == kBarcode2DTypeCount);

// Built on the first call and kept until the program ends, so spans handed out stay valid.
// Two-dimensional type 0 sits at index kBarcodeTypeCount, 27, but its flag is 0 again.
const std::array<TvqxBarcodePaletteItem, kBarcodeTypeCount + kBarcode2DTypeCount>& Palette() {
  static const auto items = [] {
    std::array<TvqxBarcodePaletteItem, kBarcodeTypeCount + kBarcode2DTypeCount> a{};
    for (int t = 0; t < kBarcodeTypeCount; ++t)
      a[static_cast<size_t>(t)] = {BCdata(static_cast<TvqxBarcodeType>(t)).Name, &TvqxBarCodeView::StaticClass,
                                   static_cast<std::uint16_t>(t)};
    for (int t = 0; t < kBarcode2DTypeCount; ++t)
      a[static_cast<size_t>(kBarcodeTypeCount + t)] = {kMatrixCaptions[t], &TvqxBarcode2DView::StaticClass,
                                                       static_cast<std::uint16_t>(t)};
    return a;
  }();
  return items;
}

}  // namespace

std::span<const TvqxBarcodePaletteItem> vqxBarcodePalette() { return Palette(); }

TvqxComponent* vqxInsertBarcode(TvqxDesignSession& session, const TvqxBarcodePaletteItem& item, const TvqxRect& rect) {
  return session.InsertObject(item.Class(), rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top,
                              item.Flags);
}

void vqxRegisterBarcodeDesign() {
  vqxRegisterBarcodeObjects();
  // Registering twice must not double the palette's entries.
  vqxUnregisterPaletteObject(TvqxBarCodeView::StaticClass());
  // Both classes are removed before the loop adds their entries again, one for each symbology.
  vqxUnregisterPaletteObject(TvqxBarcode2DView::StaticClass());
  vqxRegisterPaletteCategory("Barcode", "barcode", "Barcode");
  for (const TvqxBarcodePaletteItem& item : Palette())
    vqxRegisterPaletteObject(item.Class(), "barcode", item.Caption, "Barcode", item.Flags);
}

// Classes derived from the two-dimensional view are covered too; others get an empty list.
std::string_view vqxBarcodeHiddenProperties(const ClassInfo& cls) {
  return cls.InheritsFrom(TvqxBarcode2DView::StaticClass()) ? "StretchMode;HexData" : "";
}

}  // namespace vqx
