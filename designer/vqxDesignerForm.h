#pragma once
// The designer window: menus, tool bars and the object palette over the command table, the
// page tabs, the page view and the script page, the data tree, report tree and inspector
// tool windows, and the status bar. What it decides lives in the design session; the window
// forwards input to it and shows what it answers.

#include <QMainWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxDesignerCommands.h"
#include "designer/core/vqxConnections.h"
#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignerPreferences.h"
#include "designer/core/vqxFormatCommands.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeWidget;

namespace vqx {

class TvqxCodeEditor;
class TvqxDataTreeForm;
class TvqxDesignPageView;
class TvqxDesignRuler;
class TvqxObjectInspector;
class TvqxReportTreeForm;

class TvqxDesignerForm : public QMainWindow, public TvqxDesignView {
  Q_OBJECT
public:
  explicit TvqxDesignerForm(TvqxReport& report, bool isPreviewDesigner = false, QWidget* parent = nullptr);
  ~TvqxDesignerForm() override;

  TvqxDesignSession& Session() noexcept { return *FSession; }
  // "Connections..." of a standalone designer: the named connections, kept with the preferences.
  void EditConnections();
  const TvqxConnections& Connections() const noexcept { return FConnections; }
  QAction* Action(TvqxDesignerCommand command) const;
  // Runs a command as its menu item would (nothing when it is disabled).
  void RunCommand(TvqxDesignerCommand command);
  // The numbered text and frame buttons, from what the tool bars show now.
  void ApplyToolButton(int number);
  TvqxToolBarState& ToolBarState() noexcept { return FToolState; }
  void Align(TvqxAlignCommand command);
  // Inserts a band of the band menu's number.
  void InsertBand(int number);
  QMenu* BandMenu() const noexcept { return FBandMenu; }

  double Scale() const noexcept;
  void SetScale(double scale);
  QComboBox& ScaleBox() const noexcept { return *FScaleBox; }
  QComboBox& LanguageBox() const noexcept { return *FLanguageBox; }
  QTabBar& PageTabs() const noexcept { return *FTabs; }
  TvqxDesignPageView& PageView() const noexcept { return *FPageView; }
  TvqxCodeEditor& CodeEditor() const noexcept { return *FCode; }
  TvqxDataTreeForm& DataTree() const noexcept { return *FDataTree; }
  TvqxReportTreeForm& ReportTree() const noexcept { return *FReportTree; }
  TvqxObjectInspector& Inspector() const noexcept { return *FInspector; }
  QToolBar* ToolBar(const QString& name) const;
  QLabel& StatusPanel(int index) const noexcept { return *FStatus[index]; }
  // Opens `fileName` as the Open command does after its dialog.
  bool OpenFile(const std::string& fileName);
  // Where Save As writes when no dialog should ask (tests, scripts).
  void SetSaveAsHandler(std::function<std::string()> handler) { FSaveAsName = std::move(handler); }

  // ---- the session's view ----
  void PagesReloaded(const std::vector<std::string>& tabs, int current) override;
  void PageShown(TvqxPage* page) override;
  void SelectionChanged() override;
  void Locked() override;
  void Modified(TvqxModifier who) override;
  void CaptionChanged(const std::string& caption) override;
  bool HasCodeEditor() const override { return true; }
  StringList CodeText() const override;
  void SetCodeText(const StringList& text) override;
  void UpdateDataTree() override;
  void UpdateInspector() override;
  void UpdatePage() override;
  void ShowCodeAt(int line, int column) override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateAlignBar();
  void CreatePalette();
  void CreateDocks();
  void CreateStatusBar();
  void CreateContextMenus();
  void ReadPreferences();
  void WritePreferences();
  QToolBar* NewToolBar(const QString& name, Qt::ToolBarArea area);
  QAction* Button(QToolBar* bar, const char* icon, const QString& hint, int number, bool checkable = false);
  void UpdateControls();
  void UpdatePalette();
  void UpdateStatus();
  void UpdateToolBarsFromSelection();
  void RefreshWindows(TvqxModifier who);
  void InsertIntoCode(const QString& text);
  void ChooseObject(const QString& name);
  void LanguageChosen(int index);
  bool SaveAs();
  bool Open();
  void Preview();
  void PageSettings();
  // The component editor of the first selected object ("Edit...").
  void EditObject();
  void ShowAbout();
  // Runs a command's dialog; false when the window has none for it (yet).
  bool RunWindowCommand(TvqxDesignerCommand command);
  bool HasWindowCommand(TvqxDesignerCommand command) const;

  std::unique_ptr<TvqxDesignSession> FSession;
  TvqxDesignerPreferences FPrefs;
  TvqxConnections FConnections;
  QAction* FConnectionsAction = nullptr;
  TvqxToolBarState FToolState;
  std::vector<QAction*> FActions;  // by TvqxDesignerCommand
  std::map<int, QAction*> FButtons;  // the numbered text and frame buttons
  std::map<QString, QToolBar*> FToolBars;
  QMenu* FRecentMenu = nullptr;
  QMenu* FBandMenu = nullptr;
  QAction* FRecentSeparator = nullptr;
  QTabBar* FTabs = nullptr;
  QStackedWidget* FCentral = nullptr;
  TvqxDesignPageView* FPageView = nullptr;
  TvqxDesignRuler* FRulers[2] = {};
  QWidget* FRulerCorner = nullptr;
  TvqxCodeEditor* FCode = nullptr;
  QComboBox* FLanguageBox = nullptr;
  QComboBox* FScaleBox = nullptr;
  QComboBox* FStyleBox = nullptr;
  QComboBox* FFontBox = nullptr;
  QComboBox* FSizeBox = nullptr;
  QComboBox* FWidthBox = nullptr;
  TvqxDataTreeForm* FDataTree = nullptr;
  TvqxReportTreeForm* FReportTree = nullptr;
  TvqxObjectInspector* FInspector = nullptr;
  QDockWidget* FInspectorDock = nullptr;
  QDockWidget* FDataTreeDock = nullptr;
  QDockWidget* FReportTreeDock = nullptr;
  QLabel* FStatus[3] = {};
  QActionGroup* FPaletteGroup = nullptr;
  // The palette's object buttons with the pages they insert into; shown for the page shown.
  std::vector<std::pair<QAction*, TvqxObjectCategories>> FPaletteEntries;
  QAction* FBandTool = nullptr;
  QAction* FSelectTool = nullptr;
  std::function<std::string()> FSaveAsName;
  bool FUpdatingControls = false;
  bool FClosing = false;
};

}  // namespace vqx
