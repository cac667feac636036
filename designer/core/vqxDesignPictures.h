#pragma once
// The pictures of the report being designed, each held once: undo steps and the object
// clipboard store a picture object's index here instead of its bytes, so a snapshot of a
// report full of pictures stays small.

#include <vector>

#include "platform/vqxPicture.h"

namespace vqx {

class TvqxComponent;
class TvqxPictureView;

class TvqxDesignPictures {
public:
  // The 1-based index of `picture`, added when not held yet; 0 for an empty picture.
  int Add(const Picture& picture);
  // Picture `index`; an empty one for an index out of range.
  const Picture& Get(int index) const noexcept;
  int Count() const noexcept { return static_cast<int>(FPictures.size()); }
  void Clear() noexcept { FPictures.clear(); }

  // Every picture object of `root` (itself included) stores its index instead of its
  // picture while `write` runs.
  template <class F>
  void WithIndexes(TvqxComponent& root, F&& write) {
    const std::vector<TvqxPictureView*> views = SwitchToIndexes(root);
    try {
      write();
    } catch (...) {
      SwitchToPictures(views);
      throw;
    }
    SwitchToPictures(views);
  }
  // Gives every picture object of `root` its picture back by its stored index.
  void RestorePictures(TvqxComponent& root) const;
  // One object: store its index from now on (a clipboard copy keeps doing so).
  void StoreIndex(TvqxPictureView& view);

private:
  std::vector<TvqxPictureView*> SwitchToIndexes(TvqxComponent& root);
  static void SwitchToPictures(const std::vector<TvqxPictureView*>& views) noexcept;

  std::vector<Picture> FPictures;
};

// The picture objects of `root`, itself first when it is one.
std::vector<TvqxPictureView*> vqxPictureViewsOf(TvqxComponent& root);

}  // namespace vqx
