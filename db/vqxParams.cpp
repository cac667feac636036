/*
 * Finds the :name markers in SQL text and holds a typed value for each parameter. A single scanner
 * serves both the name list and the rewrite to positional "?", so the two agree on which colons
 * count as markers. UpdateFromSQL keeps a parameter list in step with changed text, and
 * TakeMasterValues then fills the parameters from a master row. TypedValue converts a stored value
 * to its data type on each call and leaves the stored one as it was.
 */
#include "db/vqxParams.h"

#include <cmath>

#include "base/vqxDateTime.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "db/vqxDataSet.h"
#include "db/vqxIsoDate.h"

namespace vqx {

namespace {

// Bytes from 0x80 up count as letters, so names in UTF-8 stay whole; the cast is needed because
// plain char may be signed.
bool IsNameStart(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) noexcept {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

// The position after a quoted run starting at `pos` (the closing quote may be doubled).
size_t SkipQuoted(std::string_view s, size_t pos, char close) noexcept {
  for (++pos; pos < s.size(); ++pos) {
    if (s[pos] != close) continue;
    // A doubled quote belongs to the text: 'it''s' is one run. A "]" ends a bracketed name at
    // once.
    if (close != ']' && pos + 1 < s.size() && s[pos + 1] == close) {
      ++pos;
      continue;
    }
    return pos + 1;
  }
  // An unclosed quote runs to the end of the text, so no marker is found after it.
  return s.size();
}

}  // namespace

void TParam::SetValue(Variant value) {
  // An empty variant is stored as Null, and the parameter still counts as bound.
  FValue = value.IsEmpty() ? Variant::Null() : std::move(value);
  FBound = true;
}

void TParam::SetAsInteger(std::int32_t v) { FDataType = ftInteger; SetValue(Variant(v)); }
void TParam::SetAsLargeInt(std::int64_t v) { FDataType = ftLargeint; SetValue(Variant(v)); }
void TParam::SetAsFloat(double v) { FDataType = ftFloat; SetValue(Variant(v)); }
void TParam::SetAsCurrency(std::int64_t scaled) { FDataType = ftCurrency; SetValue(Variant::FromCurrency(scaled)); }
void TParam::SetAsBoolean(bool v) { FDataType = ftBoolean; SetValue(Variant(v)); }
void TParam::SetAsDateTime(double v) { FDataType = ftDateTime; SetValue(Variant::FromDateTime(v)); }
// The whole part is the day and the fraction the time: 45000.75 gives 45000 here and 0.75 in
// SetAsTime.
void TParam::SetAsDate(double v) { FDataType = ftDate; SetValue(Variant::FromDateTime(std::floor(v))); }
void TParam::SetAsTime(double v) { FDataType = ftTime; SetValue(Variant::FromDateTime(v - std::floor(v))); }

Variant TParam::TypedValue() const {
  if (FValue.IsEmptyOrNull()) return Variant::Null();
  try {
    switch (FDataType) {
      case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        if (!FValue.IsString()) return Variant(FValue.ToInt64());
        std::int64_t i = 0;
        // Text that is no number is returned as it stands: " 12 " gives 12, "abc" stays "abc".
        return TryStrToInt64(TrimView(FValue.StringView()), i) ? Variant(i) : FValue;
      }
      case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
        if (!FValue.IsString()) return Variant(FValue.ToDouble());
        double d = 0;
        return TryStrToFloat(TrimView(FValue.StringView()), d) ? Variant(d) : FValue;
      }
      case ftBoolean:
        return Variant(FValue.ToBool());
      case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: {
        if (!FValue.IsString()) return Variant::FromDateTime(FValue.ToDateTime());
        double d = 0;
        // ISO text is tried first; the general date-time reader sees only what that rejects.
        return TryIsoToDateTime(FValue.StringView(), d) || TryStrToDateTime(FValue.StringView(), d)
                   ? Variant::FromDateTime(d)
                   : FValue;
      }
      case ftString: case ftFixedChar: case ftWideString: case ftMemo:
        return Variant(FValue.ToString());
      default:
        return FValue;
    }
  } catch (const EConvertError&) {
    return FValue;
  }
}

TParams::TParams(const TParams& other) {
  *this = other;
}

TParams& TParams::operator=(const TParams& other) {
  // Without this check, assigning a list to itself would clear the items before they are copied.
  if (this == &other) return *this;
  FItems.clear();
  // Each parameter is cloned, so changing one list leaves the other alone.
  for (const auto& p : other.FItems) FItems.push_back(std::make_unique<TParam>(*p));
  return *this;
}

namespace {

// Calls `marker(at, end)` for each `:name` marker of `sql` in text order (`at` on the colon).
template <class F>
void ForEachMarker(std::string_view sql, F&& marker) {
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      i = SkipQuoted(sql, i, c);
    } else if (c == '[') {
      i = SkipQuoted(sql, i, ']');
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      // Both colons are skipped together; otherwise the second one in "x::int" would start a
      // marker named int.
      i += 2;
    } else if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1]) && (i == 0 || !IsNameChar(sql[i - 1]))) {
      // A colon right after a name character is no marker, so "a:b" is left alone.
      size_t end = i + 1;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
      marker(i, end);
      i = end;
    } else {
      ++i;
    }
  }
}

}  // namespace

std::vector<std::string> TParams::ParseSQL(std::string_view sql) {
  std::vector<std::string> names;
  ForEachMarker(sql, [&](size_t at, size_t end) { names.emplace_back(sql.substr(at + 1, end - at - 1)); });
  return names;
}

std::string TParams::PositionalSQL(std::string_view sql, std::vector<std::string>& names) {
  names.clear();
  std::string text;
  size_t copied = 0;
  ForEachMarker(sql, [&](size_t at, size_t end) {
    // Copies the text since the last marker, then "?": "a = :x or b = :x" becomes "a = ? or b = ?"
    // with names x, x.
    text.append(sql.substr(copied, at - copied)).append("?");
    names.emplace_back(sql.substr(at + 1, end - at - 1));
    copied = end;
  });
  return text.append(sql.substr(copied));
}

std::vector<std::string> TParams::ParseSQL(std::string_view sql, bool create) {
  std::vector<std::string> names = ParseSQL(sql);
  if (create) {
    FItems.clear();
    for (const std::string& n : names) Add(n);
  }
  return names;
}

void TParams::UpdateFromSQL(std::string_view sql) {
  std::vector<std::unique_ptr<TParam>> fresh;
  for (const std::string& n : ParseSQL(sql)) {
    bool seen = false;
    // Names differing only in case are one parameter: ":x, :y, :X" gives x and y.
    for (const auto& p : fresh) seen = seen || SameText(p->Name(), n);
    if (seen) continue;
    const int old = IndexOf(n);
    if (old >= 0) {
      fresh.push_back(std::move(FItems[static_cast<size_t>(old)]));
      // The moved-from slot is null and must go, since the next IndexOf reads every item left in
      // the list.
      FItems.erase(FItems.begin() + old);
    } else {
      fresh.push_back(std::make_unique<TParam>(n));
    }
  }
  // Old parameters that the new text no longer names are dropped here.
  FItems = std::move(fresh);
}

TParam& TParams::Add(std::string name, TFieldType type) {
  // Items live on the heap, so the returned reference stays valid when the list grows.
  return *FItems.emplace_back(std::make_unique<TParam>(std::move(name), type));
}

int TParams::IndexOf(std::string_view name) const noexcept {
  // With duplicate names the first one wins.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

TParam* TParams::FindParam(std::string_view name) const noexcept {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : FItems[static_cast<size_t>(i)].get();
}

TParam& TParams::ParamByName(std::string_view name) const {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError("Parameter \"" + std::string(name) + "\" not found");
  return *p;
}

void TakeMasterValues(TParams& params, const TDataSet* master) {
  if (!master) return;
  for (size_t i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    // Parameters without a master field of that name keep the value they have.
    if (const TField* f = master->FindField(p.Name())) {
      p.SetValue(master->Active() && !master->IsEmpty() ? f->Value() : Variant::Null());
      if (p.DataType() == ftUnknown) p.SetDataType(f->DataType());
    }
  }
}

}  // namespace vqx
