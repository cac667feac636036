#pragma once
// The query base: a report data set over a database query whose SQL text and parameters it
// keeps. Before the query opens (or refreshes), UpdateParams hands the parameter values over;
// a change of the SQL text brings the parameter list in line with its markers. The parameter
// collection travels in templates as the defined property "Parameters" (in PropData).

#include <string>

#include "base/vqxStringList.h"
#include "report/data/vqxCustomDataset.h"
#include "report/data/vqxQueryParams.h"

namespace vqx {

class TvqxCustomQuery : public TvqxCustomDataset {
  VQX_CLASS(TvqxCustomQuery)
  explicit TvqxCustomQuery(TComponent* owner);
  ~TvqxCustomQuery() override;

  TvqxParams& Params() noexcept { return FParams; }
  // Raises "Parameter "<name>" not found" for a missing one.
  TvqxParamItem& ParamByName(const std::string& name);
  bool IgnoreDupParams() const noexcept { return FParams.IgnoreDuplicates(); }
  void SetIgnoreDupParams(bool on);

  virtual std::string GetSQL() const { return {}; }
  virtual void SetSQL(const std::string&) {}
  // The SQL text as the lines templates store (SQL.Text); an empty list for a query with none.
  virtual const StringList& SQL() const;
  void SetSQLLines(const StringList& lines) { SetSQL(lines.Text()); }
  // Hands the parameter values to the database query.
  virtual void UpdateParams() {}
  // Evaluates parameter expressions in place of the report's Calc (a host's own evaluator).
  void SetParamCalc(TvqxParamCalc calc) { FCalc = std::move(calc); }
  // An open query whose parameter expressions now give other values (a master's field on its
  // next row) runs again with them.
  void First() override;

  // "Parameters", the parameter collection.
  void WriteDefinedProperties(PropWriter& writer) const override;
  bool ReadDefinedProperty(std::string_view name, PropReader& reader) override;
  // The child element "Parameters" of templates written by earlier builds.
  bool ReadNestedProperty(TvqxXMLItem& item) override;

protected:
  std::string FSQLSchema;

protected:
  // Descendants call this once their database query is the data set: puts the wrapper's
  // before-open and before-refresh handlers in front of the query's own.
  void InstallQueryHandlers();
  // Runs after the SQL text changed (descendants call it from the query's change handler).
  void OnChangeSQL();
  // How expressions are evaluated: the installed calc, else the Calc of the report the query
  // belongs to with the query as its current object; none without either.
  TvqxParamCalc ParamCalc();

private:
  void RestoreQueryHandlers() noexcept;

  TvqxParams FParams;
  TvqxParamCalc FCalc;
  TDataSet* FHooked = nullptr;
  TDataSetNotifyEvent FSaveOnBeforeOpen, FSaveOnBeforeRefresh;
};

}  // namespace vqx
