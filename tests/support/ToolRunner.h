#pragma once
// Test support: a private folder for files, and running programs (our own command-line tool,
// or independent tools such as openssl and gzip) with their output and exit status.

#include <filesystem>
#include <string>
#include <vector>

namespace vqx::test {

// A new folder, removed with everything in it afterwards.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return FPath; }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

struct ToolResult {
  int Status = -1;
  std::string Output;  // standard output and error together
};

// Runs `tool` with `args` (each quoted for the shell) in `folder`.
ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& folder = {});

std::string Hex(const void* data, size_t size);
std::string FromHex(const std::string& hex);

}  // namespace vqx::test
