/*
 * Checks that a Qt item model can serve as a report data set, with headers as fields and rows as
 * records. The fixture stacks a standard item model, a proxy that formats prices and the data set
 * over the proxy, so each value read passes through all three. The tests then walk the records
 * directly, print them through report bands, and destroy a model while its data set is still in
 * use.
 */
#include <QDate>
#include <QIdentityProxyModel>
#include <QStandardItemModel>
#include <memory>

#include "qtdata/vqxItemModelDataSet.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// Shows the prices (column 2) as text with their currency, as a program's view would; the edit
// role keeps the number.
class PricesAsText final : public QIdentityProxyModel {
public:
  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant value = QIdentityProxyModel::data(index, role);
    // The other roles pass through unchanged, so 12.5 stays a number under the edit role while the
    // display role gives "12.50 EUR".
    if (role != Qt::DisplayRole || index.column() != 2) return value;
    return QString::number(value.toDouble(), 'f', 2) + " EUR";
  }
};

class ItemModelData : public EngineReport {
protected:
  // Columns "name", "qty", "price", "paid", "due", seen through the proxy: the display role of
  // "price" differs from its value ("12.50 EUR" for 12.5).
  void SetUp() override {
    EngineReport::SetUp();
    model.setHorizontalHeaderLabels({"name", "qty", "price", "paid", "due"});
    const struct {
      const char* Name;
      int Qty;
      double Price;
      bool Paid;
      QDate Due;
    } rows[] = {{"apple", 3, 12.5, true, QDate(2024, 1, 31)}, {"pear", 10, 0.25, false, QDate(1899, 12, 30)}};
    for (const auto& r : rows) {
      QList<QStandardItem*> items;
      items.append(new QStandardItem(QString::fromUtf8(r.Name)));
      for (const QVariant& v : {QVariant(r.Qty), QVariant(r.Price), QVariant(r.Paid), QVariant(r.Due)}) {
        auto* item = new QStandardItem;
        // The typed variant is stored as it is, not as text, which lets the field types be told
        // from the model's values.
        item->setData(v, Qt::EditRole);
        items.append(item);
      }
      // The model takes ownership of the items, so nothing here deletes them.
      model.appendRow(items);
    }
    view.setSourceModel(&model);
    data = std::make_unique<TvqxItemModelDataSet>(nullptr, &view);
    data->SetUserName("Goods");
  }

  QStandardItemModel model;
  PricesAsText view;
  // Declared last so that it is destroyed first, while the view and model it reads are still
  // alive.
  std::unique_ptr<TvqxItemModelDataSet> data;
};

TEST_F(ItemModelData, FieldsAreTheHeadersAndValuesAreTypedFromTheModel) {
  StringList fields;
  data->GetFieldList(fields);
  EXPECT_EQ(fields.Text(), "name\r\nqty\r\nprice\r\npaid\r\ndue\r\n");
  EXPECT_EQ(data->FieldsCount(), 5);
  const struct {
    const char* Field;
    TvqxFieldType Type;
  } types[] = {{"name", fftString}, {"qty", fftNumeric}, {"price", fftNumeric}, {"paid", fftBoolean}, {"due", fftDateTime}};
  for (const auto& t : types) EXPECT_EQ(data->GetFieldType(t.Field), t.Type) << t.Field;

  data->First();
  EXPECT_EQ(data->RecordCount(), 2);
  EXPECT_EQ(data->GetValue("name").ToString(), "apple");
  EXPECT_EQ(data->GetValue("qty").ToInt64(), 3);
  EXPECT_DOUBLE_EQ(data->GetValue("price").ToDouble(), 12.5);
  EXPECT_EQ(data->GetDisplayText("price"), "12.50 EUR") << "display text comes from the display role";
  EXPECT_TRUE(data->GetValue("paid").ToBool());
  EXPECT_DOUBLE_EQ(data->GetValue("due").ToDateTime(), 45322.0) << "days since 1899-12-30";
  data->Next();
  EXPECT_FALSE(data->Eof());
  EXPECT_EQ(data->GetValue("name").ToString(), "pear");
  // 1899-12-30 is day zero of this date count, so a real date gives 0.0 here and must not be taken
  // for a missing one.
  EXPECT_DOUBLE_EQ(data->GetValue("due").ToDateTime(), 0.0);
  data->Next();
  EXPECT_TRUE(data->Eof());
  EXPECT_EQ(data->GetValue("name").ToString(), "pear") << "past the end it stays on the last row";

  // The cursor is still on "pear", so the same field now yields the proxy's text instead of 0.25.
  data->SetValueRole(Qt::DisplayRole);
  EXPECT_EQ(data->GetValue("price").ToString(), "0.25 EUR");
}

TEST_F(ItemModelData, AReportPrintsTheModelsRowsAndNamesAFieldItLacks) {
  report.BindDataSet(*data);
  auto* rows = Band<TvqxMasterData>("Rows", 0, 20, data.get());
  Memo(rows, "Line", "[Goods.\"name\"] x [Goods.\"qty\"]");
  // The sum needs the numeric values: 12.5 + 0.25 = 12.75, printed after the last row.
  Memo(Band<TvqxReportSummary>("Total", 40, 20), "Sum", "[SUM(<Goods.\"price\">, Rows)]");
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"apple x 3\npear x 10\n12.75"});

  // A row added to the model is in the next run.
  model.appendRow({new QStandardItem("fig"), new QStandardItem("1")});
  ASSERT_TRUE(Prepare()) << Errors();
  // Index 2 follows "apple" and "pear"; the total moves down a line.
  EXPECT_EQ(Lines(Pages()[0])[2], "fig x 1");

  Memo(rows, "Missing", "[Goods.\"weight\"]", 400);
  Prepare();
  EXPECT_NE(Errors().find("Goods.\"weight\""), std::string::npos) << Errors();
}

TEST_F(ItemModelData, ADestroyedModelLeavesNoRows) {
  auto owned = std::make_unique<QStandardItemModel>(3, 1);
  owned->setHorizontalHeaderLabels({"name"});
  TvqxItemModelDataSet over(nullptr, owned.get());
  over.First();
  EXPECT_EQ(over.RecordCount(), 3);
  // The data set outlives its model here, and must then report no model, fields or rows and give
  // null values.
  owned.reset();
  EXPECT_EQ(over.Model(), nullptr);
  over.First();
  EXPECT_TRUE(over.Eof());
  EXPECT_EQ(over.FieldsCount(), 0);
  EXPECT_TRUE(over.GetValue("name").IsNull());
}

}  // namespace
}  // namespace vqx::test
