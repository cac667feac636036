/*
 * Holds each distinct picture once and lets picture objects be stored by index instead of by
 * content. An index is a position in the list plus one, so entries are only appended, and clearing
 * the list makes the indexes handed out earlier meaningless. Two flags on each picture object
 * decide which of the two forms is stored.
 */
#include "designer/core/vqxDesignPictures.h"

#include "report/vqxPictureView.h"

namespace vqx {

std::vector<TvqxPictureView*> vqxPictureViewsOf(TvqxComponent& root) {
  std::vector<TvqxPictureView*> views;
  if (auto* v = dynamic_cast<TvqxPictureView*>(&root)) views.push_back(v);
  for (TvqxComponent* c : root.AllObjects())
    if (auto* v = dynamic_cast<TvqxPictureView*>(c)) views.push_back(v);
  return views;
}

int TvqxDesignPictures::Add(const Picture& picture) {
  if (picture.Empty()) return 0;
  for (size_t i = 0; i < FPictures.size(); ++i)
    if (FPictures[i].Bytes() == picture.Bytes()) return static_cast<int>(i) + 1;
  FPictures.push_back(picture);
  return static_cast<int>(FPictures.size());
}

// The reference points into the list, so adding a new picture may invalidate it.
const Picture& TvqxDesignPictures::Get(int index) const noexcept {
  static const Picture empty;
  return index >= 1 && index <= Count() ? FPictures[static_cast<size_t>(index) - 1] : empty;
}

void TvqxDesignPictures::StoreIndex(TvqxPictureView& view) {
  view.SetImageIndex(Add(view.GetPicture()));
  view.SetIsImageIndexStored(true);
  view.SetIsPictureStored(false);
}

std::vector<TvqxPictureView*> TvqxDesignPictures::SwitchToIndexes(TvqxComponent& root) {
  std::vector<TvqxPictureView*> views = vqxPictureViewsOf(root);
  for (TvqxPictureView* v : views) StoreIndex(*v);
  return views;
}

// Only the flags go back; the index set on each object stays.
void TvqxDesignPictures::SwitchToPictures(const std::vector<TvqxPictureView*>& views) noexcept {
  for (TvqxPictureView* v : views) {
    v->SetIsImageIndexStored(false);
    v->SetIsPictureStored(true);
  }
}

void TvqxDesignPictures::RestorePictures(TvqxComponent& root) const {
  for (TvqxPictureView* v : vqxPictureViewsOf(root)) {
    // Index 0 stands for no stored picture, so the object keeps what it has.
    if (v->ImageIndex() > 0) v->SetPicture(Get(v->ImageIndex()));
    v->SetIsImageIndexStored(false);
    v->SetIsPictureStored(true);
  }
}

}  // namespace vqx
