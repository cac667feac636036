#pragma once
// The edit dialogs of object families beyond the designer's own: a family registers the
// dialog its objects open on "Edit..." (or a double click), and the designer asks here first.

#include <functional>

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

}  // namespace vqx
