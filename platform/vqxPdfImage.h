#pragma once
// Pictures for the PDF writer: each picture becomes one image object however often it is
// drawn. A baseline or progressive JPEG in grey or RGB goes in as its own bytes; every other
// picture is written as deflated RGB samples, with a deflated soft mask where it is not
// opaque (a transparent colour left out, an alpha channel).

#include <map>
#include <string>
#include <tuple>

#include "platform/vqxColor.h"
#include "platform/vqxPicture.h"

namespace vqx {

class PdfObjects;

// What the file needs to know of a JPEG to carry it as it is; false when the bytes are none
// such (CMYK, an orientation to apply, a malformed header).
struct JpegInfo {
  int Width = 0;
  int Height = 0;
  int Components = 0;
};
bool ReadJpegInfo(std::string_view bytes, JpegInfo& info);

class PdfImages {
public:
  explicit PdfImages(PdfObjects& objects) : FObjects(objects) {}

  // The resource name ("Im7", ...) of the picture's image, left out where `transparent` is
  // not clNone; written when first asked for. `smooth` asks readers to interpolate. Empty
  // for a picture that does not decode.
  const std::string& Get(const Picture& picture, TColor transparent, bool smooth);
  // The image entries of the resource dictionary ("/Im1 7 0 R/Im2 ...").
  std::string Resources() const;

private:
  // The image's object number, or 0 when the picture does not decode.
  int Write(const Picture& picture, TColor transparent, bool smooth);

  struct Image {
    Picture Held;  // keeps the picture's data, whose address is the key, alive
    std::string Resource;
    int Id = 0;
  };
  PdfObjects& FObjects;
  std::map<std::tuple<const void*, TColor, bool>, Image> FImages;
};

}  // namespace vqx
