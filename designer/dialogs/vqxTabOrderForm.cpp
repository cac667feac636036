/*
 * Lets the user reorder a page's children in a list. FOrder and the rows of FList describe the
 * same objects in the same order, and Swap changes both together. The page itself stays untouched
 * until accept moves its children into the order of FOrder.
 */
#include "designer/dialogs/vqxTabOrderForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "designer/vqxObjectDialogs.h"
#include "report/vqxComponent.h"

namespace vqx {

TvqxTabOrderForm::TvqxTabOrderForm(TvqxComponent& page, QWidget* parent)
    : QDialog(parent), FPage(page), FOrder(page.Objects().begin(), page.Objects().end()),
      FList(new QListWidget(this)) {
  setWindowTitle(tr("Tab Order"));
  setObjectName("TabOrder");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(FList, 1);
  auto* buttons = new QVBoxLayout;
  auto* up = new QPushButton(tr("Up"), this);
  auto* down = new QPushButton(tr("Down"), this);
  buttons->addWidget(up);
  buttons->addWidget(down);
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row, 1);
  layout->addWidget(vqxOkCancelButtons(*this));
  for (TvqxComponent* c : FOrder) FList->addItem(QString::fromStdString(c->Name()));
  FList->setCurrentRow(0);
  connect(up, &QPushButton::clicked, this, &TvqxTabOrderForm::MoveUp);
  connect(down, &QPushButton::clicked, this, &TvqxTabOrderForm::MoveDown);
  resize(300, 320);
}

void TvqxTabOrderForm::Swap(int row, int other) {
  // Covers Up on the first row (other is -1), Down on the last, and no selection, where the
  // current row is -1.
  if (row < 0 || other < 0 || row >= FList->count() || other >= FList->count()) return;
  std::swap(FOrder[static_cast<size_t>(row)], FOrder[static_cast<size_t>(other)]);
  // Taking and reinserting equals a swap only because the rows are neighbours. takeItem releases
  // ownership and insertItem returns it to the list.
  QListWidgetItem* item = FList->takeItem(row);
  FList->insertItem(other, item);
  FList->setCurrentRow(other);
}

void TvqxTabOrderForm::MoveUp() { Swap(FList->currentRow(), FList->currentRow() - 1); }
void TvqxTabOrderForm::MoveDown() { Swap(FList->currentRow(), FList->currentRow() + 1); }

void TvqxTabOrderForm::accept() {
  TvqxObjectList& children = FPage.Objects();
  // Places are filled from the front, so earlier ones stay settled. With A, B, C and the wanted
  // order C, A, B, the first step moves C to 0 and the others already fit.
  for (size_t i = 0; i < FOrder.size(); ++i) {
    const std::ptrdiff_t at = children.IndexOf(FOrder[i]);
    if (at >= 0) children.Move(static_cast<size_t>(at), i);
  }
  QDialog::accept();
}

}  // namespace vqx
