#include "report/vqxView.h"

#include <algorithm>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "base/vqxPropStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxCanvas.h"
#include "report/data/vqxDBSet.h"
#include "report/script/vqxBrackets.h"
#include "report/vqxReport.h"

namespace vqx {

// ---- printable components ---------------------------------------------------------------------

const ClassInfo& TvqxReportComponent::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxReportComponent, TvqxComponent>("TvqxReportComponent")
          .Prop<&TvqxComponent::Description, &TvqxComponent::SetDescription>("Description")
          .Prop<&TvqxComponent::IndexTag, &TvqxComponent::SetIndexTag>("IndexTag")
              .Stored<&TvqxReportComponent::IsIndexTagStored>()
          .Build();
  return info;
}

TvqxReportComponent::TvqxReportComponent(TComponent* owner) : TvqxComponent(owner) {}

TvqxReportComponent::~TvqxReportComponent() {
  // The derived parts of the object are already destroyed here, so the link may use the pointer to
  // find its entry but not to call back into a view.
  if (FShiftObject) FShiftObject->ReportObjectFreed(this);
}

void TvqxReportComponent::DrawChilds(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                                     bool, bool) {
  for (TvqxComponent* c : Objects())
    if (auto* rc = vqxAs<TvqxReportComponent>(c); rc && rc->Visible())
      rc->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

// Right and Bottom hold the width and the height here, not edges, which is the form AfterPrint
// hands to SetBounds. There is one saved rectangle, so a second BeforePrint before AfterPrint
// would overwrite the template's bounds with the current ones.
void TvqxReportComponent::BeforePrint() { FOriginalRect = {FLeft, FTop, FWidth, FHeight}; }

void TvqxReportComponent::AfterPrint() {
  SetBounds(FOriginalRect.Left, FOriginalRect.Top, FOriginalRect.Right, FOriginalRect.Bottom);
}

// Unlike FOriginalRect this holds true edges, in unscaled report units: an absolute left of 10 and
// a width of 50 give a Right of 60.
TvqxRect TvqxReportComponent::GetRealBounds() const {
  return {AbsLeft(), AbsTop(), AbsLeft() + FWidth, AbsTop() + FHeight};
}

// ---- dialog components ------------------------------------------------------------------------

const ClassInfo& TvqxDialogComponent::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDialogComponent, TvqxReportComponent>("TvqxDialogComponent").Build();
  return info;
}

TvqxDialogComponent::TvqxDialogComponent(TComponent* owner) : TvqxReportComponent(owner) {
  FComponentStyle.Exclude(cstToPreview);
  // The same 28 units that Draw uses for the square; change them together.
  FWidth = 28;
  FHeight = 28;
}

// Left and Top are published in the table of TvqxView, which this class does not descend from, so
// the position is written here under names of its own. It is rounded to whole units: 12.4 is read
// back as 12.
void TvqxDialogComponent::WriteDefinedProperties(PropWriter& writer) const {
  TvqxReportComponent::WriteDefinedProperties(writer);
  writer.WritePropName("pLeft");
  writer.WriteInteger(static_cast<std::int64_t>(Round(Left())));
  writer.WritePropName("pTop");
  writer.WriteInteger(static_cast<std::int64_t>(Round(Top())));
}

bool TvqxDialogComponent::ReadDefinedProperty(std::string_view name, PropReader& reader) {
  if (SameText(name, "pLeft")) {
    SetLeft(static_cast<double>(reader.ReadInteger()));
    return true;
  }
  if (SameText(name, "pTop")) {
    SetTop(static_cast<double>(reader.ReadInteger()));
    return true;
  }
  // Names not handled here go to the base class, matching the base call that begins
  // WriteDefinedProperties.
  return TvqxReportComponent::ReadDefinedProperty(name, reader);
}

void TvqxDialogComponent::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  const double x = AbsLeft() * scaleX + offsetX, y = AbsTop() * scaleY + offsetY;
  TPen pen;
  pen.Color = clGray;
  TBrush brush;
  brush.Color = clBtnFace;
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
  // The square has a fixed size in report units and ignores FWidth and FHeight, but it grows with
  // the zoom: at scale 2 it is 56 device units wide.
  canvas.Rectangle({x, y, x + 28 * scaleX, y + 28 * scaleY});
}

// ---- processing record ------------------------------------------------------------------------

const ClassInfo& TvqxObjectProcessing::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxObjectProcessing>("TvqxObjectProcessing")
                                    .Prop<&TvqxObjectProcessing::ProcessAt>("ProcessAt").Enum(kProcessAtModeInfo)
                                        .Default(paDefault)
                                    .Prop<&TvqxObjectProcessing::GroupLevel>("GroupLevel").Default(0)
                                    .Build();
  return info;
}

// A source of another class is ignored and leaves the record unchanged.
void TvqxObjectProcessing::Assign(const Persistent& source) {
  if (const auto* p = dynamic_cast<const TvqxObjectProcessing*>(&source)) {
    ProcessAt = p->ProcessAt;
    GroupLevel = p->GroupLevel;
  }
}

// ---- views ------------------------------------------------------------------------------------

const ClassInfo& TvqxView::StaticClass() {
  // Printable is not stored because it is only the vsPrint member of Visibility, which is stored
  // itself. The defaults given here repeat the initial values of the fields in the header, so the
  // two must change together.
  static const ClassInfo info =
      ClassDef<TvqxView, TvqxReportComponent>("TvqxView")
          .Prop<&TvqxComponent::Anchors, &TvqxComponent::SetAnchors>("Anchors").Enum(kAnchorsInfo)
              .Default(TvqxAnchors{vqaLeft, vqaTop})
          .Prop<&TvqxComponent::AllowMirrorMode, &TvqxComponent::SetAllowMirrorMode>("AllowMirrorMode").Default(false)
          .Prop<&TvqxView::FAlign>("Align").Enum(kAlignInfo).Default(baNone)
          .Prop<&TvqxView::FAllowVectorExport>("AllowVectorExport")
          .Prop<&TvqxView::Printable, &TvqxView::SetPrintable>("Printable").Default(true).NotStored()
          .Prop<&TvqxView::FShiftMode>("ShiftMode").Enum(kShiftModeInfo).Default(smAlways)
          .Prop<&TvqxComponent::Left, &TvqxComponent::SetLeft>("Left").Stored<&TvqxComponent::IsLeftStored>()
          .Prop<&TvqxComponent::Top, &TvqxComponent::SetTop>("Top").Stored<&TvqxComponent::IsTopStored>()
          .Prop<&TvqxComponent::Width, &TvqxComponent::SetWidth>("Width").Stored<&TvqxComponent::IsWidthStored>()
          .Prop<&TvqxComponent::Height, &TvqxComponent::SetHeight>("Height").Stored<&TvqxComponent::IsHeightStored>()
          .Prop<&TvqxComponent::GroupIndex, &TvqxComponent::SetGroupIndex>("GroupIndex").Default(0)
          .Prop<&TvqxComponent::Restrictions, &TvqxComponent::SetRestrictions>("Restrictions")
              .Enum(kRestrictionsInfo).Default(TvqxRestrictions{})
          .Prop<&TvqxComponent::Visible, &TvqxComponent::SetVisible>("Visible").Default(true)
          .Prop<&TvqxView::FOnAfterData>("OnAfterData").Event()
          .Prop<&TvqxView::FOnAfterPrint>("OnAfterPrint").Event()
          .Prop<&TvqxView::FOnBeforePrint>("OnBeforePrint").Event()
          .Prop<&TvqxView::FOnContentChanged>("OnContentChanged").Event()
          .Prop<&TvqxView::FOnMouseEnter>("OnMouseEnter").Event()
          .Prop<&TvqxView::FOnMouseLeave>("OnMouseLeave").Event()
          .Prop<&TvqxView::FOnMouseDown>("OnMouseDown").Event()
          .Prop<&TvqxView::FOnMouseMove>("OnMouseMove").Event()
          .Prop<&TvqxView::FOnMouseUp>("OnMouseUp").Event()
          .Prop<&TvqxView::FOnPreviewClick>("OnPreviewClick").Event()
          .Prop<&TvqxView::FOnPreviewDblClick>("OnPreviewDblClick").Event()
          .Prop<&TvqxView::Hyperlink, &TvqxView::SetHyperlink>("Hyperlink")
          .Prop<&TvqxView::FHint>("Hint")
          .Prop<&TvqxView::FShowHint>("ShowHint").Default(false)
          .Prop<&TvqxView::Visibility, &TvqxView::SetVisibility>("Visibility").Enum(kVisibilityTypesInfo)
              .Default(TvqxVisibilityTypes{vsPreview, vsExport, vsPrint})
          .Build();
  return info;
}

// The four parts are created here and owned by the view, which is why the accessors dereference
// them without a test. The fill starts as a brush fill, the one kind that SetColor and
// SetBrushStyle act on.
TvqxView::TvqxView(TComponent* owner)
    : TvqxReportComponent(owner),
      FFrame(std::make_unique<TvqxFrame>()),
      FFill(std::make_unique<TvqxBrushFill>()),
      FHyperlink(std::make_unique<TvqxHyperlink>()),
      FProcessing(std::make_unique<TvqxObjectProcessing>()) {
  FComponentStyle.Include(cstFullDiff);
}

TvqxView::~TvqxView() = default;

// Passing null removes the link but keeps the last data set name.
void TvqxView::SetDataSet(TvqxDataSet* dataSet) {
  SetLink(FDataSet, dataSet);
  if (dataSet) FDataSetName = dataSet->UserName();
}

void TvqxView::Notification(TComponent* component, TOperation operation) {
  TvqxReportComponent::Notification(component, operation);
  // Without this, DataSet() would return a dangling pointer once the data set is destroyed.
  if (operation == TOperation::opRemove) ClearLink(FDataSet, component);
}

void TvqxView::SetFill(const TvqxCustomFill& fill) { vqxAssignFill(FFill, fill); }

// The fill object itself may be replaced, so a reference taken from Fill() must not be kept across
// this call.
void TvqxView::SetFillType(TvqxFillType type) { vqxSetFillType(FFill, type); }

void TvqxView::SetColor(TColor color) {
  if (auto* brush = vqxAs<TvqxBrushFill>(FFill.get())) brush->SetBackColor(color);
}

TBrushStyle TvqxView::BrushStyle() const noexcept {
  const auto* brush = vqxAs<const TvqxBrushFill>(FFill.get());
  return brush ? brush->Style() : bsClear;
}

void TvqxView::SetBrushStyle(TBrushStyle style) {
  if (auto* brush = vqxAs<TvqxBrushFill>(FFill.get())) brush->SetStyle(style);
}

// Reverses SetURL for page numbers, anchors and addresses. A hyperlink of another kind gives its
// bare value, so passing that text back to SetURL turns it into one of these three.
std::string TvqxView::URL() const {
  switch (FHyperlink->Kind) {
    case hkPageNumber: return "@" + FHyperlink->Value;
    case hkAnchor: return "#" + FHyperlink->Value;
    default: return FHyperlink->Value;
  }
}

// "@5" becomes a page number with the value "5", and an empty text an address with an empty value.
// The Expression is left alone, and when it is set GetData replaces the value given here.
void TvqxView::SetURL(const std::string& url) {
  if (!url.empty() && url[0] == '@') {
    FHyperlink->Kind = hkPageNumber;
    FHyperlink->Value = url.substr(1);
  } else if (!url.empty() && url[0] == '#') {
    FHyperlink->Kind = hkAnchor;
    FHyperlink->Value = url.substr(1);
  } else {
    FHyperlink->Kind = hkURL;
    FHyperlink->Value = url;
  }
}

// Only the two appearance modes have an effect here; both can be on, and then the sides are
// swapped in each direction independently.
void TvqxView::MirrorContent(TvqxMirrorControlModes modes) {
  TvqxFrame& f = *FFrame;
  // A lone side line moves to the other side, and the two sides' looks change places.
  const auto swapSides = [&f](TvqxFrameType a, TvqxFrameType b) {
    TvqxFrameTypes typ = f.Typ();
    const bool hasA = typ.Contains(a), hasB = typ.Contains(b);
    // With both sides or neither present, the mirrored set is the same. With ftLeft alone, ftLeft
    // is taken out and ftRight put in.
    if (hasA != hasB) {
      if (hasA) typ.Exclude(a).Include(b);
      else typ.Exclude(b).Include(a);
      f.SetTyp(typ);
    }
    // The copy is needed because the first assignment below overwrites line a. The looks are
    // swapped even when no side is drawn, so a side switched on later has the mirrored look.
    TvqxFrameLine saved;
    saved.Assign(f.Line(a));
    f.Line(a).Assign(f.Line(b));
    f.Line(b).Assign(saved);
  };
  if (modes.Contains(mcmRTLAppearance)) swapSides(ftLeft, ftRight);
  if (modes.Contains(mcmBTTAppearance)) swapSides(ftTop, ftBottom);
}

void TvqxView::BeginDraw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  FCanvas = &canvas;
  FScaleX = scaleX;
  FScaleY = scaleY;
  FOffsetX = offsetX;
  FOffsetY = offsetY;
  const double l = AbsLeft(), t = AbsTop();
  // Each edge is rounded by itself instead of adding a rounded width, so neighbours that share an
  // edge meet on the same pixel. At scale 1 with no offset, a left of 33.7 and a width of 33.7
  // give edges 34 and 67; a rounded width of 34 would end at 68 and overlap an object starting at
  // 67.4.
  FX = static_cast<int>(Round(l * scaleX + offsetX));
  FY = static_cast<int>(Round(t * scaleY + offsetY));
  FX1 = static_cast<int>(Round((l + FWidth) * scaleX + offsetX));
  FY1 = static_cast<int>(Round((t + FHeight) * scaleY + offsetY));
  // The shadow takes its room from inside the object's bounds: a shadow width of 4 at scale 2
  // moves the right and bottom edges in by 8 pixels.
  if (FFrame->DropShadow()) {
    FX1 -= static_cast<int>(Round(FFrame->ShadowWidth() * scaleX));
    FY1 -= static_cast<int>(Round(FFrame->ShadowWidth() * scaleY));
  }
  // Calculated after the shadow is taken off, so these are the sizes of the framed area without
  // it.
  FDX = FX1 - FX;
  FDY = FY1 - FY;
  FFrameWidth = static_cast<int>(Round(FFrame->Width() * scaleX));
}

void TvqxView::DrawBackground() {
  // While the object is drawn as a metafile, its background is painted only when
  // FDrawFillOnMetafile asks for it.
  if (!FCanvas || (FObjAsMetafile && !FDrawFillOnMetafile)) return;
  // The fill reaches under half of each frame line, and one more pixel for odd widths.
  const TvqxFrameTypes typ = FFrame->Typ();
  // Sides without a line are not extended. With all four lines, a frame width of 2 at scale 1
  // extends the fill by 1 pixel on each side; a width of 3 gives 2 pixels at the left and top and
  // 3 at the right and bottom.
  const int hx = static_cast<int>(Round(FFrame->Width() * FScaleX / 2));
  const int hy = static_cast<int>(Round(FFrame->Width() * FScaleY / 2));
  const bool odd = FFrameWidth % 2 != 0;
  const int x = FX - (typ.Contains(ftLeft) ? hx : 0);
  const int y = FY - (typ.Contains(ftTop) ? hy : 0);
  const int x1 = FX1 + (typ.Contains(ftRight) ? hx + (odd ? 1 : 0) : 0);
  const int y1 = FY1 + (typ.Contains(ftBottom) ? hy + (odd ? 1 : 0) : 0);
  FFill->Draw(*FCanvas, x, y, x1, y1, FScaleX, FScaleY);
}

void TvqxView::DrawFrame() {
  // FDrawFillOnMetafile does not matter here: in metafile mode the frame is left out even when the
  // fill is painted.
  if (!FCanvas || FObjAsMetafile) return;
  FFrame->Draw(*FCanvas, FX, FY, FX1, FY1, FScaleX, FScaleY);
}

void TvqxView::DrawDesignMarks() {
  if (!IsDesigning() || !FCanvas) return;
  const TvqxFrameTypes all{ftLeft, ftRight, ftTop, ftBottom};
  // A complete frame already shows the extent of the object.
  if (FFrame->Typ() == all) return;
  TPen pen;
  pen.Width = 1;
  FCanvas->SetPen(pen);
  // The signs of dx and dy point each mark into the object. The lengths are device units that
  // ignore the scale, so the marks look the same at every zoom.
  const auto mark = [&](double x, double y, double dx, double dy) {
    FCanvas->Line({x, y}, {x + dx, y});
    FCanvas->Line({x, y}, {x, y + dy});
  };
  mark(FX, FY, 4, 3);
  mark(FX1, FY, -4, 3);
  mark(FX, FY1, 4, -3);
  mark(FX1, FY1, -4, -3);
}

// The frame comes after the background because the fill reaches under the frame lines and would
// otherwise cover part of them.
void TvqxView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  DrawFrame();
  DrawDesignMarks();
}

void TvqxView::BeforePrint() {
  TvqxReportComponent::BeforePrint();
  FTempTag = FTagStr;
  // Only Value needs saving, as GetData reads the hyperlink's Expression without changing it.
  FTempHyperlink = FHyperlink->Value;
  if (TvqxReport* report = Report()) report->SetSelfValue(this);
}

// Overwrites the tag and the hyperlink value in place, so it belongs between BeforePrint and
// AfterPrint. Without a report there is nothing to calculate with, and the texts stay as they are.
void TvqxView::GetData() {
  TvqxReport* report = Report();
  if (!report) return;
  // Set before the calculations below, so that they run with this view as the report's current
  // object and self value.
  report->SetCurObject(Name());
  report->SetSelfValue(this);
  // The search for a bracket spares plain texts the expansion.
  if (FTagStr.find('[') != std::string::npos) FTagStr = ExpandVariables(FTagStr);
  if (FHyperlink->Value.find('[') != std::string::npos) FHyperlink->Value = ExpandVariables(FHyperlink->Value);
  // A non-empty Expression wins: its result replaces whatever the brackets in Value produced.
  if (!FHyperlink->Expression.empty()) FHyperlink->Value = report->Calc(FHyperlink->Expression).ToString();
}

// With a field value of 7, "Order [Id]" becomes "Order 7". Each bracketed part is calculated by
// the report; a view without a report returns the text unchanged.
std::string TvqxView::ExpandVariables(std::string_view expr) {
  TvqxReport* report = Report();
  if (!report) return std::string(expr);
  return vqxExpandBrackets(expr, "[", "]", [report](std::string_view e) { return report->Calc(e).ToString(); });
}

// Brings back the texts with their brackets. Without this the next use of the template object
// would find the previous result and nothing left to expand.
void TvqxView::AfterPrint() {
  TvqxReportComponent::AfterPrint();
  FTagStr = FTempTag;
  FHyperlink->Value = FTempHyperlink;
}

// ---- stretchable views ------------------------------------------------------------------------

const ClassInfo& TvqxStretcheable::StaticClass() {
  // Only the two settings are published; FSaveHeight and FSavedTop are working values and stay out
  // of the table.
  static const ClassInfo info = ClassDef<TvqxStretcheable, TvqxView>("TvqxStretcheable")
                                    .Prop<&TvqxStretcheable::FCanShrink>("CanShrink").Default(false)
                                    .Prop<&TvqxStretcheable::FStretchMode>("StretchMode").Enum(kStretchModeInfo)
                                        .Default(smDontStretch)
                                    .Build();
  return info;
}

}  // namespace vqx
