#include "qtdata/vqxItemModelDataSet.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "base/vqxClassDef.h"

namespace vqx {
namespace {

// Days since 1899-12-30, the system's date-time.
double DaysOf(const QDate& date, const QTime& time) {
  static const QDate kEpoch(1899, 12, 30);
  return static_cast<double>(kEpoch.daysTo(date)) + (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

Variant ToVariant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return Variant::Null();
  switch (value.typeId()) {
    case QMetaType::Bool:
      return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return Variant(static_cast<std::int32_t>(value.toInt()));
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return Variant(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // Past the signed range the value is kept as a number rather than wrapped.
      if (value.toULongLong() > static_cast<qulonglong>(INT64_MAX)) return Variant(value.toDouble());
      return Variant(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return Variant(value.toDouble());
    case QMetaType::QDate:
      return Variant::FromDateTime(DaysOf(value.toDate(), QTime()));
    case QMetaType::QDateTime: {
      const QDateTime at = value.toDateTime();
      return Variant::FromDateTime(DaysOf(at.date(), at.time()));
    }
    case QMetaType::QTime:
      return Variant::FromDateTime(value.toTime().msecsSinceStartOfDay() / 86400000.0);
    default:
      return Variant(value.toString().toStdString());
  }
}

TvqxFieldType TypeOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return fftBoolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
      return fftDateTime;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
      return fftNumeric;
    default:
      return fftString;
  }
}

}  // namespace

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

int TvqxItemModelDataSet::Column(const std::string& field) {
  const QString name = QString::fromStdString(field);
  for (int c = 0; c < FieldsCount(); ++c)
    if (FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == name) return c;
  FieldNotFound(field);
  return -1;
}

Variant TvqxItemModelDataSet::GetValue(const std::string& index) {
  const int column = Column(index);
  if (column < 0 || RecNo() < 0 || RecNo() >= Rows()) return Variant::Null();
  return ToVariant(FModel->data(FModel->index(RecNo(), column), FValueRole));
}

std::string TvqxItemModelDataSet::GetDisplayText(const std::string& index) {
  const int column = Column(index);
  if (column < 0 || RecNo() < 0 || RecNo() >= Rows()) return {};
  return FModel->data(FModel->index(RecNo(), column), FDisplayRole).toString().toStdString();
}

TvqxFieldType TvqxItemModelDataSet::GetFieldType(const std::string& index) {
  const int column = Column(index);
  if (column < 0 || Rows() == 0) return fftString;
  return TypeOf(FModel->data(FModel->index(0, column), FValueRole));
}

}  // namespace vqx
