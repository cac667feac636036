// The engine's band loop: the tree of data bands over their rows, groups, drill-down, and the
// printing of one band with its fit test, breaks and child bands.

#include <cmath>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStringList.h"
#include "engine/vqxAggregate.h"
#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

// Child bands nest through their parents' Child links; a template cannot make them loop, but
// a depth bound keeps a hostile one from exhausting the stack.
constexpr int kMaxBandDepth = 64;

// An empty or null value counts as false, and so does one that cannot be converted to a boolean.
// Only the conversion is guarded: the caller computes the value first, so an error in the
// expression itself still propagates.
bool IsTrue(const Variant& v) noexcept {
  try {
    return !v.IsEmptyOrNull() && v.ToBool();
  } catch (...) {
    return false;
  }
}

// The parent must be a report page or a band, since whatever is not a page is cast without a
// check. The result refers to the live list.
const std::vector<TvqxBand*>& SubBandsOf(TvqxComponent& parent) {
  if (auto* page = vqxAs<TvqxReportPage>(&parent)) return page->SubBands();
  return static_cast<TvqxBand&>(parent).RunState().SubBands;
}

// Requires RunState().Group to be set. Index 0 is the outermost group: headers print from the
// front of this list, footers from its back.
std::vector<TvqxBand*>& GroupChain(TvqxDataBand& band) { return band.RunState().Group->RunState().SubBands; }


}  // namespace

// ---- the band tree ------------------------------------------------------------------------------

void TvqxEngine::ShowBandTree(TvqxComponent& parent) {
  LetGuiBreathe();
  if (Report().Terminated()) return;
  // Bands may print scripts that change nothing in this list; iterate a copy all the same.
  const std::vector<TvqxBand*> bands = SubBandsOf(parent);
  for (TvqxBand* b : bands) {
    auto* band = vqxAs<TvqxDataBand>(b);
    if (!band || !band->RunState().DataSet) continue;
    ShowDataBand(*band);
    if (Report().Terminated()) return;
  }
}

// The filter runs first, so a rejected row never reaches CanShow, which moves the detail data
// sets.
bool TvqxEngine::RowPasses(TvqxDataBand& band) {
  const std::string_view filter = TrimView(band.Filter());
  if (!filter.empty() && !IsTrue(Report().Calc(filter))) return false;
  return CanShow(band, band.PrintIfDetailEmpty());
}

void TvqxEngine::ShowDataBand(TvqxDataBand& band) {
  TvqxReport& report = Report();
  TvqxBandRunState& run = band.RunState();
  TvqxDataSet& data = *run.DataSet;
  TvqxBand* header = run.Header;
  TvqxBand* footer = run.Footer;
  const bool hasGroup = run.Group != nullptr;
  data.First();
  // LineN restarts at 1 with each new group, while LineThrough counts on through the whole run of
  // the band.
  run.LineN = 1;
  run.LineThrough = 1;
  band.SetCurColumn(1);
  ResetSuppressValues(band);
  // firstRow stays true until a row passes the filter, so a band whose rows are all rejected
  // prints neither header nor footer.
  bool firstRow = true, headerKept = false;
  int footerPos = 0;
  ColumnRow columns;
  const bool multiColumn = band.Columns() > 1;
  TvqxBand* child = nullptr;
  PostProcessor().EnterData();
  while (!data.Eof()) {
    // Reached when KeepFooter held the header's keep open past the first printed row. A further
    // row shows that the footer does not follow directly, so the keep ends here.
    if (headerKept && band.KeepHeader() && header) {
      EndKeep(&band);
      headerKept = false;
    }
    if (RowPasses(band)) {
      if (firstRow) {
        if (band.KeepHeader() && header) {
          if (FIsFirstBand) FIsFirstBand = !FTitlePrinted;
          FKeepHeader = !FIsFirstBand;
          // Remembers where the header starts, so that CheckBandColumns can move it along with a
          // first row of columns that does not fit.
          if (multiColumn && band.CurColumn() == 1) {
            columns.HeaderPos = FPreviewPages->GetCurPosition();
            columns.HeaderY = FCurY;
          }
          StartKeep(&band);
          headerKept = true;
        }
        AddToHeaderList(header);
        ShowBand(header);
        if (band.KeepTogether() && !headerKept) StartKeep(&band);
      } else if (!hasGroup && band.KeepTogether() && !headerKept) {
        StartKeep(&band);
      }
      if (hasGroup) {
        if (firstRow) InitGroups(band, 0, true);
        else CheckGroups(band);
      }
      // Overwritten before each printed row, so after the loop it marks the start of the last one,
      // and a keep started from it holds that row and the footer together.
      if (band.KeepFooter()) footerPos = FPreviewPages->GetCurPosition();
      if (multiColumn && band.CurColumn() == 1) columns.RowPos = FPreviewPages->GetCurPosition();
      columns.RowY = FCurY;
      // Set after the group step because InitGroups leaves the line numbers of a group header
      // here.
      FCurLine = run.LineN;
      FCurLineThrough = run.LineThrough;
      // Non-null only if the row's child is one that repeats as filler; the last printed row
      // decides what is used after the loop.
      child = ShowBand(&band);
      FKeepHeader = false;
      NotifyObjects(band);
      if (firstRow && (!band.KeepFooter() || !footer) && band.KeepHeader() && header) {
        EndKeep(&band);
        headerKept = false;
      }
      firstRow = false;
      // The path of enclosing rows lets CheckDrill give nested groups distinct names. It is pushed
      // before the counters advance, so it holds this row's own number.
      FHBandNamesTree.emplace_back(band.Name(), run.LineThrough);
      ++run.LineN;
      ++run.LineThrough;
      if (multiColumn) CheckBandColumns(band, columns);
      AddBandOutline(band);
      ShowBandTree(band);
      FHBandNamesTree.pop_back();
      OutlineUp(band);
      FIsFirstBand = false;
      if (band.FooterAfterEach()) {
        if (band.KeepFooter()) {
          StartKeep(&band, footerPos);
          FKeepFooter = true;
          ShowBand(footer);
          EndKeep(&band);
          FKeepFooter = false;
        } else {
          ShowBand(footer);
        }
      }
    }
    // Without groups, KeepTogether covers one row and its details at a time; with groups, the keep
    // started at the first row lasts until the final footer.
    if (!hasGroup && band.KeepTogether() && !headerKept) EndKeep(&band);
    data.Next();
    // LineN is already one past the printed row: with RowCount 5 and no groups, the fifth row
    // leaves LineN at 6, and 5 < 6 stops the loop.
    if ((band.RowCount() != 0 && band.RowCount() < run.LineN) || report.Terminated()) break;
  }
  if (multiColumn) {
    // Claiming the last column makes CheckBandColumns finish an incomplete row, moving below the
    // tallest column instead of back to the row's top.
    band.SetCurColumn(band.Columns());
    CheckBandColumns(band, columns);
    if (!band.Visible() && FCurY < band.MaxY()) FCurY = band.MaxY();
  }
  FillerStart filler;
  if (child) {
    // Positions are taken before any footer prints, so DoTonRowsBand can cut the footers out, add
    // the filler rows and paste them back below. Output going into a parent band gets its fillers
    // at once, ahead of the footers.
    filler = {&band, FPreviewPages->GetCount(), 0, 0, 0};
    if (FOutputTo) {
      DoTonRowsBand(filler, false);
    } else {
      filler.Position = FPreviewPages->GetCurPosition();
      filler.Outline = FPreviewPages->Outline().GetCurPosition();
      filler.Anchor = FPreviewPages->GetAnchorCurPosition();
      FLockResetAggregates = true;
    }
  }
  if (!firstRow) {
    if (hasGroup) ShowGroupFooters(band, 0);
    if (FKeeping) RemoveFromHeaderList(header);
    if (!band.FooterAfterEach()) {
      // If headerKept is still set, the keep begun at the header is still open and takes in the
      // footer, so no second one is started.
      if (band.KeepFooter() && !headerKept) StartKeep(&band, footerPos);
      FKeepFooter = true;
      ShowBand(footer);
      if (band.KeepFooter()) EndKeep(&band);
      FKeepFooter = false;
    }
    RemoveFromHeaderList(header);
    if (hasGroup && band.KeepTogether()) EndKeep(&band);
  }
  if (child && !FOutputTo) DoTonRowsBand(filler, true);
  PostProcessor().LeaveData();
  if (report.Terminated()) return;
  FIsFirstBand = false;
}

// Tells whether the parent has something to show: one detail row that can itself be shown is
// enough. A band without sub-bands counts as showable, a page without them does not. The search
// leaves detail data sets wherever it stopped; ShowDataBand rewinds them.
bool TvqxEngine::CanShow(TvqxComponent& parent, bool printIfDetailEmpty, int depth) {
  if (printIfDetailEmpty) return true;
  const std::vector<TvqxBand*>& subBands = SubBandsOf(parent);
  const bool isPage = vqxAs<TvqxReportPage>(&parent) != nullptr;
  if (subBands.empty()) return !isPage;
  if (depth > kMaxBandDepth) return true;
  for (TvqxBand* b : subBands) {
    auto* sub = vqxAs<TvqxDataBand>(b);
    if (!sub || !sub->RunState().DataSet) continue;
    TvqxDataSet& data = *sub->RunState().DataSet;
    Report().DoNotifyEvent(sub, sub->OnMasterDetail());
    for (data.First(); !data.Eof(); data.Next())
      if (CanShow(*sub, sub->PrintIfDetailEmpty(), depth + 1)) return true;
  }
  return false;
}

// ---- groups -------------------------------------------------------------------------------------

void TvqxEngine::InitGroups(TvqxDataBand& band, std::size_t from, bool first) {
  TvqxReport& report = Report();
  std::vector<TvqxBand*>& chain = GroupChain(band);
  for (size_t i = from; i < chain.size(); ++i) {
    TvqxBandRunState& run = chain[i]->RunState();
    if (first) {
      run.LineN = 1;
      run.LineThrough = 1;
      ResetSuppressValues(*chain[i]);
    } else {
      ++run.LineN;
      // The next pass of the loop increments this to 1. If the outer group goes from 2 to 3, an
      // inner LineN of 4 becomes 0 and then 1, while its LineThrough only grows by one.
      if (i + 1 < chain.size()) chain[i + 1]->RunState().LineN = 0;
      ++run.LineThrough;
    }
  }
  band.SetCurColumn(1);
  // Must precede the headers, as it decides which of them are visible.
  CheckDrill(band);
  for (size_t i = from; i < chain.size(); ++i) {
    auto& header = static_cast<TvqxGroupHeader&>(*chain[i]);
    FCurLine = header.RunState().LineN;
    FCurLineThrough = header.RunState().LineThrough;
    report.SetCurObject(header.Name());
    // CheckGroups compares later rows with this value, so the data set must already stand on the
    // new group's first row.
    header.SetLastValue(report.Calc(header.Condition()));
    if (header.KeepTogether()) StartKeep(&header);
    PostProcessor().EnterGroup();
    ShowBand(&header);
    AddBandOutline(header);
    if (header.Vertical()) AddToVHeaderList(&header);
    else AddToHeaderList(&header);
  }
}

// Searches from the outermost group. The first changed condition ends that group and all groups
// inside it, even those whose own value stayed the same.
bool TvqxEngine::CheckGroups(TvqxDataBand& band) {
  TvqxReport& report = Report();
  CheckDrill(band);
  std::vector<TvqxBand*>& chain = GroupChain(band);
  for (size_t i = 0; i < chain.size(); ++i) {
    auto& header = static_cast<TvqxGroupHeader&>(*chain[i]);
    report.SetCurObject(header.Name());
    if (report.Calc(header.Condition()) == header.LastValue()) continue;
    band.SetCurColumn(band.Columns());
    // The footers see the last row of the group that ends.
    TvqxDataSet& data = *band.RunState().DataSet;
    data.Prior();
    if (band.Columns() > 1) {
      ColumnRow row{0, 0, FCurY, 0};
      CheckBandColumns(band, row);
    }
    ShowGroupFooters(band, i);
    // Returns to the new group's first row before InitGroups evaluates the conditions and prints
    // the headers.
    data.Next();
    InitGroups(band, i, false);
    band.RunState().LineN = 1;
    ResetSuppressValues(band);
    return true;
  }
  return false;
}

// Closes groups from the innermost out to `from`: with three groups and `from` 1, indexes 2 and 1
// are closed. Each step undoes what InitGroups set up for that header.
void TvqxEngine::ShowGroupFooters(TvqxDataBand& band, std::size_t from) {
  std::vector<TvqxBand*>& chain = GroupChain(band);
  for (size_t i = chain.size(); i-- > from;) {
    auto& header = static_cast<TvqxGroupHeader&>(*chain[i]);
    if (TvqxBand* footer = header.RunState().Footer) {
      // LineN is one past the group's rows: one row leaves 2 and hides the footer, two rows leave
      // 3 and print it. A hidden footer still has its group-finished processing done.
      if (footer->HideIfSingleDataRecord() && band.RunState().LineN < 3) DoProcessState(footer, paGroupFinished);
      else ShowBand(footer);
    }
    OutlineUp(header);
    if (header.Vertical()) RemoveFromVHeaderList(&header);
    else FHeaderList.RemoveItem(&header);
    if (header.KeepTogether()) EndKeep(&header);
  }
}

void TvqxEngine::CheckDrill(TvqxDataBand& band) {
  std::vector<TvqxBand*>& chain = GroupChain(band);
  if (chain.empty()) return;
  const bool showChild = static_cast<TvqxGroupHeader&>(*chain.front()).ShowChildIfDrillDown();
  for (size_t i = 0; i < chain.size(); ++i) {
    auto& header = static_cast<TvqxGroupHeader&>(*chain[i]);
    if (!header.DrillDown()) continue;
    std::string name;
    for (const auto& [bandName, line] : FHBandNamesTree) name += bandName + "." + IntToStr(line) + ".";
    // Under row 2 of band A, the third group of header G is named "A.2.G.3".
    name += header.Name() + "." + IntToStr(header.RunState().LineThrough);
    header.SetDrillName(name);
    bool expanded = Report().DrillState().IndexOf(name) >= 0;
    // With ExpandDrillDown the list works in reverse: groups start open, and a listed name means
    // closed.
    if (header.ExpandDrillDown()) expanded = !expanded;
    if (header.Child() && !showChild) header.Child()->SetVisible(expanded);
    for (size_t j = i + 1; j < chain.size(); ++j) {
      chain[j]->SetVisible(expanded);
      if (TvqxBand* footer = chain[j]->RunState().Footer) footer->SetVisible(expanded);
    }
    band.SetVisible(expanded);
    if (TvqxBand* footer = header.RunState().Footer; footer && !header.ShowFooterIfDrillDown())
      footer->SetVisible(expanded);
    // Everything further in was just hidden; going on could let an inner header make the rows
    // visible again.
    if (!expanded) break;
  }
}

// ---- one band -----------------------------------------------------------------------------------

TvqxBand* TvqxEngine::ShowBand(TvqxBand* band) {
  if (!band) return nullptr;
  if (FShowBandDepth > kMaxBandDepth)
    throw EVqxError(band->Name() + ": bands nest deeper than " + IntToStr(kMaxBandDepth) +
                    " levels (a subreport that contains itself?)");
  ++FShowBandDepth;
  struct Leave {
    int& Depth;
    ~Leave() { --Depth; }
  } leave{FShowBandDepth};
  if (band->KeepChild()) StartKeep(band);
  DoShow(*band);
  TvqxBand* result = nullptr;
  if (TvqxBand* child = band->Child()) {
    if (child->ToNRowsMode() != rmTillPageEnds && child->ToNRows() <= 0) {
      auto* data = vqxAs<TvqxDataBand>(band);
      // In a multi-column band only a row in the first column prints its child.
      if ((band->Visible() || band->PrintChildIfInvisible()) && (!data || data->CurColumn() <= 1)) {
        FIsFirstBand = false;
        ShowBand(child);
      }
    } else {
      result = band;
    }
  }
  if (band->KeepChild()) EndKeep(band);
  if (vqxAs<TvqxDataBand>(band)) FAggregates->AddValue(band, 0);
  return result;
}

void TvqxEngine::ShowBand(const ClassInfo& bandClass) {
  if (FPage) ShowBand(FPage->FindBand(bandClass));
}

// Prints one band: vertical layout, forced page break, stretching, fit test, placing, then
// deferred processing and subreports.
void TvqxEngine::DoShow(TvqxBand& band) {
  // A host of vertical bands lays them out first; its own printing then renders their cells.
  const bool host = band.RunState().HasVBands && !vqxAs<TvqxPageHeader>(&band);
  std::vector<int> vPageList;
  TvqxBand* vMaster = nullptr;
  // The before-print steps run here because Stretch skips them for the band set as FVMasterBand.
  if (host) {
    Report().SetCurObject(band.Name());
    band.BeforePrint();
    Report().DoBeforePrint(band);
    ShowVBands(band);
    FCurX = 0;
    FCurLine = band.RunState().LineN;
    FCurLineThrough = band.RunState().LineThrough;
    FPreviewPages->SetAddPageAction(apAdd);
    // Local copies, put back just before rendering, so bands printed by a page break in between
    // cannot replace this host's layout.
    vPageList = FVPageList;
    vMaster = FVMasterBand;
  }
  if (band.Vertical()) {
    AddVBand(band);
    return;
  }
  const bool isData = vqxAs<TvqxDataBand>(&band) != nullptr;
  const bool isGroupHeader = vqxAs<TvqxGroupHeader>(&band) != nullptr;
  // Data bands and group headers do not break the page on their first line, only from the second
  // on.
  if (!FCallFromAddPage && band.Visible() && band.StartNewPage() && !FOutputTo &&
      (!(isData || isGroupHeader) || band.RunState().LineN != 1)) {
    FStartNewPageBand = &band;
    if (isGroupHeader && static_cast<TvqxGroupHeader&>(band).ResetPageNumbers())
      FPreviewPages->ResetLogicalPageNumber();
    NewPage();
    FStartNewPageBand = nullptr;
  }
  {
    // Stretches the band now, so the fit test sees its final height, and restores it when the
    // block is left, including by the early return below.
    StretchScope stretched(*this, band);
    // CheckSubReports subtracts this from FCurY to find the band's top again.
    band.RunState().StretchedHeight = band.Height();
    if (!band.Visible()) {
      // nothing is placed
    } else {
      bool split = false;
      auto* data = vqxAs<TvqxDataBand>(&band);
      const bool multiColumn = data && data->Columns() > 1;
      // Multi-column rows skip this test; CheckBandColumns moves them once the row of columns is
      // complete.
      const bool fitTested = !band.IsNullBand() && !vqxAs<TvqxOverlay>(&band) && !multiColumn;
      if (fitTested && FreeSpace() < band.Height()) {
        const bool tillPageEnds = vqxAs<TvqxChild>(&band) && band.ToNRowsMode() == rmTillPageEnds;
        // While keeping, a splittable band is split only if moving the kept part would not help:
        // with 900 usable, 600 kept and a height of 400, 1000 > 900 splits it.
        const double usable = GetPageHeight() - HeaderHeight() - FooterHeight();
        if (tillPageEnds) {
          // Tells the loop in DoTonRowsBand that the page is full.
          FBreakShowBandTree = true;
          return;
        } else if (FOutputTo) {
          // printed into its parent band where it is
        } else if ((band.AllowSplit() && (!FKeeping || FCurY - FKeepCurY + band.Height() > usable)) ||
                   (GetPageHeight() - FooterHeight() < band.Height() && !band.RunState().HasVBands)) {
          if (!band.AllowSplit() && band.RunState().LineThrough > 1 && !band.StartNewPage()) {
            FCurBand = &band;
            NewColumn();
          }
          if (FKeeping) EndKeep(&band);
          DrawSplit(band);
          split = true;
        } else {
          if (!FKeeping) CheckSuppress(band);
          if (!(vqxAs<TvqxChild>(&band) && FCallFromPHeader)) NewColumn();
        }
      }
      if (!split) {
        if (!band.IsNullBand()) {
          band.SetLeft(multiColumn ? band.Left() + FCurX : FCurX);
          band.SetTop(FCurY);
        }
        if (FFinalPass) band.CreateFillMemo();
        if (host) {
          FVPageList = vPageList;
          FVMasterBand = vMaster;
          band.SetLeft(0);
          RenderVBand(band);
        } else {
          AddToStore(band);
        }
        // A split band skips this, since DrawSplit advances FCurY for each part.
        FCurY += band.Height();
      }
    }
  }
  if (host) FVMasterBand = nullptr;
  DoProcessState(&band, paDefault);
  if (band.Visible()) CheckSubReports(band);
}

void TvqxEngine::AddToStore(TvqxBand& band) {
  if (FOutputTo) {
    CopyToOutput(band);
    return;
  }
  // While a page is being added, a band already on it is not stored a second time.
  if (FCallFromAddPage && FPreviewPages->BandExists(&band)) return;
  FPreviewPages->AddObject(&band);
}

void TvqxEngine::AddToHeaderList(TvqxBand* band) {
  if (!band || !band->ReprintOnNewPage()) return;
  const bool isHeader = vqxAs<TvqxHeader>(band) != nullptr;
  if (!isHeader && !vqxAs<TvqxGroupHeader>(band)) return;
  FHeaderList.AddItem(band, FPageCurX, FKeeping && !isHeader);
}

void TvqxEngine::RemoveFromHeaderList(TvqxBand* band) {
  if (band) FHeaderList.RemoveItem(band);
}

void TvqxEngine::NotifyObjects(TvqxBand& band) {
  for (TvqxComponent* c : FNotifyList) c->OnNotify(&band);
}

void TvqxEngine::ResetSuppressValues(TvqxBand& band) {
  PostProcessor().ResetDuplicates(band.Name());
  for (TvqxComponent* c : band.AllObjects())
    if (auto* memo = vqxAs<TvqxCustomMemoView>(c)) memo->ResetSuppress();
}

}  // namespace vqx
