/*
 * Reads and writes preferences over a QSettings, with a process-wide map of defaults behind it.
 * Reads go through value, which tries the stored settings first and the map second; the typed
 * getters then turn the raw value into an enum, number, flag or text. Writes go through set,
 * remove and removeAll, which announce themselves with changed. Defaults must be registered before
 * a getter can return them, though the enum getters also have a fallback of their own.
 */
#include "settings/Preferences.h"

#include "Quiz/ModelConnection.h"

#include <QSettings>

namespace lumera {

namespace {

// One map for all Preferences objects, built at first use, so it does not depend on the order in
// which static objects are set up.
QVariantMap& registeredDefaults() {
    static QVariantMap defaults;
    return defaults;
}

// Compares with the text rawValue gives for each case, so reading and writing share one spelling.
// The match is exact: "Dark" finds nothing where "dark" does.
template <class Enum, size_t N>
std::optional<Enum> fromRaw(const QString& raw, const Enum (&cases)[N]) {
    for (Enum each : cases)
        if (rawValue(each) == raw) return each;
    return std::nullopt;
}

} // namespace

QString rawValue(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::reading: return QStringLiteral("reading");
    case SettingsTab::appearance: return QStringLiteral("appearance");
    case SettingsTab::agents: return QStringLiteral("agents");
    case SettingsTab::general: return QStringLiteral("general");
    }
    return {};
}

std::optional<SettingsTab> settingsTab(const QString& name) { return fromRaw(name, allSettingsTabs); }

QString title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::reading: return QStringLiteral("Reading");
    case SettingsTab::appearance: return QStringLiteral("Appearance");
    case SettingsTab::agents: return QStringLiteral("Agents");
    case SettingsTab::general: return QStringLiteral("General");
    }
    return {};
}

QString rawValue(AppTheme theme) {
    switch (theme) {
    case AppTheme::system: return QStringLiteral("system");
    case AppTheme::light: return QStringLiteral("light");
    case AppTheme::dark: return QStringLiteral("dark");
    }
    return {};
}

QString rawValue(WordFont font) {
    return font == WordFont::serif ? QStringLiteral("serif") : QStringLiteral("sans");
}

QString rawValue(ReaderSettings::ReadingAid aid) {
    switch (aid) {
    case ReaderSettings::ReadingAid::none: return QStringLiteral("none");
    case ReaderSettings::ReadingAid::guide: return QStringLiteral("guide");
    case ReaderSettings::ReadingAid::speed: return QStringLiteral("speed");
    }
    return {};
}

// Never deleted, so references to it stay valid until the process ends.
Preferences& Preferences::shared() {
    static Preferences* preferences = new Preferences(nullptr);
    return *preferences;
}

Preferences::Preferences(std::shared_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

Preferences::~Preferences() = default;

// Without settings of its own, asks a fresh QSettings for the current file name and replaces the
// cached object only when that name differs. A returned reference may therefore die in a later
// call, once the file has moved: use it at once and do not keep it.
QSettings& Preferences::settings() const {
    if (settings_) return *settings_;
    const QString file = QSettings().fileName();
    if (!current_ || current_->fileName() != file) current_ = std::make_unique<QSettings>();
    return *current_;
}

QVariantMap Preferences::standardDefaults() {
    return {
        {QString::fromLatin1(ReaderSettings::wpmKey), defaultWPM},
        {QString::fromLatin1(wordFontKey), QStringLiteral("sans")},
        {QString::fromLatin1(ReaderSettings::modelKey), QString::fromLatin1(ModelConnection::defaultModel)},
        {QString::fromLatin1(ReaderSettings::readWithClaudeKey), ReaderSettings::readWithClaudeByDefault},
        {QString::fromLatin1(ReaderSettings::guidePaceKey), QStringLiteral("steps")},
        {QString::fromLatin1(ReaderSettings::macVoiceKey), QString()},
        {QString::fromLatin1(foldPanesKey), true},
        {QString::fromLatin1(themeKey), QStringLiteral("system")},
    };
}

// Merges into the map: a key given again takes the new value, and keys not named here keep theirs.
void Preferences::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registeredDefaults().insert(it.key(), it.value());
}

QVariant Preferences::registered(const QString& key) { return registeredDefaults().value(key); }

QVariant Preferences::value(const QString& key) const {
    // Tests for presence, not for content, so a stored empty string wins over the default.
    if (settings().contains(key)) return settings().value(key);
    return registered(key);
}

bool Preferences::contains(const QString& key) const { return settings().contains(key); }

void Preferences::set(const QString& key, const QVariant& value) {
    QSettings& stored = settings();
    // Must be worked out before the write, after which the values would compare equal. An absent
    // key counts as different: storing 300 for an unset pace emits changed even if the default is
    // 300 too.
    const bool same = stored.contains(key) && stored.value(key) == value;
    stored.setValue(key, value);
    if (!same) emit changed(key);
}

void Preferences::remove(const QString& key) {
    // An absent key emits nothing. After a real removal, value falls back to the registered
    // default, so listeners should read the key again.
    if (!settings().contains(key)) return;
    settings().remove(key);
    emit changed(key);
}

void Preferences::removeAll() {
    settings().clear();
    settings().sync();
    emit changed(QString());
}

AppTheme Preferences::theme() const {
    const QString raw = value(QString::fromLatin1(themeKey)).toString();
    // Unknown or missing text gives the system theme, so a hand-edited file cannot produce an
    // invalid case.
    return fromRaw(raw, {AppTheme::system, AppTheme::light, AppTheme::dark}).value_or(AppTheme::system);
}

WordFont Preferences::wordFont() const {
    return value(QString::fromLatin1(wordFontKey)).toString() == QLatin1String("serif") ? WordFont::serif
                                                                                       : WordFont::sans;
}

GuideState::Pace Preferences::guidePace() const {
    return value(QString::fromLatin1(ReaderSettings::guidePaceKey)).toString() == QLatin1String("timed")
               ? GuideState::Pace::timed
               : GuideState::Pace::steps;
}

ReaderSettings::ReadingAid Preferences::readingAid() const {
    using Aid = ReaderSettings::ReadingAid;
    const QString raw = value(QString::fromLatin1(ReaderSettings::readingAidKey)).toString();
    return fromRaw(raw, {Aid::none, Aid::guide, Aid::speed}).value_or(Aid::none);
}

SettingsTab Preferences::tab() const {
    return settingsTab(value(QString::fromLatin1(tabKey)).toString()).value_or(SettingsTab::reading);
}

// Gives the number as stored, without a range check; missing or non-numeric text becomes 0, which
// usableWPM turns into 300.
int Preferences::wpm() const { return value(QString::fromLatin1(ReaderSettings::wpmKey)).toInt(); }

// Does not clamp to the nearer bound: 150 and 900 pass, but 1000 gives 300, not 900.
int Preferences::usableWPM(int stored) {
    return stored >= leastWPM && stored <= mostWPM ? stored : defaultWPM;
}

// Works on text from a settings file as well: QVariant reads "false", "0" and an empty string as
// false, and other text as true.
bool Preferences::foldPanes() const { return value(QString::fromLatin1(foldPanesKey)).toBool(); }

bool Preferences::readWithClaude() const {
    return value(QString::fromLatin1(ReaderSettings::readWithClaudeKey)).toBool();
}

QString Preferences::model() const { return value(QString::fromLatin1(ReaderSettings::modelKey)).toString(); }

QString Preferences::macVoice() const {
    return value(QString::fromLatin1(ReaderSettings::macVoiceKey)).toString();
}

} // namespace lumera
