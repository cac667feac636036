// The report's list of data sets: lookup by object and by name, and the run bracket.

#include <gtest/gtest.h>

#include <memory>

#include "base/vqxStringList.h"
#include "db/vqxMemTable.h"
#include "report/data/vqxDBDataset.h"
#include "report/data/vqxReportDataSets.h"

namespace vqx {
namespace {

// Checks the list that ties a report to its data sets. An item refers to a data set owned
// elsewhere, is found by object or by either of its names regardless of case, and goes empty when
// that data set is destroyed. For a run, Initialize hands the data sets the report and its error
// list, reading happens in between, and Finalize ends the bracket.
TEST(ReportDataSets, FindsByObjectUserNameOrNameAndForgetsFreedOnes) {
  TvqxReportDataSets list;
  auto a = std::make_unique<TvqxDataSet>(nullptr);
  a->SetName("Customers");
  a->SetUserName("Clients");
  TvqxDataSet b(nullptr);
  b.SetName("Orders");
  list.AddDataSet(a.get());
  list.AddDataSet(&b);
  EXPECT_EQ(list[0].DataSetName(), "Clients");
  EXPECT_EQ(list.Find(&b), &list[1]);
  EXPECT_EQ(list.Find("CLIENTS"), &list[0]);
  EXPECT_EQ(list.Find("customers"), &list[0]);
  EXPECT_EQ(list.Find("orders"), &list[1]);
  EXPECT_EQ(list.Find("Nope"), nullptr);
  a.reset();
  EXPECT_EQ(list[0].DataSet(), nullptr);
  EXPECT_EQ(list.Find("Clients"), nullptr);
}

TEST(ReportDataSets, RunBracketConnectsTheReportsErrorList) {
  TMemTable table;
  table.AddField("A", ftInteger);
  table.AppendRecord({1});
  TvqxDBDataset ds(nullptr);
  ds.SetName("Data");
  ds.SetDataSet(&table);
  TvqxReportDataSets list;
  list.AddDataSet(&ds);
  auto report = std::make_unique<TvqxDataSet>(nullptr);  // stands for the report component
  report->SetName("Report1");
  StringList errors;
  list.Initialize(report.get(), &errors);
  EXPECT_EQ(ds.ReportRef(), report.get());
  ds.First();
  EXPECT_EQ(ds.GetValue("A"), Variant(1));
  // The missing field does not throw; it adds one message, built from the report's name, the data
  // set and the field.
  ds.GetValue("B");
  list.Finalize();
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"Report1: Field not found: Data.\"B\""}));
  // A freed report leaves no dangling reference.
  report.reset();
  EXPECT_EQ(ds.ReportRef(), nullptr);
}

}  // namespace
}  // namespace vqx
