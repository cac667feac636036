/*
 * Gives tests a unique scratch folder, a way to run a program through the shell and collect its
 * output, and conversion between bytes and hex digits.
 */
#include "tests/support/ToolRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace vqx::test {
namespace {

// Inside single quotes the shell expands nothing; a quote in the text closes them, adds an escaped
// quote and reopens them: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    FPath = base / ("vqx_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // False means that the name is taken, so the next counter value is tried.
    if (std::filesystem::create_directory(FPath)) break;
  }
}

TempFolder::~TempFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args, const std::filesystem::path& folder) {
  std::string command;
  if (!folder.empty()) command = "cd " + Quote(folder.string()) + " && ";
  command += Quote(tool);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>&1";
  ToolResult r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.Output.append(buf.data(), n);
  // The pipe is read to its end first, as a program blocked on a full pipe would never finish.
  // Status stays -1 without a normal exit.
  const int status = ::pclose(pipe);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Hex(const void* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* p = static_cast<const unsigned char*>(data);
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  // "0a1" gives one byte: an odd last digit is dropped.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace vqx::test
