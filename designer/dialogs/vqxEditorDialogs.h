#pragma once
// The designer's editor dialogs: each reads its object when it opens and writes it back only
// on OK. The texts they produce come from the designer's core (vqxEditorForms); the dialogs
// keep their controls reachable so hosts and tests can drive them without the keyboard.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace vqx {

class TvqxBand;
class TvqxCustomFill;
class TvqxFrame;
class TvqxHyperlink;
class TvqxFormatCollection;
class TvqxHighlightCollection;
class TvqxCustomMemoView;
class TvqxDataBand;
class TvqxDataTreeForm;
class TvqxDesignSession;
class TvqxGroupHeader;
class TvqxReport;
class TvqxVariables;
struct TvqxDesignerPreferences;

// "Editors configurator": the object classes with in-place editors on the left, their editors
// and where each is shown on the right. A toggle takes effect in the registry at once.
class TvqxEditorsConfiguratorForm : public QDialog {
  Q_OBJECT
public:
  explicit TvqxEditorsConfiguratorForm(QWidget* parent = nullptr);
  QListWidget& Classes() const noexcept { return *FClasses; }
  QTreeWidget& Editors() const noexcept { return *FEditors; }
  // Switches state 0 (evPreview) or 1 (evDesigner) of the editor in `row` of the right list.
  void Toggle(int row, int state);

private:
  void ShowClass();
  void ChooseStates(int row);

  QListWidget* FClasses;
  QTreeWidget* FEditors;
  std::vector<size_t> FRows;  // registration index of each row on the right
};

// "Lines": any string list of an object, the SQL of a query among them, in the code editor's
// fixed-pitch font with line numbers.
class TvqxLinesEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxLinesEditorForm(const QString& title, const QString& text, QWidget* parent = nullptr);
  QString Text() const;
  class TvqxCodeEditor& Editor() const noexcept { return *FEditor; }
  QLabel& Position() const noexcept { return *FPosition; }

private:
  class TvqxCodeEditor* FEditor;
  QLabel* FPosition;
};

// "Style Editor": the report's style set, edited on a copy: add, delete, rename, colour,
// font and frame of each style, style sheets loaded and saved; OK gives the report the set
// and every text object its style again.
class TvqxStyleEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxStyleEditorForm(TvqxReport& report, QWidget* parent = nullptr);
  ~TvqxStyleEditorForm() override;
  QListWidget& Styles() const noexcept { return *FList; }
  QLineEdit& Name() const noexcept { return *FName; }
  QLabel& Message() const noexcept { return *FMessage; }
  class TvqxStyles& Working() const noexcept { return *FWorking; }
  void AddStyle();
  void DeleteStyle();
  // Renames the selected style; false (with the message shown) when the name is taken.
  bool Rename(const QString& name);
  void LoadSheet(const QString& file);
  void SaveSheet(const QString& file);
  void accept() override;

private:
  class TvqxStyleItem* Current() const;
  void ShowList(int select);
  void ShowCurrent();

  TvqxReport& FReport;
  std::unique_ptr<class TvqxStyles> FWorking;
  QListWidget* FList;
  QLineEdit* FName;
  QLabel* FSample;
  QLabel* FMessage;
};

// "Help Contents": how the page is worked with the mouse and keys, and every command with its
// menu and shortcut, straight from the command table.
class TvqxHelpForm : public QDialog {
  Q_OBJECT
public:
  explicit TvqxHelpForm(QWidget* parent = nullptr);
  QTreeWidget& Commands() const noexcept { return *FCommands; }

private:
  QTreeWidget* FCommands;
};

// "Expression Editor": the data tree above, the expression below.
class TvqxExpressionEditor : public QDialog {
  Q_OBJECT
public:
  TvqxExpressionEditor(const TvqxReport& report, const QString& expression, QWidget* parent = nullptr);
  QString Expression() const;
  QLineEdit& Editor() const noexcept { return *FEdit; }
  TvqxDataTreeForm& Tree() const noexcept { return *FTree; }
  // Runs the editor; an empty text when cancelled.
  static std::string Ask(const TvqxReport& report, const std::string& start, QWidget* parent);

private:
  TvqxDataTreeForm* FTree;
  QLineEdit* FEdit;
};

// "Memo": the text of a text object, with expressions inserted between its delimiters.
class TvqxMemoEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxMemoEditorForm(TvqxDesignSession& session, TvqxCustomMemoView& memo, QWidget* parent = nullptr);
  QPlainTextEdit& Text() const noexcept { return *FText; }
  // Puts `expression` at the caret as the "Insert Expression" button does with its answer.
  void InsertExpression(const std::string& expression);
  void accept() override;

private:
  TvqxDesignSession& FSession;
  TvqxCustomMemoView& FMemo;
  QPlainTextEdit* FText;
};

// "Display Format": one format per expression of a text object.
class TvqxDisplayFormatForm : public QDialog {
  Q_OBJECT
public:
  TvqxDisplayFormatForm(TvqxCustomMemoView& memo, QWidget* parent = nullptr);
  ~TvqxDisplayFormatForm() override;
  QComboBox& Expressions() const noexcept { return *FExpressions; }
  QListWidget& Categories() const noexcept { return *FCategories; }
  QListWidget& Presets() const noexcept { return *FPresets; }
  QLineEdit& FormatString() const noexcept { return *FFormat; }
  QLineEdit& DecimalSeparator() const noexcept { return *FSeparator; }
  void accept() override;

private:
  void Show(int index);
  void Store();
  void FillPresets();
  TvqxCustomMemoView& FMemo;
  std::unique_ptr<TvqxFormatCollection> FFormats;  // the copy edited
  int FCurrent = 0;
  QComboBox* FExpressions;
  QListWidget* FCategories;
  QListWidget* FPresets;
  QLineEdit* FFormat;
  QLineEdit* FSeparator;
};

// "Highlight": the conditions of a text object and what each applies.
class TvqxHighlightForm : public QDialog {
  Q_OBJECT
public:
  TvqxHighlightForm(TvqxDesignSession& session, TvqxCustomMemoView& memo, QWidget* parent = nullptr);
  ~TvqxHighlightForm() override;
  QListWidget& Conditions() const noexcept { return *FList; }
  // "Add" with the condition the expression editor answered.
  void AddCondition(const std::string& condition);
  QCheckBox& ApplyFont() const noexcept { return *FFont; }
  QCheckBox& ApplyFill() const noexcept { return *FFill; }
  QCheckBox& Visible() const noexcept { return *FVisible; }
  void accept() override;

private:
  void Fill();
  void Show();
  TvqxDesignSession& FSession;
  TvqxCustomMemoView& FMemo;
  std::unique_ptr<TvqxHighlightCollection> FCopy;
  QListWidget* FList;
  QCheckBox *FFont, *FFill, *FFrame, *FVisible;
};

// "System Memo": a system variable, an aggregate or free text for a system text object; in
// aggregate-only mode ("Insert Aggregate") it answers just the aggregate.
class TvqxSystemMemoForm : public QDialog {
  Q_OBJECT
public:
  TvqxSystemMemoForm(TvqxDesignSession& session, const std::string& text, bool aggregateOnly, QWidget* parent = nullptr);
  QRadioButton& VariableMode() const noexcept { return *FVariableMode; }
  QRadioButton& AggregateMode() const noexcept { return *FAggregateMode; }
  QRadioButton& TextMode() const noexcept { return *FTextMode; }
  QComboBox& Variables() const noexcept { return *FVariables; }
  QComboBox& Function() const noexcept { return *FFunction; }
  QComboBox& Band() const noexcept { return *FBand; }
  QComboBox& DataSet() const noexcept { return *FDataSet; }
  QComboBox& Field() const noexcept { return *FField; }
  QLineEdit& Expression() const noexcept { return *FExpression; }
  QCheckBox& CountInvisible() const noexcept { return *FInvisible; }
  QCheckBox& RunningTotal() const noexcept { return *FRunning; }
  QLineEdit& FreeText() const noexcept { return *FText; }
  // The text the object gets: the variable, "[" + aggregate + "]", or the free text; in
  // aggregate-only mode the aggregate alone.
  std::string Result() const;

private:
  void FillFields();
  void UpdateSample();
  TvqxDesignSession& FSession;
  bool FAggregateOnly;
  QRadioButton *FVariableMode, *FAggregateMode, *FTextMode;
  QComboBox *FVariables, *FFunction, *FBand, *FDataSet, *FField;
  QLineEdit* FExpression;
  QCheckBox *FInvisible, *FRunning;
  QLineEdit* FText;
  QLabel* FSample;
};

// "Report settings": the report's options a user names and describes it by.
class TvqxReportOptionsForm : public QDialog {
  Q_OBJECT
public:
  TvqxReportOptionsForm(TvqxReport& report, QWidget* parent = nullptr);
  QLineEdit& Name() const noexcept { return *FName; }
  QPlainTextEdit& Description() const noexcept { return *FDescription; }
  QCheckBox& DoublePass() const noexcept { return *FDoublePass; }
  void accept() override;

private:
  TvqxReport& FReport;
  QLineEdit *FName, *FAuthor;
  QPlainTextEdit* FDescription;
  QCheckBox *FDoublePass, *FPrintIfEmpty;
};

// "Edit Frame": lines, style, width, colour and shadow of a frame.
class TvqxFrameEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxFrameEditorForm(TvqxFrame& frame, QWidget* parent = nullptr);
  ~TvqxFrameEditorForm() override;
  QCheckBox& Line(int side) const noexcept { return *FLines[side]; }  // left, right, top, bottom
  QComboBox& Style() const noexcept { return *FStyle; }
  QLineEdit& Width() const noexcept { return *FWidth; }
  QCheckBox& Shadow() const noexcept { return *FShadow; }
  void SetColor(std::uint32_t color);
  void accept() override;

private:
  TvqxFrame& FFrame;
  std::unique_ptr<TvqxFrame> FCopy;
  QCheckBox* FLines[4];
  QComboBox* FStyle;
  QLineEdit* FWidth;
  QCheckBox* FShadow;
  std::uint32_t FColor = 0;
};

// The fill editor: a brush, a gradient or glass, with their colours.
class TvqxFillEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxFillEditorForm(class TvqxView& view, QWidget* parent = nullptr);
  QComboBox& Kind() const noexcept { return *FKind; }
  void SetColors(std::uint32_t first, std::uint32_t second);
  void accept() override;

private:
  class TvqxView& FView;
  QComboBox* FKind;
  std::uint32_t FFirst, FSecond;
};

// "Hyperlink Editor": what a click on the object in the preview opens.
class TvqxHyperlinkEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxHyperlinkEditorForm(TvqxHyperlink& link, QWidget* parent = nullptr);
  QComboBox& Kind() const noexcept { return *FKind; }
  QLineEdit& Value() const noexcept { return *FValue; }
  QLineEdit& Expression() const noexcept { return *FExpression; }
  QLineEdit& DetailReport() const noexcept { return *FDetailReport; }
  void accept() override;

private:
  TvqxHyperlink& FLink;
  QComboBox* FKind;
  QLineEdit *FValue, *FExpression, *FDetailReport, *FDetailPage, *FVariable, *FTabCaption;
};

// "Group": the condition of a group header and its options.
class TvqxGroupEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxGroupEditorForm(TvqxDesignSession& session, TvqxGroupHeader& group, QWidget* parent = nullptr);
  QRadioButton& FieldMode() const noexcept { return *FFieldMode; }
  QComboBox& DataSets() const noexcept { return *FDataSets; }
  QComboBox& Fields() const noexcept { return *FFields; }
  QLineEdit& Expression() const noexcept { return *FExpression; }
  QCheckBox& KeepTogether() const noexcept { return *FKeep; }
  QCheckBox& StartNewPage() const noexcept { return *FNewPage; }
  QCheckBox& Outline() const noexcept { return *FOutline; }
  void accept() override;

private:
  void FillFields();
  TvqxDesignSession& FSession;
  TvqxGroupHeader& FGroup;
  QRadioButton* FFieldMode;
  QRadioButton* FExpressionMode;
  QComboBox* FDataSets;
  QComboBox* FFields;
  QLineEdit* FExpression;
  QCheckBox *FKeep, *FNewPage, *FOutline, *FDrill, *FResetPages;
};

// "Select DataSet": a data band's data set, record count and filter.
class TvqxDataBandEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxDataBandEditorForm(TvqxDesignSession& session, TvqxDataBand& band, QWidget* parent = nullptr);
  QListWidget& DataSets() const noexcept { return *FList; }
  QSpinBox& RecordCount() const noexcept { return *FCount; }
  QLineEdit& Filter() const noexcept { return *FFilter; }
  void accept() override;

private:
  TvqxDesignSession& FSession;
  TvqxDataBand& FBand;
  QListWidget* FList;
  QSpinBox* FCount;
  QLineEdit* FFilter;
};

// "Edit Variables": the report's variables and categories as plain lines, and a value each.
class TvqxVariablesEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxVariablesEditorForm(TvqxDesignSession& session, QWidget* parent = nullptr);
  ~TvqxVariablesEditorForm() override;
  QTreeWidget& Tree() const noexcept { return *FTree; }
  QLineEdit& Value() const noexcept { return *FValue; }
  void AddCategory();
  void AddVariable();
  // The "List" button's editing: plain lines in, the tree rebuilt.
  void SetList(const QString& lines);
  // "Load" and "Save": the list as a variables file (.vd3); false with the reason shown.
  bool LoadFile(const QString& file);
  bool SaveFile(const QString& file);
  QLabel& Message() const noexcept { return *FMessage; }
  void accept() override;

private:
  void Fill();
  void Renamed(QTreeWidgetItem* item);
  TvqxDesignSession& FSession;
  std::unique_ptr<TvqxVariables> FCopy;  // written back on OK
  QTreeWidget* FTree;
  QLineEdit* FValue;
  QLabel* FMessage;
  bool FFilling = false;
};

// "Designer Options": the preferences of the designer window.
class TvqxDesignerOptionsForm : public QDialog {
  Q_OBJECT
public:
  TvqxDesignerOptionsForm(TvqxDesignerPreferences& prefs, QWidget* parent = nullptr);
  QComboBox& Units() const noexcept { return *FUnits; }
  QLineEdit& Grid(int index) const noexcept { return *FGrids[index]; }
  QCheckBox& FreeBands() const noexcept { return *FFreeBands; }
  void accept() override;

private:
  TvqxDesignerPreferences& FPrefs;
  QComboBox* FUnits;
  QLineEdit* FGrids[4];
  QCheckBox *FShowGrid, *FGridAlign, *FStick, *FAnchor, *FEditAfterInsert, *FCaptions, *FFreeBands, *FDropFields;
  QSpinBox* FGap;
};

// "Select Report Datasets": which of the data sets there are the report uses.
class TvqxReportDataForm : public QDialog {
  Q_OBJECT
public:
  TvqxReportDataForm(TvqxReport& report, QWidget* parent = nullptr);
  QListWidget& List() const noexcept { return *FList; }
  void accept() override;

private:
  TvqxReport& FReport;
  QListWidget* FList;
};

}  // namespace vqx
