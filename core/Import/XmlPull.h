#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumera {

// A one-pass reader over a whole XML part in memory, in UTF-8: tokens are pulled one at a time
// and nothing is kept but the open elements' names, so a large part is read without building a
// tree. It accepts and refuses what the tree parser of the other Office parts does, and gives
// the same text: character references and the five named entities decoded, line ends as "\n",
// whitespace in attribute values as spaces, and whitespace-only text kept only where it is an
// element's one child. No DOCTYPE is read, so no entity is ever expanded and nothing is fetched.
class XmlPull {
public:
    enum class Token { start, end, text, done };

    // Thrown for text that is no well-formed XML; nothing read before it is to be trusted.
    struct Malformed : std::runtime_error {
        Malformed() : std::runtime_error("malformed XML") {}
    };

    // The bytes must outlive the reader; a NUL ends them, as it ends the tree parser's input.
    explicit XmlPull(std::string_view bytes);
    // The current token's attributes may point into the reader itself.
    XmlPull(const XmlPull&) = delete;
    XmlPull& operator=(const XmlPull&) = delete;

    // The next token. An empty element gives a start and then an end. Throws Malformed.
    Token next();

    // Of the current start or end token: the name as written, and without its prefix.
    std::string_view name() const { return name_; }
    std::string_view localName() const { return local_; }
    // Whether the local name is `lowerName`, ignoring ASCII case. Readers ask it of every
    // element several times over, so it is inline.
    bool is(std::string_view lowerName) const {
        if (local_.size() != lowerName.size()) return false;
        for (std::size_t i = 0; i < lowerName.size(); ++i) {
            const char c = local_[i];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lowerName[i]) return false;
        }
        return true;
    }

    // Of the current start token: the first attribute named `lowerName` bare or after a
    // prefix, ignoring ASCII case, decoded; valid until the next call to the reader.
    std::optional<std::string_view> attribute(std::string_view lowerName);

    // Of the current text token: the text decoded; valid until the next call to the reader.
    std::string_view text();

    // After a start token: reads on to its end token, reporting nothing between.
    void skipElement();

    // Elements open around the current token, the current start token's own included.
    std::size_t depth() const { return openCount_; }

    // Where the current start token's tag begins in the bytes, and where reading stands:
    // after an element is read to its end token, the two bound its whole text.
    std::size_t tagStart() const { return tagStart_; }
    std::size_t offset() const { return at_; }
    std::string_view bytes() const { return bytes_; }

    // After a start token: when the bytes from its tag on begin with `element`, the whole
    // text of an element this reader has read to its end before, reads past it as if to its
    // end token and gives true. The same bytes read the same way, so a part repeating an
    // element is not tokenised again. Otherwise reads nothing and gives false.
    bool skipRepeat(std::string_view element);

private:
    struct Attribute {
        std::string_view name;
        std::string_view raw;
    };

    Token startTag();
    // A start tag whose very bytes were read before gives what they gave then: a part repeats
    // a few dozen tags over and over. False, reading nothing, when none is kept.
    bool keptStartTag();
    void keepStartTag();
    Token endTag();
    void skipMarkup(); // a comment, processing instruction or DOCTYPE, or throws
    bool cdata();      // a CDATA section: true when it gives a text token
    bool textRun();    // text up to the next tag: true when it is kept as a token

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t tagStart_ = 0;
    struct Open {
        std::string_view name, local;
    };
    // The open elements, innermost last: the first `openCount_` of the buffer. Every start tag
    // opens one, so it is grown by hand rather than pushed onto.
    std::vector<Open> open_;
    std::size_t openCount_ = 0;
    void pushOpen() {
        if (openCount_ == open_.size()) open_.resize(open_.size() * 2);
        open_[openCount_++] = {name_, local_};
    }
    bool closeNext_ = false; // the start token just given was an empty element
    bool childSeen_ = false; // the innermost open element has a child node already
    std::string_view name_, local_;
    // The current start token's attributes: those parsed into `parsed_`, or a kept tag's.
    const Attribute* attributes_ = nullptr;
    std::size_t attributeCount_ = 0;
    std::vector<Attribute> parsed_;
    std::string_view rawText_;
    bool textIsCdata_ = false;
    bool textIsPlain_ = false; // nothing in the text needs decoding
    std::string scratch_;

    // Start tags read whole, by their text from "<" through ">": a few ways for each hash of
    // the bytes after "<". The views point into the bytes, where the same text stood before.
    struct KeptTag {
        static constexpr std::size_t attributes = 6;
        std::string_view text, name, local;
        // The text's first eight bytes, or all of a shorter one: the bytes read at a tag, masked,
        // equal `head` where the text may start there. None do in an unused slot, as every tag
        // starts with "<".
        std::uint64_t head = 0, headMask = ~std::uint64_t(0);
        std::array<Attribute, attributes> attribute;
        std::uint8_t attributeCount = 0;
        bool empty = false;
    };
    static constexpr std::size_t keptSets = 32, keptWays = 4;
    std::array<KeptTag, keptSets * keptWays> keptTags_{};
    std::array<std::uint8_t, keptSets> keptNextWay_{};
    std::size_t keptSet_ = 0; // the set of the start tag being read
};

} // namespace lumera
