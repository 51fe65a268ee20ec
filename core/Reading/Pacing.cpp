/*
 * Times and splits words for one-at-a-time reading, counting grapheme clusters rather than UTF-16
 * units, so that an accented letter is one character however it is encoded. The text helpers feed
 * both the choice of pivot and the pause factor. A plan's factors are scaled to average 1, and
 * delay() then turns one factor into seconds at a given pace. Nothing is kept between calls, so
 * the caller counts the words since a resume.
 */
#include "Reading/Pacing.h"

#include "Model/Graphemes.h"

#include <algorithm>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumera {

namespace {

// User-perceived characters (grapheme clusters) of a text, as views into it.
std::vector<QStringView> characters(QStringView text) {
    const std::vector<qsizetype> bounds = Graphemes::bounds(text);
    std::vector<QStringView> result;
    result.reserve(bounds.size());
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        result.push_back(text.mid(bounds[i], bounds[i + 1] - bounds[i]));
    return result;
}

template <typename Test> bool anyCodePoint(QStringView text, Test test) {
    for (char32_t c : text.toUcs4())
        if (test(UChar32(c))) return true;
    return false;
}

bool isLetterOrDigit(QStringView character) {
    return anyCodePoint(character, [](UChar32 c) {
        return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
    });
}

bool hasNumber(QStringView text) {
    return anyCodePoint(
        text, [](UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; });
}

// , ; or : at the very end, after any closing quotes, parentheses or brackets.
bool endsWithClausePunctuation(QStringView text) {
    static const QString closers = QStringLiteral("\"'\u201D\u2019)]");
    qsizetype end = text.size();
    while (end > 0 && closers.contains(text[end - 1]))
        --end;
    return end > 0 && QStringLiteral(",;:").contains(text[end - 1]);
}

int pivotOffset(int letters) {
    if (letters <= 1) return 0;
    if (letters <= 5) return 1;
    if (letters <= 9) return 2;
    if (letters <= 13) return 3;
    return 4;
}

} // namespace

int Pacing::letterCount(QStringView text) {
    const auto all = characters(text);
    return int(std::count_if(all.begin(), all.end(), isLetterOrDigit));
}

int Pacing::orpIndex(const QString& word) {
    const auto all = characters(word);
    int wanted = pivotOffset(int(std::count_if(all.begin(), all.end(), isLetterOrDigit)));
    // Counts down over letters and digits but returns an index among all characters: "(Hello)" has
    // 5 letters, so wanted is 1, H uses it up and e is returned at index 2.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!isLetterOrDigit(all[i])) continue;
        if (wanted == 0) return int(i);
        --wanted;
    }
    return 0;
}

Pacing::OrpSplit Pacing::splitAtOrp(const QString& word) {
    if (word.isEmpty()) return {};
    const auto all = characters(word);
    const auto pivot = all[std::size_t(orpIndex(word))];
    // The pivot is a view into word's own buffer, so the pointer difference is its offset in
    // UTF-16 units.
    const qsizetype at = pivot.data() - word.data();
    return {word.left(at), pivot.toString(), word.mid(at + pivot.size())};
}

double Pacing::pauseFactor(const ReadingPlan::Token& token, Marks marks, QStringView text) {
    if (!token.isWord()) return 0;
    const int letters = letterCount(text);
    // Grows by 0.06 a letter past 8: 12 letters give 1.24, and from 14 on the factor stays at
    // 1.36.
    double factor = letters <= 8 ? 1.0 : std::min(1.36, 1 + 0.06 * (letters - 8));
    if (hasNumber(text)) factor *= 1.3;
    if (marks.contains(Marks::code)) factor *= 1.3;
    if (marks.contains(Marks::strong)) factor *= 1.15;
    // The endings exclude one another, strongest first: a token that ends both its sentence and
    // its block gets 2.5, not 5.
    if (token.endsBlock)
        factor *= 2.5;
    else if (token.endsSentence)
        factor *= 2;
    else if (endsWithClausePunctuation(text))
        factor *= 1.5;
    return factor;
}

std::vector<double> Pacing::normalizedFactors(const ReadingPlan& plan) {
    std::vector<double> factors;
    factors.reserve(plan.tokens.size());
    for (const auto& token : plan.tokens)
        factors.push_back(pauseFactor(token, plan.marks(token), plan.text(token)));
    return normalized(std::move(factors));
}

std::vector<double> Pacing::normalized(std::vector<double> factors) {
    double sum = 0;
    int positive = 0;
    for (const double factor : factors) {
        if (factor > 0) {
            sum += factor;
            ++positive;
        }
    }
    // With no positive factor the mean would be 0 / 0.
    if (positive == 0) return factors;
    const double mean = sum / positive;
    for (double& factor : factors)
        factor /= mean;
    return factors;
}

double Pacing::rampSpeed(int wordsSinceResume) {
    return wordsSinceResume < rampWords ? 0.6 + 0.08 * wordsSinceResume : 1.0;
}

double Pacing::delay(double factor, int wpm, int wordsSinceResume) {
    // At 300 words a minute a factor of 1 lasts 0.2 s; as the first word after a resume, at speed
    // 0.6, about 0.33 s.
    return factor * (60.0 / double(wpm)) / rampSpeed(wordsSinceResume);
}

int Pacing::stepped(int wpm, int direction) {
    // Off-step paces go to the neighbouring multiple: 310 gives 325 up and 300 down. The 24 is one
    // less than wpmStep and must follow it, so that 300 steps down to 275.
    const int next = direction > 0 ? (wpm / wpmStep) * wpmStep + wpmStep
                                   : ((wpm + 24) / wpmStep) * wpmStep - wpmStep;
    return std::clamp(next, wpmRange.lowerBound, wpmRange.upperBound);
}

double Pacing::lineSeconds(int glyphs, int wpm) {
    return std::max(0.6, double(glyphs) / 6.0 * 60.0 / double(wpm));
}

} // namespace lumera
