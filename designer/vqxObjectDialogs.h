#pragma once
// The edit dialogs of object families beyond the designer's own: a family registers the
// dialog its objects open on "Edit..." (or a double click), and the designer asks here first.

#include <QDialog>
#include <functional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vqx {

class ClassInfo;
class TvqxComponent;
class TvqxDesignSession;

// Shows the dialog for `object`; true when it changed the object (and committed the change).
using TvqxObjectDialog = std::function<bool(TvqxDesignSession& session, TvqxComponent& object, QWidget* parent)>;

// A later registration for the same class replaces the earlier one.
void vqxRegisterObjectDialog(const ClassInfo& cls, TvqxObjectDialog dialog);
// The dialog of the most specific registered class `object` inherits from; null for none.
const TvqxObjectDialog* vqxFindObjectDialog(const TvqxComponent& object);

// The usual case: a `Dialog(session, object, parent)` over objects of class `Object` that
// commits its change on OK.
template <class Object, class Dialog>
void vqxRegisterObjectDialogOf() {
  vqxRegisterObjectDialog(Object::StaticClass(), [](TvqxDesignSession& session, TvqxComponent& c, QWidget* parent) {
    auto* object = dynamic_cast<Object*>(&c);
    if (!object) return false;
    Dialog dialog(session, *object, parent);
    return dialog.exec() == QDialog::Accepted;
  });
}

// OK and Cancel at the bottom of a dialog, wired to accept and reject.
QDialogButtonBox* vqxOkCancelButtons(QDialog& dialog);

// The line under a dialog's controls that says why its settings are refused.
QLabel* vqxRefusalLabel(QWidget* parent);
// Shows `why` there (hidden when empty) and lets OK through only when it is empty.
void vqxShowRefusal(QLabel& label, QPushButton& ok, const std::string& why);

}  // namespace vqx
