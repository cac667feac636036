#pragma once
// The designer's selection: the objects it holds carry their "selected" flag, and the
// inspector's list of selected objects follows it. Every change raises the updated flag the
// window polls.

#include <cstddef>
#include <vector>

namespace vqx {

class TComponent;
class TvqxComponent;

class TvqxSelectedObjectsList {
public:
  TvqxSelectedObjectsList() = default;
  ~TvqxSelectedObjectsList();
  TvqxSelectedObjectsList(const TvqxSelectedObjectsList&) = delete;
  TvqxSelectedObjectsList& operator=(const TvqxSelectedObjectsList&) = delete;

  size_t Count() const noexcept { return FItems.size(); }
  bool Empty() const noexcept { return FItems.empty(); }
  TvqxComponent* operator[](size_t index) const { return FItems.at(index); }
  TvqxComponent* First() const noexcept { return FItems.empty() ? nullptr : FItems.front(); }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }
  bool Contains(const TComponent* object) const noexcept;

  // Only report objects are taken; adding one already held does nothing.
  void Add(TComponent* object);
  void Remove(TComponent* object);
  void Clear();
  // The selection becomes `object` alone.
  void SelectOnly(TvqxComponent* object);

  // What the inspector shows: the same objects, emptied with the selection.
  const std::vector<TvqxComponent*>& InspectorList() const noexcept { return FInspectorList; }
  bool Updated() const noexcept { return FUpdated; }
  void ResetUpdated() noexcept { FUpdated = false; }

private:
  std::vector<TvqxComponent*> FItems;
  std::vector<TvqxComponent*> FInspectorList;
  bool FUpdated = false;
};

}  // namespace vqx
