#pragma once
// The barcode object: a linear barcode whose text comes from Text, a data field or an
// expression, drawn by its engine as filled rectangles.

#include <cstdint>
#include <memory>
#include <string>

#include "objects/barcode/vqxBarcod.h"
#include "text/vqxTextAlign.h"
#include "report/vqxView.h"

namespace vqx {

class TvqxBarCodeView : public TvqxView {
  VQX_CLASS(TvqxBarCodeView)
  explicit TvqxBarCodeView(TComponent* owner);
  ~TvqxBarCodeView() override;

  std::string GetDescription() const override;
  // The insertion flags name the barcode type.
  void DesignCreated(std::uint16_t flags) override;
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void GetData() override;
  TvqxRect GetRealBounds() const override;
  void FontChanged() override;

  bool IsPostProcessAllowed() const override { return Processing().ProcessAt != paDefault; }
  void SaveContentToDictionary(TvqxReport& report, TvqxCustomPostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(TvqxReport& report, TvqxCustomMacrosItem& item) override;
  void ProcessDictionary(TvqxCustomMacrosItem& item, TvqxReport& report, TvqxCustomPostProcessor& pp) override;

  const std::string& Text() const noexcept { return FText; }
  void SetText(const std::string& text);
  TvqxBarcodeType BarType() const noexcept { return FBarType; }
  void SetBarType(TvqxBarcodeType type) noexcept { FBarType = type; }
  std::int32_t Rotation() const noexcept { return FRotation; }
  void SetRotation(std::int32_t degrees) noexcept { FRotation = degrees; }
  TvqxBarcode& Barcode() const noexcept { return *FBarcode; }
  // The message shown instead of the symbol after the last drawing failed; empty otherwise.
  const std::string& DrawError() const noexcept { return FDrawError; }
  // The symbol's width in modules with the extra quiet zones of EAN and UPC.
  int ModulesWithQuietZones();
  TFont& GetFontRef() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }

  bool CalcCheckSum() const noexcept { return FCalcCheckSum; }
  void SetCalcCheckSum(bool v) noexcept { FCalcCheckSum = v; }
  const std::string& Expression() const noexcept { return FExpression; }
  void SetExpression(std::string v) { FExpression = std::move(v); }
  bool ShowText() const noexcept { return FShowText; }
  void SetShowText(bool v) noexcept { FShowText = v; }
  double Zoom() const noexcept { return FZoom; }
  void SetZoom(double v) noexcept { FZoom = v; }

  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool v) noexcept { FAutoSize = v; }
  TvqxHAlign HAlign() const noexcept { return FHAlign; }
  void SetHAlign(TvqxHAlign v) noexcept { FHAlign = v; }

private:
  bool FAutoSize = true;
  bool FCalcCheckSum = false;
  std::string FExpression;
  TvqxHAlign FHAlign = haLeft;
  bool FShowText = true;
  bool FTestLine = false;
  double FWideBarRatio = 2.0;
  double FZoom = 1.0;
  bool FMacroLoaded = false;
  std::int32_t FExportExpance = 0;

private:
  void PrepareEngine();
  void SetDataText(const std::string& text);
  TvqxBarcodeType FBarType = bcCode39;
  std::int32_t FRotation = 0;
  std::string FText = "12345678";
  std::unique_ptr<TvqxBarcode> FBarcode;
  std::string FDrawError;
};

}  // namespace vqx
