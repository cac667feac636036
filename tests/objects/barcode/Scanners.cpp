/*
 * Decodes barcode images for tests by two routes. The in-process route loads a PNG as 8-bit gray
 * and gives its pixels to ZXing; the other runs a command-line tool through a shell and takes what
 * it prints. The region readers cut out a rectangle first, in memory for ZXing and by way of a
 * second PNG file for zbarimg. A failed read comes back as an empty string.
 */
#include "tests/objects/barcode/Scanners.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include "tests/support/ToolRunner.h"

namespace vqx::test {

namespace {

std::string Read(const QImage& image, const std::string& format) {
  if (image.isNull()) return {};
  ZXing::DecodeHints hints;
  // "Code39 full ASCII" reads the full-ASCII pairs as their characters.
  const bool fullAscii = format == "Code39 full ASCII";
  hints.setFormats(ZXing::BarcodeFormatsFromString(fullAscii ? "Code39" : format));
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryCode39ExtendedMode(fullAscii);
  // The library reads MaxiCode only from an image of the symbol alone.
  hints.setIsPure(format == "MaxiCode");
  // The view borrows the pixels, so image has to outlive the ReadBarcode call. The stride is
  // passed because QImage pads scan lines to four bytes: 10 gray pixels take 12 bytes.
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(image.bytesPerLine()));
  const ZXing::Result r = ZXing::ReadBarcode(view, hints);
  if (!r.isValid()) return {};
  const ZXing::ByteArray& bytes = r.bytes();
  return std::string(bytes.begin(), bytes.end());
}

QImage Load(const std::string& png) {
  return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

std::string ReadWithLibrary(const std::string& png, const std::string& format) { return Read(Load(png), format); }

std::string ReadRegionWithLibrary(const std::string& png, const std::string& format, int x, int y, int width,
                                  int height) {
  return Read(Load(png).copy(x, y, width, height), format);
}

std::string ReadWithZbar(const std::string& png) {
  // Its messages about the desktop bus go to the error stream, away from the text.
  const ToolResult r =
      RunTool("sh", {"-c", "zbarimg --raw -q -Sean2.enable -Sean5.enable -Supce.enable \"$0\" 2>/dev/null", png});
  std::string out = r.Output;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return r.Status == 0 ? out : std::string();
}

std::string ReadRegionWithZbar(const std::string& png, int x, int y, int width, int height) {
  const std::string part = png + ".part.png";
  Load(png).copy(x, y, width, height).save(QString::fromStdString(part));
  return ReadWithZbar(part);
}

std::string ReadWithDmtx(const std::string& png) {
  // The path travels as the shell's $0, outside the command text, so spaces or quotes in it are
  // not parsed.
  const ToolResult r = RunTool("sh", {"-c", "dmtxread -N1 \"$0\" 2>/dev/null", png});
  return r.Status == 0 ? r.Output : std::string();
}

}  // namespace vqx::test
