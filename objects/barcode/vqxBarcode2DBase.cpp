/*
 * Holds what the two-dimensional engines share: text, settings, sizes in units and the drawing of
 * the module grid in four rotations. SetText stores the text and has the derived class build its
 * grid in Rebuild; Draw2DBarcode later gets the dark areas from EachDark and fills a rectangle for
 * each. One grid store merges modules into rectangles ahead of drawing, the other keeps a bit
 * image and reports module by module. FWidth and FHeight must match the stored grid, since sizes
 * and drawing positions are computed from them.
 */
#include "objects/barcode/vqxBarcode2DBase.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "objects/barcode/vqxBarcodeDrawing.h"

namespace vqx {
namespace {

// The names follow the order of the enumerators in TvqxBarcode2DType; a new type needs its name at
// the same position.
constexpr std::string_view kTypeNames[] = {"bcCodePDF417", "bcCodeDataMatrix", "bcCodeQR",      "bcCodeAztec",
                                           "bcCodeMaxiCode", "bcGS1DatabarE",  "bcGS1DatabarES"};

int RoundI(double v) { return static_cast<int>(Round(v)); }

}  // namespace

const EnumInfo kBarcode2DTypeInfo{"TvqxBarcode2DType", kTypeNames};

TvqxBarcode2DBase::TvqxBarcode2DBase() {
  FFont.SetName("Arial");
  FFont.SetSize(9);
}

TvqxBarcode2DBase::~TvqxBarcode2DBase() = default;

void TvqxBarcode2DBase::SetText(const std::string& text) {
  // A text that failed stays stored, so giving it again returns here without raising and the grid
  // remains empty. The initial text counts as present too, so a derived class must build its first
  // grid itself.
  if (text == FText) return;
  FText = text;
  try {
    Rebuild();
  } catch (const EVqxError&) {
    ClearGrid();
    throw;
  }
}

void TvqxBarcode2DBase::SetQuietZone(int units) noexcept { FQuietZone = std::clamp(units, 0, kMaxQuietZone); }
void TvqxBarcode2DBase::SetPixelWidth(int v) noexcept { FPixelWidth = std::clamp(v, 1, kMaxModuleUnits); }
void TvqxBarcode2DBase::SetPixelHeight(int v) noexcept { FPixelHeight = std::clamp(v, 1, kMaxModuleUnits); }

int TvqxBarcode2DBase::GetFooterHeight() const {
  const int h = std::abs(FFont.Height());
  // Adds a quarter for spacing, in whole units: a font height of 12 gives 15.
  return h + h / 4;
}

// The zoom is not included. 20 modules of 2 units with a quiet zone of 4 give 40 + 8 = 48.
int TvqxBarcode2DBase::GetWidth() const { return RoundI(FWidth * FPixelWidth + 2.0 * FQuietZone); }

int TvqxBarcode2DBase::GetHeight() const {
  return RoundI(FHeight * FPixelHeight + 2.0 * FQuietZone) + (FShowText ? GetFooterHeight() : 0);
}

void TvqxBarcode2DBase::Assign(const TvqxBarcode2DBase& s) {
  FShowText = s.FShowText, FRotation = s.FRotation, FZoom = s.FZoom;
  FPixelWidth = s.FPixelWidth, FPixelHeight = s.FPixelHeight, FFontScaled = s.FFontScaled;
  FFont.Assign(s.FFont);
  FColor = s.FColor, FColorBar = s.FColorBar, FErrorText = s.FErrorText, FQuietZone = s.FQuietZone;
  // The text comes last because it can raise; the other settings are in place by then. An equal
  // text builds nothing.
  SetText(s.FText);
}

void TvqxBarcode2DBase::Draw2DBarcode(Canvas& canvas, double scaleX, double scaleY, int x, int y) {
  SaveKX = SaveKY = 0;
  KX = scaleX * FZoom;
  KY = scaleY * FZoom;
  // Device pixels per module.
  const bool turned = FRotation == 90 || FRotation == 270;
  // mx is the step from column to column and my from row to row, whatever the rotation. In a
  // symbol turned by 90 or 270 the columns run vertically, so mx takes the vertical scale.
  const double mx = vqxModulePitch(canvas, FPixelWidth * (turned ? KY : KX));
  const double my = vqxModulePitch(canvas, FPixelHeight * (turned ? KX : KY));
  DX = RoundI(FWidth * mx);
  DY = RoundI(FHeight * my);
  PaddingX = RoundI(FQuietZone * KX);
  PaddingY = RoundI(FQuietZone * KY);
  // The 180 and 270 cases shift the symbol by this value, so one left from an earlier drawing
  // would displace a symbol without text.
  FooterHeight = 0;

  canvas.Save();
  if (FShowText) {
    TFont font = FFont;
    const double pixels = std::abs(FFont.Size()) * 96.0 / 72 * (canvas.IsPrinter() ? 1 : scaleY) *
                          (FFontScaled ? FZoom : 1);
    font.SetPixelsPerInch(static_cast<std::int32_t>(canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96));
    font.SetHeight(-RoundI(pixels));
    font.SetOrientation(FRotation * 10);
    canvas.Font() = font;
    const int h = RoundI(pixels);
    FooterHeight = h + h / 4;
    // Centres the text along the columns: DX 100 and a text 60 wide give 20. A text wider than the
    // symbol starts at its edge.
    const int p = std::max(0, DX / 2 - static_cast<int>(canvas.TextWidth(FText)) / 2);
    // The text line turns with the symbol: it lies right of it at 90, above it at 180 and left of
    // it at 270. The start point moves to the matching corner, as the text then runs up, backwards
    // or down.
    switch (FRotation) {
      case 90: TxtX = DY, TxtY = DX - p; break;
      case 180: TxtX = DX - p, TxtY = FooterHeight; break;
      case 270: TxtX = FooterHeight, TxtY = p; break;
      default: TxtX = p, TxtY = DY; break;
    }
    canvas.TextOut(x + PaddingX + TxtX, y + PaddingY + TxtY, FText);
  }

  TPen none;
  none.Style = psClear;
  canvas.SetPen(none);
  TBrush brush;
  brush.Color = FColorBar;
  canvas.SetBrush(brush);
  const double ox = x + PaddingX, oy = y + PaddingY;
  // Turns grid positions into device positions. At 90, column 0 lies at the bottom and columns run
  // upwards: with DX 100 and mx 5, column 2 with width 3 covers oy + 90 up to oy + 75.
  EachDark([&](int c, int r, int w, int h) {
    double x1, y1, x2, y2;
    switch (FRotation) {
      case 90:
        x1 = ox + r * my, x2 = x1 + h * my;
        y1 = oy + DX - c * mx, y2 = y1 - w * mx;
        break;
      case 180:
        x1 = ox + DX - c * mx, x2 = x1 - w * mx;
        y1 = oy + FooterHeight + DY - r * my, y2 = y1 - h * my;
        break;
      case 270:
        x1 = ox + FooterHeight + DY - r * my, x2 = x1 - h * my;
        y1 = oy + c * mx, y2 = y1 + w * mx;
        break;
      default:
        x1 = ox + c * mx, x2 = x1 + w * mx;
        y1 = oy + r * my, y2 = y1 + h * my;
        break;
    }
    // Rotated cases yield the far edge first, hence min and max. Edges are rounded rather than
    // widths, so neighbours meet without gaps: at a pitch of 2.4, edges 0, 2.4 and 4.8 become 0, 2
    // and 5.
    X1 = RoundI(std::min(x1, x2)), X2 = RoundI(std::max(x1, x2));
    Y1 = RoundI(std::min(y1, y2)), Y2 = RoundI(std::max(y1, y2));
    canvas.FillRect({static_cast<double>(X1), static_cast<double>(Y1), static_cast<double>(X2),
                     static_cast<double>(Y2)});
  });
  canvas.Restore();
}

// ---- grids as rectangles ------------------------------------------------------------------

void TvqxBarcode2DBaseWithUnion::ClearGrid() {
  // IsDark reads FGrid while drawing reads the figures, so both must be emptied together with the
  // size.
  TvqxBarcode2DBase::ClearGrid();
  ClearFigures();
  FGrid.clear();
}

void TvqxBarcode2DBaseWithUnion::ClearFigures() {
  FVectorPrimitives.clear();
  FDotsR.clear();
  FDotsL.clear();
}

bool TvqxBarcode2DBaseWithUnion::IsDark(int col, int row) const {
  return col >= 0 && row >= 0 && col < static_cast<int>(FGrid.size()) &&
         row < static_cast<int>(FGrid[static_cast<size_t>(col)].size()) &&
         FGrid[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TvqxBarcode2DBaseWithUnion::EachDark(const std::function<void(int, int, int, int)>& fn) const {
  // FDotsR holds the columns and FDotsL the rows of the same modules, paired by index.
  for (size_t i = 0; i < FDotsR.size(); ++i) fn(FDotsR[i], FDotsL[i], 1, 1);
  for (const TvqxVectorPrimitive& p : FVectorPrimitives) fn(p.Col, p.Row, p.Width, p.Height);
}

void TvqxBarcode2DBaseWithUnion::T2DBooleanArrayToVectorPrimitives(const T2DBooleanArray& grid, int columns,
                                                                  int rows) {
  ClearFigures();
  FGrid = grid;
  // Covered modules are cleared in this working copy; FGrid stays whole for IsDark. FWidth and
  // FHeight are not set here.
  T2DBooleanArray g = grid;
  const auto dark = [&](int c, int r) {
    return c < columns && r < rows && c < static_cast<int>(g.size()) &&
           r < static_cast<int>(g[static_cast<size_t>(c)].size()) && g[static_cast<size_t>(c)][static_cast<size_t>(r)];
  };
  // The largest rectangle grown from (c, r) one column at a time to the right, each column
  // reaching down no further than the one before; the first of equal areas.
  struct Best {
    int Area = 0, Width = 0, Height = 0;
  };
  // Column heights 4, 3 and 1 give areas 4, 6 and 3, so the result is 2 wide and 3 high.
  const auto grow = [&](int c, int r) {
    Best best;
    int height = rows;
    for (int k = 0; c + k < columns && dark(c + k, r); ++k) {
      int h = 0;
      while (h < height && dark(c + k, r + h)) ++h;
      height = h;
      if ((k + 1) * height > best.Area) best = {(k + 1) * height, k + 1, height};
    }
    return best;
  };
  // Best areas only shrink as modules are cleared, so a start whose stored area still holds
  // when it comes first is the largest rectangle there is: the same rectangles, in the same
  // order, as scanning the whole grid after every rectangle.
  struct Entry {
    int Area;
    int Order;  // scan order: columns from the left, rows from the top
    // The queue pops the greatest entry, so the lower Order ranks higher among equal areas: of two
    // areas of 6 at orders 3 and 8, order 3 comes first.
    bool operator<(const Entry& o) const { return Area != o.Area ? Area < o.Area : Order > o.Order; }
  };
  std::priority_queue<Entry> queue;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r)
      if (dark(c, r))
        if (const Best b = grow(c, r); b.Area >= 2) queue.push({b.Area, c * rows + r});
  while (!queue.empty()) {
    const Entry e = queue.top();
    queue.pop();
    const int c = e.Order / rows, r = e.Order % rows;
    // A start already covered gets area 0 and is dropped. One that has shrunk is queued again with
    // its smaller area, so the loop is bound to end.
    const Best b = dark(c, r) ? grow(c, r) : Best{};
    if (b.Area != e.Area) {
      if (b.Area >= 2) queue.push({b.Area, e.Order});
      continue;
    }
    FVectorPrimitives.push_back({c, r, b.Width, b.Height});
    // Clearing the modules keeps them out of later rectangles and out of the single modules
    // collected below.
    for (int i = 0; i < b.Width; ++i)
      for (int j = 0; j < b.Height; ++j) g[static_cast<size_t>(c + i)][static_cast<size_t>(r + j)] = false;
  }
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r)
      if (dark(c, r)) {
        FDotsR.push_back(c);
        FDotsL.push_back(r);
      }
}

// ---- grids as packed images -----------------------------------------------------------------

void TvqxBarcode2DBaseWithOutUnion::SetImage(std::vector<std::uint8_t> image, int width, int height) {
  FImage = std::move(image);
  FWidth = width;
  FHeight = height;
}

bool TvqxBarcode2DBaseWithOutUnion::IsDark(int col, int row) const {
  if (col < 0 || row < 0 || col >= FWidth || row >= FHeight) return false;
  // Width 10 needs (10 + 7) / 8 = 2 bytes a row, so column 9 of row 1 is in byte 3 under mask
  // 0x40. An image shorter than its stated size reads as light.
  const size_t stride = static_cast<size_t>(FWidth + 7) / 8;
  const size_t at = static_cast<size_t>(row) * stride + static_cast<size_t>(col) / 8;
  return at < FImage.size() && (FImage[at] & (0x80 >> (col % 8))) != 0;
}

void TvqxBarcode2DBaseWithOutUnion::EachDark(const std::function<void(int, int, int, int)>& fn) const {
  // Nothing is merged here, so drawing makes one fill per dark module.
  for (int r = 0; r < FHeight; ++r)
    for (int c = 0; c < FWidth; ++c)
      if (IsDark(c, r)) fn(c, r, 1, 1);
}

}  // namespace vqx
