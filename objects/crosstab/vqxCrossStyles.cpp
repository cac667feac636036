/*
 * Fills a style sheet with cross-tab looks, from a file in the given folder or from the two tables
 * below. The built-in path pairs every colour set with every item, ten by nine. Both paths clear
 * the sheet first, so styles it held before are lost.
 */
#include "objects/crosstab/vqxCrossStyles.h"

#include <filesystem>

#include "base/vqxError.h"
#include "platform/vqxColor.h"
#include "platform/vqxFont.h"
#include "report/vqxFrame.h"
#include "report/vqxStyles.h"

namespace vqx {
namespace {

// A style: the colour of the captions, of the totals and of the cells.
struct BuiltIn {
  const char* Name;
  TColor Header, Total, Cell;
};

constexpr BuiltIn kBuiltIn[] = {
    {"White", clWhite, clWhite, clWhite},
    {"Gray", RGBColor(0xC0, 0xC0, 0xC0), RGBColor(0xE0, 0xE0, 0xE0), clWhite},
    {"Orange", RGBColor(0xFF, 0xB0, 0x60), RGBColor(0xFF, 0xD8, 0xB0), RGBColor(0xFF, 0xF4, 0xE8)},
    {"Green", RGBColor(0x90, 0xD0, 0x90), RGBColor(0xC8, 0xE8, 0xC8), RGBColor(0xF0, 0xFA, 0xF0)},
    {"Green and Orange", RGBColor(0x90, 0xD0, 0x90), RGBColor(0xFF, 0xD8, 0xB0), clWhite},
    {"Blue", RGBColor(0x90, 0xB8, 0xF0), RGBColor(0xC8, 0xDC, 0xF8), RGBColor(0xF0, 0xF6, 0xFF)},
    {"Blue and White", RGBColor(0x90, 0xB8, 0xF0), clWhite, clWhite},
    {"Gray and Orange", RGBColor(0xC0, 0xC0, 0xC0), RGBColor(0xFF, 0xD8, 0xB0), clWhite},
    {"Blue and Orange", RGBColor(0x90, 0xB8, 0xF0), RGBColor(0xFF, 0xD8, 0xB0), clWhite},
    {"Orange and White", RGBColor(0xFF, 0xB0, 0x60), clWhite, clWhite},
};

// The nine items; totals are bold.
struct Item {
  const char* Name;
  // No item sets both; "cell" sets neither and so takes the cell colour.
  bool Total, Header;
};
constexpr Item kItems[] = {{"cellheader", false, true}, {"cell", false, false},   {"column", false, true},
                           {"colgrand", true, false},   {"coltotal", true, false}, {"row", false, true},
                           {"rowgrand", true, false},   {"rowtotal", true, false}, {"corner", false, true}};

}  // namespace

void vqxBuiltInCrossStyles(TvqxStyleSheet& sheet) {
  sheet.Clear();
  for (const BuiltIn& b : kBuiltIn) {
    TvqxStyles& style = sheet.Add();
    style.Name = b.Name;
    for (const Item& i : kItems) {
      TvqxStyleItem& item = style.AddStyle();
      item.SetName(i.Name);
      // In "Gray", "colgrand" gets the E0 grey, "corner" the darker C0 grey and "cell" white.
      item.SetColor(i.Total ? b.Total : i.Header ? b.Header : b.Cell);
      // A copy: the bold style reaches the item only through SetFont.
      TFont font = item.Font();
      if (i.Total) font.SetStyle(TFontStyles{fsBold});
      item.SetFont(font);
      TvqxFrame frame;
      frame.SetTyp(TvqxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
      item.SetFrame(frame);
    }
  }
}

void vqxLoadCrossStyles(TvqxStyleSheet& sheet, const std::string& folder) {
  const std::filesystem::path file = std::filesystem::path(folder) / kCrossStylesFile;
  std::error_code ec;
  // With `ec` passed this does not throw; a directory of that name or a failed query also leads to
  // the built-in styles.
  if (!std::filesystem::is_regular_file(file, ec)) {
    vqxBuiltInCrossStyles(sheet);
    return;
  }
  sheet.Clear();
  try {
    sheet.LoadFromFile(file.string());
  } catch (const EVqxError& e) {
    // Drops whatever was read before the error, so the caller is not left with half a sheet.
    sheet.Clear();
    const std::string message = e.what();
    // The path is put in front only when the message does not already contain it.
    throw EVqxError(message.find(file.string()) != std::string::npos ? message : file.string() + ": " + message);
  }
}

}  // namespace vqx
