#include "report/vqxPictureView.h"
#include "report/res/vqxRes.h"

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "platform/vqxCanvas.h"
#include "report/data/vqxDBSet.h"

namespace vqx {

const ClassInfo& TvqxPictureView::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxPictureView, TvqxView>("TvqxPictureView")
          .Prop<&TvqxPictureView::FCursor>("Cursor").Type("TCursor").Default(0)
          .Prop<&TvqxPictureView::AutoSize, &TvqxPictureView::SetAutoSize>("AutoSize").Default(false)
          .Prop<&TvqxPictureView::FCenter>("Center").Default(false)
          .Prop<&TvqxPictureView::FDataField>("DataField")
          .Prop<&TvqxView::DataSet, &TvqxView::SetDataSet>("DataSet")
          .Prop<&TvqxPictureView::FDataSetName>("DataSetName")
          .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
          .Prop<&TvqxView::FillType, &TvqxView::SetFillType>("FillType").Enum(kFillTypeInfo).Default(ftBrush)
          .Prop<&TvqxView::Fill, &TvqxView::SetFill>("Fill")
          .Prop<&TvqxPictureView::FFileLink>("FileLink")
          .Prop<&TvqxPictureView::FImageIndex>("ImageIndex").Stored<&TvqxPictureView::IsImageIndexStored>()
          .Prop<&TvqxPictureView::FKeepAspectRatio>("KeepAspectRatio").Default(true)
          .Prop<&TvqxPictureView::PictureProperty, &TvqxPictureView::SetPictureProperty>("Picture")
              .Stored<&TvqxPictureView::IsPictureStored>()
          .Prop<&TvqxPictureView::FStretched>("Stretched").Default(true)
          .Prop<&TvqxPictureView::FTagStr>("TagStr")
          .Prop<&TvqxView::URL, &TvqxView::SetURL>("URL").NotStored()
          .Prop<&TvqxPictureView::FHightQuality>("HightQuality").Default(false)
          .Prop<&TvqxPictureView::FTransparent>("Transparent").Default(false)
          .Prop<&TvqxPictureView::FTransparentColor>("TransparentColor").Type("TColor").Default(clWhite)
          .Build();
  return info;
}

TvqxPictureView::TvqxPictureView(TComponent* owner) : TvqxView(owner) {
  FComponentStyle.Exclude(cstFullDiff);
  FPicture.SetOnChange([this] { OnPictureChanged(); });
}

void TvqxPictureView::OnPictureChanged() {
  SetAutoSize(FAutoSize);
  FPictureChanged = true;
}

void TvqxPictureView::SetAutoSize(bool on) {
  FAutoSize = on;
  // An empty picture keeps the object's present size instead of shrinking it to nothing. Switching
  // auto-size off does not bring an earlier size back.
  if (on && !GetPicture().Empty()) {
    FWidth = FPicture.Width();
    FHeight = FPicture.Height();
  }
}

std::uint32_t TvqxPictureView::LoadPictureFromStream(Stream& stream, bool resetStreamPos) {
  try {
    if (resetStreamPos) stream.SetPosition(0);
    // Reading into a local picture leaves the current one untouched when the data are bad or
    // empty. Only EVqxError becomes a code; other exceptions pass through.
    Picture p;
    p.LoadFromStream(stream);
    if (p.Empty()) return 0x80070057u;
    SetPicture(std::move(p));
    return 0;
  } catch (const EVqxError&) {
    return 0x80070057u;
  }
}

void TvqxPictureView::GetData() {
  TvqxView::GetData();
  if (!IsDataField()) return;
  TvqxDataSet& ds = *DataSet();
  if (!ds.IsBlobField(FDataField)) return;
  MemoryStream blob;
  ds.AssignBlobTo(FDataField, TvqxBlobTarget{nullptr, &blob});
  if (LoadPictureFromStream(blob, true) != 0) SetPicture(Picture());
}

RectD TvqxPictureView::PictureRect() const {
  RectD r{static_cast<double>(FX), static_cast<double>(FY), static_cast<double>(FX1), static_cast<double>(FY1)};
  const double pw = FPicture.Width(), ph = FPicture.Height();
  if (FStretched) {
    if (FKeepAspectRatio) {
      // The smaller factor wins, so the picture fits both ways. A 50 by 50 picture in a 200 by 100
      // rectangle gives kx 4 and ky 2: the width becomes 100, the height stays 100, and centring
      // moves it right by 50. A picture without size gets factor 0.
      const double kx = pw > 0 ? FDX / pw : 0, ky = ph > 0 ? FDY / ph : 0;
      if (kx >= ky) r.Right = r.Left + static_cast<double>(Round(pw * ky));
      else r.Bottom = r.Top + static_cast<double>(Round(ph * kx));
      if (FCenter) {
        const double sx = (FDX - r.Width()) / 2, sy = (FDY - r.Height()) / 2;
        r = {r.Left + sx, r.Top + sy, r.Right + sx, r.Bottom + sy};
      }
    }
    return r;
  }
  // At its own size, scaled with the drawing.
  r.Right = r.Left + pw * FScaleX;
  r.Bottom = r.Top + ph * FScaleY;
  // The shift is negative when the picture is larger than the object: 300 wide in 200 gives -50,
  // so it overhangs equally on both sides.
  if (FCenter) {
    const double sx = (FDX - r.Width()) / 2, sy = (FDY - r.Height()) / 2;
    r = {r.Left + sx, r.Top + sy, r.Right + sx, r.Bottom + sy};
  }
  return r;
}

void TvqxPictureView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!FDrawAsMask) DrawBackground();
  if (!GetPicture().Empty()) {
    PictureDrawOptions options;
    options.Smooth = FHightQuality;
    if (FTransparent && FTransparentColor != clNone) options.TransparentColor = FTransparentColor;
    canvas.Save();
    // A stretched picture already fits the rectangle; at its own size it may be larger and has to
    // be cut off at the edges.
    if (!FStretched)
      canvas.IntersectClipRect({static_cast<double>(FX), static_cast<double>(FY), static_cast<double>(FX1),
                                static_cast<double>(FY1)});
    canvas.StretchDraw(PictureRect(), GetPicture(), options);
    canvas.Restore();
  }
  DrawFrame();
  DrawDesignMarks();
}

std::string TvqxPictureView::GetDescription() const { return vqxResources().Get("obPicture"); }

}  // namespace vqx
