#include "Model/TextCleaning.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumera {

namespace {

using Clusters = std::unique_ptr<icu::BreakIterator>;

Clusters makeClusters() {
    UErrorCode status = U_ZERO_ERROR;
    Clusters clusters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    return clusters;
}

bool isInvisible(char32_t c) {
    return std::find(TextCleaning::invisibles.begin(), TextCleaning::invisibles.end(), c) !=
           TextCleaning::invisibles.end();
}

// Cleans one run's text, carrying whether the last character taken was white space.
QString cleanText(const QString& text, bool& afterSpace, icu::BreakIterator* clusters) {
    QString cleaned;
    cleaned.reserve(text.size());
    auto take = [&](qsizetype start, qsizetype end) {
        const char32_t first = text.at(start).isHighSurrogate() && end - start > 1
                                   ? QChar::surrogateToUcs4(text.at(start), text.at(start + 1))
                                   : text.at(start).unicode();
        const qsizetype firstLength = first > 0xFFFF ? 2 : 1;
        if (end - start == firstLength && isInvisible(first)) return;
        if (u_hasBinaryProperty(UChar32(first), UCHAR_WHITE_SPACE)) {
            if (!afterSpace) cleaned += QChar(u' ');
            afterSpace = true;
            return;
        }
        cleaned += QStringView(text).mid(start, end - start);
        afterSpace = false;
    };
    if (!clusters) { // no cluster rules: fall back to code points
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype next =
                i + (text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
            take(i, next);
            i = next;
        }
        return cleaned;
    }
    const icu::UnicodeString aliased(false, reinterpret_cast<const UChar*>(text.utf16()),
                                     int32_t(text.size()));
    clusters->setText(aliased);
    int32_t start = clusters->first();
    for (int32_t end = clusters->next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters->next())
        take(start, end);
    return cleaned;
}

} // namespace

namespace TextCleaning {

std::vector<Run> normalize(const std::vector<Run>& runs) {
    Clusters clusters = makeClusters();
    std::vector<Run> result;
    bool afterSpace = true;
    for (const Run& run : runs) {
        QString text = cleanText(run.text, afterSpace, clusters.get());
        if (text.isEmpty()) continue;
        if (!result.empty() && result.back().marks == run.marks && result.back().url == run.url)
            result.back().text += text;
        else
            result.push_back(Run{std::move(text), run.marks, run.url});
    }
    while (!result.empty()) {
        QString& last = result.back().text;
        qsizetype end = last.size();
        while (end > 0 && last.at(end - 1) == QChar(u' '))
            --end;
        last.truncate(end);
        if (!last.isEmpty()) break;
        result.pop_back();
    }
    return result;
}

QString collapse(const QString& text) {
    QString joined;
    for (const Run& run : normalize({Run{text}}))
        joined += run.text;
    return joined;
}

} // namespace TextCleaning

} // namespace lumera
