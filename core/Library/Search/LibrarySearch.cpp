#include "Library/Search/LibrarySearch.h"

#include <QList>
#include <QStringList>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <unicode/uchar.h>

namespace lumera::LibrarySearch {

namespace {

bool isQuote(QStringView character) {
    if (character.size() != 1) return false;
    switch (character.front().unicode()) {
    case 0x0022:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x00AB:
    case 0x00BB:
        return true;
    default:
        return false;
    }
}

bool isWhiteSpace(char32_t scalar) {
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_WHITE_SPACE);
}

// Whitespace and newlines off both ends, by the Unicode White_Space property.
QString trimmed(const QString& text) {
    const std::u32string scalars = text.toStdU32String();
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && isWhiteSpace(scalars[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(scalars[end - 1]))
        --end;
    return QString::fromStdU32String(scalars.substr(begin, end - begin));
}

} // namespace

QString cleaned(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (char32_t scalar : text.toStdU32String()) {
        if (u_charType(UChar32(scalar)) == U_CONTROL_CHAR)
            result.append(QLatin1Char(' '));
        else
            result.append(QString::fromUcs4(&scalar, 1));
    }
    return result.normalized(QString::NormalizationForm_C);
}

std::vector<Term> terms(const QString& text) {
    std::vector<Term> result;
    QString piece;
    bool inPhrase = false;
    auto close = [&] {
        QString term = trimmed(piece);
        if (!term.isEmpty()) result.push_back({term, inPhrase});
        piece.clear();
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView character = QStringView(text).mid(start, end - start);
        start = end;
        if (character.isEmpty()) continue;
        if (isQuote(character)) {
            close();
            inPhrase = !inPhrase;
        } else if (!inPhrase && isWhiteSpace(character.toUcs4().front())) {
            close();
        } else {
            piece.append(character);
        }
    }
    close();
    return result;
}

bool hasToken(const QString& text) {
    for (char32_t scalar : text.toStdU32String()) {
        switch (u_charType(UChar32(scalar))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
        case U_PRIVATE_USE_CHAR:
            return true;
        default:
            break;
        }
    }
    return false;
}

std::optional<QString> ftsQuery(const QString& text) {
    QStringList written;
    for (const Term& term : terms(cleaned(text))) {
        if (!hasToken(term.text)) continue;
        QString quoted = QLatin1Char('"') + QString(term.text).replace(QLatin1Char('"'), "\"\"") +
                         QLatin1Char('"');
        if (!term.isPhrase) quoted += QLatin1Char('*');
        written.append(quoted);
    }
    if (written.isEmpty()) return std::nullopt;
    return written.join(QLatin1Char(' '));
}

} // namespace lumera::LibrarySearch
