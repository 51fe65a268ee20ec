#include "Import/XmlPull.h"

#include "Import/OfficePackage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumera {

namespace {

// Character classes, looked up once per byte in the hot loops.
enum XmlCharClass : unsigned char {
    xmlSpace = 1,
    xmlNameStart = 2,
    xmlNameRest = 4,
    xmlTextSpecial = 8,  // needs decoding in text: "&", "\r"
    xmlValueSpecial = 16, // needs decoding in an attribute value: also "\n", "\t"
};

constexpr auto xmlCharClasses = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        unsigned char bits = 0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') bits |= xmlSpace;
        // Bytes past ASCII count as name characters: names are not checked further than this.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80)
            bits |= xmlNameStart | xmlNameRest;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') bits |= xmlNameRest;
        if (c == '&' || c == '\r') bits |= xmlTextSpecial | xmlValueSpecial;
        if (c == '\n' || c == '\t') bits |= xmlValueSpecial;
        table[std::size_t(c)] = bits;
    }
    return table;
}();

bool xmlCharIs(char c, unsigned char bits) {
    return (xmlCharClasses[static_cast<unsigned char>(c)] & bits) != 0;
}

bool isXmlSpace(char c) {
    return xmlCharIs(c, xmlSpace);
}

bool startsXmlName(char c) {
    return xmlCharIs(c, xmlNameStart);
}

bool continuesXmlName(char c) {
    return xmlCharIs(c, xmlNameRest);
}

char foldedXmlChar(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsFoldedXml(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (foldedXmlChar(text[i]) != lowerName[i]) return false;
    return true;
}

// A code point written as UTF-8 whatever its value, as the tree parser writes it: surrogates and
// values past U+10FFFF come out as bytes that decoding later replaces.
void appendCodePoint(std::string& out, std::uint32_t c) {
    const auto byte = [&](std::uint32_t b) { out += char(static_cast<std::uint8_t>(b)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// A reference starting at `at` (on the "&"): its text appended and the position after it, or
// nothing when it is no reference the parser knows, and the "&" stays as written.
std::optional<std::size_t> decodeReference(std::string_view raw, std::size_t at,
                                           std::string& out) {
    const std::string_view rest = raw.substr(at + 1);
    static constexpr std::pair<std::string_view, char> named[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& [name, c] : named)
        if (rest.starts_with(name)) {
            out += c;
            return at + 1 + name.size();
        }
    if (rest.empty() || rest[0] != '#') return std::nullopt;
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    std::size_t i = hex ? 2 : 1;
    if (i >= rest.size() || rest[i] == ';') return std::nullopt;
    std::uint32_t code = 0; // wraps on overflow, as the parser's does
    for (;; ++i) {
        if (i >= rest.size()) return std::nullopt;
        const char c = rest[i];
        if (c >= '0' && c <= '9')
            code = code * (hex ? 16 : 10) + std::uint32_t(c - '0');
        else if (hex && (c | ' ') >= 'a' && (c | ' ') <= 'f')
            code = code * 16 + std::uint32_t((c | ' ') - 'a' + 10);
        else if (c == ';')
            break;
        else
            return std::nullopt;
    }
    appendCodePoint(out, code);
    return at + 1 + i + 1;
}

// Text with references decoded and line ends made "\n"; in an attribute value every whitespace
// character, and "\r\n", becomes one space.
std::string_view decodeXmlText(std::string_view raw, bool attribute, bool references,
                               std::string& out) {
    std::size_t plain = 0;
    if (attribute) {
        while (plain < raw.size() && !xmlCharIs(raw[plain], xmlValueSpecial))
            ++plain;
    } else {
        // Text runs long and its two special bytes are rare: both are looked for sixteen bytes
        // at a time.
#ifdef __SSE2__
        const __m128i ampersand = _mm_set1_epi8('&');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        for (; plain + 16 <= raw.size(); plain += 16) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + plain));
            const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, ampersand),
                                                             _mm_cmpeq_epi8(chunk, carriageReturn)));
            if (found != 0) {
                plain += std::size_t(__builtin_ctz(unsigned(found)));
                break;
            }
        }
        // The last bytes of a long text in one more look, overlapping the one before.
        if (plain + 16 > raw.size() && raw.size() >= 16) {
            const std::size_t last = raw.size() - 16;
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + last));
            const unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(
                                       _mm_cmpeq_epi8(chunk, ampersand),
                                       _mm_cmpeq_epi8(chunk, carriageReturn)))) >>
                                   (plain - last);
            plain = found != 0 ? plain + std::size_t(__builtin_ctz(found)) : raw.size();
        }
#endif
        while (plain < raw.size() && !xmlCharIs(raw[plain], xmlTextSpecial))
            ++plain;
    }
    if (plain == raw.size()) return raw;
    out.assign(raw.substr(0, plain));
    bool endsAtNul = false;
    for (std::size_t i = plain; i < raw.size();) {
        const char c = raw[i];
        if (c == '\r') {
            out += attribute ? ' ' : '\n';
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
        } else if (attribute && (c == '\n' || c == '\t')) {
            out += ' ';
            ++i;
        } else if (c == '&' && references) {
            const std::size_t before = out.size();
            if (const auto after = decodeReference(raw, i, out)) {
                // "&#0;" ends the text there, as the parser's strings end at a NUL.
                if (out.size() == before + 1 && out.back() == '\0') endsAtNul = true;
                i = *after;
            } else {
                out += '&';
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    if (endsAtNul) out.resize(out.find('\0'));
    return out;
}

} // namespace

XmlPull::XmlPull(std::string_view bytes) : bytes_(bytes) {
    if (const void* nul = std::memchr(bytes_.data(), 0, bytes_.size()))
        bytes_ = bytes_.substr(0, std::size_t(static_cast<const char*>(nul) - bytes_.data()));
    if (bytes_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    open_.reserve(64);
    attributes_.reserve(8);
}

std::optional<std::string_view> XmlPull::attribute(std::string_view lowerName) {
    for (const Attribute& each : attributes_) {
        const std::string_view key = each.name;
        const bool matches =
            equalsFoldedXml(key, lowerName) ||
            (key.size() > lowerName.size() && key[key.size() - lowerName.size() - 1] == ':' &&
             equalsFoldedXml(key.substr(key.size() - lowerName.size()), lowerName));
        if (matches) return decodeXmlText(each.raw, true, true, scratch_);
    }
    return std::nullopt;
}

std::string_view XmlPull::text() {
    return decodeXmlText(rawText_, false, !textIsCdata_, scratch_);
}

XmlPull::Token XmlPull::next() {
    if (closeNext_) {
        closeNext_ = false;
        name_ = open_.back().name;
        local_ = open_.back().local;
        open_.pop_back();
        childSeen_ = true;
        attributes_.clear();
        return Token::end;
    }
    for (;;) {
        if (at_ >= bytes_.size()) {
            if (!open_.empty()) throw Malformed();
            return Token::done;
        }
        if (bytes_[at_] != '<') {
            if (textRun()) return Token::text;
            continue;
        }
        if (at_ + 1 >= bytes_.size()) throw Malformed();
        const char c = bytes_[at_ + 1];
        if (startsXmlName(c)) return startTag();
        if (c == '/') return endTag();
        if (bytes_.substr(at_).starts_with("<![CDATA[")) {
            if (cdata()) return Token::text;
            continue;
        }
        skipMarkup();
    }
}

namespace {

// The name starting at `i` and its local part, in one pass; `i` ends past the name.
void scanXmlName(std::string_view bytes, std::size_t& i, std::string_view& name,
                 std::string_view& local) {
    const std::size_t start = i;
    std::size_t colon = std::string_view::npos;
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    while (i < size && continuesXmlName(data[i])) {
        if (data[i] == ':') colon = i;
        ++i;
    }
    name = bytes.substr(start, i - start);
    if (colon == std::string_view::npos)
        local = name;
    else if (colon + 1 < i)
        local = bytes.substr(colon + 1, i - colon - 1);
    else
        local = OfficePackage::localPart(name); // ends in ":"
}

} // namespace

XmlPull::Token XmlPull::startTag() {
    tagStart_ = at_;
    std::size_t i = at_ + 1;
    scanXmlName(bytes_, i, name_, local_);
    attributes_.clear();
    bool spaced = false; // whitespace since the name or the last value
    for (;;) {
        if (i >= bytes_.size()) throw Malformed();
        const char c = bytes_[i];
        if (isXmlSpace(c)) {
            spaced = true;
            ++i;
        } else if (c == '>') {
            at_ = i + 1;
            break;
        } else if (c == '/') {
            if (i + 1 >= bytes_.size() || bytes_[i + 1] != '>') throw Malformed();
            at_ = i + 2;
            closeNext_ = true;
            break;
        } else if (spaced && startsXmlName(c)) {
            const std::size_t keyStart = i;
            while (i < bytes_.size() && continuesXmlName(bytes_[i]))
                ++i;
            const std::string_view key = bytes_.substr(keyStart, i - keyStart);
            while (i < bytes_.size() && isXmlSpace(bytes_[i]))
                ++i;
            if (i >= bytes_.size() || bytes_[i] != '=') throw Malformed();
            ++i;
            while (i < bytes_.size() && isXmlSpace(bytes_[i]))
                ++i;
            if (i >= bytes_.size() || (bytes_[i] != '"' && bytes_[i] != '\'')) throw Malformed();
            const char quote = bytes_[i++];
            // Values are short: a plain loop beats a library search called for each.
            std::size_t close = i;
            while (close < bytes_.size() && bytes_[close] != quote)
                ++close;
            if (close >= bytes_.size()) throw Malformed();
            attributes_.push_back({key, bytes_.substr(i, close - i)});
            i = close + 1;
            spaced = false;
        } else {
            throw Malformed();
        }
    }
    open_.push_back({name_, local_});
    childSeen_ = false;
    return Token::start;
}

XmlPull::Token XmlPull::endTag() {
    // The name must be the open element's, and nothing of a name may follow it.
    if (open_.empty()) throw Malformed();
    const Open& element = open_.back();
    std::size_t i = at_ + 2;
    const std::size_t length = element.name.size();
    if (bytes_.size() - i < length) throw Malformed();
    // Names are short: compared here rather than by a library call for each end tag.
    for (std::size_t k = 0; k < length; ++k)
        if (bytes_[i + k] != element.name[k]) throw Malformed();
    i += length;
    if (i < bytes_.size() && continuesXmlName(bytes_[i])) throw Malformed();
    while (i < bytes_.size() && isXmlSpace(bytes_[i]))
        ++i;
    if (i >= bytes_.size() || bytes_[i] != '>') throw Malformed();
    at_ = i + 1;
    name_ = element.name;
    local_ = element.local;
    attributes_.clear();
    open_.pop_back();
    childSeen_ = true;
    return Token::end;
}

void XmlPull::skipMarkup() {
    const std::string_view rest = bytes_.substr(at_);
    const auto past = [&](std::string_view from, std::string_view terminator) {
        const std::size_t found = rest.find(terminator, from.size());
        if (found == std::string_view::npos) throw Malformed();
        at_ += found + terminator.size();
    };
    if (rest.starts_with("<?")) {
        if (rest.size() < 3 || !startsXmlName(rest[2])) throw Malformed();
        past("<?", "?>");
    } else if (rest.starts_with("<!--")) {
        past("<!--", "-->");
    } else if (rest.starts_with("<!DOCTYPE") && open_.empty()) {
        // Skipped whole: quoted strings and the bracketed internal subset may hold ">".
        int brackets = 0;
        for (std::size_t i = 9; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '"' || c == '\'') {
                i = rest.find(c, i + 1);
                if (i == std::string_view::npos) throw Malformed();
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                at_ += i + 1;
                return;
            }
        }
        throw Malformed();
    } else {
        throw Malformed();
    }
}

bool XmlPull::cdata() {
    const std::size_t start = at_ + 9;
    const std::size_t close = bytes_.find("]]>", start);
    if (close == std::string_view::npos) throw Malformed();
    at_ = close + 3;
    if (open_.empty()) return false;
    rawText_ = bytes_.substr(start, close - start);
    textIsCdata_ = true;
    childSeen_ = true;
    return true;
}

bool XmlPull::textRun() {
    const std::size_t start = at_;
    const void* found = std::memchr(bytes_.data() + start, '<', bytes_.size() - start);
    const std::size_t end =
        found ? std::size_t(static_cast<const char*>(found) - bytes_.data()) : bytes_.size();
    at_ = end;
    if (open_.empty()) return false;
    std::size_t i = start;
    while (i < end && isXmlSpace(bytes_[i]))
        ++i;
    // Whitespace alone is kept only as an element's one child: right before its end tag.
    if (i == end && (childSeen_ || end + 1 >= bytes_.size() || bytes_[end + 1] != '/'))
        return false;
    rawText_ = bytes_.substr(start, end - start);
    textIsCdata_ = false;
    childSeen_ = true;
    return true;
}

bool XmlPull::skipRepeat(std::string_view element) {
    if (element.empty() || bytes_.size() - tagStart_ < element.size() ||
        std::memcmp(bytes_.data() + tagStart_, element.data(), element.size()) != 0)
        return false;
    // The state an end token leaves.
    at_ = tagStart_ + element.size();
    closeNext_ = false;
    open_.pop_back();
    childSeen_ = true;
    attributes_.clear();
    return true;
}

void XmlPull::skipElement() {
    const std::size_t outside = open_.size() - 1;
    while (open_.size() > outside) {
        if (next() == Token::done) throw Malformed();
    }
}

} // namespace lumera
