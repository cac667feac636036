/*
 * Moves bytes between memory, stdio files and raw descriptors, with EStreamError as the way
 * failures are reported. The helpers of Stream are built on the virtual Read, Write, Seek and
 * Size, so they work for memory and files alike. A safe save goes through a chain: CreateSibling
 * opens a temporary file next to the target, FileStream takes over its descriptor, the caller
 * writes, and Commit syncs, closes and renames. RegularFile stands apart and reads by explicit
 * offset.
 */
#include "base/vqxStream.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/vqxError.h"

namespace vqx {

void Stream::ReadBuffer(void* buffer, size_t count) {
  if (Read(buffer, count) != count) throw EStreamError("Stream read error");
}

std::string Stream::ReadRest() {
  std::string out;
  const std::int64_t size = Size(), pos = Position();
  // The size only serves as a reservation; the loop runs until Read answers 0, whatever Size said.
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
    // Keeps the last block from reading past the request: for 100000 bytes the first round asks
    // for 65536 and the second for 34464.
    if (count > 0) want = static_cast<size_t>(std::min<std::int64_t>(want, count - copied));
    const size_t n = source.Read(buf, want);
    if (n == 0) break;
    Write(buf, n);
    copied += static_cast<std::int64_t>(n);
  }
  // A source that ends early raises only after the bytes it did have were written to this stream.
  if (count > 0 && copied < count) throw EStreamError("Stream read error");
  return copied;
}

// ---- memory ---------------------------------------------------------------------------------

size_t MemoryStream::Read(void* buffer, size_t count) {
  // Seek may leave the position beyond the end; without this test the unsigned subtraction below
  // would wrap.
  if (FPos >= FData.size()) return 0;
  const size_t n = std::min(count, FData.size() - FPos);
  std::memcpy(buffer, FData.data() + FPos, n);
  FPos += n;
  return n;
}

void MemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  // Fills the gap left by a seek past the end with zeros: with 4 bytes held and the position at
  // 10, writing 3 bytes gives 13, of which bytes 4 to 9 are zero.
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
  // "wb+" empties an existing file, while "rb+" needs the file to exist and keeps its contents.
  const char* m = mode == Mode::Read ? "rb" : mode == Mode::Create ? "wb+" : "rb+";
  FFile = std::fopen(path.c_str(), m);
  if (!FFile) {
    const char* verb = mode == Mode::Create ? "create" : "open";
    throw EStreamError(std::string("Cannot ") + verb + " file \"" + path + "\". " + std::strerror(errno));
  }
}

FileStream::FileStream(int fd, std::string path) : FPath(std::move(path)) {
  FFile = ::fdopen(fd, "rb+");
  if (!FFile) {
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    throw EStreamError("Cannot create file \"" + FPath + "\". " + std::strerror(error));
  }
}

void FileStream::Sync() {
  // The order matters: fflush hands stdio's buffer to the system, and fsync then forces that data
  // to the disk.
  if (!FFile || std::fflush(FFile) != 0 || ::fsync(::fileno(FFile)) != 0)
    throw EStreamError("Stream write error: \"" + FPath + "\"");
}

FileStream::~FileStream() {
  if (FFile) std::fclose(FFile);
}

void FileStream::Close() {
  if (!FFile) return;
  const int rc = std::fclose(FFile);
  // The FILE is gone even when fclose fails, so the pointer is cleared before raising; otherwise
  // the destructor would close it a second time.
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
  // Position() arrives here as Current with offset 0 and is answered without fseeko. A switch
  // between reading and writing therefore needs a real seek, as stdio requires a positioning call
  // there.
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

namespace {

// The access mode a replacement of `path` gets: that of the file there, else the default
// for new files.
mode_t ModeOfExisting(const std::string& path, bool& exists) {
  struct stat st {};
  exists = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // For a new file 0666 is only the upper limit, which the process's umask reduces when the file
  // is opened.
  return exists ? st.st_mode & 07777 : 0666;
}

// Makes the entries of the folder holding `path` durable (the rename of a save).
void SyncFolderOf(const std::string& path) {
  // A bare name such as "a.txt" has an empty parent path, which stands for the current folder.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // nothing to sync through; the file itself already is
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

SafeFileStream::Sibling SafeFileStream::CreateSibling(const std::string& path) {
  // A unique sibling name; O_EXCL makes sure no other file is taken over, and the descriptor
  // opened that way is the one written, so nothing can be swapped in between.
  static std::atomic<unsigned> counter{0};
  bool exists = false;
  const mode_t mode = ModeOfExisting(path, exists);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    // In process 812 the first name for "a.txt" is "a.txt.~812-0". Staying in the same folder lets
    // the rename replace the target in one step. Only a name already taken leads to another
    // attempt.
    temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Private until the mode is set, so the data is never readable by more than it will be.
    fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, exists ? 0600 : mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EStreamError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  // fchmod ignores the umask, so the new file gets exactly the old mode: a 0644 file is created as
  // 0600 and then set to 0644.
  if (exists && ::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    throw EStreamError("Cannot create file \"" + path + "\". " + std::strerror(error));
  }
  return {fd, temp};
}

SafeFileStream::SafeFileStream(const std::string& path) : SafeFileStream(CreateSibling(path), path) {}

// If construction fails, the descriptor is already closed by FileStream, so only the file name is
// left to remove. The handler of a constructor's function try block rethrows by itself at its end.
SafeFileStream::SafeFileStream(Sibling sibling, const std::string& target) try
    : FileStream(sibling.Fd, sibling.Path), FTarget(target) {
} catch (...) {
  ::unlink(sibling.Path.c_str());
}

// Without a commit the temporary file is closed and removed. Errors from Close are swallowed,
// since an exception must not leave a destructor.
SafeFileStream::~SafeFileStream() {
  if (FCommitted) return;
  try {
    Close();
  } catch (...) {
  }
  std::remove(Path().c_str());
}

// Data reaches the disk before the rename, so the target's name does not come to stand for a
// half-written file after a crash. FCommitted is set only once the rename succeeded; until then
// the destructor still removes the temporary file.
void SafeFileStream::Commit() {
  Sync();
  Close();
  if (std::rename(Path().c_str(), FTarget.c_str()) != 0)
    throw EStreamError("Cannot create file \"" + FTarget + "\". " + std::strerror(errno));
  FCommitted = true;
  SyncFolderOf(FTarget);
}

void SaveFileSafely(const std::string& path, const std::function<void(Stream&)>& write) {
  SafeFileStream f(path);
  // An exception from the callback skips Commit, and the destructor of f discards the partial
  // file.
  write(f);
  f.Commit();
}

// ---- regular files ----------------------------------------------------------------------------

RegularFile::RegularFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer; the check below then
  // refuses it. It has no effect on reading a regular file.
  FFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (FFd < 0 || ::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The destructor does not run when a constructor raises, so the descriptor must be closed
    // here.
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    throw EStreamError("Cannot open file \"" + path + "\"");
  }
  FSize = static_cast<std::uint64_t>(st.st_size);
}

RegularFile::~RegularFile() {
  if (FFd >= 0) ::close(FFd);
}

std::string RegularFile::ReadUpTo(std::uint64_t offset, size_t count) const {
  std::string bytes(count, '\0');
  size_t done = 0;
  while (done < count) {
    // pread leaves the descriptor's own offset alone, so calls don't disturb each other. It may
    // return less than asked, hence the loop: 5 bytes from offset 8 of a 10-byte file give 2, then
    // 0, and the result is cut to 2.
    const ssize_t n = ::pread(FFd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EStreamError("Stream read error");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

std::string RegularFile::Read(std::uint64_t offset, size_t count) const {
  std::string bytes = ReadUpTo(offset, count);
  if (bytes.size() != count) throw EStreamError("Stream read error");
  return bytes;
}

}  // namespace vqx
