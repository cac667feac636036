/*
 * Puts a two-dimensional symbol into a report as an object, tying the object's size to the zoom of
 * an exchangeable engine. Text, rotation and zoom live in the engine, so changing the type starts
 * them afresh. New text goes to the engine, which builds the grid; the object then takes its size
 * from the symbol when AutoSize is on, or derives the zoom from its width when it is off. A
 * failure is kept in FTextFault and drawn in place of the symbol.
 */
#include "objects/barcode/vqxBarcode2D.h"

#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "objects/barcode/vqxBarcodeContent.h"
#include "objects/barcode/vqxBarcodeDrawing.h"
#include "objects/barcode/vqxBarcodeText.h"
#include "platform/vqxCanvas.h"
#include "report/data/vqxDBSet.h"
#include "report/res/vqxRes.h"
#include "report/vqxReport.h"

namespace vqx {

// Rotation, ShowText, Text, Zoom and the other engine-held properties are lost when BarType
// replaces the engine, so they need to be applied after BarType. HexData is not stored because it
// is another view of Text.
const ClassInfo& TvqxBarcode2DView::StaticClass() {
  using T = TvqxBarcode2DView;
  static const ClassInfo info =
      ClassDef<T, TvqxStretcheable>("TvqxBarcode2DView")
          .Prop<&T::FAutoSize>("AutoSize").Default(true)
          .Prop<&T::FExpression>("Expression")
          .Prop<&T::BarType, &T::SetBarType>("BarType").Enum(kBarcode2DTypeInfo).Default(bcCodePDF417)
          .Prop<&T::BarProperties, &T::SetBarProperties>("BarProperties")
          .Prop<&TvqxView::BrushStyle, &TvqxView::SetBrushStyle>("BrushStyle").Enum(kBrushStyleInfo).NotStored()
          .Prop<&TvqxView::Color, &TvqxView::SetColor>("Color").Type("TColor").NotStored()
          .Prop<&TvqxBarcode2DView::FCursor>("Cursor").Type("TCursor").Default(0)
          .Prop<&TvqxBarcode2DView::FDataField>("DataField")
          .Prop<&TvqxView::DataSet, &TvqxView::SetDataSet>("DataSet")
          .Prop<&TvqxBarcode2DView::FDataSetName>("DataSetName")
          .Prop<&TvqxView::Fill, &TvqxView::SetFill>("Fill")
          .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
          .Prop<&T::FHAlign>("HAlign").Enum(kHAlignInfo).Default(haLeft)
          .Prop<&TvqxView::Processing, &TvqxView::SetProcessing>("Processing")
          .Prop<&T::Rotation, &T::SetRotation>("Rotation").Default(0)
          .Prop<&T::ShowText, &T::SetShowText>("ShowText").Default(true)
          .Prop<&TvqxBarcode2DView::FTagStr>("TagStr")
          .Prop<&T::Text, &T::SetText>("Text")
          .Prop<&T::HexData, &T::SetHexData>("HexData").NotStored()
          .Prop<&TvqxView::URL, &TvqxView::SetURL>("URL").NotStored()
          .Prop<&T::Zoom, &T::SetZoom>("Zoom")
          .Prop<&T::GetFontRef, &T::PutFont>("Font").Stored<&TvqxComponent::IsFontStored>()
          .Prop<&T::FontScaled, &T::SetFontScaled>("FontScaled").Default(true)
          .Prop<&T::ErrorText, &T::SetErrorText>("ErrorText")
          .Prop<&T::QuietZone, &T::SetQuietZone>("QuietZone").Default(0)
          .Build();
  return info;
}

TvqxBarcode2DView::TvqxBarcode2DView(TComponent* owner) : TvqxStretcheable(owner) {
  FStretchMode = smActualHeight;
  // AutoSize starts as true, so the CalcSize at the end of SetBarType replaces these zeros before
  // the constructor returns.
  FWidth = FHeight = 0;
  FBarType = bcCodeDataMatrix;  // so that the first SetBarType builds the engine
  SetBarType(bcCodePDF417);
}

TvqxBarcode2DView::~TvqxBarcode2DView() = default;

std::string TvqxBarcode2DView::GetDescription() const { return vqxResources().Get("obBarC"); }

void TvqxBarcode2DView::DesignCreated(std::uint16_t flags) {
  // Flags beyond the last type leave the PDF417 engine from the constructor in place.
  if (flags < kBarcode2DTypeCount) SetBarType(static_cast<TvqxBarcode2DType>(flags));
}

void TvqxBarcode2DView::SetBarType(TvqxBarcode2DType type) {
  if (type == FBarType && FBarcode) return;
  // Both objects are built in locals first, so a failure here leaves the old engine and properties
  // untouched. The properties are created for this very engine, so the two must be replaced
  // together.
  auto engine = vqxCreateBarcode2D(type);
  auto props = vqxCreateBarcodeProperties(type, *engine);
  engine->SetFont(Font());
  FBarType = type;
  FBarcode = std::move(engine);
  FProp = std::move(props);
  // A setting the symbol took leaves no fault; one it did not take is shown like a text's.
  FProp->FOnChange = [this] {
    if (FBarcode->GridWidth() > 0) FTextFault.clear();
    CalcSize();
  };
  FProp->FOnFault = [this](const std::string& message) {
    FTextFault = message;
    return IsLoading();
  };
  FTextFault.clear();
  CalcSize();
}

void TvqxBarcode2DView::SetBarProperties(const TvqxBarcode2DProperties& p) {
  // Settings of another symbology's class are ignored without an error; the class name decides.
  if (&p != FProp.get() && p.ClassType().Name() == FProp->ClassType().Name()) FProp->Assign(p);
}

void TvqxBarcode2DView::SetText(const std::string& text) {
  try {
    FBarcode->SetText(text);
    // A symbol stands for the text (an equal text left a failed setting's empty grid).
    if (FBarcode->GridWidth() > 0) FTextFault.clear();
  } catch (const EVqxError& e) {
    // The message is stored before the rethrow, so the object shows the failure even if the caller
    // handles the exception. While loading, control falls through to the sizing below with an
    // empty grid.
    FTextFault = e.Message();
    if (!IsLoading()) throw;
  }
  if (FAutoSize) CalcSize();
  else ZoomFromSize(false);
}

std::string TvqxBarcode2DView::HexData() const { return vqxStringToHex(Text()); }
void TvqxBarcode2DView::SetHexData(const std::string& hex) { SetText(vqxHexToString(hex)); }

void TvqxBarcode2DView::Extents(double& w, double& h, double& ex, double& ey) {
  TvqxBarcode2DBase& b = *FBarcode;
  b.SetFont(Font());
  const int rot = b.Rotation();
  const bool turned = rot == 90 || rot == 270;
  w = b.GetWidth();
  h = b.GetHeight();
  if (turned) std::swap(w, h);
  ex = ey = 0;
  if (!b.FontScaled() && b.ShowText()) (turned ? ex : ey) = b.GetFooterHeight();
  ex -= b.Zoom() * ex;
  ey -= b.Zoom() * ey;
  if (Frame().DropShadow()) {
    // The shadow is added after the zoom correction, so its width does not grow with the zoom.
    const double s = static_cast<double>(Round(Frame().ShadowWidth()));
    ex += s;
    ey += s;
  }
}

void TvqxBarcode2DView::CalcSize() {
  TvqxBarcode2DBase& b = *FBarcode;
  const int r = b.Rotation();
  // Drawing knows just the four right angles, so others are snapped: 45 to 135 becomes 90, 136 to
  // 224 becomes 180, 225 to 315 becomes 270. The rest, negative angles included, becomes 0.
  b.SetRotation(r < 45 ? 0 : r <= 135 ? 90 : r <= 224 ? 180 : r <= 315 ? 270 : 0);
  double w, h, ex, ey;
  Extents(w, h, ex, ey);
  const bool turned = b.Rotation() == 90 || b.Rotation() == 270;
  if (IsDatabar()) {
    // Along the bars the object keeps its extent; the bars grow or shrink to fill it.
    auto& bar = static_cast<TvqxGS1Databar&>(b);
    const double extent = turned ? FWidth : FHeight;
    const double t = turned ? ex : ey;
    if (extent > 0 && b.Zoom() > 0) {
      const double s = turned ? w : h;
      // Passes the difference between the wanted and the present size at zoom 1: extent 100, t 0,
      // zoom 2 and s 30 give 50 - 30 = 20. The extents are measured again because they depend on
      // the bars.
      bar.SetHeight((extent - t) / b.Zoom() - s);
      Extents(w, h, ex, ey);
    }
  }
  // With a fixed size, the snapped rotation and the databar's bar height above still take effect.
  if (!FAutoSize) return;
  FWidth = b.Zoom() * w + ex;
  FHeight = b.Zoom() * h + ey;
}

// Turns the CalcSize formula round: width 200, ex 0 and w 100 give zoom 2. An empty extent leaves
// the zoom alone instead of dividing by zero. A databar's height gives no zoom, because CalcSize
// fits the bars instead.
void TvqxBarcode2DView::ZoomFromSize(bool fromHeight) {
  double w, h, ex, ey;
  Extents(w, h, ex, ey);
  if (fromHeight) {
    if (h > 0 && !IsDatabar()) FBarcode->SetZoom((FHeight - ey) / h);
  } else if (w > 0) {
    FBarcode->SetZoom((FWidth - ex) / w);
  }
}

void TvqxBarcode2DView::SetWidth(double value) {
  if (value == FWidth) return;
  TvqxStretcheable::SetWidth(value);
  // One zoom serves both directions, so with AutoSize off the side set last decides it.
  if (!FAutoSize) ZoomFromSize(false);
}

void TvqxBarcode2DView::SetHeight(double value) {
  if (value == FHeight) return;
  TvqxStretcheable::SetHeight(value);
  if (!FAutoSize) ZoomFromSize(true);
}

double TvqxBarcode2DView::CalcHeight() {
  if (!FAutoSize) return Height();
  CalcSize();
  return Height();
}

void TvqxBarcode2DView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // Setters such as SetZoom and SetRotation change the engine without resizing the object, so size
  // and rotation are settled here before anything is drawn.
  CalcSize();
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!ErrorText().empty() || !FTextFault.empty()) {
    // A custom ErrorText takes precedence over the stored failure. Background and frame are left
    // out in this case.
    vqxDrawBarcodeMessage(canvas, FX + 2, FY + 2, scaleY, ErrorText().empty() ? FTextFault : ErrorText());
  } else {
    DrawBackground();
    FBarcode->Draw2DBarcode(canvas, scaleX, scaleY, FX, FY);
    DrawFrame();
  }
  DrawDesignMarks();
}

void TvqxBarcode2DView::GetData() {
  TvqxStretcheable::GetData();
  std::string text;
  // Without new data the current text stays. Data that the symbol cannot hold raises from SetText
  // unless the object is loading.
  if (vqxBarcodeDataText(*this, FExpression, text)) SetText(text);
}

void TvqxBarcode2DView::SaveContentToDictionary(TvqxReport&, TvqxCustomPostProcessor& postProcessor) {
  const std::string ref = vqxBarcodeSaveContent(*this, Text(), postProcessor);
  // The reference is no symbol of its own; it is replaced before the copy is drawn.
  if (ref != Text()) {
    try {
      // Goes straight to the engine, so a rejected reference neither sets FTextFault nor resizes
      // the object. The exception can be dropped because the engine keeps the text even when it
      // fails to build a grid, and Text() then returns the reference.
      FBarcode->SetText(ref);
    } catch (const EVqxError&) {
    }
  }
}

bool TvqxBarcode2DView::LoadContentFromDictionary(TvqxReport&, TvqxCustomMacrosItem& item) {
  std::string value;
  if (vqxBarcodeLoadContent(FMacroLoaded, Text(), item, value)) SetText(value);
  return false;
}

void TvqxBarcode2DView::ProcessDictionary(TvqxCustomMacrosItem& item, TvqxReport& report, TvqxCustomPostProcessor&) {
  // The replacement is written through SetText, so it also rebuilds the symbol and updates the
  // size or zoom.
  vqxBarcodeProcessContent(*this, report, item, [this] { return Text(); },
                           [this](const std::string& t) { SetText(t); });
}

}  // namespace vqx
