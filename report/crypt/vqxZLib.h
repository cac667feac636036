#pragma once
// Deflate data: a whole zlib buffer inflated at once (the packed images of the user
// interface), and gzip streams read and written (compressed templates and prepared reports).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vqxError.h"

namespace vqx {

class Stream;

// Compressed data that cannot be inflated: corrupt, truncated or over the size limit.
class EDecompressError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// No limit on the inflated size, for data the program itself packed. Deflate bounds the
// output to about a thousand times the input, so input from elsewhere needs a limit.
inline constexpr std::uint64_t kvqxNoSizeLimit = 0;

// Inflates a whole zlib buffer (RFC 1950). The output starts at `outEstimate` bytes (0: the
// input size rounded up to 256) and grows as needed. Raises EDecompressError with zlib's
// message for corrupt or truncated data, and when the output would pass `maxOutput`.
std::string ZDecompress(std::string_view input, size_t outEstimate = 0, std::uint64_t maxOutput = kvqxNoSizeLimit);

// Answers whether a gzip member starts at the current position of `source`, which stays
// where it was.
bool vqxIsGZipStream(Stream& source);

// Reads the gzip member at the current position of `source` (RFC 1952: every optional
// header field, the header checksum when present, CRC-32 and size checked) and inflates it
// into `dest`; members that follow directly are read as well. Answers the original file name
// of the first member (FNAME as UTF-8; a name that is not valid UTF-8 is read as Latin-1) or
// an empty text. `source` is left after the last member. A malformed member raises
// EDecompressError with the UI text "clDecompressError"; `dest` then holds the part inflated
// so far, which the caller discards.
std::string vqxDecompressStream(Stream& source, Stream& dest, std::uint64_t maxOutput = kvqxNoSizeLimit);

// Writes `source` from its current position to its end to `dest` as one gzip member, with
// `fileName` as FNAME when it is not empty and no time stamp, so equal input gives equal
// output.
void vqxCompressStream(Stream& source, Stream& dest, std::string_view fileName = {});

}  // namespace vqx
