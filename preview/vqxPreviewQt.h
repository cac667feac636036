#pragma once
// Conversions at the widgets' boundary: UTF-8 text, colours and pixels.

#include <QColor>
#include <QString>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/vqxColor.h"

namespace vqx {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }
// Report units at a zoom to whole screen pixels.
inline int Pixels(double v) { return static_cast<int>(std::nearbyint(v)); }
inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace vqx
