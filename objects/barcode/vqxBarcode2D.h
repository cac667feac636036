#pragma once
// The two-dimensional barcode object: a matrix or stacked symbol whose text comes from Text
// (or HexData), a data field or an expression.

#include <cstdint>
#include <memory>
#include <string>

#include "objects/barcode/vqxBarcode2DEngines.h"
#include "objects/barcode/vqxBarcodeProperties.h"
#include "report/vqxView.h"
#include "text/vqxTextAlign.h"

namespace vqx {

class TvqxBarcode2DView : public TvqxStretcheable {
  VQX_CLASS(TvqxBarcode2DView)
  explicit TvqxBarcode2DView(TComponent* owner);
  ~TvqxBarcode2DView() override;

  std::string GetDescription() const override;
  // The insertion flags name the symbology.
  void DesignCreated(std::uint16_t flags) override;
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void GetData() override;
  double CalcHeight() override;
  double DrawPart() override { return Height(); }
  void SetWidth(double value) override;
  void SetHeight(double value) override;

  bool IsPostProcessAllowed() const override { return Processing().ProcessAt != paDefault; }
  void SaveContentToDictionary(TvqxReport& report, TvqxCustomPostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(TvqxReport& report, TvqxCustomMacrosItem& item) override;
  void ProcessDictionary(TvqxCustomMacrosItem& item, TvqxReport& report, TvqxCustomPostProcessor& pp) override;

  TvqxBarcode2DType BarType() const noexcept { return FBarType; }
  // Another type replaces the engine (with its own defaults) and the properties object.
  void SetBarType(TvqxBarcode2DType type);
  TvqxBarcode2DBase& Barcode() const noexcept { return *FBarcode; }
  TvqxBarcode2DProperties& BarProperties() const noexcept { return *FProp; }
  void SetBarProperties(const TvqxBarcode2DProperties& p);
  // Sizes the object from the symbol (or the zoom from the object); snaps the rotation.
  void CalcSize();

  const std::string& Text() const noexcept { return FBarcode->Text(); }
  // Raises the engine's failure, except while a template loads: then the text is kept and
  // the failure shown in place of the symbol.
  void SetText(const std::string& text);
  // The failure of the last text given, shown in place of the symbol; empty when none.
  const std::string& TextFault() const noexcept { return FTextFault; }
  std::string HexData() const;
  void SetHexData(const std::string& hex);
  std::int32_t Rotation() const noexcept { return FBarcode->Rotation(); }
  void SetRotation(std::int32_t v) { FBarcode->SetRotation(v); }
  bool ShowText() const noexcept { return FBarcode->ShowText(); }
  void SetShowText(bool v) { FBarcode->SetShowText(v); }
  double Zoom() const noexcept { return FBarcode->Zoom(); }
  void SetZoom(double v) { FBarcode->SetZoom(v); }
  bool FontScaled() const noexcept { return FBarcode->FontScaled(); }
  void SetFontScaled(bool v) { FBarcode->SetFontScaled(v); }
  const std::string& ErrorText() const noexcept { return FBarcode->ErrorText(); }
  void SetErrorText(const std::string& v) { FBarcode->SetErrorText(v); }
  std::int32_t QuietZone() const noexcept { return FBarcode->QuietZone(); }
  void SetQuietZone(std::int32_t v) { FBarcode->SetQuietZone(v); }
  TFont& GetFontRef() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }

  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool v) noexcept { FAutoSize = v; }
  const std::string& Expression() const noexcept { return FExpression; }
  void SetExpression(std::string v) { FExpression = std::move(v); }

private:
  bool FAutoSize = true;
  std::string FExpression;
  TvqxHAlign FHAlign = haLeft;
  bool FMacroLoaded = false;

private:
  bool IsDatabar() const noexcept { return FBarType == bcGS1DatabarE || FBarType == bcGS1DatabarES; }
  // The symbol's size in units at zoom 1 (turned with the rotation) and the text line's
  // share that does not zoom.
  void Extents(double& w, double& h, double& ex, double& ey);
  void ZoomFromSize(bool fromHeight);

  TvqxBarcode2DType FBarType = bcCodePDF417;
  std::unique_ptr<TvqxBarcode2DBase> FBarcode;
  std::unique_ptr<TvqxBarcode2DProperties> FProp;
  std::string FTextFault;
};

}  // namespace vqx
