#pragma once
// The filter text of a data set, compiled once: comparisons of fields with constants joined
// by and, or, not and brackets. The text may come from a template, so nesting is limited and
// no step of parsing, evaluating or freeing recurses deeper than that limit.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vqx {

class TDataSet;
class Variant;

// The deepest nesting of brackets and "not" a filter may have.
inline constexpr int kvqxMaxFilterDepth = 200;

class TFilterExpression {
public:
  // Raises EDatabaseError naming the position of a syntax error or of nesting too deep.
  explicit TFilterExpression(std::string_view text);
  ~TFilterExpression();
  TFilterExpression(const TFilterExpression&) = delete;
  TFilterExpression& operator=(const TFilterExpression&) = delete;

  // Evaluates on the data set's current row; an unknown field raises EDatabaseError.
  bool Matches(const TDataSet& dataSet, bool caseInsensitive, bool noPartialCompare) const;

  struct Node;

private:
  std::vector<Node> FNodes;
  size_t FRoot = 0;
};

// Ordering of two field values: nulls first, numbers by value, text by bytes (or ignoring
// case); answers <0, 0 or >0.
int CompareFieldValues(const Variant& a, const Variant& b, bool caseInsensitive);

}  // namespace vqx
