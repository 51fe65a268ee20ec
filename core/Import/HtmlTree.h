#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumera {

// One node of a parsed HTML page: an element (lower-case tag, attributes, children) or a
// text node. The tree is ours so the importer can remove and rewrite parts of it freely.
class HtmlNode {
public:
    enum class Kind { element, text };

    static std::unique_ptr<HtmlNode> makeElement(std::string tag);
    static std::unique_ptr<HtmlNode> makeText(std::string text);

    HtmlNode(const HtmlNode&) = delete;
    HtmlNode& operator=(const HtmlNode&) = delete;
    ~HtmlNode();

    Kind kind() const { return kind_; }
    bool isElement() const { return kind_ == Kind::element; }
    bool isText() const { return kind_ == Kind::text; }
    const std::string& tagName() const { return tag_; }
    HtmlNode* parent() const { return parent_; }

    // The value of an attribute; the empty text when absent.
    std::string attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    void setAttribute(std::string name, std::string value);
    std::vector<std::string> classNames() const;

    // A text node's text, character references decoded, white space as written.
    const std::string& wholeText() const { return text_; }
    // All descendant text, every run of white space one space, trimmed at both ends.
    std::string text() const;

    std::vector<HtmlNode*> childNodes() const;
    // The children in place, for walks that must not copy a list per node.
    const std::vector<std::unique_ptr<HtmlNode>>& children() const { return children_; }
    std::vector<HtmlNode*> childElements() const;
    HtmlNode* append(std::unique_ptr<HtmlNode> child);
    void appendText(std::string text);
    void removeAllChildren();
    // Removes, in one pass, every child for which `unwanted` is true.
    template <class Predicate> void removeChildrenIf(Predicate unwanted) {
        std::erase_if(children_, [&](const std::unique_ptr<HtmlNode>& child) {
            return unwanted(static_cast<const HtmlNode&>(*child));
        });
    }
    // Detaches this node (and everything inside it) from its parent; no-op on a root.
    std::unique_ptr<HtmlNode> remove();

private:
    explicit HtmlNode(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string tag_;
    std::string text_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<std::unique_ptr<HtmlNode>> children_;
    HtmlNode* parent_ = nullptr;
};

// A parsed page. Parsing never recurses, so arbitrarily deep markup is safe.
class HtmlTree {
public:
    static HtmlTree parse(std::string_view html);

    HtmlNode& document() { return *document_; }
    // The "body" element, or null when the page has none.
    HtmlNode* body() const;

private:
    std::unique_ptr<HtmlNode> document_;
};

} // namespace lumera
