/*
 * Edits a working copy of the named connections and hands it back on OK. Choosing a row in the
 * list makes Show load that entry into the fields; Add and Change go the other way, turning the
 * fields into an entry with FromFields and putting it into FWorking. After a successful change
 * Fill rebuilds the list and picks a row, which loads the fields again. A non-empty answer from
 * Put is the reason for a refusal and is shown in the message label. Use gives an entry of the
 * working copy to the session's selected database components.
 */
#include "designer/dialogs/vqxConnectionsForm.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/core/vqxDesignSession.h"
#include "designer/vqxObjectDialogs.h"
#include "preview/vqxIcons.h"
#include "report/data/vqxCustomDatabase.h"

namespace vqx {
namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TvqxConnectionsForm::TvqxConnectionsForm(TvqxDesignSession& session, TvqxConnections& connections, QWidget* parent)
    : QDialog(parent), FSession(session), FTarget(connections), FWorking(connections), FList(new QListWidget(this)),
      FName(new QLineEdit(this)), FDatabase(new QLineEdit(this)), FParams(new QPlainTextEdit(this)) {
  setWindowTitle(tr("Connections"));
  setObjectName("Connections");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(FList, 1);
  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  form->addRow(tr("Name:"), FName);
  auto* database = new QHBoxLayout;
  auto* browse = new QPushButton(vqxIcon("open"), QString(), this);
  browse->setToolTip(tr("Choose a database file"));
  database->addWidget(FDatabase, 1);
  database->addWidget(browse);
  form->addRow(tr("Database:"), database);
  FParams->setPlaceholderText(tr("Key=Value, one a line"));
  FParams->setMaximumHeight(90);
  form->addRow(tr("Parameters:"), FParams);
  right->addLayout(form);
  right->addWidget(new QLabel(tr("Passwords are asked for when a report connects and are never stored."), this));
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(tr("Add"), this);
  auto* change = new QPushButton(tr("Change"), this);
  auto* remove = new QPushButton(tr("Delete"), this);
  auto* use = new QPushButton(tr("Use"), this);
  use->setToolTip(tr("Give the selected database components this connection"));
  for (QPushButton* b : {add, change, remove, use}) buttons->addWidget(b);
  right->addLayout(buttons);
  FMessage = vqxRefusalLabel(this);
  FMessage->hide();
  right->addWidget(FMessage);
  right->addStretch();
  right->addWidget(vqxOkCancelButtons(*this));
  layout->addLayout(right, 2);
  connect(FList, &QListWidget::currentRowChanged, this, &TvqxConnectionsForm::Show);
  connect(add, &QPushButton::clicked, this, &TvqxConnectionsForm::AddConnection);
  connect(change, &QPushButton::clicked, this, &TvqxConnectionsForm::ChangeConnection);
  connect(remove, &QPushButton::clicked, this, &TvqxConnectionsForm::RemoveConnection);
  connect(use, &QPushButton::clicked, this, &TvqxConnectionsForm::UseConnection);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, tr("Database"), {}, tr("Databases (*.sqlite *.sqlite3 *.db);;All files (*)"));
    if (!file.isEmpty()) FDatabase->setText(file);
  });
  // Comes after the connects, so that choosing row 0 already runs Show and fills the fields. An
  // empty list gets -1, no current row.
  Fill(FWorking.Items().empty() ? -1 : 0);
  resize(620, 320);
}

void TvqxConnectionsForm::Fill(int current) {
  FList->clear();
  for (const TvqxConnection& c : FWorking.Items()) FList->addItem(Q(c.Name));
  FList->setCurrentRow(current);
}

// With no current row the signal carries -1, as with an emptied list; the fields then keep their
// text.
void TvqxConnectionsForm::Show(int row) {
  if (row < 0 || static_cast<size_t>(row) >= FWorking.Items().size()) return;
  const TvqxConnection& c = FWorking.Items()[static_cast<size_t>(row)];
  FName->setText(Q(c.Name));
  FDatabase->setText(Q(c.Database));
  FParams->setPlainText(Q(c.Params.JoinedText()));
}

// The parameters make the round trip as one text: Show writes JoinedText, SetText takes the lines
// apart again.
TvqxConnection TvqxConnectionsForm::FromFields() const {
  TvqxConnection c{FName->text().toStdString(), FDatabase->text().trimmed().toStdString(), {}};
  c.Params.SetText(FParams->toPlainText().toStdString());
  return c;
}

// An empty reason hides the label, so passing on each result also clears an earlier refusal.
void TvqxConnectionsForm::Refuse(const std::string& why) {
  FMessage->setText(Q(why));
  FMessage->setVisible(!why.empty());
}

// Only a successful Put refills the list; after a refusal the typed fields stay as they are, ready
// to be corrected.
void TvqxConnectionsForm::AddConnection() {
  const std::string why = FWorking.Put(FromFields());
  Refuse(why);
  if (why.empty()) Fill(static_cast<int>(FWorking.Items().size()) - 1);
}

void TvqxConnectionsForm::ChangeConnection() {
  const int row = FList->currentRow();
  if (row < 0) return;
  // The row tells Put which entry to replace. FromFields has to run before Fill, since choosing a
  // row overwrites the fields.
  const std::string why = FWorking.Put(FromFields(), row);
  Refuse(why);
  if (why.empty()) Fill(row);
}

void TvqxConnectionsForm::RemoveConnection() {
  const int row = FList->currentRow();
  if (row < 0) return;
  FWorking.Remove(static_cast<size_t>(row));
  // Keeps the same position, or the new last row when the last one went: removing row 2 of three
  // gives min(2, 1) = 1. Removing the only entry gives min(0, -1) = -1; the cast to int comes
  // before the subtraction because an unsigned 0 - 1 would wrap.
  Fill(std::min(row, static_cast<int>(FWorking.Items().size()) - 1));
}

bool TvqxConnectionsForm::UseConnection() {
  QListWidgetItem* item = FList->currentItem();
  if (!item) return false;
  // ApplyTo stands before `|| any`, so it runs for each matching component; the other way round,
  // the first success would skip the rest. The connection is looked up by the name in the list,
  // not by what is typed in the Name field.
  bool any = false;
  for (TvqxComponent* c : FSession.SelectedObjects())
    if (auto* database = dynamic_cast<TvqxCustomDatabase*>(c); database && !c->Restrictions().Contains(rfDontModify))
      any = FWorking.ApplyTo(item->text().toStdString(), *database) || any;
  Refuse(any ? std::string() : "Select the database components to give the connection first");
  if (any) FSession.SetModified(true);
  return any;
}

// The one place the caller's connections are written; closing the dialog any other way leaves them
// as they were.
void TvqxConnectionsForm::accept() {
  FTarget = FWorking;
  QDialog::accept();
}

}  // namespace vqx
