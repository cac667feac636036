#pragma once
// The caption trees of a cross-tab: the column header (the title at its root, one level per
// column value, totals as the last child of the group they close), the row header and the
// corner above the row captions. Each node remembers the template memo that styles it, its
// measured size and, once laid out, its rectangle relative to its tree's origin.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/vqxVariant.h"
#include "objects/crosstab/vqxCrossMatrix.h"

namespace vqx {

class TvqxCustomMemoView;

struct TvqxCrossRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const noexcept { return Left + Width; }
  double Bottom() const noexcept { return Top + Height; }
};

struct TvqxCrossSize {
  double X = 0, Y = 0;
};

using TvqxCrossMemos = std::vector<TvqxCustomMemoView*>;

// A memo's text size as the cross-tab measures it: unbounded in height, turned texts swapped.
TvqxCrossSize vqxCrossCalcSize(TvqxCustomMemoView& memo, bool dotMatrix);

// The layout record of one caption. The fields are the tree's working state, set by the
// cross-tab while it builds and lays out the matrix.
class TvqxCrossHeader {
public:
  TvqxCrossHeader(int cellLevels, int levelsCount);
  virtual ~TvqxCrossHeader();
  TvqxCrossHeader(const TvqxCrossHeader&) = delete;
  TvqxCrossHeader& operator=(const TvqxCrossHeader&) = delete;

  // ---- tree ----
  TvqxCrossHeader* Parent() const noexcept { return FParent; }
  const std::vector<std::unique_ptr<TvqxCrossHeader>>& Items() const noexcept { return FItems; }
  TvqxCrossHeader& Root() noexcept;
  // A new last child of the same kind.
  TvqxCrossHeader& AddChild();
  // The depth below the root: the root is -1, its children 0.
  int Level() const noexcept;
  // Every node with a memo in pre-order (the root too when it has one); the terminals are
  // those without children.
  std::vector<TvqxCrossHeader*> AllItems();
  std::vector<TvqxCrossHeader*> TerminalItems();
  // The first child whose value reads as the same text as `value`, or -1.
  int Find(const Variant& value) const;
  // Walks down one level per value, adding the nodes missing; a value beginning with "@@@"
  // makes a total and ends the walk. With `byLast`, the last child is tried first.
  void AddValues(const TvqxCrossTuple& values, bool byLast);
  // Position of each ancestor among its siblings and the caption values on the path from the
  // top level down; Null below this node's level.
  Variant HeaderIndexes() const;
  Variant HeaderValues() const;

  // ---- layout ----
  void CalcSizes(double maxWidth, double minWidth, bool force, bool dotMatrix);
  virtual void CalcBounds() = 0;
  // The bottom (column header) or right edge (row header) of the last terminal; 0 when
  // hidden or empty.
  double GetHeight();
  double GetWidth();

  // ---- state ----
  TvqxCrossRect FBounds;
  const TvqxCrossMemos* FMemos = nullptr;       // the root's level memos
  const TvqxCrossMemos* FTotalMemos = nullptr;  // and its total memos
  std::vector<Variant> FCounts, FFuncValues;    // the running aggregate per cell level
  int FCellIndex = 0;
  int FCellLevels = 1;
  bool FHasCellHeaders = false;
  int FIndex = 0;
  bool FIsCellHeader = false, FIsIndex = false, FIsTotal = false;
  int FLevelsCount = 1;
  TvqxCustomMemoView* FMemo = nullptr;
  bool FNoLevels = false;
  TvqxCrossSize FSize;
  int FTotalIndex = 0;
  Variant FValue = Variant::Null();
  bool FVisible = true;
  int FDefaultHeight = 0;
  bool FRecalcSizes = false;
  TvqxCrossHeader* FCorner = nullptr;  // the corner tree, not owned

protected:
  virtual std::unique_ptr<TvqxCrossHeader> NewNode() const = 0;
  // Whether this tree's captions flow left to right (columns, the corner).
  virtual bool Across() const noexcept = 0;
  // The level a node's size counts for, or -1 when it counts for none (the root, a total
  // above the last level).
  int SizeLevel(const TvqxCrossHeader& item) const noexcept;
  // The span (sum of level sizes) a node takes across the levels.
  double LevelSpan(const TvqxCrossHeader& item, const std::vector<double>& levels) const noexcept;
  // Level sizes: the largest item per level, totals above the last level widening the last.
  std::vector<double> LevelSizes(bool heights);

private:
  void CollectAll(std::vector<TvqxCrossHeader*>& out);
  // The nodes from the top level down to this one.
  std::vector<const TvqxCrossHeader*> Path() const;

  TvqxCrossHeader* FParent = nullptr;
  std::vector<std::unique_ptr<TvqxCrossHeader>> FItems;
  std::unordered_map<std::string, int> FByText;  // first child of each value's text
};

class TvqxCrossColumnHeader : public TvqxCrossHeader {
public:
  using TvqxCrossHeader::TvqxCrossHeader;
  void CalcBounds() override;

protected:
  std::unique_ptr<TvqxCrossHeader> NewNode() const override {
    return std::make_unique<TvqxCrossColumnHeader>(FCellLevels, FLevelsCount);
  }
  bool Across() const noexcept override { return true; }
};

class TvqxCrossRowHeader : public TvqxCrossHeader {
public:
  using TvqxCrossHeader::TvqxCrossHeader;
  void CalcBounds() override;

protected:
  std::unique_ptr<TvqxCrossHeader> NewNode() const override {
    return std::make_unique<TvqxCrossRowHeader>(FCellLevels, FLevelsCount);
  }
  bool Across() const noexcept override { return false; }
};

class TvqxCrossCorner : public TvqxCrossColumnHeader {
public:
  using TvqxCrossColumnHeader::TvqxCrossColumnHeader;

protected:
  std::unique_ptr<TvqxCrossHeader> NewNode() const override {
    return std::make_unique<TvqxCrossCorner>(FCellLevels, FLevelsCount);
  }
};

}  // namespace vqx
