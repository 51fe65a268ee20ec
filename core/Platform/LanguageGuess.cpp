#include "Platform/LanguageGuess.h"

#include <cstdio> // CLD2's header uses FILE without including it.
#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

namespace lumera {

namespace {

// CLD2 still names a few languages by their withdrawn codes; voices use the current ones.
QString currentCode(const QString& code) {
    if (code == QLatin1String("iw")) return QStringLiteral("he");
    if (code == QLatin1String("in")) return QStringLiteral("id");
    if (code == QLatin1String("ji")) return QStringLiteral("yi");
    if (code == QLatin1String("no")) return QStringLiteral("nb");
    return code;
}

} // namespace

std::optional<QString> LanguageGuess::dominant(const QString& text) {
    // QString's UTF-8 is always valid: lone surrogates come out as replacement characters.
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty()) return std::nullopt;
    CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    CLD2::Language top3[3];
    int percent3[3];
    double scores3[3];
    int textBytes = 0;
    bool reliable = false;
    int validBytes = 0;
    const CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        bytes.constData(), int(bytes.size()), true, &hints, 0, top3, percent3, scores3, nullptr,
        &textBytes, &reliable, &validBytes);
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE) return std::nullopt;
    const QString code = QString::fromLatin1(CLD2::LanguageCode(language));
    if (code.isEmpty() || code == QLatin1String("un")) return std::nullopt;
    return currentCode(code.section(QLatin1Char('-'), 0, 0).toLower());
}

} // namespace lumera
