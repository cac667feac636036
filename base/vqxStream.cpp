#include "base/vqxStream.h"

#include <algorithm>
#include <fcntl.h>
#include <stdio.h>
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

FileStream::FileStream(int fd, std::string path, const char* mode) : FPath(std::move(path)) {
  FFile = ::fdopen(fd, mode);
  if (!FFile) {
    const int error = errno;
    ::close(fd);
    throw EStreamError("Cannot create file \"" + FPath + "\". " + std::strerror(error));
  }
}

std::unique_ptr<FileStream> FileStream::CreateTemporary(const std::string& folder, std::string_view prefix) {
  std::filesystem::path dir = folder;
  std::error_code ec;
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) dir = std::filesystem::temp_directory_path(ec);
  std::string pattern = (dir / prefix).string() + "XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0)
    throw EStreamError("Cannot create a temporary file in \"" + dir.string() + "\". " + std::strerror(errno));
  return std::unique_ptr<FileStream>(new FileStream(fd, pattern));
}

void FileStream::WriteError(int error) const {
  throw EStreamError("Cannot write file \"" + FPath + "\". " + std::strerror(error));
}

void FileStream::Sync(bool durable) {
  if (!FFile) WriteError(EBADF);
  if (std::fflush(FFile) != 0 || (durable && ::fsync(::fileno(FFile)) != 0)) WriteError(errno);
}

int FileStream::Descriptor() const noexcept { return FFile ? ::fileno(FFile) : -1; }

FileStream::~FileStream() {
  if (FFile) std::fclose(FFile);
}

void FileStream::Close() {
  if (!FFile) return;
  const int rc = std::fclose(FFile);
  const int error = errno;
  FFile = nullptr;
  if (rc != 0) WriteError(error);
}

size_t FileStream::Read(void* buffer, size_t count) {
  if (!FFile) throw EStreamError("Stream read error");
  return std::fread(buffer, 1, count, FFile);
}

void FileStream::Write(const void* buffer, size_t count) {
  if (!FFile) WriteError(EBADF);
  if (std::fwrite(buffer, 1, count, FFile) != count) WriteError(errno);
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

namespace fs = std::filesystem;

[[noreturn]] void CannotCreate(std::string_view what, const std::string& path, int error) {
  throw EStreamError("Cannot create " + std::string(what) + " \"" + path + "\". " + std::strerror(error));
}

// `path` without "." parts or a trailing separator.
fs::path Normal(const std::string& path) {
  fs::path p = fs::path(path).lexically_normal();
  return p.has_filename() || p == p.root_path() ? p : p.parent_path();
}

std::string FolderOf(const std::string& path) {
  const fs::path folder = Normal(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// The process's file-creation mask, read without changing it (other threads may be creating
// files meanwhile).
mode_t CreationMask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Whether a link at `path` may be followed: the user's own, or one of the owner of the folder
// it lies in (as the system's /dev/stdout). Another user's link in a shared folder is not.
bool TrustedLink(const std::string& path, const struct stat& link) {
  struct stat folder {};
  return link.st_uid == ::geteuid() || (::stat(FolderOf(path).c_str(), &folder) == 0 && link.st_uid == folder.st_uid);
}

// Gives the open file `fd` the mode and group of `name` in the folder `dir` when that is a
// regular file, else the usual mode of a new file. A group the user may not give is kept as
// it is. Another user's file lends no more than a new file would have: root replacing a
// stranger's world-writable file in a shared folder must not hand its output to him.
void TakeModeOf(int fd, int dir, const char* name) {
  const mode_t fresh = 0666 & ~CreationMask();
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    // The group first: changing it clears the set-id bits that the mode then restores.
    if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // not a group of the user's: the file keeps the user's own
    }
    const mode_t mode = st.st_uid == ::geteuid() ? st.st_mode & 07777 : st.st_mode & fresh;
    if (::fchmod(fd, mode) != 0) throw EStreamError(std::strerror(errno));
    return;
  }
  if (::fchmod(fd, fresh) != 0) throw EStreamError(std::strerror(errno));
}

// Makes the entries of the folder holding `path` durable (the rename of a save).
void SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // nothing to sync through; the file itself already is
  ::fsync(fd);
  ::close(fd);
}

// A device or a pipe that `path` names, reached by no other user's link: written in place,
// since it cannot be replaced (and must not be: /dev/null stays a device).
bool IsStreamDevice(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode) && (!TrustedLink(path, st) || ::stat(path.c_str(), &st) != 0)) return false;
  return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

}  // namespace

SafeFileStream::Sibling SafeFileStream::CreateSibling(const std::string& path) {
  if (IsStreamDevice(path)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) CannotCreate("file", path, errno);
    return {fd, {}};
  }
  // A name no one can have taken first: mkostemp creates it exclusively (no link is followed)
  // and private, and the descriptor it opens is the one written, so nothing can be swapped in.
  std::string temp = path + ".~XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) CannotCreate("file", path, errno);
  return {fd, temp};
}

SafeFileStream::SafeFileStream(const std::string& path) : SafeFileStream(CreateSibling(path), path) {}

SafeFileStream::SafeFileStream(Sibling sibling, const std::string& target) try
    : FileStream(sibling.Fd, target, sibling.Temp.empty() ? "wb" : "rb+"), FTemp(sibling.Temp) {
} catch (...) {
  if (!sibling.Temp.empty()) ::unlink(sibling.Temp.c_str());
}

SafeFileStream::~SafeFileStream() {
  if (FCommitted) return;
  try {
    Close();
  } catch (...) {
  }
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
}

void SafeFileStream::Commit() {
  if (FTemp.empty()) {
    Sync(false);
    Close();
    FCommitted = true;
    return;
  }
  try {
    TakeModeOf(Descriptor(), AT_FDCWD, Path().c_str());
  } catch (const EStreamError& e) {
    throw EStreamError("Cannot create file \"" + Path() + "\". " + e.what());
  }
  Sync();
  Close();
  if (std::rename(FTemp.c_str(), Path().c_str()) != 0) CannotCreate("file", Path(), errno);
  FCommitted = true;
  SyncFolderOf(Path());
}

void SaveFileSafely(const std::string& path, const std::function<void(Stream&)>& write) {
  SafeFileStream f(path);
  // An exception from the callback skips Commit, and the destructor of f discards the partial
  // file.
  write(f);
  f.Commit();
}

// ---- folders --------------------------------------------------------------------------------

SafeFolder::SafeFolder(const std::string& path) : FTarget(path) {
  // mkdtemp: a new folder, 0700, under a name nobody created first.
  std::string temp = Normal(path).string() + ".~XXXXXX";
  if (!::mkdtemp(temp.data())) CannotCreate("folder", path, errno);
  FTemp = temp;
}

void SafeFolder::Write(const std::string& name, std::string_view bytes) {
  const std::string shown = (Normal(FTarget) / name).string();
  // The folder is the user's alone: nobody else can have put a file or a link there.
  const int fd = ::open((fs::path(FTemp) / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) CannotCreate("file", shown, errno);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw EStreamError("Cannot write file \"" + shown + "\". " + std::strerror(error));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) throw EStreamError("Cannot write file \"" + shown + "\". " + std::strerror(errno));
}

SafeFolder::~SafeFolder() {
  if (FCommitted) return;
  std::error_code ignored;
  fs::remove_all(FTemp, ignored);
}

namespace {

// The folder `path` opened for moving files into, or -1 when there is nothing at `path`.
// Raises when `path` is something else, or another user's link.
int OpenTargetFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return -1;
    CannotCreate("folder", path, errno);
  }
  if (S_ISLNK(st.st_mode) && !TrustedLink(path, st)) CannotCreate("folder", path, EPERM);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (S_ISLNK(st.st_mode) ? 0 : O_NOFOLLOW));
  if (fd < 0) CannotCreate("folder", path, errno == ELOOP ? ENOTDIR : errno);
  return fd;
}

struct Descriptor {
  int Fd;
  ~Descriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

void SafeFolder::Commit() {
  const fs::path target = Normal(FTarget);
  Descriptor into{OpenTargetFolder(target.string())};
  if (into.Fd < 0) {
    if (::chmod(FTemp.c_str(), 0777 & ~CreationMask()) != 0) CannotCreate("folder", FTarget, errno);
    // Taken only when nothing appeared there meanwhile.
    if (::renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      FCommitted = true;
      SyncFolderOf(target.string());
      return;
    }
    if (errno != EEXIST) CannotCreate("folder", FTarget, errno);
    into.Fd = OpenTargetFolder(target.string());
  }
  Descriptor from{::open(FTemp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (from.Fd < 0) CannotCreate("folder", FTarget, errno);
  for (const fs::directory_entry& entry : fs::directory_iterator(FTemp)) {
    const std::string name = entry.path().filename().string();
    Descriptor file{::openat(from.Fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.Fd < 0) CannotCreate("file", (target / name).string(), errno);
    try {
      TakeModeOf(file.Fd, into.Fd, name.c_str());
    } catch (const EStreamError& e) {
      throw EStreamError("Cannot create file \"" + (target / name).string() + "\". " + e.what());
    }
    if (::fsync(file.Fd) != 0 || ::renameat(from.Fd, name.c_str(), into.Fd, name.c_str()) != 0)
      CannotCreate("file", (target / name).string(), errno);
  }
  ::fsync(into.Fd);
  FCommitted = true;
  ::rmdir(FTemp.c_str());
}

void CheckCanCreate(const std::string& path, bool folder) {
  const char* what = folder ? "folder" : "file";
  const auto writable = [&](const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) CannotCreate(what, path, errno);
    if (!S_ISDIR(st.st_mode)) CannotCreate(what, path, ENOTDIR);
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) CannotCreate(what, path, errno);
  };
  writable(FolderOf(path));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if (folder) writable(path);
  else if (S_ISDIR(st.st_mode)) CannotCreate(what, path, EISDIR);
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
