#pragma once
// "Cross-tab editor" of a DB cross-tab: the data set and its fields on the left; the row,
// column and cell levels on the right, filled from the fields, with
// each cell's function and each header's sort. The model decides; the dialog forwards.

#include <QDialog>

#include "objects/crosstab/design/vqxDBCrossEditor.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vqx {

class TvqxDBCrossView;
class TvqxDesignSession;

class TvqxDBCrossEditorForm : public QDialog {
  Q_OBJECT
public:
  enum TvqxCrossList { clRows, clColumns, clCells };
  TvqxDBCrossEditorForm(TvqxDesignSession& session, TvqxDBCrossView& view, QWidget* parent = nullptr);
  QComboBox& DataSet() const noexcept { return *FDataSet; }
  QListWidget& Fields() const noexcept { return *FFields; }
  QListWidget& List(TvqxCrossList which) const noexcept { return *FLists[which]; }
  // The function of the selected cell, or the sort of the selected row or column.
  QComboBox& Choice() const noexcept { return *FChoice; }
  QLabel& Message() const noexcept { return *FMessage; }
  QPushButton& Ok() const noexcept { return *FOk; }
  // Adds the selected field to a list; removes a list's selected line.
  void AddTo(TvqxCrossList which);
  void RemoveFrom(TvqxCrossList which);
  const TvqxDBCrossEditor& Model() const noexcept { return FModel; }
  void accept() override;

private:
  std::vector<TvqxCrossLevel>& Levels(TvqxCrossList which);
  void ShowFields();
  void ShowLists();
  void ShowChoice();
  void ChoiceMade(int index);
  void Update();

  TvqxDesignSession& FSession;
  TvqxDBCrossView& FView;
  TvqxDBCrossEditor FModel;
  QComboBox* FDataSet;
  QListWidget* FFields;
  QListWidget* FLists[3];
  QComboBox* FChoice;
  QLabel* FChoiceLabel;
  QLabel* FMessage;
  QPushButton* FOk;
  TvqxCrossList FCurrent = clCells;
};

// The dialog as the DB cross-tab's "Edit..."; once per process.
void vqxRegisterCrossTabForms();

}  // namespace vqx
