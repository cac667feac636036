#pragma once
// The design session: everything the designer window decides about the report it edits,
// without a window. It keeps the page tabs, the current page, the objects list and the
// selection, takes an undo snapshot at every SetModified(true), and tells its view (the
// window, or nothing in tests) what to show again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/core/vqxBandStacking.h"
#include "designer/core/vqxCustomDesigner.h"
#include "designer/core/vqxDesignClipboard.h"
#include "designer/core/vqxDesignPictures.h"
#include "designer/core/vqxDesigner.h"
#include "designer/core/vqxRecentFiles.h"
#include "designer/core/vqxSampleFormat.h"
#include "designer/core/vqxUndoBuffer.h"

namespace vqx {

class ClassInfo;
struct PropInfo;
class TvqxBand;
class TvqxCustomMemoView;
class TvqxDesignContainer;
class TvqxReportPage;
struct TvqxRect;

// What the window does when the session changes; every call has a do-nothing default, so a
// headless session needs no view.
class TvqxDesignView {
public:
  virtual ~TvqxDesignView() = default;
  // The tab strip was rebuilt; the current page's tab is `current` (0 is "Code").
  virtual void PagesReloaded(const std::vector<std::string>& /*tabs*/, int /*current*/) {}
  // The page shown changed (null: the script page).
  virtual void PageShown(TvqxPage* /*page*/) {}
  virtual void SelectionChanged() {}
  // The objects are about to be read anew: let go of every object held.
  virtual void Locked() {}
  // A change was committed; `who` made it (the view skips refreshing what made it).
  virtual void Modified(TvqxModifier /*who*/) {}
  virtual void CaptionChanged(const std::string& /*caption*/) {}
  // The script text the code editor holds, and putting the report's into it.
  virtual bool HasCodeEditor() const { return false; }
  virtual StringList CodeText() const { return {}; }
  virtual void SetCodeText(const StringList& /*text*/) {}
  virtual void UpdateDataTree() {}
  virtual void UpdateInspector() {}
  virtual void UpdatePage() {}
  // Shows the script page with the caret at a 1-based line and column.
  virtual void ShowCodeAt(int /*line*/, int /*column*/) {}
};

// The search state of Find, Replace and Find Next.
struct TvqxSearchState {
  std::string Text;
  std::string Replacement;
  bool CaseSensitive = false;
  bool Replace = false;
  bool ReplaceAll = false;  // after "All" no more questions
  size_t Index = 0;         // where the next search in the objects list starts
};

class TvqxDesignSession : public TvqxCustomDesigner {
public:
  explicit TvqxDesignSession(TvqxReport& report, bool isPreviewDesigner = false);
  ~TvqxDesignSession() override;

  void SetView(TvqxDesignView* view) noexcept { FView = view; }
  // Tells the view the selection changed (a gesture ended, a key moved it).
  void NotifySelectionChanged() {
    if (FView) FView->SelectionChanged();
  }
  TvqxDesignView* View() const noexcept { return FView; }

  // ---- the designer interface ----
  void SetModified(bool value) override;
  void SetModifiedBy(bool value, TvqxModifier who);
  void SetPage(TvqxPage* page) override;
  StringList GetCode() const override;
  // Asks for an expression (the expression editor the window installs); the start text when
  // there is none.
  std::string InsertExpression(const std::string& text) override {
    return FExpressionEditor ? FExpressionEditor(text) : text;
  }
  void SetExpressionEditor(std::function<std::string(const std::string&)> editor) {
    FExpressionEditor = std::move(editor);
  }
  void Lock() override;
  void ReloadPages(int index) override;
  void ReloadReport() override;
  void ReloadObjects(bool resetSelection = true) override;
  void UpdateDataTree() override;
  void UpdatePage() override;
  void UpdateInspector() override;

  // ---- pages ----
  // The tab captions: "Code", then one per page.
  const std::vector<std::string>& Tabs() const noexcept { return FTabs; }
  // The index of the current page in the report (-1 on the script page).
  int PageIndex() const;
  // Shows the page of tab `tab` (0: the script page).
  void ShowTab(int tab);
  TvqxReportPage* NewPage();
  TvqxPage* NewDialog(double left = 0, double top = 0);
  bool CanDeletePage() const;
  void DeletePage();
  // The new-report skeleton (title, master data, page footer with "[Page#]").
  void NewReport();

  // ---- undo ----
  bool CanUndo() const noexcept { return FUndo.UndoCount() >= 2; }
  bool CanRedo() const noexcept { return FUndo.RedoCount() >= 1 && Page(); }
  std::string UndoCaption() const;
  std::string RedoCaption() const;
  void Undo();
  void Redo();
  TvqxUndoBuffer& UndoBuffer() noexcept { return FUndo; }
  TvqxDesignPictures& Pictures() noexcept { return FPictures; }

  // ---- clipboard ----
  TvqxClipboard& Clipboard() noexcept { return FClipboard; }
  void Copy();
  void Cut();
  void Paste();
  bool PasteAvailable() const;
  // The parts of containers (table rows, columns, cells) go through their container.
  void InternalCopy() override;
  void InternalPaste() override;
  bool InternalIsPasteAvailable() const override;

  // ---- containers ----
  // One of each registered kind, for this session.
  const std::vector<std::unique_ptr<TvqxDesignContainer>>& Containers() const;
  // Whether a double click on `object` edits its text in place.
  bool EditsInPlace(const TvqxComponent& object) const;
  // A container under `object` takes it in (see TvqxDesignContainer::Adopt).
  bool AdoptedByContainer(TvqxComponent& object);

  // ---- objects ----
  // Deletes the selected objects that allow it; the page becomes the selection.
  void DeleteSelection();
  // Inserts a band of the band menu's number (100 and above: vertical).
  TvqxBand* InsertBand(int number);
  // A child band for the single selected band ("Add child band"); null when none is selected.
  TvqxBand* AddChildBand();
  // Whether the band menu item of `number` is enabled on the current page.
  bool BandItemEnabled(int number) const;
  // Inserts an object of `cls` at (left, top) of that size (report units from the printable
  // area's top left; a line may have a negative size); null when nothing was inserted.
  TvqxComponent* InsertObject(const ClassInfo& cls, double left, double top, double width, double height,
                              std::uint16_t flags = 0);
  // The default size of a new object of `cls` in the current units.
  void DefaultInsertSize(const ClassInfo& cls, double& width, double& height) const;
  // The object a click at (x, y) hits (units from the top left of the printable area): the
  // innermost object, a band, or the page.
  TvqxComponent* ObjectAt(double x, double y) const;
  // A click: the hit object alone, or added to (removed from) the selection with `extend`.
  void ClickAt(double x, double y, bool extend);
  void SelectAll();
  void SelectAllOfType(bool onParent);
  void BringToFront();
  void SendToBack();

  // The event property's handler: shown when it exists, else named after the object and the
  // event, added to the script and shown; false when events may not be edited.
  bool EditEventHandler(TvqxComponent& object, const PropInfo& prop);

  // ---- search ----
  TvqxSearchState& Search() noexcept { return FSearch; }
  const TvqxSearchState& Search() const noexcept { return FSearch; }
  // Looks for the search text from the search index on; true when an object was found (and,
  // in replace mode, handled).
  bool FindNext();

  // ---- files ----
  // Loads `fileName`; false (with "Couldn't load file" shown) when it could not be read.
  bool LoadFile(const std::string& fileName, bool useEvent = true);
  // Saves under the report's file name, or `fileName` when given; false when not saved.
  bool SaveFile(const std::string& fileName = {}, bool useEvent = true);
  // Whether the current report may be dropped: not modified, or the user let it go.
  bool CheckModified();
  TvqxRecentFiles& RecentFiles() noexcept { return FRecentFiles; }
  const TvqxRecentFiles& RecentFiles() const noexcept { return FRecentFiles; }
  std::string Caption() const;

  // ---- settings ----
  TvqxDesignerUnits Units() const noexcept { return FUnits; }
  void SetUnits(TvqxDesignerUnits units) noexcept { FUnits = units; }
  // The grid step in report units for the current units and page kind.
  double GridStepX() const noexcept;
  double GridStepY() const noexcept;
  double Grid(int index) const noexcept { return FGrid[index]; }
  void SetGrid(int index, double value) noexcept { FGrid[index] = value > 0 ? value : kDefaultGrid[index]; }
  // Stacks the current page's bands in print order (nothing on other pages).
  void AdjustBands();
  TvqxBandStacking BandStacking() const noexcept;
  double BandsGap() const noexcept { return FBandsGap; }
  void SetBandsGap(double gap) noexcept { FBandsGap = gap; }
  bool FreeBands() const noexcept { return FFreeBands; }
  void SetFreeBands(bool on) noexcept { FFreeBands = on; }
  double BandCaptionHeight() const noexcept { return FShowBandCaptions ? kBandCaptionHeight : 0; }
  bool ShowBandCaptions() const noexcept { return FShowBandCaptions; }
  void SetShowBandCaptions(bool on) noexcept { FShowBandCaptions = on; }
  // Fields dropped from the data tree bring a caption above them.
  bool DropFieldsWithCaptions() const noexcept { return FDropFields; }
  void SetDropFieldsWithCaptions(bool on) noexcept { FDropFields = on; }
  bool EditAfterInsert() const noexcept { return FEditAfterInsert; }
  void SetEditAfterInsert(bool on) noexcept { FEditAfterInsert = on; }
  TSampleFormat& SampleFormat() noexcept { return FSampleFormat; }

  static constexpr double kDefaultGrid[4] = {0.1, 0.1, 4, 4};
  static constexpr double kBandCaptionHeight = 18;

private:
  void Notify(void (TvqxDesignView::*call)());
  void CodeToReport();
  void RestoreCurrentPage(int index);
  void AddPageDefaults(TvqxReportPage& page) const;
  double BandSize() const noexcept;
  bool ReplaceInObject(TvqxCustomMemoView& memo);

  TvqxDesignView* FView = nullptr;
  mutable std::vector<std::unique_ptr<TvqxDesignContainer>> FContainers;
  std::function<std::string(const std::string&)> FExpressionEditor;
  std::vector<std::string> FTabs;
  TvqxDesignPictures FPictures;
  TvqxUndoBuffer FUndo;
  TvqxClipboard FClipboard;
  TSampleFormat FSampleFormat;
  TvqxRecentFiles FRecentFiles;
  TvqxSearchState FSearch;
  TvqxDesignerUnits FUnits = duCM;
  double FGrid[4] = {0.1, 0.1, 4, 4};
  bool FFreeBands = false;
  double FBandsGap = 4;
  bool FShowBandCaptions = true;
  bool FEditAfterInsert = false;
  bool FDropFields = true;
  TvqxModifier FModifiedBy = TvqxModifier::None;
  bool FDestroying = false;
  bool FReportWasDesigning = false;
};

}  // namespace vqx
