// Script text of one language (ZQ_FUZZ_LANGUAGE) through the parser: no crash, no hang, no
// undefined behaviour. Units included by the text get the text itself. A success gives an IL
// document that the XML reader takes back unchanged; a failure gives a message and a
// position inside the text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/zq_iconst.h"
#include "script/zq_iilparser.h"
#include "script/zq_ilanguages.h"
#include "script/zq_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  static const bool registered = (zqRegisterStandardLanguages(), true);
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);

  TzqParseContext ctx;
  ctx.ExtendedCharset = size > 0 && (data[0] & 1);
  ctx.OnGetUnit = [&text](const std::string&, std::string& unit) { unit = text; };
  TzqILParser parser(ctx);
  parser.SelectLanguage(ZQ_FUZZ_LANGUAGE);
  bool ok;
  try {
    ok = parser.MakeILScript(text);
  } catch (const EzqError&) {
    return 0;  // "#language" naming no registered language
  }
  if (ok) {
    const std::string il = parser.ILScript().ToXML();
    TzqXMLDocument doc;
    doc.LoadFromString(il);
    if (doc.SaveToString() != il) std::abort();
  } else {
    const std::string& pos = ctx.ErrorPos;
    const size_t colon = pos.find(':');
    if (ctx.ErrorMsg.empty() || colon == std::string::npos || std::atoi(pos.c_str()) < 1 ||
        std::atoi(pos.c_str() + colon + 1) < 1)
      std::abort();
  }
  return 0;
}
