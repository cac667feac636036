/*
 * Converts field aliases, master-detail links and query parameters into plain rows for editing,
 * and back again. Alias rows combine the stored lines with the field names read from the database,
 * and turn back into lines afterwards. Link parsing drops incomplete pairs, so text that is parsed
 * and written again comes out normalised. Parameter rows are matched to the live query by position
 * and name when they are written back.
 */
#include "designer/core/vqxDataSetEditing.h"

#include <algorithm>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "db/vqxDataSet.h"
#include "report/data/vqxCustomQuery.h"
#include "report/data/vqxDBDataset.h"
#include "report/data/vqxQueryParams.h"

namespace vqx {
namespace {

std::string Trimmed(std::string_view s) { return std::string(TrimView(s)); }

bool Names(const std::vector<TvqxAliasRow>& rows, std::string_view field) {
  return std::any_of(rows.begin(), rows.end(), [&](const TvqxAliasRow& r) { return SameText(r.Field, field); });
}

}  // namespace

// With the lines "Id=Number" and "-Note" and the database fields Id, Note and Total, the rows are
// Id shown as Number, Note hidden under its own name, and Total hidden because lines exist.
std::vector<TvqxAliasRow> vqxAliasRows(const StringList& aliases, const std::vector<std::string>& databaseFields) {
  std::vector<TvqxAliasRow> rows;
  for (const std::string& line : aliases) {
    const size_t eq = line.find('=');
    // Without a '=' eq is npos, and substr then takes the whole line as the field.
    std::string field = Trimmed(std::string_view(line).substr(0, eq));
    const bool hidden = field.starts_with('-');
    if (hidden) field = Trimmed(std::string_view(field).substr(1));
    // The first line for a field wins; a later one for the same field is dropped.
    if (field.empty() || Names(rows, field)) continue;
    const std::string alias = eq == std::string::npos ? field : Trimmed(std::string_view(line).substr(eq + 1));
    rows.push_back({field, alias.empty() ? field : alias, !hidden});
  }
  const bool allShown = aliases.Empty();
  for (const std::string& field : databaseFields)
    if (!Names(rows, field)) rows.push_back({field, field, allShown});
  return rows;
}

StringList vqxAliasLines(const std::vector<TvqxAliasRow>& rows) {
  StringList lines;
  // An empty list reads back as every field shown under its own name, so it can stand for that
  // state. One hidden or renamed row makes all rows be written, since a database field left out
  // would read back as hidden.
  const bool plain =
      std::all_of(rows.begin(), rows.end(), [](const TvqxAliasRow& r) { return r.Visible && r.Alias == r.Field; });
  if (plain) return lines;
  for (const TvqxAliasRow& r : rows) lines.Add((r.Visible ? "" : "-") + r.Field + "=" + r.Alias);
  return lines;
}

std::vector<std::string> vqxDatabaseFieldNames(TvqxCustomDBDataSet& dataSet) {
  auto* db = dynamic_cast<TvqxDBDataset*>(&dataSet);
  TDataSet* ds = db ? db->GetDataSet() : nullptr;
  if (!ds) return {};
  StringList names;
  try {
    ds->GetFieldNames(names);
  } catch (const std::exception&) {
    return {};  // the dialog still edits the lines it has
  }
  return {names.begin(), names.end()};
}

std::vector<TvqxFieldLink> vqxParseFieldLinks(std::string_view text) {
  std::vector<TvqxFieldLink> links;
  size_t from = 0;
  // The last piece leaves from at size() + 1, which ends the loop. Text ending in ';' gives one
  // more, empty piece, dropped below for want of a '='.
  while (from <= text.size()) {
    size_t end = text.find(';', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view pair = text.substr(from, end - from);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos) {
      TvqxFieldLink link{Trimmed(pair.substr(0, eq)), Trimmed(pair.substr(eq + 1))};
      if (!link.Detail.empty() && !link.Master.empty()) links.push_back(std::move(link));
    }
    from = end + 1;
  }
  return links;
}

std::string vqxFieldLinksText(const std::vector<TvqxFieldLink>& links) {
  std::string text;
  for (const TvqxFieldLink& l : links) {
    if (!text.empty()) text += ';';
    text += l.Detail + "=" + l.Master;
  }
  return text;
}

std::vector<std::string> vqxReportFieldNames(TvqxDataSet& dataSet) {
  StringList names;
  dataSet.GetFieldList(names);
  return {names.begin(), names.end()};
}

std::vector<TvqxParamRow> vqxParamRows(TvqxCustomQuery& query) {
  std::vector<TvqxParamRow> rows;
  TvqxParams& params = query.Params();
  for (size_t i = 0; i < params.Count(); ++i)
    rows.push_back({params[i].Name(), std::string(kFieldTypeInfo.NameOf(static_cast<int>(params[i].DataType()))),
                    params[i].Expression()});
  return rows;
}

std::vector<std::string> vqxParamTypeNames() {
  return {kFieldTypeInfo.Values.begin(), kFieldTypeInfo.Values.end()};
}

std::string vqxApplyParamRows(TvqxCustomQuery& query, const std::vector<TvqxParamRow>& rows) {
  // Types are resolved in a pass of their own, because a bad name in the last row must be found
  // before the first parameter changes.
  std::vector<int> types;
  for (const TvqxParamRow& r : rows) {
    const int type = kFieldTypeInfo.IndexOf(r.DataType);
    if (type < 0) return "Parameter \"" + r.Name + "\": unknown type \"" + r.DataType + "\"";
    types.push_back(type);
  }
  // Row by row, as the rows were read: a repeated marker's rows are items of their own.
  TvqxParams& params = query.Params();
  // Position picks the parameter and the name confirms it; a row whose name differs from the
  // parameter now at its place is passed over.
  for (size_t i = 0; i < rows.size() && i < params.Count(); ++i)
    if (SameText(params[i].Name(), rows[i].Name)) {
      params[i].SetDataType(static_cast<TFieldType>(types[i]));
      params[i].SetExpression(rows[i].Expression);
    }
  return {};
}

}  // namespace vqx
