#pragma once
// Moving a container's objects after some of them grew or shrank. Each container gets, once per
// run, a structure that says which objects move with which: a list ordered by top (linear
// mode: every grown object pushes everything below its old bottom) or a tree (each object hangs
// under the nearest objects above it that share part of its horizontal extent). Each stretch
// only resets and updates the working values kept in the structure's items.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "report/vqxView.h"

namespace vqx {

class TvqxShiftEngine;

// An absolute rectangle; X1 and Y1 are the right and bottom edges.
struct TvqxRectArea {
  double X = 0, Y = 0, X1 = 0, Y1 = 0;

  TvqxRectArea() = default;
  TvqxRectArea(double x, double y, double x1, double y1) : X(x), Y(y), X1(x1), Y1(y1) {}
  explicit TvqxRectArea(const TvqxComponent& c);

  // Overlap by more than a rounding error.
  bool InterceptsX(const TvqxRectArea& b) const noexcept { return b.X < X1 - 0.0001 && b.X1 > X + 0.0001; }
  bool InterceptsY(const TvqxRectArea& b) const noexcept { return b.Y < Y1 - 0.0001 && b.Y1 > Y + 0.0001; }
  // The common horizontal span (Y and Y1 zero), or false when there is none.
  bool InterceptX(const TvqxRectArea& b, TvqxRectArea& span) const noexcept;
};

// One object of a container with its working values for the current stretch.
class TvqxShiftItem : public TvqxShiftLink {
public:
  // Links the object to the item.
  explicit TvqxShiftItem(TvqxReportComponent* object);
  ~TvqxShiftItem() override;
  TvqxShiftItem(const TvqxShiftItem&) = delete;
  TvqxShiftItem& operator=(const TvqxShiftItem&) = delete;

  // Appends a child that moves with this item.
  void AddExist(TvqxShiftItem* item);
  size_t Count() const noexcept { return FShiftChildren.size(); }
  TvqxShiftItem* Items(size_t index) const { return FShiftChildren.at(index); }
  double GetTop() const noexcept;
  double GetHeight() const noexcept;
  TvqxReportComponent* ReportObject() const noexcept { return FReportObject; }
  std::int32_t RefCount() const noexcept { return FRefCount; }
  double ShiftAmount() const noexcept { return FShiftAmount; }
  double ShiftedTo() const noexcept { return FShiftedTo; }

  void ReportObjectFreed(TvqxReportComponent* object) noexcept override;

protected:
  // Lets go of the object without touching it.
  void Unlink() noexcept;

private:
  friend class TvqxShiftEngine;
  double FShiftAmount = 0;  // the object's own change of height in this stretch
  double FShiftedTo = 0;    // how far it moved, its own growth included for its children
  double FMinDist = 0;      // the lowest bottom among the parents that moved it
  std::vector<TvqxShiftItem*> FShiftChildren;
  bool FShifted = false;
  TvqxReportComponent* FReportObject = nullptr;
  std::int32_t FRefCount = 0;  // parents that list this item
};

// The top of a container's tree: its object is the container; it owns every item of the tree.
class TvqxShiftRootItem : public TvqxShiftItem {
public:
  TvqxShiftRootItem(TvqxShiftEngine& engine, TvqxReportComponent* object);
  ~TvqxShiftRootItem() override;
  void ReportObjectFreed(TvqxReportComponent* object) noexcept override;

private:
  friend class TvqxShiftEngine;
  TvqxShiftEngine* FShiftEngine;
  std::vector<std::unique_ptr<TvqxShiftItem>> FOwned;
};

// The structure of linear mode: the items sorted by the object's top, owned.
class TvqxShiftedObjectList : public TvqxShiftLink {
public:
  TvqxShiftedObjectList(TvqxShiftEngine& engine, TvqxReportComponent* container);
  ~TvqxShiftedObjectList() override;
  void ReportObjectFreed(TvqxReportComponent* object) noexcept override;

  void Add(double key, std::unique_ptr<TvqxShiftItem> item);
  // By key; equal keys keep their order.
  void Sort();
  size_t Count() const noexcept { return FItems.size(); }
  TvqxShiftItem& Items(size_t index) const { return *FItems.at(index).second; }
  std::unique_ptr<TvqxShiftItem> Take(size_t index) { return std::move(FItems.at(index).second); }

private:
  friend class TvqxShiftEngine;
  TvqxShiftEngine* FShiftEngine;
  TvqxReportComponent* FParentContainer;
  std::vector<std::pair<double, std::unique_ptr<TvqxShiftItem>>> FItems;
};

class TvqxShiftEngine {
public:
  TvqxShiftEngine() = default;
  ~TvqxShiftEngine();
  TvqxShiftEngine(const TvqxShiftEngine&) = delete;
  TvqxShiftEngine& operator=(const TvqxShiftEngine&) = delete;

  // Builds the container's structure once; later calls do nothing.
  void PrepareShiftTree(TvqxReportComponent& container);
  // Starts the object's stretch: its own change of height, nothing moved yet.
  static void InitShiftAmount(TvqxReportComponent& object, double amount);
  // Moves the container's objects after stretching.
  void ShiftObjects(TvqxReportComponent& container);
  // Frees every structure (the end of a run).
  void Clear();
  size_t ContainerCount() const noexcept { return FContainers.size(); }

  // A structure whose container was freed waits here and is freed at the next build or shift.
  void QueueForDestroy(TvqxShiftLink* structure) noexcept;

private:
  void FreeDestroyQueue();
  void BuildTree(TvqxReportComponent& container, TvqxShiftedObjectList& list);
  void ShiftLine(TvqxShiftedObjectList& list);
  void ShiftTree(TvqxShiftRootItem& root);

  std::vector<std::unique_ptr<TvqxShiftLink>> FContainers;
  std::vector<std::unique_ptr<TvqxShiftLink>> FDestroyQueue;
};

}  // namespace vqx
