/*
 * Gives the file transport its streams: reads open the mapped path directly, while writes go
 * through a SafeFileStream that FreeStream commits. A caller must therefore hand a written stream
 * back with complete set to true.
 */
#include "report/vqxIOTransport.h"

#include <filesystem>

#include "base/vqxStream.h"

namespace vqx {
namespace {

// Compares the paths as text, without touching the disk. With base "out", "out/a" gives "a" and
// passes, "out" itself gives "." and passes, and "other" gives "../other" and fails.
bool IsBelow(const std::filesystem::path& folder, const std::string& base) {
  if (base.empty() || folder.empty()) return false;
  const auto rel = folder.lexically_normal().lexically_relative(std::filesystem::path(base).lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

TvqxCustomIOTransport::~TvqxCustomIOTransport() = default;

void TvqxCustomIOTransport::FreeStream(std::unique_ptr<Stream> /*stream*/, bool /*complete*/) {}


std::string TvqxIOTransportFile::MapName(const std::string& fileName) const {
  const std::filesystem::path name(fileName);
  if (name.is_absolute() || BasePath.empty()) return fileName;
  return (std::filesystem::path(BasePath) / name).string();
}

std::unique_ptr<Stream> TvqxIOTransportFile::GetStream(const std::string& fileName) {
  const std::string path = MapName(fileName);
  if (FilterAccess == TvqxFilterAccess::faRead) return std::make_unique<FileStream>(path, FileStream::Mode::Read);
  if (const auto folder = std::filesystem::path(path).parent_path(); IsBelow(folder, BasePath)) {
    std::error_code ignored;  // a folder that cannot be made fails when the file is created
    std::filesystem::create_directories(folder, ignored);
  }
  return std::make_unique<SafeFileStream>(path);
}

void TvqxIOTransportFile::FreeStream(std::unique_ptr<Stream> stream, bool complete) {
  // An incomplete stream is destroyed here without Commit, which leaves the old file in place.
  if (auto* file = dynamic_cast<SafeFileStream*>(stream.get()); file && complete) file->Commit();
}

}  // namespace vqx
