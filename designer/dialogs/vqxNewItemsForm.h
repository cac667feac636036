#pragma once
// "New Items": the registered wizards (a new report, page or dialog page) and the templates a
// report may start from. OK or a double click starts the chosen one.

#include <QDialog>
#include <string>

class QLabel;
class QListWidget;
class QTabWidget;

namespace vqx {

class TvqxDesignSession;

class TvqxNewItemsForm : public QDialog {
  Q_OBJECT
public:
  explicit TvqxNewItemsForm(QWidget* parent = nullptr);
  QTabWidget& Tabs() const noexcept { return *FTabs; }
  QListWidget& Items() const noexcept { return *FItems; }
  QListWidget& Templates() const noexcept { return *FTemplates; }
  // What was chosen: a wizard's name, or a template file (empty when nothing).
  std::string ChosenWizard() const;
  std::string ChosenTemplate() const;

private:
  QTabWidget* FTabs;
  QListWidget* FItems;
  QListWidget* FTemplates;
  QLabel* FDescription;
};

// Shows the dialog and runs what was chosen; true when the report changed.
bool vqxRunNewItems(TvqxDesignSession& session, QWidget* parent);

}  // namespace vqx
