// The DBF report table over the committed fixtures: pass-through properties, master-detail
// between two report tables, translation and registration.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/vqxClassRegistry.h"
#include "db/vqxDBFTable.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"

namespace vqx {
namespace {

// Runs DBF report tables over the fixture files and checks what a report sees of them. This helper
// gives a table its folder and file name, and the tests add filters, links or a charset before the
// run. Rows are then read between Initialize and Finalize, with First and Next as the cursor.
// Where two tables are linked, the detail follows the master's current row, so the master has to
// be moved first.
std::unique_ptr<TvqxDBFTable> Table(const char* name, const char* file) {
  auto t = std::make_unique<TvqxDBFTable>(nullptr);
  t->SetName(name);
  t->SetFilePath(VQX_DB_FIXTURES);
  t->SetTableName(file);
  return t;
}

TEST(DBFReportTable, PassesPropertiesThroughAndClosesAfterTheRun) {
  auto t = Table("Customers", "cust3.dbf");
  EXPECT_EQ(t->DBF().FilePath(), VQX_DB_FIXTURES);
  EXPECT_EQ(t->GetTableName(), "cust3.dbf");
  EXPECT_TRUE(t->CloseDataSource());
  // The filter leaves a single row, 7302, so one Next after First is already at the end.
  t->SetFilter("COMPANY = 'Tolvane'");
  t->SetFiltered(true);
  EXPECT_TRUE(t->DBF().Filtered());
  t->Initialize();
  t->First();
  EXPECT_TRUE(t->Active());
  EXPECT_EQ(t->GetDisplayText("CUSTNO"), "7302");
  t->Next();
  EXPECT_TRUE(t->Eof());
  t->Finalize();
  EXPECT_FALSE(t->Active());
}

TEST(DBFReportTable, MasterFieldsLinkTwoReportTables) {
  auto customers = Table("Customers", "cust3.dbf");
  customers->FieldAliases().SetText("CUSTNO=Customer\nCOMPANY=Company");
  auto orders = Table("Orders", "ord3.dbf");
  orders->AddIndex("idxorder", "ORDERNO");
  orders->SetMasterDataSet(customers.get());
  // The master side goes through the master's aliases.
  orders->SetMasterFieldsText("CUSTNO=Customer");
  // The pair reads detail=master: the alias Customer turns back into the master's field CUSTNO,
  // and the left side becomes the detail's index field.
  EXPECT_EQ(orders->DBF().MasterFields(), "CUSTNO");
  EXPECT_EQ(orders->GetIndexFieldNames(), "CUSTNO");

  // The master is initialized first and finalized last, so it is ready for the whole run of its
  // detail.
  customers->Initialize();
  orders->Initialize();
  std::vector<std::string> seen;
  for (customers->First(); !customers->Eof(); customers->Next()) {
    std::string line = customers->GetDisplayText("Customer") + ":";
    // Calling First again for each customer restarts the orders at those of the current master
    // row. Customer 7302 has none, so its line stops at the colon.
    for (orders->First(); !orders->Eof(); orders->Next()) line += " " + orders->GetDisplayText("ORDERNO");
    seen.push_back(line);
  }
  orders->Finalize();
  customers->Finalize();
  EXPECT_EQ(seen, (std::vector<std::string>{"7301: 8801 8802", "7302:", "7303: 8803 8805", "7305: 8804"}));

  // A freed master leaves the detail unlinked.
  customers.reset();
  EXPECT_EQ(orders->Master(), nullptr);
  EXPECT_FALSE(orders->DBF().HasMaster());
}

TEST(DBFReportTable, TranslateReadsTheNamedCharset) {
  auto t = Table("Customers", "cust3.dbf");
  t->SetDBFCharset("cp866");
  t->SetTranslate(true);
  t->Initialize();
  t->First();
  t->Next();
  t->Next();
  // The row holds "Café Zürich" in 1252; read as 866 the accents become other letters.
  const std::string as866 = t->GetDisplayText("COMPANY");
  EXPECT_NE(as866, "Café Zürich");
  // Only the plain ASCII start is compared, because those letters have the same bytes in both code
  // pages.
  EXPECT_EQ(as866.substr(0, 3), "Caf");
  t->Finalize();
  // DBFCharset still says cp866 here, so the correct text below shows that the name counts only
  // while Translate is on.
  t->SetTranslate(false);
  t->Initialize();
  t->First();
  t->Next();
  t->Next();
  EXPECT_EQ(t->GetDisplayText("COMPANY"), "Café Zürich");
  t->Finalize();
}

TEST(DBFReportTable, RegisteredClassesAreCreatedByName) {
  vqxRegisterDataSetClasses();
  for (const char* name : {"TvqxUserDataSet", "TvqxDBDataset", "TvqxDBFTable", "TvqxSQLiteDatabase", "TvqxSQLiteQuery",
                           "TvqxDBFComponents", "TvqxSQLiteComponents"}) {
    std::unique_ptr<Persistent> object(CreateObject(name));
    // This has to be an ASSERT, since the next line dereferences the object.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->ClassName(), name);
  }
  const ClassInfo& cls = TvqxDBFTable::StaticClass();
  for (const char* name : {"FieldAliases", "CloseDataSource", "DataSet", "Filter", "Filtered", "Master",
                           "MasterFields", "TableName", "IndexName", "IndexFieldNames", "DBFCharset", "Active",
                           "FilePath", "Translate"})
    EXPECT_NE(cls.FindProperty(name), nullptr) << name;
}

}  // namespace
}  // namespace vqx
