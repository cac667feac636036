/*
 * Turns the name in an include into a canonical path below one of the listed folders, then reads
 * that file whole under a size limit. Finding and reading are separate calls, so the read checks
 * the opened file again: it may have changed since its path was found.
 */
#include "script/zq_iincludes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

namespace vqx {

namespace fs = std::filesystem;

namespace {

// Whether `file` lies below `folder`, both canonical, compared by whole path components (so
// "/a/bc" is not inside "/a/b").
bool Inside(const fs::path& file, const fs::path& folder) {
  auto f = file.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    if (f == file.end() || *f != part) return false;
    ++f;
  }
  // The folder's components are used up here, so something must remain: a folder does not lie
  // inside itself.
  return f != file.end();
}

class FileHandle {
public:
  // O_NOFOLLOW refuses a symlink put in place of the last component, and O_NONBLOCK keeps a FIFO
  // with no writer from holding up the open.
  explicit FileHandle(const std::string& path)
      : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)) {}
  ~FileHandle() {
    if (FFd >= 0) ::close(FFd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Fd() const noexcept { return FFd; }

private:
  int FFd;
};

}  // namespace

std::string zqFindUnitFile(const std::vector<std::string>& folders, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  const fs::path relative(name);
  // An absolute name would replace the folder when the two are joined below.
  if (relative.has_root_path()) return {};
  for (const std::string& folder : folders) {
    std::error_code ec;
    const fs::path base = fs::canonical(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) continue;
    // Resolved first and judged afterwards, so "sub/../x" passes and "../x" does not.
    const fs::path file = fs::canonical(base / relative, ec);
    if (ec || !Inside(file, base) || !fs::is_regular_file(file, ec)) continue;
    return file.string();
  }
  return {};
}

bool zqReadUnitFile(const std::string& path, std::string& text) {
  text.clear();
  const FileHandle file(path);
  struct stat st {};
  if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > kZqMaxUnitFileSize)
    return false;
  // The file may have grown since it was measured: the limit holds for what is read.
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.Fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kZqMaxUnitFileSize) {
      text.clear();
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace vqx
