#pragma once

// One speech voice of the system, as the voice choice sees it: platform-free, filled by the
// layer that lists the system's voices.

#include <QString>
#include <array>
#include <optional>

namespace lumera {

struct InstalledVoice {
    enum class Quality { standard = 0, enhanced = 1, premium = 2 };

    static constexpr std::array<Quality, 3> allQualities{Quality::standard, Quality::enhanced,
                                                         Quality::premium};

    QString id; // the key under which a reader's choice is saved
    QString name;
    QString language; // a tag such as "en-US", as the platform gives it
    Quality quality = Quality::standard;
    bool novelty = false;
    bool personal = false;

    InstalledVoice() = default;
    InstalledVoice(QString id, QString name, QString language, Quality quality, bool novelty,
                   bool personal);

    QString baseLanguage() const { return base(language); }

    // The first piece of a language code split at "-" and "_", lower-cased.
    static QString base(const QString& language);

    static int rawValue(Quality quality) { return int(quality); }
    // No quality for a raw value outside 0...2.
    static std::optional<Quality> qualityOf(int rawValue);
    static QString label(Quality quality);

    friend bool operator==(const InstalledVoice&, const InstalledVoice&) = default;
};

} // namespace lumera
