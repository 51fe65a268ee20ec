#pragma once

#include "style/Palette.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusVariant;

namespace lumera {

// The appearance in effect and the wish for still motion. Qt 6.4 has no colour-scheme API,
// so the desktop's scheme is read from the Settings portal ("org.freedesktop.appearance"
// "color-scheme"), else guessed from the lightness of the platform's window colour; the
// "theme" setting ("system", "light", "dark") decides first. Reduced motion follows the
// desktop's "enable-animations". Main thread only.
class AppearanceState : public QObject {
    Q_OBJECT
public:
    static AppearanceState& shared();

    Appearance current() const { return appearance; }
    bool isDark() const { return appearance == Appearance::dark; }
    bool reduceMotion() const { return stillMotion; }
    // The reader asked for more contrast: the desktop's contrast setting ("org.freedesktop.
    // appearance" "contrast") or GNOME's high-contrast option.
    bool increaseContrast() const { return contrastAsked || highContrast; }

    // The "theme" setting's value; anything but "light" or "dark" follows the desktop.
    void setTheme(const QString& theme);
    QString theme() const { return chosenTheme; }
    // Reads "theme" from the settings.
    void loadTheme();
    // Starts reading the desktop's scheme and motion wish, and follows their changes.
    void watchDesktop();
    void setSystemScheme(std::optional<uint> scheme);
    void setReduceMotion(bool still);
    void setContrast(bool more);
    void setHighContrast(bool on);

    // The portal's "color-scheme": 0 no preference, 1 prefers dark, 2 prefers light.
    static Appearance resolve(const QString& theme, std::optional<uint> portalScheme,
                              const QColor& platformWindow);

signals:
    void changed();
    void reduceMotionChanged();
    void contrastChanged();

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    AppearanceState();
    void settle();
    void applyToApplication();

    QString chosenTheme = QStringLiteral("system");
    std::optional<uint> systemScheme;
    QColor platformWindow;
    Appearance appearance = Appearance::light;
    bool stillMotion = false;
    bool contrastAsked = false;
    bool highContrast = false;
    bool watching = false;
    bool applied = false;
};

// Runs `dress` now and again at each change of appearance while `owner` lives: for the colours
// a widget keeps in its palette or style sheet, which it does not read again when it paints.
void followAppearance(QObject* owner, std::function<void()> dress);

} // namespace lumera
