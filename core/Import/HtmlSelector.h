#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumera {

class HtmlNode;

// A selector list of tag names ("script, style, img"): the only form the importer queries.
// Anything else is not understood and matches nothing.
class HtmlSelector {
public:
    explicit HtmlSelector(std::string_view text);

    bool isValid() const { return valid_; }
    bool matches(const HtmlNode& node) const;

private:
    std::vector<std::string> tags_;
    bool valid_ = false;
};

// The elements matching the selector within root, root included, in document order.
std::vector<HtmlNode*> selectAll(HtmlNode& root, const HtmlSelector& selector);
std::vector<HtmlNode*> selectAll(HtmlNode& root, std::string_view selector);
// The first of them, or null.
HtmlNode* selectFirst(HtmlNode& root, const HtmlSelector& selector);
// Removes the matching elements below root, each with everything inside it; root stays.
void removeAll(HtmlNode& root, const HtmlSelector& selector);

} // namespace lumera
