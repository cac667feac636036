#include "base/vqxStream.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "base/vqxError.h"

namespace vqx {

void Stream::ReadBuffer(void* buffer, size_t count) {
  if (Read(buffer, count) != count) throw EStreamError("Stream read error");
}

std::string Stream::ReadRest() {
  std::string out;
  const std::int64_t size = Size(), pos = Position();
  if (size > pos) out.reserve(static_cast<size_t>(size - pos));
  char buf[65536];
  for (size_t n; (n = Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

std::int64_t Stream::CopyFrom(Stream& source, std::int64_t count) {
  char buf[65536];
  std::int64_t copied = 0;
  while (count == 0 || copied < count) {
    size_t want = sizeof buf;
    if (count > 0) want = static_cast<size_t>(std::min<std::int64_t>(want, count - copied));
    const size_t n = source.Read(buf, want);
    if (n == 0) break;
    Write(buf, n);
    copied += static_cast<std::int64_t>(n);
  }
  if (count > 0 && copied < count) throw EStreamError("Stream read error");
  return copied;
}

// ---- memory ---------------------------------------------------------------------------------

size_t MemoryStream::Read(void* buffer, size_t count) {
  if (FPos >= FData.size()) return 0;
  const size_t n = std::min(count, FData.size() - FPos);
  std::memcpy(buffer, FData.data() + FPos, n);
  FPos += n;
  return n;
}

void MemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  if (FPos > FData.size()) FData.resize(FPos);
  if (FPos == FData.size()) {
    FData.append(static_cast<const char*>(buffer), count);  // amortised growth
  } else {
    if (FPos + count > FData.size()) FData.resize(FPos + count);
    std::memcpy(FData.data() + FPos, buffer, count);
  }
  FPos += count;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(FPos);
  if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(FData.size());
  const std::int64_t pos = base + offset;
  if (pos < 0) throw EStreamError("Stream seek error");
  FPos = static_cast<size_t>(pos);
  return pos;
}

std::string MemoryStream::TakeData() noexcept {
  FPos = 0;
  return std::move(FData);
}

// ---- files ----------------------------------------------------------------------------------

FileStream::FileStream(const std::string& path, Mode mode) : FPath(path) {
  const char* m = mode == Mode::Read ? "rb" : mode == Mode::Create ? "wb+" : "rb+";
  FFile = std::fopen(path.c_str(), m);
  if (!FFile) {
    const char* verb = mode == Mode::Create ? "create" : "open";
    throw EStreamError(std::string("Cannot ") + verb + " file \"" + path + "\". " + std::strerror(errno));
  }
}

FileStream::~FileStream() {
  if (FFile) std::fclose(FFile);
}

void FileStream::Close() {
  if (!FFile) return;
  const int rc = std::fclose(FFile);
  FFile = nullptr;
  if (rc != 0) throw EStreamError("Stream write error: \"" + FPath + "\"");
}

size_t FileStream::Read(void* buffer, size_t count) {
  if (!FFile) throw EStreamError("Stream read error");
  return std::fread(buffer, 1, count, FFile);
}

void FileStream::Write(const void* buffer, size_t count) {
  if (!FFile || std::fwrite(buffer, 1, count, FFile) != count)
    throw EStreamError("Stream write error: \"" + FPath + "\"");
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  if (!FFile) throw EStreamError("Stream seek error");
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  if (!(origin == SeekOrigin::Current && offset == 0) && fseeko(FFile, offset, whence) != 0)
    throw EStreamError("Stream seek error");
  return ftello(FFile);
}

std::int64_t FileStream::Size() {
  if (!FFile) return 0;
  const off_t pos = ftello(FFile);
  fseeko(FFile, 0, SEEK_END);
  const off_t size = ftello(FFile);
  fseeko(FFile, pos, SEEK_SET);
  return size;
}

std::string ReadFileBytes(const std::string& path) {
  FileStream f(path, FileStream::Mode::Read);
  return f.ReadRest();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  SaveFileSafely(path, [bytes](Stream& s) { s.Write(bytes); });
}

std::string SafeFileStream::CreateSibling(const std::string& path) {
  // A unique sibling name; O_EXCL makes sure no other file is taken over.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EStreamError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  ::close(fd);
  return temp;
}

SafeFileStream::SafeFileStream(const std::string& path)
    : FileStream(CreateSibling(path), Mode::ReadWrite), FTarget(path) {}

SafeFileStream::~SafeFileStream() {
  if (FCommitted) return;
  try {
    Close();
  } catch (...) {
  }
  std::remove(Path().c_str());
}

void SafeFileStream::Commit() {
  Close();
  if (std::rename(Path().c_str(), FTarget.c_str()) != 0)
    throw EStreamError("Cannot create file \"" + FTarget + "\". " + std::strerror(errno));
  FCommitted = true;
}

void SaveFileSafely(const std::string& path, const std::function<void(Stream&)>& write) {
  SafeFileStream f(path);
  write(f);
  f.Commit();
}

}  // namespace vqx
