#pragma once
// The picture object: a picture scaled into the object's rectangle (keeping its aspect
// ratio, centred, or at its own size clipped to the rectangle), optionally loaded from a file
// or a data field when the report runs.

#include <cstdint>
#include <string>

#include "platform/vqxCanvas.h"
#include "platform/vqxPicture.h"
#include "report/vqxView.h"

namespace vqx {

class Stream;

class TvqxPictureView : public TvqxView {
  VQX_CLASS(TvqxPictureView)
  explicit TvqxPictureView(TComponent* owner);
  std::string GetDescription() const override;
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  // Bound to a large-data field, the picture becomes the field's picture of the current row
  // (empty when the field holds none).
  void GetData() override;
  std::string Diff(const TvqxComponent& other) override;
  bool DiffRuleCovers(std::string_view property) const override;

  const Picture& GetPicture() const noexcept { return FPicture.Value(); }
  void SetPicture(Picture picture) { FPicture.SetValue(std::move(picture)); }
  TPicture& PictureProperty() const noexcept { return const_cast<TPicture&>(FPicture); }
  void SetPictureProperty(const TPicture& picture) { FPicture.Assign(picture); }
  // Loads from the stream's start (or its current position); answers 0, or the
  // invalid-argument code 0x80070057 when the data hold no picture.
  virtual std::uint32_t LoadPictureFromStream(Stream& stream, bool resetStreamPos);
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool on);
  // The target rectangle the picture is drawn into for the current device rectangle.
  RectD PictureRect() const;

  bool Center() const noexcept { return FCenter; }
  void SetCenter(bool v) noexcept { FCenter = v; }
  std::int32_t ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(std::int32_t v) noexcept { FImageIndex = v; }
  bool KeepAspectRatio() const noexcept { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool v) noexcept { FKeepAspectRatio = v; }
  bool Stretched() const noexcept { return FStretched; }
  void SetStretched(bool v) noexcept { FStretched = v; }
  // Where the template keeps the picture: as an index into the report's picture store, or in
  // the object itself.
  bool IsImageIndexStored() const noexcept { return FIsImageIndexStored; }
  void SetIsImageIndexStored(bool v) noexcept { FIsImageIndexStored = v; }
  bool IsPictureStored() const noexcept { return FIsPictureStored; }
  void SetIsPictureStored(bool v) noexcept { FIsPictureStored = v; }
  // Whether the picture changed since the prepared pages last stored it.
  bool PictureChanged() const noexcept { return FPictureChanged; }
  void SetPictureChanged(bool v) noexcept { FPictureChanged = v; }

private:
  bool FAutoSize = false;
  bool FCenter = false;
  std::string FFileLink;
  std::int32_t FImageIndex = 0;
  bool FIsImageIndexStored = false;
  bool FIsPictureStored = true;
  bool FKeepAspectRatio = true;
  bool FPictureChanged = false;
  bool FStretched = true;
  bool FHightQuality = false;
  bool FTransparent = false;
  TColor FTransparentColor = clWhite;

  void OnPictureChanged();

  TPicture FPicture;
};

}  // namespace vqx
