#pragma once
// The base of the two-dimensional barcode engines: a grid of dark and light modules built
// from the text, drawn with an optional human-readable line below it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/vqxReflection.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxColor.h"
#include "platform/vqxFont.h"

namespace vqx {

enum TvqxBarcode2DType : std::uint8_t {
  bcCodePDF417,
  bcCodeDataMatrix,
  bcCodeQR,
  bcCodeAztec,
  bcCodeMaxiCode,
  bcGS1DatabarE,
  bcGS1DatabarES
};
constexpr int kBarcode2DTypeCount = bcGS1DatabarES + 1;
extern const EnumInfo kBarcode2DTypeInfo;  // "TvqxBarcode2DType"

// A rectangle of whole dark modules: left column, top row, width and height in modules.
struct TvqxVectorPrimitive {
  int Col = 0, Row = 0, Width = 0, Height = 0;
  bool operator==(const TvqxVectorPrimitive&) const = default;
};

// Dark modules indexed [column][row].
using T2DBooleanArray = std::vector<std::vector<bool>>;

class TvqxBarcode2DBase {
public:
  TvqxBarcode2DBase();
  virtual ~TvqxBarcode2DBase();
  TvqxBarcode2DBase(const TvqxBarcode2DBase&) = delete;
  TvqxBarcode2DBase& operator=(const TvqxBarcode2DBase&) = delete;

  virtual void SetShowText(bool on) { FShowText = on; }
  virtual void SetRotation(int degrees) { FRotation = degrees; }
  // Stores the text when it differs and builds the grid again; on a text the symbol cannot
  // hold it raises EVqxError, keeping the text and leaving the grid empty (no symbol of
  // other data is drawn).
  virtual void SetText(const std::string& text);
  virtual void SetZoom(double zoom) { FZoom = zoom; }
  virtual void SetFontScaled(bool on) { FFontScaled = on; }
  virtual void SetFont(const TFont& font) { FFont.Assign(font); }
  virtual void SetColor(TColor c) { FColor = c; }
  virtual void SetColorBar(TColor c) { FColorBar = c; }
  virtual void SetErrorText(const std::string& text) { FErrorText = text; }
  // Size in units, quiet zone included; the height with the text line when it is shown.
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual void Assign(const TvqxBarcode2DBase& source);
  virtual int GetFooterHeight() const;
  // Draws at (x, y), the object's top left corner in device pixels.
  virtual void Draw2DBarcode(Canvas& canvas, double scaleX, double scaleY, int x, int y);

  bool ShowText() const noexcept { return FShowText; }
  int Rotation() const noexcept { return FRotation; }
  const std::string& Text() const noexcept { return FText; }
  double Zoom() const noexcept { return FZoom; }
  bool FontScaled() const noexcept { return FFontScaled; }
  const TFont& Font() const noexcept { return FFont; }
  TColor Color() const noexcept { return FColor; }
  TColor ColorBar() const noexcept { return FColorBar; }
  const std::string& ErrorText() const noexcept { return FErrorText; }
  int QuietZone() const noexcept { return FQuietZone; }
  // Limited to 0 .. kMaxQuietZone units.
  void SetQuietZone(int units) noexcept;
  int GridWidth() const noexcept { return FWidth; }
  int GridHeight() const noexcept { return FHeight; }
  int PixelWidth() const noexcept { return FPixelWidth; }
  int PixelHeight() const noexcept { return FPixelHeight; }
  // Module sides in units, limited to 1 .. kMaxModuleUnits so sizes stay far from overflow.
  void SetPixelWidth(int v) noexcept;
  void SetPixelHeight(int v) noexcept;
  static constexpr int kMaxModuleUnits = 1000;
  static constexpr int kMaxQuietZone = 10000;
  // Whether the module at (column, row) is dark.
  virtual bool IsDark(int col, int row) const = 0;
  // Every dark area: single modules first, then rectangles (column, row, width, height).
  virtual void EachDark(const std::function<void(int, int, int, int)>& fn) const = 0;

  // Set while drawing.
  int FooterHeight = 0, DX = 0, DY = 0, PaddingX = 0, PaddingY = 0, TxtX = 0, TxtY = 0;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double KX = 0, KY = 0, SaveKX = 0, SaveKY = 0;

protected:
  // Builds the grid for FText; raises EVqxError on a text the symbol cannot hold.
  virtual void Rebuild() = 0;
  virtual void ClearGrid() { FWidth = FHeight = 0; }
  // The grid the engine built; the caller has checked it.
  int FHeight = 0, FWidth = 0;
  int FPixelWidth = 2, FPixelHeight = 2;

private:
  bool FShowText = true;
  int FRotation = 0;
  std::string FText = "12345678";
  double FZoom = 1.0;
  bool FFontScaled = true;
  TFont FFont;
  TColor FColor = clWhite, FColorBar = clBlack;
  std::string FErrorText;
  int FQuietZone = 0;

  friend class TvqxGS1Databar;
  void StoreText(const std::string& text) { FText = text; }
};

// Engines that keep their grid as rectangles of whole modules and single modules left over.
class TvqxBarcode2DBaseWithUnion : public TvqxBarcode2DBase {
public:
  bool IsDark(int col, int row) const override;
  void EachDark(const std::function<void(int, int, int, int)>& fn) const override;
  const std::vector<TvqxVectorPrimitive>& VectorPrimitives() const noexcept { return FVectorPrimitives; }
  const std::vector<int>& DotsR() const noexcept { return FDotsR; }
  const std::vector<int>& DotsL() const noexcept { return FDotsL; }
  void ClearFigures();
  void ClearGrid() override;
  // Turns the grid into rectangles, largest first, and the single modules left over.
  void T2DBooleanArrayToVectorPrimitives(const T2DBooleanArray& grid, int columns, int rows);

private:
  T2DBooleanArray FGrid;
  std::vector<TvqxVectorPrimitive> FVectorPrimitives;
  std::vector<int> FDotsR, FDotsL;
};

// Engines that keep their grid as a packed image: rows of ceil(width / 8) bytes, the first
// module of a row in the high bit of its first byte, 1 = dark.
class TvqxBarcode2DBaseWithOutUnion : public TvqxBarcode2DBase {
public:
  bool IsDark(int col, int row) const override;
  void EachDark(const std::function<void(int, int, int, int)>& fn) const override;

protected:
  void SetImage(std::vector<std::uint8_t> image, int width, int height);
  void ClearGrid() override { SetImage({}, 0, 0); }

private:
  std::vector<std::uint8_t> FImage;
};

}  // namespace vqx
