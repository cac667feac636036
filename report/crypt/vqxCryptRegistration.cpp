/*
 * Hands the crypter and the gzip compressor to the class registry in one call.
 */
#include "report/crypt/vqxCryptRegistration.h"

#include "base/vqxClassRegistry.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"

namespace vqx {

void vqxRegisterCryptClasses() { RegisterClasses<TvqxCrypt, TvqxGZipCompressor>(); }

}  // namespace vqx
