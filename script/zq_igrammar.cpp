/*
 * Turns the XML text of a grammar into a flat graph: items sit in one vector, and links between
 * them are indexes into it. The parser section is read first, because items look up the error
 * names it defines. Each rule then gets an empty slot before any body is filled, and bodies are
 * compiled recursively, appending nested items behind the rules. A last pass over all items turns
 * rule names into indexes.
 */
#include "script/zq_igrammar.h"

#include <map>

#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_iltree.h"
#include "script/zq_xml.h"

namespace vqx {

namespace {

// Grammars are written by hand and shallow; anything deeper is not a grammar.
constexpr int kMaxGrammarDepth = 200;

struct KindName {
  std::string_view Name;
  TzqItemKind Kind;
};

// Names are in lower case because they are compared with lowered element names. An element not
// listed here is taken as a reference to a rule, so a rule that shares a name with one of these
// kinds cannot be referenced.
constexpr KindName kKinds[] = {
    {"keyword", TzqItemKind::Keyword},   {"ident", TzqItemKind::Ident},
    {"number", TzqItemKind::Number},     {"string", TzqItemKind::String},
    {"char", TzqItemKind::Char},         {"vqstring", TzqItemKind::VQString},
    {"eol", TzqItemKind::Eol},           {"sequence", TzqItemKind::Sequence},
    {"switch", TzqItemKind::Switch},     {"optionalswitch", TzqItemKind::OptionalSwitch},
    {"loop", TzqItemKind::Loop},         {"optionalloop", TzqItemKind::OptionalLoop},
    {"optional", TzqItemKind::Optional},
};

bool IsLoop(TzqItemKind k) { return k == TzqItemKind::Loop || k == TzqItemKind::OptionalLoop; }

// Unknown names are ignored, which also lets the keywords and errors sections pass through
// harmlessly. An empty value leaves specstrchar and casesensitive off, as they need "1", but turns
// declarevars and skipeol on, as only "0" clears them.
void ApplyParserSetting(TzqGrammar& g, std::string_view name, const std::string& value) {
  TzqParserSettings& s = g.Settings;
  if (name == "identchars") s.ConstructCharSet(value);
  else if (name == "commentline1") s.CommentLine1 = value;
  else if (name == "commentline2") s.CommentLine2 = value;
  else if (name == "commentblock1") s.SetCommentBlock1(value);
  else if (name == "commentblock2") s.SetCommentBlock2(value);
  else if (name == "stringquotes") s.StringQuotes = value;
  else if (name == "hexsequence") s.HexSequence = value;
  else if (name == "specstrchar") s.SpecStrChar = value == "1";
  else if (name == "declarevars") g.DeclareVars = value != "0";
  else if (name == "skipeol") s.SkipEOL = value != "0";
  else if (name == "skipchar") s.SkipChar = value;
  else if (name == "casesensitive") s.CaseSensitive = value == "1";
}

class Compiler {
public:
  explicit Compiler(TzqGrammar& g) : G(g) {}

  void Run(const TzqXMLItem& root) {
    G.Language = root.Prop("text");
    const std::ptrdiff_t parser = root.Find("parser");
    if (parser >= 0) ReadParser(root.Items(static_cast<size_t>(parser)));
    const std::ptrdiff_t types = root.Find("types");
    if (types >= 0) {
      const TzqXMLItem& t = root.Items(static_cast<size_t>(types));
      for (size_t i = 0; i < t.Count(); ++i) G.Types.push_back({zqInternName(t.Items(i).Name), t.Items(i).Prop("type")});
    }
    // Rules first, so that references resolve in one go; of two rules with one name the
    // first is used.
    std::vector<std::pair<const TzqXMLItem*, std::uint32_t>> rules;
    // With three rules, these take slots 0 to 2 and the first nested item gets slot 3.
    for (size_t i = 0; i < root.Count(); ++i) {
      const TzqXMLItem& item = root.Items(i);
      const std::string name = AsciiLower(item.Name);
      if (name == "parser" || name == "types") continue;
      const auto index = static_cast<std::uint32_t>(G.Items.size());
      G.Items.emplace_back();
      rules.emplace_back(&item, index);
      FRules.emplace(name, index);
    }
    for (auto [item, index] : rules) Fill(*item, index, TzqItemKind::RuleDef, 0);
    // A reference to an unknown rule does not fail here: Ref stays None and RefName keeps the
    // name.
    for (TzqGrammarItem& item : G.Items) {
      if (item.Kind != TzqItemKind::RuleRef) continue;
      const auto it = FRules.find(item.RefName);
      if (it != FRules.end()) item.Ref = it->second;
    }
    const auto program = FRules.find("program");
    if (program != FRules.end()) G.Program = program->second;
  }

private:
  void ReadParser(const TzqXMLItem& parser) {
    for (size_t i = 0; i < parser.Count(); ++i) {
      const TzqXMLItem& item = parser.Items(i);
      ApplyParserSetting(G, AsciiLower(item.Name), item.Prop("text"));
    }
    const std::ptrdiff_t keywords = parser.Find("keywords");
    if (keywords >= 0) {
      const TzqXMLItem& k = parser.Items(static_cast<size_t>(keywords));
      for (size_t i = 0; i < k.Count(); ++i) G.Settings.AddKeyword(k.Items(i).Name);
    }
    const std::ptrdiff_t errors = parser.Find("errors");
    if (errors >= 0) {
      const TzqXMLItem& e = parser.Items(static_cast<size_t>(errors));
      for (size_t i = 0; i < e.Count(); ++i) {
        // The index is taken before the text is appended, so the first message is 0. A repeated
        // error name keeps its first index, though its later text still takes a place in Messages.
        FErrors.emplace(AsciiLower(e.Items(i).Name), static_cast<std::int16_t>(G.Messages.size()));
        G.Messages.push_back(e.Items(i).Prop("text"));
      }
    }
  }

  // Claims the item's slot before its children claim theirs, so a parent's index is lower than
  // those of its descendants.
  std::uint32_t Compile(const TzqXMLItem& xml, int depth) {
    const auto index = static_cast<std::uint32_t>(G.Items.size());
    G.Items.emplace_back();
    const std::string name = AsciiLower(xml.Name);
    TzqItemKind kind = TzqItemKind::RuleRef;
    for (const KindName& k : kKinds)
      if (k.Name == name) kind = k.Kind;
    if (kind == TzqItemKind::RuleRef) G.Items[index].RefName = name;
    Fill(xml, index, kind, depth);
    return index;
  }

  // The slot at index must already exist. A rule starts at depth 0, so nesting down to depth 200
  // is accepted and 201 throws, which bounds the recursion.
  void Fill(const TzqXMLItem& xml, std::uint32_t index, TzqItemKind kind, int depth) {
    if (depth > kMaxGrammarDepth) throw EzqError(std::string(SInvalidLanguage));
    {
      // This reference must not outlive the block: compiling children grows Items and may move its
      // elements, hence the second lookup below.
      TzqGrammarItem& item = G.Items[index];
      item.Kind = kind;
      item.Text = AsciiLower(xml.Prop("text"));
      item.HasText = !item.Text.empty();
      item.AddText = xml.Prop("addtext");
      item.HasAddText = !item.AddText.empty();
      const std::string node = AsciiLower(xml.Prop("node"));
      if (!node.empty()) item.Node = zqInternName(node);
      const std::string add = xml.Prop("add");
      if (!add.empty()) item.Add = zqInternName(add);
      const auto err = FErrors.find(AsciiLower(xml.Prop("err")));
      if (err != FErrors.end()) item.Err = err->second;
      item.Term = xml.Prop("term") == "1";
      const std::string skip = xml.Prop("skip");
      // Without a skip value, blanks are skipped and LoopSkip is off; "0" turns SkipBlanks off,
      // and "1" additionally sets LoopSkip, but only on loops.
      item.SkipBlanks = skip != "0";
      item.LoopSkip = IsLoop(kind) && skip == "1";
    }
    // Indexes are gathered locally because each child appends its own list to G.Children first. If
    // A holds B and C, and B holds D, the result is D, B, C: B starts at 0 with one child, A at 1
    // with two.
    std::vector<std::uint32_t> children;
    children.reserve(xml.Count());
    for (size_t i = 0; i < xml.Count(); ++i) children.push_back(Compile(xml.Items(i), depth + 1));
    TzqGrammarItem& item = G.Items[index];
    item.FirstChild = static_cast<std::uint32_t>(G.Children.size());
    item.ChildCount = static_cast<std::uint32_t>(children.size());
    G.Children.insert(G.Children.end(), children.begin(), children.end());
  }

  TzqGrammar& G;
  std::map<std::string, std::uint32_t> FRules;
  std::map<std::string, std::int16_t> FErrors;
};

}  // namespace

// The document must stay alive throughout Run, which keeps pointers to its elements.
std::shared_ptr<const TzqGrammar> TzqGrammar::Compile(std::string_view xml) {
  TzqXMLDocument doc;
  doc.LoadFromString(xml);
  auto grammar = std::make_shared<TzqGrammar>();
  Compiler(*grammar).Run(doc.Root());
  return grammar;
}

}  // namespace vqx
