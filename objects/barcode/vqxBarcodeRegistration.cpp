/*
 * Makes the barcode objects available to the class registry and to scripts.
 * vqxRegisterBarcodeObjects registers the two view classes and a factory for the script module,
 * whose constructor does all of its work when a script is given to it.
 */
#include "objects/barcode/vqxBarcodeRegistration.h"

#include <string>

#include "base/vqxClassRegistry.h"
#include "objects/barcode/vqxBarcode.h"
#include "objects/barcode/vqxBarcode2D.h"
#include "script/zq_irtti.h"

namespace vqx {
namespace {

// Joins the names in their declared order, such as "A,B"; an empty list gives an empty string.
std::string Names(const EnumInfo& e) {
  std::string out;
  for (std::string_view n : e.Values) {
    if (!out.empty()) out += ',';
    out += n;
  }
  return out;
}

// What scripts see of the barcodes beyond an object's own published properties: every
// enumeration, and the properties classes that BarProperties may hold.
class TvqxBarcodeRTTI : public TzqRTTIModule {
public:
  explicit TvqxBarcodeRTTI(TzqScript& script) : TzqRTTIModule(script) {
    for (const EnumInfo* e : {&kBarcodeTypeInfo, &kCheckSumMethodInfo, &kBarcode2DTypeInfo, &kQRCodeEncodingInfo,
                              &kQRErrorLevelsInfo, &kDatamatrixEncodingInfo, &kDatamatrixSymbolSizeInfo,
                              &kPDF417ErrorCorrectionInfo, &kPDF417CompactionModeInfo})
      script.AddEnum(e->Name, Names(*e));
    // Added before the classes that name it as their parent.
    script.AddClass(TvqxBarcode2DProperties::StaticClass(), "TPersistent");
    // The two GS1 classes are given this same parent, so scripts do not see the intermediate
    // TvqxGS1DatabarProperties.
    for (const ClassInfo* c :
         {&TvqxPDF417Properties::StaticClass(), &TvqxDataMatrixProperties::StaticClass(),
          &TvqxQRProperties::StaticClass(), &TvqxAztecProperties::StaticClass(),
          &TvqxMaxiCodeProperties::StaticClass(), &TvqxGS1DatabarEProperties::StaticClass(),
          &TvqxGS1DatabarESProperties::StaticClass()})
      script.AddClass(*c, "TvqxBarcode2DProperties");
    script.AddClass(TvqxBarCodeView::StaticClass(), "TvqxView");
    script.AddClass(TvqxBarcode2DView::StaticClass(), "TvqxView");
  }
};

}  // namespace

void vqxRegisterBarcodeObjects() {
  RegisterClasses<TvqxBarCodeView, TvqxBarcode2DView>();
  zqRegisterRTTIModule(&zqCreateModule<TvqxBarcodeRTTI>);
}

}  // namespace vqx
