/*
 * Gives each kind of engine a typed set of properties that forwards to it. A getter reads straight
 * from the engine, while a setter goes through Apply, which runs the engine's setter and then
 * reports either the change or the fault through a callback. The shared state is one engine
 * pointer in the base class, and it must be set before a property is used. Each derived class
 * reaches its own engine type through a private E().
 */
#pragma once
// The settings of the current two-dimensional engine, shown as the object's nested property
// BarProperties. The objects hold no values: each property reads and writes the engine's.

#include <functional>
#include <memory>
#include <string>

#include "base/vqxError.h"
#include "base/vqxReflection.h"
#include "objects/barcode/vqxBarcode2DEngines.h"

namespace vqx {

class TvqxBarcode2DProperties : public Persistent {
  VQX_CLASS(TvqxBarcode2DProperties)
  TvqxBarcode2DBase* Whose() const noexcept { return FWhose; }
  // Only stores the pointer: ownership stays with the caller, and FOnChange is not called for a
  // new engine.
  void SetWhose(TvqxBarcode2DBase* engine) noexcept { FWhose = engine; }
  // Called after a setting changed the symbol.
  std::function<void()> FOnChange;
  // Told of a setting the text does not fit; answers whether to keep quiet (a template
  // loading) rather than raise it.
  std::function<bool(const std::string&)> FOnFault;

protected:
  // An unchecked downcast, so E must be the class of the engine bound by SetWhose, and the pointer
  // must not be null.
  template <class E>
  E& Engine() const {
    return *static_cast<E*>(FWhose);
  }
  // Runs a setter of the engine, then tells of the change or of the failure.
  template <class F>
  void Apply(F&& set) const {
    // Only the engine's setter is guarded. The setter lambdas may capture their argument by
    // reference because they run before Apply returns.
    try {
      set();
    } catch (const EVqxError& e) {
      // Without a handler, or when it answers false, the original exception goes on to the caller.
      // When it answers true the fault is dropped and FOnChange is skipped. Exceptions of types
      // other than EVqxError pass through without reaching the handler.
      if (!FOnFault || !FOnFault(e.Message())) throw;
      return;
    }
    // Stands outside the try, so an error raised by the listener is not mistaken for a rejected
    // setting. It is called even if the new value equals the old one, as nothing here compares
    // them.
    if (FOnChange) FOnChange();
  }

private:
  TvqxBarcode2DBase* FWhose = nullptr;
};

// Module width and height are separate settings here, where the DataMatrix, QR and Aztec classes
// have a single PixelSize.
class TvqxPDF417Properties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxPDF417Properties)
  double AspectRatio() const { return E().AspectRatio(); }
  void SetAspectRatio(double v) { Apply([&] { E().SetAspectRatio(v); }); }
  int Columns() const { return E().Columns(); }
  void SetColumns(int v) { Apply([&] { E().SetColumns(v); }); }
  int Rows() const { return E().Rows(); }
  void SetRows(int v) { Apply([&] { E().SetRows(v); }); }
  PDF417ErrorCorrection ErrorCorrection() const { return E().ErrorCorrection(); }
  void SetErrorCorrection(PDF417ErrorCorrection v) { Apply([&] { E().SetErrorCorrection(v); }); }
  int CodePage() const { return E().CodePage(); }
  void SetCodePage(int v) { Apply([&] { E().SetCodePage(v); }); }
  PDF417CompactionMode CompactionMode() const { return E().CompactionMode(); }
  void SetCompactionMode(PDF417CompactionMode v) { Apply([&] { E().SetCompactionMode(v); }); }
  int PixelWidth() const { return E().PixelWidth(); }
  void SetPixelWidth(int v) { Apply([&] { E().SetPixelWidth(v); }); }
  int PixelHeight() const { return E().PixelHeight(); }
  void SetPixelHeight(int v) { Apply([&] { E().SetPixelHeight(v); }); }

private:
  TvqxBarcodePDF417& E() const { return Engine<TvqxBarcodePDF417>(); }
};

class TvqxDataMatrixProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxDataMatrixProperties)
  int CodePage() const { return E().CodePage(); }
  void SetCodePage(int v) { Apply([&] { E().SetCodePage(v); }); }
  int PixelSize() const { return E().PixelSize(); }
  void SetPixelSize(int v) { Apply([&] { E().SetPixelSize(v); }); }
  DatamatrixSymbolSize SymbolSize() const { return E().SymbolSize(); }
  void SetSymbolSize(DatamatrixSymbolSize v) { Apply([&] { E().SetSymbolSize(v); }); }
  DatamatrixEncoding Encoding() const { return E().Encoding(); }
  void SetEncoding(DatamatrixEncoding v) { Apply([&] { E().SetEncoding(v); }); }

private:
  TvqxBarcodeDataMatrix& E() const { return Engine<TvqxBarcodeDataMatrix>(); }
};

class TvqxQRProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxQRProperties)
  TQRCodeEncoding Encoding() const { return E().Encoding(); }
  void SetEncoding(TQRCodeEncoding v) { Apply([&] { E().SetEncoding(v); }); }
  // The engine's accessors have a different name, QRQuietZone, but the published property is
  // QuietZone.
  int QuietZone() const { return E().QRQuietZone(); }
  void SetQuietZone(int v) { Apply([&] { E().SetQRQuietZone(v); }); }
  TQRErrorLevels ErrorLevels() const { return E().ErrorLevels(); }
  void SetErrorLevels(TQRErrorLevels v) { Apply([&] { E().SetErrorLevels(v); }); }
  int PixelSize() const { return E().PixelSize(); }
  void SetPixelSize(int v) { Apply([&] { E().SetPixelSize(v); }); }
  int CodePage() const { return E().CodePage(); }
  void SetCodePage(int v) { Apply([&] { E().SetCodePage(v); }); }

private:
  TvqxBarcodeQR& E() const { return Engine<TvqxBarcodeQR>(); }
};

class TvqxAztecProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxAztecProperties)
  int MinECCPercent() const { return E().MinECCPercent(); }
  void SetMinECCPercent(int v) { Apply([&] { E().SetMinECCPercent(v); }); }
  int PixelSize() const { return E().PixelSize(); }
  void SetPixelSize(int v) { Apply([&] { E().SetPixelSize(v); }); }

private:
  TvqxBarcodeAztec& E() const { return Engine<TvqxBarcodeAztec>(); }
};

class TvqxMaxiCodeProperties : public TvqxBarcode2DProperties {
  VQX_CLASS(TvqxMaxiCodeProperties)
  int Mode() const { return E().Mode(); }
  // The number is passed on unchecked; a mode the engine refuses with an EVqxError ends up at
  // FOnFault.
  void SetMode(int v) { Apply([&] { E().SetMode(v); }); }

private:
  TvqxBarcodeMaxiCode& E() const { return Engine<TvqxBarcodeMaxiCode>(); }
};

// Adds no settings, so it needs no typed access to an engine.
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
