// Layouts beside the plain top-to-bottom flow: data bands in several columns, child bands
// repeated to fill the space below a list, and subreports printed side by side after the
// band that holds them.

#include <algorithm>
#include <cmath>

#include "base/vqxNumbers.h"
#include "base/vqxStringList.h"
#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {

// After each row of a multi-column data band: the next row starts beside this one, or, when
// the row of columns is complete, below the tallest; a row that does not fit moves whole.
void TvqxEngine::CheckBandColumns(TvqxDataBand& band, ColumnRow& row) {
  if (!band.Visible()) return;
  band.SetMaxY(std::max(band.MaxY(), FCurY));
  if (band.CurColumn() < band.Columns()) {
    FCurY = row.RowY;
  } else if (GetPageHeight() - FooterHeight() - band.MaxY() > 0.0001 || FPage->EndlessHeight() || FOutputTo) {
    FCurY = band.MaxY();
  } else {
    if (FKeeping && FCurY - FKeepCurY > GetPageHeight() - FooterHeight() - HeaderHeight()) EndKeep(FKeepBand);
    if (FKeeping) {
      NewColumn();
    } else {
      int start = row.RowPos;
      double top = row.RowY;
      if (row.HeaderPos > 0 && band.MaxY() - row.HeaderY < GetPageHeight() - FooterHeight()) {
        start = row.HeaderPos;
        top = row.HeaderY;
      }
      FPreviewPages->CutObjects(start);
      NewColumn();
      FPreviewPages->PasteObjects(FCurX, FCurY);
      FCurY += band.MaxY() - top;
    }
    row.HeaderPos = 0;
  }
  band.SetCurColumn(band.CurColumn() + 1);
}

// The child of the last row repeats below the rows (and above the footers printed after them,
// which are cut and pasted again below the filler rows).
void TvqxEngine::DoTonRowsBand(const FillerStart& start, bool last) {
  FLockResetAggregates = false;
  auto& band = static_cast<TvqxDataBand&>(*start.Band);
  TvqxBand* child = band.Child();
  if (child && FPreviewPages->GetCount() == start.PageCount) {
    if (last) FPreviewPages->CutObjects(start.Position);
    FPrevFooterHeight = FooterHeight() + (FCurY - FPreviewPages->GetLastY(0));
    if (last) FCurY = FPreviewPages->GetLastY(0);
    FBreakShowBandTree = false;
    TvqxBandRunState& run = band.RunState();
    std::int32_t count = child->ToNRowsMode() == rmAddToCount ? 1 : run.LineN;
    child->RunState().LineN = 1;
    // A filler that never stops (no room is ever used up) ends at the page's worth of rows.
    for (int guard = 0; guard < 100000; ++guard) {
      if (child->ToNRows() < count && (FBreakShowBandTree || child->ToNRowsMode() != rmTillPageEnds)) {
        if (last) {
          FPreviewPages->PasteObjects(FCurX, FCurY);
          FPreviewPages->Outline().ShiftItems(start.Outline, static_cast<int>(std::lround(FCurY)));
          FPreviewPages->ShiftAnchors(start.Anchor, static_cast<int>(std::lround(FCurY)));
          FCurY = FPreviewPages->GetLastY(FCurX);
        }
        FPrevFooterHeight = 0;
        break;
      }
      FCurLine = run.LineN;
      FCurLineThrough = run.LineThrough;
      DoShow(*child);
      ++count;
      ++run.LineN;
      ++run.LineThrough;
      if (Report().Terminated()) break;
    }
  }
  DoProcessState(band.RunState().Footer, paDataFinished);
}

// Subreports that do not print on their band print after it, side by side from the band's
// top; the report goes on below the one that reached furthest.
void TvqxEngine::CheckSubReports(TvqxBand& band) {
  struct Point {
    int Page, Column;
    double Y;
    bool Beyond(const Point& o) const {
      if (Page != o.Page) return Page > o.Page;
      if (Column != o.Column) return Column > o.Column;
      return Y > o.Y;
    }
  };
  int savedPage = FPreviewPages->CurPage();
  const std::int32_t savedColumn = FCurColumn;
  const double savedX = FCurX, savedPageX = FPageCurX;
  double savedY = FCurY;
  Point furthest{savedPage, savedColumn, savedY};
  bool any = false;
  for (TvqxComponent* c : band.Objects()) {
    auto* sub = vqxAs<TvqxSubreport>(c);
    if (!sub || !sub->Visible() || sub->PrintOnParent() || !sub->Page()) continue;
    any = true;
    FSubSavePageN = -1;
    FSubSaveCurY = -1;
    const double keepOffset = FKeeping ? savedY - FKeepCurY : 0;
    FPreviewPages->SetCurPage(savedPage);
    FPageCurX = savedPageX + sub->Left();
    FCurColumn = savedColumn;
    FCurX = savedX + sub->Left();
    FCurY = savedY - band.RunState().StretchedHeight + sub->Top();
    TvqxReportPage* page = sub->Page();
    TvqxReportPage* outer = FPage;
    RunPage(*page);
    FPage = outer;
    if (FSubSavePageN != -1 && FSubSaveCurY >= 0) {
      savedPage = FSubSavePageN;
      savedY = FSubSaveCurY + keepOffset;
    }
    const Point reached{FPreviewPages->CurPage(), FCurColumn, FCurY};
    if (reached.Beyond(furthest)) furthest = reached;
  }
  if (!any) return;
  FPreviewPages->SetCurPage(furthest.Page);
  FCurColumn = furthest.Column;
  FCurY = furthest.Y;
  FCurX = savedPageX;
  if (FCurColumn > 1) {
    const StringList& positions = FPage->ColumnPositions();
    double mm = 0;
    if (static_cast<size_t>(FCurColumn) <= positions.Count() &&
        TryStrToFloat(positions[static_cast<size_t>(FCurColumn - 1)], mm))
      FCurX += mm * vq01cm;
  }
  FPageCurX = savedPageX;
}

}  // namespace vqx
