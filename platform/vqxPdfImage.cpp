/*
 * Turns pictures into image objects of a PDF and hands out the resource names that draw them. Get
 * looks a picture up in FImages and calls Write on the first request. Write passes a JPEG through
 * when ReadJpegInfo accepts its header and no colour is to be left out; otherwise it takes the
 * decoded pixels and writes RGB samples, plus an alpha mask if needed. Resources has to run after
 * the last Get, since it lists just the images held in the map at that moment.
 */
#include "platform/vqxPdfImage.h"

#include <QImage>
#include <algorithm>
#include <vector>

#include "platform/vqxPdfObjects.h"
#include "platform/vqxQtPrivate.h"

namespace vqx {

bool ReadJpegInfo(std::string_view bytes, JpegInfo& info) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return false;
  for (size_t at = 2; at + 4 <= bytes.size();) {
    if (byte(at) != 0xFF) return false;
    const unsigned marker = byte(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // A segment's length counts its own two bytes but not the marker, hence the minimum of 2 and
    // the step of 2 + length. A segment of length 16 at offset 2 puts the next marker at 20.
    const size_t length = (static_cast<size_t>(byte(at + 2)) << 8) | byte(at + 3);
    if (length < 2 || at + 2 + length > bytes.size()) return false;
    // An Exif block may carry an orientation the decoder applies; such a picture is drawn
    // as decoded.
    if (marker == 0xE1 && length >= 8 && bytes.substr(at + 4, 4) == "Exif") return false;
    const bool frame = (marker >= 0xC0 && marker <= 0xC2);
    if (frame) {
      // Length 8 reaches exactly to at + 9, the component count, which is the last byte read here.
      if (length < 8) return false;
      info.Height = static_cast<int>((byte(at + 5) << 8) | byte(at + 6));
      info.Width = static_cast<int>((byte(at + 7) << 8) | byte(at + 8));
      info.Components = byte(at + 9);
      return info.Width > 0 && info.Height > 0 && (info.Components == 1 || info.Components == 3);
    }
    // Other frame kinds (lossless, arithmetic) or the scan before any frame: not carried.
    if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDA)
      return false;
    at += 2 + length;
  }
  return false;
}

const std::string& PdfImages::Get(const Picture& picture, TColor transparent, bool smooth) {
  // Copies of a picture share their data, so one address finds them all; pictures loaded
  // separately from equal bytes get an object each. A picture that fails is stored too, with an
  // empty name, and is not tried again.
  const auto key = std::make_tuple(static_cast<const void*>(&picture.Bytes()), transparent, smooth);
  auto it = FImages.find(key);
  if (it == FImages.end()) {
    Image image{picture, {}, Write(picture, transparent, smooth)};
    // A picture that does not decode draws nothing.
    if (image.Id > 0) image.Resource = "Im" + std::to_string(image.Id);
    it = FImages.emplace(key, std::move(image)).first;
  }
  return it->second.Resource;
}

int PdfImages::Write(const Picture& picture, TColor transparent, bool smooth) {
  const std::string interpolate = smooth ? "/Interpolate true" : "";
  JpegInfo jpeg;
  if (transparent == clNone && picture.Format() == PictureFormat::Jpeg && ReadJpegInfo(picture.Bytes(), jpeg) &&
      jpeg.Width == picture.Width() && jpeg.Height == picture.Height()) {
    // The bytes are passed with deflate off: they are compressed already, and the dictionary names
    // its own filter, to which WriteStream would add a second /Filter entry.
    const int id = FObjects.Reserve();
    FObjects.WriteStream(id,
                         "/Type/XObject/Subtype/Image/Width " + std::to_string(jpeg.Width) + "/Height " +
                             std::to_string(jpeg.Height) + "/ColorSpace/" +
                             (jpeg.Components == 1 ? "DeviceGray" : "DeviceRGB") +
                             "/BitsPerComponent 8/Filter/DCTDecode" + interpolate,
                         picture.Bytes(), false);
    return id;
  }
  // ARGB32 is not premultiplied, so the colour samples keep their full strength and the mask alone
  // applies the alpha.
  const QImage image = (transparent != clNone ? PictureImageWithout(picture, transparent) : PictureImage(picture))
                           .convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return 0;
  const int w = image.width(), h = image.height();
  std::string rgb, alpha;
  rgb.reserve(static_cast<size_t>(w) * h * 3);
  alpha.reserve(static_cast<size_t>(w) * h);
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      rgb += static_cast<char>(qRed(p));
      rgb += static_cast<char>(qGreen(p));
      rgb += static_cast<char>(qBlue(p));
      alpha += static_cast<char>(qAlpha(p));
      opaque = opaque && qAlpha(p) == 255;
    }
  }
  const std::string size = "/Width " + std::to_string(w) + "/Height " + std::to_string(h) + "/BitsPerComponent 8";
  const int id = FObjects.Reserve();
  std::string mask;
  if (!opaque) {
    const int maskId = FObjects.Reserve();
    FObjects.WriteStream(maskId, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray" + interpolate, alpha);
    mask = "/SMask " + pdf::Ref(maskId);
  }
  FObjects.WriteStream(id, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB" + interpolate + mask, rgb);
  return id;
}

std::string PdfImages::Resources() const {
  // In the order written, so the same pages give the same bytes.
  std::vector<const Image*> images;
  for (const auto& [key, image] : FImages)
    if (image.Id > 0) images.push_back(&image);
  // The map is ordered by address, which can differ between runs, while ids grow with each new
  // image.
  std::sort(images.begin(), images.end(), [](const Image* a, const Image* b) { return a->Id < b->Id; });
  std::string out;
  for (const Image* image : images) out += "/" + image->Resource + " " + pdf::Ref(image->Id);
  return out;
}

}  // namespace vqx
