/*
 * Scans HTML text once, tag by tag, and cuts out the tags that would open below a given number of
 * open elements, without building a tree. Each tag goes through a step that opens or closes an
 * entry on an estimated stack, and an entry remembers whether its opening tag was cut so that its
 * end tag is cut as well. Kept text is copied lazily: the output grows only when a range is
 * dropped, and the rest is appended at the end. If nothing was dropped, the result is none and no
 * copy is made.
 */
#include "Import/HTMLImporter.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace lumera {

namespace HTMLImporter {

namespace {

// An estimate of the parser's stack of open elements, made from the tags alone: close tags
// pop to their element, void elements never open, and the commonest implied ends (paragraphs,
// items, cells, rows, links, headings) are applied. It errs on the shallow side.

constexpr std::array<std::string_view, 18> voidTags{
    "area",  "base", "basefont", "bgsound", "br",   "col",  "embed", "frame",  "hr",
    "image", "img",  "input",    "keygen",  "link", "meta", "param", "source", "track"};
// Elements whose content is raw text up to their own end tag.
constexpr std::array<std::string_view, 8> rawTextTags{"script", "style",  "textarea", "title",
                                                      "xmp",    "iframe", "noembed",  "noframes"};
// Elements the walk removes with everything inside them, so a deep one may go whole.
constexpr std::array<std::string_view, 11> removedTags{"script",   "style",  "noscript", "template",
                                                       "svg",      "button", "input",    "select",
                                                       "textarea", "iframe", "canvas"};

template <size_t N> bool among(const std::array<std::string_view, N>& list, std::string_view tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

struct Tag {
    std::string name;
    size_t end = 0; // just past the ">", or the text's end
    bool selfClosing = false;
};

// The tag whose name starts at `at`; its attributes are skipped with their quotes honoured.
Tag readTag(std::string_view html, size_t at) {
    // Reads up to the first white space, "/" or ">" as the name, in lower case, so "<BR/>" gives
    // "br". A tag that is never finished ends at the end of the text, which also ends the scan.
    Tag tag;
    size_t i = at;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '/' && html[i] != '>')
        tag.name += lower(html[i++]);
    while (i < html.size()) {
        const char c = html[i];
        if (c == '>') {
            tag.selfClosing = html[i - 1] == '/';
            tag.end = i + 1;
            return tag;
        }
        if (c == '=') {
            ++i;
            while (i < html.size() && isSpace(html[i]))
                ++i;
            // A quoted value is jumped over whole, because a ">" inside it does not end the tag:
            // in <a title="x>y"> the tag ends at the second ">". An unclosed quote runs to the end
            // of the text.
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const size_t close = html.find(html[i], i + 1);
                i = close == std::string_view::npos ? html.size() : close + 1;
            }
            continue;
        }
        ++i;
    }
    tag.end = html.size();
    return tag;
}

// Where the raw text of `name` ends: at its "</name", or the text's end.
size_t rawTextEnd(std::string_view html, size_t from, std::string_view name) {
    for (size_t at = html.find("</", from); at != std::string_view::npos;
         at = html.find("</", at + 2)) {
        // Too little text is left for the name here, and later matches would have even less, so
        // the search stops. This also keeps the comparison below inside the text.
        if (at + 2 + name.size() > html.size()) break;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = lower(html[at + 2 + k]) == name[k];
        if (same) return at;
    }
    return html.size();
}

constexpr size_t scopeReach = 512;

struct Open {
    std::string name;
    bool dropped = false;  // its tags are left out of the text
    bool removing = false; // and its content too
};

// One pass over one text, which must outlive this object because only a view is held. Two tallies
// mirror the stack: `counts_` holds the number of open entries per name and `removing_` the number
// of open entries whose content is cut. The stack must therefore change through push and popTo
// alone, or isOpen and the text removal go wrong.
class Estimate {
public:
    Estimate(std::string_view html, int deepest) : html_(html), deepest_(size_t(deepest)) {}

    std::optional<std::string> limited() {
        size_t i = 0;
        while (i < html_.size()) {
            const size_t lt = html_.find('<', i);
            if (lt == std::string_view::npos || lt + 1 >= html_.size()) break;
            // Text between two tags is cut here while an element with removed content is open;
            // step deals with the tags themselves.
            if (removing_ > 0) drop(i, lt);
            i = step(lt);
        }
        if (removing_ > 0) drop(i, html_.size());
        if (!changed_) return std::nullopt;
        out_.append(html_.substr(copied_));
        // The output is moved out, so this can be called once per object.
        return std::move(out_);
    }

private:
    // Handles the markup at `lt`; gives the position to go on from.
    size_t step(size_t lt) {
        const char next = html_[lt + 1];
        // Comments are tested before other "<!" markup because they may hold ">" and tags: in
        // "<!-- a > <div> -->" the div must not count as open.
        if (html_.substr(lt, 4) == "<!--") {
            const size_t close = html_.find("-->", lt + 4);
            return close == std::string_view::npos ? html_.size() : close + 3;
        }
        if (next == '!' || next == '?') {
            const size_t close = html_.find('>', lt);
            return close == std::string_view::npos ? html_.size() : close + 1;
        }
        if (next == '/' && lt + 2 < html_.size() && isLetter(html_[lt + 2])) {
            const Tag tag = readTag(html_, lt + 2);
            close(tag.name, lt, tag.end);
            return tag.end;
        }
        // A "<" with no letter after it, as in "a < b", is plain text. Going on one character
        // later guarantees that the scan advances.
        if (!isLetter(next)) return lt + 1;
        const Tag tag = readTag(html_, lt + 1);
        return open(tag, lt);
    }

    // Replaces the source range [from, to) by `instead`. `copied_` is the end of the source
    // already copied or dropped, so ranges must come in ascending order, and one starting before
    // it is ignored. For "ab<b>cd", dropping 2 to 5 puts out "ab" and sets `copied_` to 5; "cd"
    // follows with a later drop or at the end.
    void drop(size_t from, size_t to, std::string_view instead = {}) {
        if (from < copied_ || to <= from) return;
        out_.append(html_.substr(copied_, from - copied_));
        out_.append(instead);
        copied_ = to;
        changed_ = true;
    }

    bool isOpen(const std::string& name) const {
        const auto it = counts_.find(name);
        return it != counts_.end() && it->second > 0;
    }

    std::optional<size_t> find(const std::string& name) const {
        if (!isOpen(name)) return std::nullopt;
        for (size_t k = stack_.size(); k-- > 0;)
            if (stack_[k].name == name) return k;
        return std::nullopt;
    }

    // The nearest open element named `name` above any of the barriers, or none. The search
    // gives up after `scopeReach` elements, so that a deep stack is not searched per tag.
    std::optional<size_t> inScope(std::initializer_list<std::string_view> names,
                                  std::initializer_list<std::string_view> barriers) const {
        if (std::none_of(names.begin(), names.end(),
                         [&](std::string_view name) { return isOpen(std::string(name)); }))
            return std::nullopt;
        const size_t last = stack_.size() > scopeReach ? stack_.size() - scopeReach : 0;
        for (size_t k = stack_.size(); k-- > last;) {
            const std::string& open = stack_[k].name;
            if (std::find(names.begin(), names.end(), open) != names.end()) return k;
            if (std::find(barriers.begin(), barriers.end(), open) != barriers.end()) break;
        }
        return std::nullopt;
    }

    void push(const std::string& name, bool dropped, bool removing = false) {
        stack_.push_back({name, dropped, removing});
        ++counts_[name];
        if (removing) ++removing_;
    }

    // Pops the entry at k and everything above it, as an end tag closes the unclosed elements
    // inside its own. None does nothing, so search results can be passed in directly.
    void popTo(std::optional<size_t> k) {
        if (!k) return;
        while (stack_.size() > *k) {
            --counts_[stack_.back().name];
            if (stack_.back().removing) --removing_;
            stack_.pop_back();
        }
    }

    // An end tag without an open element changes nothing and stays in the text. The drop must come
    // before the pop, which destroys the entry that holds the flag.
    void close(const std::string& name, size_t from, size_t to) {
        const auto k = find(name);
        if (!k) return;
        if (stack_[*k].dropped) drop(from, to);
        popTo(k);
    }

    // Pops what the new tag ends without an end tag. In "<ul><li>a<li>b" the second "li" pops the
    // first, so a long list does not look like deep nesting; an inner "ul" is a barrier that keeps
    // the outer "li" open.
    void implyEnds(const std::string& name) {
        if (name == "li")
            popTo(inScope({"li"}, {"ul", "ol", "menu", "table", "td", "th"}));
        else if (name == "dt" || name == "dd")
            popTo(inScope({"dt", "dd"}, {"dl", "table", "td", "th"}));
        else if (name == "td" || name == "th")
            popTo(inScope({"td", "th"}, {"tr", "table"}));
        else if (name == "tr")
            popTo(inScope({"tr"}, {"table"}));
        else if (name == "tbody" || name == "thead" || name == "tfoot")
            popTo(inScope({"tbody", "thead", "tfoot"}, {"table"}));
        else if (name == "a" || name == "option" || name == "button" || name == "nobr")
            popTo(find(name));
        if (isBlockTag(name) && name != "br" && name != "hr")
            popTo(inScope({"p"}, {"html", "table", "td", "th", "caption", "button", "object",
                                  "marquee", "applet", "template"}));
        const bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        // A heading ends another heading only when that one is the innermost open element.
        if (heading && !stack_.empty()) {
            const std::string& top = stack_.back().name;
            if (top.size() == 2 && top[0] == 'h' && top[1] >= '1' && top[1] <= '6')
                popTo(stack_.size() - 1);
        }
    }

    size_t open(const Tag& tag, size_t lt) {
        if (among(voidTags, tag.name)) {
            if (removing_ > 0) drop(lt, tag.end);
            return tag.end;
        }
        // A trailing slash closes an element only inside SVG or MathML. Elsewhere HTML ignores it,
        // so "<div/>" counts as open.
        const bool foreign = isOpen("svg") || isOpen("math");
        if (tag.selfClosing && foreign) return tag.end;
        implyEnds(tag.name);
        // Measured after the implied ends, so that an element about to be replaced does not count
        // against its successor.
        const bool deep = stack_.size() >= deepest_;
        if (among(rawTextTags, tag.name) || tag.name == "plaintext") {
            const size_t end =
                tag.name == "plaintext" ? html_.size() : rawTextEnd(html_, tag.end, tag.name);
            if (!deep) return end; // its end tag is read next, as a close
            // Raw text that is to vanish goes in one range, from its opening tag through its end
            // tag; without an end tag, to the end of the text. Nothing is pushed, since no close
            // is left to read.
            if (among(removedTags, tag.name) || removing_ > 0) {
                drop(lt, readTag(html_, std::min(end + 2, html_.size())).end);
            } else {
                // Text that stays loses its raw-text element, so it is escaped, or a "<" in it
                // would be read as markup. The entry is pushed so that the end tag, read next, is
                // dropped too.
                drop(lt, end, escaped(html_.substr(tag.end, end - tag.end)));
                push(tag.name, true);
            }
            return copied_;
        }
        // Content is removed only for deep elements; a shallow one of the same name keeps its tags
        // and content here.
        push(tag.name, deep, deep && among(removedTags, tag.name));
        if (deep) drop(lt, tag.end);
        return tag.end;
    }

    static std::string escaped(std::string_view text) {
        std::string out;
        for (char c : text) {
            if (c == '<')
                out += "&lt;";
            else if (c == '&')
                out += "&amp;";
            else
                out += c;
        }
        return out;
    }

    std::string_view html_;
    size_t deepest_;
    std::vector<Open> stack_;
    std::unordered_map<std::string, int> counts_; // open elements by name
    int removing_ = 0;                            // open elements whose content goes
    std::string out_;
    size_t copied_ = 0;
    bool changed_ = false;
};

} // namespace

// With `deepest` 2, "<div><p><b>x</b></p></div>" becomes "<div><p>x</p></div>": two elements are
// open when "b" comes, so its tags go and its text stays.
std::optional<std::string> limitNesting(std::string_view html, int deepest) {
    return Estimate(html, deepest).limited();
}

} // namespace HTMLImporter

} // namespace lumera
