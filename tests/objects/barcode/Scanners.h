#pragma once
// Independent readers of the symbols we draw: an in-process reader library, and the
// command-line readers of two other projects.

#include <string>

namespace vqx::test {

// The texts every reader of the kind found in the PNG file, one read each; "" for none.
std::string ReadWithLibrary(const std::string& png, const std::string& format);
// The same, in a part of the image (pixels).
std::string ReadRegionWithLibrary(const std::string& png, const std::string& format, int x, int y, int width,
                                  int height);
// The second command-line reader on a part of the image (pixels).
std::string ReadRegionWithZbar(const std::string& png, int x, int y, int width, int height);
// The command-line readers answer the decoded text, or "" when they find nothing.
std::string ReadWithZbar(const std::string& png);
std::string ReadWithDmtx(const std::string& png);

}  // namespace vqx::test
