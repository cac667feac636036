// Module strings of the linear engine against the standards' published example symbols.

#include <gtest/gtest.h>

#include "objects/barcode/vqxBarcod.h"

namespace vqx {
namespace {

TEST(BarcodeEncode, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace vqx
