/*
 * Joins all case-folded titles into one run of bytes and finds those containing a text. One
 * holding scans the whole run, the other just the titles it is given. The text must come already
 * folded, as neither folds it, and results are positions in the constructor's list.
 */
#include "hub/PaletteTitles.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace lumera {

PaletteTitles::PaletteTitles(const std::vector<QString>& titles) : words_(titles) {
    starts_.reserve(titles.size() + 1);
    // The leading 0 makes one more start than titles: lengths 2 and 3 give 0, 2, 5.
    starts_.push_back(0);
    for (const QString& title : titles) {
        const QByteArray folded = title.toCaseFolded().toUtf8();
        folded_.append(folded.constData(), std::size_t(folded.size()));
        starts_.push_back(std::uint32_t(folded_.size()));
    }
}

// A text is held where its bytes stand: UTF-8 begins no character inside another.
std::vector<std::size_t> PaletteTitles::holding(QStringView folded) const {
    std::vector<std::size_t> found;
    if (folded.isEmpty()) {
        found.resize(size());
        for (std::size_t at = 0; at < found.size(); ++at) found[at] = at;
        return found;
    }
    const QByteArray wanted = folded.toUtf8();
    const std::size_t length = std::size_t(wanted.size());
    const char* begin = folded_.data();
    const char* end = begin + folded_.size();
    const char* from = begin;
    while (std::size_t(end - from) >= length) {
        const void* hit = ::memmem(from, std::size_t(end - from), wanted.constData(), length);
        if (!hit) break;
        const std::size_t offset = std::size_t(static_cast<const char*>(hit) - begin);
        // Takes the last title starting at or before the hit: with starts 0, 2, 5, offset 2 is
        // title 1.
        const std::size_t at = std::size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
        // A hit across the end of a title joins two titles: no match of either.
        if (offset + length <= starts_[at + 1]) {
            found.push_back(at);
            // Going on at the next title lists each title once, in order.
            from = begin + starts_[at + 1];
        } else {
            // Moves one byte, since a true match may overlap the joined one: for "aa" in "xa" and
            // "aab", the hit at 1 fails and the one at 2 counts.
            from = static_cast<const char*>(hit) + 1;
        }
    }
    return found;
}

std::vector<std::size_t> PaletteTitles::holding(QStringView folded, const std::vector<std::size_t>& among) const {
    std::vector<std::size_t> found;
    const QByteArray wanted = folded.toUtf8();
    const std::size_t length = std::size_t(wanted.size());
    // Results follow the order of among, and numbers past the last title are skipped.
    for (std::size_t at : among) {
        if (at >= size()) continue;
        const std::size_t span = starts_[at + 1] - starts_[at];
        if (length == 0 || (span >= length && ::memmem(folded_.data() + starts_[at], span, wanted.constData(), length)))
            found.push_back(at);
    }
    return found;
}

} // namespace lumera
