#pragma once
// The preview's captions, hints and messages by key, in English unless the UI string table
// holds a translation of the key.

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vqx {

// The text of `key` with its "%s" or "%d" markers replaced by `args`, in order.
std::string vqxPreviewText(std::string_view key, std::initializer_list<std::string_view> args = {});
QString PreviewText(std::string_view key, std::initializer_list<std::string_view> args = {});
// The same with whole numbers for the markers.
QString PreviewText(std::string_view key, int a);
QString PreviewText(std::string_view key, int a, int b);

}  // namespace vqx
