#pragma once
// The simple formatting tags of text objects: <b>, <i>, <u>, <strike>, <sub>, <sup>,
// <nowrap> and <font color=...>, each with its closing form; names ignore case. The parser
// removes the tags it knows and gives every remaining character the attributes in force;
// anything else written between angle brackets stays as text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vqxColor.h"
#include "platform/vqxFont.h"

namespace vqx {

enum TSubStyle : std::uint8_t { ssNormal, ssSubscript, ssSuperscript };

// The attributes of one visible character.
struct TvqxHTMLTag {
  std::int32_t Position = 0;  // 1-based, in code points of the source text with its tags
  std::int32_t Size = 0;      // points
  std::int32_t AddY = 0;      // 1 for subscript
  TFontStyles Style;
  TColor Color = clBlack;
  bool Default = true;  // same attributes as the character before
  bool Small = false;   // Size differs from the default size
  bool DontWrap = false;
  TSubStyle SubType = ssNormal;

  // Whether two characters look the same (position and the flags derived from the
  // neighbours aside).
  bool SameLook(const TvqxHTMLTag& o) const noexcept {
    return Style == o.Style && Color == o.Color && Size == o.Size && AddY == o.AddY && DontWrap == o.DontWrap &&
           SubType == o.SubType;
  }
};

// The parser and its running state, which carries over from one paragraph to the next:
// a tag opened in one paragraph stays in force until it is closed.
class TvqxHTMLTagsList {
public:
  // Starts a text: attributes back to the defaults, position 1.
  void Reset(TColor color, std::int32_t size, TFontStyles style);
  bool AllowTags() const noexcept { return FAllowTags; }
  void SetAllowTags(bool value) noexcept { FAllowTags = value; }

  // Appends the characters of one paragraph that stay (to `plain`) and one tag for each
  // (to `tags`); without tags allowed every character stays. A paragraph left empty
  // becomes one space. Ends by stepping the position past the paragraph's line end.
  void ExpandHTMLTags(std::string_view s, std::string& plain, std::vector<TvqxHTMLTag>& tags);

  TColor DefColor() const noexcept { return FDefColor; }
  std::int32_t DefSize() const noexcept { return FDefSize; }
  TFontStyles DefStyle() const noexcept { return FDefStyle; }
  // The attributes a character has before any tag.
  TvqxHTMLTag DefaultTag() const noexcept;

private:
  // Applies the tag starting at byte `at` (a "<") and ending at byte `close` (the next
  // ">", npos when there is none); answers its length in bytes, 0 when the text there is
  // no tag this parser knows.
  size_t ApplyTag(std::string_view s, size_t at, size_t close);
  size_t ApplyFontTag(std::string_view s, size_t at, size_t close);
  TvqxHTMLTag Current() const noexcept;

  bool FAllowTags = true;
  std::int32_t FAddY = 0;
  TColor FColor = clBlack;
  TColor FDefColor = clBlack;
  std::int32_t FDefSize = 10;
  TFontStyles FDefStyle;
  std::int32_t FPosition = 1;
  std::int32_t FSize = 10;
  TFontStyles FStyle;
  bool FDontWrap = false;
  TSubStyle FSubStyle = ssNormal;
};

// The tags that make a text continue with the look of `tag`: a font colour when it is
// not `defColor`, then <sub> or <sup>, <u>, <i>, <b>. Strike-out and nowrap are not
// carried over.
std::string vqxRestoreTags(const TvqxHTMLTag& tag, TColor defColor);

}  // namespace vqx
