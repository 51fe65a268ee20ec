#include "Import/OfficePackage.h"

#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Model/TextCleaning.h"

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumera {

namespace OfficePackage {

namespace {

// Whitespace-only text is kept where it stands alone, as in <w:t xml:space="preserve"> </w:t>.
// No DOCTYPE is read, so no entity is ever expanded and nothing is fetched.
constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Most of a package's markup is ASCII: thirty-two bytes at a time, then eight.
#ifdef __SSE2__
        if (end - p >= 32) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) {
                p += 32;
                continue;
            }
        }
#endif
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        if (*p >= 0xC2 && *p <= 0xDF)
            extra = 1, c = *p & 0x1F;
        else if (*p >= 0xE0 && *p <= 0xEF)
            extra = 2, c = *p & 0x0F;
        else if (*p >= 0xF0 && *p <= 0xF4)
            extra = 3, c = *p & 0x07;
        else
            return false;
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

std::optional<QByteArray> utf8Text(QByteArray bytes) {
    if (isValidUtf8(bytes)) return bytes;
    const std::optional<QString> text = Importer::decode(bytes);
    if (!text) return std::nullopt;
    return text->toUtf8();
}

XmlPart xml(const Container& container, const QString& path) {
    std::optional<QByteArray> bytes = container.data(path);
    if (!bytes) return nullptr;
    XmlPart document(new pugi::xml_document);
    pugi::xml_parse_result parsed;
    if (isValidUtf8(*bytes)) {
        // What decoding gives for valid UTF-8 is the same text: parse the bytes as they are, in
        // place, so that a large part is not copied once more. The part keeps them.
        QByteArray& kept = document.get_deleter().bytes;
        kept = std::move(*bytes);
        parsed = document->load_buffer_inplace(kept.data(), std::size_t(kept.size()), parseOptions,
                                               pugi::encoding_utf8);
    } else {
        const std::optional<QString> text = Importer::decode(*bytes);
        if (!text) return nullptr;
        parsed = document->load_buffer(text->utf16(), std::size_t(text->size()) * sizeof(char16_t),
                                       parseOptions, pugi::encoding_utf16);
    }
    // An empty part is an empty document; anything else the parser rejects ends the import.
    if (!parsed && parsed.status != pugi::status_no_document_element)
        throw ImportError::unreadable(path);
    return document;
}

std::string_view localPart(std::string_view name) {
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] == ':')
        --end;
    if (end == 0) return name;
    const std::size_t colon = name.rfind(':', end - 1);
    return colon == std::string_view::npos ? name.substr(0, end)
                                           : name.substr(colon + 1, end - colon - 1);
}

bool equalsFolded(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (folded(text[i]) != folded(lowerName[i])) return false;
    return true;
}

bool isNamed(const pugi::xml_node& node, std::string_view name) {
    if (node.type() != pugi::node_element) return false;
    const std::string_view full(node.name());
    if (full.empty() || full.back() == ':') return equalsFolded(localPart(full), name);
    // The usual name: its local part is whatever follows its last colon, so the name must end
    // in `name` right after a colon or the start. Names asked about hold no colon.
    if (full.size() < name.size()) return false;
    const std::size_t start = full.size() - name.size();
    return (start == 0 || full[start - 1] == ':') && equalsFolded(full.substr(start), name);
}

QString localName(const pugi::xml_node& element) {
    const QString lower = QString::fromUtf8(element.name()).toLower();
    const QStringList pieces = lower.split(u':', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? lower : pieces.last();
}

QString textAsWritten(const pugi::xml_node& element) {
    std::string bytes;
    pugi::xml_node node = element;
    if (!node) return {};
    // The usual case, one text node and nothing else, needs no gathering.
    const pugi::xml_node only = element.first_child();
    if (only && !only.next_sibling() && !only.first_child() &&
        (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return QString::fromUtf8(only.value());
    // Text nodes are leaves, so the walk below is the element walk with text collected.
    for (;;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            bytes += node.value();
        if (pugi::xml_node down = node.first_child()) {
            node = down;
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element) break;
        node = node.next_sibling();
    }
    return QString::fromUtf8(bytes);
}

QString text(const pugi::xml_node& element) {
    return TextCleaning::collapse(textAsWritten(element));
}

} // namespace OfficePackage

} // namespace lumera
