#pragma once
// Independent readers of the symbols we draw: an in-process reader library, and the
// command-line readers of two other projects.

#include <string>

namespace vqx::test {

// The texts every reader of the kind found in the PNG file, one read each; "" for none.
std::string ReadWithLibrary(const std::string& png, const std::string& format);
// The command-line readers answer the decoded text, or "" when they find nothing.
std::string ReadWithZbar(const std::string& png);
std::string ReadWithDmtx(const std::string& png);

}  // namespace vqx::test
