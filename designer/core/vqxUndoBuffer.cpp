/*
 * Writes a component into memory streams kept in two lists, newest last, and loads it back from
 * them. GetUndo reads the entry below the top, because the top is the present state, while GetRedo
 * reads the top itself; neither adds to the other list, so that is left to the caller.
 */
#include "designer/core/vqxUndoBuffer.h"

#include "designer/core/vqxDesignPictures.h"
#include "report/vqxReport.h"

namespace vqx {

void TvqxUndoBuffer::Add(std::vector<std::unique_ptr<MemoryStream>>& list, TvqxComponent& component) {
  auto snapshot = std::make_unique<MemoryStream>();
  FPictures.WithIndexes(component, [&] {
    if (TvqxReport* report = component.AsReport()) report->SaveSnapshot(*snapshot);
    else component.SaveToStream(*snapshot, true, false);
  });
  list.push_back(std::move(snapshot));
}

void TvqxUndoBuffer::Read(MemoryStream& snapshot, TvqxComponent& component) {
  // Writing leaves the stream's position behind the data, so it is rewound first.
  snapshot.SetPosition(0);
  if (TvqxReport* report = component.AsReport()) report->LoadSnapshot(snapshot);
  else component.LoadFromStream(snapshot);
  FPictures.RestorePictures(component);
}

void TvqxUndoBuffer::AddUndo(TvqxComponent& component) { Add(FUndo, component); }
void TvqxUndoBuffer::AddRedo(TvqxComponent& component) { Add(FRedo, component); }

bool TvqxUndoBuffer::GetUndo(TvqxComponent& component) {
  // A single snapshot is just the present state.
  if (FUndo.size() < 2) return false;
  Read(*FUndo[FUndo.size() - 2], component);
  FUndo.pop_back();
  return true;
}

bool TvqxUndoBuffer::GetRedo(TvqxComponent& component) {
  if (FRedo.empty()) return false;
  Read(*FRedo.back(), component);
  FRedo.pop_back();
  return true;
}

void TvqxUndoBuffer::RemoveLastUndo() noexcept {
  if (!FUndo.empty()) FUndo.pop_back();
}

}  // namespace vqx
