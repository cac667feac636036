#pragma once
// The pictures of prepared pages, stored once each: picture objects on pages keep only their
// 1-based index into this cache. Pictures go to memory segments, or to private temporary
// files when the file cache is on or once the memory segments hold MaxMemoryBytes; the files
// are removed on Clear.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vqx {

class Picture;
class Stream;
class TvqxXMLItem;

class TvqxPictureCache {
public:
  TvqxPictureCache();
  ~TvqxPictureCache();
  TvqxPictureCache(const TvqxPictureCache&) = delete;
  TvqxPictureCache& operator=(const TvqxPictureCache&) = delete;

  // Changed only while the cache is empty.
  void SetUseFileCache(bool on);
  void SetTempDir(std::string dir);
  bool UseFileCache() const noexcept { return FUseFileCache; }
  std::int64_t MaxMemoryBytes() const noexcept { return FMaxMemoryBytes; }
  void SetMaxMemoryBytes(std::int64_t bytes) noexcept { FMaxMemoryBytes = bytes; }
  // The bytes the memory segments hold.
  std::int64_t MemoryBytes() const noexcept { return FMemoryBytes; }

  // Appends the picture's stored bytes; answers its 1-based index.
  int Add(const Picture& picture);
  int AddBytes(std::string_view bytes);
  // The stored bytes of picture `index` (1-based); empty for an index out of range.
  std::string Bytes(int index) const;
  // Fills `picture` from picture `index`; false for an index out of range or bytes that are
  // not a picture.
  bool GetPicture(int index, Picture& picture) const;
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  void Clear();

  // One child "item" per picture with the attribute "stream" (hexadecimal bytes).
  void Save(TvqxXMLItem& item) const;
  // Reads the children of `item`; at most `maxBytes` of picture data in all.
  void Load(const TvqxXMLItem& item, std::uint64_t maxBytes);

  // A segment grows up to this many bytes before the next one starts.
  static constexpr std::int64_t kSegmentSize = 1789569705;

private:
  struct Item {
    size_t Segment = 0;
    std::int64_t Offset = 0;
    std::int64_t Size = 0;
  };
  Stream& LastSegment(std::int64_t adding);

  std::vector<Item> FItems;
  std::vector<std::unique_ptr<Stream>> FSegments;
  std::vector<std::string> FTempFiles;
  std::string FTempDir;
  bool FUseFileCache = false;
  std::int64_t FMaxMemoryBytes = std::int64_t(64) << 20;
  std::int64_t FMemoryBytes = 0;
};

}  // namespace vqx
