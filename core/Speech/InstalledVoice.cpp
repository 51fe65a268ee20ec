/*
 * Holds the constructor and the small conversions of a voice: a language tag to its base code, a
 * raw number to a quality, a quality to its label.
 */
#include "Speech/InstalledVoice.h"

#include <QRegularExpression>
#include <utility>

namespace lumera {

InstalledVoice::InstalledVoice(QString id, QString name, QString language, Quality quality,
                               bool novelty, bool personal)
    : id(std::move(id)), name(std::move(name)), language(std::move(language)), quality(quality),
      novelty(novelty), personal(personal) {}

QString InstalledVoice::base(const QString& language) {
    // Empty pieces are skipped, so "en-US" and "_EN" both give "en"; a text with no piece at all
    // falls through to the empty string.
    for (const QString& piece :
         language.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts))
        return piece.toLower();
    return {};
}

std::optional<InstalledVoice::Quality> InstalledVoice::qualityOf(int rawValue) {
    // Looking the number up instead of casting it keeps 3 or -1 from becoming a quality outside
    // the enum.
    for (Quality quality : allQualities)
        if (int(quality) == rawValue) return quality;
    return std::nullopt;
}

QString InstalledVoice::label(Quality quality) {
    switch (quality) {
    case Quality::standard:
        return QStringLiteral("Standard");
    case Quality::enhanced:
        return QStringLiteral("Enhanced");
    case Quality::premium:
        return QStringLiteral("Premium");
    }
    return {};
}

} // namespace lumera
