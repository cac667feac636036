#pragma once
// The settings of the current two-dimensional engine, shown as the object's nested property
// BarProperties. The objects hold no values: each property reads and writes the engine's.

#include <functional>
#include <memory>

#include "base/vqxReflection.h"
#include "objects/barcode/vqxBarcode2DEngines.h"

namespace vqx {

class TvqxBarcode2DProperties : public Persistent {
  VQX_CLASS(TvqxBarcode2DProperties)
  TvqxBarcode2DBase* Whose() const noexcept { return FWhose; }
  void SetWhose(TvqxBarcode2DBase* engine) noexcept { FWhose = engine; }
  // Called after a setting changed the symbol.
  std::function<void()> FOnChange;

protected:
  template <class E>
  E& Engine() const {
    return *static_cast<E*>(FWhose);
  }
  void Changed() const {
    if (FOnChange) FOnChange();
  }

private:
  TvqxBarcode2DBase* FWhose = nullptr;
};

class TvqxPDF417Properties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxPDF417Properties)
  double AspectRatio() const { return E().AspectRatio(); }
  void SetAspectRatio(double v) { E().SetAspectRatio(v), Changed(); }
  int Columns() const { return E().Columns(); }
  void SetColumns(int v) { E().SetColumns(v), Changed(); }
  int Rows() const { return E().Rows(); }
  void SetRows(int v) { E().SetRows(v), Changed(); }
  PDF417ErrorCorrection ErrorCorrection() const { return E().ErrorCorrection(); }
  void SetErrorCorrection(PDF417ErrorCorrection v) { E().SetErrorCorrection(v), Changed(); }
  int CodePage() const { return E().CodePage(); }
  void SetCodePage(int v) { E().SetCodePage(v), Changed(); }
  PDF417CompactionMode CompactionMode() const { return E().CompactionMode(); }
  void SetCompactionMode(PDF417CompactionMode v) { E().SetCompactionMode(v), Changed(); }
  int PixelWidth() const { return E().PixelWidth(); }
  void SetPixelWidth(int v) { E().SetPixelWidth(v), Changed(); }
  int PixelHeight() const { return E().PixelHeight(); }
  void SetPixelHeight(int v) { E().SetPixelHeight(v), Changed(); }

private:
  TvqxBarcodePDF417& E() const { return Engine<TvqxBarcodePDF417>(); }
};

class TvqxDataMatrixProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxDataMatrixProperties)
  int CodePage() const { return E().CodePage(); }
  void SetCodePage(int v) { E().SetCodePage(v), Changed(); }
  int PixelSize() const { return E().PixelSize(); }
  void SetPixelSize(int v) { E().SetPixelSize(v), Changed(); }
  DatamatrixSymbolSize SymbolSize() const { return E().SymbolSize(); }
  void SetSymbolSize(DatamatrixSymbolSize v) { E().SetSymbolSize(v), Changed(); }
  DatamatrixEncoding Encoding() const { return E().Encoding(); }
  void SetEncoding(DatamatrixEncoding v) { E().SetEncoding(v), Changed(); }

private:
  TvqxBarcodeDataMatrix& E() const { return Engine<TvqxBarcodeDataMatrix>(); }
};

class TvqxQRProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxQRProperties)
  TQRCodeEncoding Encoding() const { return E().Encoding(); }
  void SetEncoding(TQRCodeEncoding v) { E().SetEncoding(v), Changed(); }
  int QuietZone() const { return E().QRQuietZone(); }
  void SetQuietZone(int v) { E().SetQRQuietZone(v), Changed(); }
  TQRErrorLevels ErrorLevels() const { return E().ErrorLevels(); }
  void SetErrorLevels(TQRErrorLevels v) { E().SetErrorLevels(v), Changed(); }
  int PixelSize() const { return E().PixelSize(); }
  void SetPixelSize(int v) { E().SetPixelSize(v), Changed(); }
  int CodePage() const { return E().CodePage(); }
  void SetCodePage(int v) { E().SetCodePage(v), Changed(); }

private:
  TvqxBarcodeQR& E() const { return Engine<TvqxBarcodeQR>(); }
};

class TvqxAztecProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxAztecProperties)
  int MinECCPercent() const { return E().MinECCPercent(); }
  void SetMinECCPercent(int v) { E().SetMinECCPercent(v), Changed(); }
  int PixelSize() const { return E().PixelSize(); }
  void SetPixelSize(int v) { E().SetPixelSize(v), Changed(); }

private:
  TvqxBarcodeAztec& E() const { return Engine<TvqxBarcodeAztec>(); }
};

class TvqxMaxiCodeProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxMaxiCodeProperties)
  int Mode() const { return E().Mode(); }
  void SetMode(int v) { E().SetMode(v), Changed(); }

private:
  TvqxBarcodeMaxiCode& E() const { return Engine<TvqxBarcodeMaxiCode>(); }
};

class TvqxGS1DatabarProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxGS1DatabarProperties)
};
class TvqxGS1DatabarEProperties : public TvqxGS1DatabarProperties {
  VQX_CLASS(TvqxGS1DatabarEProperties)
};
class TvqxGS1DatabarESProperties : public TvqxGS1DatabarProperties {
  VQX_CLASS(TvqxGS1DatabarESProperties)
};

// The properties object of a type, bound to `engine`.
std::unique_ptr<TvqxBarcode2DProperties> vqxCreateBarcodeProperties(TvqxBarcode2DType type,
                                                                    TvqxBarcode2DBase& engine);

}  // namespace vqx
