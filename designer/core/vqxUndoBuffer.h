#pragma once
// Undo and redo as whole snapshots: each step is the complete XML of the report (or, in the
// preview's designer, of the page edited), with pictures held by their index in the
// designer's picture store. The last undo snapshot is the current state.

#include <memory>
#include <vector>

#include "base/vqxStream.h"

namespace vqx {

class TvqxComponent;
class TvqxDesignPictures;

class TvqxUndoBuffer {
public:
  explicit TvqxUndoBuffer(TvqxDesignPictures& pictures) noexcept : FPictures(pictures) {}

  void AddUndo(TvqxComponent& component);
  void AddRedo(TvqxComponent& component);
  // Reads the state before the last change into `component` and drops the last snapshot.
  // False when there is no earlier state.
  bool GetUndo(TvqxComponent& component);
  // Reads the last redo snapshot into `component` and drops it; false when there is none.
  bool GetRedo(TvqxComponent& component);
  void RemoveLastUndo() noexcept;
  void ClearUndo() noexcept { FUndo.clear(); }
  void ClearRedo() noexcept { FRedo.clear(); }
  size_t UndoCount() const noexcept { return FUndo.size(); }
  size_t RedoCount() const noexcept { return FRedo.size(); }

  // The snapshot the next undo would restore, or the current one: for tests and tools.
  const MemoryStream* LastUndo() const noexcept { return FUndo.empty() ? nullptr : FUndo.back().get(); }

private:
  void Add(std::vector<std::unique_ptr<MemoryStream>>& list, TvqxComponent& component);
  void Read(MemoryStream& snapshot, TvqxComponent& component);

  TvqxDesignPictures& FPictures;
  std::vector<std::unique_ptr<MemoryStream>> FUndo, FRedo;
};

}  // namespace vqx
