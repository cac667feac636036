#pragma once
// The DB cross-tab editor's model: the data set, the fields (or expressions) of the row,
// column and cell levels, each cell's function and each header level's sort, written back to
// the object as one change of the design session.

#include <string>
#include <vector>

#include "objects/crosstab/vqxCrossMatrix.h"

namespace vqx {

class TvqxDBCrossView;
class TvqxDesignSession;
class TvqxReport;

struct TvqxCrossLevel {
  std::string Field;
  TvqxCrossFunction Function = cfSum;     // cells
  TvqxCrossSortOrder Sort = soAscending;  // rows and columns
};

class TvqxDBCrossEditor {
public:
  explicit TvqxDBCrossEditor(const TvqxDBCrossView& view);

  // What keeps the settings from making a cross-tab; empty when they do.
  std::string Check() const;
  // Writes the settings and commits them; false (nothing written) while Check finds a fault.
  bool Apply(TvqxDesignSession& session, TvqxDBCrossView& view) const;
  // The fields of the chosen data set (none when it has none or cannot list them).
  std::vector<std::string> Fields(const TvqxReport& report) const;

  std::string DataSet;  // the data set's name in the report
  std::vector<TvqxCrossLevel> Rows, Columns, Cells;
};

}  // namespace vqx
