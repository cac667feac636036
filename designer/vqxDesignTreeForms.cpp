/*
 * Turns the designer's node trees into QTreeWidget items and turns clicks, double clicks and drags
 * on them into signals or MIME data. AddChildren copies each node into an item whose data roles
 * hold plain strings, so the handlers read the item and do not go back to the node. The data form
 * refills its first two tabs on each Reload and the other two while they are empty. The report
 * form compares a text outline first and rebuilds on a difference, with FUpdating silencing its
 * click handler meanwhile.
 */
#include "designer/vqxDesignTreeForms.h"

#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "designer/core/vqxDesignTrees.h"
#include "designer/vqxDesignPageView.h"
#include "designer/core/vqxDesignRegistry.h"
#include "preview/vqxIcons.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"

namespace vqx {
namespace {

// The header promises this role and the next to callers of vqxFillTree as user role and user role
// + 1, so their values cannot be moved freely.
constexpr int kInsertRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kDescriptionRole = Qt::UserRole + 2;
constexpr int kDropRole = Qt::UserRole + 3;  // "alias\tfield\tcaption" of a draggable item

// The data and variables trees: their items drag onto the page as fields.
class FieldTree final : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;

protected:
  QStringList mimeTypes() const override { return {kvqxFieldsMimeType}; }
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    QString lines;
    // An extended selection may mix fields with folders; items without drop text are passed over,
    // the others give one line each.
    for (const QTreeWidgetItem* item : items) {
      const QString drop = item->data(0, kDropRole).toString();
      if (!drop.isEmpty()) lines += drop + "\n";
    }
    // With no data to offer, Qt's item view does not start the drag at all.
    if (lines.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kvqxFieldsMimeType, lines.toUtf8());
    return data;
  }
};

// For a palette object the result points into that item's own string, so use it at once, as
// AddChildren does. The tests on an object run from the general kinds to the palette; the first
// that fits decides.
const char* IconOf(const TvqxTreeNode& n) {
  switch (n.Kind) {
    case TvqxTreeKind::DataSet:
      return "data";
    case TvqxTreeKind::Field:
      return "field";
    case TvqxTreeKind::Variable:
    case TvqxTreeKind::SystemVariable:
      return "variable";
    case TvqxTreeKind::Function:
      return "function";
    case TvqxTreeKind::Class:
    case TvqxTreeKind::Property:
      return "class";
    case TvqxTreeKind::Object:
      if (!n.Object) return "report";
      if (n.Object->AsReport()) return "report";
      if (n.Object->AsPage()) return "newpage";
      if (n.Object->IsBand()) return "band";
      if (dynamic_cast<TvqxCustomMemoView*>(n.Object)) return "memo";
      if (dynamic_cast<TvqxPictureView*>(n.Object)) return "picture";
      // Objects of the palette show the icon they are inserted with.
      for (const TvqxObjectItem& item : vqxPaletteObjects())
        if (item.Class && n.Object->ClassType().Name() == item.Class->Name() && vqxHasIcon(item.Icon))
          return item.Icon.c_str();
      return "object";
    // A folder leaves the switch and takes the icon at the end.
    case TvqxTreeKind::Folder:
      break;
  }
  return "open";
}

// Several fields can travel in one drag, hence the extended selection for draggable trees. Uniform
// row heights spare Qt from measuring each row, which holds while each row is one line of text
// with the same icon size.
QTreeWidget* NewTree(QWidget* parent, bool fields = false) {
  auto* tree = fields ? new FieldTree(parent) : new QTreeWidget(parent);
  if (fields) {
    tree->setDragEnabled(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);
  tree->setIconSize(QSize(16, 16));
  return tree;
}

// Shows the children of the node, not the node itself, and recurses with the new item as parent. A
// null parent means top level.
void AddChildren(QTreeWidgetItem* parent, QTreeWidget& tree, const TvqxTreeNode& node) {
  for (const TvqxTreeNode& child : node.Children) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, QString::fromStdString(child.Text));
    item->setIcon(0, vqxIcon(IconOf(child)));
    item->setData(0, kInsertRole, QString::fromStdString(child.Insert));
    // Objects are held by name: an undo step reads the report anew behind the tree's back.
    if (child.Object) item->setData(0, kObjectRole, QString::fromStdString(child.Object->Name()));
    item->setData(0, kDescriptionRole, QString::fromStdString(child.Description));
    // A field "Total" of data set "Orders" becomes "Orders\tTotal\tTotal"; a variable "Page"
    // becomes "\tPage\t", with alias and caption left empty. Other kinds get no drop text and so
    // cannot be dragged onto the page.
    if (child.Kind == TvqxTreeKind::DataSet || child.Kind == TvqxTreeKind::Field)
      item->setData(0, kDropRole, QString::fromStdString((child.Kind == TvqxTreeKind::DataSet ? child.Text : child.DataSet) +
                                                         "\t" + child.Field + "\t" + child.Field));
    else if (child.Kind == TvqxTreeKind::Variable || child.Kind == TvqxTreeKind::SystemVariable)
      item->setData(0, kDropRole, QString::fromStdString("\t" + child.Text + "\t"));
    AddChildren(item, tree, child);
  }
}

}  // namespace

// Clearing deletes the old items, so pointers to them must not be kept over a call. Expanding
// comes last because it acts on the items that exist by then.
void vqxFillTree(QTreeWidget& tree, const TvqxTreeNode& node, bool expand) {
  tree.clear();
  AddChildren(nullptr, tree, node);
  if (expand) tree.expandAll();
}

TvqxDataTreeForm::TvqxDataTreeForm(QWidget* parent)
    : QWidget(parent), FTabs(new QTabWidget(this)), FDescription(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTabs, 1);
  layout->addWidget(FDescription);
  FDescription->setWordWrap(true);
  FDescription->setContentsMargins(4, 2, 4, 4);
  int tab = 0;
  for (const char* caption : {"Data", "Variables", "Functions", "Classes"}) {
    // Tabs 0 and 1, data and variables, get the draggable tree; functions and classes get a plain
    // one.
    QTreeWidget* tree = NewTree(FTabs, tab++ < 2);
    FTabs->addTab(tree, caption);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
      const QString text = item->data(0, kInsertRole).toString();
      if (!text.isEmpty()) emit InsertRequested(text);
    });
    // Qt passes a null item when the tree is emptied, which clears the description.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
      FDescription->setText(item ? item->data(0, kDescriptionRole).toString() : QString());
    });
  }
}

// The cast holds because the constructor puts nothing but trees into the tabs; valid numbers are 0
// to 3.
QTreeWidget* TvqxDataTreeForm::Tree(int tab) const { return static_cast<QTreeWidget*>(FTabs->widget(tab)); }

void TvqxDataTreeForm::Reload(const TvqxReport& report) {
  vqxFillTree(*Tree(0), vqxDataTreeData(report), true);
  if (Tree(0)->topLevelItemCount() == 0) {
    auto* none = new QTreeWidgetItem(Tree(0));
    none->setText(0, tr("No data sets"));
    // Without flags the placeholder can be neither selected nor dragged. The next fill clears it
    // with the rest.
    none->setFlags(Qt::NoItemFlags);
  }
  vqxFillTree(*Tree(1), vqxDataTreeVariables(report), true);
  // The script engine's catalogue does not change while the window is open.
  if (Tree(2)->topLevelItemCount() == 0) vqxFillTree(*Tree(2), vqxDataTreeFunctions(), false);
  if (Tree(3)->topLevelItemCount() == 0) vqxFillTree(*Tree(3), vqxDataTreeClasses(), false);
}

TvqxReportTreeForm::TvqxReportTreeForm(QWidget* parent) : QWidget(parent), FTree(NewTree(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTree);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (FUpdating) return;
    // The root carries an empty but valid name, which stands for the report; an item without an
    // object has no value in this role and sends nothing.
    const QVariant name = item->data(0, kObjectRole);
    if (name.isValid()) emit ObjectChosen(name.toString());
  });
}

namespace {

// The tree as text, one line per node with its depth: what the widget would show.
void Outline(const TvqxTreeNode& node, int depth, std::string& out) {
  // The leading spaces make depth part of the comparison: a "Page" with child "Memo" gives "Page\n
  // Memo\n", so a node that moves to another level changes the text though its name stays.
  out.append(static_cast<size_t>(depth), ' ').append(node.Text).append(1, '\n');
  for (const TvqxTreeNode& child : node.Children) Outline(child, depth + 1, out);
}

}  // namespace

void TvqxReportTreeForm::Reload(const TvqxReport& report) {
  const TvqxTreeNode tree = vqxReportTree(report);
  std::string shown;
  Outline(tree, 0, shown);
  // Most changes touch properties only; rebuilding thousands of items for them is wasted.
  if (shown == FShown) return;
  FShown = std::move(shown);
  FUpdating = true;
  FTree->clear();
  auto* root = new QTreeWidgetItem(FTree);
  root->setText(0, QString::fromStdString(tree.Text));
  root->setIcon(0, vqxIcon("report"));
  root->setData(0, kObjectRole, QString());
  AddChildren(root, *FTree, tree);
  FTree->expandAll();
  FUpdating = false;
}

// Matches by name, as the items hold no pointers. A component without a name marks nothing, which
// keeps it from matching the root's empty name.
void TvqxReportTreeForm::ShowSelection(const std::vector<TvqxComponent*>& selected) {
  FUpdating = true;
  std::function<void(QTreeWidgetItem*)> mark = [&](QTreeWidgetItem* item) {
    const QVariant name = item->data(0, kObjectRole);
    bool on = false;
    for (const TvqxComponent* c : selected)
      on = on || (name.isValid() && !c->Name().empty() && name.toString().toStdString() == c->Name());
    item->setSelected(on);
    for (int i = 0; i < item->childCount(); ++i) mark(item->child(i));
  };
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) mark(FTree->topLevelItem(i));
  FUpdating = false;
}

}  // namespace vqx
