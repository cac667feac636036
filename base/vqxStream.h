#pragma once
// Byte streams: the abstract stream, a growable memory stream and a file stream.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace vqx {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
  virtual ~Stream() = default;
  // Reads up to `count` bytes; answers how many were read (0 at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes all `count` bytes or raises EStreamError.
  virtual void Write(const void* buffer, size_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual std::int64_t Size() = 0;

  std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(std::int64_t pos) { Seek(pos, SeekOrigin::Begin); }
  // Reads exactly `count` bytes or raises EStreamError.
  void ReadBuffer(void* buffer, size_t count);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Everything from the current position to the end.
  std::string ReadRest();
  // Copies `count` bytes (all remaining when count is 0) from `source`; answers the count.
  std::int64_t CopyFrom(Stream& source, std::int64_t count = 0);
};

class MemoryStream : public Stream {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::string data) : FData(std::move(data)) {}

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using Stream::Write;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }

  const std::string& Data() const noexcept { return FData; }
  std::string_view View() const noexcept { return FData; }
  std::string TakeData() noexcept;
  void SetSize(size_t size) { FData.resize(size); FPos = std::min(FPos, size); }
  void Clear() noexcept { FData.clear(); FPos = 0; }

private:
  std::string FData;
  size_t FPos = 0;
};

class FileStream : public Stream {
public:
  enum class Mode { Read, Create, ReadWrite };
  // Raises EStreamError naming the file when it cannot be opened.
  FileStream(const std::string& path, Mode mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using Stream::Write;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override;
  // Flushes and closes; raises EStreamError when buffered data could not be written.
  void Close();
  const std::string& Path() const noexcept { return FPath; }

protected:
  // Takes over an open descriptor (closed on failure too) for reading and writing.
  FileStream(int fd, std::string path);
  // Writes buffered data and makes the file durable; raises EStreamError when that fails.
  void Sync();

private:
  std::FILE* FFile = nullptr;
  std::string FPath;
};

// A new file written beside `path` that takes the place of `path` only on Commit; without
// a commit (a failed save) it is removed and the old file stays as it was. The new file is
// created exclusively and written through that same descriptor, with the access mode of the
// file it replaces (a private file stays private).
class SafeFileStream : public FileStream {
public:
  explicit SafeFileStream(const std::string& path);
  ~SafeFileStream() override;
  // Makes the file durable, renames it over `path` and makes the rename durable; raises
  // EStreamError when that fails.
  void Commit();
  const std::string& Target() const noexcept { return FTarget; }

private:
  struct Sibling {
    int Fd;
    std::string Path;
  };
  explicit SafeFileStream(Sibling sibling, const std::string& target);
  static Sibling CreateSibling(const std::string& path);
  std::string FTarget;
  bool FCommitted = false;
};

// A file opened for reading only when it is a regular file: a FIFO, a device, a folder or a
// socket is refused without blocking on it, so a name taken from a file cannot hang or
// exhaust the process. Raises EStreamError "Cannot open file" for every failure, with no
// reason that would tell whether the file exists.
class RegularFile {
public:
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // The size when it was opened.
  std::uint64_t Size() const noexcept { return FSize; }
  // Exactly `count` bytes from `offset`, or EStreamError.
  std::string Read(std::uint64_t offset, size_t count) const;
  // Up to `count` bytes from `offset`: fewer only at the end of the file.
  std::string ReadUpTo(std::uint64_t offset, size_t count) const;

private:
  int FFd = -1;
  std::uint64_t FSize = 0;
};

// Writes `path` through `write` into a new file beside it and puts it in place of the old
// file only when it is complete, so a failed save never destroys what was there.
void SaveFileSafely(const std::string& path, const std::function<void(Stream&)>& write);

// Whole-file helpers.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace vqx
