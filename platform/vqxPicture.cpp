/*
 * Loads pictures from bytes, keeps those bytes next to the decoded form, and offers both to
 * drawing and saving code. Load recognises the format by its signature, checks that the data reach
 * their end, then decodes under a pixel limit and the thread's PictureBudget; recordings go to a
 * RecordingCanvas instead. The result is a Data block that copies of a Picture share, replaced as
 * a whole by the next load. Saving writes the loaded bytes back without encoding anew. TPicture
 * wraps a Picture as a persistent property and reports changes.
 */
#include "platform/vqxPicture.h"

#include "base/vqxClassDef.h"
#include "base/vqxPropStream.h"

#include <QBuffer>
#include <QImageReader>
#include <mutex>

#include "base/vqxStream.h"
#include "platform/vqxQtPrivate.h"
#include "platform/vqxRecordingCanvas.h"

namespace vqx {

// Shared by copies of a Picture, which may live on different threads. After loading, only the
// cache fields change, and they are touched under CacheMutex.
struct Picture::Data {
  std::string Bytes;
  PictureFormat Format = PictureFormat::None;
  QImage Image;
  std::shared_ptr<RecordingCanvas> Recording;  // Recording pictures
  // The last transparent-colour variant drawn, so a picture shown on every page of a
  // preview is converted once.
  mutable std::mutex CacheMutex;
  mutable TColor CachedColor = clNone;
  mutable QImage CachedImage;
};

const Picture::Data* PictureData(const Picture& p) noexcept { return p.FData.get(); }

namespace {

// The bytes pass through uint8_t because char may be signed and 0xFF would otherwise spread ones
// over the higher bits. Callers check that at + 3 lies inside the view.
std::uint32_t Be32(std::string_view b, size_t at) noexcept {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint8_t(b[at + 3]);
}
std::uint32_t Le32(std::string_view b, size_t at) noexcept {
  return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}
std::uint16_t Le16(std::string_view b, size_t at) noexcept {
  return static_cast<std::uint16_t>(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}
std::uint8_t At(std::string_view b, size_t at) noexcept { return static_cast<std::uint8_t>(b[at]); }

// Completeness checks: decoders fill a cut-off image with grey and call it a success, so
// each format's structure is walked to its end marker first.

bool PngComplete(std::string_view b) noexcept {
  // Chunks start after the 8-byte signature, each with 4 bytes of length, 4 of type, the data and
  // 4 of checksum. A first chunk of 13 data bytes therefore leads from 8 to 8 + 12 + 13 = 33.
  // Checksums are not verified here.
  size_t pos = 8;
  while (pos + 12 <= b.size()) {
    const std::uint64_t length = Be32(b, pos);
    if (b.substr(pos + 4, 4) == "IEND") return true;
    pos += 12 + length;
  }
  return false;
}

bool JpegComplete(std::string_view b) noexcept {
  size_t pos = 2;
  while (pos + 4 <= b.size()) {
    if (At(b, pos) != 0xFF) return false;
    const std::uint8_t marker = At(b, pos + 1);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD9) return true;
    // These markers stand alone, with no length field after them.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    // The scan header has a length like other segments, but the compressed data after it has none
    // and must be searched byte by byte. A progressive file returns to the outer loop for each
    // further scan.
    pos += 2 + ((std::size_t(At(b, pos + 2)) << 8) | At(b, pos + 3));
    if (marker != 0xDA) continue;
    // Entropy-coded data runs to the next marker that is not a stuffed zero or a restart.
    while (pos + 1 < b.size()) {
      if (At(b, pos) == 0xFF) {
        const std::uint8_t next = At(b, pos + 1);
        if (next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
      }
      ++pos;
    }
  }
  // An end marker in the last two bytes fails the loop's four-byte condition, so it is tested
  // here: in a file of 1000 bytes the marker at 998 ends the loop and passes this check.
  return pos + 2 <= b.size() && At(b, pos) == 0xFF && At(b, pos + 1) == 0xD9;
}

// Moves `pos` past a chain of length-prefixed blocks and its zero terminator. The bytes 03 aa bb
// cc 00 take it from 0 to 4 and then to 5; a chain that runs out of data returns false.
bool SkipGifSubBlocks(std::string_view b, size_t& pos) noexcept {
  while (pos < b.size()) {
    const std::uint8_t n = At(b, pos);
    pos += 1 + n;
    if (n == 0) return pos <= b.size();
  }
  return false;
}

bool GifComplete(std::string_view b) noexcept {
  if (b.size() < 13) return false;
  size_t pos = 13;
  // The low three bits give the table size as 3 * 2^(n + 1) bytes, so n = 7 skips 768 bytes for
  // 256 colours.
  if (At(b, 10) & 0x80) pos += 3u << ((At(b, 10) & 7) + 1);
  while (pos < b.size()) {
    const std::uint8_t block = At(b, pos);
    if (block == 0x3B) return true;
    if (block == 0x21) {
      // Skips the introducer and the label; what follows is read as sub-blocks, whichever
      // extension it is.
      pos += 2;
    } else if (block == 0x2C) {
      if (pos + 10 > b.size()) return false;
      const std::uint8_t flags = At(b, pos + 9);
      pos += 10;
      if (flags & 0x80) pos += 3u << ((flags & 7) + 1);
      pos += 1;  // LZW minimum code size
    } else {
      return false;
    }
    if (!SkipGifSubBlocks(b, pos)) return false;
  }
  return false;
}

bool BmpComplete(std::string_view b) noexcept {
  if (b.size() < 26) return false;
  const std::uint32_t offBits = Le32(b, 10);
  const std::uint32_t headerSize = Le32(b, 14);
  // The depth and compression fields read further down need a 40-byte header and 34 bytes of file,
  // so shorter ones are settled here by the data offset or the 12-byte header size.
  if (headerSize < 40 || b.size() < 34) return offBits < b.size() || headerSize == 12;
  const auto width = static_cast<std::int32_t>(Le32(b, 18));
  const auto height = static_cast<std::int32_t>(Le32(b, 22));
  const std::uint16_t bpp = Le16(b, 28);
  const std::uint32_t compression = Le32(b, 30);
  if (compression != 0 && compression != 3) return offBits < b.size();  // compressed: the decoder checks
  // Rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, which round up to 3 words or
  // 12 bytes. Height is negative for rows stored top-down and is widened before negation, since
  // the smallest 32-bit value has no positive counterpart.
  const std::uint64_t stride = ((std::uint64_t(width < 0 ? -std::int64_t(width) : width) * bpp + 31) / 32) * 4;
  const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
  return std::uint64_t(offBits) + stride * rows <= b.size();
}

bool Complete(PictureFormat f, std::string_view b) noexcept {
  switch (f) {
    case PictureFormat::Png:
      return PngComplete(b);
    case PictureFormat::Jpeg:
      return JpegComplete(b);
    case PictureFormat::Gif:
      return GifComplete(b);
    case PictureFormat::Bmp:
      return BmpComplete(b);
    case PictureFormat::Tiff:
      return true;  // strips are checked by the decoder
    case PictureFormat::Recording:
      return true;  // checked while read
    case PictureFormat::None:
      return false;
  }
  return false;
}

EPictureTooLarge BudgetSpent() { return EPictureTooLarge("Pictures too large in total"); }

QImage Decode(const std::string& bytes, PictureFormat format) {
  static std::once_flag limitOnce;
  // Our own pixel limit below is the one that matters; Qt's default would refuse
  // ordinary large photographs.
  std::call_once(limitOnce, [] { QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1); });

  // This QByteArray refers to the caller's string without copying it, so `bytes` has to stay
  // unchanged until the read is done.
  const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  const std::string_view name = PictureFormatName(format);
  QImageReader reader(&buffer, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  // Keeps Qt to the format found by the signature, the same one whose structure was checked.
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (size.isValid() && std::int64_t(size.width()) * size.height() > kMaxPicturePixels)
    throw EPictureTooLarge("Picture too large: " + std::to_string(size.width()) + " x " +
                           std::to_string(size.height()) + " pixels");
  // Charged before decoding when the header tells the size, so nothing big is decoded first.
  const bool charged = size.isValid();
  if (charged && !PictureBudget::Charge(std::int64_t(size.width()) * size.height())) throw BudgetSpent();
  QImage image;
  if (!reader.read(&image) || image.isNull())
    throw EPictureError("Invalid " + std::string(name) + " picture: " + FromQString(reader.errorString()));
  if (std::int64_t(image.width()) * image.height() > kMaxPicturePixels) throw EPictureTooLarge("Picture too large");
  // Without a size in the header the charge can only follow the decoding; `charged` keeps a
  // picture from being counted twice.
  if (!charged && !PictureBudget::Charge(std::int64_t(image.width()) * image.height())) throw BudgetSpent();
  return image;
}

}  // namespace

PictureFormat DetectPictureFormat(std::string_view b) noexcept {
  if (b.substr(0, kRecordingSignature.size()) == kRecordingSignature) return PictureFormat::Recording;
  if (b.size() >= 8 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n") return PictureFormat::Png;
  if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") return PictureFormat::Jpeg;
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return PictureFormat::Gif;
  if (b.size() >= 14 && b.substr(0, 2) == "BM") return PictureFormat::Bmp;
  // The signatures hold a zero byte, so their length is given explicitly; a plain literal would
  // end at the zero and not match four bytes.
  if (b.size() >= 8 &&
      (b.substr(0, 4) == std::string_view("II*\0", 4) || b.substr(0, 4) == std::string_view("MM\0*", 4)))
    return PictureFormat::Tiff;
  return PictureFormat::None;
}

std::string_view PictureFormatName(PictureFormat format) noexcept {
  switch (format) {
    case PictureFormat::Bmp:
      return "bmp";
    case PictureFormat::Png:
      return "png";
    case PictureFormat::Jpeg:
      return "jpeg";
    case PictureFormat::Gif:
      return "gif";
    case PictureFormat::Tiff:
      return "tiff";
    case PictureFormat::Recording:
      return "recording";
    case PictureFormat::None:
      break;
  }
  return {};
}

// ---- budget ----------------------------------------------------------------------------------

namespace {
thread_local PictureBudget* tBudget = nullptr;
}

// Budgets nest on a thread: the new one takes over and the destructor brings the outer one back,
// so they have to end in reverse order on the thread that made them. Charges go to the innermost
// budget alone.
PictureBudget::PictureBudget(std::int64_t pixels) noexcept : FLimit(pixels), FOuter(tBudget) { tBudget = this; }
PictureBudget::~PictureBudget() { tBudget = FOuter; }

bool PictureBudget::Charge(std::int64_t pixels) noexcept {
  PictureBudget* b = tBudget;
  if (!b) return true;
  // Comparing with the remainder avoids overflow in a sum. With a limit of 100 and 60 used, 40 is
  // accepted and 41 refused; a refusal is counted but uses nothing up.
  if (pixels > b->FLimit - b->FUsed) {
    ++b->FRefused;
    return false;
  }
  b->FUsed += pixels;
  return true;
}

// ---- pictures ----------------------------------------------------------------------------------

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

void Picture::LoadFromBytes(std::string bytes) { Load(std::move(bytes), 0); }

Picture Picture::FromRecording(const RecordingCanvas& recording) {
  Picture p;
  p.LoadFromBytes(recording.SaveToBytes());
  return p;
}

// FData is assigned last in both branches, so a load that throws leaves the previous picture in
// place. `depth` matters only to recordings, which receive it in their own Load.
void Picture::Load(std::string bytes, int depth) {
  const PictureFormat format = DetectPictureFormat(bytes);
  if (format == PictureFormat::Recording) {
    auto data = std::make_shared<Data>();
    data->Recording = std::make_shared<RecordingCanvas>();
    // The recording reads `bytes` before they are moved into Data; the other way round it would
    // find them emptied.
    data->Recording->Load(bytes, depth);
    data->Bytes = std::move(bytes);
    data->Format = format;
    FData = std::move(data);
    return;
  }
  if (format == PictureFormat::None) throw EPictureError("Unknown picture format");
  if (!Complete(format, bytes))
    throw EPictureError("Invalid " + std::string(PictureFormatName(format)) + " picture: the data end early");
  auto data = std::make_shared<Data>();
  data->Bytes = std::move(bytes);
  data->Format = format;
  data->Image = Decode(data->Bytes, format);
  FData = std::move(data);
}

void Picture::LoadFromFile(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }

void Picture::LoadFromStream(Stream& stream) { LoadFromBytes(stream.ReadRest()); }

void Picture::SaveToFile(const std::string& path) const {
  SaveFileSafely(path, [this](Stream& out) { out.Write(Bytes()); });
}

void Picture::SaveToStream(Stream& stream) const { stream.Write(Bytes()); }

void Picture::Clear() noexcept { FData.reset(); }

int Picture::Width() const noexcept {
  if (!FData) return 0;
  // Adding 0.5 before the cut rounds to the nearest pixel: 120.4 gives 120 and 120.5 gives 121.
  return FData->Recording ? static_cast<int>(FData->Recording->Bounds().Width() + 0.5) : FData->Image.width();
}

int Picture::Height() const noexcept {
  if (!FData) return 0;
  return FData->Recording ? static_cast<int>(FData->Recording->Bounds().Height() + 0.5) : FData->Image.height();
}

const RecordingCanvas* Picture::Recording() const noexcept { return FData ? FData->Recording.get() : nullptr; }
PictureFormat Picture::Format() const noexcept { return FData ? FData->Format : PictureFormat::None; }

const std::string& Picture::Bytes() const noexcept {
  static const std::string empty;
  return FData ? FData->Bytes : empty;
}

// The reference stays valid as long as some Picture holds the data. Empty pictures and recordings
// give a null image, which callers have to expect.
const QImage& PictureImage(const Picture& picture) {
  static const QImage none;
  const Picture::Data* d = PictureData(picture);
  return d ? d->Image : none;
}

QImage PictureImageWithout(const Picture& picture, TColor color) {
  const Picture::Data* d = PictureData(picture);
  if (!d) return QImage();
  std::lock_guard lock(d->CacheMutex);
  // The null test is needed because CachedColor starts as clNone, which would otherwise count as a
  // hit before anything was converted. Only one colour is kept, so alternating between two
  // converts each time.
  if (d->CachedColor != color || d->CachedImage.isNull()) {
    QImage img = d->Image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison: for white, both FFFFFFFF and 80FFFFFF match and become
    // fully transparent.
    const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    d->CachedImage = std::move(img);
    d->CachedColor = color;
  }
  return d->CachedImage;
}

// ---- persistent picture -----------------------------------------------------------------------

const ClassInfo& TPicture::StaticClass() {
  // Width and Height are not stored because they follow from the "Data" bytes when those are
  // loaded.
  static const ClassInfo info = ClassDef<TPicture>("TPicture")
                                    .Prop<&TPicture::Width>("Width").NotStored()
                                    .Prop<&TPicture::Height>("Height").NotStored()
                                    .Build();
  return info;
}

void TPicture::Assign(const Persistent& source) {
  // A source of another type and assignment to itself are ignored, and neither calls FOnChange.
  if (const auto* p = dynamic_cast<const TPicture*>(&source); p && p != this) SetValue(p->FValue);
}

void TPicture::SetValue(Picture picture) {
  // The value is in place before the handler runs, so the handler sees the new picture. Assign and
  // reading from a stream both come through here.
  FValue = std::move(picture);
  if (FOnChange) FOnChange();
}

void TPicture::WriteDefinedProperties(PropWriter& writer) const {
  // An empty picture writes no "Data" at all, as LoadFromBytes would reject empty bytes on
  // reading.
  if (FValue.Empty()) return;
  writer.WritePropName("Data");
  writer.WriteBinary(FValue.Bytes());
}

bool TPicture::ReadDefinedProperty(std::string_view name, PropReader& reader) {
  if (name != "Data") return false;
  // Loading into a local picture means that invalid data throw before FValue changes or FOnChange
  // is called.
  Picture p;
  p.LoadFromBytes(reader.ReadBinary());
  SetValue(std::move(p));
  return true;
}

}  // namespace vqx
