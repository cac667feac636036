/*
 * Runs a report and fills the prepared-page store. Run wraps the whole job with events and
 * cleanup, RunPasses makes one or two passes, and each pass goes through RunReportPages, DoPages,
 * RunPage and ShowPage. The current position (FCurX, FCurY, FCurColumn) and the header list are
 * shared by the code that opens and closes pages and columns. When a break falls inside a block
 * being kept together, NewPage or NewColumn cuts the block out, starts the new page or column and
 * pastes it there. Totals are reset through DoProcessState after the band that shows them.
 */
#include "engine/vqxEngine.h"

#include <chrono>
#include <cmath>

#include "base/vqxNumbers.h"
#include "base/vqxStringList.h"
#include "engine/vqxAggregate.h"
#include "engine/vqxBandTree.h"
#include "engine/vqxShiftEngine.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxUiService.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx {

TvqxEngine::TvqxEngine(TvqxReport& report)
    : TvqxCustomEngine(report),
      FAggregates(std::make_unique<TvqxAggregateList>(report)),
      FShiftEngine(std::make_unique<TvqxShiftEngine>()) {}

TvqxEngine::~TvqxEngine() = default;

std::unique_ptr<TvqxCustomEngine> TvqxEngine::Create(TvqxReport& report) {
  return std::make_unique<TvqxEngine>(report);
}

void vqxRegisterEngine() { vqxSetEngineFactory(&TvqxEngine::Create); }

namespace {

// Dialog pages are left out here; RunDialogs handles those.
std::vector<TvqxReportPage*> ReportPages(TvqxReport& report) {
  std::vector<TvqxReportPage*> pages;
  for (size_t i = 0; i < report.PagesCount(); ++i)
    if (auto* page = vqxAs<TvqxReportPage>(report.Pages(i))) pages.push_back(page);
  return pages;
}

template <class Band>
TvqxBand* Find(const TvqxReportPage* page) {
  return page ? page->FindBand(Band::StaticClass()) : nullptr;
}

}  // namespace

// ---- the run ------------------------------------------------------------------------------------

bool TvqxEngine::Run(bool runDialogs, bool clearLast, TvqxPage* page) {
  TvqxReport& report = Report();
  FPreviewPages = dynamic_cast<TvqxPreviewPages*>(report.PreviewPages());
  if (!FPreviewPages) {
    report.Errors().Add("The report engine needs the prepared-page store, which is not installed");
    return false;
  }
  if (clearLast) FPreviewPages->Clear();
  // With no single report page given, this stays null and the passes run the report's pages in
  // turn.
  auto* only = vqxAs<TvqxReportPage>(page);
  // Whatever happens, the run ends with the store finished and the engine idle.
  struct Finally {
    TvqxEngine& E;
    ~Finally() {
      // A destructor must not let an exception out, which would end the program if another one is
      // already in flight, so a failure here becomes an error line.
      try {
        E.Finalize();
      } catch (const std::exception& e) {
        E.Report().Errors().Add(e.what());
      }
    }
  } finally{*this};
  report.InternalOnProgressStart(ptRunning);
  // On layout errors the run stops before OnStartReport, so OnStopReport is not raised either; the
  // cleanup above still happens.
  if (!Initialize()) return false;
  report.DoNotifyEvent(&report, report.OnStartReport());
  // OnStopReport follows OnStartReport whatever happens between them.
  bool result = false;
  try {
    result = RunPasses(runDialogs, only);
  } catch (...) {
    try {
      report.DoNotifyEvent(&report, report.OnStopReport());
    } catch (...) {
      // the first failure is the one reported
    }
    throw;
  }
  report.DoNotifyEvent(&report, report.OnStopReport());
  return result;
}

bool TvqxEngine::RunPasses(bool runDialogs, TvqxReportPage* only) {
  TvqxReport& report = Report();
  if (runDialogs && !RunDialogs()) return false;
  // Done after the dialogs and before the first pass, so the accumulators exist when the first row
  // is printed.
  for (TvqxReportPage* p : ReportPages(report)) {
    if (only && p != only) continue;
    FPreviewPages->AddSourcePage(p);
    FAggregates->AddItems(*p);
  }
  const bool doublePass = report.EngineOptions().DoublePass;
  // A single pass is already the final one. With two passes the first serves to count the pages,
  // and work marked for the final pass, such as the fill objects, is left out.
  FFinalPass = !doublePass;
  FTotalPages = 0;
  FPreviewPages->BeginPass();
  int lastColumn = 0;
  double lastColumnPos = 0;
  // When the store already holds pages, the column where they end is remembered, because the first
  // pass overwrites it and the second must start from the same place.
  if (FPreviewPages->GetCount() > 0 && doublePass) FPreviewPages->GetLastColumnPos(lastColumn, lastColumnPos);
  RunReportPages(only);
  // After a cancelled first pass its pages stay in the store and no second pass follows.
  if (doublePass && !report.Terminated()) {
    FTotalPages = FPreviewPages->GetCount();
    FPreviewPages->SetCurPage(FPreviewPages->GetCount() - 1);
    // From here the store is taken back to its state before the first pass: its pages go and the
    // last column is put back.
    FPreviewPages->ClearFirstPassPages();
    if (FPreviewPages->CurPage() >= 0) FPreviewPages->UpdatePageLastColumn(lastColumn, lastColumnPos, true);
    // ClearValues and not Reset, because totals marked to survive printing would otherwise count
    // the rows of both passes.
    FAggregates->ClearValues();
    FFinalPass = true;
    RunReportPages(only);
  }
  return true;
}

// Readies the state and builds the band trees of all report pages before anything prints. Returns
// false when the report's error list has any line, including one that was there before.
bool TvqxEngine::Initialize() {
  TvqxReport& report = Report();
  FPrevFooterHeight = 0;
  FPreviewPages->Initialize();
  FPreviewPages->SetAddPageAction(apAdd);
  StartRun();
  FRunning = true;
  FKeeping = false;
  FKeepBand = nullptr;
  FOutputTo = nullptr;
  FHBandNamesTree.clear();
  FAggregates->Clear();
  StringList& errors = report.Errors();
  const std::vector<TvqxReportPage*> pages = ReportPages(report);
  for (TvqxReportPage* page : pages) {
    FPage = page;
    // The horizontal tree and the shift trees come first, while the objects still sit in their
    // horizontal bands; the vertical build then moves some of them out.
    vqxBuildBandTree(*page, false, errors, FCells);
    for (TvqxComponent* c : page->Objects())
      if (auto* band = vqxAs<TvqxBand>(c); band && !band->Vertical()) PrepareShiftTree(*band);
    vqxBuildBandTree(*page, true, errors, FCells);
  }
  TvqxDataSet* reportSet = report.DataSet();
  for (TvqxReportPage* page : pages) {
    // Report, page and band loops are nested and each moves its data set's cursor. Sharing one set
    // would let the inner loop run the outer one to its end, so this is refused.
    if (reportSet && reportSet == page->DataSet()) {
      errors.Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
      break;
    }
    for (TvqxBand* band : page->SubBands()) {
      TvqxDataSet* set = band->RunState().DataSet;
      if (reportSet && set == reportSet) {
        errors.Add("Cannot use the same dataset for Report.DataSet and Band.DataSet");
        break;
      }
      if (page->DataSet() && set == page->DataSet()) {
        errors.Add("Cannot use the same dataset for Page.DataSet and Band.DataSet");
        break;
      }
    }
  }
  return errors.Count() == 0;
}

// Also reached after a failed Initialize or an exception, so it must not expect a complete run.
void TvqxEngine::Finalize() {
  RestoreVBandsObjects();
  if (FPreviewPages) FPreviewPages->Finish();
  FShiftEngine->Clear();
  FRunning = false;
  FKeeping = false;
  FKeepBand = nullptr;
  FCurBand = nullptr;
  FHeaderList.Clear();
}

bool TvqxEngine::RunDialogs() {
  TvqxReport& report = Report();
  // A script handler replaces the built-in dialogs altogether. Its one parameter starts as true,
  // and setting it to false cancels the run.
  if (!TrimView(report.OnRunDialogs()).empty()) {
    Variant params = Variant::ArrayOf({Variant(true)});
    report.DoParamEvent(report.OnRunDialogs(), params);
    return params[0].ToBool();
  }
  for (size_t i = 0; i < report.PagesCount(); ++i) {
    auto* dialog = vqxAs<TvqxDialogPage>(report.Pages(i));
    if (!dialog || !dialog->Visible() || dialog->Objects().Empty()) continue;
    // Without a host to show it, a dialog page keeps its controls' defaults.
    if (FOnRunDialog) FOnRunDialog(*dialog);
  }
  return true;
}

// With a report data set the pages are printed once for each of its rows; otherwise they are
// printed once.
void TvqxEngine::RunReportPages(TvqxReportPage* page) {
  // Set again for each pass, so that InitPage records the first page anew.
  FFirstReportPage = true;
  TvqxReport& report = Report();
  if (TvqxDataSet* set = report.DataSet()) {
    set->First();
    while (!set->Eof() && !report.Terminated()) {
      DoPages(page);
      set->Next();
    }
  } else {
    DoPages(page);
  }
}

void TvqxEngine::DoPages(TvqxReportPage* page) {
  // A page asked for by name of the caller is run even if it is hidden or a subreport; the checks
  // below apply only to a full run.
  if (page) {
    RunPage(*page);
    FFirstReportPage = false;
    return;
  }
  for (TvqxReportPage* p : ReportPages(Report())) {
    if (Report().Terminated()) break;
    if (!p->Visible() || p->IsSubReport()) continue;
    RunPage(*p);
    FFirstReportPage = false;
  }
}

void TvqxEngine::RunPage(TvqxReportPage& page) {
  TvqxReport& report = Report();
  // A subreport prints its bands into the page already open: no page is started, its own events
  // are not raised and FPage stays as it is.
  if (page.IsSubReport()) {
    ShowBandTree(page);
    return;
  }
  FPage = &page;
  FIsFirstBand = true;
  report.DoNotifyEvent(&page, page.OnBeforePrint());
  // A page data set gives one copy per row and takes the place of PageCount.
  if (TvqxDataSet* set = page.DataSet()) {
    set->First();
    while (!set->Eof() && !report.Terminated()) {
      ShowPage();
      set->Next();
    }
  } else {
    for (std::int32_t i = 0; i < page.PageCount() && !report.Terminated(); ++i) ShowPage();
  }
  report.DoNotifyEvent(&page, page.OnAfterPrint());
}

void TvqxEngine::ShowPage() {
  TvqxReport& report = Report();
  if (!CanShow(*FPage, FPage->PrintIfEmpty() && report.EngineOptions().PrintIfEmpty)) return;
  InitPage();
  ShowNullBand();
  // The host's handler comes first, then the page's script, and the band tree is walked only when
  // neither is set.
  if (report.Handlers().OnManualBuild) report.Handlers().OnManualBuild(*FPage);
  else if (!TrimView(FPage->OnManualBuild()).empty()) report.DoNotifyEvent(FPage, FPage->OnManualBuild());
  else ShowBandTree(*FPage);
  // Set before EndPage, which prints the report summary only when it closes the last page.
  FIsLastPage = true;
  if (FPage->EndlessHeight() || FPage->EndlessWidth()) {
    // An endless page becomes as tall as its content plus its footers.
    if (FPage->EndlessHeight()) FPageHeight = FooterHeight() + FCurY;
    StorePageSize();
  }
  EndPage();
  FIsLastPage = false;
  DoProcessState(nullptr, paReportPageFinished);
}

// An endless page's final size: the content's extent where it is endless, the paper elsewhere.
void TvqxEngine::StorePageSize() {
  const double width = FPage->EndlessWidth()
                           ? FPage->LeftMargin() * vq01cm + FPageWidth + FPage->RightMargin() * vq01cm
                           : FPage->PaperWidth() * vq01cm;
  const double height = FPage->EndlessHeight()
                            ? FPage->TopMargin() * vq01cm + GetPageHeight() + FPage->BottomMargin() * vq01cm
                            : FPage->PaperHeight() * vq01cm;
  FPreviewPages->UpdatePageDimensions(FPage, width, height);
}

// The page's objects that are not bands print once per page copy, through a band of their own.
void TvqxEngine::ShowNullBand() {
  std::vector<TvqxComponent*> loose;
  for (TvqxComponent* c : FPage->Objects())
    if (!c->IsBand() && vqxAs<TvqxReportComponent>(c) && !vqxAs<TvqxDialogComponent>(c))
      loose.push_back(c);
  if (loose.empty()) return;
  auto band = std::make_unique<TvqxNullBand>(nullptr);
  band->SetParent(FPage);
  band->SetBounds(0, 0, FPageWidth, GetPageHeight());
  // The loose objects are lent to the temporary band. The guard below returns them to the page
  // before the band is destroyed, even when printing throws.
  for (TvqxComponent* c : loose) c->SetParent(band.get());
  const double y = FCurY;
  struct Restore {
    std::vector<TvqxComponent*>& Loose;
    TvqxReportPage* Page;
    std::unique_ptr<TvqxNullBand>& Band;
    ~Restore() {
      for (TvqxComponent* c : Loose) c->SetParent(Page);
      Band.reset();
    }
  } restore{loose, FPage, band};
  // Printed from the top of the page, and the position is put back afterwards, so these objects
  // take no room from the bands.
  FCurY = 0;
  ShowBand(band.get());
  FCurY = y;
}

// Opens the first page of a report page, either as a new one or below what the last prepared page
// holds. The header list filled here is what AddPage and AddColumn print again later.
void TvqxEngine::InitPage() {
  TvqxReportPage& page = *FPage;
  TvqxBand* title = Find<TvqxReportTitle>(&page);
  TvqxBand* header = Find<TvqxPageHeader>(&page);
  FHeaderList.Clear();
  const bool titleFirst = page.TitleBeforeHeader();
  // The order of the list is the order of printing, so TitleBeforeHeader decides just which of the
  // two is entered first.
  for (TvqxBand* b : {titleFirst ? title : header, titleFirst ? header : title})
    if (b) FHeaderList.AddItem(b, 0, false);
  FPageHeight = (page.PaperHeight() - page.TopMargin() - page.BottomMargin()) * vq01cm;
  FPageWidth = (page.PaperWidth() - page.LeftMargin() - page.RightMargin()) * vq01cm;
  FCurX = FCurY = 0;
  FCurColumn = 1;
  FPageCurX = 0;
  FIsFirstPage = true;
  FIsLastPage = false;
  FPreviewPages->Outline().LevelRoot();
  if (page.ResetPageNumbers()) FPreviewPages->ResetLogicalPageNumber();
  if (FPreviewPages->GetCount() > 0 && page.PrintOnPreviousPage()) {
    FPreviewPages->SetCurPage(FPreviewPages->GetCount() - 1);
    int column = 0;
    FPreviewPages->GetLastColumnPos(column, FCurX);
    // With fewer than two columns, or when the title is to be shown, printing resumes at the left
    // edge; otherwise it goes on in the column where the earlier page stopped.
    const bool restart = page.Columns() < 2 || (title && page.ShowTitleOnPreviousPage());
    if (restart) {
      FCurX = 0;
      column = 0;
    }
    FCurY = FPreviewPages->GetLastY(FCurX);
    if (column != 0) FCurColumn = column;
    else FFirstColumnY = FCurY;
    // The title is printed directly below, so it leaves the list here; a page break would
    // otherwise print it again.
    FHeaderList.RemoveItem(title);
    if (restart) {
      // With the last column current, a NewColumn during the title turns to a new page instead of
      // a next column.
      FCurColumn = page.Columns();
      ShowBand(title);
      FCurColumn = 1;
      FFirstColumnY = FCurY;
    }
  } else {
    AddPage();
    FFirstColumnY = FCurY;
  }
  if (FFirstReportPage) FPreviewPages->SetFirstPage(FPreviewPages->CurPage());
  if (TvqxBand* columnHeader = Find<TvqxColumnHeader>(&page)) {
    ShowBand(columnHeader);
    // Entered after its first printing, so that only later pages and columns repeat it.
    FHeaderList.AddItem(columnHeader, FPageCurX, false);
  }
  FHeaderList.RemoveItem(title);
  AddPageOutline();
}

// Starts a page in the store and prints the bands of the header list on it. FCurX is restored at
// the end, because each entry prints at its own left position.
void TvqxEngine::AddPage() {
  FPrevFooterHeight = 0;
  FPreviewPages->AddPage(FPage);
  FCurY = 0;
  if (TvqxBand* overlay = Find<TvqxOverlay>(FPage); overlay && !overlay->PrintOnTop()) {
    ShowBand(overlay);
    // The overlay lies beneath the page's content and takes no room, so the position returns to
    // the top.
    FCurY = 0;
  }
  const double x = FCurX;
  FFirstColumnY = 0;
  for (size_t i = 0; i < FHeaderList.Count(); ++i) {
    TvqxHeaderListItem& item = FHeaderList.Items(i);
    FCurX = item.Left;
    TvqxBand* band = item.Band;
    if (!band || band == FStartNewPageBand) continue;
    const bool isPageHeader = vqxAs<TvqxPageHeader>(band) != nullptr;
    if (isPageHeader && FIsFirstPage && !band->PrintOnFirstPage()) {
      // A page header unwanted on the first page can still let its child band print in its place.
      if (!band->PrintChildIfInvisible() || !band->Child()) continue;
      band = band->Child();
    }
    const bool isHeader = vqxAs<TvqxHeader>(band) != nullptr;
    const bool isGroupHeader = vqxAs<TvqxGroupHeader>(band) != nullptr;
    // Headers that belong to the kept block arrive with it when it is pasted; printing them here
    // as well would show them twice.
    if (((FKeepHeader && isHeader) || (item.IsInKeepList && FKeeping)) && !FKeepFooter) continue;
    // The header that was itself being printed when the page broke is not repeated, as it is about
    // to appear anyway.
    if (isHeader && (FDontShowHeaders || band == FLastBandOnPage)) continue;
    if (isGroupHeader && FDontShowHeaders) continue;
    const bool isTitle = vqxAs<TvqxReportTitle>(band) != nullptr;
    band->SetOverflow(true);
    const std::int32_t line = FCurLine, lineThrough = FCurLineThrough;
    // A repeated header shows the line numbers it had when first printed, not those of the row
    // that caused the break.
    FCurLine = band->RunState().LineN;
    FCurLineThrough = band->RunState().LineThrough;
    FCallFromAddPage = true;
    FCallFromPHeader = isPageHeader;
    // Cleared before the title prints, so a page break inside the title does not start it again.
    if (isTitle) item.Band = nullptr;
    struct Reset {
      TvqxEngine& E;
      TvqxBand* B;
      std::int32_t Line, Through;
      ~Reset() {
        E.FCallFromAddPage = E.FCallFromPHeader = false;
        B->SetOverflow(false);
        E.FCurLine = Line;
        E.FCurLineThrough = Through;
      }
    } reset{*this, band, line, lineThrough};
    ShowBand(band);
    // Page columns start below the page header (and its child bands).
    if (isPageHeader) FFirstColumnY = FCurY;
    if (isTitle && FIsFirstBand) FTitlePrinted = true;
  }
  FCurX = x;
}

void TvqxEngine::EndPage() {
  // FCallFromEndPage is set while the summary prints. Pages closed during that time get no column
  // footer.
  if (!FCallFromEndPage) EndColumn();
  // The next page begins in its first column. On the last page the column is kept and stored, so
  // that a report page printed on the previous page can go on from it.
  if (!FIsLastPage) {
    FCurX = FPageCurX;
    FCurColumn = 1;
  }
  if (FPage->Columns() > 1) FPreviewPages->UpdatePageLastColumn(FCurColumn, FCurX, false);
  if (FIsLastPage && !FCallFromEndPage) {
    // The summary may break onto further pages and so come back into EndPage; the flag stops it
    // from being started a second time.
    FCallFromEndPage = true;
    struct Reset {
      bool& Flag;
      ~Reset() { Flag = false; }
    } reset{FCallFromEndPage};
    if (TvqxBand* summary = Find<TvqxReportSummary>(FPage)) {
      const double y = FCurY;
      ShowBand(summary);
      if (FPage->EndlessHeight()) {
        FPageHeight = GetPageHeight() + (FCurY - y);
        StorePageSize();
      }
    } else {
      // Without a summary band, expressions waiting for the end of the report are worked out here.
      DoProcessState(nullptr, paReportFinished);
    }
  }
  if (TvqxBand* footer = Find<TvqxPageFooter>(FPage)) {
    // Footers are placed from the bottom edge up, wherever the content ended.
    FCurY = GetPageHeight() - footer->Height();
    // Remembered for FreeSpace: a report page that continues on this one must stop above the
    // footer already printed there. AddPage sets it back to 0.
    FPrevFooterHeight =
        FIsLastPage && footer->PrintOnLastPage() && !FCallFromEndPage ? footer->Height() : 0;
    PrintAtPageEnd(footer);
  }
  if (TvqxBand* overlay = Find<TvqxOverlay>(FPage); overlay && overlay->PrintOnTop()) {
    FCurY = 0;
    PrintAtPageEnd(overlay);
  }
  FIsFirstPage = false;
}

// The page footer and a top overlay: placed where they belong, never moved to another page.
void TvqxEngine::PrintAtPageEnd(TvqxBand* band) {
  {
    StretchScope stretched(*this, *band);
    if (band->Visible()) {
      band->SetLeft(0);
      band->SetTop(FCurY);
      const bool isFooter = vqxAs<TvqxPageFooter>(band) != nullptr;
      // A footer can be switched off for the first or last page. Pages closed while the summary is
      // printing do not count as the last one.
      const bool skip = isFooter && ((FIsFirstPage && !band->PrintOnFirstPage()) ||
                                     (FIsLastPage && !band->PrintOnLastPage() && !FCallFromEndPage));
      if (!skip) {
        if (FFinalPass) band->CreateFillMemo();
        // On a page continued by another report page the footer may already be there, so it is not
        // added twice.
        if (!FPreviewPages->BandExists(band)) FPreviewPages->AddObject(band);
      }
      FCurY += band->Height();
    }
  }
  // Runs even when the footer was hidden or skipped, so the totals of a page still start afresh on
  // the next.
  DoProcessState(band, paDefault);
}

void TvqxEngine::AddColumn() {
  ++FCurColumn;
  const StringList& positions = FPage->ColumnPositions();
  // By default columns stand one width apart: with a width of 60, column 3 starts at 120. A
  // readable entry in ColumnPositions replaces this, column 3 using the third one.
  double mm = FPage->ColumnWidth() * (FCurColumn - 1);
  if (FCurColumn >= 1 && static_cast<size_t>(FCurColumn) <= positions.Count()) {
    double at = 0;
    if (TryStrToFloat(positions[static_cast<size_t>(FCurColumn - 1)], at)) mm = at;
  }
  const double x = mm * vq01cm;
  // Columns start below the page header, which is not repeated for each of them.
  FCurY = FFirstColumnY;
  for (size_t i = 0; i < FHeaderList.Count(); ++i) {
    const TvqxHeaderListItem item = FHeaderList.Items(i);
    TvqxBand* band = item.Band;
    FCurX = item.Left + x;
    if (!band || vqxAs<TvqxPageHeader>(band) || band == FLastBandOnPage || item.IsInKeepList || FKeepHeader)
      continue;
    for (int guard = 0; band && guard < 64; band = band->Child(), ++guard) {
      band->SetOverflow(true);
      Stretch(*band);
      const bool visible = band->Visible();
      if (visible) {
        if (FFinalPass) band->CreateFillMemo();
        band->SetLeft(FCurX);
        band->SetTop(FCurY);
        FPreviewPages->AddObject(band);
        FCurY += band->Height();
      }
      UnStretch(*band);
      band->SetOverflow(false);
      // A hidden band also hides its children unless PrintChildIfInvisible says otherwise.
      if (!visible && !band->PrintChildIfInvisible()) break;
    }
  }
  FCurX = FPageCurX + x;
}

void TvqxEngine::EndColumn() {
  TvqxBand* footer = Find<TvqxColumnFooter>(FPage);
  if (!footer) return;
  {
    StretchScope stretched(*this, *footer);
    if (footer->Visible()) {
      if (FFinalPass) footer->CreateFillMemo();
      // Placed at the column's offset without FPageCurX, directly below the column's content and
      // not at the page bottom.
      footer->SetLeft(FCurX - FPageCurX);
      footer->SetTop(FCurY);
      FPreviewPages->AddObject(footer);
      FCurY += footer->Height();
    }
  }
  DoProcessState(footer, paColumnFinished);
}

// ---- page and column breaks ---------------------------------------------------------------------

void TvqxEngine::NewPage() {
  // Closes the page and opens the next, carrying along the block being kept together. The order is
  // fixed: cut the block, print the footers, print the headers, then paste the block below them.
  if (FKeepBand) {
    const double h = vqxAs<TvqxGroupHeader>(FKeepBand) && FCurBand ? FCurBand->Height() : FKeepBand->Height();
    // A block taller than any page is given up and split like any band.
    if (FCurY - FKeepCurY + h > GetPageHeight() - FooterHeight() - HeaderHeight()) {
      FKeeping = false;
      // The held rows stay on this page after all, so they join its footer totals before the
      // footer prints.
      FAggregates->EndKeep();
      if (vqxAs<TvqxGroupHeader>(FKeepBand)) {
        FHeaderList.RemoveItem(FKeepBand);
        AddToHeaderList(FKeepBand);
      }
    }
  }
  TvqxBand* travelling = nullptr;
  if (FKeeping) {
    // The last row moves with the block. It is taken out of the totals before this page's footers
    // print and fed again once the block is on the new page.
    if (FKeepFooter && !FKeepHeader) FAggregates->DeleteValue(FKeepBand);
    FPreviewPages->CutObjects(FKeepPosition);
    auto* data = vqxAs<TvqxDataBand>(FCurBand);
    // A last position that differs from FCurY after the cut shows that something was really taken
    // out. The data header then travels with the block and leaves the list, so AddPage does not
    // print it too.
    if (std::abs(FPreviewPages->GetLastY(0) - FCurY) >= 0.0001 && data && data->KeepHeader() &&
        data->RunState().Header) {
      travelling = data->RunState().Header;
      FHeaderList.RemoveItem(travelling);
    }
  }
  FLastBandOnPage = FCurBand;
  // FKeeping is still set here, so page footer totals leave out the rows of the moved block.
  EndPage();
  if (FPage->EndlessHeight())
    FPreviewPages->UpdatePageDimension(FPreviewPages->CurPage(),
                                       FPageWidth + (FPage->LeftMargin() + FPage->RightMargin()) * vq01cm,
                                       FCurY + (FPage->TopMargin() + FPage->BottomMargin()) * vq01cm);
  AddPage();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    // The old footer has been printed and its totals reset, so the held rows now count for the new
    // page.
    FAggregates->EndKeep();
    FSubSaveCurY = FCurY;
    FPreviewPages->PasteObjects(0, FCurY);
    FSubSavePageN = FPreviewPages->CurPage();
    // Outline entries and anchors made inside the block must move with it, or they would still
    // point to its old place.
    FPreviewPages->Outline().ShiftItems(FKeepOutline, static_cast<int>(std::lround(FCurY)));
    FPreviewPages->ShiftAnchors(FKeepAnchor, static_cast<int>(std::lround(FCurY)));
    FCurY = FPreviewPages->GetLastY(0);
    if (FKeepFooter && !FKeepHeader) FAggregates->AddValue(FKeepBand, 0);
    if (travelling) AddToHeaderList(travelling);
  }
  // A block moves once; if it breaks again on the new page it is split like other content.
  FKeeping = false;
  FKeepHeader = false;
  FKeepCurY = 0;
  AddPageOutline();
}

void TvqxEngine::NewColumn() {
  // In the last column, and on a page without columns, a column break is a page break.
  if (FCurColumn >= FPage->Columns()) {
    NewPage();
    return;
  }
  // The same cut and paste as in NewPage, but the block lands at the new column's left position
  // and the page stays open.
  if (FKeeping) {
    if (FKeepFooter) FAggregates->DeleteValue(FKeepBand);
    FPreviewPages->CutObjects(FKeepPosition);
    FCurY = FPreviewPages->GetLastY(0);
  }
  FLastBandOnPage = FCurBand;
  EndColumn();
  AddColumn();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    FAggregates->EndKeep();
    FPreviewPages->PasteObjects(FCurX, FCurY);
    FPreviewPages->Outline().ShiftItems(FKeepOutline, static_cast<int>(std::lround(FCurY)));
    FPreviewPages->ShiftAnchors(FKeepAnchor, static_cast<int>(std::lround(FCurY)));
    FCurY = FPreviewPages->GetLastY(FCurX);
    if (FKeepFooter) FAggregates->AddValue(FKeepBand, 0);
  }
  FKeeping = false;
  FKeepHeader = false;
}

// ---- space --------------------------------------------------------------------------------------

double TvqxEngine::GetPageHeight() const {
  // An endless page is always as high as what it holds so far, so footers fall right below the
  // content.
  return FPage && FPage->EndlessHeight() ? FooterHeight() + FCurY : FPageHeight;
}

// Child bands are counted too, since AddColumn and AddPage print them with their header.
double TvqxEngine::HeaderHeight() const {
  double h = 0;
  for (TvqxBand* band : {Find<TvqxColumnHeader>(FPage), Find<TvqxPageHeader>(FPage)})
    for (int guard = 0; band && guard < 64; band = band->Child(), ++guard) h += band->Height();
  return h;
}

double TvqxEngine::FooterHeight() const {
  double h = 0;
  for (TvqxBand* band : {Find<TvqxColumnFooter>(FPage), Find<TvqxPageFooter>(FPage)})
    if (band) h += band->Height();
  return h;
}

double TvqxEngine::FreeSpace() const {
  // A room so large that ordinary bands do not cause a break on an endless page.
  if (FPage && FPage->EndlessHeight()) return 1000000;
  if (FPrevFooterHeight != 0) return GetPageHeight() - FPrevFooterHeight - FCurY;
  return GetPageHeight() - FooterHeight() - FCurY;
}

// ---- keeping together ---------------------------------------------------------------------------

void TvqxEngine::StartKeep(TvqxBand* band, int position) {
  // A keep already open is not replaced. Before the first band has printed there is nothing above
  // the block, so moving it would gain no room.
  if (FKeeping || FIsFirstBand) return;
  FKeepCurY = FCurY;
  FKeeping = true;
  FKeepBand = band;
  // A position of 0 means "from here on"; another value starts the block further back, at objects
  // already printed.
  FKeepPosition = position != 0 ? position : FPreviewPages->GetCurPosition();
  FKeepOutline = FPreviewPages->Outline().GetCurPosition();
  FKeepAnchor = FPreviewPages->GetAnchorCurPosition();
  FAggregates->StartKeep();
}

void TvqxEngine::EndKeep(TvqxBand* band) {
  // Only the band that opened the keep can close it, so nested bands do not end it early.
  if (band != FKeepBand) return;
  BreakAllKeep();
}

void TvqxEngine::BreakAllKeep() {
  FKeepCurY = 0;
  FKeeping = false;
  FKeepBand = nullptr;
  // The block stays where it is, so its held rows are added to the current page's totals.
  FAggregates->EndKeep();
  FKeepHeader = false;
}

// ---- outline, post-processing, values -----------------------------------------------------------

void TvqxEngine::AddPageOutline() {
  if (FPage->OutlineText().empty()) return;
  TvqxReport& report = Report();
  FPreviewPages->Outline().LevelRoot();
  report.SetCurObject(FPage->Name());
  FPreviewPages->Outline().AddItem(report.Calc(FPage->OutlineText()).ToString(), 0);
}

void TvqxEngine::AddBandOutline(TvqxBand& band) {
  if (band.OutlineText().empty()) return;
  TvqxReport& report = Report();
  report.SetCurObject(band.Name());
  const double height = band.Stretched() ? band.RunState().StretchedHeight : band.Height();
  if (band.Visible())
    FPreviewPages->Outline().AddItem(report.Calc(band.OutlineText()).ToString(),
                                     static_cast<int>(std::lround(FCurY - height)));
}

void TvqxEngine::OutlineUp(TvqxBand& band) {
  if (!band.OutlineText().empty()) FPreviewPages->Outline().LevelUp();
}

TvqxPostProcessor& TvqxEngine::PostProcessor() const { return FPreviewPages->PostProcessor(); }

// Works out the expressions that waited for this point and then resets the totals shown by the
// band. With paDefault the band's number decides the event, for example 13 for the end of a group.
void TvqxEngine::DoProcessState(TvqxBand* band, TvqxProcessAtMode mode) {
  if (FLockResetAggregates) return;
  if (mode == paDefault && band) {
    switch (band->BandNumber()) {
      case 13: mode = paGroupFinished; break;
      case 5: mode = paDataFinished; break;
      case 3: mode = paPageFinished; break;
      case 1: mode = paReportPageFinished; break;
      default: break;
    }
  }
  if (mode != paDefault) {
    TvqxBand* saved = FCurBand;
    // GetAggregateValue looks totals up by FCurBand, so the band must be current while its delayed
    // expressions are evaluated.
    FCurBand = band;
    struct Restore {
      TvqxBand*& Cur;
      TvqxBand* Saved;
      ~Restore() { Cur = Saved; }
    } restore{FCurBand, saved};
    PostProcessor().ProcessExpressions(Report(), band, mode);
  }
  // The reset comes last, because the expressions above still read these totals.
  FAggregates->Reset(band);
}

void TvqxEngine::ProcessObject(TvqxView& view) {
  if (view.Processing().ProcessAt == paCustom) PostProcessor().ProcessObject(Report(), view);
}

Variant TvqxEngine::SystemValue(TvqxSystemVariable variable) const {
  // Outside a run there is no page to count, so the base class answers.
  if (!FRunning || !FPreviewPages) return TvqxCustomEngine::SystemValue(variable);
  switch (variable) {
    case TvqxSystemVariable::Page: return Variant(FPreviewPages->GetLogicalPageNo());
    // The store counts pages from 0, while the printed number starts at 1.
    case TvqxSystemVariable::PageNo: return Variant(FPreviewPages->CurPage() + 1);
    case TvqxSystemVariable::TotalPages: return Variant(FPreviewPages->GetLogicalTotalPages());
    // Known only from the second pass on; during a first or single pass this is 0.
    case TvqxSystemVariable::TotalPagesNo: return Variant(FTotalPages);
    case TvqxSystemVariable::Line: return Variant(FCurLine);
    case TvqxSystemVariable::LineNo: return Variant(FCurLineThrough);
    case TvqxSystemVariable::TableRow: return Variant(FCurTableRow);
    case TvqxSystemVariable::TableColumn: return Variant(FCurTableColumn);
    default: return TvqxCustomEngine::SystemValue(variable);
  }
}

Variant TvqxEngine::GetAggregateValue(std::string_view name, const std::string& expression, TvqxComponent* band,
                                      std::int32_t flags) {
  return FAggregates->GetValue(FCurBand, FCurVColumn, name, expression, band, flags);
}

// The GUI gets a turn now and then, so a progress window can cancel; never on a worker thread.
void TvqxEngine::LetGuiBreathe() {
  if (Report().EngineOptions().EnableThreadSafe) return;
  using Clock = std::chrono::steady_clock;
  // A steady clock does not jump when the system time is changed, so the 50 ms spacing holds.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  if (now - FBreathCounter < 50) return;
  FBreathCounter = now;
  GetUiService().ProcessMessages();
}

}  // namespace vqx
