/*
 * Answers a report's questions about rows, fields and values by asking the item model each time,
 * without a copy of the data. First fixes the row count for the run, the base class moves the
 * record number, and the getters combine that number with a column looked up by header text.
 */
#include "qtdata/vqxItemModelDataSet.h"

#include <QAbstractItemModel>

#include "base/vqxClassDef.h"
#include "qtdata/vqxQtValues.h"

namespace vqx {

const ClassInfo& TvqxItemModelDataSet::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxItemModelDataSet, TvqxDataSet>("TvqxItemModelDataSet").Build();
  return info;
}

TvqxItemModelDataSet::TvqxItemModelDataSet(TComponent* owner, QAbstractItemModel* model)
    : TvqxDataSet(owner), FModel(model), FValueRole(Qt::EditRole), FDisplayRole(Qt::DisplayRole) {}

std::int32_t TvqxItemModelDataSet::Rows() const { return FModel ? FModel->rowCount() : 0; }

void TvqxItemModelDataSet::First() {
  // A counted range stops on the last row, so that footers after the rows still read it.
  FRangeEnd = reCount;
  // Set before the base First, so that the run starts with the new count.
  FRangeEndCount = Rows();
  TvqxDataSet::First();
}

std::int32_t TvqxItemModelDataSet::RecordCount() { return Rows(); }

std::int32_t TvqxItemModelDataSet::FieldsCount() { return FModel ? FModel->columnCount() : 0; }

void TvqxItemModelDataSet::GetFieldList(StringList& list) {
  list.Clear();
  for (int c = 0; c < FieldsCount(); ++c)
    list.Add(FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
}

// Compares the whole header text, case included; of two columns with the same header the left one
// is found.
int TvqxItemModelDataSet::Column(const std::string& field) {
  const QString name = QString::fromStdString(field);
  for (int c = 0; c < FieldsCount(); ++c)
    if (FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == name) return c;
  FieldNotFound(field);
  return -1;
}

Variant TvqxItemModelDataSet::GetValue(const std::string& index) {
  const int column = Column(index);
  // The model may have lost rows since First counted them, so the record number is checked against
  // the present count.
  if (column < 0 || RecNo() < 0 || RecNo() >= Rows()) return Variant::Null();
  return vqxFromQVariant(FModel->data(FModel->index(RecNo(), column), FValueRole));
}

std::string TvqxItemModelDataSet::GetDisplayText(const std::string& index) {
  const int column = Column(index);
  if (column < 0 || RecNo() < 0 || RecNo() >= Rows()) return {};
  return FModel->data(FModel->index(RecNo(), column), FDisplayRole).toString().toStdString();
}

TvqxFieldType TvqxItemModelDataSet::GetFieldType(const std::string& index) {
  const int column = Column(index);
  // The type is read from the value in row 0, so a model without rows has nothing to judge by and
  // the field counts as text.
  if (column < 0 || Rows() == 0) return fftString;
  return vqxReportFieldType(FModel->data(FModel->index(0, column), FValueRole).metaType());
}

}  // namespace vqx
