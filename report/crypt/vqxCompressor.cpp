/*
 * Gives a report a work stream and packs or unpacks it as gzip, with a process-wide slot naming
 * the class to create. For a load, Decompress fills the work stream from the source and rewinds it
 * for reading; for a save, the caller writes into the work stream and Compress then packs it into
 * the destination. The template and file cache settings decide where the work stream lives, so
 * they have to be set before it is first used.
 */
#include "report/crypt/vqxCompressor.h"

#include <cstdio>

#include "base/vqxClassDef.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxClassSlot.h"
#include "report/crypt/vqxZLib.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

TvqxClassSlot<TvqxCustomCompressor>& CompressorSlot() {
  // A function-local static is built on the first call, so a class can be registered even during
  // another unit's static initialisation.
  static TvqxClassSlot<TvqxCustomCompressor> slot;
  return slot;
}

}  // namespace

// ---- base -------------------------------------------------------------------------------------

const ClassInfo& TvqxCustomCompressor::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomCompressor, TvqxComponent>("TvqxCustomCompressor").Build();
  return info;
}

TvqxCustomCompressor::TvqxCustomCompressor(TComponent* owner, const ClassInfo& cls) : TvqxComponent(owner) {
  // The derived constructor passes its class in, because at this point the object is still only a
  // TvqxCustomCompressor. A class the slot refuses makes the construction throw.
  vqxSetCompressorClass(&cls);
}

TvqxCustomCompressor::~TvqxCustomCompressor() { DeleteTempFile(); }

void TvqxCustomCompressor::CreateStream() {
  DeleteTempFile();
  if (FIsTemplate || !FUseFileCache) {
    FStream = std::make_unique<MemoryStream>();
    return;
  }
  std::unique_ptr<FileStream> file = FileStream::CreateTemporary(FTempDir, "vqx");
  // The path is taken before the move, which leaves file null.
  FTempFile = file->Path();
  FStream = std::move(file);
}

Stream& TvqxCustomCompressor::WorkStream() {
  if (!FStream) CreateStream();
  return *FStream;
}

std::string TvqxCustomCompressor::FilterDescription() const {
  return vqxResources().Get(FIsTemplate ? "dsComprRepFilter" : "clComprPreparedRepFilter");
}

void TvqxCustomCompressor::DeleteTempFile() noexcept {
  // The stream is closed first, since some platforms refuse to delete an open file. Clearing the
  // name afterwards keeps a later call from removing it again.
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
  // Tested before WorkStream is called, so input that is not gzip creates no temporary file.
  if (!vqxIsGZipStream(source)) return false;
  Stream& work = WorkStream();
  vqxDecompressStream(source, work, MaxUnpackedSize());
  work.SetPosition(0);
  return true;
}

void TvqxGZipCompressor::Compress(Stream& dest) {
  Stream& work = WorkStream();
  // Writing leaves the position at the end, so without this rewind the content would be missed.
  work.SetPosition(0);
  vqxCompressStream(work, dest);
}

// ---- class slot -------------------------------------------------------------------------------

const ClassInfo* vqxCompressorClass() noexcept { return CompressorSlot().Get(); }

void vqxSetCompressorClass(const ClassInfo* cls) { CompressorSlot().Set(cls); }

std::unique_ptr<TvqxCustomCompressor> vqxCreateCompressor() { return CompressorSlot().Create(); }

void vqxRegisterGZipCompressor() { vqxSetCompressorClass(&TvqxGZipCompressor::StaticClass()); }

}  // namespace vqx
