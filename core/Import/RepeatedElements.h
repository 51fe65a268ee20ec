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
        // Runs repeat their properties in a cycle: the element after the last one found is
        // looked at first.
        for (std::size_t tried = 0, i = found_ + 1; tried < used_; ++tried, ++i) {
            if (i >= used_) i = 0;
            if (xml.skipRepeat(kept_[i].text)) {
                found_ = i;
                return kept_[i].value;
            }
        }
        const std::size_t start = xml.tagStart();
        Value made = read();
        kept_[next_] = {xml.bytes().substr(start, xml.offset() - start), made};
        found_ = next_;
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
    std::size_t next_ = 0;  // the slot written next
    std::size_t found_ = 0; // the slot given last
};

} // namespace lumera
