#include "shell/AppSettings.h"

#include "setup/SetupProgress.h"
#include "shell/AppDelegate.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>

namespace lumera {

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

// The kind a setting is read as, where one is known.
std::optional<QMetaType::Type> kind(const QString& name) {
    static const QHash<QString, QMetaType::Type> setup = {
        {key(AppDelegate::setupShownKey), QMetaType::Bool},
        {key(SetupProgress::doneKey), QMetaType::Bool},
        {key(SetupProgress::reachedKey), QMetaType::Int},
        {key(SetupProgress::stepKey), QMetaType::QString},
        {key(SetupProgress::memoryStatedKey), QMetaType::Bool},
    };
    if (const auto found = setup.constFind(name); found != setup.constEnd()) return *found;
    const QVariant fallback = Preferences::registered(name);
    if (fallback.isValid()) return QMetaType::Type(fallback.typeId());
    return std::nullopt;
}

bool readsAs(const QVariant& value, QMetaType::Type kind) {
    if (value.typeId() == int(kind)) return true;
    if (value.typeId() != QMetaType::QString) return false;
    const QString text = value.toString();
    switch (kind) {
    case QMetaType::Bool: return text == QLatin1String("true") || text == QLatin1String("false");
    case QMetaType::Int: {
        bool ok = false;
        text.toInt(&ok);
        return ok;
    }
    default: return false;
    }
}

// Setup shows by itself at a first launch only: a file that tells of Setup having shown
// keeps that, though the key that said so was lost.
void keepSetupShown(QVariantMap& kept) {
    const QString shown = key(AppDelegate::setupShownKey);
    if (kept.contains(shown)) return;
    for (const char* own : {SetupProgress::doneKey, SetupProgress::reachedKey, SetupProgress::stepKey})
        if (kept.contains(key(own))) {
            kept.insert(shown, true);
            return;
        }
}

} // namespace

QVariant AppSettings::value(const QString& key) {
    QSettings settings;
    if (settings.contains(key)) return settings.value(key);
    return Preferences::registered(key);
}

bool AppSettings::readable(const QString& name, const QVariant& value) {
    if (!value.isValid()) return false;
    const auto expected = kind(name);
    return !expected || readsAs(value, *expected);
}

bool AppSettings::keepReadable() {
    QSettings settings;
    QFile file(settings.fileName());
    if (!file.exists()) return false;
    if (!file.open(QIODevice::ReadOnly)) return true;
    // Read from a copy of its own: a file is parsed once for the whole process, and only the
    // first reader hears that it was damaged, while the others read what that parse kept.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(file.readAll()) < 0 || !copy.flush()) return false;
    QSettings read(copy.fileName(), QSettings::IniFormat);
    // The file is parsed at the first question asked of it; its status comes after.
    const QStringList names = read.allKeys();
    bool damaged = read.status() == QSettings::FormatError;
    QVariantMap kept;
    for (const QString& name : names) {
        const QVariant stored = name.isEmpty() ? QVariant() : read.value(name);
        if (readable(name, stored))
            kept.insert(name, stored);
        else
            damaged = true;
    }
    if (!damaged) return false;
    keepSetupShown(kept);
    settings.clear();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return true;
}

} // namespace lumera
