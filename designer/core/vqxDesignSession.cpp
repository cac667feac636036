#include "designer/core/vqxDesignSession.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/vqxDateTime.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "designer/core/vqxBandClasses.h"
#include "designer/core/vqxDesignContainers.h"
#include "designer/core/vqxDesignerTexts.h"
#include "designer/core/vqxEventCode.h"
#include "platform/vqxFont.h"
#include "platform/vqxUiService.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/res/vqxRes.h"
#include "report/vqxReportOptions.h"

namespace vqx {
namespace {

bool IsDataPage(const TvqxComponent* page) { return dynamic_cast<const TvqxDataPage*>(page) != nullptr; }

// Replaces every occurrence of `what` in `text`, ignoring case unless `caseSensitive`.
std::string ReplaceAll(const std::string& text, const std::string& what, const std::string& with,
                       bool caseSensitive) {
  if (what.empty()) return text;
  const std::string hay = caseSensitive ? text : UpperCase(text);
  const std::string needle = caseSensitive ? what : UpperCase(what);
  std::string out;
  size_t from = 0;
  for (size_t at; (at = hay.find(needle, from)) != std::string::npos; from = at + needle.size())
    out.append(text, from, at - from).append(with);
  return out.append(text, from);
}

}  // namespace

TvqxDesignSession::TvqxDesignSession(TvqxReport& report, bool isPreviewDesigner)
    : TvqxCustomDesigner(report, isPreviewDesigner), FUndo(FPictures), FClipboard(*this, FPictures) {
  // Objects show what they are bound to, not what a run would make of it, while designed.
  FReportWasDesigning = report.IsDesigning();
  report.SetIsDesigning(true);
}

TvqxDesignSession::~TvqxDesignSession() {
  FDestroying = true;
  Lock();
  Report().SetIsDesigning(FReportWasDesigning);
}

void TvqxDesignSession::Notify(void (TvqxDesignView::*call)()) {
  if (FView) (FView->*call)();
}

// ---- the designer interface ---------------------------------------------------------------------

void TvqxDesignSession::SetModified(bool value) { SetModifiedBy(value, TvqxModifier::None); }

void TvqxDesignSession::SetModifiedBy(bool value, TvqxModifier who) {
  if (FDestroying) return;
  TvqxCustomDesigner::SetModified(value);
  CodeToReport();
  if (who != TvqxModifier::Workspace) AdjustBands();
  // A change that made or freed objects (a table's columns added in the inspector) shows in
  // the objects list at once.
  if (Page() && Page()->AllObjects().size() + 2 != Objects().size()) ReloadObjects(false);
  if (IsPreviewDesigner() && Page()) FUndo.AddUndo(*Page());
  else FUndo.AddUndo(Report());
  FUndo.ClearRedo();
  FModifiedBy = who;
  if (FView) FView->Modified(who);
  FModifiedBy = TvqxModifier::None;
}

void TvqxDesignSession::CodeToReport() {
  if (FView && FView->HasCodeEditor()) Report().SetScriptText(FView->CodeText());
}

StringList TvqxDesignSession::GetCode() const {
  if (FView && FView->HasCodeEditor()) return FView->CodeText();
  return Report().GetScriptText();
}

void TvqxDesignSession::Lock() {
  SelectedObjects().Clear();
  MutableObjects().clear();
  if (FView) FView->Locked();
}

void TvqxDesignSession::SetPage(TvqxPage* page) {
  if (page && !dynamic_cast<TvqxReportPage*>(page) && !page->IsDialogPage() && !IsDataPage(page))
    throw EVqxError(vqxDesignerText("dsPageNotPage"));
  TvqxCustomDesigner::SetPage(page);
  if (page) ReloadObjects(true);
  else Lock();
  if (FView) {
    FView->PageShown(page);
    FView->SelectionChanged();
  }
}

int TvqxDesignSession::PageIndex() const {
  if (!Page()) return -1;
  return static_cast<int>(Report().Objects().IndexOf(Page()));
}

void TvqxDesignSession::ReloadObjects(bool resetSelection) {
  TvqxPage* page = Page();
  std::vector<TvqxComponent*>& objects = MutableObjects();
  objects.clear();
  if (!page) return;
  AdjustBands();
  objects = page->AllObjects();
  objects.push_back(&Report());
  objects.push_back(page);
  // Objects freed behind the selection's back (a reload) leave it.
  TvqxSelectedObjectsList& selection = SelectedObjects();
  std::vector<TvqxComponent*> kept;
  for (TvqxComponent* c : selection)
    if (std::find(objects.begin(), objects.end(), c) != objects.end()) kept.push_back(c);
  if (resetSelection || kept.size() != selection.Count()) {
    selection.Clear();
    if (!resetSelection)
      for (TvqxComponent* c : kept) selection.Add(c);
  }
  if (selection.Empty()) selection.Add(page);
  if (FView) {
    FView->UpdateDataTree();
    FView->SelectionChanged();
  }
}

void TvqxDesignSession::ReloadPages(int index) {
  TvqxReport& report = Report();
  FTabs.assign(1, vqxDesignerText("dsCodeTab"));
  TvqxPage* firstPage = nullptr;
  TvqxPage* firstNonData = nullptr;
  for (size_t i = 0; i < report.PagesCount(); ++i) {
    TvqxPage* page = report.Pages(i);
    if (!page) continue;
    if (!firstPage) firstPage = page;
    if (!firstNonData && !IsDataPage(page)) firstNonData = page;
    auto* reportPage = dynamic_cast<TvqxReportPage*>(page);
    if (reportPage && reportPage->IsSubReport()) FTabs.push_back(reportPage->SubReport()->Name());
    else if (IsDataPage(page)) FTabs.push_back(vqxDesignerText("dsDataTab"));
    else if (!page->Name().empty()) FTabs.push_back(page->Name());
    else FTabs.push_back(vqxDesignerText("dsPageTab") + std::to_string(i + 1));
  }
  TvqxPage* show = nullptr;
  if (index == -2) show = firstNonData ? firstNonData : firstPage;
  else if (index >= 0 && static_cast<size_t>(index) < report.PagesCount()) show = report.Pages(static_cast<size_t>(index));
  else if (index != -1) show = firstPage;
  SetPage(show);
  if (FView) FView->PagesReloaded(FTabs, PageIndex() + 1);
}

void TvqxDesignSession::ShowTab(int tab) { ReloadPages(tab <= 0 ? -1 : tab - 1); }

void TvqxDesignSession::ReloadReport() {
  TvqxReport& report = Report();
  if (report.PagesCount() == 0) {
    auto* data = new TvqxDataPage(&report);
    data->SetName("Data");
    auto* page = new TvqxReportPage(&report);
    page->SetName("Page1");
    AddPageDefaults(*page);
  }
  if (!IsPreviewDesigner()) report.CheckDataPage();
  if (FView) FView->SetCodeText(report.GetScriptText());
  ReloadPages(-2);
  FRecentFiles.Use(report.FileName());
  if (FView) FView->CaptionChanged(Caption());
  FPictures.Clear();
  for (TvqxPictureView* v : vqxPictureViewsOf(report)) FPictures.Add(v->GetPicture());
  FUndo.ClearUndo();
  SetModified(false);
}

void TvqxDesignSession::UpdateDataTree() { Notify(&TvqxDesignView::UpdateDataTree); }
void TvqxDesignSession::UpdatePage() { Notify(&TvqxDesignView::UpdatePage); }
void TvqxDesignSession::UpdateInspector() { Notify(&TvqxDesignView::UpdateInspector); }

std::string TvqxDesignSession::Caption() const {
  const std::string& file = Report().FileName();
  return vqxDesignerText("dsCaption") + (file.empty() ? vqxUntitledName() : file);
}

// ---- pages --------------------------------------------------------------------------------------

void TvqxDesignSession::AddPageDefaults(TvqxReportPage& page) const {
  page.SetDefaults();
  const TvqxDesigner* designer = TvqxDesigner::Current();
  if (!designer) return;
  page.SetPaperSize(designer->DefaultPaperSize());
  page.SetOrientation(designer->DefaultOrientation());
  page.SetLeftMargin(designer->DefaultLeftMargin());
  page.SetRightMargin(designer->DefaultRightMargin());
  page.SetTopMargin(designer->DefaultTopMargin());
  page.SetBottomMargin(designer->DefaultBottomMargin());
}

TvqxReportPage* TvqxDesignSession::NewPage() {
  if (!vqxDesignerAllows(drDontCreatePage)) return nullptr;
  auto* page = new TvqxReportPage(&Report());
  page->CreateUniqueName();
  page->SetDefaults();
  ReloadPages(static_cast<int>(Report().PagesCount()) - 1);
  SetModified(true);
  return page;
}

TvqxPage* TvqxDesignSession::NewDialog(double left, double top) {
  if (!vqxDesignerAllows(drDontCreatePage)) return nullptr;
  auto* page = new TvqxDialogPage(&Report());
  page->CreateUniqueName();
  page->SetBounds(left + 10, top + 10, 300, 200);
  if (const TvqxDesigner* designer = TvqxDesigner::Current()) page->SetFont(designer->DefaultFont());
  ReloadPages(static_cast<int>(Report().PagesCount()) - 1);
  SetModified(true);
  return page;
}

bool TvqxDesignSession::CanDeletePage() const {
  const TvqxPage* page = Page();
  return Report().PagesCount() > 2 && page && !IsDataPage(page) && vqxDesignerAllows(drDontDeletePage) &&
         !page->IsAncestor();
}

void TvqxDesignSession::DeletePage() {
  if (!CanDeletePage()) return;
  TvqxPage* page = Page();
  Lock();
  TvqxCustomDesigner::SetPage(nullptr);
  if (auto* reportPage = dynamic_cast<TvqxReportPage*>(page); reportPage && reportPage->SubReport())
    delete reportPage->SubReport();
  delete page;
  ReloadPages(-2);
  SetModified(true);
}

double TvqxDesignSession::BandSize() const noexcept {
  switch (FUnits) {
    case duCM:
      return 6 * vq01cm;
    case duInches:
      return 0.3 * vq1in;
    case duPixels:
      return 20;
    case duChars:
      return vq1CharY;
  }
  return 20;
}

void TvqxDesignSession::NewReport() {
  if (!vqxDesignerAllows(drDontCreateReport)) return;
  TvqxReport& report = Report();
  const double c = BandSize(), b = BandCaptionHeight();
  Lock();
  TvqxCustomDesigner::SetPage(nullptr);
  report.Clear();
  report.SetFileName({});
  auto* data = new TvqxDataPage(&report);
  data->SetName("Data");
  auto* page = new TvqxReportPage(&report);
  page->SetName("Page1");
  AddPageDefaults(*page);
  const TvqxDesigner* designer = TvqxDesigner::Current();
  report.SetScriptLanguage(designer ? designer->DefaultScriptLanguage() : "PascalScript");
  report.SetScriptText(vqxEmptyCode(report.ScriptLanguage()));
  const auto addBand = [&](const ClassInfo& cls, const char* name, double top) {
    auto* band = static_cast<TvqxBand*>(cls.Create(&report));
    band->SetParent(page);
    band->SetName(name);
    band->SetTop(top);
    band->SetHeight(c);
    return band;
  };
  addBand(TvqxReportTitle::StaticClass(), "ReportTitle1", b);
  addBand(TvqxMasterData::StaticClass(), "MasterData1", 2 * c + 2 * b);
  TvqxBand* footer = addBand(TvqxPageFooter::StaticClass(), "PageFooter1", 4 * c + 3 * b);
  auto* memo = new TvqxMemoView(&report);
  memo->SetParent(footer);
  memo->SetName("Memo1");
  memo->SetBounds((page->PaperWidth() - page->LeftMargin() - page->RightMargin() - 20) * vq01cm, 0, vq1cm,
                  5 * vq01cm);
  memo->SetHAlign(haRight);
  memo->SetText("[Page#]");
  page->AlignChildren();
  ReloadPages(-2);
  if (FView) {
    FView->SetCodeText(report.GetScriptText());
    FView->CaptionChanged(Caption());
  }
  // A new report has no history of its own: undo must not bring back the report it replaced.
  FUndo.ClearUndo();
  SetModified(false);
}

// ---- undo ---------------------------------------------------------------------------------------

std::string TvqxDesignSession::UndoCaption() const {
  const size_t n = FUndo.UndoCount();
  return vqxDesignerText("UndoCmd") + " (" + std::to_string(n ? n - 1 : 0) + ")";
}

std::string TvqxDesignSession::RedoCaption() const {
  return vqxDesignerText("RedoCmd") + " (" + std::to_string(FUndo.RedoCount()) + ")";
}

void TvqxDesignSession::RestoreCurrentPage(int index) {
  ReloadPages(index);
  StoreModified(true);
  Report().SetModified(true);
  if (FView) FView->Modified(TvqxModifier::Window);
}

void TvqxDesignSession::Undo() {
  if (!CanUndo() || !Page()) return;
  const int index = PageIndex();
  TvqxComponent& target = IsPreviewDesigner() ? static_cast<TvqxComponent&>(*Page()) : Report();
  Lock();
  if (!IsPreviewDesigner()) TvqxCustomDesigner::SetPage(nullptr);  // the pages are read anew
  FUndo.AddRedo(target);
  FUndo.GetUndo(target);
  if (FView) FView->SetCodeText(Report().GetScriptText());
  RestoreCurrentPage(index);
}

void TvqxDesignSession::Redo() {
  if (!CanRedo()) return;
  const int index = PageIndex();
  TvqxComponent& target = IsPreviewDesigner() ? static_cast<TvqxComponent&>(*Page()) : Report();
  Lock();
  if (!IsPreviewDesigner()) TvqxCustomDesigner::SetPage(nullptr);
  FUndo.GetRedo(target);
  FUndo.AddUndo(target);
  if (FView) FView->SetCodeText(Report().GetScriptText());
  RestoreCurrentPage(index);
}

// ---- clipboard ----------------------------------------------------------------------------------

void TvqxDesignSession::Copy() {
  if (Page()) FClipboard.Copy();
}

void TvqxDesignSession::Cut() {
  if (!Page()) return;
  FClipboard.Copy();
  DeleteSelection();
}

void TvqxDesignSession::Paste() {
  if (!Page()) return;
  FClipboard.Paste();
  SetModified(true);
}

bool TvqxDesignSession::PasteAvailable() const { return Page() && FClipboard.PasteAvailable(); }

void TvqxDesignSession::InternalCopy() {
  for (const auto& c : Containers())
    if (c->Copy()) return;
}

void TvqxDesignSession::InternalPaste() {
  for (const auto& c : Containers())
    if (c->Paste()) return;
}

bool TvqxDesignSession::InternalIsPasteAvailable() const {
  const auto& all = Containers();
  return std::any_of(all.begin(), all.end(), [](const auto& c) { return c->PasteAvailable(); });
}

const std::vector<std::unique_ptr<TvqxDesignContainer>>& TvqxDesignSession::Containers() const {
  // Families may register after the session began.
  const auto& factories = vqxDesignContainerFactories();
  while (FContainers.size() < factories.size())
    FContainers.push_back(factories[FContainers.size()].second(const_cast<TvqxDesignSession&>(*this)));
  return FContainers;
}

bool TvqxDesignSession::AdoptedByContainer(TvqxComponent& object) {
  const auto& all = Containers();
  return std::any_of(all.begin(), all.end(), [&object](const auto& c) { return c->Adopt(object); });
}

bool TvqxDesignSession::EditsInPlace(const TvqxComponent& object) const {
  const auto& all = Containers();
  return std::any_of(all.begin(), all.end(), [&object](const auto& c) { return c->EditsInPlace(object); });
}

// ---- objects ------------------------------------------------------------------------------------

void TvqxDesignSession::DeleteSelection() {
  TvqxPage* page = Page();
  if (!page) return;
  std::vector<TvqxComponent*> doomed;
  for (TvqxComponent* c : SelectedObjects()) {
    if (c == page || c == &Report() || c->Restrictions().Contains(rfDontDelete)) continue;
    if (c->IsAncestor())
      throw EVqxError(vqxFormatDesignerText("dsCantDeleteAncestor", c->Name()));
    doomed.push_back(c);
  }
  if (doomed.empty()) return;
  for (TvqxComponent* c : doomed) SelectedObjects().Remove(c);
  // An object and one of its inner objects may both be selected: free the outer one only.
  for (TvqxComponent* c : doomed) {
    bool inner = false;
    for (TvqxComponent* p = c->Parent(); p && !inner; p = p->Parent())
      inner = std::find(doomed.begin(), doomed.end(), p) != doomed.end();
    if (!inner) delete c;
  }
  ReloadObjects(false);
  SetModifiedBy(true, TvqxModifier::Workspace);
}

bool TvqxDesignSession::BandItemEnabled(int number) const {
  auto* page = dynamic_cast<TvqxReportPage*>(Page());
  if (!page) return false;
  if (number >= 100) return vqxBandClass(number - 100) != nullptr;
  const ClassInfo* cls = vqxBandClass(number);
  if (!cls) return false;
  return !vqxBandIsUnique(number) || !page->FindBand(*cls);
}

TvqxBand* TvqxDesignSession::InsertBand(int number) {
  auto* page = dynamic_cast<TvqxReportPage*>(Page());
  const ClassInfo* cls = vqxBandClass(number % 100);
  if (!page || !cls) return nullptr;
  auto* band = static_cast<TvqxBand*>(TvqxComponent::DesignCreate(*cls, &Report(), 0));
  band->SetParent(page);
  band->CreateUniqueName();
  band->SetVertical(number > 99);
  const double size = BandSize();
  if (band->Vertical()) {
    band->SetLeft(size);
    band->SetWidth(size);
  } else {
    double top = 10000;
    if (FFreeBands) {
      double lowest = 0;
      for (TvqxComponent* c : page->Objects())
        if (auto* b = dynamic_cast<TvqxBand*>(c); b && b != band && !b->Vertical())
          lowest = std::max(lowest, b->Top() + b->Height());
      const double step = GridStepY();
      top = lowest + BandCaptionHeight() + 4;
      if (step > 0) top = std::round(top / step) * step;
      top = Round8(top);
    }
    band->SetTop(top);
    band->SetHeight(size);
  }
  ReloadObjects(false);
  SelectedObjects().SelectOnly(band);
  SetModified(true);
  if (FView) FView->SelectionChanged();
  return band;
}

TvqxBand* TvqxDesignSession::AddChildBand() {
  auto* parent = dynamic_cast<TvqxBand*>(SelectedObjects().Count() == 1 ? SelectedObjects().First() : nullptr);
  if (!parent || parent->Vertical() || !dynamic_cast<TvqxReportPage*>(Page())) return nullptr;
  auto* child = static_cast<TvqxBand*>(TvqxComponent::DesignCreate(TvqxChild::StaticClass(), &Report(), 0));
  child->SetParent(Page());
  child->CreateUniqueName();
  child->SetTop(parent->Top() + parent->Height());
  child->SetHeight(BandSize());
  // A child the parent already had hangs on below the new one.
  child->SetChild(parent->Child());
  parent->SetChild(child);
  ReloadObjects(false);
  SelectedObjects().SelectOnly(child);
  SetModified(true);
  if (FView) FView->SelectionChanged();
  return child;
}

void TvqxDesignSession::DefaultInsertSize(const ClassInfo& cls, double& width, double& height) const {
  (void)cls;
  switch (FUnits) {
    case duCM:
      width = 2.5 * vq1cm, height = 0.5 * vq1cm;
      return;
    case duInches:
      width = vq1in, height = 0.2 * vq1in;
      return;
    case duPixels:
      width = 80, height = 16;
      return;
    case duChars:
      width = 10 * vq1CharX, height = vq1CharY;
      return;
  }
}

TvqxComponent* TvqxDesignSession::InsertObject(const ClassInfo& cls, double left, double top, double width,
                                               double height, std::uint16_t flags) {
  TvqxPage* page = Page();
  if (!page || !vqxDesignerAllows(drDontInsertObject) || (width == 0 && height == 0)) return nullptr;
  TvqxComponent* obj = TvqxComponent::DesignCreate(cls, &Report(), flags);
  obj->SetParent(page);
  obj->SetBounds(left, top, width, height);
  obj->CreateUniqueName();
  if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(obj)) {
    FSampleFormat.ApplySample(*memo);
    if (IsDataPage(page)) memo->SetVisible(false);
  }
  // The band or container under its top left corner takes it, keeping its place on the page.
  if (!obj->IsBand()) {
    TvqxComponent* under = page->GetContainedComponent(left + 1, top + 1, obj);
    while (under && under != page && !under->IsBand() && !under->IsAcceptControl(obj)) under = under->Parent();
    if (under && under != page && under != obj) {
      const double absLeft = obj->AbsLeft(), absTop = obj->AbsTop();
      obj->SetParent(under);
      obj->SetLeft(absLeft - under->AbsLeft());
      obj->SetTop(absTop - under->AbsTop());
    }
  }
  const bool adopted = !obj->IsBand() && AdoptedByContainer(*obj);
  ReloadObjects(false);
  if (!adopted) SelectedObjects().SelectOnly(obj);
  if (TvqxDesigner* designer = TvqxDesigner::Current(); designer && designer->Handlers().OnInsertObject)
    designer->Handlers().OnInsertObject(*obj);
  if (auto* subreport = dynamic_cast<TvqxSubreport*>(obj)) {
    auto* from = dynamic_cast<TvqxReportPage*>(page);
    auto* target = new TvqxReportPage(&Report());
    target->CreateUniqueName();
    target->SetDefaults();
    if (from) {
      target->SetOrientation(from->Orientation());
      target->SetSizeAndDimensions(from->PaperSize(), from->PaperWidth(), from->PaperHeight());
      target->SetLeftMargin(from->LeftMargin());
      target->SetRightMargin(from->RightMargin());
      target->SetTopMargin(from->TopMargin());
      target->SetBottomMargin(from->BottomMargin());
      target->SetBin(from->Bin());
      target->SetBinOtherPages(from->BinOtherPages());
      target->SetColumns(from->Columns());
      target->SetColumnWidth(from->ColumnWidth());
      target->SetColumnPositions(from->ColumnPositions());
      target->SetPrintOnPreviousPage(from->PrintOnPreviousPage());
      target->SetMirrorMargins(from->MirrorMargins());
      target->SetEndlessWidth(from->EndlessWidth());
      target->SetEndlessHeight(from->EndlessHeight());
      target->SetLargeDesignHeight(from->LargeDesignHeight());
      target->SetDuplex(from->Duplex());
    }
    subreport->SetPage(target);
    SetModified(true);
    ReloadPages(static_cast<int>(Report().Objects().IndexOf(target)));
    return obj;
  }
  SetModified(true);
  if (FView) FView->SelectionChanged();
  return obj;
}

TvqxComponent* TvqxDesignSession::ObjectAt(double x, double y) const {
  TvqxPage* page = Page();
  if (!page) return nullptr;
  // A band's caption strip above it picks the band.
  const double caption = BandCaptionHeight();
  for (auto it = page->Objects().end(); it != page->Objects().begin();) {
    TvqxComponent* c = *--it;
    if (!c->IsBand() || c->IsNullBand()) continue;
    if (x >= c->AbsLeft() && x < c->AbsLeft() + c->Width() && y >= c->AbsTop() - caption && y < c->AbsTop())
      return c;
  }
  TvqxComponent* hit = page->GetContainedComponent(x, y);
  return hit ? hit : page;
}

void TvqxDesignSession::ClickAt(double x, double y, bool extend) {
  TvqxComponent* hit = ObjectAt(x, y);
  if (!hit) return;
  TvqxSelectedObjectsList& selection = SelectedObjects();
  if (!extend || hit == Page()) {
    selection.SelectOnly(hit);
  } else {
    selection.Remove(Page());
    if (selection.Contains(hit)) selection.Remove(hit);
    else selection.Add(hit);
    if (selection.Empty()) selection.Add(Page());
  }
  if (FView) FView->SelectionChanged();
}

void TvqxDesignSession::SelectAll() {
  TvqxPage* page = Page();
  if (!page) return;
  TvqxComponent* parent = page;
  if (SelectedObjects().Count() == 1) {
    TvqxComponent* only = SelectedObjects().First();
    if (only->IsBand()) parent = only;
    else if (only->Parent() && only->Parent()->IsBand()) parent = only->Parent();
  }
  SelectedObjects().Clear();
  for (TvqxComponent* c : parent->Objects()) SelectedObjects().Add(c);
  if (SelectedObjects().Empty()) SelectedObjects().Add(page);
  if (FView) FView->SelectionChanged();
}

void TvqxDesignSession::SelectAllOfType(bool onParent) {
  if (SelectedObjects().Count() != 1 || !Page()) return;
  TvqxComponent* only = SelectedObjects().First();
  TvqxComponent* scope = onParent && only->Parent() ? only->Parent() : Page();
  const ClassInfo& cls = only->ClassType();
  SelectedObjects().Clear();
  for (TvqxComponent* c : scope->AllObjects())
    if (&c->ClassType() == &cls) SelectedObjects().Add(c);
  if (FView) FView->SelectionChanged();
}

void TvqxDesignSession::BringToFront() {
  bool changed = false;
  for (TvqxComponent* c : SelectedObjects()) {
    TvqxComponent* parent = c->Parent();
    if (!parent || c->Restrictions().Contains(rfDontMove)) continue;
    parent->Objects().Move(static_cast<size_t>(parent->Objects().IndexOf(c)), parent->Objects().Count() - 1);
    changed = true;
  }
  if (changed) SetModified(true);
}

void TvqxDesignSession::SendToBack() {
  bool changed = false;
  for (TvqxComponent* c : SelectedObjects()) {
    TvqxComponent* parent = c->Parent();
    if (!parent || c->Restrictions().Contains(rfDontMove)) continue;
    parent->Objects().Move(static_cast<size_t>(parent->Objects().IndexOf(c)), 0);
    changed = true;
  }
  if (changed) SetModified(true);
}

// ---- events -------------------------------------------------------------------------------------

bool TvqxDesignSession::EditEventHandler(TvqxComponent& object, const PropInfo& prop) {
  if (!vqxDesignerAllows(drDontEditReportScript)) return false;
  TvqxReport& report = Report();
  const std::string& language = report.ScriptLanguage();
  StringList code = GetCode();
  std::string name = prop.Get(object).ToString();
  if (!name.empty()) {
    const int line = vqxFindEventHandler(code, language, name);
    if (line >= 0) {
      if (FView) FView->ShowCodeAt(line + 3, 1);
      return false;
    }
  } else {
    name = object.Name() + std::string(prop.Name) + (object.IsAncestor() ? "_inherited" : "");
  }
  const std::string eventType = vqxEventTypeOf(prop.Name);
  int body = -1;
  if (const int line = vqxFindEventHandler(code, language, name); line >= 0) body = line + 3;
  else body = vqxAddEventHandler(code, language, name, eventType);
  if (body < 0) {
    prop.Set(object, Variant(""));
    throw EVqxError(vqxResources().Get("dsCantFindProc"));
  }
  prop.Set(object, Variant(name));
  report.SetScriptText(code);
  if (FView) FView->SetCodeText(code);
  SetModified(true);
  if (FView) FView->ShowCodeAt(body, 3);
  return true;
}

// ---- search -------------------------------------------------------------------------------------

bool TvqxDesignSession::ReplaceInObject(TvqxCustomMemoView& memo) {
  if (!FSearch.ReplaceAll) {
    const int answer = GetUiService().MessageDlg(vqxFormatDesignerText("dsReplaceQuestion", FSearch.Text),
                                                 mtConfirmation, {mbYes, mbNo, mbCancel, mbAll});
    if (answer == mrCancel || answer == mrNone) return false;
    if (answer == mrNo) return true;
    if (answer == mrAll) FSearch.ReplaceAll = true;
  }
  memo.SetText(ReplaceAll(memo.Text(), FSearch.Text, FSearch.Replacement, FSearch.CaseSensitive));
  SetModified(true);
  return true;
}

bool TvqxDesignSession::FindNext() {
  if (FSearch.Text.empty() || !Page()) return false;
  const std::string needle = FSearch.CaseSensitive ? FSearch.Text : UpperCase(FSearch.Text);
  bool found = false;
  const std::vector<TvqxComponent*> objects = Objects();
  for (size_t i = FSearch.Index; i < objects.size(); ++i) {
    auto* memo = dynamic_cast<TvqxCustomMemoView*>(objects[i]);
    if (!memo) continue;
    const std::string text = FSearch.CaseSensitive ? memo->Text() : UpperCase(memo->Text());
    if (text.find(needle) == std::string::npos) continue;
    found = true;
    FSearch.Index = i + 1;
    SelectedObjects().SelectOnly(memo);
    if (FView) FView->SelectionChanged();
    if (!FSearch.Replace) return true;
    if (!ReplaceInObject(*memo)) return true;
    if (!FSearch.ReplaceAll) return true;
  }
  if (!found) GetUiService().ShowMessage(vqxFormatDesignerText("dsTextNotFound", FSearch.Text));
  FSearch.Index = found ? FSearch.Index : 0;
  return found;
}

// ---- files --------------------------------------------------------------------------------------

bool TvqxDesignSession::CheckModified() {
  if (!Modified()) return true;
  const std::string& file = Report().FileName();
  const int answer = GetUiService().MessageDlg(
      vqxFormatDesignerText("dsSaveChanges", file.empty() ? vqxUntitledName() : file), mtConfirmation,
      {mbYes, mbNo, mbCancel});
  if (answer == mrYes) return SaveFile();
  return answer == mrNo;
}

bool TvqxDesignSession::LoadFile(const std::string& fileName, bool useEvent) {
  if (!vqxDesignerAllows(drDontLoadReport) || !CheckModified()) return false;
  TvqxReport& report = Report();
  TvqxDesigner* designer = TvqxDesigner::Current();
  Lock();
  TvqxCustomDesigner::SetPage(nullptr);
  if (useEvent && designer && designer->Handlers().OnLoadRecentReport) {
    const bool loaded = designer->Handlers().OnLoadRecentReport(report, fileName);
    if (loaded) ReloadReport();
    else ReloadPages(-2);
    return loaded;
  }
  // A file that cannot be read leaves the report as it was.
  MemoryStream before;
  report.SaveSnapshot(before);
  const std::string previousName = report.FileName();
  bool loaded = false;
  try {
    loaded = report.LoadFromFile(fileName);
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) {
    before.SetPosition(0);
    report.LoadSnapshot(before);
    report.SetFileName(previousName);
    GetUiService().MessageDlg(vqxDesignerText("dsCouldntLoad"), mtError, {mbOK});
    ReloadPages(-2);
    return false;
  }
  ReloadReport();
  return true;
}

bool TvqxDesignSession::SaveFile(const std::string& fileName, bool useEvent) {
  if (!vqxDesignerAllows(drDontSaveReport)) return false;
  TvqxReport& report = Report();
  CodeToReport();
  StringList script = report.GetScriptText();
  for (size_t i = 0; i < script.Count(); ++i) {
    std::string line = script[i];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    script.Set(i, std::move(line));
  }
  report.SetScriptText(script);
  if (FView) FView->SetCodeText(script);
  report.ReportOptions().LastChange = Now();
  TvqxDesigner* designer = TvqxDesigner::Current();
  if (useEvent && designer && designer->Handlers().OnSaveReport) {
    if (!designer->Handlers().OnSaveReport(report, !fileName.empty())) return false;
  } else {
    const std::string target = fileName.empty() ? report.FileName() : fileName;
    if (target.empty()) return false;
    try {
      report.SaveToFile(target);
    } catch (const std::exception& e) {
      GetUiService().MessageDlg(e.what(), mtError, {mbOK});
      return false;
    }
    report.SetFileName(target);
  }
  FRecentFiles.Use(report.FileName());
  if (FView) FView->CaptionChanged(Caption());
  // Saving is no step of its own: the snapshot SetModified takes goes again.
  SetModified(false);
  FUndo.RemoveLastUndo();
  return true;
}

// ---- settings -----------------------------------------------------------------------------------

TvqxBandStacking TvqxDesignSession::BandStacking() const noexcept {
  TvqxBandStacking s;
  s.CaptionHeight = BandCaptionHeight();
  s.Gap = FBandsGap;
  s.GridY = GridStepY();
  s.FreeBands = FFreeBands;
  static constexpr double kSectionGaps[] = {vq1cm, 0.4 * vq1in, 40, vq1CharY};  // by units
  s.SectionGap = kSectionGaps[FUnits];
  return s;
}

void TvqxDesignSession::AdjustBands() {
  if (auto* page = dynamic_cast<TvqxReportPage*>(Page())) vqxAdjustBands(*page, BandStacking());
}

double TvqxDesignSession::GridStepX() const noexcept {
  if (Page() && (Page()->IsDialogPage() || IsDataPage(Page()))) return FGrid[3];
  switch (FUnits) {
    case duCM:
      return FGrid[0] * vq1cm;
    case duInches:
      return FGrid[1] * vq1in;
    case duPixels:
      return FGrid[2];
    case duChars:
      return vq1CharX;
  }
  return FGrid[2];
}

double TvqxDesignSession::GridStepY() const noexcept {
  return FUnits == duChars && !(Page() && (Page()->IsDialogPage() || IsDataPage(Page()))) ? vq1CharY : GridStepX();
}

}  // namespace vqx
