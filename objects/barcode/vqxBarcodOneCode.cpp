#include "objects/barcode/vqxBarcodOneCode.h"

#include <zint.h>

#include <memory>

#include "base/vqxError.h"

namespace vqx {

std::string TOneCode::Bars(std::string_view digits) {
  const size_t n = digits.size();
  if (n != 20 && n != 25 && n != 29 && n != 31) throw EVqxError("Invalid Barcode");
  // The library takes the tracking and routing codes apart by a dash.
  std::string input(digits.substr(0, 20));
  if (n > 20) input += "-" + std::string(digits.substr(20));
  const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
  if (!s) throw EVqxError("Invalid Barcode");
  s->symbology = BARCODE_USPS_IMAIL;
  if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) >=
          ZINT_ERROR ||
      s->rows != 3)
    throw EVqxError("Invalid Barcode");
  const auto set = [&](int row, int col) { return ((s->encoded_data[row][col >> 3] >> (col & 7)) & 1) != 0; };
  std::string bars;
  // Bars stand on the even columns; rows are the ascender, the tracker and the descender.
  for (int col = 0; col < s->width; col += 2) {
    const bool up = set(0, col), down = set(2, col);
    bars += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
  }
  return bars;
}

}  // namespace vqx
