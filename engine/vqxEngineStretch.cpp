// The engine's stretching: a band's objects fetch their data and take the height their
// content needs before the band is placed, and a band that does not fit is printed in parts.

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

// Views of a container in printing order.
template <class F>
void ForEachPrintable(TvqxComponent& container, F&& f) {
  for (TvqxComponent* c : container.Objects())
    if (auto* rc = dynamic_cast<TvqxReportComponent*>(c)) f(*rc);
}

}  // namespace

TvqxEngine::StretchScope::StretchScope(TvqxEngine& engine, TvqxBand& band)
    : FEngine(engine), FBand(band), FExceptions(std::uncaught_exceptions()) {
  FEngine.Stretch(FBand);
}

TvqxEngine::StretchScope::~StretchScope() noexcept(false) {
  if (std::uncaught_exceptions() == FExceptions) {
    FEngine.UnStretch(FBand);
    return;
  }
  try {
    FEngine.UnStretch(FBand);
  } catch (...) {
    // the error that is unwinding is the one reported
  }
}

void TvqxEngine::Stretch(TvqxBand& band) {
  TvqxReport& report = Report();
  FCurBand = &band;
  // The host of vertical bands was prepared when they were laid out; the cell copies it
  // received (from its original object count on) are finished already.
  const bool host = &band == FVMasterBand;
  if (!host) {
    report.SetCurObject(band.Name());
    band.BeforePrint();
    report.DoBeforePrint(band);
  }
  const bool visible = band.Visible();
  size_t index = 0;
  ForEachPrintable(band, [&](TvqxReportComponent& obj) {
    if (host && band.FOriginalObjectsCount >= 0 && index++ >= static_cast<size_t>(band.FOriginalObjectsCount)) return;
    report.SetCurObject(obj.Name());
    obj.BeforePrint();
    if (!visible) return;
    report.DoBeforePrint(obj);
    auto* view = dynamic_cast<TvqxView*>(&obj);
    if (obj.Visible() && (!view || view->Processing().ProcessAt == paDefault)) {
      obj.GetData();
      if (!obj.FOnAfterData.empty()) report.DoNotifyEvent(&obj, obj.FOnAfterData);
    }
    auto* stretchable = dynamic_cast<TvqxStretcheable*>(&obj);
    if (stretchable && obj.Visible() && (stretchable->FStretchMode != smDontStretch || stretchable->FCanShrink)) {
      const double old = obj.Height();
      const double now = stretchable->CalcHeight();
      if ((stretchable->FStretchMode != smDontStretch && now > old) || (stretchable->FCanShrink && now < old))
        if (std::abs(now - old) > 0.0001) obj.SetHeight(now);
    }
  });
  if (!visible) return;
  double bottom = 0;
  ForEachPrintable(band, [&](TvqxReportComponent& obj) { bottom = std::max(bottom, obj.Top() + obj.Height()); });
  if (band.FStretched) band.SetHeight(bottom);
  report.SetCurObject(band.Name());
  if (!band.FOnAfterCalcHeight.empty()) report.DoNotifyEvent(&band, band.FOnAfterCalcHeight);
  ForEachPrintable(band, [&](TvqxReportComponent& obj) {
    if (auto* s = dynamic_cast<TvqxStretcheable*>(&obj); s && s->FStretchMode == smMaxHeight)
      obj.SetHeight(bottom - obj.Top());
  });
}

void TvqxEngine::UnStretch(TvqxBand& band) {
  TvqxReport& report = Report();
  if (band.Visible())
    ForEachPrintable(band, [&](TvqxReportComponent& obj) {
      report.SetCurObject(obj.Name());
      report.DoAfterPrint(obj);
    });
  band.LockAnchorsUpdate();
  struct Unlock {
    TvqxBand& B;
    ~Unlock() { B.UnlockAnchorsUpdate(); }
  } unlock{band};
  const size_t original = &band == FVMasterBand && band.FOriginalObjectsCount >= 0
                              ? static_cast<size_t>(band.FOriginalObjectsCount)
                              : band.Objects().Count();
  for (size_t i = 0; i < original && i < band.Objects().Count(); ++i)
    if (auto* obj = dynamic_cast<TvqxReportComponent*>(band.Objects()[i])) obj->AfterPrint();
  report.SetCurObject(band.Name());
  report.DoAfterPrint(band);
  band.AfterPrint();
  if (FFinalPass) band.DisposeFillMemo();
}

// Splitting a band across pages belongs to the stretching machinery; until a band can be cut
// into parts, one that fits on a fresh page or column goes there whole, and one taller than a
// page is printed where it stands, cut off at the page's edge.
void TvqxEngine::DrawSplit(TvqxBand& band) {
  if (band.Height() <= GetPageHeight() - HeaderHeight() - FooterHeight() && FCurY > FFirstColumnY + 0.0001) {
    FCurBand = &band;
    NewColumn();
  }
  if (!band.IsNullBand()) {
    band.SetLeft(FCurX);
    band.SetTop(FCurY);
  }
  if (FFinalPass) band.CreateFillMemo();
  AddToStore(band);
  FCurY += band.Height();
}

void TvqxEngine::CheckSuppress(TvqxBand&) {}

}  // namespace vqx
