/*
 * Parses a filter text by recursive descent into a flat vector of nodes and evaluates that tree
 * against the current row of a data set. Each parse method returns the index of the top node of
 * what it read, children being stored before parents, and the constructor keeps the root index.
 * Evaluation only reads the nodes, so one parsed filter serves many rows.
 */
#include "db/vqxFilter.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "db/vqxDataSet.h"
#include "db/vqxIsoDate.h"

namespace vqx {

namespace {

// Relies on the order of VarKind: the numeric kinds from Boolean to DateTime must stay contiguous.
bool IsNumberKind(VarKind k) noexcept {
  return k >= VarKind::Boolean && k <= VarKind::DateTime;
}

// A number for a value that is numeric or text that reads as one (ISO dates included).
bool AsNumber(const Variant& v, double& out) noexcept {
  if (IsNumberKind(v.Kind())) {
    // This function is noexcept, so an exception leaving it would end the program; a failed
    // conversion just means there is no number.
    try {
      out = v.ToDouble();
      return true;
    } catch (...) {
      return false;
    }
  }
  if (!v.IsString()) return false;
  const std::string_view s = TrimView(v.StringView());
  return TryStrToFloat(s, out) || TryIsoToDateTime(s, out);
}

std::string_view TrimRight(std::string_view s) noexcept {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

int CompareFieldValues(const Variant& a, const Variant& b, bool caseInsensitive) {
  const bool an = a.IsEmptyOrNull(), bn = b.IsEmptyOrNull();
  // Two nulls are equal and a null sorts below any value, so no conversion below meets a null.
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  // Integers are compared as integers because a double holds them exactly only up to 2^53; beyond
  // that two different keys could look equal.
  if ((a.Kind() == VarKind::Integer || a.Kind() == VarKind::Int64) &&
      (b.Kind() == VarKind::Integer || b.Kind() == VarKind::Int64)) {
    const std::int64_t x = a.ToInt64(), y = b.ToInt64();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // One numeric side is enough to try a comparison by number: 10 against the text '9' gives 1. Two
  // texts skip this, so '10' sorts before '9'. If one side does not read as a number, as with
  // 'abc', both go on to the text comparison.
  if (IsNumberKind(a.Kind()) || IsNumberKind(b.Kind())) {
    double x = 0, y = 0;
    if (AsNumber(a, x) && AsNumber(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  }
  const std::string sa = a.ToString(), sb = b.ToString();
  // Trailing spaces do not count, so a padded value equals the same text without padding.
  const std::string_view x = TrimRight(sa), y = TrimRight(sb);
  if (caseInsensitive) return CompareText(x, y);
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The nodes live in one vector and refer to each other by index, so a tree of any shape is
// freed without recursion; "and" and "or" hold all their terms, so a long chain of them is one
// level deep.
struct TFilterExpression::Node {
  enum Kind { And, Or, Not, Compare, IsNull } Type = Compare;
  std::string Op;  // = <> < > <= >=
  bool Negate = false;
  struct Operand {
    bool IsField = false;
    std::string Name;
    Variant Value;
  } Left, Right;
  std::vector<size_t> Terms;  // And, Or: every term; Not: the one negated
};

namespace {

using Node = TFilterExpression::Node;

// One method per precedence level, loosest first: or, and, not, comparison. For a = 1 or b = 2 and
// c = 3 the result is an Or node whose terms are the first comparison and an And node.
class Parser {
public:
  Parser(std::string_view text, std::vector<Node>& nodes) : FText(text), FNodes(nodes) {}

  size_t Parse() {
    const size_t root = ParseOr();
    SkipSpace();
    if (FPos < FText.size()) Fail("unexpected text");
    return root;
  }

private:
  [[noreturn]] void Fail(const char* what) const {
    throw EDatabaseError("Filter expression error at position " + std::to_string(FPos + 1) + ": " + what);
  }
  void SkipSpace() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  // Consumes a keyword (whole word, any case).
  bool Keyword(std::string_view word) {
    SkipSpace();
    if (FText.size() - FPos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(FText[FPos + i])) != word[i]) return false;
    const size_t end = FPos + word.size();
    // The next character must not continue a name, or a field called Notes would be read as "not"
    // followed by "es".
    if (end < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[end])) || FText[end] == '_')) return false;
    FPos = end;
    return true;
  }
  bool Symbol(std::string_view sym) {
    SkipSpace();
    if (FText.substr(FPos, sym.size()) != sym) return false;
    FPos += sym.size();
    return true;
  }
  // Brackets and "not" nest; each level is one call deeper here and when evaluating.
  void Enter() {
    if (++FDepth > kvqxMaxFilterDepth) Fail("the expression is nested too deeply");
  }
  void Leave() noexcept { --FDepth; }

  // Nodes are passed around by index because references would dangle when the vector grows.
  size_t Add(Node n) {
    FNodes.push_back(std::move(n));
    return FNodes.size() - 1;
  }
  // Terms joined by one keyword become one node.
  template <typename ParseTerm>
  size_t Chain(Node::Kind kind, std::string_view keyword, ParseTerm parseTerm) {
    const size_t first = parseTerm();
    if (!Keyword(keyword)) return first;
    Node n;
    n.Type = kind;
    n.Terms.push_back(first);
    do n.Terms.push_back(parseTerm());
    while (Keyword(keyword));
    return Add(std::move(n));
  }
  size_t ParseOr() {
    return Chain(Node::Or, "or", [this] { return ParseAnd(); });
  }
  size_t ParseAnd() {
    return Chain(Node::And, "and", [this] { return ParseNot(); });
  }
  size_t ParseNot() {
    if (Keyword("not")) {
      Enter();
      Node n;
      n.Type = Node::Not;
      // The operand is a whole comparison or bracket, so not a = 1 negates a = 1, while not binds
      // tighter than and.
      n.Terms.push_back(ParseNot());
      Leave();
      return Add(std::move(n));
    }
    if (Symbol("(")) {
      Enter();
      const size_t inner = ParseOr();
      if (!Symbol(")")) Fail("')' expected");
      Leave();
      return inner;
    }
    return ParseComparison();
  }
  size_t ParseComparison() {
    Node n;
    n.Left = ParseOperand();
    if (Keyword("is")) {
      n.Type = Node::IsNull;
      n.Negate = Keyword("not");
      if (!Keyword("null")) Fail("'null' expected");
      return Add(std::move(n));
    }
    // Two-character operators come first; with < tried before <=, the text a <= 5 would stop at <
    // and then fail on = as an operand.
    for (std::string_view op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
      if (Symbol(op)) {
        n.Op = op == "!=" ? "<>" : std::string(op);
        n.Right = ParseOperand();
        return Add(std::move(n));
      }
    }
    Fail("comparison operator expected");
  }
  Node::Operand ParseOperand() {
    SkipSpace();
    Node::Operand o;
    if (FPos >= FText.size()) Fail("operand expected");
    const char c = FText[FPos];
    if (c == '\'') {
      o.Value = Variant(Quoted('\''));
    } else if (c == '"') {
      o.IsField = true;
      o.Name = Quoted('"');
    } else if (c == '[') {
      const size_t end = FText.find(']', FPos);
      if (end == std::string_view::npos) Fail("']' expected");
      o.IsField = true;
      o.Name = std::string(FText.substr(FPos + 1, end - FPos - 1));
      FPos = end + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      const size_t start = FPos++;
      while (FPos < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.' ||
                                     FText[FPos] == 'e' || FText[FPos] == 'E'))
        ++FPos;
      double d = 0;
      if (!TryStrToFloat(FText.substr(start, FPos - start), d)) Fail("number expected");
      std::int64_t i = 0;
      // 42 becomes an Int64 and can take the exact integer comparison; 4.5 becomes a double.
      if (TryStrToInt64(FText.substr(start, FPos - start), i)) o.Value = Variant(i);
      else o.Value = Variant(d);
    } else if (Keyword("null")) {
      o.Value = Variant::Null();
    } else if (Keyword("true")) {
      o.Value = Variant(true);
    } else if (Keyword("false")) {
      o.Value = Variant(false);
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      // Keywords were tried before this, so a field named Null or True has to be written in double
      // quotes or square brackets.
      const size_t start = FPos;
      while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_'))
        ++FPos;
      o.IsField = true;
      o.Name = std::string(FText.substr(start, FPos - start));
    } else {
      Fail("operand expected");
    }
    return o;
  }
  std::string Quoted(char quote) {
    std::string s;
    for (++FPos; FPos < FText.size(); ++FPos) {
      if (FText[FPos] == quote) {
        // A doubled quote stands for one: 'it''s' gives it's.
        if (FPos + 1 < FText.size() && FText[FPos + 1] == quote) {
          s += quote;
          ++FPos;
          continue;
        }
        ++FPos;
        return s;
      }
      s += FText[FPos];
    }
    Fail("unterminated text");
  }

  std::string_view FText;
  std::vector<Node>& FNodes;
  size_t FPos = 0;
  int FDepth = 0;
};

const Variant& OperandValue(const Node::Operand& o, const TDataSet& ds) {
  if (!o.IsField) return o.Value;
  // Looked up by name for each row, so a misspelt field shows up only here, and not at all when an
  // earlier term has already settled the and or the or.
  return ds.FieldByName(o.Name).Value();
}

// Recursion is as deep as the brackets and "not"s, which the parser limits.
bool Evaluate(const std::vector<Node>& nodes, size_t index, const TDataSet& ds, bool ci, bool noPartial) {
  const Node& n = nodes[index];
  switch (n.Type) {
    case Node::And:
      for (size_t t : n.Terms)
        if (!Evaluate(nodes, t, ds, ci, noPartial)) return false;
      return true;
    case Node::Or:
      for (size_t t : n.Terms)
        if (Evaluate(nodes, t, ds, ci, noPartial)) return true;
      return false;
    case Node::Not: return !Evaluate(nodes, n.Terms.front(), ds, ci, noPartial);
    case Node::IsNull: {
      const Variant& v = OperandValue(n.Left, ds);
      return v.IsEmptyOrNull() != n.Negate;
    }
    case Node::Compare: break;
  }
  const Variant& a = OperandValue(n.Left, ds);
  const Variant& b = OperandValue(n.Right, ds);
  // A null fails every comparison, <> included; a not around it turns that false into true, so not
  // (a = 1) keeps rows where a is null.
  if (a.IsEmptyOrNull() || b.IsEmptyOrNull()) return false;
  // A trailing * in a constant asks for a prefix match under = and <>: 'Sm*' accepts Smith, and
  // '12*' accepts the number 123 through its text. A field on the right is excluded, so a * stored
  // in data is compared as itself.
  if (!noPartial && !n.Right.IsField && b.IsString() && b.StringView().ends_with('*') &&
      (n.Op == "=" || n.Op == "<>")) {
    const std::string prefix(b.StringView().substr(0, b.StringView().size() - 1));
    std::string text = a.ToString();
    // The case-insensitive way cuts by characters, not bytes, since the two cases of a letter may
    // differ in byte length in UTF-8.
    const bool match = ci ? SameText(utf8::Copy(text, 1, static_cast<std::ptrdiff_t>(utf8::Length(prefix))), prefix)
                          : text.starts_with(prefix);
    return match == (n.Op == "=");
  }
  const int c = CompareFieldValues(a, b, ci);
  if (n.Op == "=") return c == 0;
  if (n.Op == "<>") return c != 0;
  if (n.Op == "<") return c < 0;
  if (n.Op == ">") return c > 0;
  if (n.Op == "<=") return c <= 0;
  return c >= 0;
}

}  // namespace

TFilterExpression::TFilterExpression(std::string_view text) {
  FRoot = Parser(text, FNodes).Parse();
}

TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches(const TDataSet& dataSet, bool caseInsensitive, bool noPartialCompare) const {
  return Evaluate(FNodes, FRoot, dataSet, caseInsensitive, noPartialCompare);
}

}  // namespace vqx
