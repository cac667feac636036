#include "base/vqxMaskText.h"

#include <vector>

#include "base/vqxUtf8.h"

namespace vqx {
namespace {

// Text as its code points, each kept as its own bytes (invalid bytes stay as they are).
using Chars = std::vector<std::string_view>;

Chars SplitChars(std::string_view s) {
  Chars chars;
  chars.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    utf8::Next(s, i);
    chars.push_back(s.substr(start, i - start));
  }
  return chars;
}

bool IsFillChar(std::string_view c) {
  return c.size() == 1 && std::string_view("LlAaCc09#").find(c[0]) != std::string_view::npos;
}

struct MaskItem {
  bool Fill = false;     // a position the value fills
  Chars Literal;         // the text a literal shows
  std::string_view Raw;  // the mask character of a literal, also accepted in the value
};

struct EditMask {
  std::vector<MaskItem> Items;
  bool SaveLiterals = true;
  bool Reverse = false;

  EditMask(std::string_view mask, const FormatSettings& fs) {
    const Chars c = SplitChars(mask);
    const size_t n = c.size();
    std::vector<bool> escaped(n, false);
    for (size_t i = 0; i + 1 < n; ++i)
      if (c[i] == "\\") escaped[++i] = true;

    // The fields start at the first unescaped ";" among the last four characters.
    size_t bodyEnd = n;
    if (n >= 4)
      for (size_t i = n - 4; i < n; ++i)
        if (c[i] == ";" && !escaped[i]) {
          bodyEnd = i;
          break;
        }
    if (bodyEnd + 1 < n && c[bodyEnd + 1] == "0") SaveLiterals = false;

    Items.reserve(bodyEnd);
    for (size_t i = 0; i < bodyEnd; ++i) {
      const std::string_view ch = c[i];
      if (escaped[i]) {
        Items.push_back({false, {ch}, ch});
      } else if (ch == "\\" || ch == ">" || ch == "<") {
        continue;
      } else if (ch == "!") {
        Reverse = true;
      } else if (IsFillChar(ch)) {
        Items.push_back({true, {}, {}});
      } else if (ch == ":") {
        Items.push_back({false, SplitChars(fs.TimeSeparator), ch});
      } else if (ch == "/") {
        Items.push_back({false, SplitChars(fs.DateSeparator), ch});
      } else if (ch == "_") {
        Items.push_back({false, {" "}, ch});
      } else {
        Items.push_back({false, {ch}, ch});
      }
    }
  }
};

// Walks the mask and the value together, from the start or (reversed) from the end.
class MaskFiller {
public:
  MaskFiller(const EditMask& mask, const Chars& value) : M(mask), V(value) {}

  std::string Run() {
    const size_t count = M.Items.size();
    // The literal that follows each step in walking order, for padding short fields.
    std::vector<const MaskItem*> ahead(count, nullptr);
    const MaskItem* next = nullptr;
    for (size_t w = count; w-- > 0;) {
      ahead[w] = next;
      if (!Item(w).Fill) next = &Item(w);
    }
    Pieces.reserve(count + V.size());
    for (size_t w = 0; w < count; ++w) {
      const MaskItem& item = Item(w);
      if (!item.Fill) {
        if (M.SaveLiterals) Taken += Matches(item);
        const size_t len = item.Literal.size();
        for (size_t i = 0; i < len; ++i) Pieces.push_back(item.Literal[M.Reverse ? len - 1 - i : i]);
      } else if (Taken < V.size() && !(M.SaveLiterals && ahead[w] && Matches(*ahead[w]) > 0)) {
        Pieces.push_back(At(Taken++));
      } else {
        Pieces.push_back(" ");
      }
    }
    while (Taken < V.size()) Pieces.push_back(At(Taken++));

    std::string out;
    if (M.Reverse)
      for (size_t i = Pieces.size(); i-- > 0;) out.append(Pieces[i]);
    else
      for (const std::string_view p : Pieces) out.append(p);
    return out;
  }

private:
  const MaskItem& Item(size_t w) const { return M.Items[M.Reverse ? M.Items.size() - 1 - w : w]; }
  // The value's character at step `t` in walking order.
  std::string_view At(size_t t) const { return V[M.Reverse ? V.size() - 1 - t : t]; }

  // How many value characters the literal matches at the current place (0 when none).
  size_t Matches(const MaskItem& literal) const {
    const size_t len = literal.Literal.size();
    if (len > 0 && Taken + len <= V.size()) {
      bool same = true;
      for (size_t i = 0; i < len && same; ++i)
        same = At(Taken + i) == literal.Literal[M.Reverse ? len - 1 - i : i];
      if (same) return len;
    }
    return Taken < V.size() && !literal.Raw.empty() && At(Taken) == literal.Raw ? 1 : 0;
  }

  const EditMask& M;
  const Chars& V;
  std::vector<std::string_view> Pieces;
  size_t Taken = 0;
};

}  // namespace

std::string vqxFormatMaskText(std::string_view editMask, std::string_view value, const FormatSettings& fs) {
  const EditMask mask(editMask, fs);
  const Chars chars = SplitChars(value);
  return MaskFiller(mask, chars).Run();
}

}  // namespace vqx
