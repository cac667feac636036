/*
 * Maintains the selection as two parallel lists of pointers it does not own, and links each held
 * object back to this list. The destructor follows those pointers, so an object must be removed
 * before it is destroyed.
 */
#include "designer/core/vqxSelectedObjects.h"

#include <algorithm>

#include "report/vqxComponent.h"

namespace vqx {

TvqxSelectedObjectsList::~TvqxSelectedObjectsList() {
  for (TvqxComponent* c : FItems) c->SetSelectList(nullptr);
}

bool TvqxSelectedObjectsList::Contains(const TComponent* object) const noexcept {
  return std::find(FItems.begin(), FItems.end(), object) != FItems.end();
}

void TvqxSelectedObjectsList::Add(TComponent* object) {
  // The cast gives null for null or for another kind of component; both are ignored without
  // raising the flag.
  auto* c = dynamic_cast<TvqxComponent*>(object);
  if (!c || Contains(c)) return;
  FItems.push_back(c);
  FInspectorList.push_back(c);
  c->SetSelectList(this);
  FUpdated = true;
}

void TvqxSelectedObjectsList::Remove(TComponent* object) {
  const auto it = std::find(FItems.begin(), FItems.end(), object);
  if (it == FItems.end()) return;
  (*it)->SetSelectList(nullptr);
  // Must precede the erase from FItems, which invalidates the iterator.
  std::erase(FInspectorList, *it);
  FItems.erase(it);
  if (FItems.empty()) FInspectorList.clear();
  FUpdated = true;
}

void TvqxSelectedObjectsList::Clear() {
  for (TvqxComponent* c : FItems) c->SetSelectList(nullptr);
  FItems.clear();
  FInspectorList.clear();
  FUpdated = true;
}

void TvqxSelectedObjectsList::SelectOnly(TvqxComponent* object) {
  Clear();
  if (object) Add(object);
}

}  // namespace vqx
