#include "Reading/SentenceSegmenter.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace lumera {

SentenceSegmenter::SentenceSegmenter() {
    UErrorCode status = U_ZERO_ERROR;
    iterator = ubrk_open(UBRK_SENTENCE, "", nullptr, 0, &status); // "" is the root locale
    if (U_FAILURE(status)) {
        ubrk_close(iterator);
        iterator = nullptr;
    }
}

SentenceSegmenter::~SentenceSegmenter() {
    ubrk_close(iterator);
}

std::vector<TextRange> SentenceSegmenter::ranges(const QString& text) {
    std::vector<TextRange> result;
    if (text.isEmpty()) return result;
    // The iterator reads the QString's own UTF-16 buffer in place: no copy per block.
    UErrorCode status = U_ZERO_ERROR;
    UText buffer = UTEXT_INITIALIZER;
    UText* utext = utext_openUChars(&buffer, reinterpret_cast<const UChar*>(text.utf16()),
                                    text.size(), &status);
    if (iterator && U_SUCCESS(status)) ubrk_setUText(iterator, utext, &status);
    if (!iterator || U_FAILURE(status)) {
        // Without ICU's rules the whole text is one sentence.
        utext_close(utext);
        result.push_back({0, text.size()});
        return result;
    }
    qsizetype start = ubrk_first(iterator);
    for (qsizetype end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
        result.push_back({start, end - start});
        start = end;
    }
    utext_close(utext);
    return result;
}

} // namespace lumera
