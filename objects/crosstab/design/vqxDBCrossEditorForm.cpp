/*
 * Shows the DB cross-tab editor's model as a dialog: a data set with its fields on the left, and
 * the three level lists on the right. Each action changes FModel first and then redraws the
 * widgets from it, so list rows and model levels share their numbering. ShowLists loses the
 * current row, so the actions that call it set a row again or refresh the choice box. The
 * cross-tab itself is written when the dialog is accepted.
 */
#include "objects/crosstab/design/vqxDBCrossEditorForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/core/vqxDesignSession.h"
#include "designer/vqxObjectDialogs.h"
#include "objects/crosstab/vqxCross.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kListCaptions[] = {"Rows", "Columns", "Cells"};
// The position in the list is cast to and from the enum value, so the captions have to keep the
// enum's order.
constexpr const char* kFunctions[] = {"None", "Sum", "Min", "Max", "Average", "Count"};  // TvqxCrossFunction order
constexpr const char* kSorts[] = {"Ascending", "Descending", "No sort", "Grouping"};    // TvqxCrossSortOrder order

}  // namespace

TvqxDBCrossEditorForm::TvqxDBCrossEditorForm(TvqxDesignSession& session, TvqxDBCrossView& view, QWidget* parent)
    : QDialog(parent), FSession(session), FView(view), FModel(view) {
  setWindowTitle(tr("Cross-tab editor"));
  setObjectName("DBCrossEditor");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  FDataSet = new QComboBox(this);
  const TvqxReport& report = session.Report();
  for (size_t i = 0; i < report.DataSets().Count(); ++i)
    if (report.DataSets()[i].DataSet()) FDataSet->addItem(Q(report.DataSets()[i].DataSetName()));
  // A data set the report does not list is added by name; otherwise the box would show another one
  // than the model holds.
  if (FDataSet->findText(Q(FModel.DataSet)) < 0 && !FModel.DataSet.empty()) FDataSet->addItem(Q(FModel.DataSet));
  FDataSet->setCurrentText(Q(FModel.DataSet));
  // With no data set chosen yet the box already shows its first entry, so the model takes that
  // name over. The change signal is connected further down and would not do it.
  if (FModel.DataSet.empty() && FDataSet->count()) FModel.DataSet = FDataSet->currentText().toStdString();
  grid->addWidget(new QLabel(tr("Data set:"), this), 0, 0);
  grid->addWidget(FDataSet, 1, 0);
  FFields = new QListWidget(this);
  grid->addWidget(FFields, 2, 0, 3, 1);
  // The number serves as list kind, as index of captions and widgets, and as grid row, so the
  // three captions must stand in the order of TvqxCrossList.
  for (int i = 0; i < 3; ++i) {
    const auto which = static_cast<TvqxCrossList>(i);
    auto* add = new QPushButton(tr(kListCaptions[i]) + " >", this);
    add->setObjectName(QString("Add") + kListCaptions[i]);
    auto* remove = new QPushButton(tr("Remove"), this);
    remove->setObjectName(QString("Remove") + kListCaptions[i]);
    FLists[i] = new QListWidget(this);
    FLists[i]->setObjectName(kListCaptions[i]);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    grid->addLayout(buttons, 2 + i, 1);
    grid->addWidget(new QLabel(tr(kListCaptions[i]) + ":", this), 2 + i, 2, Qt::AlignTop);
    grid->addWidget(FLists[i], 2 + i, 3);
    connect(add, &QPushButton::clicked, this, [this, which] { AddTo(which); });
    connect(remove, &QPushButton::clicked, this, [this, which] { RemoveFrom(which); });
    connect(FLists[i], &QListWidget::currentRowChanged, this, [this, which](int row) {
      // Clearing a list reports row -1. That is ignored, so refilling the lists does not change
      // which list is current.
      if (row < 0) return;
      FCurrent = which;
      ShowChoice();
    });
  }
  FChoice = new QComboBox(this);
  FChoiceLabel = new QLabel(this);
  grid->addWidget(FChoiceLabel, 5, 2);
  grid->addWidget(FChoice, 5, 3);
  layout->addLayout(grid);
  FMessage = vqxRefusalLabel(this);
  layout->addWidget(FMessage);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOk = box->button(QDialogButtonBox::Ok);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  // Connected after the box has been filled, so filling it does not overwrite the model. A new
  // data set changes the offered fields and leaves the levels as they are.
  connect(FDataSet, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    FModel.DataSet = name.toStdString();
    ShowFields();
    Update();
  });
  connect(FFields, &QListWidget::itemDoubleClicked, this, [this] { AddTo(FCurrent); });
  // This signal comes from the user's choice alone, so ShowChoice can fill the box and set its
  // index without writing to the model.
  connect(FChoice, &QComboBox::activated, this, [this](int index) { ChoiceMade(index); });
  ShowFields();
  ShowLists();
  ShowChoice();
  Update();
  resize(620, 520);
}

std::vector<TvqxCrossLevel>& TvqxDBCrossEditorForm::Levels(TvqxCrossList which) {
  return which == clRows ? FModel.Rows : which == clColumns ? FModel.Columns : FModel.Cells;
}

void TvqxDBCrossEditorForm::ShowFields() {
  FFields->clear();
  for (const std::string& f : FModel.Fields(FSession.Report())) FFields->addItem(Q(f));
}

// Rebuilds all three lists from the model, after which none has a current row.
void TvqxDBCrossEditorForm::ShowLists() {
  for (int i = 0; i < 3; ++i) {
    FLists[i]->clear();
    for (const TvqxCrossLevel& l : Levels(static_cast<TvqxCrossList>(i))) FLists[i]->addItem(Q(l.Field));
  }
}

// The one box serves for the cells' function and for the headers' sort, depending on the current
// list. Without a chosen level it stays empty and disabled.
void TvqxDBCrossEditorForm::ShowChoice() {
  FChoice->clear();
  const int row = FLists[FCurrent]->currentRow();
  const std::vector<TvqxCrossLevel>& levels = Levels(FCurrent);
  FChoice->setEnabled(row >= 0 && static_cast<size_t>(row) < levels.size());
  FChoiceLabel->setText(FCurrent == clCells ? tr("Function:") : tr("Sort:"));
  if (!FChoice->isEnabled()) return;
  if (FCurrent == clCells) {
    for (const char* f : kFunctions) FChoice->addItem(tr(f));
    FChoice->setCurrentIndex(levels[static_cast<size_t>(row)].Function);
  } else {
    for (const char* s : kSorts) FChoice->addItem(tr(s));
    FChoice->setCurrentIndex(levels[static_cast<size_t>(row)].Sort);
  }
}

// Does not call Update, since Check looks at neither function nor sort.
void TvqxDBCrossEditorForm::ChoiceMade(int index) {
  const int row = FLists[FCurrent]->currentRow();
  std::vector<TvqxCrossLevel>& levels = Levels(FCurrent);
  if (row < 0 || static_cast<size_t>(row) >= levels.size() || index < 0) return;
  if (FCurrent == clCells) levels[static_cast<size_t>(row)].Function = static_cast<TvqxCrossFunction>(index);
  else levels[static_cast<size_t>(row)].Sort = static_cast<TvqxCrossSortOrder>(index);
}

void TvqxDBCrossEditorForm::AddTo(TvqxCrossList which) {
  if (!FFields->currentItem()) return;
  Levels(which).push_back({FFields->currentItem()->text().toStdString(), cfSum, soAscending});
  ShowLists();
  // Selecting the new level makes its list the current one and fills the choice box through the
  // row signal, so ShowChoice is not called here.
  FLists[which]->setCurrentRow(FLists[which]->count() - 1);
  Update();
}

void TvqxDBCrossEditorForm::RemoveFrom(TvqxCrossList which) {
  const int row = FLists[which]->currentRow();
  std::vector<TvqxCrossLevel>& levels = Levels(which);
  if (row < 0 || static_cast<size_t>(row) >= levels.size()) return;
  levels.erase(levels.begin() + row);
  ShowLists();
  // The row signal ignores -1, so the choice box has to be refreshed by hand; with no row left it
  // is emptied and disabled.
  ShowChoice();
  Update();
}

// Runs after each change that can alter Check's answer, and hands its message to the label and the
// OK button together.
void TvqxDBCrossEditorForm::Update() {
  const std::string message = FModel.Check();
  vqxShowRefusal(*FMessage, *FOk, message);
}

// When Apply refuses, the dialog stays open and the object is unchanged; it closes as accepted
// after the settings are written.
void TvqxDBCrossEditorForm::accept() {
  if (!FModel.Apply(FSession, FView)) return;
  QDialog::accept();
}

void vqxRegisterCrossTabForms() { vqxRegisterObjectDialogOf<TvqxDBCrossView, TvqxDBCrossEditorForm>(); }

}  // namespace vqx
