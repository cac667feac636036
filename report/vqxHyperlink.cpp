/*
 * Describes a click target, writes how it differs from another one, and turns its variable and
 * value texts into assignments for a detail report or page. VariableAssignments splits the two
 * texts into pairs, and AssignVariables writes those pairs into a variable list. Neither changes
 * the hyperlink, so both can run repeatedly for the same object.
 */
#include "report/vqxHyperlink.h"

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "report/vqxVariables.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

constexpr std::string_view kKinds[] = {"hkURL", "hkAnchor", "hkPageNumber", "hkDetailReport", "hkDetailPage", "hkCustom"};

// Yields one part more than there are separators, so empty parts count: "a;;b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t p; (p = text.find(separator, start)) != std::string::npos; start = p + 1)
    parts.push_back(text.substr(start, p - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

const EnumInfo kHyperlinkKindInfo{"TvqxHyperlinkKind", kKinds};

const ClassInfo& TvqxHyperlink::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxHyperlink>("TvqxHyperlink")
                                    .Prop<&TvqxHyperlink::Kind>("Kind").Enum(kHyperlinkKindInfo).Default(hkURL)
                                    .Prop<&TvqxHyperlink::DetailReport>("DetailReport")
                                    .Prop<&TvqxHyperlink::DetailPage>("DetailPage")
                                    .Prop<&TvqxHyperlink::Expression>("Expression")
                                    .Prop<&TvqxHyperlink::ReportVariable>("ReportVariable")
                                    .Prop<&TvqxHyperlink::TabCaption>("TabCaption")
                                    .Prop<&TvqxHyperlink::Value>("Value")
                                    .Prop<&TvqxHyperlink::ValuesSeparator>("ValuesSeparator").NoDefault()
                                        .Stored<&TvqxHyperlink::IsSeparatorStored>()
                                    .Build();
  return info;
}

void TvqxHyperlink::Assign(const Persistent& source) {
  if (const auto* h = dynamic_cast<const TvqxHyperlink*>(&source); h && h != this) *this = *h;
}

// Writes this object's values where they differ, with names such as prefix.Value. Expression takes
// no part, so a change in it alone gives an empty result.
std::string TvqxHyperlink::Diff(const TvqxHyperlink& other, std::string_view prefix) const {
  std::string out;
  if (Kind != other.Kind) vqxAppendAttr(out, {prefix, ".", "Kind"}, IntToStr(Kind));
  if (DetailReport != other.DetailReport) vqxAppendAttr(out, {prefix, ".", "DetailReport"}, vqxStrToXML(DetailReport));
  if (DetailPage != other.DetailPage) vqxAppendAttr(out, {prefix, ".", "DetailPage"}, vqxStrToXML(DetailPage));
  if (ReportVariable != other.ReportVariable) vqxAppendAttr(out, {prefix, ".", "ReportVariable"}, vqxStrToXML(ReportVariable));
  if (TabCaption != other.TabCaption) vqxAppendAttr(out, {prefix, ".", "TabCaption"}, vqxStrToXML(TabCaption));
  if (Value != other.Value) vqxAppendAttr(out, {prefix, ".", "Value"}, vqxStrToXML(Value));
  if (ValuesSeparator != other.ValuesSeparator) vqxAppendAttr(out, {prefix, ".", "ValuesSeparator"}, vqxStrToXML(ValuesSeparator));
  return out;
}

std::vector<std::pair<std::string, std::string>> TvqxHyperlink::VariableAssignments() const {
  std::vector<std::pair<std::string, std::string>> out;
  // The whole separator is looked for in the names. When it does not occur there, Value stays in
  // one piece even if it contains the separator.
  if (ValuesSeparator.empty() || ReportVariable.find(ValuesSeparator) == std::string::npos) {
    out.emplace_back(ReportVariable, Value);
    return out;
  }
  const char separator = ValuesSeparator[0];
  const std::vector<std::string> names = Split(ReportVariable, separator);
  const std::vector<std::string> values = Value.empty() ? std::vector<std::string>{} : Split(Value, separator);
  // Names "a;b;c" with values "1;2" give a=1, b=2 and c=2, since current keeps the last value
  // read. With an empty Value it stays empty for each name.
  std::string current = Value;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i < values.size()) current = values[i];
    out.emplace_back(names[i], current);
  }
  return out;
}

void TvqxHyperlink::AssignVariables(TvqxVariables& variables) const {
  for (const auto& [name, value] : VariableAssignments()) {
    // A negative index means no such variable; the test must come before the cast, which would
    // turn it into a huge index.
    const std::ptrdiff_t at = variables.IndexOf(name);
    if (at >= 0) variables[static_cast<size_t>(at)].Value = Variant(value);
  }
}

}  // namespace vqx
