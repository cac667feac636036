#pragma once
// Where the data files named by a template may lie. A template names its tables and
// databases; the names come from whoever wrote the file, so they are resolved against one
// folder (the template's, or one the host sets) and must stay inside it after links and ".."
// are followed. Absolute names and names that climb out with ".." are refused unless the host
// allows them.

#include <string>
#include <string_view>

namespace vqx {

class TDataPathPolicy {
public:
  TDataPathPolicy() = default;
  explicit TDataPathPolicy(std::string baseFolder, bool allowAbsolute = false, bool allowParent = false)
      : FBaseFolder(std::move(baseFolder)), FAllowAbsolute(allowAbsolute), FAllowParent(allowParent) {}

  // The folder relative names start from; empty: the current folder.
  const std::string& BaseFolder() const noexcept { return FBaseFolder; }
  void SetBaseFolder(std::string folder) { FBaseFolder = std::move(folder); }
  // Whether an absolute name may be used; it may then point anywhere.
  bool AllowAbsolute() const noexcept { return FAllowAbsolute; }
  void SetAllowAbsolute(bool on) noexcept { FAllowAbsolute = on; }
  // Whether a relative name may lead out of the base folder, by ".." or through a link.
  bool AllowParent() const noexcept { return FAllowParent; }
  void SetAllowParent(bool on) noexcept { FAllowParent = on; }

  // The canonical path `name` stands for: absolute, with links and ".." followed as far as
  // the path exists. Nothing is opened, so the answer does not depend on whether the file
  // exists. Raises EDatabaseError "Cannot open "NAME": ..." for an empty name, a refused
  // absolute name, and a name that leads out of the base folder (by ".." or through a link).
  std::string Resolve(std::string_view name) const;

private:
  std::string FBaseFolder;
  bool FAllowAbsolute = false;
  bool FAllowParent = false;
};

}  // namespace vqx
