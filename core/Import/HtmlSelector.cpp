/*
 * Parses comma-separated tag names and finds or removes the matching elements of a tree. Every
 * search runs over the same walk in document order, whose visitor decides when to stop. That walk
 * keeps its own stack instead of recursing, so deep trees do not use up the call stack. A list
 * with one malformed name is invalid as a whole and matches nothing.
 */
#include "Import/HtmlSelector.h"

#include "Import/HtmlTree.h"

#include <algorithm>

namespace lumera {

namespace {

bool isSelectorSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isTagCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && isSelectorSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSelectorSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

HtmlSelector::HtmlSelector(std::string_view text) {
    size_t start = 0;
    // The "<=" gives empty text or a trailing comma one more round, where the empty name makes the
    // selector invalid.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string tag = trimmed(text.substr(start, comma - start));
        // Anything beyond plain names rejects the whole list, so "p, a.b" does not fall back to
        // "p".
        if (tag.empty() || !std::all_of(tag.begin(), tag.end(), isTagCharacter)) {
            tags_.clear();
            return;
        }
        std::transform(tag.begin(), tag.end(), tag.begin(),
                       [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        tags_.push_back(std::move(tag));
        start = comma + 1;
    }
    valid_ = true;
}

// Selector names were lowered when parsed and the comparison is exact, so tag names in the tree
// must be lower case to match.
bool HtmlSelector::matches(const HtmlNode& node) const {
    return valid_ && node.isElement() &&
           std::find(tags_.begin(), tags_.end(), node.tagName()) != tags_.end();
}

namespace {

// Visits root and the elements below it in document order until `visit` returns false.
template <class Visit> void eachElement(HtmlNode& root, Visit visit) {
    std::vector<HtmlNode*> stack{&root};
    while (!stack.empty()) {
        HtmlNode* node = stack.back();
        stack.pop_back();
        if (!visit(*node)) return;
        // Read after the visit, so a visitor may remove children of the node it is given, but not
        // nodes already waiting on the stack. Pushing in reverse makes the first child come off
        // first.
        const auto& children = node->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->isElement()) stack.push_back(it->get());
    }
}

} // namespace

// The root itself can be among the results. The pointers refer to nodes the tree owns and last
// only as long as those do.
std::vector<HtmlNode*> selectAll(HtmlNode& root, const HtmlSelector& selector) {
    std::vector<HtmlNode*> found;
    if (!selector.isValid()) return found;
    eachElement(root, [&](HtmlNode& node) {
        if (selector.matches(node)) found.push_back(&node);
        return true;
    });
    return found;
}

HtmlNode* selectFirst(HtmlNode& root, const HtmlSelector& selector) {
    HtmlNode* found = nullptr;
    if (!selector.isValid()) return found;
    eachElement(root, [&](HtmlNode& node) {
        if (selector.matches(node)) found = &node;
        // Returning false on the first match ends the walk.
        return found == nullptr;
    });
    return found;
}

void removeAll(HtmlNode& root, const HtmlSelector& selector) {
    if (!selector.isValid()) return;
    // Children are filtered before the walk goes into them, so nothing removed is visited.
    eachElement(root, [&](HtmlNode& node) {
        // Only children are tested, so the root stays even if it matches.
        node.removeChildrenIf([&](const HtmlNode& child) { return selector.matches(child); });
        return true;
    });
}

std::vector<HtmlNode*> selectAll(HtmlNode& root, std::string_view selector) {
    return selectAll(root, HtmlSelector(selector));
}

} // namespace lumera
