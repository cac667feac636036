/*
 * Three dialogs that edit settings of a data set or query: field aliases, query parameters and
 * master-detail links. Each constructor reads the current settings into widgets or a list of
 * pairs, and the edited object stays untouched until accept writes them back. The two table
 * dialogs gather their cells again with Rows, which relies on the constructor having filled every
 * column of each row. The link dialog keeps its state in FPairs, and the list on screen is rebuilt
 * from it. Turning settings into rows or text and back is left to the vqx helper functions.
 */
#include "designer/dialogs/vqxDataSetDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "designer/vqxObjectDialogs.h"
#include "report/data/vqxCustomDataset.h"
#include "report/data/vqxCustomQuery.h"
#include "report/data/vqxDBDataset.h"

namespace vqx {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// Trims as well as converts, so a cell holding just spaces reads as empty.
std::string S(const QString& s) { return s.trimmed().toStdString(); }

// Starts with no rows; the caller must set the row count before placing items, because a table
// drops items set outside its range.
QTableWidget* NewTable(QWidget* parent, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setHorizontalHeaderLabels(headers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  return table;
}

// Clears just the edit flag, so the item can still be selected and, in the alias table, checked.
QTableWidgetItem* ReadOnly(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// The box must have an OK button: button() answers null for a missing one, and the result is
// dereferenced.
QPushButton& OkOf(QDialogButtonBox& box) { return *box.button(QDialogButtonBox::Ok); }

}  // namespace

// ---- "Edit Aliases" -----------------------------------------------------------------------------

TvqxAliasesEditorForm::TvqxAliasesEditorForm(TvqxCustomDBDataSet& dataSet, QWidget* parent)
    : QDialog(parent), FDataSet(dataSet) {
  setWindowTitle(tr("Edit Aliases"));
  setObjectName("AliasesEditor");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FUserName = new QLineEdit(Q(dataSet.UserName()), this);
  form->addRow(tr("Data set alias:"), FUserName);
  layout->addLayout(form);
  layout->addWidget(new QLabel(tr("Field aliases (unchecked fields are hidden from the report):"), this));
  FFields = NewTable(this, {tr("Field"), tr("Alias")});
  // Stored aliases and the database's field names go in together, and the table shows the rows
  // that come out.
  const std::vector<TvqxAliasRow> rows = vqxAliasRows(dataSet.FieldAliases(), vqxDatabaseFieldNames(dataSet));
  FFields->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TvqxAliasRow& r = rows[static_cast<size_t>(i)];
    QTableWidgetItem* field = ReadOnly(Q(r.Field));
    field->setFlags(field->flags() | Qt::ItemIsUserCheckable);
    // The check mark shares column 0 with the field name, so Rows reads both the name and the
    // visibility from that one item.
    field->setCheckState(r.Visible ? Qt::Checked : Qt::Unchecked);
    FFields->setItem(i, 0, field);
    FFields->setItem(i, 1, new QTableWidgetItem(Q(r.Alias)));
  }
  FFields->resizeColumnToContents(0);
  layout->addWidget(FFields, 1);
  FRefusal = vqxRefusalLabel(this);
  FRefusal->hide();
  layout->addWidget(FRefusal);
  QDialogButtonBox* buttons = vqxOkCancelButtons(*this);
  FOk = &OkOf(*buttons);
  layout->addWidget(buttons);
  // Runs on edits only, not for the text the field was created with; accept therefore tests the
  // name again. An alias of spaces counts as empty here as it does there.
  connect(FUserName, &QLineEdit::textChanged, this, [this](const QString& text) {
    vqxShowRefusal(*FRefusal, *FOk, text.trimmed().isEmpty() ? "The data set needs an alias" : "");
  });
  resize(420, 420);
}

std::vector<TvqxAliasRow> TvqxAliasesEditorForm::Rows() const {
  std::vector<TvqxAliasRow> rows;
  for (int i = 0; i < FFields->rowCount(); ++i) {
    const std::string field = S(FFields->item(i, 0)->text());
    const std::string alias = S(FFields->item(i, 1)->text());
    // A blank alias falls back to the field's own name: field "City" with alias "  " gives the
    // alias "City". The row is kept whether checked or not, with the check mark as its visibility.
    rows.push_back({field, alias.empty() ? field : alias, FFields->item(i, 0)->checkState() == Qt::Checked});
  }
  return rows;
}

// With an empty name nothing is written and the dialog stays open; otherwise the alias and the
// field aliases are set together.
void TvqxAliasesEditorForm::accept() {
  const std::string name = S(FUserName->text());
  if (name.empty()) return;
  FDataSet.SetUserName(name);
  FDataSet.SetFieldAliases(vqxAliasLines(Rows()));
  QDialog::accept();
}

// ---- "Parameters editor" ------------------------------------------------------------------------

TvqxParamsEditorForm::TvqxParamsEditorForm(TvqxCustomQuery& query, QWidget* parent)
    : QDialog(parent), FQuery(query) {
  setWindowTitle(tr("Parameters editor"));
  setObjectName("ParamsEditor");
  auto* layout = new QVBoxLayout(this);
  FParams = NewTable(this, {tr("Name"), tr("Type"), tr("Expression")});
  const std::vector<TvqxParamRow> rows = vqxParamRows(query);
  FParams->setRowCount(static_cast<int>(rows.size()));
  QStringList types;
  for (const std::string& t : vqxParamTypeNames()) types << Q(t);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TvqxParamRow& r = rows[static_cast<size_t>(i)];
    FParams->setItem(i, 0, ReadOnly(Q(r.Name)));
    auto* type = new QComboBox(FParams);
    type->addItems(types);
    // Needs the types added first: a combo box that can't be edited takes the text only when it is
    // in its list, and otherwise stays on the first type.
    type->setCurrentText(Q(r.DataType));
    // The combo box is a cell widget, so column 1 has no table item, and Rows must go through
    // cellWidget to read it.
    FParams->setCellWidget(i, 1, type);
    FParams->setItem(i, 2, new QTableWidgetItem(Q(r.Expression)));
  }
  FParams->resizeColumnsToContents();
  if (rows.empty()) layout->addWidget(new QLabel(tr("The query's SQL has no parameters (:name)."), this));
  layout->addWidget(FParams, 1);
  FRefusal = vqxRefusalLabel(this);
  FRefusal->hide();
  layout->addWidget(FRefusal);
  layout->addWidget(vqxOkCancelButtons(*this));
  resize(520, 320);
}

// The cast holds because the constructor puts a combo box in column 1 of each row; another kind of
// widget there would need a change here too.
std::vector<TvqxParamRow> TvqxParamsEditorForm::Rows() const {
  std::vector<TvqxParamRow> rows;
  for (int i = 0; i < FParams->rowCount(); ++i)
    rows.push_back({S(FParams->item(i, 0)->text()),
                    S(static_cast<QComboBox*>(FParams->cellWidget(i, 1))->currentText()),
                    S(FParams->item(i, 2)->text())});
  return rows;
}

// vqxApplyParamRows answers an empty string on success. Any other answer is shown as the reason,
// and the dialog stays open with the entered rows still in the table.
void TvqxParamsEditorForm::accept() {
  const std::string why = vqxApplyParamRows(FQuery, Rows());
  FRefusal->setText(Q(why));
  FRefusal->setVisible(!why.empty());
  if (!why.empty()) return;
  QDialog::accept();
}

// ---- "Master-Detail link" -----------------------------------------------------------------------

TvqxMasterDetailForm::TvqxMasterDetailForm(TvqxCustomDataset& detail, QWidget* parent)
    : QDialog(parent), FDetail(detail), FPairs(vqxParseFieldLinks(detail.MasterFields())) {
  setWindowTitle(tr("Master-Detail link"));
  setObjectName("MasterDetailLink");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  FDetailFields = new QListWidget(this);
  FMasterFields = new QListWidget(this);
  FLinks = new QListWidget(this);
  const std::string master = detail.Master() ? detail.Master()->UserName() : std::string();
  grid->addWidget(new QLabel(tr("Detail fields (%1):").arg(Q(detail.UserName())), this), 0, 0);
  grid->addWidget(new QLabel(master.empty() ? tr("Master fields (no master set):") : tr("Master fields (%1):").arg(Q(master)), this), 0, 1);
  grid->addWidget(FDetailFields, 1, 0);
  grid->addWidget(FMasterFields, 1, 1);
  layout->addLayout(grid, 1);
  for (const std::string& f : vqxReportFieldNames(detail)) FDetailFields->addItem(Q(f));
  // Without a master its list stays empty, so AddLink finds no current master field and adds
  // nothing; existing links can still be viewed or cleared.
  if (detail.Master())
    for (const std::string& f : vqxReportFieldNames(*detail.Master())) FMasterFields->addItem(Q(f));
  auto* tools = new QHBoxLayout;
  auto* add = new QPushButton(tr("Add"), this);
  auto* clear = new QPushButton(tr("Clear"), this);
  tools->addWidget(add);
  tools->addWidget(clear);
  tools->addStretch();
  layout->addLayout(tools);
  layout->addWidget(new QLabel(tr("Linked fields:"), this));
  layout->addWidget(FLinks, 1);
  layout->addWidget(vqxOkCancelButtons(*this));
  connect(add, &QPushButton::clicked, this, &TvqxMasterDetailForm::AddLink);
  connect(clear, &QPushButton::clicked, this, &TvqxMasterDetailForm::ClearLinks);
  FillLinks();
  resize(460, 460);
}

// The arrow is for display only: detail "CustNo" and master "Id" show as "CustNo -> Id", while
// accept builds the stored text from FPairs.
void TvqxMasterDetailForm::FillLinks() {
  FLinks->clear();
  for (const TvqxFieldLink& l : FPairs) FLinks->addItem(Q(l.Detail + " -> " + l.Master));
}

// A link needs a current field on both sides; with one missing the click does nothing.
void TvqxMasterDetailForm::AddLink() {
  QListWidgetItem* d = FDetailFields->currentItem();
  QListWidgetItem* m = FMasterFields->currentItem();
  if (!d || !m) return;
  FPairs.push_back({S(d->text()), S(m->text())});
  FillLinks();
}

void TvqxMasterDetailForm::ClearLinks() {
  FPairs.clear();
  FillLinks();
}

// FPairs began with the links the data set already had, so this replaces the whole text: old links
// stay unless Clear was used, and added ones follow them.
void TvqxMasterDetailForm::accept() {
  FDetail.SetMasterFieldsText(vqxFieldLinksText(FPairs));
  QDialog::accept();
}

}  // namespace vqx
