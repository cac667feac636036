#pragma once
// Values crossing between Qt's variants and the system's: what a model or a Qt SQL driver
// holds becomes a typed value (numbers, text, booleans, date-times as days since 1899-12-30),
// and a parameter's value becomes what a Qt SQL driver binds.

#include <QMetaType>
#include <QVariant>

#include "base/vqxVariant.h"
#include "db/vqxField.h"
#include "report/data/vqxDBSet.h"

namespace vqx {

// Null for an invalid or null value; text for kinds without a typed counterpart.
Variant vqxFromQVariant(const QVariant& value);
// What a report data set reports for values of this kind.
TvqxFieldType vqxReportFieldType(QMetaType type);
// The field type a database column of this kind gets.
TFieldType vqxDatabaseFieldType(QMetaType type);
// A typed QVariant (a null one for null and empty): date-times as QDateTime, or QDate when
// they have no time of day.
QVariant vqxToQVariant(const Variant& value);

}  // namespace vqx
