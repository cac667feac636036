/*
 * Writes a data set out line by line: DumpDataSet opens it, sends the header, then walks from
 * First to Eof and sends one line per visible row, with each value formatted by FieldAsDumpText.
 * The walk moves the data set's own cursor and leaves it open at its end, so a caller that needs
 * the old position must restore it.
 */
#include "db/vqxDataDump.h"

#include "base/vqxNumbers.h"
#include "db/vqxDataSet.h"
#include "db/vqxIsoDate.h"

namespace vqx {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // The backslash is doubled so that a value holding a real backslash and a t reads \\t and
      // cannot be taken for an escaped tab.
      case '\\': out += "\\\\"; break;
      default: out += c; break;
    }
  }
}

}  // namespace

std::string FieldAsDumpText(const TField& field) {
  const Variant& v = field.Value();
  if (v.IsEmptyOrNull()) return {};
  const TFieldType type = field.DataType();
  // The null test comes first, so a null blob stays blank and shows no size.
  if (field.IsBlob() && type != ftMemo && type != ftFmtMemo && type != ftOraClob)
    return "(BLOB " + std::to_string(v.StringView().size()) + " bytes)";
  if (v.Kind() == VarKind::DateTime) {
    if (type == ftTime) return TimeToIso(v.ToDateTime());
    return DateTimeToIso(v.ToDateTime(), type == ftDateTime || type == ftTimeStamp);
  }
  switch (v.Kind()) {
    case VarKind::Boolean: return v.ToBool() ? "True" : "False";
    case VarKind::Currency: return CurrToStr(v.ToCurrency());
    default: break;
  }
  std::string out;
  AppendEscaped(out, v.ToString());
  return out;
}

void DumpDataSet(TDataSet& dataSet, const std::function<void(std::string_view)>& write) {
  dataSet.Open();
  std::string line;
  for (size_t i = 0; i < dataSet.FieldCount(); ++i) {
    if (i) line += '\t';
    AppendEscaped(line, dataSet.Fields(i).FieldName());
  }
  line += '\n';
  write(line);
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    line.clear();
    for (size_t i = 0; i < dataSet.FieldCount(); ++i) {
      if (i) line += '\t';
      line += FieldAsDumpText(dataSet.Fields(i));
    }
    line += '\n';
    write(line);
  }
}

}  // namespace vqx
