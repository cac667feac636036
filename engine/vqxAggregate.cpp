/*
 * Turns the aggregate calls written in text objects into running totals. AddItems walks the band
 * tree, lets the Finder search the bracketed expressions of the bands that can show totals, and
 * stores an accumulator per call found. During the run AddValue feeds a data band's row to its
 * accumulators, and GetValue later looks one up by printing band, function, expression and flags
 * and reads its total. Reset must follow the printing of the band that shows the total, while
 * StartKeep and EndKeep set aside rows whose page is not yet decided.
 */
#include "engine/vqxAggregate.h"

#include <cctype>
#include <algorithm>
#include <cstring>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "report/data/vqxDBSet.h"
#include "report/script/vqxBrackets.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxVariables.h"
#include "script/zq_ioperators.h"

namespace vqx {
namespace {

// A report variable whose text names another variable is searched in turn; a template whose
// variables name each other in a circle must not recurse without end.
constexpr int kMaxVariableDepth = 32;

// Bytes FindIn steps over one at a time. Digits are here but not in EndsIdentifier, so a name may
// contain a digit but not begin with one.
bool IsSkipped(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 1 && u <= 32) || std::strchr("!#$%&*+,-./=[]^|", c) != nullptr || (c >= '0' && c <= '9');
}

// Apart from "(", each character that ends a name is also skipped by IsSkipped. FindIn relies on
// this: when it starts reading a name, the first character cannot end it, so the scan moves on. A
// character added here alone would make FindIn loop forever.
bool EndsIdentifier(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 1 && u <= 32) || std::strchr("!#$%&(*+,-./=[]^|", c) != nullptr;
}

// Index of the character closing the bracket at `open` (quoted text skipped), or npos.
size_t MatchingClose(std::string_view s, size_t open, char openChar, char closeChar) {
  // The loop starts on the opening bracket itself, which raises the depth to 1, so the depth
  // returns to 0 at its partner: index 6 for "(a(b)c)".
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == openChar) {
      ++depth;
    } else if (c == closeChar && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Splits the argument list from the "(" at `i` into up to three arguments at commas outside
// quotes and nested brackets; `i` ends after the matching ")".
void Get3Params(std::string_view s, size_t& i, std::string params[3]) {
  // The opening "(" is stepped over, so depth 0 means directly inside the call. Only round
  // brackets nest; the arguments keep their surrounding blanks, which the callers trim.
  int depth = 0, index = 0;
  bool inSingle = false, inDouble = false;
  for (++i; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' && !inDouble) inSingle = !inSingle;
    else if (c == '"' && !inSingle) inDouble = !inDouble;
    if (!inSingle && !inDouble) {
      if (c == '(') ++depth;
      else if (c == ')' && depth-- == 0) {
        ++i;
        return;
      } else if (c == ',' && depth == 0) {
        // From the third comma on the index stays at 2, so further text joins the third argument
        // without its comma instead of running past the array.
        if (index < 2) ++index;
        continue;
      }
    }
    params[index] += c;
  }
}

bool IsAggregateName(std::string_view upper) noexcept {
  return upper == "SUM" || upper == "MIN" || upper == "MAX" || upper == "AVG" || upper == "COUNT";
}

// Whatever is not one of the four named functions reads as COUNT, so FindIn checks IsAggregateName
// before it makes an item.
TvqxAggregateFunction FunctionOf(std::string_view upper) noexcept {
  if (upper == "SUM") return agSum;
  if (upper == "AVG") return agAvg;
  if (upper == "MIN") return agMin;
  if (upper == "MAX") return agMax;
  return agCount;
}

// A missing or unreadable flags argument counts as 0: visible bands only, and reset after
// printing.
std::int32_t FlagsOf(std::string_view text) noexcept {
  std::int32_t flags = 0;
  return TryStrToInt(TrimView(text), flags) ? flags : 0;
}

// The band that prints `c`: its nearest ancestor that is a band.
TvqxBand* NearestBand(TvqxComponent* c) noexcept {
  for (TvqxComponent* p = c ? c->Parent() : nullptr; p; p = p->Parent())
    if (p->IsBand()) return static_cast<TvqxBand*>(p);
  return nullptr;
}

}  // namespace

// ---- the accumulator ----------------------------------------------------------------------------

TvqxAggregateItem::TvqxAggregateItem(TvqxReport& report, std::string_view callText, TvqxBand* dataBand,
                                     TvqxCustomMemoView& memo)
    : FReport(report) {
  const std::string_view call = TrimView(callText);
  const size_t open = call.find('(');
  FFunction = FunctionOf(UpperCase(TrimView(call.substr(0, open))));
  std::string params[3];
  if (open != std::string_view::npos) {
    size_t i = open;
    Get3Params(call, i, params);
  }
  // An empty name, an unknown one or one that belongs to something other than a band gives null,
  // and the item then falls back to the data band it was found for.
  const auto bandNamed = [&](const std::string& name) -> TvqxBand* {
    const std::string_view n = TrimView(name);
    if (n.empty()) return nullptr;
    TvqxComponent* c = report.FindObject(n);
    return c && c->IsBand() ? static_cast<TvqxBand*>(c) : nullptr;
  };
  std::int32_t flags = 0;
  // COUNT takes no expression, so its arguments sit one place earlier: COUNT(band, flags) against
  // SUM(expression, band, flags).
  if (FFunction == agCount) {
    FBand = bandNamed(params[0]);
    flags = FlagsOf(params[1]);
  } else {
    FExpression = std::string(TrimView(params[0]));
    FBand = bandNamed(params[1]);
    flags = FlagsOf(params[2]);
  }
  // The flags are bits: 1 also counts rows of invisible bands, 2 keeps the total after printing, 3
  // does both.
  FCountInvisibleBands = (flags & 1) != 0;
  FDontReset = (flags & 2) != 0;
  if (!FBand) FBand = dataBand;
  FParentBand = NearestBand(&memo);
  FIsPageFooter = vqxAs<TvqxPageFooter>(FParentBand) != nullptr;
  FOriginalName = std::string(call);
  FMemoName = memo.Name();
  Reset();
}

// Adds one row to a set of totals. An average leaves null rows out of its count, so 10, null and
// 20 give a sum of 30 over 2. COUNT passes null values, so its Value stays null and just Count
// moves.
void TvqxAggregateItem::Merge(Totals& into, const Variant& value) const {
  if (FFunction != agAvg || !value.IsNull()) ++into.Count;
  if (into.Value.IsNull()) {
    into.Value = value;
    return;
  }
  if (value.IsNull()) return;
  switch (FFunction) {
    case agMin:
      if (zqCompareValues(value, into.Value) < 0) into.Value = value;
      break;
    case agMax:
      if (zqCompareValues(value, into.Value) > 0) into.Value = value;
      break;
    default: {
      Variant sum;
      zqBinaryOp(TzqOp::Plus, into.Value, value, sum);
      into.Value = std::move(sum);
    }
  }
}

TvqxAggregateItem::Totals& TvqxAggregateItem::Current() {
  if (FVColumn < 1) return FItems;
  // Created on first use with 1001 entries, so column numbers index directly; columns above 1000
  // share the last entry.
  if (FColumns.empty()) FColumns.resize(kMaxColumns + 1);
  return FColumns[static_cast<size_t>(std::min(FVColumn, kMaxColumns))];
}

const TvqxAggregateItem::Totals* TvqxAggregateItem::CurrentConst() const {
  // Until a vertical column has been fed, the plain total is read whatever column is set.
  if (FColumns.empty()) return &FItems;
  return &FColumns[static_cast<size_t>(std::clamp(FVColumn, 0, kMaxColumns))];
}

void TvqxAggregateItem::Calc() {
  if (!FBand || !(FBand->Visible() || FCountInvisibleBands)) return;
  Variant value = Variant::Null();
  if (FFunction != agCount) {
    // The text object is made current before its expression is evaluated, since the row is fed
    // while some other object may be current.
    FReport.SetCurObject(FMemoName);
    value = FReport.Calc(FExpression);
    // Booleans count as 1 and 0, so a sum of conditions counts the rows that meet them.
    if (value.Kind() == VarKind::Boolean) value = Variant(value.ToBool() ? 1 : 0);
  }
  // While a block is kept together, a page footer's rows go to FTemp, because the block may still
  // move to the next page. EndKeep adds them to whichever page the block ends up on.
  if (FVColumn < 1 && FKeeping) {
    Merge(FTemp, value);
    return;
  }
  Totals& totals = Current();
  // The state before the row is saved, which is what lets DeleteValue take the row back.
  if (FVColumn < 1) FLast = totals;
  Merge(totals, value);
}

// One step of undo: a second call without a Calc between them changes nothing. Column totals and
// rows held in FTemp are not touched.
void TvqxAggregateItem::DeleteValue() { FItems = FLast; }

// With flag 2 a total that has counted something survives. ClearValues ignores the flag, which the
// engine needs between its two passes.
void TvqxAggregateItem::Reset() {
  if (FDontReset && FItems.Count > 0) return;
  ClearValues();
}

void TvqxAggregateItem::ClearValues() {
  FItems = Totals{};
  FColumns.clear();
}

void TvqxAggregateItem::StartKeep() {
  // A second start while already keeping is ignored, so rows gathered in FTemp are not lost.
  if (!FIsPageFooter || FKeeping) return;
  FKeeping = true;
  FTemp = Totals{};
}

// Does nothing unless a keep is open, so the engine can call it from several break paths. The held
// rows are joined by function: a MIN of 5 with a held 3 becomes 3, and a SUM becomes 8.
void TvqxAggregateItem::EndKeep() {
  if (!FIsPageFooter || !FKeeping) return;
  FKeeping = false;
  FItems.Count += FTemp.Count;
  if (FItems.Value.IsNull()) {
    FItems.Value = FTemp.Value;
  } else if (!FTemp.Value.IsNull()) {
    const int c = zqCompareValues(FTemp.Value, FItems.Value);
    if (FFunction == agMin) {
      if (c < 0) FItems.Value = FTemp.Value;
    } else if (FFunction == agMax) {
      if (c > 0) FItems.Value = FTemp.Value;
    } else {
      Variant sum;
      zqBinaryOp(TzqOp::Plus, FItems.Value, FTemp.Value, sum);
      FItems.Value = std::move(sum);
    }
  }
}

// An average is stored as a sum and divided only here, so 30 over 2 rows reads as 15 and more rows
// can still be added. A total without values reads as 0, not null.
Variant TvqxAggregateItem::Value() const {
  const Totals& t = *CurrentConst();
  Variant result = t.Value;
  if (FFunction == agCount) {
    result = Variant(t.Count);
  } else if (FFunction == agAvg && !t.Value.IsNull()) {
    if (t.Count == 0) return Variant(0);
    zqBinaryOp(TzqOp::DivFloat, t.Value, Variant(t.Count), result);
  }
  return result.IsNull() ? Variant(0) : result;
}

// ---- finding the calls --------------------------------------------------------------------------

class TvqxAggregateList::Finder {
public:
  Finder(TvqxAggregateList& list, TvqxCustomMemoView& memo, TvqxBand* dataBand)
      : FList(list), FMemo(memo), FDataBand(dataBand) {}

  // Scans one text for calls and makes an item for each. The depth rises only when a variable's
  // text is entered, not with brackets.
  void FindIn(std::string_view s, int depth = 0) {
    if (depth > kMaxVariableDepth) return;
    for (size_t i = 0; i < s.size();) {
      const char c = s[i];
      if (IsSkipped(c)) {
        ++i;
      } else if (c == '\'' || c == '"') {
        const size_t j = s.find(c, i + 1);
        // Quoted text is passed over, so a call spelled inside a string is not counted; an
        // unclosed quote ends the scan.
        i = j == std::string_view::npos ? s.size() : j + 1;
      } else if (c == '(' || c == '<') {
        // The inside of the bracket is searched by a recursive call. A "<" used as "less than"
        // finds no partner, and then the whole rest of the text is searched the same way.
        const size_t j = MatchingClose(s, i, c, c == '(' ? ')' : '>');
        const size_t end = j == std::string_view::npos ? s.size() : j;
        FindIn(s.substr(i + 1, end - i - 1), depth);
        i = end + 1;
      } else {
        size_t j = i;
        while (j < s.size() && !EndsIdentifier(s[j])) ++j;
        const std::string upper = UpperCase(s.substr(i, j - i));
        if (!IsAggregateName(upper)) {
          FindInName(s.substr(i, j - i), depth);
          // The "(" must follow the name directly; an aggregate name without it is passed over.
          i = j;
        } else if (j < s.size() && s[j] == '(') {
          std::string params[3];
          size_t k = j;
          // Only the end position in k is used here, as the item parses its own call text. The
          // scan resumes behind the call, so its arguments are not searched for further calls.
          Get3Params(s, k, params);
          FList.FList.push_back(
              std::make_unique<TvqxAggregateItem>(FList.FReport, s.substr(i, k - i), FDataBand, FMemo));
          i = k;
        } else {
          i = j;
        }
      }
    }
  }

  // A report variable's text is searched in turn; a data field holds no call.
  void FindInName(std::string_view name, int depth) {
    TvqxReport& report = FList.FReport;
    if (report.Variables().IndexOf(name) >= 0) {
      const Variant value = report.Variables().Get(name);
      if (!value.IsNull()) FindIn(value.ToString(), depth + 1);
    }
  }

  void FindInExpression(std::string_view expr) {
    TvqxDataSet* dataSet = nullptr;
    std::string field;
    FList.FReport.GetDataSetAndField(expr, dataSet, field);
    if (dataSet) return;
    FindIn(expr);
  }

private:
  TvqxAggregateList& FList;
  TvqxCustomMemoView& FMemo;
  TvqxBand* FDataBand;
};

namespace {

void Delimiters(const std::string& text, std::string& open, std::string& close) {
  // "[,]" splits into "[" and "]". Without a comma the closing part is empty, and AddItems skips
  // such a text object.
  const size_t comma = text.find(',');
  open = text.substr(0, comma);
  close = comma == std::string::npos ? std::string() : text.substr(comma + 1);
}

}  // namespace

void TvqxAggregateList::AddItems(TvqxReportPage& page) {
  const auto fromMemo = [&](TvqxCustomMemoView& memo, TvqxBand* dataBand) {
    if (!memo.AllowExpressions()) return;
    std::string open, close;
    Delimiters(memo.ExpressionDelimiters(), open, close);
    if (open.empty() || close.empty()) return;
    Finder finder(*this, memo, dataBand);
    // The bracket expansion serves only to visit the expressions; the text it builds is dropped
    // and the object keeps its own.
    vqxExpandBrackets(memo.Text(), open, close, [&](std::string_view expr) {
      finder.FindInExpression(expr);
      return std::string();
    });
  };
  // Every text object of a band and of its chain of child bands.
  const auto fromBand = [&](TvqxBand* band, TvqxBand* dataBand) {
    for (int guard = 0; band && guard < 1000; band = band->Child(), ++guard)
      for (TvqxComponent* c : band->AllObjects())
        if (auto* memo = vqxAs<TvqxCustomMemoView>(c)) fromMemo(*memo, dataBand);
  };
  // Visits a data band and its details. The depth limit is out of reach for a tree from
  // vqxBuildBandTree, which has six levels at most.
  const auto walk = [&](auto& self, TvqxBand* d, int depth) -> void {
    if (depth > 16) return;
    TvqxBandRunState& run = d->RunState();
    fromBand(run.Footer, d);
    // The first header's SubBands list the whole chain of headers, itself included, so the footers
    // of outer and inner groups are both searched, with this data band as the default.
    if (run.Group)
      for (TvqxBand* header : run.Group->RunState().SubBands) fromBand(header->RunState().Footer, d);
    for (TvqxBand* detail : run.SubBands) self(self, detail, depth + 1);
    if (d->Vertical()) fromBand(d, d);
  };
  for (TvqxBand* d : page.SubBands()) walk(walk, d, 0);
  for (TvqxBand* d : page.VSubBands()) walk(walk, d, 0);
  // Page footer, column footer and summary belong to no data band, so their calls default to the
  // first master band.
  if (!page.SubBands().empty()) {
    TvqxBand* first = page.SubBands().front();
    for (const ClassInfo* cls :
         {&TvqxPageFooter::StaticClass(), &TvqxColumnFooter::StaticClass(), &TvqxReportSummary::StaticClass()})
      fromBand(page.FindBand(*cls), first);
  }
}

void TvqxAggregateList::AddValue(TvqxBand* band, std::int32_t vColumn) {
  for (const auto& item : FList)
    if (item->Band() == band) {
      // The column must be set before Calc, which picks the totals by it.
      item->SetVColumn(vColumn);
      item->Calc();
    }
}

void TvqxAggregateList::DeleteValue(TvqxBand* band) {
  for (const auto& item : FList)
    if (item->Band() == band) item->DeleteValue();
}

void TvqxAggregateList::Reset(TvqxBand* parentBand) {
  for (const auto& item : FList)
    if (item->ParentBand() == parentBand) item->Reset();
}

void TvqxAggregateList::ClearValues() {
  for (const auto& item : FList) item->ClearValues();
}

void TvqxAggregateList::StartKeep() {
  for (const auto& item : FList) item->StartKeep();
}

void TvqxAggregateList::EndKeep() {
  for (const auto& item : FList) item->EndKeep();
}

Variant TvqxAggregateList::GetValue(TvqxBand* parentBand, std::int32_t vColumn, std::string_view name,
                                    std::string_view expression, TvqxComponent* band, std::int32_t flags) {
  const TvqxAggregateFunction function = FunctionOf(UpperCase(name));
  const std::string_view expr = TrimView(expression);
  for (const auto& item : FList) {
    if (item->ParentBand() != parentBand || item->Function() != function) continue;
    if (!SameText(item->Expression(), expr)) continue;
    // Without a band the first item that fits otherwise is taken, whichever band feeds it.
    if (band && band != item->Band()) continue;
    if (((flags & 1) != 0) != item->CountInvisibleBands() || ((flags & 2) != 0) != item->DontReset()) continue;
    item->SetVColumn(vColumn);
    return item->Value();
  }
  return Variant::Null();
}

}  // namespace vqx
