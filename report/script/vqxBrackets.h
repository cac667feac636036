#pragma once
// Finding a bracketed expression in text such as "Total: [SUM(<Amount>)]". Brackets inside
// quoted parts do not count and nested brackets balance, so "[IIF(<A> > 0, '[', ']')]" is one
// expression.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vqx {

// `i` is the index of an opening bracket in `str`. Answers the text between it and its
// matching closing bracket; `i` moves to the outermost opening bracket met and `j` to the
// last character of the closing one. When no bracket opens at `i`, or it is never closed,
// the answer is empty and `j` equals `i`, so an unclosed bracket stays plain text.
std::string_view vqxGetBrackedVariable(std::string_view str, std::string_view openBracket,
                                       std::string_view closeBracket, size_t& i, size_t& j);

// Calls `part` for each bracketed expression of `text`, in order, with the plain text before it
// (the indices [from, to) of `text`) and the expression; answers the index where the plain text
// after the last one begins. Scanning resumes after each expression, and an opening bracket that
// is never closed ends the scan and stays plain text.
size_t vqxScanBrackets(std::string_view text, std::string_view openBracket, std::string_view closeBracket,
                       const std::function<void(size_t from, size_t to, std::string_view expr)>& part);

// `text` with each bracketed expression replaced by what `evaluate` makes of it; scanning
// resumes after the inserted text, so a value is never evaluated again. An opening bracket
// that is never closed ends the scan and stays as it is.
std::string vqxExpandBrackets(std::string_view text, std::string_view openBracket, std::string_view closeBracket,
                              const std::function<std::string(std::string_view expr)>& evaluate);

}  // namespace vqx
