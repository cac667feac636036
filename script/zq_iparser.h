#pragma once
// TzqParser: the tokenizer every grammar drives. Token readers answer the token text, or an
// empty string (leaving the position unchanged) when no such token is at the position.
// Positions are 1-based byte indexes into the UTF-8 text; line and column positions count
// the column in code points.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

struct TzqParserSettings {
  TzqParserSettings();

  bool CaseSensitive = false;
  std::string CommentLine1 = "//";
  std::string CommentLine2;
  std::string CommentBlock1Open = "{", CommentBlock1Close = "}";
  std::string CommentBlock2Open = "(*", CommentBlock2Close = "*)";
  std::string StringQuotes = "'";
  std::string HexSequence = "$";
  bool SpecStrChar = false;
  bool SkipEOL = true;
  std::string SkipChar;
  bool SkipSpace = true;
  std::bitset<256> IdentifierCharSet;  // digits, A-Z, a-z and underscore
  // Sorted; lower case unless CaseSensitive.
  std::vector<std::string> Keywords;
  std::size_t MaxKeywordLength = 0;
  bool UseY = true;

  // "open,close" split at the comma.
  void SetCommentBlock1(std::string_view markers);
  void SetCommentBlock2(std::string_view markers);
  // The identifier set becomes exactly `chars` (bytes).
  void ConstructCharSet(std::string_view chars);
  void AddKeyword(std::string_view word);
};

class TzqParser {
public:
  // Read freely; change through ApplySettings or before SetText, since blank skips are
  // remembered per text.
  TzqParserSettings Settings;

  // Restores the default settings and empties the keywords.
  void Clear() { ApplySettings(TzqParserSettings()); }
  void ApplySettings(const TzqParserSettings& settings);
  void SetCommentBlock1(std::string_view markers);
  void SetCommentBlock2(std::string_view markers);
  void ConstructCharSet(std::string_view chars);

  const std::string& Text() const noexcept { return FText; }
  void SetText(std::string_view text);
  std::size_t Position() const noexcept { return FPos + 1; }
  void SetPosition(std::size_t position) noexcept {
    FPos = position == 0 ? 0 : position - 1 < FText.size() ? position - 1 : FText.size();
  }
  // Start of the token after the last blank skip (1-based).
  std::size_t LastTokenStart() const noexcept { return FTokenStart + 1; }
  bool AtEnd() const noexcept { return FPos >= FText.size(); }

  void SkipSpaces();
  std::string_view Ident();
  std::string_view GetIdent();
  std::string_view GetWord();
  std::string_view GetChar();
  std::string GetString();
  std::string GetNumber();
  std::string_view GetVQString();
  // True at a run of line ends (consumed) and at the end of the text, which ends the last
  // line.
  bool GetEOL();
  bool IsKeyword(std::string_view word) const;

  // "line:column" of the current position.
  std::string GetXYPosition() const;
  // Line and column (both 1-based) of a 1-based position.
  void LineCol(std::size_t position, std::int32_t& line, std::int32_t& col) const;
  // 1-based position of a line and column, or -1 when the line does not exist.
  std::ptrdiff_t GetPlainPosition(std::int32_t line, std::int32_t col) const;

private:
  bool IsBlank(unsigned char c) const noexcept;
  bool IsIdent(unsigned char c) const noexcept { return Settings.IdentifierCharSet[c]; }
  bool LineCommentAt(const std::string& marker) const noexcept;
  void SkipLineComment();
  bool SkipBlockComment(const std::string& open, const std::string& close);
  std::size_t ReadWordEnd() const noexcept;
  bool ReadQuoted(std::string& value);
  bool ReadCharCode(std::string& value);
  bool ReadUnsigned(std::size_t& end, bool& hex) const noexcept;
  std::size_t CodePointsBefore(std::size_t index) const noexcept;

  std::string FText;
  std::size_t FPos = 0;          // 0-based index of the next byte
  std::size_t FTokenStart = 0;
  std::vector<std::size_t> FLineStarts;  // 0-based index of each line's first byte
  static constexpr std::size_t kCodePointBlock = 64;
  std::vector<std::uint32_t> FCodePointBlocks;  // code points before each block of the text
  struct LineColCache {
    bool Valid = false;
    std::size_t Index = 0, LineEnd = 0;
    std::int32_t Line = 0, Col = 0;
  };
  mutable LineColCache FLineColCache;
  // The last blank skip, reused when the same position is skipped again (alternatives of a
  // grammar switch all skip from one place).
  std::size_t FSkipFrom = SIZE_MAX, FSkipTo = 0;
};

}  // namespace vqx
