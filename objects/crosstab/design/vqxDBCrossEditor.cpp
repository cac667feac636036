/*
 * Holds an editable copy of a DB cross-tab's data set and levels, apart from the object itself.
 * The constructor reads the object, the caller then changes the public lists, and Apply writes
 * everything back once Check finds no fault. Dropping the editor without Apply leaves the object
 * untouched.
 */
#include "objects/crosstab/design/vqxDBCrossEditor.h"

#include <exception>

#include "base/vqxStringList.h"
#include "designer/core/vqxDesignSession.h"
#include "objects/crosstab/vqxCross.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

constexpr size_t kMaxLevels = 64;  // the object keeps no more

// Function and sort are filled with defaults here; the constructor then replaces the one that
// matters for each kind of level.
std::vector<TvqxCrossLevel> Levels(const StringList& fields) {
  std::vector<TvqxCrossLevel> levels;
  for (const std::string& f : fields) levels.push_back({f, cfSum, soAscending});
  return levels;
}

StringList FieldsOf(const std::vector<TvqxCrossLevel>& levels) {
  StringList lines;
  for (const TvqxCrossLevel& l : levels) lines.Add(l.Field);
  return lines;
}

}  // namespace

TvqxDBCrossEditor::TvqxDBCrossEditor(const TvqxDBCrossView& view)
    : Rows(Levels(view.GetRowFields())), Columns(Levels(view.GetColumnFields())), Cells(Levels(view.GetCellFields())) {
  // The report's own name for the data set is preferred, since Apply looks it up by that name. The
  // name stored in the view serves when there is no report, no data set or no entry for it.
  if (const TvqxReport* report = view.Report(); report && view.DataSet()) {
    if (const TvqxDataSetItem* item = report->DataSets().Find(view.DataSet())) DataSet = item->DataSetName();
  }
  if (DataSet.empty()) DataSet = view.DataSetName();
  for (size_t i = 0; i < Rows.size(); ++i) Rows[i].Sort = view.RowSort(static_cast<int>(i));
  for (size_t i = 0; i < Columns.size(); ++i) Columns[i].Sort = view.ColumnSort(static_cast<int>(i));
  for (size_t i = 0; i < Cells.size(); ++i) Cells[i].Function = view.CellFunctions(static_cast<int>(i));
}

// Returns the first fault found, in the order of the tests. Rows and columns may be empty, cells
// may not; 64 levels of a kind pass and 65 do not.
std::string TvqxDBCrossEditor::Check() const {
  if (DataSet.empty()) return "Choose the data set the cross-tab is filled from";
  if (Cells.empty()) return "Add a cell field";
  if (Rows.size() > kMaxLevels || Columns.size() > kMaxLevels || Cells.size() > kMaxLevels)
    return "A cross-tab has at most 64 levels of each kind";
  for (const auto* levels : {&Rows, &Columns, &Cells})
    for (const TvqxCrossLevel& l : *levels)
      if (l.Field.empty()) return "A level has no field";
  return {};
}

bool TvqxDBCrossEditor::Apply(TvqxDesignSession& session, TvqxDBCrossView& view) const {
  if (!Check().empty()) return false;
  TvqxReport* report = view.Report();
  view.SetDataSet(report ? report->GetDataset(DataSet) : nullptr);
  // A name the report cannot resolve is still kept as a name, so the setting is not lost.
  if (!view.DataSet()) view.SetDataSetName(DataSet);
  // The level counts are set first, then the fields, and last the sorts and functions, which are
  // addressed by level number.
  view.SetRowLevels(static_cast<std::int32_t>(Rows.size()));
  view.SetColumnLevels(static_cast<std::int32_t>(Columns.size()));
  view.SetCellLevels(static_cast<std::int32_t>(Cells.size()));
  view.SetRowFields(FieldsOf(Rows));
  view.SetColumnFields(FieldsOf(Columns));
  view.SetCellFields(FieldsOf(Cells));
  for (size_t i = 0; i < Rows.size(); ++i) view.SetRowSort(static_cast<int>(i), Rows[i].Sort);
  for (size_t i = 0; i < Columns.size(); ++i) view.SetColumnSort(static_cast<int>(i), Columns[i].Sort);
  for (size_t i = 0; i < Cells.size(); ++i) view.SetCellFunctions(static_cast<int>(i), Cells[i].Function);
  session.SetModified(true);
  return true;
}

// An unknown data set gives an empty list, the same answer as one that fails to open.
std::vector<std::string> TvqxDBCrossEditor::Fields(const TvqxReport& report) const {
  TvqxDataSet* ds = report.GetDataset(DataSet);
  if (!ds) return {};
  StringList fields;
  try {
    ds->GetFieldList(fields);
  } catch (const std::exception&) {
    return {};  // a data set that cannot open lists nothing; the user may still type expressions
  }
  return {fields.begin(), fields.end()};
}

}  // namespace vqx
