/*
 * Sends clipboard text to Qt when called on the GUI application's thread and otherwise to a
 * mutex-guarded string; the two stores are never synchronised.
 */
#include "platform/vqxClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>
#include <mutex>

#include "platform/vqxQtPrivate.h"

namespace vqx {
namespace {

QClipboard* SystemClipboard() {
  // The cast yields null both without an application and with a non-GUI one, so both cases use the
  // local text.
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

struct LocalClipboard {
  std::mutex Mutex;
  std::string Text;
};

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

}  // namespace vqx
