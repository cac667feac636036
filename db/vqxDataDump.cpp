/*
 * Renders data set rows as text through one growing buffer. DumpDataSet fills it with the header
 * and then, moving the data set's own cursor, with each row cell by cell through AppendDumpText,
 * passing the buffer on whenever it is large enough. FieldAsDumpText formats a single cell by the
 * same path, so both give the same text for the same value. The cursor ends at Eof and the data
 * set stays open.
 */
#include "db/vqxDataDump.h"

#include <charconv>
#include <vector>

#include "base/vqxNumbers.h"
#include "db/vqxDataSet.h"
#include "db/vqxIsoDate.h"

namespace vqx {

namespace {

// The text goes out in pieces of about this size, each ending with a whole line.
constexpr size_t kChunk = size_t(64) << 10;

bool NeedsEscape(char c) noexcept { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; }

// Appends `text` with tabs, line breaks and backslashes escaped; the runs between them are
// copied whole.
void AppendEscaped(std::string& out, std::string_view text) {
  // Start of the run not yet copied. For a, tab, b the tab at index 1 copies "a", adds the escape
  // and moves this to 2; the final append copies "b".
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!NeedsEscape(c)) continue;
    out.append(text, from, i - from);
    out += '\\';
    out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    from = i + 1;
  }
  out.append(text, from, text.size() - from);
}

template <class Int>
void AppendInt(std::string& out, Int value) {
  // The longest 64-bit value takes 20 characters, so the conversion cannot run out of room and its
  // error code needs no check.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Memo types count as blobs but hold text, so they are excluded here and printed in full.
bool ShownBySize(const TField& field) {
  const TFieldType type = field.DataType();
  return field.IsBlob() && type != ftMemo && type != ftFmtMemo && type != ftOraClob;
}

// The cell's text, appended to `out`; the field's value is read once.
void AppendDumpText(std::string& out, const TField& field, bool bySize) {
  const Variant& v = field.Value();
  if (v.IsEmptyOrNull()) return;
  if (bySize) {
    out += "(BLOB ";
    AppendInt(out, v.StringView().size());
    out += " bytes)";
    return;
  }
  switch (v.Kind()) {
    case VarKind::Integer: AppendInt(out, v.ToInt()); return;
    case VarKind::Int64: AppendInt(out, v.ToInt64()); return;
    case VarKind::String: AppendEscaped(out, v.StringView()); return;
    case VarKind::DateTime: {
      const TFieldType type = field.DataType();
      if (type == ftTime) out += TimeToIso(v.ToDateTime());
      else out += DateTimeToIso(v.ToDateTime(), type == ftDateTime || type == ftTimeStamp);
      return;
    }
    case VarKind::Boolean: out += v.ToBool() ? "True" : "False"; return;
    case VarKind::Currency: out += CurrToStr(v.ToCurrency()); return;
    default: AppendEscaped(out, v.ToString()); return;
  }
}

}  // namespace

std::string FieldAsDumpText(const TField& field) {
  std::string out;
  AppendDumpText(out, field, ShownBySize(field));
  return out;
}

void DumpDataSet(TDataSet& dataSet, const std::function<void(std::string_view)>& write) {
  dataSet.Open();
  std::string text;
  text.reserve(kChunk + 4096);
  const size_t count = dataSet.FieldCount();
  std::vector<const TField*> fields(count);
  std::vector<char> bySize(count);
  for (size_t i = 0; i < count; ++i) {
    fields[i] = &dataSet.Fields(i);
    bySize[i] = ShownBySize(*fields[i]);
    if (i) text += '\t';
    AppendEscaped(text, fields[i]->FieldName());
  }
  text += '\n';
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    for (size_t i = 0; i < count; ++i) {
      if (i) text += '\t';
      AppendDumpText(text, *fields[i], bySize[i]);
    }
    text += '\n';
    // Tested only after a complete row, so a piece can exceed kChunk by up to one row.
    if (text.size() >= kChunk) {
      write(text);
      text.clear();
    }
  }
  if (!text.empty()) write(text);
}

}  // namespace vqx
