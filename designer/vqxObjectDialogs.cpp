/*
 * Keeps one list of edit dialogs by class, searched for the closest match to an object, and
 * supplies the buttons and refusal line that such dialogs share.
 */
#include "designer/vqxObjectDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "base/vqxReflection.h"
#include "report/vqxComponent.h"

namespace vqx {
namespace {

struct Entry {
  const ClassInfo* Class;
  TvqxObjectDialog Dialog;
};

// Created on first use, so registrations made during static initialization find a constructed
// list.
std::vector<Entry>& Dialogs() {
  static std::vector<Entry> dialogs;
  return dialogs;
}

}  // namespace

void vqxRegisterObjectDialog(const ClassInfo& cls, TvqxObjectDialog dialog) {
  for (Entry& e : Dialogs())
    if (e.Class == &cls) {
      e.Dialog = std::move(dialog);
      return;
    }
  Dialogs().push_back({&cls, std::move(dialog)});
}

// The result points into the list, so a later registration can invalidate it.
const TvqxObjectDialog* vqxFindObjectDialog(const TvqxComponent& object) {
  const Entry* best = nullptr;
  // A match gives way to a more derived one: with dialogs for A and its descendant B, an object of
  // B gets B's in either order of registration.
  for (const Entry& e : Dialogs())
    if (object.InheritsFrom(*e.Class) && (!best || e.Class->InheritsFrom(*best->Class))) best = &e;
  return best ? &best->Dialog : nullptr;
}

QDialogButtonBox* vqxOkCancelButtons(QDialog& dialog) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return box;
}

QLabel* vqxRefusalLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setStyleSheet("color: #b3261e");
  return label;
}

void vqxShowRefusal(QLabel& label, QPushButton& ok, const std::string& why) {
  label.setText(QString::fromStdString(why));
  label.setVisible(!why.empty());
  ok.setEnabled(why.empty());
}

}  // namespace vqx
