#pragma once

#include "Library/Search/TitleSearch.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <vector>

namespace lumera {

// The library's titles as the palette searches them: the index that ranks titles by their
// words, and every title case-folded, end to end in one buffer of UTF-8, for a look for the
// text anywhere in them that reads memory in order at the speed of the C library's search
// for bytes. Made from a copy of the titles, so a worker can make it while the palette opens.
class PaletteTitles {
public:
    explicit PaletteTitles(const std::vector<QString>& titles);

    std::size_t size() const { return starts_.size() - 1; }
    const TitleSearch& words() const { return words_; }
    // The titles whose folded text holds `folded`, in list order: of all, or of `among` only.
    std::vector<std::size_t> holding(QStringView folded) const;
    std::vector<std::size_t> holding(QStringView folded, const std::vector<std::size_t>& among) const;

private:
    TitleSearch words_;
    std::string folded_;
    std::vector<std::uint32_t> starts_; // title t spans bytes starts_[t] to starts_[t + 1]
};

} // namespace lumera
