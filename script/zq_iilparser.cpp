#include "script/zq_iilparser.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <forward_list>

#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_igrammar.h"
#include "script/zq_iincludes.h"
#include "script/zq_itools.h"

namespace vqx {

namespace {

struct TzqStepAllowance {
  std::uint64_t PerByte, Base;
  constexpr std::uint64_t For(std::size_t bytes) const noexcept { return Base + PerByte * bytes; }
};

// Grammar items followed at once. Each level of nesting in the text costs about a dozen, so
// this allows some 150 nested parentheses or statements and keeps the stack well below its
// limit on any thread.
constexpr int kMaxItemDepth = 2000;
// Units included within units.
constexpr int kMaxUnitDepth = 32;
// Grammar items followed between two calls of the script's ParseCheckpoint.
constexpr int kCheckpointEvery = 4096;
// Work (grammar items run) per byte of text, plus a constant. Scripts take about ten steps
// per byte; text that takes more than the first allowance is parsed again with every rule
// result remembered, which keeps the work linear in the text (backtracking over nested
// brackets would otherwise be exponential) at some 20 bytes of memory per step. Hostile
// nestings then take less than 100 steps per byte; the second allowance is the backstop
// should a grammar still find a way to go round in circles.
constexpr TzqStepAllowance kPlainSteps{64, 16384};
constexpr TzqStepAllowance kRememberingSteps{256, 1000000};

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
// encloses (everything from Start on), which makes wrapping and undoing both cheap. A
// remembered rule result stands in the output as one Ref to the entries it wrote.
struct Entry {
  enum Kind : std::uint8_t { Leaf, Close, Unit, Ref };
  Kind What = Leaf;
  bool HasPos1 = false;
  bool Kept = false;        // Text is one of the run's kept strings, which undoing drops
  std::uint32_t Strings = 0;  // the number of kept strings before this entry
  std::string_view Name;
  std::string_view Text;    // in the script text, the grammar or the run's own strings
  std::uint32_t Start = 0;  // Close: the first entry enclosed (of the same list)
  std::uint32_t Pos = 0, Pos1 = 0;  // 1-based text positions
  std::uint32_t Index = 0;          // Unit: the run's unit tree; Ref: the run's chunk
};

// What a rule did at a position, kept so that trying it there again costs one step. Whether
// a rule matches, how far it reads and what it writes do not depend on the error already
// recorded; the error it records does, so a result computed after an error (Clean false)
// serves only while an error stands.
struct RuleResult {
  static constexpr std::uint32_t NoChunk = UINT32_MAX;
  std::uint32_t End = 0;
  std::uint32_t Chunk = NoChunk;  // the entries written, when any
  std::uint32_t ErrPos = 0;
  std::uint16_t Depth = 0;        // nesting the rule reached, relative to its own
  std::int16_t Err = -1;          // the grammar message recorded, entered without an error
  bool Ok = false;
  bool Clean = false;
  bool Term = false;
};

// Rule results by rule and position: open addressing, as there is one look-up per rule tried.
class RuleResults {
public:
  static std::uint64_t Key(std::uint32_t rule, std::size_t pos) noexcept { return std::uint64_t{rule} << 32 | pos; }

  const RuleResult* Find(std::uint64_t key) const noexcept {
    if (FSlots.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & FMask) {
      if (FSlots[i].Key == key) return &FSlots[i].Result;
      if (FSlots[i].Key == 0) return nullptr;
    }
  }

  void Put(std::uint64_t key, const RuleResult& r) {
    if (2 * (FUsed + 1) > FSlots.size()) Grow();
    std::size_t i = Home(key);
    while (FSlots[i].Key != 0 && FSlots[i].Key != key) i = (i + 1) & FMask;
    if (FSlots[i].Key == 0) ++FUsed;
    FSlots[i] = {key, r};
  }

private:
  struct Slot {
    std::uint64_t Key = 0;  // 0: empty (positions start at 1)
    RuleResult Result;
  };

  std::size_t Home(std::uint64_t key) const noexcept {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & FMask;
  }

  void Grow() {
    std::vector<Slot> old(std::max<std::size_t>(256, 2 * FSlots.size()));
    old.swap(FSlots);
    FMask = FSlots.size() - 1;
    FUsed = 0;
    for (const Slot& s : old)
      if (s.Key != 0) Put(s.Key, s.Result);
  }

  std::vector<Slot> FSlots;
  std::size_t FMask = 0;
  std::size_t FUsed = 0;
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
  TzqILRun(TzqILParser& owner, bool remember)
      : P(owner), G(*owner.FGrammar), T(owner.FParser), Remember(remember),
        Budget((remember ? kRememberingSteps : kPlainSteps).For(owner.FParser.Text().size())) {}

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

  std::uint64_t Steps() const noexcept { return FSteps; }
  // The run ended because it took its allowance of steps.
  bool OutOfSteps() const noexcept { return FSteps > Budget; }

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
    if (!Step()) return false;
    MaxDepth = std::max(MaxDepth, Depth);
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
        matched = Remember ? RunRule(it.Ref) : Run(it.Ref);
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

  bool Step() {
    if (++FSteps <= Budget) return true;
    SetFatal(SParseTooComplex, T.Position());
    return false;
  }

  // A rule at a position: what it did there before, or a run of it that is then kept. A run
  // that included units is not kept (including has effects beyond the output).
  [[gnu::noinline]] bool RunRule(std::uint32_t rule) {
    const std::size_t start = T.Position();
    const std::uint64_t key = RuleResults::Key(rule, start);
    if (const RuleResult* r = Memo.Find(key)) {
      // Deeper than the rule was first run it may reach the nesting limit: run it again.
      if ((r->Clean || !Msg.empty()) && Depth + r->Depth < kMaxItemDepth) {
        if (!Step()) return false;
        return Replay(*r);
      }
    }
    const bool clean = Msg.empty();
    const std::size_t outStart = Out.size();
    const std::uint32_t includes = IncludeRuns;
    const int outerMax = MaxDepth;
    MaxDepth = Depth;
    const bool ok = Run(rule);
    RuleResult r;
    r.Depth = static_cast<std::uint16_t>(MaxDepth - Depth);
    MaxDepth = std::max(outerMax, MaxDepth);
    if (Fatal || includes != IncludeRuns) return ok;
    r.Ok = ok;
    r.End = static_cast<std::uint32_t>(T.Position());
    r.Clean = clean;
    if (clean && !Msg.empty()) {
      r.Err = MsgErr;
      r.ErrPos = static_cast<std::uint32_t>(ErrPos);
      r.Term = Term;
    }
    if (ok && Out.size() > outStart) r.Chunk = Archive(outStart);
    Memo.Put(key, r);
    return ok;
  }

  bool Replay(const RuleResult& r) {
    T.SetPosition(r.End);
    MaxDepth = std::max(MaxDepth, Depth + static_cast<int>(r.Depth));
    if (Msg.empty() && r.Err >= 0) {
      MsgErr = r.Err;
      Msg = G.Messages[static_cast<std::size_t>(r.Err)];
      ErrPos = r.ErrPos;
      Term = r.Term;
    }
    if (r.Chunk != RuleResult::NoChunk) AddRef(r.Chunk);
    return r.Ok;
  }

  // Moves the entries from `outStart` on into a chunk of their own and puts one Ref to it in
  // their place; a rule whose output is one Ref already keeps that chunk.
  std::uint32_t Archive(std::size_t outStart) {
    if (Out.size() == outStart + 1 && Out.back().What == Entry::Ref) return Out.back().Index;
    const auto chunk = static_cast<std::uint32_t>(Chunks.size());
    Chunks.push_back({static_cast<std::uint32_t>(Archived.size()), static_cast<std::uint32_t>(Out.size() - outStart)});
    for (std::size_t i = outStart; i < Out.size(); ++i) {
      Entry& e = Archived.emplace_back(Out[i]);
      if (e.What == Entry::Close) e.Start -= static_cast<std::uint32_t>(outStart);
      if (e.Kept) {
        e.Text = ArchivedText.emplace_front(e.Text);
        e.Kept = false;
      }
    }
    Truncate(outStart);
    AddRef(chunk);
    return chunk;
  }

  void AddRef(std::uint32_t chunk) {
    Entry& e = NewEntry();
    e.What = Entry::Ref;
    e.Index = chunk;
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
      if ((it.LoopSkip || Term) && cleanBefore) Msg = {};
      T.SetPosition(noted);
      return true;
    }
    if (firstOk) return true;
    Undo(start, outStart);
    return it.Kind == TzqItemKind::OptionalLoop;
  }

  [[gnu::noinline]] bool Fail(const Item& it, std::size_t start, std::size_t outStart) {
    if (it.Err >= 0 && Msg.empty() && !Fatal) {
      MsgErr = it.Err;
      Msg = G.Messages[static_cast<std::size_t>(it.Err)];
      ErrPos = FirstTokenPos(start);
      Term = it.Term;
    }
    Undo(start, outStart);
    return false;
  }

  void Undo(std::size_t start, std::size_t outStart) {
    T.SetPosition(start);
    Truncate(outStart);
  }

  // Drops the entries from `outStart` on, with the strings kept for them.
  void Truncate(std::size_t outStart) {
    if (outStart >= Out.size()) return;
    Strings.resize(Out[outStart].Strings);
    Out.resize(outStart);
  }

  Entry& NewEntry() {
    Entry& e = Out.emplace_back();
    e.Strings = static_cast<std::uint32_t>(Strings.size());
    return e;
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

  Entry& AddLeaf(std::string_view name, std::string_view text, std::size_t pos) {
    // A token read into TokenText is overwritten by the next one: keep a copy.
    const bool transient = !text.empty() && text.data() >= TokenText.data() && text.data() < TokenText.data() + TokenText.size();
    if (transient) return AddKeptLeaf(name, text, pos);
    Entry& e = NewEntry();
    e.Name = name;
    e.Text = text;
    e.Pos = static_cast<std::uint32_t>(pos);
    return e;
  }

  Entry& AddKeptLeaf(std::string_view name, std::string_view text, std::size_t pos) {
    Entry& e = NewEntry();
    e.Name = name;
    e.Text = Strings.emplace_back(text);
    e.Kept = true;
    e.Pos = static_cast<std::uint32_t>(pos);
    return e;
  }

  void AddClose(std::string_view name, std::size_t start, std::size_t pos) {
    Entry& e = NewEntry();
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
    AddKeptLeaf(kString, quoted, pos);
    AddClose(kExpr, first + 1, pos);
    AddClose(kDsgn, first, pos);
    return true;
  }

  // The file leaves written since the uses item began become the included units' programs,
  // the last first; a unit already included is left out.
  void IncludeUnits(std::size_t start, std::size_t outStart) {
    ++IncludeRuns;
    std::vector<std::string> files;
    CollectFiles(Out.data() + outStart, Out.size() - outStart, files);
    Truncate(outStart);
    for (std::size_t i = files.size(); i-- > 0 && !Fatal;) IncludeUnit(files[i], start);
  }

  void CollectFiles(const Entry* entries, std::size_t count, std::vector<std::string>& files) const {
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& e = entries[i];
      if (e.What == Entry::Ref) CollectFiles(Archived.data() + Chunks[e.Index].First, Chunks[e.Index].Count, files);
      else if (e.What == Entry::Leaf && e.Text.size() >= 2) files.emplace_back(e.Text.substr(1, e.Text.size() - 2));
    }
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
        NestedMsg = script.ErrorMsg;
        Msg = NestedMsg;
        ErrPosText = script.ErrorPos;
        if (script.ErrorUnit.empty()) script.ErrorUnit = name;
        return;
      }
      P.FIncluded = std::move(unit.FIncluded);
      tree = static_cast<std::uint32_t>(Units.size());
      Units.push_back(std::move(unit.FTree));
    }
    Entry& e = AddKeptLeaf(zqInternName("uses"), name, FirstTokenPos(start));
    e.What = Entry::Unit;
    e.Index = tree;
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
    tree.Reserve(Out.size() + Archived.size() + G.Types.size() + 2);
    const std::uint32_t root = tree.Add(TzqILKind::Element, zqInternName("program"));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;
    Emit(Out.data(), Out.size(), pending);
    for (const auto& p : pending) tree.Adopt(root, p.second);
    const std::uint32_t types = tree.Add(TzqILKind::Element, zqInternName("types"), root);
    for (const TzqGrammarType& t : G.Types) tree.Node(tree.Add(TzqILKind::TypeMap, t.Name, types)).Text = t.Type;
  }

  // Adds the elements of a list of entries to the tree. `pending` gains, from its size at
  // entry on, the elements not yet enclosed, each with the index of the entry that made it
  // (or of the Ref it came through).
  void Emit(const Entry* entries, std::size_t count, std::vector<std::pair<std::uint32_t, std::uint32_t>>& pending) {
    TzqILTree& tree = P.FTree;
    const std::size_t base = pending.size();
    for (std::uint32_t i = 0; i < count; ++i) {
      const Entry& e = entries[i];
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
          if (e.Index != TzqILNode::None) tree.AddTree(node, Units[e.Index]);
          break;
        case Entry::Close: {
          node = tree.Add(TzqILKind::Wrapper, e.Name);
          tree.Node(node).Pos = PosOf(e.Pos);
          if (e.HasPos1) tree.Node(node).Pos1 = PosOf(e.Pos1);
          const auto first = std::lower_bound(pending.begin() + static_cast<std::ptrdiff_t>(base), pending.end(), e.Start,
                                              [](const auto& p, std::uint32_t s) { return p.first < s; });
          for (auto it = first; it != pending.end(); ++it) tree.Adopt(node, it->second);
          pending.erase(first, pending.end());
          break;
        }
        case Entry::Ref: {
          const std::size_t from = pending.size();
          Emit(Archived.data() + Chunks[e.Index].First, Chunks[e.Index].Count, pending);
          for (std::size_t k = from; k < pending.size(); ++k) pending[k].first = i;
          continue;
        }
      }
      pending.emplace_back(i, node);
    }
  }

  TzqILParser& P;
  const TzqGrammar& G;
  TzqParser& T;
  struct Chunk {
    std::uint32_t First, Count;  // in Archived
  };

  const bool Remember;  // keep rule results (RunRule)
  const std::uint64_t Budget;
  std::uint64_t FSteps = 0;
  std::vector<Entry> Out;
  std::vector<TzqILTree> Units;
  // Texts the entries of Out point to that have no other home, in the order of those entries.
  std::deque<std::string> Strings;
  RuleResults Memo;
  std::vector<Entry> Archived;   // the entries of kept rule results, chunk after chunk
  std::vector<Chunk> Chunks;
  std::forward_list<std::string> ArchivedText;  // their texts that have no other home
  std::string_view Token;
  std::string TokenText;
  std::string_view Msg;    // the grammar's message, one of ours or NestedMsg
  std::int16_t MsgErr = -1;  // which of the grammar's messages Msg is
  std::string NestedMsg;   // an included unit's error
  std::size_t ErrPos = 0;
  std::string ErrPosText;  // a position in an included unit's text
  bool Term = false;
  bool Fatal = false;
  int Depth = 0;
  int UntilCheckpoint = kCheckpointEvery;
  int MaxDepth = 0;           // the deepest Run since the innermost RunRule began
  std::uint32_t IncludeRuns = 0;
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
  // Most text parses at once; text on which plain backtracking spends too much is parsed again
  // with rule results remembered.
  FWorkSteps = 0;
  if (!RememberRules) {
    const std::vector<std::string> included = FIncluded;
    TzqILRun plain(*this, false);
    const bool ok = plain.Execute(start);
    FWorkSteps = plain.Steps();
    if (!plain.OutOfSteps()) return ok;
    FIncluded = included;
    FScript.ErrorMsg.clear();
    FScript.ErrorPos.clear();
  }
  TzqILRun remembering(*this, true);
  const bool again = remembering.Execute(start);
  FWorkSteps += remembering.Steps();
  return again;
}

}  // namespace vqx
