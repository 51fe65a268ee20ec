#pragma once

#include <QString>
#include <array>
#include <optional>

namespace lumera {

// Which of the two builds that can live side by side this program belongs to.
class AppIdentity {
public:
    enum Value { release, dev };
    static constexpr std::array<Value, 2> allCases{release, dev};
    static constexpr const char* shortcutsKey = "DevShortcuts";
    static constexpr const char* devBundleID = "com.orvanek.lumera.dev";

    constexpr AppIdentity(Value value) : value_(value) {}
    // `dev` only for the dev identifier exactly; anything else, none included, is `release`.
    explicit AppIdentity(const std::optional<QString>& bundleID);
    static std::optional<AppIdentity> fromRawValue(const QString& text);

    // The running program's identity: on Linux it is fixed when the program is built.
    static AppIdentity current();

    Value value() const { return value_; }
    QString rawValue() const;
    QString bundleID() const;
    QString supportFolder() const;
    QString name() const { return supportFolder(); }
    QString serverName() const;
    bool checksForUpdates() const { return value_ == release; }
    bool registersShortcuts(bool optedIn) const { return value_ == release || optedIn; }
    QString version(const QString& version, const QString& build) const;

    // The application bundle ("….app") that holds an executable in Contents/<folder>/, after
    // resolving links; none when there is none.
    static std::optional<QString> enclosingApp(const std::optional<QString>& executable);

    friend bool operator==(AppIdentity, AppIdentity) = default;

private:
    Value value_;
};

} // namespace lumera
