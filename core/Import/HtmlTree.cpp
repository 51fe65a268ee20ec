/*
 * Parses HTML with Gumbo and copies the result into a tree of nodes that own their strings and
 * children, so the tree keeps nothing of the parser's memory. That memory comes from an arena
 * local to the parse; the copy works off an explicit stack, appends each kept child to its copied
 * parent, then hands the finished source node back to the arena. Parents own children through
 * unique pointers, while the raw parent pointer is set on append and cleared on removal. Copying,
 * text gathering and destruction use stacks of their own, so nesting depth costs heap and not call
 * stack.
 */
#include "Import/HtmlTree.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <gumbo.h>
#include <utility>

namespace lumera {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Changes ASCII letters only: 'A' (65) becomes 'a' (97), while bytes above 127, such as those of
// UTF-8 sequences, pass through whatever the locale.
std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
    return text;
}

// Gumbo frees its tree recursively, which deep markup would overflow; every block it asks
// for comes from here instead and what is still held is released in one sweep after the
// copy. What the parser lets go on the way (grown buffers, finished tokens) goes at once:
// kept to the end, it had the import hold half as much again as the parse itself. Each block
// carries the links of a list of the blocks held, in a header that keeps malloc's alignment.
struct ArenaBlock {
    ArenaBlock* previous;
    ArenaBlock* next;
};
static_assert(sizeof(ArenaBlock) % alignof(std::max_align_t) == 0);

struct Arena {
    // Newest block first. The head's `previous` is null, which is how arenaRelease knows to move
    // the head and not a neighbour's link.
    ArenaBlock* held = nullptr;
    ~Arena() {
        while (held) {
            ArenaBlock* next = held->next;
            std::free(held);
            held = next;
        }
    }
};

void* arenaAllocate(void* userData, size_t size) {
    auto* arena = static_cast<Arena*>(userData);
    auto* block = static_cast<ArenaBlock*>(std::malloc(sizeof(ArenaBlock) + size));
    // Gumbo never gets a null block from here: running out of memory ends the process.
    if (block == nullptr) std::abort();
    block->previous = nullptr;
    block->next = arena->held;
    if (arena->held) arena->held->previous = block;
    arena->held = block;
    // The caller's memory starts right after the header. arenaRelease steps back by one header to
    // find the links, so it may be given only null or a pointer that came from here.
    return block + 1;
}

void arenaRelease(void* userData, void* pointer) {
    if (pointer == nullptr) return;
    auto* arena = static_cast<Arena*>(userData);
    ArenaBlock* block = static_cast<ArenaBlock*>(pointer) - 1;
    if (block->previous)
        block->previous->next = block->next;
    else
        arena->held = block->next;
    if (block->next) block->next->previous = block->previous;
    std::free(block);
}

std::string tagOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    // A tag Gumbo has no number for, such as a custom element, is cut from the source: <My-Tag
    // id=x> is narrowed to My-Tag and becomes "my-tag". The piece points into the parsed text,
    // which must still be alive.
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return lowerCased(std::string(name.data, name.length));
}

std::unique_ptr<HtmlNode> copyShallow(const GumboNode& node) {
    switch (node.type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        auto element = HtmlNode::makeElement(tagOf(node.v.element));
        const GumboVector& attributes = node.v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
            // Gumbo gives some SVG attribute names mixed case, so they are lowered here: viewBox
            // is stored as viewbox.
            element->setAttribute(lowerCased(attribute->name), attribute->value);
        }
        return element;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        return HtmlNode::makeText(node.v.text.text);
    default:
        return nullptr; // comments, the document node, templates' own kind: not kept
    }
}

// Gives back what a copied node holds, as gumbo's own release of a node would, once its
// children are on the copy's stack: the page is never held twice over, gumbo's tree and ours.
void releaseCopied(Arena& arena, GumboNode* node) {
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        GumboVector& attributes = node->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            auto* attribute = static_cast<GumboAttribute*>(attributes.data[i]);
            arenaRelease(&arena, const_cast<char*>(attribute->name));
            arenaRelease(&arena, const_cast<char*>(attribute->value));
            arenaRelease(&arena, attribute);
        }
        // The array goes after the loop, which reads its entries from it.
        arenaRelease(&arena, attributes.data);
        arenaRelease(&arena, node->v.element.children.data);
        break;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        arenaRelease(&arena, const_cast<char*>(node->v.text.text));
        break;
    default:
        return; // the document node stays for the sweep
    }
    arenaRelease(&arena, node);
}

// Null means a node that cannot have children, such as text; an element without any gives a vector
// of length 0.
const GumboVector* childrenOf(const GumboNode& node) {
    if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE)
        return &node.v.element.children;
    if (node.type == GUMBO_NODE_DOCUMENT) return &node.v.document.children;
    return nullptr;
}

} // namespace

std::unique_ptr<HtmlNode> HtmlNode::makeElement(std::string tag) {
    std::unique_ptr<HtmlNode> node(new HtmlNode(Kind::element));
    node->tag_ = lowerCased(std::move(tag));
    return node;
}

std::unique_ptr<HtmlNode> HtmlNode::makeText(std::string text) {
    std::unique_ptr<HtmlNode> node(new HtmlNode(Kind::text));
    node->text_ = std::move(text);
    return node;
}

HtmlNode::~HtmlNode() {
    // Unlinks descendants level by level so a deep tree is freed without deep recursion.
    std::vector<std::unique_ptr<HtmlNode>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<HtmlNode> node = std::move(pending.back());
        pending.pop_back();
        // With its children moved to `pending`, `node` has an empty list when its own destructor
        // runs at the end of this pass, so that destructor has nothing to descend into.
        for (auto& child : node->children_)
            pending.push_back(std::move(child));
        node->children_.clear();
    }
}

// Names are compared byte for byte, so a query must be lower case to meet what the parse stored.
// An attribute present with an empty value looks the same as an absent one here; hasAttribute
// tells them apart.
std::string HtmlNode::attribute(std::string_view name) const {
    for (const auto& [key, value] : attributes_)
        if (key == name) return value;
    return {};
}

bool HtmlNode::hasAttribute(std::string_view name) const {
    return std::any_of(attributes_.begin(), attributes_.end(),
                       [&](const auto& attribute) { return attribute.first == name; });
}

// Keeps names unique: a known name has its value replaced in place, a new one goes to the end.
void HtmlNode::setAttribute(std::string name, std::string value) {
    for (auto& attribute : attributes_)
        if (attribute.first == name) {
            attribute.second = std::move(value);
            return;
        }
    attributes_.emplace_back(std::move(name), std::move(value));
}

std::vector<std::string> HtmlNode::classNames() const {
    std::vector<std::string> names;
    std::string current;
    // The added space ends the last name: "a  b" gives "a" and "b", and the empty stretch between
    // two spaces gives no name.
    for (char c : attribute("class") + ' ') {
        if (!isSpace(c)) {
            current += c;
        } else if (!current.empty()) {
            names.push_back(std::move(current));
            current.clear();
        }
    }
    return names;
}

std::string HtmlNode::text() const {
    std::string result;
    // White space is only noted, then written before the next visible character, which drops it at
    // the end; an empty result drops it at the start. The flag lives across nodes: "a " followed
    // by " b" gives "a b", while "a" and "b" in neighbouring elements give "ab".
    bool pendingSpace = false;
    std::vector<const HtmlNode*> stack{this};
    while (!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        for (char c : node->text_) {
            if (isSpace(c)) {
                pendingSpace = !result.empty();
                continue;
            }
            if (pendingSpace) result += ' ';
            pendingSpace = false;
            result += c;
        }
        // Pushed last to first, so the first child is popped first and text comes out in document
        // order.
        for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    return result;
}

std::vector<HtmlNode*> HtmlNode::childNodes() const {
    std::vector<HtmlNode*> nodes;
    for (const auto& child : children_)
        nodes.push_back(child.get());
    return nodes;
}

std::vector<HtmlNode*> HtmlNode::childElements() const {
    std::vector<HtmlNode*> nodes;
    for (const auto& child : children_)
        if (child->isElement()) nodes.push_back(child.get());
    return nodes;
}

// Takes ownership of `child`, which must not be null. The returned pointer stays good when the
// list grows, since only the unique pointers move; the stack in HtmlTree::parse relies on this.
HtmlNode* HtmlNode::append(std::unique_ptr<HtmlNode> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

void HtmlNode::appendText(std::string text) {
    append(makeText(std::move(text)));
}

void HtmlNode::removeAllChildren() {
    // The list is emptied before any child is destroyed; the children go when `removed` leaves
    // scope.
    auto removed = std::move(children_);
    children_.clear();
}

std::unique_ptr<HtmlNode> HtmlNode::remove() {
    if (parent_ == nullptr) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& sibling) { return sibling.get() == this; });
    // Ownership is moved out before the erase, which would otherwise destroy this node while its
    // own method runs. A caller that drops the result frees the node.
    std::unique_ptr<HtmlNode> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

HtmlTree HtmlTree::parse(std::string_view html) {
    // Its destructor frees whatever Gumbo still holds on return, so Gumbo's own destroy call is
    // not used. The returned tree has copies of every string it needs.
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = arenaAllocate;
    options.deallocator = arenaRelease;
    options.userdata = &arena;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());

    HtmlTree tree;
    tree.document_ = HtmlNode::makeElement("#document");
    // Explicit stack of (source, copy) pairs: the copy must not recurse either.
    std::vector<std::pair<const GumboNode*, HtmlNode*>> stack{
        {output->document, tree.document_.get()}};
    while (!stack.empty()) {
        auto [source, target] = stack.back();
        stack.pop_back();
        if (const GumboVector* children = childrenOf(*source)) {
            std::vector<std::pair<const GumboNode*, HtmlNode*>> added;
            for (unsigned i = 0; i < children->length; ++i) {
                auto* child = static_cast<const GumboNode*>(children->data[i]);
                if (auto copy = copyShallow(*child))
                    added.emplace_back(child, target->append(std::move(copy)));
            }
            // Added in reverse so the first child is taken next. Sibling order in the copy does
            // not depend on this: append has already set it.
            stack.insert(stack.end(), added.rbegin(), added.rend());
        }
        // Only now may the node go: the loop above reads its children array. Children that were
        // not copied, such as comments, are not on the stack and wait for the arena's sweep.
        releaseCopied(arena, const_cast<GumboNode*>(source));
    }
    return tree;
}

// Looks only for a body directly inside a top-level html element, so a frameset page gives null.
HtmlNode* HtmlTree::body() const {
    for (HtmlNode* html : document_->childElements()) {
        if (html->tagName() != "html") continue;
        for (HtmlNode* child : html->childElements())
            if (child->tagName() == "body") return child;
    }
    return nullptr;
}

} // namespace lumera
