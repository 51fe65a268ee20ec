#pragma once

#include "reader/GuideState.h"
#include "reader/ReaderSettings.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

class QSettings;

namespace lumera {

// The tabs of Settings, stored by name under "settingsTab".
enum class SettingsTab { reading, appearance, agents, general };
QString rawValue(SettingsTab tab);
// The tab of a stored name, by exact match; none for any other text.
std::optional<SettingsTab> settingsTab(const QString& name);
QString title(SettingsTab tab);
inline constexpr SettingsTab allSettingsTabs[] = {SettingsTab::reading, SettingsTab::appearance,
                                                  SettingsTab::agents, SettingsTab::general};

// The look of the application, stored under "theme".
enum class AppTheme { system, light, dark };

QString rawValue(AppTheme theme);
QString rawValue(WordFont font);
QString rawValue(ReaderSettings::ReadingAid aid);

// The reader's preferences: the settings file, with defaults registered at launch that are
// never written, so removing every preference brings them back. Views bind to keys through
// `changed`, which tells of every write made here. Main thread for writes; reading any key
// from any thread goes through a QSettings of its own.
class Preferences : public QObject {
    Q_OBJECT
public:
    static constexpr const char* tabKey = "settingsTab";
    static constexpr const char* themeKey = "theme";
    static constexpr const char* wordFontKey = "wordFont";
    static constexpr const char* foldPanesKey = "foldPanes";
    static constexpr int defaultWPM = 300;
    static constexpr int leastWPM = 150;
    static constexpr int mostWPM = 900;

    static Preferences& shared();
    // Over the given settings; tests pass a file of their own.
    explicit Preferences(std::shared_ptr<QSettings> settings, QObject* parent = nullptr);
    ~Preferences() override;

    // The eight defaults the program registers when it launches.
    static QVariantMap standardDefaults();
    static void registerDefaults(const QVariantMap& defaults = standardDefaults());
    static QVariant registered(const QString& key);

    // The stored value, else the registered default, else an invalid value.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // Writes and tells of it when the stored value differs.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Every key of the file goes and the file is written out; registered defaults stay.
    void removeAll();

    AppTheme theme() const;
    WordFont wordFont() const;
    GuideState::Pace guidePace() const;
    ReaderSettings::ReadingAid readingAid() const;
    SettingsTab tab() const;
    int wpm() const;
    // The pace a new reading tab takes: the stored one within 150 to 900, else 300.
    static int usableWPM(int stored);
    bool foldPanes() const;
    bool readWithClaude() const;
    QString model() const;
    QString macVoice() const;

    QSettings& settings() const;

signals:
    // One key changed; an empty key means every key may have.
    void changed(const QString& key);

private:
    // Null for the shared preferences, which follow wherever the application's settings
    // file is now (moved by QSettings::setPath) rather than where it was at first use.
    std::shared_ptr<QSettings> settings_;
    mutable std::unique_ptr<QSettings> current_;
};

} // namespace lumera
