/*
 * Translates values and types between Qt and the report system. Reading from Qt goes through
 * KindOf, which sorts a Qt type into a small set of kinds; the value conversion and both field
 * type mappings switch on that kind, so a new kind has to be handled in all three to keep a
 * column's declared type in step with its values. The way back, vqxToQVariant, switches on the
 * system's own variant kind instead.
 */
#include "qtdata/vqxQtValues.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>

#include "base/vqxDateTime.h"

namespace vqx {
namespace {

// Days since 1899-12-30, the system's date-time.
double DaysOf(const QDate& date, const QTime& time) {
  static const QDate kEpoch(1899, 12, 30);
  // Noon on 1900-01-01 gives 2 + 43200000 / 86400000 = 2.5. An invalid time adds nothing, which is
  // how a plain date becomes a whole number.
  return static_cast<double>(kEpoch.daysTo(date)) + (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

enum class Kind { Boolean, Integer, Int64, Unsigned, Float, Date, DateTime, Time, Bytes, Text };

Kind KindOf(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::SChar:
    case QMetaType::UChar:
      return Kind::Integer;
    // An unsigned 32-bit value such as 4294967295 does not fit the 32-bit Integer kind, so UInt
    // goes to Int64; UShort, at most 65535, fits and stays above.
    case QMetaType::UInt: case QMetaType::Long: case QMetaType::LongLong: return Kind::Int64;
    case QMetaType::ULong: case QMetaType::ULongLong: return Kind::Unsigned;
    case QMetaType::Double: case QMetaType::Float: return Kind::Float;
    case QMetaType::QDate: return Kind::Date;
    case QMetaType::QDateTime: return Kind::DateTime;
    case QMetaType::QTime: return Kind::Time;
    case QMetaType::QByteArray: return Kind::Bytes;
    default: return Kind::Text;
  }
}

}  // namespace

Variant vqxFromQVariant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return Variant::Null();
  switch (KindOf(value.metaType())) {
    case Kind::Boolean: return Variant(value.toBool());
    case Kind::Integer: return Variant(static_cast<std::int32_t>(value.toInt()));
    case Kind::Int64: return Variant(static_cast<std::int64_t>(value.toLongLong()));
    case Kind::Unsigned:
      // Past the signed range the value is kept as a number rather than wrapped.
      if (value.toULongLong() > static_cast<qulonglong>(INT64_MAX)) return Variant(value.toDouble());
      return Variant(static_cast<std::int64_t>(value.toLongLong()));
    case Kind::Float: return Variant(value.toDouble());
    case Kind::Date: return Variant::FromDateTime(DaysOf(value.toDate(), QTime()));
    case Kind::DateTime: {
      const QDateTime at = value.toDateTime();
      return Variant::FromDateTime(DaysOf(at.date(), at.time()));
    }
    // A time alone is a fraction of day 0: 06:00 gives 21600000 / 86400000 = 0.25.
    case Kind::Time: return Variant::FromDateTime(value.toTime().msecsSinceStartOfDay() / 86400000.0);
    case Kind::Bytes: {
      const QByteArray bytes = value.toByteArray();
      // The length is passed explicitly, so zero bytes inside the data do not cut it short.
      return Variant(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    case Kind::Text: break;
  }
  return Variant(value.toString().toStdString());
}

TvqxFieldType vqxReportFieldType(QMetaType type) {
  switch (KindOf(type)) {
    case Kind::Boolean: return fftBoolean;
    case Kind::Integer: case Kind::Int64: case Kind::Unsigned: case Kind::Float: return fftNumeric;
    case Kind::Date: case Kind::DateTime: case Kind::Time: return fftDateTime;
    // Bytes count as a string here because vqxFromQVariant delivers them as one.
    case Kind::Bytes: case Kind::Text: break;
  }
  return fftString;
}

TFieldType vqxDatabaseFieldType(QMetaType type) {
  switch (KindOf(type)) {
    case Kind::Boolean: return ftBoolean;
    case Kind::Integer: return ftInteger;
    case Kind::Int64: case Kind::Unsigned: return ftLargeint;
    case Kind::Float: return ftFloat;
    case Kind::Date: return ftDate;
    case Kind::DateTime: return ftDateTime;
    case Kind::Time: return ftTime;
    case Kind::Bytes: return ftBlob;
    case Kind::Text: break;
  }
  return ftString;
}

QVariant vqxToQVariant(const Variant& value) {
  switch (value.Kind()) {
    // Both become an invalid QVariant, so an Empty value converted back arrives as Null.
    case VarKind::Empty: case VarKind::Null: return QVariant();
    case VarKind::Boolean: return QVariant(value.ToBool());
    case VarKind::Integer: return QVariant(static_cast<int>(value.ToInt()));
    case VarKind::Int64: return QVariant(static_cast<qlonglong>(value.ToInt64()));
    case VarKind::Double: case VarKind::Currency: return QVariant(value.ToDouble());
    case VarKind::DateTime: {
      const DateParts parts = DecodeDateTime(value.ToDateTime());
      const QDate date(parts.Year, parts.Month, parts.Day);
      // 2.0 becomes the date 1900-01-01 and 2.5 the same date at 12:00. A time alone, such as
      // 0.25, goes out as a date-time on 1899-12-30, because the system's value does not record
      // that it was only a time.
      if (parts.Hour == 0 && parts.Minute == 0 && parts.Second == 0 && parts.MSec == 0) return QVariant(date);
      return QVariant(QDateTime(date, QTime(parts.Hour, parts.Minute, parts.Second, parts.MSec)));
    }
    default: return QVariant(QString::fromStdString(value.ToString()));
  }
}

}  // namespace vqx
