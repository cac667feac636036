#pragma once
// The contents of the designer's data tree (data sets and fields, variables, functions,
// classes) and report tree, with the text each data item inserts into a script or an
// expression.

#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class TvqxComponent;
class TvqxReport;

enum class TvqxTreeKind { Folder, DataSet, Field, Variable, SystemVariable, Function, Class, Property, Object };

struct TvqxTreeNode {
  std::string Text;
  TvqxTreeKind Kind = TvqxTreeKind::Folder;
  std::string Insert;       // what double-clicking inserts; empty for folders
  std::string Description;  // shown below the tree
  TvqxComponent* Object = nullptr;  // the report tree's object
  std::string DataSet, Field;       // a field's data set alias and field name (dragging)
  std::vector<TvqxTreeNode> Children;
};

// The data sets of the report with their fields; empty when there are none.
TvqxTreeNode vqxDataTreeData(const TvqxReport& report);
TvqxTreeNode vqxDataTreeVariables(const TvqxReport& report);
// The script engine's functions by category, and its classes with their members.
TvqxTreeNode vqxDataTreeFunctions();
TvqxTreeNode vqxDataTreeClasses();
// "Copy(,,)" for "function Copy(S: String; Index, Count: Integer): String"; "Date" for
// "function Date: TDateTime".
std::string vqxFunctionInsertText(std::string_view declaration);
// "<Alias."Field">".
std::string vqxFieldInsertText(std::string_view alias, std::string_view field);

// "Report" with its pages, bands and objects; the data page only with its components, and
// not at all when internal data sets may not be edited.
TvqxTreeNode vqxReportTree(const TvqxReport& report);

}  // namespace vqx
