#pragma once
// What the data set dialogs edit, apart from their windows: field aliases as one row per field,
// the pairs of a master-detail link, and a query's parameters as rows of text.

#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"

namespace vqx {

class TvqxCustomDBDataSet;
class TvqxCustomQuery;
class TvqxDataSet;

// One field of a data set: the name the database knows, the name the report uses, and whether
// the report sees it.
struct TvqxAliasRow {
  std::string Field, Alias;
  bool Visible = true;
  bool operator==(const TvqxAliasRow&) const = default;
};
// The rows of `aliases` ("Field=Alias", "-Field=Alias" hidden) in their order, then the
// database fields no line names, visible under their own names when there are no lines at
// all (every field is shown then) and hidden otherwise (a list of lines shows only its own).
std::vector<TvqxAliasRow> vqxAliasRows(const StringList& aliases, const std::vector<std::string>& databaseFields);
// The lines for `rows`; none when every row shows its field under its own name.
StringList vqxAliasLines(const std::vector<TvqxAliasRow>& rows);
// The names the database gives the data set's fields (none without a database data set, or
// when it cannot be read).
std::vector<std::string> vqxDatabaseFieldNames(TvqxCustomDBDataSet& dataSet);

// One pair of a master-detail link: the detail's field and the master's.
struct TvqxFieldLink {
  std::string Detail, Master;
  bool operator==(const TvqxFieldLink&) const = default;
};
// "Detail=Master;Detail2=Master2"; empty parts are skipped, blanks around names dropped.
std::vector<TvqxFieldLink> vqxParseFieldLinks(std::string_view text);
std::string vqxFieldLinksText(const std::vector<TvqxFieldLink>& links);
// The field names the report uses for `dataSet` (its visible names).
std::vector<std::string> vqxReportFieldNames(TvqxDataSet& dataSet);

// One parameter of a query as the parameters editor shows it.
struct TvqxParamRow {
  std::string Name, DataType, Expression;
  bool operator==(const TvqxParamRow&) const = default;
};
std::vector<TvqxParamRow> vqxParamRows(TvqxCustomQuery& query);
// The names of the parameter types.
std::vector<std::string> vqxParamTypeNames();
// Writes the rows back to the parameters they were read from; an unknown type name is refused
// with a message naming the parameter, and nothing is written then. Answers the message
// (empty when written).
std::string vqxApplyParamRows(TvqxCustomQuery& query, const std::vector<TvqxParamRow>& rows);

}  // namespace vqx
