#pragma once
// The filter text of a data set, compiled once: comparisons of fields with constants joined
// by and, or, not and brackets.

#include <memory>
#include <string_view>

namespace vqx {

class TDataSet;
class Variant;

class TFilterExpression {
public:
  // Raises EDatabaseError naming the position of a syntax error.
  explicit TFilterExpression(std::string_view text);
  ~TFilterExpression();
  TFilterExpression(const TFilterExpression&) = delete;
  TFilterExpression& operator=(const TFilterExpression&) = delete;

  // Evaluates on the data set's current row; an unknown field raises EDatabaseError.
  bool Matches(const TDataSet& dataSet, bool caseInsensitive, bool noPartialCompare) const;

  struct Node;

private:
  std::unique_ptr<Node> FRoot;
};

// Ordering of two field values: nulls first, numbers by value, text by bytes (or ignoring
// case); answers <0, 0 or >0.
int CompareFieldValues(const Variant& a, const Variant& b, bool caseInsensitive);

}  // namespace vqx
