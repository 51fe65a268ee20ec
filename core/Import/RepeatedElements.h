#pragma once

#include "Import/XmlPull.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace lumera {

// What was made of the last few elements read whole, by their exact text. A body written by
// a word processor repeats the same few properties elements on thousands of runs: a repeat is
// passed over by comparing its bytes, and what the first one made is given again.
// The texts point into the reader's bytes: one cache serves one reader.
template <class Value, std::size_t capacity = 8> class RepeatedElements {
public:
    // At an element's start token: what an earlier element of the very same text made, the
    // reader moved past its end; otherwise what `read` makes of it, reading it to its end.
    template <class Read> Value get(XmlPull& xml, Read read) {
        for (std::size_t i = 0; i < used_; ++i)
            if (xml.skipRepeat(kept_[i].text)) return kept_[i].value;
        const std::size_t start = xml.tagStart();
        Value made = read();
        kept_[next_] = {xml.bytes().substr(start, xml.offset() - start), made};
        next_ = (next_ + 1) % capacity;
        if (used_ < capacity) ++used_;
        return made;
    }

private:
    struct Kept {
        std::string_view text;
        Value value;
    };
    std::array<Kept, capacity> kept_;
    std::size_t used_ = 0;
    std::size_t next_ = 0;
};

} // namespace lumera
