#include "hub/PaletteTitles.h"

#include <algorithm>
#include <functional>

namespace lumera {

PaletteTitles::PaletteTitles(const std::vector<QString>& titles) : words_(titles) {
    starts_.reserve(titles.size() + 1);
    starts_.push_back(0);
    for (const QString& title : titles) {
        const QString folded = title.toCaseFolded();
        folded_.append(reinterpret_cast<const char16_t*>(folded.utf16()), std::size_t(folded.size()));
        starts_.push_back(std::uint32_t(folded_.size()));
    }
}

QStringView PaletteTitles::title(std::size_t at) const {
    return QStringView(folded_.data() + starts_[at], qsizetype(starts_[at + 1] - starts_[at]));
}

std::vector<std::size_t> PaletteTitles::holding(QStringView folded) const {
    std::vector<std::size_t> found;
    if (folded.isEmpty()) {
        found.resize(size());
        for (std::size_t at = 0; at < found.size(); ++at) found[at] = at;
        return found;
    }
    const char16_t* wanted = reinterpret_cast<const char16_t*>(folded.utf16());
    const std::boyer_moore_horspool_searcher searcher(wanted, wanted + folded.size());
    const char16_t* begin = folded_.data();
    const char16_t* end = begin + folded_.size();
    const char16_t* from = begin;
    while (from < end) {
        const char16_t* hit = std::search(from, end, searcher);
        if (hit == end) break;
        const std::size_t offset = std::size_t(hit - begin);
        const std::size_t at = std::size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
        // A hit across the end of a title joins two titles: no match of either.
        if (offset + std::size_t(folded.size()) <= starts_[at + 1]) {
            found.push_back(at);
            from = begin + starts_[at + 1];
        } else {
            from = hit + 1;
        }
    }
    return found;
}

std::vector<std::size_t> PaletteTitles::holding(QStringView folded, const std::vector<std::size_t>& among) const {
    std::vector<std::size_t> found;
    for (std::size_t at : among)
        if (at < size() && title(at).contains(folded)) found.push_back(at);
    return found;
}

} // namespace lumera
