#pragma once
// What a click on a visible object in the preview does: open an address, jump to an anchor
// or a page, or open a detail report or page with report variables set.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/vqxReflection.h"

namespace vqx {

class TvqxVariables;

enum TvqxHyperlinkKind : std::uint8_t { hkURL, hkAnchor, hkPageNumber, hkDetailReport, hkDetailPage, hkCustom };
extern const EnumInfo kHyperlinkKindInfo;  // "TvqxHyperlinkKind"

class TvqxHyperlink : public Persistent {
  VQX_CLASS(TvqxHyperlink)
  void Assign(const Persistent& source) override;
  std::string Diff(const TvqxHyperlink& other, std::string_view prefix) const;
  // The (name, value) pairs a detail report or page receives: names and values split at the
  // separator's first character; names beyond the last value take the last value.
  std::vector<std::pair<std::string, std::string>> VariableAssignments() const;
  // Sets those of the assignments whose variable exists (a detail report's or page's).
  void AssignVariables(TvqxVariables& variables) const;

  TvqxHyperlinkKind Kind = hkURL;
  std::string DetailReport;
  std::string DetailPage;
  std::string Expression;
  std::string ReportVariable;
  std::string Value;
  std::string ValuesSeparator = ";";
  std::string TabCaption;

private:
  bool IsSeparatorStored() const noexcept { return ValuesSeparator != ";"; }
};

}  // namespace vqx
