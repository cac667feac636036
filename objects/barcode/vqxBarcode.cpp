/*
 * Draws a barcode as a report object and keeps its size, position and zoom in step with the
 * encoded text. The object owns one TvqxBarcode engine, which holds its own copy of the settings,
 * so PrepareEngine has to run before the engine is measured or drawn. With auto-size on, the
 * module count times FZoom gives the object's length; with it off, the object's length gives
 * FZoom. Text arrives through SetText, from data through SetDataText, or straight into FText from
 * the dictionary methods, and Draw fits the geometry again each time. Text the engine rejects ends
 * up as a message in place of the symbol.
 */
#include "objects/barcode/vqxBarcode.h"

#include <algorithm>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "objects/barcode/vqxBarcodeContent.h"
#include "objects/barcode/vqxBarcodeDrawing.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxFontMetrics.h"
#include "report/data/vqxDBSet.h"
#include "report/res/vqxRes.h"
#include "report/vqxReport.h"

namespace vqx {

// Properties bound to a setter pass through its side effects: "Text" runs SetText, which is why
// that method tests IsLoading. Those bound to a bare field, such as "AutoSize" and "Zoom", change
// the value and nothing else.
const ClassInfo& TvqxBarCodeView::StaticClass() {
  using T = TvqxBarCodeView;
  // Built once, on the first call, and shared by all objects of the class.
  static const ClassInfo info =
      ClassDef<T, TvqxView>("TvqxBarCodeView")
          .Prop<&T::FAutoSize>("AutoSize").Default(true)
          .Prop<&T::BarType, &T::SetBarType>("BarType").Enum(kBarcodeTypeInfo).Default(bcCode39)
          .Prop<&TvqxView::BrushStyle, &TvqxView::SetBrushStyle>("BrushStyle").Enum(kBrushStyleInfo).NotStored()
          .Prop<&T::FCalcCheckSum>("CalcCheckSum").Default(false)
          .Prop<&TvqxView::FillType, &TvqxView::SetFillType>("FillType").Enum(kFillTypeInfo).Default(ftBrush)
          .Prop<&TvqxView::Fill, &TvqxView::SetFill>("Fill")
          .Prop<&TvqxView::Color, &TvqxView::SetColor>("Color").Type("TColor").NotStored()
          .Prop<&TvqxBarCodeView::FCursor>("Cursor").Type("TCursor").Default(0)
          .Prop<&TvqxBarCodeView::FDataField>("DataField")
          .Prop<&TvqxView::DataSet, &TvqxView::SetDataSet>("DataSet")
          .Prop<&TvqxBarCodeView::FDataSetName>("DataSetName")
          .Prop<&T::FExpression>("Expression")
          .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
          .Prop<&T::FHAlign>("HAlign").Enum(kHAlignInfo).Default(haLeft)
          .Prop<&TvqxView::Processing, &TvqxView::SetProcessing>("Processing")
          .Prop<&T::Rotation, &T::SetRotation>("Rotation").Default(0)
          .Prop<&T::FShowText>("ShowText").Default(true)
          .Prop<&TvqxBarCodeView::FTagStr>("TagStr")
          .Prop<&T::FTestLine>("TestLine").Default(false)
          .Prop<&T::Text, &T::SetText>("Text")
          .Prop<&TvqxView::URL, &TvqxView::SetURL>("URL").NotStored()
          .Prop<&T::FWideBarRatio>("WideBarRatio")
          .Prop<&T::FZoom>("Zoom")
          .Prop<&T::GetFontRef, &T::PutFont>("Font").Stored<&TvqxComponent::IsFontStored>()
          .Build();
  return info;
}

TvqxBarCodeView::TvqxBarCodeView(TComponent* owner) : TvqxView(owner), FBarcode(std::make_unique<TvqxBarcode>()) {
  TFont f = Font();
  f.SetName("Arial");
  f.SetSize(9);
  SetFont(f);
}

TvqxBarCodeView::~TvqxBarCodeView() = default;

std::string TvqxBarCodeView::GetDescription() const { return vqxResources().Get("obBarC"); }

// `flags` carries the ordinal of the barcode type: 15 selects bcCodeEAN13, while 27 or more leaves
// FBarType as it was. The two types with a sample of their own need structured text; Intelligent
// Mail, for one, takes at least 20 digits, so "12345678" would not encode.
void TvqxBarCodeView::DesignCreated(std::uint16_t flags) {
  if (flags < kBarcodeTypeCount) FBarType = static_cast<TvqxBarcodeType>(flags);
  FText = FBarType == bcCodeUSPSIntelligentMail || FBarType == bcGS1Code128 ? vqxBarcodeSampleText(FBarType)
                                                                              : std::string("12345678");
}

void TvqxBarCodeView::FontChanged() {
  // Sizes of 10 and above fall back to 9, so a size set by the user holds only below 10.
  TvqxView::FontChanged();
  // The human-readable line stays small beside the bars.
  if (Font().Size() >= 10) Font().SetSize(9);
}

void TvqxBarCodeView::SetText(const std::string& text) {
  if (FText == text) return;
  const double oldWidth = FWidth;
  // Stored before the early exits, so the new text is kept even when no realignment follows or the
  // engine rejects it.
  FText = text;
  // A right- or centre-aligned object keeps its right edge or centre as the symbol grows;
  // a loading one stands where its file puts it.
  if (!FAutoSize || FHAlign == haLeft || IsLoading()) return;
  try {
    PrepareEngine();
    const bool across = FRotation == 90 || FRotation == 270;
    if (across) return;
    const double w = ModulesWithQuietZones() * FZoom;
    FWidth = w;
    // With an old width of 120 and a new one of 100, right alignment moves FLeft by 20 and
    // centring by 10. FWidth already equals the new width here, so an unchanged Draw finds a
    // difference of zero and does not shift the object again.
    FLeft += FHAlign == haRight ? oldWidth - w : (oldWidth - w) / 2;
  } catch (const EVqxError&) {
    // The drawing shows the fault.
  }
}

void TvqxBarCodeView::PrepareEngine() {
  TvqxBarcode& b = *FBarcode;
  b.SetTyp(FBarType);
  b.SetAngle(FRotation);
  b.SetFont(Font());
  b.SetCheckSum(FCalcCheckSum);
  b.SetRatio(FWideBarRatio);
  b.SetText(FText);
  const TColor fill = Color();
  // A solid brush passes its own colour and a brush without colour passes clNone; hatches,
  // gradients and other fills count as white.
  b.SetColor(FillType() == ftBrush && BrushStyle() == bsSolid && fill != clNone ? fill
             : FillType() == ftBrush && fill == clNone                          ? clNone
                                                                                : clWhite);
}

// Needs PrepareEngine first, and lets the engine's EVqxError through to the caller. A UPC-A symbol
// of 95 modules gives 95 + 8 + 9 = 112. The two margins must match extraLeft and extraRight in
// Draw, or the bars no longer fit the rectangle left for them.
int TvqxBarCodeView::ModulesWithQuietZones() {
  const int left = FBarType == bcCodeEAN13 || FBarType == bcCodeUPC_A ? 8 : 0;
  const int right = FBarType == bcCodeUPC_A || FBarType == bcCodeUPC_E0 || FBarType == bcCodeUPC_E1 ? 9 : 0;
  return FBarcode->GetWidth() + left + right;
}

void TvqxBarCodeView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // Cleared on each drawing, so a message from an earlier text does not outlive it.
  FDrawError.clear();
  const int rot = ((FRotation % 360) + 360) % 360;
  const bool across = rot == 90 || rot == 270;
  int extraLeft = 0, extraRight = 0;
  try {
    PrepareEngine();
    // A zoom of zero would shrink an auto-sized object to nothing.
    if (FZoom < 0.0001) FZoom = 1;
    extraLeft = FBarType == bcCodeEAN13 || FBarType == bcCodeUPC_A ? 8 : 0;
    extraRight = FBarType == bcCodeUPC_A || FBarType == bcCodeUPC_E0 || FBarType == bcCodeUPC_E1 ? 9 : 0;
    const int n = ModulesWithQuietZones();
    if (!FAutoSize) {
      // An object 206 wide holding 103 modules gets a zoom of 2.
      FZoom = (across ? FHeight : FWidth) / n;
    } else if (across) {
      FHeight = n * FZoom;
    } else {
      const double w = n * FZoom;
      // FLeft has to move while FWidth still holds the old width.
      if (FHAlign == haRight) FLeft += FWidth - w;
      else if (FHAlign == haCenter) FLeft += (FWidth - w) / 2;
      FWidth = w;
    }
  } catch (const EVqxError& e) {
    // Kept for later because the message can be painted only after BeginDraw and the background.
    // The object's size and position are still untouched, as the exception comes before they are
    // assigned.
    FDrawError = e.Message();
  }

  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  if (!FDrawError.empty()) {
    vqxDrawBarcodeMessage(canvas, FX + 2, FY + 2, scaleY, FDrawError);
  } else {
    // The symbol's rectangle: the object less the extra quiet zones (left and right of the
    // unturned symbol).
    const double k = FZoom * (across ? scaleY : scaleX);
    RectD r{static_cast<double>(FX), static_cast<double>(FY), static_cast<double>(FX1), static_cast<double>(FY1)};
    const double before = extraLeft * k, after = extraRight * k;
    // The margins turn with the symbol: at 90 degrees its left end lies at the bottom, so the left
    // margin comes off there and the right one off the top.
    switch (rot) {
      case 90: r.Bottom -= before, r.Top += after; break;
      case 180: r.Right -= before, r.Left += after; break;
      case 270: r.Top += before, r.Bottom -= after; break;
      default: r.Left += before, r.Right -= after; break;
    }
    FBarcode->DrawBarcode(canvas, r, FShowText, scaleX * FZoom, scaleY);
    if (FTestLine) {
      TPen pen;
      pen.Color = FBarcode->ColorBar();
      pen.Width = 2 * scaleY;
      canvas.SetPen(pen);
      // The line follows the symbol's own top edge, which is the object's left side at 90 degrees
      // and its right side at 270.
      switch (rot) {
        case 90: canvas.Line({r.Left, r.Top}, {r.Left, r.Bottom}); break;
        case 180: canvas.Line({r.Left, r.Bottom}, {r.Right, r.Bottom}); break;
        case 270: canvas.Line({r.Right, r.Top}, {r.Right, r.Bottom}); break;
        default: canvas.Line({r.Left, r.Top}, {r.Right, r.Top}); break;
      }
    }
  }
  DrawFrame();
  DrawDesignMarks();
}

void TvqxBarCodeView::SetDataText(const std::string& text) {
  SetText(text);
  if (FAutoSize) return;
  // The object's size drives the zoom.
  try {
    PrepareEngine();
    const bool across = FRotation == 90 || FRotation == 270;
    // SetText leaves the geometry alone when auto-size is off, so the zoom is refitted here. If
    // the text is rejected the old zoom stays, and Draw reports the error.
    FZoom = (across ? FHeight : FWidth) / ModulesWithQuietZones();
  } catch (const EVqxError&) {
  }
}

void TvqxBarCodeView::GetData() {
  TvqxView::GetData();
  std::string text;
  // Without a text from the data, the current FText stays.
  if (vqxBarcodeDataText(*this, FExpression, text)) SetDataText(text);
}

TvqxRect TvqxBarCodeView::GetRealBounds() const {
  TvqxRect r = TvqxView::GetRealBounds();
  if (!FShowText || vqxIsEanUpc(FBarType)) return r;
  // A human-readable line wider than the symbol sticks out on both sides.
  TvqxBarcode engine;
  // A local engine does the measuring, so the settings in FBarcode are not disturbed.
  engine.SetTyp(FBarType);
  engine.SetText(FText);
  const double textWidth = GetFontMetrics().TextWidth(Font(), engine.DisplayText());
  const int rot = ((FRotation % 360) + 360) % 360;
  const bool across = rot == 90 || rot == 270;
  const double extent = across ? FHeight : FWidth;
  if (textWidth <= extent) return r;
  // Half the excess plus 2 goes on each side: a text of 120 over a symbol of 100 adds 12 to both
  // ends.
  const double grow = (textWidth - extent) / 2 + 2;
  if (across) r.Top -= grow, r.Bottom += grow;
  else r.Left -= grow, r.Right += grow;
  return r;
}

void TvqxBarCodeView::SaveContentToDictionary(TvqxReport&, TvqxCustomPostProcessor& postProcessor) {
  FText = vqxBarcodeSaveContent(*this, FText, postProcessor);
}

bool TvqxBarCodeView::LoadContentFromDictionary(TvqxReport&, TvqxCustomMacrosItem& item) {
  std::string value;
  // Assigned directly, without the realignment in SetText; the next Draw refits an auto-sized
  // object. The result is false whether or not the text was replaced.
  if (vqxBarcodeLoadContent(FMacroLoaded, FText, item, value)) FText = value;
  return false;
}

void TvqxBarCodeView::ProcessDictionary(TvqxCustomMacrosItem& item, TvqxReport& report, TvqxCustomPostProcessor&) {
  // The helper reads and writes the text through these two callbacks, and the write bypasses
  // SetText as well.
  vqxBarcodeProcessContent(*this, report, item, [this] { return FText; }, [this](const std::string& t) { FText = t; });
}

}  // namespace vqx
