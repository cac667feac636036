/*
 * Builds the tree of captions for one side of a cross-tab and turns it into rectangles. AddValues
 * grows the tree from tuples, one level per value, with equal values under the same parent sharing
 * a node. CalcSizes then measures captions through their template memos, and CalcBounds settles
 * spans and level sizes before placing the nodes from (0, 0). That order matters: CalcBounds works
 * from the measured sizes, and the total width and height are read from the rectangles it leaves.
 * Column trees run downwards and row trees to the right, sharing the same helpers.
 */
#include "objects/crosstab/vqxCrossHeader.h"

#include <algorithm>
#include <cmath>

#include "base/vqxNumbers.h"
#include "report/vqxMemoView.h"

namespace vqx {
namespace {

// A value whose conversion throws yields empty text, so lookup treats it like a value that is
// itself empty.
std::string TextOf(const Variant& v) {
  try {
    return v.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

// Prefix that makes a tuple value a total: "@@@Sum" becomes a total node captioned "Sum".
constexpr std::string_view kTotalMark = "@@@";

// Widens a node and, down the chain of last children, what it spans.
void Widen(TvqxCrossHeader& node, double delta, bool across) {
  (across ? node.FSize.X : node.FSize.Y) += delta;
  // Only the last child grows, so earlier siblings keep their positions and the children still add
  // up to the parent.
  if (!node.Items().empty()) Widen(*node.Items().back(), delta, across);
}

// Children first: a parent spans its children, or widens its last child when it is larger.
void AdjustSpans(TvqxCrossHeader& node, bool across, bool hiddenAbove) {
  double& own = across ? node.FSize.X : node.FSize.Y;
  const bool hidden = hiddenAbove || (node.Parent() && !node.FVisible);
  // In a row tree, leaves below an invisible node get zero height before the sums are taken, so a
  // hidden group takes no room in its parents either.
  for (const auto& c : node.Items()) {
    if (!across && hidden && c->Items().empty()) c->FSize.Y = 0;
    AdjustSpans(*c, across, hidden);
  }
  if (node.Items().empty()) return;
  double sum = 0;
  for (const auto& c : node.Items()) sum += across ? c->FSize.X : c->FSize.Y;
  // Children of 30 and 40 under a parent of 100 leave 30 over, so the last becomes 70; under a
  // parent of 50, the parent becomes 70.
  if (sum >= own) own = sum;
  else Widen(*node.Items().back(), own - sum, across);
}

}  // namespace

// Measures the memo's current text at its current width, so the caller sets the width limit first.
// The raised height is temporary. The dot-matrix allowance is added before the swap for rotation:
// 50 by 20 turned by 90 degrees gives 37 by 59.6.
TvqxCrossSize vqxCrossCalcSize(TvqxCustomMemoView& memo, bool dotMatrix) {
  const double height = memo.Height();
  memo.SetHeight(10000);
  TvqxCrossSize size{memo.CalcWidth(), memo.CalcHeight()};
  memo.SetHeight(height);
  if (dotMatrix) {
    size.X += 9.6;
    size.Y += 17;
  }
  if (memo.Rotation() == 90 || memo.Rotation() == 270) std::swap(size.X, size.Y);
  return size;
}

// The value arrays hold at least one slot even with zero cell levels, while FCellLevels keeps the
// count as given.
TvqxCrossHeader::TvqxCrossHeader(int cellLevels, int levelsCount)
    : FCounts(static_cast<size_t>(std::max(cellLevels, 1))),
      FFuncValues(static_cast<size_t>(std::max(cellLevels, 1))),
      FCellLevels(cellLevels),
      FLevelsCount(levelsCount) {}

TvqxCrossHeader::~TvqxCrossHeader() = default;

TvqxCrossHeader& TvqxCrossHeader::Root() noexcept {
  TvqxCrossHeader* node = this;
  while (node->FParent) node = node->FParent;
  return *node;
}

// The parent owns the child. Only AddValues enters a child in FByText, so Find does not see one
// added here directly.
TvqxCrossHeader& TvqxCrossHeader::AddChild() {
  std::unique_ptr<TvqxCrossHeader> child = NewNode();
  child->FParent = this;
  FItems.push_back(std::move(child));
  return *FItems.back();
}

// The root is level -1 and its children are level 0.
int TvqxCrossHeader::Level() const noexcept {
  int level = -1;
  for (const TvqxCrossHeader* p = FParent; p; p = p->FParent) ++level;
  return level;
}

void TvqxCrossHeader::CollectAll(std::vector<TvqxCrossHeader*>& out) {
  // Nodes without a memo are left out but their children are still visited, parents before
  // children. CalcSizes relies on this when it dereferences FMemo.
  if (FMemo) out.push_back(this);
  for (const auto& c : FItems) c->CollectAll(out);
}

std::vector<TvqxCrossHeader*> TvqxCrossHeader::AllItems() {
  std::vector<TvqxCrossHeader*> out;
  CollectAll(out);
  return out;
}

std::vector<TvqxCrossHeader*> TvqxCrossHeader::TerminalItems() {
  std::vector<TvqxCrossHeader*> out = AllItems();
  std::erase_if(out, [](const TvqxCrossHeader* h) { return !h->FItems.empty(); });
  return out;
}

// Matching is by text, so values of different types that print alike are the same caption. The
// result is a position in FItems, or -1.
int TvqxCrossHeader::Find(const Variant& value) const {
  const auto it = FByText.find(TextOf(value));
  return it == FByText.end() ? -1 : it->second;
}

// Walks down from this node, reusing or adding one child per value: (2024, Q1) and then (2024, Q2)
// give one 2024 node with two children. With byLast the newest child is tried before the text
// lookup.
void TvqxCrossHeader::AddValues(const TvqxCrossTuple& values, bool byLast) {
  TvqxCrossHeader& root = Root();
  TvqxCrossHeader* node = this;
  for (size_t k = 0; k < values.size(); ++k) {
    const std::string text = TextOf(values[k]);
    TvqxCrossHeader* child = nullptr;
    if (byLast && !node->FItems.empty() && TextOf(node->FItems.back()->FValue) == text) {
      child = node->FItems.back().get();
    } else if (const int at = node->Find(values[k]); at >= 0) {
      child = node->FItems[static_cast<size_t>(at)].get();
    }
    const bool total = text.starts_with(kTotalMark);
    if (!child) {
      child = &node->AddChild();
      child->FCellLevels = FCellLevels;
      child->FLevelsCount = FLevelsCount;
      // The key keeps the total mark, so a total and an ordinary value with the same caption have
      // separate entries. The stored position holds only while FItems keeps its order.
      node->FByText.emplace(text, static_cast<int>(node->FItems.size()) - 1);
      const auto memoAt = [&](const TvqxCrossMemos* memos) -> TvqxCustomMemoView* {
        return memos && k < memos->size() ? (*memos)[k] : nullptr;
      };
      if (total) {
        std::string caption = text.substr(kTotalMark.size());
        if (caption.ends_with("\r\n")) caption.resize(caption.size() - 2);
        child->FValue = Variant(caption);
        child->FIsTotal = true;
        child->FMemo = memoAt(root.FTotalMemos);
        // With three levels, a total in the first position gets index 3 and one in the third gets
        // 1.
        child->FTotalIndex = FLevelsCount - static_cast<int>(k);
      } else {
        child->FMemo = memoAt(root.FMemos);
        child->FValue = values[k];
      }
    }
    // A total closes its branch, so the values after it in the tuple are ignored.
    if (total) return;
    node = child;
  }
}

std::vector<const TvqxCrossHeader*> TvqxCrossHeader::Path() const {
  std::vector<const TvqxCrossHeader*> path;
  for (const TvqxCrossHeader* n = this; n && n->FParent; n = n->FParent) path.insert(path.begin(), n);
  return path;
}

// Gives the node's position among its siblings at each level, Null below its own level: the second
// child of the first group of three levels gives 0, 1, Null. Nodes deeper than FLevelsCount are
// cut off.
Variant TvqxCrossHeader::HeaderIndexes() const {
  std::vector<Variant> out(static_cast<size_t>(std::max(FLevelsCount, 0)), Variant::Null());
  const std::vector<const TvqxCrossHeader*> path = Path();
  for (size_t i = 0; i < path.size() && i < out.size(); ++i) {
    const auto& siblings = path[i]->FParent->FItems;
    for (size_t j = 0; j < siblings.size(); ++j)
      if (siblings[j].get() == path[i]) out[i] = Variant(static_cast<int>(j));
  }
  return vqxCrossArray(out);
}

Variant TvqxCrossHeader::HeaderValues() const {
  std::vector<Variant> out(static_cast<size_t>(std::max(FLevelsCount, 0)), Variant::Null());
  const std::vector<const TvqxCrossHeader*> path = Path();
  for (size_t i = 0; i < path.size() && i < out.size(); ++i) out[i] = path[i]->FValue;
  return vqxCrossArray(out);
}

// A maxWidth of -1 means a second pass: only nodes flagged FRecalcSizes are measured again, with
// their rounded current width as both limits, and the flag is cleared.
void TvqxCrossHeader::CalcSizes(double maxWidth, double minWidth, bool force, bool dotMatrix) {
  const bool across = Across();
  double remainder = 0;
  for (TvqxCrossHeader* item : AllItems()) {
    double max = maxWidth, min = minWidth;
    if (maxWidth == -1) {
      if (!item->FRecalcSizes) continue;
      item->FRecalcSizes = false;
      max = min = static_cast<double>(Round(item->FSize.X));
    }
    TvqxCustomMemoView& memo = *item->FMemo;
    // A template with both dimensions set dictates the size; a zero in either, or force, measures
    // the formatted value instead.
    if (force || memo.Width() == 0 || memo.Height() == 0) {
      const std::string text = memo.Text();
      const double width = memo.Width();
      memo.SetWidth(max);
      std::string shown = memo.FormatData(item->FValue);
      memo.SetText(shown.empty() ? std::string(" ") : shown);
      item->FSize = vqxCrossCalcSize(memo, dotMatrix);
      // The template is shared by the nodes of its level, so its own text and width go back before
      // the next one is measured.
      memo.SetText(text);
      memo.SetWidth(width);
    } else {
      const bool leaf = item->FItems.empty();
      if (across) {
        // A parent of several children gets its width from them later, in AdjustSpans. A total's
        // height is likewise left to the levels it spans.
        if (leaf || item->FItems.size() == 1) item->FSize.X = memo.Width();
        if (!item->FIsTotal) item->FSize.Y = memo.Height();
      } else {
        if (leaf) item->FSize.Y = memo.Height();
        if (!item->FIsTotal) item->FSize.X = memo.Width();
      }
    }
    // The upper limit wins if the two conflict.
    item->FSize.X = std::min(std::max(item->FSize.X, min), max);
    if (!across) continue;
    // A caption asked to be at least as tall as its default height hands what it lacks on
    // to the captions below it, down to the one that has none below.
    if (item->FDefaultHeight > 0) remainder = item->FDefaultHeight;
    // A default height of 60 on a caption 20 tall leaves 40 for the one below; if that is a leaf,
    // it becomes at least 40 tall.
    if (remainder > 0) {
      if (item->FItems.empty()) {
        item->FSize.Y = std::max(item->FSize.Y, remainder);
        remainder = 0;
      } else {
        remainder -= item->FSize.Y;
      }
    }
  }
}

double TvqxCrossHeader::GetHeight() {
  if (!FVisible) return 0;
  const std::vector<TvqxCrossHeader*> terminals = TerminalItems();
  return terminals.empty() ? 0 : terminals.back()->FBounds.Bottom();
}

double TvqxCrossHeader::GetWidth() {
  if (!FVisible) return 0;
  const std::vector<TvqxCrossHeader*> terminals = TerminalItems();
  return terminals.empty() ? 0 : terminals.back()->FBounds.Right();
}

// Tells which level a node helps to size. The root and totals above the last level give -1, since
// a total there covers several levels; cell headers use the extra slot after the last level.
int TvqxCrossHeader::SizeLevel(const TvqxCrossHeader& item) const noexcept {
  if (!item.FParent) return -1;
  if (item.FIsCellHeader) return FLevelsCount;
  const int level = item.Level();
  if (item.FIsTotal && level != FLevelsCount - 1) return -1;
  return std::min(level, FLevelsCount);
}

// With levels of 20, 30 and 25, a total at level 0 spans 75 and one at level 1 spans 55. The cell
// header slot is never part of a total's span.
double TvqxCrossHeader::LevelSpan(const TvqxCrossHeader& item, const std::vector<double>& levels) const noexcept {
  if (item.FIsCellHeader) return levels[static_cast<size_t>(FLevelsCount)];
  const int level = std::clamp(item.Level(), 0, FLevelsCount);
  if (!item.FIsTotal) return levels[static_cast<size_t>(level)];
  double span = 0;
  for (int l = level; l < FLevelsCount; ++l) span += levels[static_cast<size_t>(l)];
  return span;
}

std::vector<double> TvqxCrossHeader::LevelSizes(bool heights) {
  std::vector<double> levels(static_cast<size_t>(FLevelsCount) + 1, 0.0);
  const auto sizeOf = [heights](const TvqxCrossHeader& h) { return heights ? h.FSize.Y : h.FSize.X; };
  std::vector<TvqxCrossHeader*> all = AllItems();
  for (TvqxCrossHeader* item : all)
    if (const int level = SizeLevel(*item); level >= 0)
      levels[static_cast<size_t>(level)] = std::max(levels[static_cast<size_t>(level)], sizeOf(*item));
  if (FNoLevels) levels[0] = 0;
  // A total that closes a group above the last level spans the levels below its own.
  for (TvqxCrossHeader* item : all) {
    if (!item->FParent || !item->FIsTotal || item->FIsCellHeader) continue;
    const double span = LevelSpan(*item, levels);
    // What a total lacks goes to the last level: 65 over levels of 20 and 30 makes them 20 and 45.
    // Later totals are checked against the enlarged levels.
    if (sizeOf(*item) > span && FLevelsCount > 0) levels[static_cast<size_t>(FLevelsCount - 1)] += sizeOf(*item) - span;
  }
  return levels;
}

namespace {

// Rectangles from (x, y) on: `down` places children below their parent (columns), else to
// its right (rows); `span` gives a node's extent across the levels.
template <class Span>
void FillBounds(TvqxCrossHeader& node, double x, double y, bool down, const Span& span) {
  // The root has no level, so it uses its own size as the extent.
  const double extent = node.Parent() ? span(node) : (down ? node.FSize.Y : node.FSize.X);
  node.FBounds = down ? TvqxCrossRect{x, y, node.FSize.X, extent} : TvqxCrossRect{x, y, extent, node.FSize.Y};
  double at = down ? x : y;
  for (const auto& c : node.Items()) {
    if (down) FillBounds(*c, at, y + extent, down, span);
    else FillBounds(*c, x + extent, at, down, span);
    // Siblings are placed by their own sizes, which is why AdjustSpans must have run first.
    at += down ? c->FSize.X : c->FSize.Y;
  }
}

}  // namespace

// The corner is reconciled before FillBounds, because its heights can still change the root's size
// and the levels that the rectangles are made from.
void TvqxCrossColumnHeader::CalcBounds() {
  AdjustSpans(*this, true, false);
  std::vector<double> levels = LevelSizes(true);
  if (FCorner) {
    if (FMemo && !FMemo->Visible()) FSize.Y = 0;
    if (FCorner->FMemo && !FCorner->FMemo->Visible()) FCorner->FSize.Y = 0;
    const double top = std::max(FSize.Y, FCorner->FSize.Y);
    if (!FNoLevels) FSize.Y = top;
    FCorner->FSize.Y = top;
    // The corner's captions stand beside the column levels: each is as tall as those levels,
    // and a taller one makes the levels taller.
    const int counted = FHasCellHeaders ? FLevelsCount : FLevelsCount - 1;
    // Without column levels the root's own height counts towards the total and takes up the
    // shortfall; otherwise the levels share it equally. Levels of 20 and 30 beside a caption of 80
    // become 35 and 45.
    double total = FNoLevels ? FSize.Y : 0;
    for (int l = 0; l <= counted; ++l) total += levels[static_cast<size_t>(l)];
    double tallest = total;
    for (const auto& c : FCorner->Items()) tallest = std::max(tallest, c->FSize.Y);
    if (tallest > total) {
      if (FNoLevels) {
        FSize.Y += tallest - total;
      } else {
        const double share = (tallest - total) / (counted + 1);
        for (int l = 0; l <= counted; ++l) levels[static_cast<size_t>(l)] += share;
      }
      total = tallest;
    }
    for (const auto& c : FCorner->Items()) c->FSize.Y = total;
  }
  FillBounds(*this, 0, 0, true, [&](const TvqxCrossHeader& n) { return LevelSpan(n, levels); });
}

void TvqxCrossRowHeader::CalcBounds() {
  AdjustSpans(*this, false, false);
  std::vector<double> levels = LevelSizes(false);
  if (FCorner) {
    const auto& captions = FCorner->Items();
    // Each corner caption and the row level under it take the larger of their two widths, so 80
    // over 50 widens the level and 80 over 90 widens the caption.
    for (size_t i = 0; i < captions.size() && i < levels.size(); ++i) {
      if (captions[i]->FSize.X > levels[i]) levels[i] = captions[i]->FSize.X;
      else captions[i]->FSize.X = levels[i];
    }
  }
  FillBounds(*this, 0, 0, false, [&](const TvqxCrossHeader& n) { return LevelSpan(n, levels); });
}

}  // namespace vqx
