/*
 * Sets up the demo's data module from the constant lists below: DBF tables, data sources that link
 * master and detail tables, report data sets with readable field names, and a read-only SQLite
 * connection with its transaction. The constructor creates and links the components by name, so
 * names in one list must match those in another. It opens no data; SetDataFolder later gives the
 * tables their folder and opens the SQLite database there. It can be called again, since it closes
 * everything before moving it.
 */
#include "demo/unit2.h"

#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxStringList.h"
#include "db/vqxDBFTable.h"
#include "db/vqxSQLite.h"
#include "report/data/vqxDBDataset.h"

namespace vqx {

namespace {

// The tables: component, file, sort order (index name and its fields), and the master link
// (data source of the master, master fields).
struct TableDef {
  const char* Name;
  const char* File;
  // Null for a table without a sort order: no index is then added or selected, and IndexFields is
  // not read.
  const char* Index;
  const char* IndexFields;
  // Null for a table that follows no master; MasterFields is not read then. Otherwise it must be a
  // name from kSources, and the index field is the detail's side of the link.
  const char* MasterSource;
  const char* MasterFields;
};
// Links can chain: LineItems follows Orders on the order number, and Orders follows Customers on
// the customer number, so moving to another customer changes both. Country and Country3 name the
// same file but are separate components, each with its own position.
constexpr TableDef kTables[] = {
    {"Customers", "customer.dbf", "icompany", "COMPANY", nullptr, nullptr},
    {"Orders", "orders.dbf", "idxcustno", "CUSTNO", "CustomerSource", "custno"},
    {"LineItems", "items.dbf", "idxorderno", "ORDERNO", "OrderSource", "orderno"},
    {"Parts", "parts.dbf", nullptr, nullptr, nullptr, nullptr},
    {"RepQuery", "repquery.dbf", nullptr, nullptr, nullptr, nullptr},
    {"Bio", "biolife.dbf", nullptr, nullptr, nullptr, nullptr},
    {"Country", "country3.dbf", nullptr, nullptr, nullptr, nullptr},
    {"Cross", "crosstest.dbf", nullptr, nullptr, nullptr, nullptr},
    {"Country1", "country1.dbf", nullptr, nullptr, nullptr, nullptr},
    {"Country2", "country2.dbf", nullptr, nullptr, nullptr, nullptr},
    {"Country3", "country3.dbf", nullptr, nullptr, nullptr, nullptr},
    {"MapOrders", "MapOrders.dbf", nullptr, nullptr, nullptr, nullptr},
    {"MapOrderDetails", "mapod.dbf", "iorderid", "ORDERID", "MapOrdersSource", "OrderID"},
};

// The data sources: name and the table they name.
constexpr const char* kSources[][2] = {
    {"CustomerSource", "Customers"},
    {"OrderSource", "Orders"},
    {"MapOrdersSource", "MapOrders"},
    {"MapOrderDetailSource", "MapOrderDetails"},
};

// The report data sets: component, user name, the table or data source they read, and the
// field aliases (one "FIELD=Alias" a line).
struct ReportDataSetDef {
  const char* Name;
  const char* UserName;
  // Each entry sets either Table or Source and leaves the other null. If both were set,
  // AddReportDataSet would take the source.
  const char* Table;
  const char* Source;
  // The left side is the table's field, the right side the name given to reports: "CUSTNO=Cust
  // No". Aliases also keep like-named columns apart, as in QueryDS, where A_CUSTNO becomes "Cust
  // No" and B_CUSTNO becomes "b.CustNo".
  const char* Aliases;
};
constexpr ReportDataSetDef kReportDataSets[] = {
    {"CustomersDS", "Customers", nullptr, "CustomerSource",
     "CUSTNO=Cust No\nCOMPANY=Company\nADDR1=Addr1\nADDR2=Addr2\nCITY=City\nSTATE=State\nZIP=Zip\n"
     "COUNTRY=Country\nPHONE=Phone\nFAX=Fax\nTAXRATE=Tax Rate\nCONTACT=Contact\nLASTINDATE=Last Invoice Date"},
    {"OrdersDS", "Orders", nullptr, "OrderSource",
     "ORDERNO=Order No\nCUSTNO=Cust No\nSALEDATE=Sale Date\nSHIPDATE=Ship Date\nEMPNO=Emp No\n"
     "STCONTACT=Ship To Contact\nSTADDR1=Ship To Addr1\nSTADDR2=Ship To Addr2\nSTCITY=Ship To City\n"
     "STSTATE=Ship To State\nSTZIP=Ship To Zip\nSTCOUNTRY=Ship To Country\nSTPHONE=Ship To Phone\n"
     "SHIPVIA=Ship To VIA\nPO=PO\nTERMS=Terms\nPMETHOD=Payment Method\nITEMSTOTAL=Items Total\n"
     "TAXRATE=Tax Rate\nFREIGHT=Freight\nAPAID=Amount Paid"},
    {"IemsDS", "Items", "LineItems", nullptr,
     "ORDERNO=Order No\nITEMNO=Item No\nPARTNO=Part No\nQTY=Qty\nDISCOUNT=Discount\nDESCRIPT=Part Name\n"
     "LISTPRICE=Price"},
    {"QueryDS", "Sales", "RepQuery", nullptr,
     "A_CUSTNO=Cust No\nCOMPANY=Company\nADDR1=Addr1\nADDR2=Addr2\nCITY=City\nSTATE=State\nZIP=Zip\n"
     "COUNTRY=Country\nPHONE=Phone\nFAX=Fax\nA_TAXRATE=Tax Rate\nCONTACT=Contact\nLASTINDATE=Last Invoice Date\n"
     "B_ORDERNO=Order No\nB_CUSTNO=b.CustNo\nSALEDATE=Sale Date\nSHIPDATE=Ship Date\nEMPNO=Emp No\n"
     "STCONTACT=ShipToContact\nSTADDR1=ShipToAddr1\nSTADDR2=ShipToAddr2\nSTCITY=ShipToCity\n"
     "STSTATE=ShipToState\nSTZIP=ShipToZip\nSTCOUNTRY=ShipToCountry\nSTPHONE=ShipToPhone\nSHIPVIA=ShipToVIA\n"
     "PO=PO\nTERMS=Terms\nPMETHOD=PaymentMethod\nITEMSTOTAL=ItemsTotal\nB_TAXRATE=b.TaxRate\nFREIGHT=Freight\n"
     "APAID=AmountPaid\nC_ORDERNO=c.OrderNo\nITEMNO=ItemNo\nC_PARTNO=Part No\nQTY=Qty\nDISCOUNT=Discount\n"
     "D_PARTNO=d.PartNo\nVENDORNO=VendorNo\nDESCRIPT=Description\nONHAND=OnHand\nONORDER=OnOrder\nCOST=Cost\n"
     "LISTPRICE=List Price"},
    {"BioDS", "Bio", "Bio", nullptr,
     "SPECIES_NO=Species No\nCATEGORY=Category\nCOMNAME=Common name\nSPECNAME=Species Name\n"
     "LENGTHCM=Length (cm)\nLENGTHIN=Length In\nNOTES=Notes\nGRAPHIC=Graphic"},
    {"CountryDS", "Country", "Country", nullptr,
     "CODE=Code\nNAME=Name\nCAPITAL=Capital\nAREA=Area\nPOPULATION=Population\nCONTINENT=Continent"},
    {"CrossDS", "Cross", "Cross", nullptr, "NAME=Name\nYEAR=Year\nMONTH=Month\nDAYS=Days\nSALARY=Salary"},
    {"CountryDS1", "vqxDBDataset1", "Country1", nullptr, ""},
    {"CountryDS2", "vqxDBDataset2", "Country2", nullptr, ""},
    {"CountryDS3", "vqxDBDataset3", "Country3", nullptr, ""},
    {"MapOrdersDS", "MapOrders", nullptr, "MapOrdersSource",
     "ORDERID=OrderID\nCUSTOMERID=CustomerID\nEMPLOYEEID=EmployeeID\nORDERDATE=OrderDate\n"
     "REQUIREDDA=RequiredDate\nSHIPPEDDAT=ShippedDate\nSHIPVIA=ShipVIA\nFREIGHT=Freight\nSHIPNAME=ShipName\n"
     "SHIPADDRES=ShipAddress\nSHIPCITY=ShipCity\nSHIPREGION=ShipRegion\nSHIPPOSTAL=ShipPostalCode\n"
     "SHIPCOUNTR=ShipCountry\nLATITUDE=Latitude\nLONGITUDE=Longitude"},
    {"MapOrderDetailsDS", "MapOrderDetails", "MapOrderDetails", nullptr,
     "ORDERID=OrderID\nPRODUCTID=ProductID\nUNITPRICE=UnitPrice\nQUANTITY=Quantity\nDISCOUNT=Discount"},
};

}  // namespace

// Works in passes because the links run both ways: a source needs its table, and a detail table
// needs the source of its master. All tables come first, then all sources, then indexes and master
// links, and last the report data sets that read them. Within a pass the order of the list entries
// does not matter for finding names.
TReportData::TReportData(TComponent* owner) : TComponent(owner) {
  SetName("ReportData");
  for (const TableDef& t : kTables) AddTable(t.Name, t.File);
  // Table throws for an unknown name, so a misspelt entry in kSources stops the construction here.
  for (const auto& s : kSources) AddSource(s[0], &Table(s[1]));
  for (const TableDef& t : kTables) {
    TDBFTable& table = Table(t.Name);
    if (t.Index) {
      table.AddIndex(t.Index, t.IndexFields);
      // Adding the index only defines it; this selects it as the order in use.
      table.SetIndexName(t.Index);
    }
    if (t.MasterSource) {
      // The cast is not checked, so the name in kTables must belong to a TDataSource made by the
      // loop above.
      table.SetMasterSource(static_cast<TDataSource*>(FindComponent(t.MasterSource)));
      table.SetMasterFields(t.MasterFields);
    }
  }
  // The items show the name and price of their part.
  TDBFTable& items = Table("LineItems");
  // Adds a field that items.dbf need not hold: an item with PARTNO 900 shows the DESCRIPT of the
  // Parts row with PARTNO 900. IemsDS gives it the alias "Part Name", so the field name here and
  // the one in the alias list must stay the same.
  items.AddLookupField({"DESCRIPT", ftString, 30, &Table("Parts"), "PARTNO", "PARTNO", "DESCRIPT"});
  items.AddLookupField({"LISTPRICE", ftFloat, 0, &Table("Parts"), "PARTNO", "PARTNO", "LISTPRICE"});

  FSqlLite = new TSQLiteConnection(this);
  FSqlLite->SetName("sqlLite");
  // Creating a missing database stays off as well, so demo.sqlite3 has to exist in the folder by
  // the time SetDataFolder opens the connection.
  FSqlLite->SetReadOnly(true);
  FTrLite = new TSQLTransaction(this);
  FTrLite->SetName("trLite");
  // Only attaches the transaction to the connection; none is started here.
  FTrLite->SetDatabase(FSqlLite);

  for (const ReportDataSetDef& d : kReportDataSets)
    AddReportDataSet(d.Name, d.UserName, d.Table ? &Table(d.Table) : nullptr,
                     d.Source ? static_cast<TDataSource*>(FindComponent(d.Source)) : nullptr, d.Aliases);
  DataModuleCreate();
}

TReportData::~TReportData() {
  // The report data sets go first, while the tables they read still exist.
  for (TvqxDBDataset* ds : FReportDataSets) delete ds;
}

TDBFTable* TReportData::AddTable(const std::string& name, const std::string& file) {
  // Made with this module as owner, which is also how FindComponent finds components by name.
  // FTables is a second list for walking the tables; the destructor does not delete through it.
  auto* table = new TDBFTable(this);
  table->SetName(name);
  table->SetTableName(file);
  FTables.push_back(table);
  return table;
}

TDataSource* TReportData::AddSource(const std::string& name, TDBFTable* table) {
  auto* source = new TDataSource(this);
  source->SetName(name);
  source->SetDataSet(table);
  return source;
}

void TReportData::AddReportDataSet(const std::string& name, const std::string& userName, TDBFTable* table,
                                   TDataSource* source, const char* aliases) {
  auto* ds = new TvqxDBDataset(this);
  ds->SetName(name);
  ds->SetUserName(userName);
  // A source takes precedence over a table. Through a source the report data set reads the same
  // table component that serves as master, so the detail tables follow as the report moves through
  // its rows.
  if (source) ds->SetDataSource(source);
  else ds->SetDataSet(table);
  StringList lines;
  // Splits the text at its newlines, so each "FIELD=Alias" pair becomes one entry of the list.
  lines.SetText(aliases);
  ds->SetFieldAliases(lines);
  ds->SetCloseDataSource(false);
  ds->SetBCDToCurrency(false);
  FReportDataSets.push_back(ds);
}

// Searches in turn for an exact match, case included. It throws rather than answering null, so
// callers use the reference without a test.
TDBFTable& TReportData::Table(const std::string& name) const {
  for (TDBFTable* t : FTables)
    if (t->Name() == name) return *t;
  throw EVqxError("the demo data have no table \"" + name + "\"");
}

void TReportData::DataModuleCreate() {
  // Also the first step of SetDataFolder, so that no table is open while its path changes.
  for (TDBFTable* t : FTables) t->Close();
}

void TReportData::SetDataFolder(const std::string& folder) {
  DataModuleCreate();
  for (TDBFTable* t : FTables) t->SetFilePath(folder);
  // The database name may be set only while disconnected, so a connection left open by an earlier
  // call is closed first.
  FSqlLite->Close();
  // The path operator adds a separator only where one is missing: "/opt/demo" and "/opt/demo/"
  // both give "/opt/demo/demo.sqlite3".
  FSqlLite->SetDatabaseName((std::filesystem::path(folder) / "demo.sqlite3").string());
  // Comes last: if it raises an error, the tables are already closed and point to the new folder.
  // The tables themselves are not opened here.
  FSqlLite->Open();
}

}  // namespace vqx
