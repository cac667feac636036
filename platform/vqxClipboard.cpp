/*
 * Passes text and pictures through the Qt clipboard when called on the GUI application's thread,
 * and otherwise through a mutex-guarded store inside the process. The choice is made anew on each
 * call and nothing is copied between the two, so a value is found only where it was put. Pictures
 * are handed out as PNG bytes from either place.
 */
#include "platform/vqxClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QGuiApplication>
#include <QThread>
#include <limits>
#include <mutex>

#include "platform/vqxQtPrivate.h"

namespace vqx {
namespace {

// Null sends the caller to the local store: the cast yields null without a GUI application, and
// QClipboard belongs to the GUI thread.
QClipboard* SystemClipboard() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

struct LocalClipboard {
  std::mutex Mutex;
  std::string Text;
  std::string Picture;  // PNG bytes
};

std::string PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // An empty string means no picture, whether the image is null or encoding fails.
  if (image.isNull() || !image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

LocalClipboard& Local() {
  static LocalClipboard clipboard;
  return clipboard;
}

}  // namespace

std::string GetClipboardText() {
  if (QClipboard* c = SystemClipboard()) return FromQString(c->text());
  std::lock_guard lock(Local().Mutex);
  return Local().Text;
}

void SetClipboardText(std::string_view text) {
  if (QClipboard* c = SystemClipboard()) {
    c->setText(ToQString(text));
    return;
  }
  std::lock_guard lock(Local().Mutex);
  Local().Text = text;
}

std::string GetClipboardPicture() {
  if (QClipboard* c = SystemClipboard()) return PngBytes(c->image());
  std::lock_guard lock(Local().Mutex);
  return Local().Picture;
}

bool ClipboardHasPicture() {
  if (QClipboard* c = SystemClipboard()) return c->mimeData() && c->mimeData()->hasImage();
  std::lock_guard lock(Local().Mutex);
  return !Local().Picture.empty();
}

bool SetClipboardPicture(std::string_view bytes) {
  // Keeps the cast to int below from overflowing.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  // Undecodable bytes are refused before either store changes.
  if (image.isNull()) return false;
  if (QClipboard* c = SystemClipboard()) {
    c->setImage(image);
    return true;
  }
  std::lock_guard lock(Local().Mutex);
  Local().Picture = PngBytes(image);
  return true;
}

}  // namespace vqx
