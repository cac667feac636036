/*
 * Appends picture bytes to a list of segments and finds them again by a 1-based number.
 * LastSegment picks or opens the stream, AddBytes writes at its end and records segment, offset
 * and size in FItems, and Bytes and GetPicture read back through that record. Save and Load carry
 * the bytes through XML in index order, so the numbers pages hold stay valid after a round trip.
 */
#include "output/vqxPictureCache.h"

#include <cstdio>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "platform/vqxPicture.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {

TvqxPictureCache::TvqxPictureCache() = default;
TvqxPictureCache::~TvqxPictureCache() { Clear(); }

void TvqxPictureCache::SetUseFileCache(bool on) {
  // Ignored without notice once a picture is stored.
  if (FItems.empty()) FUseFileCache = on;
}

void TvqxPictureCache::SetTempDir(std::string dir) {
  if (FItems.empty()) FTempDir = std::move(dir);
}

Stream& TvqxPictureCache::LastSegment(std::int64_t adding) {
  // With 60 MB in memory and a limit of 64, a 5 MB picture opens a file segment. A 1 MB picture
  // after it would fit in memory again, yet joins that file, because the last segment is used
  // while it has room.
  const bool toFile = FUseFileCache || FMemoryBytes + adding > FMaxMemoryBytes;
  const bool lastInMemory = !FSegments.empty() && dynamic_cast<MemoryStream*>(FSegments.back().get());
  if (FSegments.empty() || FSegments.back()->Size() + adding > kSegmentSize || (toFile && lastInMemory)) {
    if (toFile) {
      std::unique_ptr<FileStream> file = FileStream::CreateTemporary(FTempDir, "vqPic");
      FTempFiles.push_back(file->Path());
      FSegments.push_back(std::move(file));
    } else {
      FSegments.push_back(std::make_unique<MemoryStream>());
    }
  }
  Stream& last = *FSegments.back();
  if (dynamic_cast<MemoryStream*>(&last)) FMemoryBytes += adding;
  return last;
}

int TvqxPictureCache::Add(const Picture& picture) {
  MemoryStream m;
  picture.SaveToStream(m);
  return AddBytes(m.View());
}

int TvqxPictureCache::AddBytes(std::string_view bytes) {
  Stream& s = LastSegment(static_cast<std::int64_t>(bytes.size()));
  // Bytes moves the position of the same stream, so each append has to find the end again.
  const std::int64_t offset = s.Seek(0, SeekOrigin::End);
  s.Write(bytes);
  FItems.push_back({FSegments.size() - 1, offset, static_cast<std::int64_t>(bytes.size())});
  return Count();
}

std::string TvqxPictureCache::Bytes(int index) const {
  if (index < 1 || index > Count()) return {};
  const Item& it = FItems[static_cast<size_t>(index - 1)];
  Stream& s = *FSegments[it.Segment];
  std::string bytes(static_cast<size_t>(it.Size), '\0');
  s.SetPosition(it.Offset);
  s.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

bool TvqxPictureCache::GetPicture(int index, Picture& picture) const {
  if (index < 1 || index > Count()) return false;
  try {
    picture.LoadFromBytes(Bytes(index));
  } catch (const EVqxError&) {
    return false;
  }
  return !picture.Empty();
}

void TvqxPictureCache::Clear() {
  FItems.clear();
  // The streams go before the files are removed, so none still holds a file open.
  FSegments.clear();
  FMemoryBytes = 0;
  for (const std::string& f : FTempFiles) std::remove(f.c_str());
  FTempFiles.clear();
}

void TvqxPictureCache::Save(TvqxXMLItem& item) const {
  item.Clear();
  for (int i = 1; i <= Count(); ++i) {
    TvqxXMLItem* child = item.Add();
    child->SetName("item");
    child->SetProp("stream", vqxStreamToString(Bytes(i)));
  }
}

void TvqxPictureCache::Load(const TvqxXMLItem& item, std::uint64_t maxBytes) {
  Clear();
  std::uint64_t total = 0;
  for (const TvqxXMLItem* child : item.Children()) {
    std::string bytes = vqxStringToStream(child->GetProp("stream"));
    // Counted before storing: with a limit of 100, pictures of 60 and 50 bytes throw at 110, and
    // the first is still in the cache.
    total += bytes.size();
    if (total > maxBytes) throw EVqxError("The prepared report's pictures exceed the limit of " +
                                          std::to_string(maxBytes) + " bytes");
    AddBytes(bytes);
  }
}

}  // namespace vqx
