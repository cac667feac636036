#pragma once
// The designer's two tree tool windows: the data tree (data sets and fields, variables,
// functions, classes) and the report tree (pages, bands and objects).

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vqx {

class TvqxComponent;
class TvqxReport;
struct TvqxTreeNode;

class TvqxDataTreeForm : public QWidget {
  Q_OBJECT
public:
  explicit TvqxDataTreeForm(QWidget* parent = nullptr);
  void Reload(const TvqxReport& report);
  QTabWidget* Tabs() const noexcept { return FTabs; }
  QTreeWidget* Tree(int tab) const;

signals:
  // An item was double-clicked: the text it inserts.
  void InsertRequested(const QString& text);

private:
  QTabWidget* FTabs;
  QLabel* FDescription;
};

class TvqxReportTreeForm : public QWidget {
  Q_OBJECT
public:
  explicit TvqxReportTreeForm(QWidget* parent = nullptr);
  void Reload(const TvqxReport& report);
  // Marks the nodes of the selected objects.
  void ShowSelection(const std::vector<TvqxComponent*>& selected);
  QTreeWidget* Tree() const noexcept { return FTree; }

signals:
  // A node was chosen: the object's name (empty for the report).
  void ObjectChosen(const QString& name);

private:
  QTreeWidget* FTree;
  std::string FShown;  // the tree shown, as text: an unchanged tree is not built again
  bool FUpdating = false;
};

// Fills `tree` with `node`'s children; each item keeps its node's insertion text (user role)
// and object (user role + 1).
void vqxFillTree(QTreeWidget& tree, const TvqxTreeNode& node, bool expand);

}  // namespace vqx
