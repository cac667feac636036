#pragma once
// Compressed templates and prepared reports. As with crypters, a compressor component
// registers its class when constructed, and a report creates one instance of the registered
// class per load or save and layers it over the (possibly encrypted) XML stream. The gzip
// compressor is ours; an application switches it on with vqxRegisterGZipCompressor.

#include <cstdint>
#include <memory>
#include <string>

#include "report/vqxComponent.h"

namespace vqx {

class Stream;

// The most bytes a compressed template or prepared report may unpack to, unless the caller
// sets another limit: a small file cannot make a load take all memory.
inline constexpr std::uint64_t kvqxDefaultMaxUnpackedSize = std::uint64_t{256} << 20;

class TvqxCustomCompressor : public TvqxComponent {
  VQX_CLASS(TvqxCustomCompressor)
  ~TvqxCustomCompressor() override;  // removes the temporary file

  // Whether it works on a template (else on a prepared report); set by the caller.
  bool IsTemplate() const noexcept { return FIsTemplate; }
  void SetIsTemplate(bool value) noexcept { FIsTemplate = value; }
  // The report's EngineOptions.UseFileCache and EngineOptions.TempDir; set by the caller.
  bool UseFileCache() const noexcept { return FUseFileCache; }
  void SetUseFileCache(bool value) noexcept { FUseFileCache = value; }
  const std::string& TempDir() const noexcept { return FTempDir; }
  void SetTempDir(std::string dir) { FTempDir = std::move(dir); }
  // The most bytes Decompress unpacks before it fails with "Stream decompress error"; set by
  // the caller, kvqxDefaultMaxUnpackedSize until then.
  std::uint64_t MaxUnpackedSize() const noexcept { return FMaxUnpackedSize; }
  void SetMaxUnpackedSize(std::uint64_t bytes) noexcept { FMaxUnpackedSize = bytes; }

  // The work stream: a new memory stream for a template or without file cache, else a new
  // temporary file readable by the user only, in TempDir (the system's temporary folder
  // when TempDir is empty or no folder), removed when the compressor is freed.
  void CreateStream();
  // The work stream, created when there is none.
  Stream& WorkStream();
  // The temporary file's name, or empty.
  const std::string& TempFile() const noexcept { return FTempFile; }
  // The description save dialogs show for the compressed format: "dsComprRepFilter" for a
  // template, "clComprPreparedRepFilter" for a prepared report.
  std::string FilterDescription() const;

  // Recognises compressed `source` and inflates it into the work stream, rewound; false
  // (source position unchanged) when `source` is not compressed. Raises EDecompressError
  // for a corrupt one or one that unpacks to more than MaxUnpackedSize.
  virtual bool Decompress(Stream& source) = 0;
  // Compresses the whole work stream into `dest`.
  virtual void Compress(Stream& dest) = 0;

protected:
  // Registers `cls` (the class being constructed) as the compressor class.
  TvqxCustomCompressor(TComponent* owner, const ClassInfo& cls);

  std::unique_ptr<Stream> FStream;

private:
  void DeleteTempFile() noexcept;

  bool FIsTemplate = false;
  bool FUseFileCache = false;
  std::uint64_t FMaxUnpackedSize = kvqxDefaultMaxUnpackedSize;
  std::string FTempDir;
  std::string FTempFile;
};

// Gzip streams (RFC 1952).
class TvqxGZipCompressor : public TvqxCustomCompressor {
  VQX_CLASS(TvqxGZipCompressor)
  explicit TvqxGZipCompressor(TComponent* owner);

  bool Decompress(Stream& source) override;
  void Compress(Stream& dest) override;

protected:
  TvqxGZipCompressor(TComponent* owner, const ClassInfo& cls);
};

// The compressor class slot (process-wide; empty at start). Setting a class that does not
// derive from TvqxCustomCompressor or cannot be created raises EVqxError; nullptr empties it.
const ClassInfo* vqxCompressorClass() noexcept;
void vqxSetCompressorClass(const ClassInfo* cls);
// A new compressor of the registered class (no owner), or nullptr when none is registered.
std::unique_ptr<TvqxCustomCompressor> vqxCreateCompressor();
// Makes TvqxGZipCompressor the compressor class, so ReportOptions.Compressed takes effect
// and compressed input is recognised.
void vqxRegisterGZipCompressor();

}  // namespace vqx
