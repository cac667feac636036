/*
 * Loads small pictures of five formats through `Picture` and checks what it reports, refuses and
 * writes back. `Encode` and `TinyGif` make the bytes in memory, and `Fixtures` pairs them with the
 * format and size expected; the first two tests walk that list. The others take single encoded
 * pictures and damage them, patch their header, or pass them through a file, a stream and a copy.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "base/vqxStream.h"
#include "platform/vqxPicture.h"

using namespace vqx;

namespace {

// A 7 x 5 image with a red left half, encoded by the platform in `format`.
std::string Encode(const char* format) {
  QImage img(7, 5, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) img.setPixelColor(x, y, Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(img.save(&buf, format)) << format;
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// GIF writing is not built into the platform: a hand-made 2 x 1 image.
std::string TinyGif() {
  static const unsigned char gif[] = {'G',  'I', 'F',  '8',  '9',  'a',  2, 0, 1, 0,
                                      0x80, 0,   0,                                   // screen 2 x 1, 2-colour table
                                      0xFF, 0,   0,    0xFF, 0xFF, 0xFF,              // red, white
                                      0x2C, 0,   0,    0,    0,    2,    0, 1, 0, 0,  // image 2 x 1
                                      2,    2,   0x44, 0x01, 0,                       // LZW: clear, 0, 1, end
                                      0x3B};
  // The data contains zero bytes, so the length comes from the array and not from a terminator.
  return std::string(reinterpret_cast<const char*>(gif), sizeof gif);
}

struct Fixture {
  // Serves both as the trace label and as the text `PictureFormatName` must return.
  const char* Name;
  PictureFormat Format;
  std::string Bytes;
  int Width, Height;
};

std::vector<Fixture> Fixtures() {
  return {{"bmp", PictureFormat::Bmp, Encode("BMP"), 7, 5},
          {"png", PictureFormat::Png, Encode("PNG"), 7, 5},
          {"jpeg", PictureFormat::Jpeg, Encode("JPEG"), 7, 5},
          {"tiff", PictureFormat::Tiff, Encode("TIFF"), 7, 5},
          {"gif", PictureFormat::Gif, TinyGif(), 2, 1}};
}

}  // namespace

TEST(Picture, EachFormatDecodesAndKeepsItsBytes) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name);
    EXPECT_EQ(DetectPictureFormat(f.Bytes), f.Format);
    Picture p;
    ASSERT_NO_THROW(p.LoadFromBytes(f.Bytes));
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(p.Format(), f.Format);
    EXPECT_EQ(PictureFormatName(p.Format()), f.Name);
    EXPECT_EQ(p.Width(), f.Width);
    EXPECT_EQ(p.Height(), f.Height);
    // The source bytes must come back unchanged, so loading may not re-encode them.
    EXPECT_EQ(p.Bytes(), f.Bytes);
  }
}

TEST(Picture, TruncatedOrCorruptDataFailWithAnError) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name);
    // The 35-byte GIF, for example, is cut to 17, 34, 10 and 4 bytes; at 34 only its closing byte
    // is gone.
    const std::vector<size_t> cuts = {f.Bytes.size() / 2, f.Bytes.size() - 1, 10, 4};
    for (size_t cut : cuts) {
      Picture p;
      EXPECT_THROW(p.LoadFromBytes(f.Bytes.substr(0, cut)), EPictureError) << cut;
      EXPECT_TRUE(p.Empty());
    }
    // Garbage after the header.
    std::string corrupt = f.Bytes;
    // The first 16 bytes stay, so the format is still recognised and its decoder meets the
    // garbage. The pattern depends only on the position, so a failure can be repeated.
    for (size_t i = 16; i < corrupt.size(); ++i) corrupt[i] = static_cast<char>(0xA5 ^ i);
    Picture p;
    // Garbage may still decode to some picture, so both success and `EPictureError` pass; an
    // exception of another type fails the test.
    try {
      p.LoadFromBytes(corrupt);
    } catch (const EPictureError&) {
    }
  }
  Picture p;
  EXPECT_THROW(p.LoadFromBytes("not a picture at all"), EPictureError);
  EXPECT_THROW(p.LoadFromBytes(""), EPictureError);
}

TEST(Picture, AFailedLoadKeepsThePreviousPicture) {
  Picture p;
  p.LoadFromBytes(Encode("PNG"));
  const std::string png = Encode("PNG");
  EXPECT_THROW(p.LoadFromBytes(png.substr(0, png.size() / 2)), EPictureError);
  EXPECT_EQ(p.Width(), 7);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with the reflected polynomial.
std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : data) {
    crc ^= ch;
    // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(Picture, HugeDimensionsAreRefused) {
  // A PNG whose header announces 20000 x 20000 pixels (400 megapixels), with a valid
  // header checksum, so only the size check can stop it.
  std::string png = Encode("PNG");
  // 0x4E20 is 20000, high byte first as PNG stores it.
  const unsigned char big[] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
  // The width starts at 16, after 8 bytes of signature, 4 of chunk length and 4 of chunk type.
  png.replace(16, 8, reinterpret_cast<const char*>(big), 8);              // IHDR width and height
  // The checksum covers 4 bytes of type and 13 of data from offset 12, so it is stored at 12 + 17
  // = 29.
  const std::uint32_t crc = Crc32(std::string_view(png).substr(12, 17));  // type and data
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  Picture p;
  try {
    p.LoadFromBytes(png);
    FAIL() << "a 400-megapixel picture was accepted";
  } catch (const EPictureTooLarge& e) {  // refused by its header, before decoding
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
  }
}

TEST(Picture, SavingWritesTheOriginalBytesAndCopiesShare) {
  const std::string jpeg = Encode("JPEG");
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vqx_picture_test_" + std::to_string(::getpid()) + ".jpg")).string();
  WriteFileBytes(path, jpeg);
  Picture p;
  p.LoadFromFile(path);
  // With the source file gone, the save below can only work from the bytes the picture holds.
  std::filesystem::remove(path);
  p.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), jpeg);
  std::filesystem::remove(path);

  MemoryStream out;
  p.SaveToStream(out);
  // Writing left the position at the end; the load has to start at the first byte.
  out.SetPosition(0);
  Picture q;
  q.LoadFromStream(out);
  EXPECT_EQ(q.Bytes(), jpeg);

  // Clearing `p` must not empty a copy taken before.
  Picture copy = p;
  p.Clear();
  EXPECT_TRUE(p.Empty());
  EXPECT_EQ(copy.Width(), 7);
  EXPECT_TRUE(p.Bytes().empty());
  EXPECT_THROW(p.LoadFromFile("/no/such/picture.png"), EVqxError);
}
