#pragma once
// Character advances of the layout's measuring font, remembered per font and character.
// The measuring service answers advances that simply add up (no kerning between
// characters), so a string's advances are the advances of its characters; remembering
// them spares the platform's font engine a call for every character of every paragraph.
// Not locked itself: its owner uses it under the text-layout lock.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vqxFont.h"

namespace vqx {

class FontMetrics;

class TvqxAdvanceCache {
public:
  TvqxAdvanceCache();
  ~TvqxAdvanceCache();
  TvqxAdvanceCache(const TvqxAdvanceCache&) = delete;
  TvqxAdvanceCache& operator=(const TvqxAdvanceCache&) = delete;

  // The font whose advances follow, in any of its styles.
  void SetFont(const TFont& font);
  const TFont& Font() const noexcept { return FFont; }
  // The advance of `cp` in the font with `style` instead of its own style.
  double Advance(TFontStyles style, char32_t cp);

private:
  struct Table;
  struct Key {
    std::string Name;
    std::int32_t Height;
    std::uint32_t Style;
    std::uint8_t Pitch;
    bool operator==(const Key&) const noexcept = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept;
  };
  Table& TableFor(TFontStyles style);
  double Measure(Table& t, char32_t cp);
  void CheckService();

  TFont FFont;
  std::unordered_map<Key, std::unique_ptr<Table>, KeyHash> FTables;
  Table* FStyleTables[16] = {};  // by style bits, for the current font
  FontMetrics* FService = nullptr;
  std::string FChar;
};

}  // namespace vqx
