#include "script/zq_iilparser.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_igrammar.h"
#include "script/zq_iincludes.h"
#include "script/zq_itools.h"

namespace vqx {

namespace {

// Grammar items followed at once. Each level of nesting in the text costs about a dozen, so
// this allows some 150 nested parentheses or statements and keeps the stack well below its
// limit on any thread.
constexpr int kMaxItemDepth = 2000;
// Units included within units.
constexpr int kMaxUnitDepth = 32;
// Grammar items followed between two calls of the script's ParseCheckpoint.
constexpr int kCheckpointEvery = 4096;

bool AsciiEqualNoCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

std::string_view Trim(std::string_view s) noexcept {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// One written IL element, in the order of the text; a wrapper is written after what it
// encloses (everything from Start on), which makes wrapping and undoing both cheap.
struct Entry {
  enum Kind : std::uint8_t { Leaf, Close, Unit };
  Kind What = Leaf;
  bool HasPos1 = false;
  std::string_view Name;
  std::string_view Text;    // in the script text, the grammar or the run's own strings
  std::uint32_t Start = 0;  // Close: the first entry enclosed
  std::uint32_t Pos = 0, Pos1 = 0;  // 1-based text positions
  std::uint32_t UnitTree = 0;       // Unit: index into the run's unit trees
};

// Units named by the host compare as names (ignoring case and spelling of the path); units
// read from files compare as the files they are.
std::string NameIdentity(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), '\\', '/');
  return "name:" + LowerCase(std::filesystem::path(s).lexically_normal().generic_string());
}

}  // namespace

// One run of the grammar over the text.
class TzqILRun {
public:
  explicit TzqILRun(TzqILParser& owner) : P(owner), G(*owner.FGrammar), T(owner.FParser) {}

  bool Execute(std::size_t start) {
    if (G.Program == TzqGrammarItem::None) throw EzqError(std::string(SInvalidLanguage));
    T.SetPosition(start);
    const bool ok = Run(G.Program);
    if (!Fatal && ok && Msg.empty()) CheckRest();
    if (!ok && Msg.empty()) {
      Msg = SStatementExpected;
      ErrPos = FirstTokenPos(start);
    }
    if (!Msg.empty()) {
      P.FScript.ErrorMsg = Msg;
      P.FScript.ErrorPos = ErrPosText.empty() ? PosText(ErrPos) : ErrPosText;
      return false;
    }
    BuildTree();
    return true;
  }

private:
  using Item = TzqGrammarItem;

  // Text the program rule did not read is an error, except after a program that ends with
  // its own end mark (the final "." of a Pascal program), after which text is ignored.
  void CheckRest() {
    const Item& program = G.Items[G.Program];
    if (program.ChildCount > 0 && G.Child(program, program.ChildCount - 1).Kind == TzqItemKind::Char) return;
    for (;;) {
      T.SkipSpaces();
      if (T.AtEnd()) return;
      const char c = T.Text()[T.Position() - 1];
      if (c != '\r' && c != '\n') break;
      T.SetPosition(T.Position() + 1);
    }
    Msg = SStatementExpected;
    ErrPos = T.Position();
  }

  bool Run(std::uint32_t index) {
    if (Fatal) return false;
    if (--UntilCheckpoint < 0) {
      UntilCheckpoint = kCheckpointEvery;
      P.FScript.ParseCheckpoint();
    }
    if (Depth >= kMaxItemDepth) {
      SetFatal(SNestingTooDeep, T.Position());
      return false;
    }
    ++Depth;
    const bool ok = RunItem(G.Items[index]);
    --Depth;
    return ok;
  }

  // Kept small: one frame of it per level of nesting in the text.
  bool RunItem(const Item& it) {
    const std::size_t start = T.Position();
    const std::size_t outStart = Out.size();
    bool matched;
    switch (it.Kind) {
      case TzqItemKind::Switch:
      case TzqItemKind::OptionalSwitch: return RunSwitch(it, start, outStart);
      case TzqItemKind::Loop:
      case TzqItemKind::OptionalLoop: return RunLoop(it, start, outStart);
      case TzqItemKind::Optional: return RunOptional(it, start, outStart);
      case TzqItemKind::RuleRef:
        if (it.Ref == Item::None) throw EzqError(std::string(SInvalidLanguage));
        matched = Run(it.Ref);
        Token = {};  // a rule reference reads no token of its own
        break;
      default: matched = ReadToken(it); break;
    }
    if (!matched) return Fail(it, start, outStart);
    return Complete(it, start, outStart);
  }

  // Token items, sequences and rules: true when the item matches here. The token read is
  // left in Token (a view of the text, or of TokenText), valid until the next token is read.
  [[gnu::noinline]] bool ReadToken(const Item& it) {
    switch (it.Kind) {
      case TzqItemKind::Char:
        if (it.SkipBlanks) T.SkipSpaces();
        Token = T.GetChar();
        return Accept(it, Token);
      case TzqItemKind::Keyword: Token = T.GetWord(); return Accept(it, Token);
      case TzqItemKind::Ident: Token = T.GetIdent(); return Accept(it, Token);
      case TzqItemKind::Number:
        TokenText = T.GetNumber();
        Token = TokenText;
        return Accept(it, Token);
      case TzqItemKind::String:
        TokenText = T.GetString();
        Token = TokenText;
        return Accept(it, Token);
      case TzqItemKind::VQString: return WriteDataReference();
      case TzqItemKind::Eol: return T.GetEOL();
      default: Token = {}; return true;
    }
  }

  // A matched item: wrap, write its leaf, run its children.
  bool Complete(const Item& it, std::size_t start, std::size_t outStart) {
    if (it.Kind != TzqItemKind::RuleDef) Wrap(it, start, outStart);
    if (!it.Add.empty()) AddLeaf(it.Add, it.HasAddText ? std::string_view(it.AddText) : Token, T.Position());
    for (std::uint32_t i = 0; i < it.ChildCount; ++i)
      if (!Run(G.Children[it.FirstChild + i])) return Fail(it, start, outStart);
    if (it.Kind == TzqItemKind::RuleDef) Wrap(it, start, outStart);
    return !Fatal;
  }

  bool Accept(const Item& it, std::string_view token) const {
    if (token.empty()) return false;
    if (!it.HasText) return true;
    return T.Settings.CaseSensitive ? token == it.Text : AsciiEqualNoCase(token, it.Text);
  }

  [[gnu::noinline]] bool RunSwitch(const Item& it, std::size_t start, std::size_t outStart) {
    for (std::uint32_t i = 0; i < it.ChildCount; ++i)
      if (Run(G.Children[it.FirstChild + i])) return true;
    if (it.Kind == TzqItemKind::OptionalSwitch && !Fatal) return true;
    return Fail(it, start, outStart);
  }

  [[gnu::noinline]] bool RunOptional(const Item& it, std::size_t start, std::size_t outStart) {
    for (std::uint32_t i = 0; i < it.ChildCount; ++i) {
      if (!Run(G.Children[it.FirstChild + i])) {
        Undo(start, outStart);
        break;
      }
    }
    return !Fatal;
  }

  [[gnu::noinline]] bool RunLoop(const Item& it, std::size_t start, std::size_t outStart) {
    const bool cleanBefore = Msg.empty();
    int passes = 0;
    bool firstOk = false;
    std::size_t noted = start;
    for (;;) {
      const std::size_t passStart = T.Position();
      ++passes;
      bool ok = true;
      for (std::uint32_t i = 0; i < it.ChildCount && ok; ++i) ok = Run(G.Children[it.FirstChild + i]);
      noted = T.Position();
      if (passes == 1) firstOk = ok;
      if (ok && it.HasText) {
        T.SkipSpaces();
        const std::string_view sep = T.GetChar();
        if (sep.empty() || sep[0] != it.Text[0]) {
          T.SetPosition(noted);
          break;
        }
      }
      if (!ok || T.Position() == passStart || Fatal) break;
    }
    if (Fatal) return false;
    if (passes > 1) {
      // Only an error that arose inside this loop is withdrawn.
      if ((it.LoopSkip || Term) && cleanBefore) Msg.clear();
      T.SetPosition(noted);
      return true;
    }
    if (firstOk) return true;
    Undo(start, outStart);
    return it.Kind == TzqItemKind::OptionalLoop;
  }

  [[gnu::noinline]] bool Fail(const Item& it, std::size_t start, std::size_t outStart) {
    if (it.Err >= 0 && Msg.empty() && !Fatal) {
      Msg = G.Messages[static_cast<std::size_t>(it.Err)];
      ErrPos = FirstTokenPos(start);
      Term = it.Term;
    }
    Undo(start, outStart);
    return false;
  }

  void Undo(std::size_t start, std::size_t outStart) {
    T.SetPosition(start);
    Out.resize(outStart);
  }

  std::size_t FirstTokenPos(std::size_t start) {
    const std::size_t save = T.Position();
    T.SetPosition(start);
    T.SkipSpaces();
    const std::size_t pos = T.Position();
    T.SetPosition(save);
    return pos;
  }

  void SetFatal(std::string_view message, std::size_t pos) {
    Fatal = true;
    Msg = message;
    ErrPos = pos;
  }

  void AddLeaf(std::string_view name, std::string_view text, std::size_t pos) {
    // A token read into TokenText is overwritten by the next one: keep a copy.
    const bool transient = !text.empty() && text.data() >= TokenText.data() && text.data() < TokenText.data() + TokenText.size();
    Entry& e = Out.emplace_back();
    e.Name = name;
    e.Text = transient ? Keep(text) : text;
    e.Pos = static_cast<std::uint32_t>(pos);
  }

  std::string_view Keep(std::string_view text) { return Strings.emplace_back(text); }

  void AddClose(std::string_view name, std::size_t start, std::size_t pos) {
    Entry& e = Out.emplace_back();
    e.What = Entry::Close;
    e.Name = name;
    e.Start = static_cast<std::uint32_t>(start);
    e.Pos = static_cast<std::uint32_t>(pos);
  }

  [[gnu::noinline]] void Wrap(const Item& it, std::size_t start, std::size_t outStart) {
    if (it.Node.empty()) return;
    if (it.Node == "uses") return IncludeUnits(start, outStart);
    AddClose(it.Node, outStart, FirstTokenPos(start));
    if (it.Node == "expr") {
      Out.back().HasPos1 = true;
      Out.back().Pos1 = static_cast<std::uint32_t>(T.Position());
    }
  }

  // A data reference is written as a call of Get with the reference text as its argument.
  bool WriteDataReference() {
    const std::string_view ref = T.GetVQString();
    if (ref.empty()) return false;
    const std::size_t pos = T.Position();
    const std::size_t first = Out.size();
    static const std::string_view kDsgn = zqInternName("dsgn"), kNode = zqInternName("node"),
                                  kExpr = zqInternName("expr"), kString = zqInternName("string");
    AddLeaf(kNode, "Get", pos);
    std::string quoted;
    quoted.reserve(ref.size() + 2);
    quoted.append(1, '\'').append(ref).append(1, '\'');
    AddLeaf(kString, Keep(quoted), pos);
    AddClose(kExpr, first + 1, pos);
    AddClose(kDsgn, first, pos);
    return true;
  }

  // The file leaves written since the uses item began become the included units' programs,
  // the last first; a unit already included is left out.
  void IncludeUnits(std::size_t start, std::size_t outStart) {
    std::vector<std::string> files;
    for (std::size_t i = outStart; i < Out.size(); ++i)
      if (Out[i].What == Entry::Leaf && Out[i].Text.size() >= 2)
        files.emplace_back(Out[i].Text.substr(1, Out[i].Text.size() - 2));
    Out.resize(outStart);
    for (std::size_t i = files.size(); i-- > 0 && !Fatal;) IncludeUnit(files[i], start);
  }

  void IncludeUnit(const std::string& name, std::size_t start) {
    TzqParseContext& script = P.FScript;
    std::string text;
    std::string identity;
    if (script.OnGetUnit) {
      identity = NameIdentity(name);
      if (Included(identity)) return;
      P.FIncluded.push_back(identity);
      script.OnGetUnit(name, text);
    } else {
      const std::string path = zqFindUnitFile(script.IncludePath, name);
      // A unit with no readable file may still come from the host, in the form it keeps.
      identity = path.empty() ? NameIdentity(name) : "file:" + path;
      if (Included(identity)) return;
      if ((path.empty() || !zqReadUnitFile(path, text)) && !script.SuppliesUnits())
        return SetFatal(SCannotOpenFile, FirstTokenPos(start));
      P.FIncluded.push_back(identity);
    }
    if (P.FUnitDepth >= kMaxUnitDepth) return SetFatal(SNestingTooDeep, FirstTokenPos(start));
    std::uint32_t tree = TzqILNode::None;
    if (!text.empty()) {
      TzqILParser unit(script);
      unit.UnitName = name;
      unit.FUnitDepth = P.FUnitDepth + 1;
      unit.SelectLanguage(P.FLanguage);
      unit.FIncluded = P.FIncluded;
      if (!unit.MakeILScript(text)) {
        Fatal = true;
        Msg = script.ErrorMsg;
        ErrPosText = script.ErrorPos;
        if (script.ErrorUnit.empty()) script.ErrorUnit = name;
        return;
      }
      P.FIncluded = std::move(unit.FIncluded);
      tree = static_cast<std::uint32_t>(Units.size());
      Units.push_back(std::move(unit.FTree));
    }
    Entry& e = Out.emplace_back();
    e.What = Entry::Unit;
    e.Name = zqInternName("uses");
    e.Text = Keep(name);
    e.Pos = static_cast<std::uint32_t>(FirstTokenPos(start));
    e.UnitTree = tree;
  }

  bool Included(const std::string& identity) const {
    return std::find(P.FIncluded.begin(), P.FIncluded.end(), identity) != P.FIncluded.end();
  }

  TzqILPos PosOf(std::size_t pos) const {
    TzqILPos p;
    T.LineCol(pos, p.Line, p.Col);
    return p;
  }

  std::string PosText(std::size_t pos) const { return PosOf(pos).ToString(); }

  void BuildTree() {
    TzqILTree& tree = P.FTree;
    tree.Clear();
    tree.Reserve(Out.size() + G.Types.size() + 2);
    const std::uint32_t root = tree.Add(TzqILKind::Element, zqInternName("program"));
    // Elements not yet enclosed, with the index of the entry that made them.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;
    for (std::uint32_t i = 0; i < Out.size(); ++i) {
      Entry& e = Out[i];
      std::uint32_t node = TzqILNode::None;
      switch (e.What) {
        case Entry::Leaf:
          node = tree.Add(TzqILKind::Leaf, e.Name);
          tree.Node(node).Text = e.Text;
          tree.Node(node).Pos = PosOf(e.Pos);
          break;
        case Entry::Unit:
          node = tree.Add(TzqILKind::Unit, e.Name);
          tree.Node(node).Text = e.Text;
          tree.Node(node).Pos = PosOf(e.Pos);  // not written to XML; where errors about the unit point
          if (e.UnitTree != TzqILNode::None) tree.AddTree(node, Units[e.UnitTree]);
          break;
        case Entry::Close: {
          node = tree.Add(TzqILKind::Wrapper, e.Name);
          tree.Node(node).Pos = PosOf(e.Pos);
          if (e.HasPos1) tree.Node(node).Pos1 = PosOf(e.Pos1);
          const auto first = std::lower_bound(pending.begin(), pending.end(), e.Start,
                                              [](const auto& p, std::uint32_t s) { return p.first < s; });
          for (auto it = first; it != pending.end(); ++it) tree.Adopt(node, it->second);
          pending.erase(first, pending.end());
          break;
        }
      }
      pending.emplace_back(i, node);
    }
    for (const auto& p : pending) tree.Adopt(root, p.second);
    const std::uint32_t types = tree.Add(TzqILKind::Element, zqInternName("types"), root);
    for (const TzqGrammarType& t : G.Types) tree.Node(tree.Add(TzqILKind::TypeMap, t.Name, types)).Text = t.Type;
  }

  TzqILParser& P;
  const TzqGrammar& G;
  TzqParser& T;
  std::vector<Entry> Out;
  std::vector<TzqILTree> Units;
  std::deque<std::string> Strings;  // texts the entries point to that have no other home
  std::string_view Token;
  std::string TokenText;
  std::string Msg;
  std::size_t ErrPos = 0;
  std::string ErrPosText;  // a position in an included unit's text
  bool Term = false;
  bool Fatal = false;
  int Depth = 0;
  int UntilCheckpoint = kCheckpointEvery;
};

TzqILParser::TzqILParser(TzqParseContext& script) : FScript(script) {}

TzqILParser::~TzqILParser() = default;

void TzqILParser::SelectLanguage(std::string_view name) {
  FDeclareVars = true;
  FGrammar = zqGetGrammar(name);
  FLanguage = name;
  FParser.ApplySettings(FGrammar->Settings);
  // Bytes 128 to 255: every character beyond ASCII, in UTF-8.
  if (FScript.ExtendedCharset)
    for (std::size_t c = 128; c < 256; ++c) FParser.Settings.IdentifierCharSet.set(c);
  FDeclareVars = FGrammar->DeclareVars;
}

bool TzqILParser::MakeILScript(std::string_view text) {
  if (!FGrammar) throw EzqError(zqFormat(SLangNotFound, ""));
  FTree.Clear();
  FScript.ErrorMsg.clear();
  FScript.ErrorPos.clear();
  if (UnitName.empty()) FScript.ErrorUnit.clear();
  FParser.SetText(text);
  std::size_t start = 1;
  // "#language name" on the first line; the program starts after that line's end.
  constexpr std::string_view kDirective = "#language";
  if (text.size() >= kDirective.size() && AsciiEqualNoCase(text.substr(0, kDirective.size()), kDirective) &&
      (text.size() == kDirective.size() || static_cast<unsigned char>(text[kDirective.size()]) <= ' ')) {
    std::size_t end = kDirective.size();
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    SelectLanguage(Trim(text.substr(kDirective.size(), end - kDirective.size())));
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    start = end + 1;
  }
  return TzqILRun(*this).Execute(start);
}

}  // namespace vqx
