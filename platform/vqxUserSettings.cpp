/*
 * Keeps per-user settings in one QSettings ini file, where a key path and a section together name
 * a group. Each read, write or delete goes through InGroup, which enters that group, runs the
 * caller's lambda and leaves again. The lambdas therefore use plain value names, and the QSettings
 * object is back at its root between calls. Flush works on the whole file, outside any group.
 */
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "base/vqxError.h"
#include "platform/vqxQtPrivate.h"
#include "platform/vqxSettings.h"

namespace vqx {
namespace {

// Key paths use backslashes; the settings file's groups use slashes.
QString GroupPath(std::string_view keyPath, std::string_view section) {
  QString path = ToQString(keyPath) + QLatin1Char('/') + ToQString(section);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Dropping empty parts removes leading, doubled and trailing slashes. "\Software\Orbisant" with
  // "Resources" and "\Software\Orbisant\Resources" with no section both become
  // "Software/Orbisant/Resources".
  QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.join(QLatin1Char('/'));
}

QString DefaultFile() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir + QStringLiteral("/velquin/user-settings.conf");
}

}  // namespace

struct UserSettings::Impl {
  std::string KeyPath;
  QSettings Settings;
  Impl(std::string_view keyPath, const QString& file) : KeyPath(keyPath), Settings(file, QSettings::IniFormat) {}

  // Runs `fn` inside the group of `section`.
  template <class Fn>
  auto InGroup(std::string_view section, Fn fn) {
    Settings.beginGroup(GroupPath(KeyPath, section));
    // The destructor runs after fn's result is made, and also when fn throws. Without the matching
    // endGroup, the next call would nest its group inside this one.
    struct End {
      QSettings& S;
      ~End() { S.endGroup(); }
    } end{Settings};
    return fn();
  }
};

UserSettings::UserSettings(std::string_view keyPath, const std::string& backingFile)
    : FImpl(std::make_unique<Impl>(keyPath, backingFile.empty() ? DefaultFile() : ToQString(backingFile))) {}

UserSettings::~UserSettings() = default;

std::string UserSettings::ReadString(std::string_view section, std::string_view ident, std::string_view def) {
  return FImpl->InGroup(section, [&] {
    const QVariant v = FImpl->Settings.value(ToQString(ident));
    // An invalid variant means the name is absent; only then is the default used.
    if (!v.isValid()) return std::string(def);
    // A value holding commas reads back as a list when the file was edited by hand.
    if (v.userType() == QMetaType::QStringList) return FromQString(v.toStringList().join(QLatin1Char(',')));
    return FromQString(v.toString());
  });
}

void UserSettings::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  FImpl->InGroup(section, [&] { FImpl->Settings.setValue(ToQString(ident), ToQString(value)); });
}

bool UserSettings::SectionExists(std::string_view section) {
  // A section holding only sub-sections counts as existing too.
  return FImpl->InGroup(
      section, [&] { return !FImpl->Settings.childKeys().isEmpty() || !FImpl->Settings.childGroups().isEmpty(); });
}

bool UserSettings::ValueExists(std::string_view section, std::string_view ident) {
  return FImpl->InGroup(section, [&] { return FImpl->Settings.contains(ToQString(ident)); });
}

std::vector<std::string> UserSettings::ReadSection(std::string_view section) {
  return FImpl->InGroup(section, [&] {
    std::vector<std::string> names;
    for (const QString& k : FImpl->Settings.childKeys()) names.push_back(FromQString(k));
    return names;
  });
}

std::vector<std::string> UserSettings::ReadSections() {
  // The empty section stands for the key path itself. Only its direct child groups are listed, so
  // deeper ones need a longer section name.
  return FImpl->InGroup("", [&] {
    std::vector<std::string> names;
    for (const QString& g : FImpl->Settings.childGroups()) names.push_back(FromQString(g));
    return names;
  });
}

void UserSettings::DeleteKey(std::string_view section, std::string_view ident) {
  FImpl->InGroup(section, [&] { FImpl->Settings.remove(ToQString(ident)); });
}

void UserSettings::EraseSection(std::string_view section) {
  // With an empty section the group would be the key path itself, and the removal below would wipe
  // every section under it.
  if (section.empty()) return;
  // QSettings takes an empty key as everything in the current group, values and sub-groups alike.
  FImpl->InGroup(section, [&] { FImpl->Settings.remove(QString()); });
}

void UserSettings::Flush() {
  // sync returns nothing, so a failure shows only in the status read afterwards.
  FImpl->Settings.sync();
  if (FImpl->Settings.status() != QSettings::NoError)
    throw EVqxError("Cannot write the settings file " + FromQString(FImpl->Settings.fileName()));
}

}  // namespace vqx
