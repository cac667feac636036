#pragma once
// Byte streams: the abstract stream, a growable memory stream and a file stream.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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
  // A new private (0600) file named `prefix` and a unique tail in `folder`, or in the system's
  // temporary folder when `folder` is empty or no folder; read and written through the
  // descriptor that created it, so no other file can be swapped in. Path() names it; the
  // caller removes it. Raises EStreamError naming the folder and the reason.
  static std::unique_ptr<FileStream> CreateTemporary(const std::string& folder, std::string_view prefix);
  // The name messages give: the file's own, or the one it is written for.
  const std::string& Path() const noexcept { return FPath; }

protected:
  // Takes over an open descriptor (closed on failure too), named `path` in messages.
  FileStream(int fd, std::string path, const char* mode = "rb+");
  // Writes buffered data (and, with `durable`, makes it durable); raises EStreamError when
  // that fails.
  void Sync(bool durable = true);
  // The descriptor, or -1 once closed.
  int Descriptor() const noexcept;

private:
  [[noreturn]] void WriteError(int error) const;
  std::FILE* FFile = nullptr;
  std::string FPath;
};

// A new file that takes the place of `path` only on Commit; without a commit (a failed or
// cancelled save) it is removed and the old file stays as it was. It is created exclusively
// beside `path` under a name no one can have taken first, private (0600) while it is written
// through that same descriptor, and given the mode and group of the file it replaces (the
// usual mode of new files when there is none) just before it takes its place. A device or a
// pipe at `path` (/dev/stdout, /dev/null) is written directly, unless another user's link
// leads to it. Messages name `path` and the system's reason.
class SafeFileStream : public FileStream {
public:
  explicit SafeFileStream(const std::string& path);
  ~SafeFileStream() override;
  // Makes the file durable, renames it over `path` and makes the rename durable; raises
  // EStreamError when that fails.
  void Commit();
  const std::string& Target() const noexcept { return Path(); }

private:
  struct Sibling {
    int Fd;
    std::string Temp;  // empty when `path` itself is written
  };
  explicit SafeFileStream(Sibling sibling, const std::string& target);
  static Sibling CreateSibling(const std::string& path);
  std::string FTemp;
  bool FCommitted = false;
};

// A folder of new files that takes the place of `path` only on Commit; without a commit it
// is removed with everything in it. It is created beside `path` under a name no one can have
// taken first and private (0700), so nobody else can put a file or a link into it. On Commit
// it becomes `path` (with the usual mode of new folders); when `path` already is a folder
// (or a link of the user's own to one), the files move into it instead, each taking the mode
// and group of the file it replaces.
class SafeFolder {
public:
  explicit SafeFolder(const std::string& path);
  ~SafeFolder();
  SafeFolder(const SafeFolder&) = delete;
  SafeFolder& operator=(const SafeFolder&) = delete;

  // Where the files are written until the commit.
  const std::string& Path() const noexcept { return FTemp; }
  // Writes the file `name` into the folder (again when written before); raises EStreamError
  // naming the file as it will be called and the system's reason.
  void Write(const std::string& name, std::string_view bytes);
  const std::string& Target() const noexcept { return FTarget; }
  void Commit();

private:
  std::string FTarget, FTemp;
  bool FCommitted = false;
};

// Raises EStreamError "Cannot create file "PATH". REASON" unless `path` can be written: its
// folder exists and the user may create files in it, and `path` is no folder. With `folder`,
// for a SafeFolder: "Cannot create folder ...", and `path` may be a folder the user can write
// in. So a long run learns at its start that its result would have nowhere to go.
void CheckCanCreate(const std::string& path, bool folder = false);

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
