/*
 * Builds a two-tab chooser from the registered wizards and the template files, then acts on what
 * was picked. Each list entry carries its key in Qt::UserRole, and its tooltip also feeds the
 * description label. The open tab decides which of ChosenWizard and ChosenTemplate can return
 * something, so at most one of them is non-empty. vqxRunNewItems relies on that when it tries the
 * wizard first and the template second.
 */
#include "designer/dialogs/vqxNewItemsForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxDesignWizards.h"
#include "designer/vqxObjectDialogs.h"
#include "preview/vqxIcons.h"

namespace vqx {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QListWidget* NewList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(32, 32));
  list->setGridSize(QSize(120, 72));
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setWordWrap(true);
  return list;
}

}  // namespace

TvqxNewItemsForm::TvqxNewItemsForm(QWidget* parent)
    : QDialog(parent), FTabs(new QTabWidget(this)), FItems(NewList(this)), FTemplates(NewList(this)) {
  setWindowTitle(tr("New Items"));
  setObjectName("NewItems");
  // Has to come before the loop over vqxWizards, so that the standard wizards are there to be
  // listed.
  vqxRegisterStandardWizards();
  auto* layout = new QVBoxLayout(this);
  FTabs->addTab(FItems, tr("Items"));
  FTabs->addTab(FTemplates, tr("Templates"));
  layout->addWidget(FTabs, 1);
  FDescription = new QLabel(this);
  FDescription->setWordWrap(true);
  layout->addWidget(FDescription);
  layout->addWidget(vqxOkCancelButtons(*this));
  for (const TvqxWizardItem& w : vqxWizards()) {
    auto* item = new QListWidgetItem(vqxIcon(w.Icon), Q(w.Caption), FItems);
    item->setData(Qt::UserRole, Q(w.Name));
    item->setToolTip(Q(w.Description));
  }
  for (const std::string& file : vqxNewItemTemplates()) {
    // completeBaseName drops only the last suffix: "sales.monthly.xyz" is listed as
    // "sales.monthly". The full path stays in the item's data.
    auto* item = new QListWidgetItem(vqxIcon("report"), QFileInfo(Q(file)).completeBaseName(), FTemplates);
    item->setData(Qt::UserRole, Q(file));
    item->setToolTip(Q(file));
  }
  FTabs->setTabEnabled(1, FTemplates->count() > 0);
  FItems->setCurrentRow(0);
  for (QListWidget* list : {FItems, FTemplates}) {
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { FDescription->setText(item ? item->toolTip() : QString()); });
  }
  // The first row was selected before the signals were connected, so its description is set by
  // hand.
  FDescription->setText(FItems->currentItem() ? FItems->currentItem()->toolTip() : QString());
  resize(460, 340);
}

std::string TvqxNewItemsForm::ChosenWizard() const {
  QListWidgetItem* item = FTabs->currentIndex() == 0 ? FItems->currentItem() : nullptr;
  return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

std::string TvqxNewItemsForm::ChosenTemplate() const {
  QListWidgetItem* item = FTabs->currentIndex() == 1 ? FTemplates->currentItem() : nullptr;
  return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

bool vqxRunNewItems(TvqxDesignSession& session, QWidget* parent) {
  TvqxNewItemsForm dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // A wizard without a Run function falls through; on the Items tab the template is then empty and
  // the result is false.
  if (const TvqxWizardItem* w = vqxFindWizard(dialog.ChosenWizard()); w && w->Run) return w->Run(session);
  const std::string file = dialog.ChosenTemplate();
  // The chain stops at the first false: without a file CheckModified isn't called, and when that
  // returns false the file isn't loaded.
  return !file.empty() && session.CheckModified() && session.LoadFile(file);
}

}  // namespace vqx
