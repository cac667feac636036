#pragma once
// A picture: a raster image decoded from BMP, PNG, JPEG, GIF or TIFF bytes, or drawing
// commands saved by a RecordingCanvas. The original bytes are kept exactly, so saving
// writes them back unchanged. Copies share the decoded content, which never changes.
//
// Pictures come from templates, prepared reports, files and data fields: input that is
// not trusted. Decoding checks that the data are complete and refuses images above
// kMaxPicturePixels, raising EPictureError; it never crashes on bad data.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/vqxError.h"
#include "base/vqxReflection.h"

namespace vqx {

class Stream;
class RecordingCanvas;

// Recording: drawing commands saved by a RecordingCanvas (a picture held as drawing
// commands), drawn by replaying them.
enum class PictureFormat : std::uint8_t { None, Bmp, Png, Jpeg, Gif, Tiff, Recording };

class EPictureError : public EVqxError {
public:
  using EVqxError::EVqxError;
};

// A picture beyond kMaxPicturePixels, or beyond the budget in scope, by the size its header
// announces (or, when the header tells none, as decoded). Readers fail with it rather than
// leave the picture out, which would make it vanish from the next save.
class EPictureTooLarge : public EPictureError {
public:
  using EPictureError::EPictureError;
};

constexpr std::int64_t kMaxPicturePixels = 100'000'000;
// What all pictures of one template or prepared report may hold together: 1 GiB decoded.
constexpr std::int64_t kPictureBudgetPixels = 256 * 1024 * 1024;

// Caps the pixels that the pictures decoded on this thread hold together while it is in
// scope, so a file with many large pictures cannot exhaust memory although each stays under
// kMaxPicturePixels. A reader installs one for the length of a load; a picture that does not
// fit is refused with EPictureTooLarge and counted.
class PictureBudget {
public:
  explicit PictureBudget(std::int64_t pixels = kPictureBudgetPixels) noexcept;
  ~PictureBudget();
  PictureBudget(const PictureBudget&) = delete;
  PictureBudget& operator=(const PictureBudget&) = delete;

  std::int64_t Used() const noexcept { return FUsed; }
  int Refused() const noexcept { return FRefused; }
  // Charges `pixels` to the budget in scope, if any; false (counted) when they do not fit.
  static bool Charge(std::int64_t pixels) noexcept;

private:
  std::int64_t FLimit, FUsed = 0;
  int FRefused = 0;
  PictureBudget* FOuter;
};

// The format the leading bytes announce, or None.
PictureFormat DetectPictureFormat(std::string_view bytes) noexcept;
// "bmp", "png", "jpeg", "gif", "tiff", "recording"; empty for None.
std::string_view PictureFormatName(PictureFormat format) noexcept;

class Picture {
public:
  Picture();
  ~Picture();
  Picture(const Picture&);
  Picture& operator=(const Picture&);
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  // Decodes `bytes`; on failure raises EPictureError and leaves the picture unchanged.
  void LoadFromBytes(std::string bytes);
  void LoadFromFile(const std::string& path);
  // The rest of the stream.
  void LoadFromStream(Stream& stream);
  void SaveToFile(const std::string& path) const;
  void SaveToStream(Stream& stream) const;
  void Clear() noexcept;

  // A picture of drawing commands, the size of the recording's bounds.
  static Picture FromRecording(const RecordingCanvas& recording);

  bool Empty() const noexcept { return !FData; }
  int Width() const noexcept;
  int Height() const noexcept;
  PictureFormat Format() const noexcept;
  // The bytes the picture was loaded from; empty for an empty picture.
  const std::string& Bytes() const noexcept;
  // The drawing commands of a Recording picture, else nullptr.
  const RecordingCanvas* Recording() const noexcept;

  struct Data;  // the decoded image, in the platform's sources

private:
  friend const Data* PictureData(const Picture&) noexcept;
  friend class RecordingCanvas;
  // `depth` counts recordings nested in recordings, which bad data could make endless.
  void Load(std::string bytes, int depth);
  std::shared_ptr<const Data> FData;
};

// A picture as a persistent property of report objects. Templates hold its bytes as the
// defined property "Data" (a binary value), so a saved picture reads back byte for byte.
class TPicture : public Persistent {
  VQX_CLASS(TPicture)
  TPicture() = default;
  void Assign(const Persistent& source) override;
  void WriteDefinedProperties(PropWriter& writer) const override;
  bool ReadDefinedProperty(std::string_view name, PropReader& reader) override;

  const Picture& Value() const noexcept { return FValue; }
  void SetValue(Picture picture);
  int Width() const noexcept { return FValue.Width(); }
  int Height() const noexcept { return FValue.Height(); }
  // Called after every change.
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

private:
  Picture FValue;
  std::function<void()> FOnChange;
};

}  // namespace vqx
