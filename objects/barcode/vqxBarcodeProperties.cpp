/*
 * Describes the settings classes to the reflection system and creates the one that belongs to a
 * symbol type. Each StaticClass names its properties by getter and setter, so a reflected write
 * takes the same path through Apply as a direct call. vqxCreateBarcodeProperties picks the class
 * and binds it to the engine, which has to happen before a getter or setter is used.
 */
#include "objects/barcode/vqxBarcodeProperties.h"

#include "base/vqxClassDef.h"

namespace vqx {

// The description is a function-local static: it is built on the first call and the same object is
// returned afterwards, so references to it stay valid. The other classes here follow the same
// pattern.
const ClassInfo& TvqxBarcode2DProperties::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxBarcode2DProperties>("TvqxBarcode2DProperties").Build();
  return info;
}

const ClassInfo& TvqxPDF417Properties::StaticClass() {
  using T = TvqxPDF417Properties;
  // Enum and Default follow the Prop they qualify, so keep each group together when adding or
  // moving a property. AspectRatio is the one property here declared without a default.
  static const ClassInfo info = ClassDef<T, TvqxBarcode2DProperties>("TvqxPDF417Properties")
                                    .Prop<&T::AspectRatio, &T::SetAspectRatio>("AspectRatio")
                                    .Prop<&T::Columns, &T::SetColumns>("Columns").Default(0)
                                    .Prop<&T::Rows, &T::SetRows>("Rows").Default(0)
                                    .Prop<&T::ErrorCorrection, &T::SetErrorCorrection>("ErrorCorrection")
                                        .Enum(kPDF417ErrorCorrectionInfo).Default(AutoCorr)
                                    .Prop<&T::CodePage, &T::SetCodePage>("CodePage").Default(437)
                                    .Prop<&T::CompactionMode, &T::SetCompactionMode>("CompactionMode")
                                        .Enum(kPDF417CompactionModeInfo).Default(AutoCompaction)
                                    .Prop<&T::PixelWidth, &T::SetPixelWidth>("PixelWidth").Default(2)
                                    .Prop<&T::PixelHeight, &T::SetPixelHeight>("PixelHeight").Default(8)
                                    .Build();
  return info;
}

const ClassInfo& TvqxDataMatrixProperties::StaticClass() {
  using T = TvqxDataMatrixProperties;
  // The defaults are only declared here. vqxCreateBarcodeProperties does not write them to the
  // engine, so they must agree with the values the engine itself starts with.
  static const ClassInfo info = ClassDef<T, TvqxBarcode2DProperties>("TvqxDataMatrixProperties")
                                    .Prop<&T::CodePage, &T::SetCodePage>("CodePage").Default(437)
                                    .Prop<&T::PixelSize, &T::SetPixelSize>("PixelSize").Default(4)
                                    .Prop<&T::SymbolSize, &T::SetSymbolSize>("SymbolSize")
                                        .Enum(kDatamatrixSymbolSizeInfo).Default(AutoSize)
                                    .Prop<&T::Encoding, &T::SetEncoding>("Encoding")
                                        .Enum(kDatamatrixEncodingInfo).Default(Auto)
                                    .Build();
  return info;
}

const ClassInfo& TvqxQRProperties::StaticClass() {
  using T = TvqxQRProperties;
  // The default code page is 0 here but 437 for PDF417 and DataMatrix. In vqxTextToCodePage, 0
  // selects ISO-8859-1 and 437 selects CP437.
  static const ClassInfo info = ClassDef<T, TvqxBarcode2DProperties>("TvqxQRProperties")
                                    .Prop<&T::Encoding, &T::SetEncoding>("Encoding")
                                        .Enum(kQRCodeEncodingInfo).Default(qrAuto)
                                    .Prop<&T::QuietZone, &T::SetQuietZone>("QuietZone").Default(0)
                                    .Prop<&T::ErrorLevels, &T::SetErrorLevels>("ErrorLevels")
                                        .Enum(kQRErrorLevelsInfo).Default(ecL)
                                    .Prop<&T::PixelSize, &T::SetPixelSize>("PixelSize").Default(4)
                                    .Prop<&T::CodePage, &T::SetCodePage>("CodePage").Default(0)
                                    .Build();
  return info;
}

const ClassInfo& TvqxAztecProperties::StaticClass() {
  using T = TvqxAztecProperties;
  // The 33 is a percentage, as the property name and its integer type suggest to the user; no
  // range is checked at this level.
  static const ClassInfo info = ClassDef<T, TvqxBarcode2DProperties>("TvqxAztecProperties")
                                    .Prop<&T::MinECCPercent, &T::SetMinECCPercent>("MinECCPercent").Default(33)
                                    .Prop<&T::PixelSize, &T::SetPixelSize>("PixelSize").Default(4)
                                    .Build();
  return info;
}

const ClassInfo& TvqxMaxiCodeProperties::StaticClass() {
  using T = TvqxMaxiCodeProperties;
  static const ClassInfo info = ClassDef<T, TvqxBarcode2DProperties>("TvqxMaxiCodeProperties")
                                    .Prop<&T::Mode, &T::SetMode>("Mode").Default(4)
                                    .Build();
  return info;
}

// Has no properties of its own. It serves as the common parent of the two classes below, and the
// factory creates those rather than this one.
const ClassInfo& TvqxGS1DatabarProperties::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxGS1DatabarProperties, TvqxBarcode2DProperties>("TvqxGS1DatabarProperties").Build();
  return info;
}

const ClassInfo& TvqxGS1DatabarEProperties::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxGS1DatabarEProperties, TvqxGS1DatabarProperties>("TvqxGS1DatabarEProperties").Build();
  return info;
}

const ClassInfo& TvqxGS1DatabarESProperties::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxGS1DatabarESProperties, TvqxGS1DatabarProperties>("TvqxGS1DatabarESProperties").Build();
  return info;
}

// The caller owns the result, but the engine is only pointed to, so it must outlive the object or
// be replaced through SetWhose. The type must match the engine's real class, because the typed
// accessors cast to it without a check: bcCodeQR goes with a TvqxBarcodeQR.
std::unique_ptr<TvqxBarcode2DProperties> vqxCreateBarcodeProperties(TvqxBarcode2DType type,
                                                                    TvqxBarcode2DBase& engine) {
  std::unique_ptr<TvqxBarcode2DProperties> p;
  switch (type) {
    case bcCodePDF417: p = std::make_unique<TvqxPDF417Properties>(); break;
    case bcCodeDataMatrix: p = std::make_unique<TvqxDataMatrixProperties>(); break;
    case bcCodeQR: p = std::make_unique<TvqxQRProperties>(); break;
    case bcCodeAztec: p = std::make_unique<TvqxAztecProperties>(); break;
    case bcCodeMaxiCode: p = std::make_unique<TvqxMaxiCodeProperties>(); break;
    case bcGS1DatabarE: p = std::make_unique<TvqxGS1DatabarEProperties>(); break;
    case bcGS1DatabarES: p = std::make_unique<TvqxGS1DatabarESProperties>(); break;
  }
  p->SetWhose(&engine);
  return p;
}

}  // namespace vqx
