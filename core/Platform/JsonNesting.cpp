/*
 * Scans the text once, counting brackets open outside strings, and stops at the first that takes
 * the depth past the limit.
 */
#include "Platform/JsonNesting.h"

namespace lumera::JsonNesting {

bool exceeds(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace lumera::JsonNesting
