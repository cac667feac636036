// Vertical bands: data printed from left to right inside a horizontal host band. The objects
// lying where a vertical and a horizontal band cross (the cells) belong to the vertical band
// during a run; each vertical row copies them into the host, and a host wider than the page
// continues on the following pages.

#include "base/vqxStringList.h"
#include "engine/vqxAggregate.h"
#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {

void TvqxEngine::ShowVBands(TvqxBand& host) {
  FVMasterBand = &host;
  host.SetOriginalObjectsCount(static_cast<std::int32_t>(host.Objects().Count()));
  host.SetAllowSplit(false);
  const int page = FPreviewPages->CurPage();
  FVHeaderList.Clear();
  FVPageList.assign(1, 0);
  FCurVColumn = 0;
  for (TvqxBand* b : FPage->VSubBands())
    if (auto* band = vqxAs<TvqxDataBand>(b); band && band->RunState().DataSet) ShowVDataBand(*band);
  FVPageList.push_back(static_cast<int>(host.Objects().Count()));
  FPreviewPages->SetCurPage(page);
}

// The band tree of vertical bands: no filters, keep blocks or emptiness tests.
void TvqxEngine::ShowVDataBand(TvqxDataBand& band) {
  TvqxReport& report = Report();
  TvqxBandRunState& run = band.RunState();
  TvqxDataSet& data = *run.DataSet;
  data.First();
  run.LineN = run.LineThrough = 1;
  band.SetCurColumn(1);
  ResetSuppressValues(band);
  bool firstRow = true;
  while (!data.Eof()) {
    if (firstRow) {
      ShowBand(run.Header);
      AddToVHeaderList(run.Header);
    }
    if (run.Group) {
      if (firstRow) InitGroups(band, 0, true);
      else CheckGroups(band);
    }
    firstRow = false;
    FCurLine = run.LineN;
    FCurLineThrough = run.LineThrough;
    ShowBand(&band);
    NotifyObjects(band);
    ++run.LineN;
    ++run.LineThrough;
    for (TvqxBand* detail : run.SubBands)
      if (auto* d = vqxAs<TvqxDataBand>(detail); d && d->RunState().DataSet) ShowVDataBand(*d);
    if (band.FooterAfterEach()) ShowBand(run.Footer);
    data.Next();
    if ((band.RowCount() != 0 && band.RowCount() < run.LineN) || report.Terminated()) break;
  }
  if (run.Group) ShowGroupFooters(band, 0);
  if (!firstRow) {
    RemoveFromVHeaderList(run.Header);
    if (!band.FooterAfterEach()) ShowBand(run.Footer);
  }
}

void TvqxEngine::AddToVHeaderList(TvqxBand* band) {
  if (!band || !band->ReprintOnNewPage()) return;
  if (!vqxAs<TvqxHeader>(band) && !vqxAs<TvqxGroupHeader>(band)) return;
  FVHeaderList.AddItem(band, FPageCurX, false);
}

void TvqxEngine::RemoveFromVHeaderList(TvqxBand* band) {
  if (band) FVHeaderList.RemoveItem(band);
}

// One vertical band's turn: its cells are evaluated and copied into the host at CurX.
void TvqxEngine::AddVBand(TvqxBand& band) {
  TvqxReport& report = Report();
  const bool isData = vqxAs<TvqxDataBand>(&band) != nullptr;
  const bool isFooter = band.BandNumber() == 5 || band.BandNumber() == 13;
  if (isData) ++FCurVColumn;
  FCurBand = isFooter ? &band : FVMasterBand;
  report.SetCurObject(band.Name());
  band.BeforePrint();
  report.DoBeforePrint(band);
  TvqxBand& host = *FVMasterBand;
  if (band.Visible()) {
    const bool forced = band.StartNewPage() && band.RunState().LineThrough > 1;
    if (FCurX + band.Width() > FPageWidth || forced) {
      if (!FPage->EndlessWidth() || forced) {
        if (FPage->EndlessWidth()) {
          FPreviewPages->UpdatePageDimension(FPreviewPages->CurPage(),
                                             FPageWidth + (FPage->LeftMargin() + FPage->RightMargin()) * vq01cm,
                                             GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * vq01cm);
          FPageWidth = FPage->PaperWidth() * vq01cm;
        }
        if (FPreviewPages->CurPage() + 1 < FPreviewPages->GetCount()) {
          FPreviewPages->SetCurPage(FPreviewPages->CurPage() + 1);
        } else {
          FPreviewPages->SetAddPageAction(apAdd);
          FPreviewPages->AddPage(FPage);
        }
        FCurX = 0;
        FVPageList.push_back(static_cast<int>(host.Objects().Count()));
        for (size_t i = 0; i < FVHeaderList.Count(); ++i) ShowBand(FVHeaderList.Items(i).Band);
      } else {
        FPageWidth += band.Width();
      }
    }
    for (const auto& [cell, origin] : FCells) {
      if (cell->Parent() != &band || origin != &host) continue;
      auto* view = vqxAs<TvqxReportComponent>(cell);
      if (!view) continue;
      report.SetCurObject(view->Name());
      view->BeforePrint();
      report.DoBeforePrint(*view);
      view->GetData();
      if (!view->OnAfterData().empty()) report.DoNotifyEvent(view, view->OnAfterData());
      auto* copy = static_cast<TvqxComponent*>(view->ClassType().Create(nullptr));
      copy->SetParent(&host);
      copy->AssignAll(*view);
      copy->SetAliasName(view->Name());
      copy->SetOriginalComponent(view);
      copy->SetLeft(copy->Left() + FCurX);
      view->AfterPrint();
    }
    FCurX += band.Width();
  }
  report.DoAfterPrint(band);
  band.AfterPrint();
  if (isData) FAggregates->AddValue(FVMasterBand, FCurVColumn);
  if (isFooter) DoProcessState(&band, paDefault);
}

// The host printed once per page its vertical rows reached: each page gets the host with the
// cells of its part.
void TvqxEngine::RenderVBand(TvqxBand& host) {
  const std::vector<TvqxComponent*> all(host.Objects().begin(), host.Objects().end());
  std::vector<bool> visible;
  for (TvqxComponent* c : all) visible.push_back(c->Visible());
  const int page = FPreviewPages->CurPage();
  const double x = FCurX, y = FCurY;
  FPreviewPages->SetAddPageAction(apWriteOver);
  const size_t segments = FVPageList.size() < 2 ? 0 : FVPageList.size() - 1;
  for (size_t j = 0; j < segments; ++j) {
    // The objects of other parts are hidden while this part is stored.
    for (size_t i = 0; i < all.size(); ++i)
      all[i]->SetVisible(visible[i] && static_cast<int>(i) >= FVPageList[j] && static_cast<int>(i) < FVPageList[j + 1]);
    AddToStore(host);
    if (j + 1 < segments) {
      FDontShowHeaders = true;
      NewPage();
      FDontShowHeaders = false;
      FCurY = y;
    } else if (segments > 1) {
      EndPage();
    }
  }
  for (size_t i = 0; i < all.size(); ++i) all[i]->SetVisible(visible[i]);
  FPreviewPages->SetCurPage(page);
  FCurY = y;
  FCurX = x;
  FPreviewPages->SetAddPageAction(apAdd);
}

// After a run the cells go back to the horizontal bands they were drawn on.
void TvqxEngine::RestoreVBandsObjects() {
  for (const auto& [cell, origin] : FCells) {
    TvqxComponent* vband = cell->Parent();
    const double left = vband ? vband->Left() : 0;
    cell->SetParent(origin);
    cell->SetLeft(left + cell->Left());
  }
  FCells.clear();
}

}  // namespace vqx
