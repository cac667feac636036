#pragma once
// Conversions at the Qt boundary, shared by the platform's own sources and the windows built
// on Qt (preview, designer). The core libraries never include it: their headers expose no Qt
// type.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <string>
#include <string_view>

#include "platform/vqxColor.h"

namespace vqx {

class TFont;
class Picture;

inline QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQString(const QString& s) {
  const QByteArray bytes = s.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

inline QColor ToQColor(TColor color, TColor fallback = clBlack) {
  const TColor rgb = ColorToRGB(color, fallback);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The Qt font that draws `font` at its pixel height (cached; safe on any thread).
QFont ToQFont(const TFont& font);

// The decoded image of a picture (a null image for an empty picture).
const QImage& PictureImage(const Picture& picture);
// The image with the pixels of `color` made transparent (cached per picture).
QImage PictureImageWithout(const Picture& picture, TColor color);

}  // namespace vqx
