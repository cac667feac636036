/*
 * Turns a data file name into a canonical path or raises. Resolve tests the name as text first,
 * then follows links in both the base folder and the joined path and compares the two.
 */
#include "db/vqxDataPathPolicy.h"

#include <filesystem>

#include "db/vqxDataSet.h"

namespace vqx {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Refuse(std::string_view name, std::string_view why) {
  throw EDatabaseError("Cannot open \"" + std::string(name) + "\": " + std::string(why));
}

bool ClimbsUp(const fs::path& p) {
  // Compares whole parts: "a..b" passes, while "sub/../x.dbf" is refused although it ends inside
  // the folder.
  for (const fs::path& part : p)
    if (part == "..") return true;
  return false;
}

// Whether `p` is `folder` or lies below it; both canonical.
bool IsInside(const fs::path& p, const fs::path& folder) {
  auto f = folder.begin(), q = p.begin();
  for (; f != folder.end(); ++f, ++q) {
    if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
    // Going part by part keeps /database out of /data, which a plain text prefix would let in.
    if (q == p.end() || *q != *f) return false;
  }
  return true;
}

fs::path Canonical(const fs::path& p, std::string_view name) {
  std::error_code ec;
  // The weak form accepts a path whose last parts do not exist, so a missing file is no error
  // here.
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) Refuse(name, "the name cannot be resolved");
  return c;
}

}  // namespace

std::string TDataPathPolicy::Resolve(std::string_view name) const {
  if (name.empty()) throw EDatabaseError("Cannot open a data file with no name");
  if (name.find('\0') != std::string_view::npos) Refuse(name.substr(0, name.find('\0')), "the name holds a zero byte");
  const fs::path given{std::string(name)};
  if (given.is_absolute()) {
    if (!FAllowAbsolute) Refuse(name, "absolute names are not allowed");
    return Canonical(given, name).string();
  }
  if (!FAllowParent && ClimbsUp(given)) Refuse(name, "the name leads out of the data folder");
  std::error_code ec;
  // Made absolute first, so the folder has a root even when it does not exist.
  const fs::path base = fs::absolute(FBaseFolder.empty() ? fs::path(".") : fs::path(FBaseFolder), ec);
  if (ec) Refuse(name, "the name cannot be resolved");
  const fs::path folder = Canonical(base, name);
  const fs::path resolved = Canonical(folder / given, name);
  // A link inside the folder may still lead elsewhere.
  if (!FAllowParent && !IsInside(resolved, folder)) Refuse(name, "the name leads out of the data folder");
  return resolved.string();
}

}  // namespace vqx
