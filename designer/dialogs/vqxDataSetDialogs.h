#pragma once
// The data set dialogs: "Edit Aliases" (the data set's name in the report and its fields'),
// "Parameters editor" (a query's parameter types and expressions) and "Master-Detail link"
// (which fields tie a detail data set to its master). Each writes back only on OK.

#include <QDialog>
#include <vector>

#include "designer/core/vqxDataSetEditing.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace vqx {

class TvqxCustomDBDataSet;
class TvqxCustomDataset;
class TvqxCustomQuery;

class TvqxAliasesEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxAliasesEditorForm(TvqxCustomDBDataSet& dataSet, QWidget* parent = nullptr);
  QLineEdit& UserName() const noexcept { return *FUserName; }
  // One row per field: a check box for visible, the field, the alias (editable).
  QTableWidget& Fields() const noexcept { return *FFields; }
  std::vector<TvqxAliasRow> Rows() const;
  void accept() override;

private:
  TvqxCustomDBDataSet& FDataSet;
  QLineEdit* FUserName;
  QTableWidget* FFields;
  QLabel* FRefusal;
  QPushButton* FOk;
};

class TvqxParamsEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxParamsEditorForm(TvqxCustomQuery& query, QWidget* parent = nullptr);
  // One row per parameter: its name, its type (a list) and its expression (editable).
  QTableWidget& Params() const noexcept { return *FParams; }
  std::vector<TvqxParamRow> Rows() const;
  void accept() override;

private:
  TvqxCustomQuery& FQuery;
  QTableWidget* FParams;
  QLabel* FRefusal;
};

class TvqxMasterDetailForm : public QDialog {
  Q_OBJECT
public:
  TvqxMasterDetailForm(TvqxCustomDataset& detail, QWidget* parent = nullptr);
  QListWidget& DetailFields() const noexcept { return *FDetailFields; }
  QListWidget& MasterFields() const noexcept { return *FMasterFields; }
  QListWidget& Links() const noexcept { return *FLinks; }
  // Links the selected field of each side.
  void AddLink();
  void ClearLinks();
  void accept() override;

private:
  void FillLinks();
  TvqxCustomDataset& FDetail;
  std::vector<TvqxFieldLink> FPairs;
  QListWidget* FDetailFields;
  QListWidget* FMasterFields;
  QListWidget* FLinks;
};

}  // namespace vqx
