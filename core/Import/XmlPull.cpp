#include "Import/XmlPull.h"

#include "Import/OfficePackage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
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
    open_.resize(64);
    parsed_.reserve(8);
}

std::optional<std::string_view> XmlPull::attribute(std::string_view lowerName) {
    for (const Attribute& each : std::span(attributes_, attributeCount_)) {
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
    if (textIsPlain_) return rawText_;
    return decodeXmlText(rawText_, false, !textIsCdata_, scratch_);
}

XmlPull::Token XmlPull::next() {
    if (closeNext_) {
        closeNext_ = false;
        const Open& element = open_[--openCount_];
        name_ = element.name;
        local_ = element.local;
        childSeen_ = true;
        attributeCount_ = 0;
        return Token::end;
    }
    for (;;) {
        if (at_ >= bytes_.size()) {
            if (openCount_ != 0) throw Malformed();
            return Token::done;
        }
        if (bytes_[at_] != '<') {
            if (textRun()) return Token::text;
            continue;
        }
        if (at_ + 1 >= bytes_.size()) throw Malformed();
        const char c = bytes_[at_ + 1];
        if (startsXmlName(c)) return keptStartTag() ? Token::start : startTag();
        if (c == '/') return endTag();
        if (bytes_.substr(at_).starts_with("<![CDATA[")) {
            if (cdata()) return Token::text;
            continue;
        }
        skipMarkup();
    }
}

namespace {


// Past the name characters from `p`, noting the last ":" among them in `colon`.
const char* pastXmlName(const char* p, const char* end, const char*& colon) {
    for (; p != end && continuesXmlName(*p); ++p)
        if (*p == ':') colon = p;
    return p;
}

// The first `quote` from `p`, or `end`. Values are short: no library call for each.
const char* findQuote(const char* p, const char* end, char quote) {
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(quote);
    for (; end - p >= 16; p += 16) {
        const unsigned found = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted)));
        if (found != 0) return p + __builtin_ctz(found);
    }
#endif
    while (p != end && *p != quote)
        ++p;
    return p;
}

const char* pastXmlSpace(const char* p, const char* end) {
    while (p != end && isXmlSpace(*p))
        ++p;
    return p;
}

std::uint64_t eightBytes(const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Whether the `length` bytes at `a` and at `b` are the same, for eight or more: eight are
// compared at once, the last eight read again where the length is no multiple of eight.
bool sameLongBytes(const char* a, const char* b, std::size_t length) {
    for (std::size_t at = 0; at + 8 < length; at += 8)
        if (eightBytes(a + at) != eightBytes(b + at)) return false;
    return eightBytes(a + length - 8) == eightBytes(b + length - 8);
}

// Whether the `length` bytes at `a` and at `b` are the same, where `a` comes before `b` and
// `end` bounds both. Names are short: one shorter than eight bytes is read as eight where
// that many are left.
bool sameBytes(const char* a, const char* b, std::size_t length, const char* end) {
    if (length >= 8) return sameLongBytes(a, b, length);
    if (std::size_t(end - b) < 8) return std::memcmp(a, b, length) == 0;
    const std::uint64_t mask = (std::uint64_t(1) << (length * 8)) - 1;
    return ((eightBytes(a) ^ eightBytes(b)) & mask) == 0;
}
} // namespace

bool XmlPull::keptStartTag() {
    const char* const end = bytes_.data() + bytes_.size();
    const char* const here = bytes_.data() + at_;
    // Eight bytes are read at once: the last few tags of a part are read as they are.
    if (end - here < 8) {
        keptSet_ = keptSets;
        return false;
    }
    std::uint32_t key;
    std::memcpy(&key, here + 1, sizeof key);
    static_assert(keptSets == 32);
    keptSet_ = (key * 0x9E3779B1u) >> 27;
    const std::uint64_t head = eightBytes(here);
    const KeptTag* const set = keptTags_.data() + keptSet_ * keptWays;
    for (const KeptTag* kept = set; kept != set + keptWays; ++kept) {
        const std::size_t length = kept->text.size();
        if ((head & kept->headMask) != kept->head || length > std::size_t(end - here) ||
            (length > 8 && !sameLongBytes(kept->text.data(), here, length)))
            continue;
        tagStart_ = at_;
        name_ = kept->name;
        local_ = kept->local;
        attributes_ = kept->attribute.data();
        attributeCount_ = kept->attributeCount;
        at_ += length;
        closeNext_ = kept->empty;
        pushOpen();
        childSeen_ = false;
        return true;
    }
    return false;
}

void XmlPull::keepStartTag() {
    if (keptSet_ >= keptSets || parsed_.size() > KeptTag::attributes) return;
    KeptTag& kept = keptTags_[keptSet_ * keptWays + keptNextWay_[keptSet_]];
    keptNextWay_[keptSet_] = std::uint8_t((keptNextWay_[keptSet_] + 1) % keptWays);
    kept.text = bytes_.substr(tagStart_, at_ - tagStart_);
    kept.name = name_;
    kept.local = local_;
    const std::size_t length = kept.text.size();
    kept.headMask = length < 8 ? (std::uint64_t(1) << (length * 8)) - 1 : ~std::uint64_t(0);
    kept.head = eightBytes(kept.text.data()) & kept.headMask;
    std::copy(parsed_.begin(), parsed_.end(), kept.attribute.begin());
    kept.attributeCount = std::uint8_t(parsed_.size());
    kept.empty = closeNext_;
}

XmlPull::Token XmlPull::startTag() {
    const char* const begin = bytes_.data();
    const char* const end = begin + bytes_.size();
    tagStart_ = at_;
    const char* const nameStart = begin + at_ + 1;
    const char* colon = nullptr;
    const char* p = pastXmlName(nameStart, end, colon);
    name_ = std::string_view(nameStart, std::size_t(p - nameStart));
    if (!colon)
        local_ = name_;
    else if (colon + 1 < p)
        local_ = std::string_view(colon + 1, std::size_t(p - colon - 1));
    else
        local_ = OfficePackage::localPart(name_); // ends in ":"
    parsed_.clear();
    for (;;) {
        // Whitespace must part the name or a value from the next attribute.
        const char* const spaceStart = p;
        p = pastXmlSpace(p, end);
        if (p == end) throw Malformed();
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == end || p[1] != '>') throw Malformed();
            p += 2;
            closeNext_ = true;
            break;
        }
        if (p == spaceStart || !startsXmlName(*p)) throw Malformed();
        const char* const keyStart = p;
        const char* ignored = nullptr;
        p = pastXmlName(p + 1, end, ignored);
        const std::string_view key(keyStart, std::size_t(p - keyStart));
        p = pastXmlSpace(p, end);
        if (p == end || *p != '=') throw Malformed();
        p = pastXmlSpace(p + 1, end);
        if (p == end || (*p != '"' && *p != '\'')) throw Malformed();
        const char* const valueStart = p + 1;
        p = findQuote(valueStart, end, *p);
        if (p == end) throw Malformed();
        parsed_.push_back({key, std::string_view(valueStart, std::size_t(p - valueStart))});
        ++p;
    }
    at_ = std::size_t(p - begin);
    attributes_ = parsed_.data();
    attributeCount_ = parsed_.size();
    keepStartTag();
    pushOpen();
    childSeen_ = false;
    return Token::start;
}

XmlPull::Token XmlPull::endTag() {
    // The name must be the open element's, and nothing of a name may follow it.
    if (openCount_ == 0) throw Malformed();
    const Open& element = open_[openCount_ - 1];
    const char* const end = bytes_.data() + bytes_.size();
    const char* p = bytes_.data() + at_ + 2;
    const std::size_t length = element.name.size();
    // A ">" must follow the name.
    if (std::size_t(end - p) <= length || !sameBytes(element.name.data(), p, length, end))
        throw Malformed();
    p += length;
    if (*p != '>') {
        if (continuesXmlName(*p)) throw Malformed();
        p = pastXmlSpace(p, end);
        if (p == end || *p != '>') throw Malformed();
    }
    at_ = std::size_t(p + 1 - bytes_.data());
    name_ = element.name;
    local_ = element.local;
    attributeCount_ = 0;
    --openCount_;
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
    } else if (rest.starts_with("<!DOCTYPE") && openCount_ == 0) {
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
    if (openCount_ == 0) return false;
    rawText_ = bytes_.substr(start, close - start);
    textIsCdata_ = true;
    textIsPlain_ = false;
    childSeen_ = true;
    return true;
}

namespace {

// The next "<" from `p`, or `end`; `plain` is cleared where a "&" or "\r" comes before it, as
// then the text needs decoding. Both are looked for sixteen bytes at a time.
const char* nextTag(const char* p, const char* end, bool& plain) {
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned tags = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, open)));
        const unsigned special = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(chunk, ampersand), _mm_cmpeq_epi8(chunk, carriageReturn))));
        if (tags != 0) {
            const unsigned at = unsigned(__builtin_ctz(tags));
            if ((special & ((1u << at) - 1)) != 0) plain = false;
            return p + at;
        }
        if (special != 0) plain = false;
    }
#endif
    for (; p != end && *p != '<'; ++p)
        if (*p == '&' || *p == '\r') plain = false;
    return p;
}

} // namespace

bool XmlPull::textRun() {
    const std::size_t start = at_;
    bool plain = true;
    const std::size_t end = std::size_t(
        nextTag(bytes_.data() + start, bytes_.data() + bytes_.size(), plain) - bytes_.data());
    at_ = end;
    if (openCount_ == 0) return false;
    std::size_t i = start;
    while (i < end && isXmlSpace(bytes_[i]))
        ++i;
    // Whitespace alone is kept only as an element's one child: right before its end tag.
    if (i == end && (childSeen_ || end + 1 >= bytes_.size() || bytes_[end + 1] != '/'))
        return false;
    rawText_ = bytes_.substr(start, end - start);
    textIsCdata_ = false;
    textIsPlain_ = plain;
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
    --openCount_;
    childSeen_ = true;
    attributeCount_ = 0;
    return true;
}

void XmlPull::skipElement() {
    const std::size_t outside = openCount_ - 1;
    while (openCount_ > outside) {
        if (next() == Token::done) throw Malformed();
    }
}

} // namespace lumera
