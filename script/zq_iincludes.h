#pragma once
// Where the file of an included unit may come from. Scripts come with templates and prepared
// reports from strangers: an include names a regular file inside one of the folders the host
// lists (the including script's folder, and any others), judged after symlinks and ".." are
// resolved, and no larger than kZqMaxUnitFileSize. Anything else (an absolute name, a way out
// of the folder, a device, a FIFO, a directory, a missing or oversized file) is refused alike,
// so that a refusal tells nothing about what exists. Units a host supplies itself never come
// here.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

// Far more than any script needs; an included unit is read whole into memory.
inline constexpr std::size_t kZqMaxUnitFileSize = std::size_t(16) << 20;

// The canonical path of unit `name` in the first of `folders` that holds it inside itself as
// a regular file (an empty folder name is the current folder); empty when none does.
std::string zqFindUnitFile(const std::vector<std::string>& folders, std::string_view name);

// Reads the file zqFindUnitFile answered: false, with `text` empty, when it is no longer a
// regular file or is larger than kZqMaxUnitFileSize. Never follows a symlink, never waits on
// a FIFO.
bool zqReadUnitFile(const std::string& path, std::string& text);

}  // namespace vqx
