#pragma once
// The object inspector: the objects box, the "Properties" and "Events" tabs, the grid of
// property rows with their in-line editors (text, value list, the "..." dialog), and the hint
// below. The rows and what they write come from the property editors of the designer's core.

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designer/core/vqxPropertyEditors.h"

class QComboBox;
class QLabel;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vqx {

class TvqxComponent;
class TvqxDesignSession;

class TvqxObjectInspector : public QWidget {
  Q_OBJECT
public:
  explicit TvqxObjectInspector(TvqxDesignSession& session, QWidget* parent = nullptr);
  ~TvqxObjectInspector() override;

  // Rebuilds the rows for the session's selection, keeping the current row by name.
  void Inspect();
  // Forgets every row (the objects are about to be freed).
  void Clear();
  // Reads every value again (another window changed them).
  void UpdateProperties();
  // The objects box: every object of the page.
  void UpdateObjects();

  QTreeWidget& Grid() const noexcept { return *FGrid; }
  QTabBar& Tabs() const noexcept { return *FTabs; }
  QComboBox& ObjectsBox() const noexcept { return *FObjects; }
  QLabel& Hint() const noexcept { return *FHint; }
  // The row of a property name on the current tab (top level), or null.
  QTreeWidgetItem* Row(const QString& name) const;
  // What typing `text` into a row and pressing Enter does; false when the value was refused.
  bool Apply(QTreeWidgetItem* row, const QString& text);
  // A double click on a row's value: the editor's Edit (the next value, or its dialog).
  void EditRow(QTreeWidgetItem* row);

signals:
  void ObjectChosen(const QString& name);

private:
  TvqxPropertyEditor* EditorOf(const QTreeWidgetItem* item) const;
  void Fill();
  void AddRow(QTreeWidgetItem* parent, TvqxPropertyEditor& editor);
  void Refresh(QTreeWidgetItem* item);
  void ShowHint(QTreeWidgetItem* item);
  bool RunDialog(TvqxPropertyEditor& editor);
  void Modified();

  TvqxDesignSession& FSession;
  QComboBox* FObjects;
  QTabBar* FTabs;
  QTreeWidget* FGrid;
  QLabel* FHint;
  std::vector<TvqxPropertyRow> FRows;
  std::vector<std::unique_ptr<TvqxPropertyEditor>> FSubEditors;
  std::map<const QTreeWidgetItem*, TvqxPropertyEditor*> FEditors;
  std::string FLastRow;
  bool FUpdating = false;
};

}  // namespace vqx
