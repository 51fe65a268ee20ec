/*
 * Settles whether the application is drawn light or dark and carries the answer into the
 * application's palette. The chosen theme, the desktop portal's colour scheme and the platform's
 * own window colour feed one decision: a setter stores its input and calls settle(), which
 * resolves, repaints and emits changed() when the result differs. Reduced motion and contrast come
 * from the same portal but have signals of their own. The portal is read once without blocking and
 * then followed through its change signal, and both routes end in the same setters.
 */
#include "style/Appearance.h"

#include "style/AppStyle.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPalette>
#include <QSettings>
#include <QStyleFactory>

namespace lumera {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
const QString contrastKey = QStringLiteral("contrast");
const QString accessibilityGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString highContrastKey = QStringLiteral("high-contrast");
constexpr uint moreContrast = 1;

// Any other value, such as 0, matches neither constant and leaves the choice to the window colour
// in resolve().
constexpr uint prefersDark = 1;
constexpr uint prefersLight = 2;

// The portal wraps its answer in a variant, and some versions wrap it twice.
QVariant unwrapped(QVariant value) {
    // The exact type test stops the loop at the first value that is not itself a wrapper, so a
    // plain value passes through untouched.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Returns at once; `take` runs later from the event loop, and only if the portal answered. On an
// error the setter is not called and the present value stands. `owner` is both the watcher's
// parent and the connection's context, so `take` cannot run after its owner is gone.
template <typename Take>
void readPortal(QObject* owner, const QString& group, const QString& key, Take take) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, "Read");
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call),
                                                owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [watcher, take](QDBusPendingCallWatcher*) {
                         const QDBusPendingReply<QVariant> reply = *watcher;
                         if (!reply.isError()) take(unwrapped(reply.value()));
                         // This runs inside the watcher's own signal, so its deletion has to wait
                         // for the event loop.
                         watcher->deleteLater();
                     });
}

} // namespace

AppearanceState::AppearanceState() {
    // Must be read before settle(), which replaces the application's palette: afterwards this
    // would be our own colour, not the platform's.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        platformWindow = app->palette().color(QPalette::Window);
    settle();
}

AppearanceState& AppearanceState::shared() {
    // Allocated and never deleted, so the reference stays good for objects that outlive main().
    static AppearanceState* state = new AppearanceState;
    return *state;
}

Appearance AppearanceState::resolve(const QString& theme, std::optional<uint> portalScheme,
                                    const QColor& platformWindow) {
    if (theme == QLatin1String("light")) return Appearance::light;
    if (theme == QLatin1String("dark")) return Appearance::dark;
    if (portalScheme == prefersDark) return Appearance::dark;
    if (portalScheme == prefersLight) return Appearance::light;
    if (platformWindow.isValid() && platformWindow.lightnessF() < 0.5) return Appearance::dark;
    return Appearance::light;
}

void AppearanceState::setTheme(const QString& theme) {
    chosenTheme = theme;
    settle();
}

void AppearanceState::loadTheme() {
    setTheme(QSettings().value(QStringLiteral("theme"), QStringLiteral("system")).toString());
}

void AppearanceState::setSystemScheme(std::optional<uint> scheme) {
    systemScheme = scheme;
    settle();
}

void AppearanceState::setReduceMotion(bool still) {
    if (still == stillMotion) return;
    stillMotion = still;
    emit reduceMotionChanged();
}

void AppearanceState::setContrast(bool more) {
    if (more == contrastAsked) return;
    // Taken before the store, so that a flag which changes without moving the combined answer
    // emits nothing.
    const bool was = increaseContrast();
    contrastAsked = more;
    if (was != increaseContrast()) emit contrastChanged();
}

void AppearanceState::setHighContrast(bool on) {
    if (on == highContrast) return;
    const bool was = increaseContrast();
    highContrast = on;
    if (was != increaseContrast()) emit contrastChanged();
}

void AppearanceState::watchDesktop() {
    if (watching) return;
    // Set before the bus is tested, so a call that finds no session bus is not tried again.
    watching = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Subscribed before the reads below, so a change made while they are under way is not missed.
    // The slot is found by its text signature: renaming it or changing its parameters still
    // compiles but fails at run time.
    bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    readPortal(this, appearanceGroup, schemeKey,
               [this](const QVariant& value) { setSystemScheme(value.toUInt()); });
    // The desktop says whether animations are on, we keep whether motion is reduced, hence the
    // negation here and in portalSettingChanged().
    readPortal(this, interfaceGroup, animationsKey,
               [this](const QVariant& value) { setReduceMotion(!value.toBool()); });
    readPortal(this, appearanceGroup, contrastKey,
               [this](const QVariant& value) { setContrast(value.toUInt() == moreContrast); });
    readPortal(this, accessibilityGroup, highContrastKey,
               [this](const QVariant& value) { setHighContrast(value.toBool()); });
}

// The portal sends this signal for its other settings too; a group and key that match no line are
// ignored.
void AppearanceState::portalSettingChanged(const QString& group, const QString& key,
                                           const QDBusVariant& value) {
    const QVariant plain = unwrapped(value.variant());
    if (group == appearanceGroup && key == schemeKey) setSystemScheme(plain.toUInt());
    if (group == interfaceGroup && key == animationsKey) setReduceMotion(!plain.toBool());
    if (group == appearanceGroup && key == contrastKey) setContrast(plain.toUInt() == moreContrast);
    if (group == accessibilityGroup && key == highContrastKey) setHighContrast(plain.toBool());
}

void AppearanceState::settle() {
    const Appearance next = resolve(chosenTheme, systemScheme, platformWindow);
    // Without this, a first result equal to the initial `appearance` would return early and the
    // palette would never be applied.
    const bool first = !applied;
    applied = true;
    if (next == appearance && !first) return;
    appearance = next;
    // Comes after the store, because it reads `appearance`, and before the signal, so listeners
    // already find the new palette.
    applyToApplication();
    emit changed();
}

// Standard widgets (menus, alerts, fields, scroll bars) take the same colours as our own.
void AppearanceState::applyToApplication() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Has to precede the static below, whose initialiser runs only once and would be spent with no
    // application to style.
    if (!app) return;
    // A new style re-polishes every widget; it is set once, the theme changes only colours.
    static const bool styled = [app] {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            app->setStyle(new AppStyle(fusion));
        return true;
    }();
    Q_UNUSED(styled);
    const Appearance a = appearance;
    QPalette colours;
    colours.setColor(QPalette::Window, Palette::color(Palette::paper, a));
    colours.setColor(QPalette::WindowText, Palette::color(Palette::text, a));
    colours.setColor(QPalette::Base, Palette::color(Palette::surface, a));
    colours.setColor(QPalette::AlternateBase, Palette::color(Palette::wash, a));
    colours.setColor(QPalette::Text, Palette::color(Palette::text, a));
    colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::muted, a));
    colours.setColor(QPalette::Button, Palette::color(Palette::chip, a));
    colours.setColor(QPalette::ButtonText, Palette::color(Palette::text, a));
    colours.setColor(QPalette::BrightText, Palette::color(Palette::onSolid, a));
    colours.setColor(QPalette::Highlight, Palette::color(Palette::claude, a, 0.85));
    colours.setColor(QPalette::HighlightedText, Palette::color(Palette::onSolid, a));
    colours.setColor(QPalette::ToolTipBase, Palette::color(Palette::card, a));
    colours.setColor(QPalette::ToolTipText, Palette::color(Palette::text, a));
    colours.setColor(QPalette::Light, Palette::color(Palette::surface, a));
    colours.setColor(QPalette::Midlight, Palette::color(Palette::hairline, a));
    colours.setColor(QPalette::Mid, Palette::color(Palette::rule, a));
    colours.setColor(QPalette::Dark, Palette::color(Palette::rule, a));
    colours.setColor(QPalette::Shadow, Palette::color(Palette::shadow, a, 0.3));
    colours.setColor(QPalette::Link, Palette::color(Palette::claude, a));
    // Comes last because the calls above, given no group, write the disabled colours as well and
    // would overwrite these.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text,
                                           QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, Palette::color(Palette::rule, a));
    app->setPalette(colours);
}

// Runs `dress` once now and again at each changed(), until `owner` is destroyed. Contrast and
// motion changes do not trigger it.
void followAppearance(QObject* owner, std::function<void()> dress) {
    dress();
    QObject::connect(&AppearanceState::shared(), &AppearanceState::changed, owner, std::move(dress));
}

} // namespace lumera
