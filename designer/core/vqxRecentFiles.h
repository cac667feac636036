#pragma once
// The designer's recent files: at most eight, the newest last; a file used again moves to
// the end. Stored as one comma text.

#include <string>
#include <vector>

namespace vqx {

class TvqxRecentFiles {
public:
  static constexpr size_t kMaxFiles = 8;

  void Use(const std::string& fileName);
  const std::vector<std::string>& Files() const noexcept { return FFiles; }
  std::string CommaText() const;
  void SetCommaText(const std::string& text);

private:
  std::vector<std::string> FFiles;
};

}  // namespace vqx
