#include "Reading/TextFolding.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumera {

namespace {

const icu::Normalizer2& decomposition() {
    static const icu::Normalizer2* nfd = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
        // ICU's own data ships with the library; without it no text can be compared.
        if (U_FAILURE(status) || !instance) std::abort();
        return instance;
    }();
    return *nfd;
}

char32_t codePointAt(QStringView text, qsizetype i) {
    QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[i + 1]);
    return unit.unicode();
}

qsizetype unitsOf(char32_t c) {
    return c > 0xffff ? 2 : 1;
}

// The end of the character that starts at `start`: the next normalisation boundary.
qsizetype characterEnd(QStringView text, qsizetype start, const icu::Normalizer2& nfd) {
    qsizetype i = start + unitsOf(codePointAt(text, start));
    while (i < text.size()) {
        char32_t c = codePointAt(text, i);
        if (nfd.hasBoundaryBefore(UChar32(c))) break;
        i += unitsOf(c);
    }
    return i;
}

// NFD, then full case folding and NFD again, then without nonspacing marks.
icu::UnicodeString reduced(QStringView character, const icu::Normalizer2& nfd) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString source(false, reinterpret_cast<const UChar*>(character.utf16()),
                              int32_t(character.size()));
    icu::UnicodeString result = nfd.normalize(source, status);
    if (U_FAILURE(status)) return source;
    result.foldCase(U_FOLD_CASE_DEFAULT);
    result = nfd.normalize(icu::UnicodeString(result), status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < result.length();) {
        UChar32 c = result.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        i += U16_LENGTH(c);
    }
    return kept;
}

// What a character of one code point alone reduces to, kept per thread for the first few
// thousand seen: a text beyond ASCII repeats its few letters, and ICU's normalisers took most
// of the time its words were matched in.
const std::u16string* reducedAlone(char32_t character, const icu::Normalizer2& nfd) {
    constexpr std::size_t kept = 4096;
    thread_local std::unordered_map<char32_t, std::u16string> known;
    if (auto found = known.find(character); found != known.end()) return &found->second;
    if (known.size() >= kept) return nullptr;
    const bool wide = character > 0xffff;
    const char16_t units[2] = {wide ? QChar::highSurrogate(character) : char16_t(character),
                               QChar::lowSurrogate(character)};
    const icu::UnicodeString folded = reduced(QStringView(units, wide ? 2 : 1), nfd);
    return &known.emplace(character, std::u16string(reinterpret_cast<const char16_t*>(folded.getBuffer()),
                                                    std::size_t(folded.length())))
                .first->second;
}

// Folds `original` into `text`; when `starts` and `ends` are given, records for each folded
// unit the original character it came from.
void fold(QStringView original, QString& text, std::vector<qsizetype>* starts,
          std::vector<qsizetype>* ends) {
    const icu::Normalizer2& nfd = decomposition();
    text.reserve(original.size());
    qsizetype i = 0;
    while (i < original.size()) {
        // ASCII followed by ASCII is a whole character that only case can change: a run of
        // them is copied at once.
        qsizetype run = i;
        while (run < original.size() && original[run].unicode() < 0x80 &&
               (run + 1 == original.size() || original[run + 1].unicode() < 0x80))
            ++run;
        if (run > i) {
            const qsizetype at = text.size();
            text.resize(at + (run - i));
            QChar* out = text.data() + at;
            for (qsizetype k = i; k < run; ++k) {
                char16_t unit = original[k].unicode();
                if (unit >= 'A' && unit <= 'Z') unit = char16_t(unit + ('a' - 'A'));
                *out++ = QChar(unit);
                if (starts) {
                    starts->push_back(k);
                    ends->push_back(k + 1);
                }
            }
            i = run;
            continue;
        }
        qsizetype end = characterEnd(original, i, nfd);
        const char32_t first = codePointAt(original, i);
        qsizetype length = 0;
        if (const std::u16string* alone =
                end - i == unitsOf(first) ? reducedAlone(first, nfd) : nullptr) {
            text.append(reinterpret_cast<const QChar*>(alone->data()), qsizetype(alone->size()));
            length = qsizetype(alone->size());
        } else {
            icu::UnicodeString units = reduced(original.sliced(i, end - i), nfd);
            text.append(reinterpret_cast<const QChar*>(units.getBuffer()), units.length());
            length = units.length();
        }
        if (starts) {
            starts->insert(starts->end(), std::size_t(length), i);
            ends->insert(ends->end(), std::size_t(length), end);
        }
        i = end;
    }
}

} // namespace

FoldedText::FoldedText(QStringView original) {
    starts_.reserve(std::size_t(original.size()));
    ends_.reserve(std::size_t(original.size()));
    fold(original, text_, &starts_, &ends_);
}

bool FoldedText::startsCharacter(qsizetype unit) const {
    return unit == 0 || unit == text_.size() ||
           starts_[std::size_t(unit)] != starts_[std::size_t(unit - 1)];
}

std::optional<TextRange> FoldedText::find(QStringView needle, qsizetype from, qsizetype to) const {
    if (needle.isEmpty()) return std::nullopt;
    // Reduced units whose characters lie wholly inside [from, to).
    qsizetype first = std::lower_bound(starts_.begin(), starts_.end(), from) - starts_.begin();
    qsizetype last = std::upper_bound(ends_.begin(), ends_.end(), to) - ends_.begin();
    qsizetype at = first;
    while (at + needle.size() <= last) {
        at = QStringView(text_).indexOf(needle, at);
        if (at < 0 || at + needle.size() > last) return std::nullopt;
        qsizetype after = at + needle.size();
        if (startsCharacter(at) && startsCharacter(after)) {
            std::size_t a = std::size_t(at);
            return TextRange{starts_[a], ends_[std::size_t(after - 1)] - starts_[a]};
        }
        ++at;
    }
    return std::nullopt;
}

namespace TextFolding {

QString folded(QStringView text) {
    QString result;
    fold(text, result, nullptr, nullptr); // no map back to the original needed
    return result;
}

bool isAlphanumeric(char32_t c) {
    // ASCII is told without the character database: letters and digits only.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace TextFolding

} // namespace lumera
