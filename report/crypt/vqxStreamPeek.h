#pragma once
// Looking at the next bytes of a stream without moving it, for recognising stream formats.

#include <cstddef>
#include <string_view>

#include "base/vqxStream.h"

namespace vqx {

// Reads up to `count` bytes, answering fewer only at the end of the stream.
inline size_t vqxReadUpTo(Stream& stream, void* buffer, size_t count) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const size_t n = stream.Read(p + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Whether the stream continues with `expected` (at most 16 bytes); its position stays.
inline bool vqxStreamStartsWith(Stream& stream, std::string_view expected) {
  char head[16];
  const size_t want = expected.size() < sizeof head ? expected.size() : sizeof head;
  const size_t n = vqxReadUpTo(stream, head, want);
  stream.Seek(-static_cast<std::int64_t>(n), SeekOrigin::Current);
  return n == expected.size() && std::string_view(head, n) == expected;
}

}  // namespace vqx
