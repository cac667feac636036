/*
 * Builds the designer's trees as plain values: each builder walks the report or the script
 * engine's global unit and returns a root node that owns its texts and children. The text an item
 * inserts is worked out while its node is built, with helpers for fields and functions. Report
 * tree nodes also keep raw pointers to the report's own objects, so that tree must be built anew
 * once objects are deleted.
 */
#include "designer/core/vqxDesignTrees.h"

#include <algorithm>
#include <map>

#include "base/vqxStringList.h"
#include "designer/core/vqxDesigner.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxVariables.h"
#include "report/vqxView.h"
#include "script/zq_iclasses.h"
#include "script/zq_iinterpreter.h"
#include "script/zq_irtti.h"

namespace vqx {
namespace {

// The system variables the tree offers, in its order.
constexpr std::string_view kSystemVariables[] = {"Date",  "Time",  "Page",       "Page#",    "TotalPages", "TotalPages#",
                                                 "Line",  "Line#", "CopyName#",  "TableRow", "TableColumn"};

TvqxTreeNode Folder(std::string text) {
  TvqxTreeNode n;
  n.Text = std::move(text);
  return n;
}

// Recurses through Objects(), so one call on a page yields its whole subtree in the same order. An
// unnamed object shows its class name instead, and the node borrows the object without owning it.
TvqxTreeNode ObjectNode(TvqxComponent& c) {
  TvqxTreeNode n;
  n.Text = c.Name().empty() ? std::string(c.ClassName()) : c.Name();
  n.Kind = TvqxTreeKind::Object;
  n.Object = &c;
  for (TvqxComponent* child : c.Objects()) n.Children.push_back(ObjectNode(*child));
  return n;
}

}  // namespace

std::string vqxFieldInsertText(std::string_view alias, std::string_view field) {
  return "<" + std::string(alias) + ".\"" + std::string(field) + "\">";
}

std::string vqxFunctionInsertText(std::string_view declaration) {
  // Skip the leading keyword ("function", "procedure").
  std::string_view d = declaration;
  if (const size_t space = d.find(' '); space != std::string_view::npos) d.remove_prefix(space + 1);
  const size_t open = d.find('(');
  const size_t colon = d.find(':');
  // A colon ahead of the first parenthesis belongs to the result type, so there are no parameters
  // and the bare name is inserted without parentheses.
  if (open == std::string_view::npos || (colon != std::string_view::npos && colon < open)) {
    // npos is the largest size_t, so min takes whichever of ':' and ';' comes first, or the whole
    // rest when neither is there: "Date: TDateTime" gives "Date".
    std::string_view name = d.substr(0, std::min(colon, d.find(';')));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
  }
  const size_t close = d.find(')', open);
  const std::string_view params = d.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  // Each "a, b: T" group names as many parameters as it has names.
  size_t count = 0;
  size_t from = 0;
  // An empty list still gets one pass, whose blank group counts nothing. After the last group
  // `from` is one past the size, which ends the loop.
  while (from <= params.size()) {
    size_t end = params.find(';', from);
    if (end == std::string_view::npos) end = params.size();
    std::string_view group = params.substr(from, end - from);
    group = group.substr(0, group.find(':'));
    if (group.find_first_not_of(" ") != std::string_view::npos)
      count += 1 + static_cast<size_t>(std::count(group.begin(), group.end(), ','));
    from = end + 1;
  }
  // For "S: String; Index, Count: Integer" the groups give 1 + 2 = 3 names, hence two commas:
  // "Copy(,,)". The test on count keeps the unsigned subtraction from wrapping at zero.
  return std::string(d.substr(0, open)) + "(" + std::string(count > 1 ? count - 1 : 0, ',') + ")";
}

TvqxTreeNode vqxDataTreeData(const TvqxReport& report) {
  TvqxTreeNode root = Folder("Data");
  const TvqxReportDataSets& list = report.DataSets();
  for (size_t i = 0; i < list.Count(); ++i) {
    TvqxDataSet* ds = list[i].DataSet();
    if (!ds) continue;
    TvqxTreeNode set;
    set.Text = report.GetAlias(ds);
    set.Kind = TvqxTreeKind::DataSet;
    StringList fields;
    try {
      ds->GetFieldList(fields);
    } catch (const std::exception&) {
      // A data set that cannot list its fields now (its file is missing) shows none.
    }
    for (const std::string& f : fields) {
      TvqxTreeNode field;
      field.Text = f;
      field.Kind = TvqxTreeKind::Field;
      // Uses the alias the report gives the data set, the same text the parent node shows. The
      // fields need set.Text, so the set is moved into the root only after this loop.
      field.Insert = vqxFieldInsertText(set.Text, f);
      field.DataSet = set.Text;
      field.Field = f;
      set.Children.push_back(std::move(field));
    }
    root.Children.push_back(std::move(set));
  }
  return root;
}

TvqxTreeNode vqxDataTreeVariables(const TvqxReport& report) {
  TvqxTreeNode root = Folder("Variables");
  const TvqxVariables& vars = report.Variables();
  for (size_t i = 0; i < vars.Count(); ++i) {
    TvqxTreeNode v;
    v.Text = vars[i].Name;
    v.Kind = TvqxTreeKind::Variable;
    v.Insert = "<" + vars[i].Name + ">";
    root.Children.push_back(std::move(v));
  }
  TvqxTreeNode system = Folder("System variables");
  for (std::string_view name : kSystemVariables) {
    TvqxTreeNode v;
    v.Text = std::string(name);
    v.Kind = TvqxTreeKind::SystemVariable;
    v.Insert = v.Text;
    system.Children.push_back(std::move(v));
  }
  root.Children.push_back(std::move(system));
  return root;
}

TvqxTreeNode vqxDataTreeFunctions() {
  // The map gathers functions under their category and yields the categories sorted by name;
  // within one, functions keep the order of the unit.
  std::map<std::string, TvqxTreeNode> byCategory;
  TzqScript& unit = zqGlobalUnit();
  for (size_t i = 0; i < unit.Count(); ++i) {
    auto* m = dynamic_cast<TzqMethodHelper*>(&unit.Items(i));
    // Leaves out unit items that are not methods, methods tied to a class, and those without a
    // declaration to show.
    if (!m || m->ClassRef || m->Syntax.empty()) continue;
    TvqxTreeNode f;
    f.Text = m->Syntax;
    f.Kind = TvqxTreeKind::Function;
    f.Insert = vqxFunctionInsertText(m->Syntax);
    f.Description = m->Description;
    const std::string category = m->Category.empty() ? "Other" : m->Category;
    // try_emplace makes the folder for the first function of a category and leaves an existing
    // one, with its children, untouched.
    auto [it, added] = byCategory.try_emplace(category, Folder(category));
    it->second.Children.push_back(std::move(f));
  }
  TvqxTreeNode root = Folder("Functions");
  for (auto& [name, node] : byCategory) root.Children.push_back(std::move(node));
  return root;
}

TvqxTreeNode vqxDataTreeClasses() {
  TvqxTreeNode root = Folder("Classes");
  TzqScript& unit = zqGlobalUnit();
  for (size_t i = 0; i < unit.Count(); ++i) {
    auto* cls = dynamic_cast<TzqClassVariable*>(&unit.Items(i));
    if (!cls) continue;
    TvqxTreeNode n;
    n.Text = cls->Name;
    n.Kind = TvqxTreeKind::Class;
    n.Insert = n.Text;
    root.Children.push_back(std::move(n));
  }
  std::sort(root.Children.begin(), root.Children.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
  return root;
}

TvqxTreeNode vqxReportTree(const TvqxReport& report) {
  TvqxTreeNode root = Folder("Report");
  root.Kind = TvqxTreeKind::Object;
  // The node's pointer is not const, so the cast is needed although the report arrives as const;
  // nothing here changes it.
  root.Object = const_cast<TvqxReport*>(&report);
  const bool showData = vqxDesignerAllows(drDontEditInternalDatasets);
  for (size_t i = 0; i < report.PagesCount(); ++i) {
    TvqxPage* page = report.Pages(i);
    if (!page) continue;
    if (dynamic_cast<TvqxDataPage*>(page)) {
      if (!showData) continue;
      TvqxTreeNode data = ObjectNode(*page);
      // Keeps only the dialog components directly on the data page; whatever else sits there is
      // left out along with its subtree.
      std::erase_if(data.Children, [](const TvqxTreeNode& n) { return !dynamic_cast<TvqxDialogComponent*>(n.Object); });
      root.Children.push_back(std::move(data));
      continue;
    }
    root.Children.push_back(ObjectNode(*page));
  }
  return root;
}

}  // namespace vqx
