/*
 * Packs and unpacks report streams by way of a work stream held by the compressor, in memory or in
 * a private temporary file. For loading, Decompress fills the work stream from the source and
 * rewinds it; for saving, the caller fills it and Compress packs it from the start. Constructing a
 * compressor also puts its class in a process-wide slot, from which vqxCreateCompressor makes
 * further instances.
 */
#include "report/crypt/vqxCompressor.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/vqxClassDef.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxClassSlot.h"
#include "report/crypt/vqxZLib.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

// A local static is built on first use, so a class can be registered even while other statics are
// still being initialised.
TvqxClassSlot<TvqxCustomCompressor>& CompressorSlot() {
  static TvqxClassSlot<TvqxCustomCompressor> slot;
  return slot;
}

// A new empty file only the user can read, in `folder` or else the system's temporary folder.
std::string CreatePrivateTempFile(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path dir = folder;
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) dir = std::filesystem::temp_directory_path(ec);
  // mkstemp needs the six trailing X and overwrites them in place, so `pattern` holds the real
  // file name afterwards.
  std::string pattern = (dir / "vqxXXXXXX").string();
  // mkstemp creates the file readable and writable by its owner only.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw EStreamError("Cannot create a temporary file in \"" + dir.string() + "\"");
  ::close(fd);
  return pattern;
}

}  // namespace

// ---- base -------------------------------------------------------------------------------------

const ClassInfo& TvqxCustomCompressor::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomCompressor, TvqxComponent>("TvqxCustomCompressor").Build();
  return info;
}

// The slot keeps the pointer, so `cls` must live as long as the process, as the static infos here
// do. The last class constructed wins, and freeing the compressor does not empty the slot.
TvqxCustomCompressor::TvqxCustomCompressor(TComponent* owner, const ClassInfo& cls) : TvqxComponent(owner) {
  vqxSetCompressorClass(&cls);
}

TvqxCustomCompressor::~TvqxCustomCompressor() { DeleteTempFile(); }

void TvqxCustomCompressor::CreateStream() {
  DeleteTempFile();
  if (FIsTemplate || !FUseFileCache) {
    FStream = std::make_unique<MemoryStream>();
    return;
  }
  FTempFile = CreatePrivateTempFile(FTempDir);
  try {
    FStream = std::make_unique<FileStream>(FTempFile, FileStream::Mode::ReadWrite);
  } catch (...) {
    // The file exists already although opening it failed, so it is removed at once rather than
    // left until the destructor.
    DeleteTempFile();
    throw;
  }
}

Stream& TvqxCustomCompressor::WorkStream() {
  if (!FStream) CreateStream();
  return *FStream;
}

std::string TvqxCustomCompressor::FilterDescription() const {
  return vqxResources().Get(FIsTemplate ? "dsComprRepFilter" : "clComprPreparedRepFilter");
}

// Lets go of the stream before removing its file. Clearing the name makes a repeated call
// harmless.
void TvqxCustomCompressor::DeleteTempFile() noexcept {
  FStream.reset();
  if (!FTempFile.empty()) std::remove(FTempFile.c_str());
  FTempFile.clear();
}

// ---- gzip -------------------------------------------------------------------------------------

const ClassInfo& TvqxGZipCompressor::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxGZipCompressor, TvqxCustomCompressor>("TvqxGZipCompressor").Build();
  return info;
}

TvqxGZipCompressor::TvqxGZipCompressor(TComponent* owner) : TvqxGZipCompressor(owner, StaticClass()) {}

TvqxGZipCompressor::TvqxGZipCompressor(TComponent* owner, const ClassInfo& cls) : TvqxCustomCompressor(owner, cls) {}

bool TvqxGZipCompressor::Decompress(Stream& source) {
  // Checked first, so a source that is not compressed creates no work stream or temporary file.
  if (!vqxIsGZipStream(source)) return false;
  Stream& work = WorkStream();
  vqxDecompressStream(source, work, MaxUnpackedSize());
  work.SetPosition(0);
  return true;
}

void TvqxGZipCompressor::Compress(Stream& dest) {
  Stream& work = WorkStream();
  // Writing left the position at the end; without the rewind nothing would be packed.
  work.SetPosition(0);
  vqxCompressStream(work, dest);
}

// ---- class slot -------------------------------------------------------------------------------

const ClassInfo* vqxCompressorClass() noexcept { return CompressorSlot().Get(); }

void vqxSetCompressorClass(const ClassInfo* cls) { CompressorSlot().Set(cls); }

std::unique_ptr<TvqxCustomCompressor> vqxCreateCompressor() { return CompressorSlot().Create(); }

void vqxRegisterGZipCompressor() { vqxSetCompressorClass(&TvqxGZipCompressor::StaticClass()); }

}  // namespace vqx
