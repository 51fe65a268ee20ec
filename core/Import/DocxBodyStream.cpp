// The body read token by token: each function starts just after its element's start token and
// returns having read its end token. Only the first of each properties element counts, wherever
// it stands among its siblings, so runs are resolved once their paragraph has ended.
#include "Import/DocxReader.h"

#include <cstring>
#include <functional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumera {

namespace DOCXImporter {

namespace {

using Token = XmlPull::Token;

std::optional<QString> attributeText(XmlPull& xml, std::string_view name) {
    const std::optional<std::string_view> value = xml.attribute(name);
    if (!value) return std::nullopt;
    return QString::fromUtf8(value->data(), qsizetype(value->size()));
}

// Calls `child` at each child element's start token; it reads that element to its end.
template <class Child> void eachChildElement(XmlPull& xml, Child child) {
    for (;;) {
        const Token token = xml.next();
        if (token == Token::start)
            child();
        else if (token == Token::end)
            return;
    }
}

// Calls `visit` at each start token below the element, at any depth, in document order.
template <class Visit> void eachElementBelow(XmlPull& xml, Visit visit) {
    const std::size_t outside = xml.depth() - 1;
    for (;;) {
        const Token token = xml.next();
        if (token == Token::start)
            visit();
        else if (token == Token::end && xml.depth() == outside)
            return;
    }
}

// A run's text bytes as they are gathered. Most runs hold one text, lying as written in the
// part: it is kept where it lies, and copied out only once a second piece or a decoded one
// joins it.
class RunBytes {
public:
    RunBytes(std::string& buffer, std::string_view part) : buffer_(buffer), part_(part) {}

    void add(std::string_view piece, bool lasting) {
        if (!copied_ && lone_.empty() && lasting) {
            lone_ = piece;
            return;
        }
        if (!copied_) {
            buffer_.assign(lone_);
            copied_ = true;
        }
        buffer_ += piece;
    }
    // A piece of the part's own bytes, or one that outlives the reader.
    void add(std::string_view piece) {
        const std::less<const char*> before;
        add(piece, !before(piece.data(), part_.data()) &&
                       !before(part_.data() + part_.size(), piece.data() + piece.size()));
    }
    void addLasting(std::string_view piece) { add(piece, true); }
    std::string_view bytes() const { return copied_ ? std::string_view(buffer_) : lone_; }

private:
    std::string& buffer_;
    std::string_view part_;
    std::string_view lone_;
    bool copied_ = false;
};

// Every text below the element, joined as written.
void appendTextBelow(XmlPull& xml, RunBytes& bytes) {
    const std::size_t outside = xml.depth() - 1;
    for (;;) {
        const Token token = xml.next();
        if (token == Token::text)
            bytes.add(xml.text());
        else if (token == Token::end && xml.depth() == outside)
            return;
    }
}

// A run's text from its UTF-8 bytes, with what the reading asks of it afterwards.
struct RunText {
    QString text;
    bool lineBreaks = false; // it holds a "\n"
    bool simple = false;     // each unit is a character of its own: ASCII without "\r"
};

// Nearly all of a body's text is ASCII: it is widened sixteen bytes at a time as it is looked
// over, where the general decoding goes byte by byte; a byte past ASCII sends the text to that
// decoding. A last part block is copied out into a zeroed one, as zeros are neither past ASCII
// nor line ends.
RunText runText(std::string_view bytes) {
    const char* in = bytes.data();
    const std::size_t size = bytes.size();
    if (size == 0) return {QString(), false, true};
    const auto decoded = [&] {
        return RunText{QString::fromUtf8(in, qsizetype(size)),
                       std::memchr(in, '\n', size) != nullptr, false};
    };
#ifdef __SSE2__
    const std::size_t whole = size & ~std::size_t(15);
    alignas(16) char last[16] = {};
    std::memcpy(last, in + whole, size - whole);
    const auto block = [&](std::size_t at) {
        return at < whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at))
                          : _mm_load_si128(reinterpret_cast<const __m128i*>(last));
    };
    // Text that is not ASCII mostly shows it at once: it is sent on before anything is made.
    if (_mm_movemask_epi8(block(0)) != 0) return decoded();
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i feeds = zero, returns = zero;
    QString text(qsizetype(size), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    alignas(16) char16_t wide[16];
    for (std::size_t at = 0; at < size; at += 16) {
        const __m128i chunk = block(at);
        if (_mm_movemask_epi8(chunk) != 0) return decoded();
        feeds = _mm_or_si128(feeds, _mm_cmpeq_epi8(chunk, lineFeed));
        returns = _mm_or_si128(returns, _mm_cmpeq_epi8(chunk, carriageReturn));
        char16_t* to = at < whole ? out + at : wide;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(chunk, zero));
    }
    if (whole < size) std::memcpy(out + whole, wide, (size - whole) * sizeof(char16_t));
    return {std::move(text), _mm_movemask_epi8(feeds) != 0, _mm_movemask_epi8(returns) == 0};
#else
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(in[i]) >= 0x80) return decoded();
    return {QString::fromLatin1(in, qsizetype(size)), std::memchr(in, '\n', size) != nullptr,
            std::memchr(in, '\r', size) == nullptr};
#endif
}

// A content control's first content element, read by `content`; the rest is skipped.
template <class Content> void controlContent(XmlPull& xml, Content content) {
    bool read = false;
    eachChildElement(xml, [&] {
        if (!read && xml.is("sdtcontent")) {
            read = true;
            content();
        } else {
            xml.skipElement();
        }
    });
}

// The first value of an element's "val", once: later elements of the name are skipped.
template <class Value> void takeFirst(XmlPull& xml, bool& seen, Value value) {
    if (!seen) {
        seen = true;
        value();
    }
    xml.skipElement();
}

} // namespace

const QString* Reader::internedAttribute(XmlPull& xml, std::string_view name) {
    const std::optional<std::string_view> value = xml.attribute(name);
    if (!value) return nullptr;
    if (const auto known = interned_.find(*value); known != interned_.end()) return &known->second;
    QString text = QString::fromUtf8(value->data(), qsizetype(value->size()));
    return &interned_.emplace(std::string(*value), std::move(text)).first->second;
}

Reader::ParagraphProperties Reader::paragraphProperties(XmlPull& xml) {
    Reader::ParagraphProperties properties;
    bool style = false, numbering = false, indent = false, outline = false;
    eachChildElement(xml, [&] {
        if (xml.is("pstyle")) {
            takeFirst(xml, style, [&] {
                if (const QString* id = internedAttribute(xml, "val")) properties.style = *id;
            });
        } else if (xml.is("numpr") && !numbering) {
            numbering = true;
            bool id = false, level = false;
            eachChildElement(xml, [&] {
                if (xml.is("numid"))
                    takeFirst(xml, id, [&] { properties.numberingId = attributeText(xml, "val"); });
                else if (xml.is("ilvl"))
                    takeFirst(xml, level, [&] {
                        if (const auto val = xml.attribute("val"))
                            properties.numberingLevel = integerIn(*val);
                    });
                else
                    xml.skipElement();
            });
        } else if (xml.is("ind")) {
            takeFirst(xml, indent, [&] {
                std::optional<std::string_view> left = xml.attribute("left");
                if (!left) left = xml.attribute("start");
                if (left) properties.indent = integerIn(*left);
            });
        } else if (xml.is("outlinelvl")) {
            takeFirst(xml, outline, [&] {
                if (const auto val = xml.attribute("val")) properties.outline = integerIn(*val);
            });
        } else {
            xml.skipElement();
        }
    });
    return properties;
}

Reader::RunProperties Reader::runProperties(XmlPull& xml) {
    Reader::RunProperties properties;
    bool style = false, bold = false, italic = false, fonts = false, align = false, size = false;
    eachChildElement(xml, [&] {
        if (xml.is("rstyle")) {
            takeFirst(xml, style, [&] { properties.style = internedAttribute(xml, "val"); });
        } else if (xml.is("b")) {
            takeFirst(xml, bold, [&] { properties.bold = toggleIn(xml.attribute("val")); });
        } else if (xml.is("i")) {
            takeFirst(xml, italic, [&] { properties.italic = toggleIn(xml.attribute("val")); });
        } else if (xml.is("rfonts")) {
            takeFirst(xml, fonts, [&] {
                properties.font = internedAttribute(xml, "ascii");
                if (!properties.font) properties.font = internedAttribute(xml, "hansi");
            });
        } else if (xml.is("vertalign")) {
            takeFirst(xml, align, [&] { properties.superscript = xml.attribute("val") == "superscript"; });
        } else if (xml.is("sz")) {
            takeFirst(xml, size, [&] {
                if (const auto val = xml.attribute("val")) properties.size = halfPointsIn(*val);
            });
        } else {
            xml.skipElement();
        }
    });
    return properties;
}

namespace {

// The alt text of an image: the first drawing property element with a description, else a
// title, that is not blank.
std::optional<QString> imageAlt(XmlPull& xml) {
    std::optional<QString> alt;
    eachElementBelow(xml, [&] {
        if (alt || (!xml.is("docpr") && !xml.is("cnvpr"))) return;
        std::optional<QString> text = attributeText(xml, "descr");
        if (!text) text = attributeText(xml, "title");
        if (text && !isBlank(*text)) alt = std::move(text);
    });
    return alt;
}

} // namespace

// A cell's text: every paragraph's text, at any depth, joined by spaces; a paragraph inside
// another counts in both, as each reads all the text elements below it. The buffers are the
// reader's, kept from cell to cell.
QString Reader::cellText(XmlPull& xml) {
    std::vector<QString>& paragraphs = cell_.paragraphs; // in the order they start
    std::vector<Cell::Open>& openParagraphs = cell_.openParagraphs;
    std::vector<Cell::Open>& openTexts = cell_.openTexts; // slot: a buffer in `texts`
    paragraphs.clear();
    openParagraphs.clear();
    openTexts.clear();
    const std::size_t outside = xml.depth() - 1;
    for (;;) {
        const Token token = xml.next();
        if (token == Token::start) {
            if (xml.is("p")) {
                openParagraphs.push_back({xml.depth(), paragraphs.size()});
                paragraphs.emplace_back();
            } else if (xml.is("t") && !openParagraphs.empty()) {
                if (openTexts.size() == cell_.texts.size()) cell_.texts.emplace_back();
                cell_.texts[openTexts.size()].clear();
                openTexts.push_back({xml.depth(), openTexts.size()});
            }
        } else if (token == Token::text) {
            for (const Cell::Open& open : openTexts)
                cell_.texts[open.slot] += xml.text();
        } else if (token == Token::end) {
            if (xml.depth() == outside) break;
            const std::size_t closed = xml.depth() + 1;
            if (!openTexts.empty() && openTexts.back().depth == closed) {
                const QString text = runText(cell_.texts[openTexts.back().slot]).text;
                openTexts.pop_back();
                for (const Cell::Open& paragraph : openParagraphs)
                    paragraphs[paragraph.slot] += text;
            } else if (!openParagraphs.empty() && openParagraphs.back().depth == closed) {
                openParagraphs.pop_back();
            }
        }
    }
    QString joined;
    for (const QString& text : paragraphs)
        if (!text.isEmpty()) {
            if (!joined.isEmpty()) joined += u' ';
            joined += text;
        }
    return joined;
}

void Reader::walk(XmlPull& xml, int depth) {
    if (depth > maxNesting) return xml.skipElement();
    eachChildElement(xml, [&] {
        if (xml.is("p")) {
            paragraph(xml);
        } else if (xml.is("tbl")) {
            flushCode();
            table(xml);
        } else if (xml.is("sdt")) {
            controlContent(xml, [&] { walk(xml, depth + 1); });
        } else if (xml.is("customxml") || xml.is("smarttag") || xml.is("ins")) {
            walk(xml, depth + 1);
        } else {
            xml.skipElement();
        }
    });
}

void Reader::paragraph(XmlPull& xml) {
    std::optional<ParagraphProperties> properties;
    Content& content = paragraphContent_;
    content.runs.clear();
    content.images.clear();
    content.references.clear();
    content.sizes.clear();
    content.inField = false;
    content.lineBreaks = false;
    std::vector<PendingRun>& runs = pendingRuns_;
    runs.clear();
    collect(xml, content, runs, std::nullopt, 0, &properties);
    if (!properties) properties.emplace();
    content.runs.reserve(runs.size());
    // The paragraph's style chain stays where it is while its runs are read.
    const std::vector<const Style*>& paragraphChain = styles.chain(properties->style);
    for (PendingRun& each : runs) {
        content.lineBreaks = content.lineBreaks || each.lineBreaks;
        runRead(each.properties, std::move(each.text), each.simple, content, paragraphChain,
                std::move(each.url));
    }
    runs.clear();
    paragraphRead(*properties, content);
}

void Reader::collect(XmlPull& xml, Content& content, std::vector<PendingRun>& runs,
                     const std::optional<QString>& url, int depth,
                     std::optional<ParagraphProperties>* own) {
    if (depth > maxNesting) return xml.skipElement();
    eachChildElement(xml, [&] {
        if (xml.is("r")) {
            run(xml, content, runs, url);
        } else if (xml.is("hyperlink")) {
            std::optional<QString> target = url;
            // A body names a few targets many times over: their ids are shared strings.
            if (const QString* id = internedAttribute(xml, "id")) {
                if (id != lastLinkId_) {
                    const auto link = links.find(*id);
                    lastLinkId_ = id;
                    lastLinkTarget_ = link != links.end() ? &link->second : nullptr;
                }
                if (lastLinkTarget_) target = *lastLinkTarget_;
            }
            collect(xml, content, runs, target, depth + 1, nullptr);
        } else if (xml.is("ins") || xml.is("smarttag") || xml.is("customxml") ||
                   xml.is("fldsimple") || xml.is("bdo") || xml.is("dir")) {
            collect(xml, content, runs, url, depth + 1, nullptr);
        } else if (xml.is("sdt")) {
            controlContent(xml, [&] { collect(xml, content, runs, url, depth + 1, nullptr); });
        } else if (own && !*own && xml.is("ppr")) {
            *own = paragraphPropertiesSeen_.get(xml, [&] { return paragraphProperties(xml); });
        } else {
            xml.skipElement();
        }
    });
}

void Reader::run(XmlPull& xml, Content& content, std::vector<PendingRun>& runs,
                 const std::optional<QString>& url) {
    RunProperties properties;
    bool propertiesRead = false;
    RunBytes bytes(runBytes_, xml.bytes());
    eachChildElement(xml, [&] {
        if (xml.is("t")) {
            if (content.inField) return xml.skipElement();
            appendTextBelow(xml, bytes);
            return;
        }
        if (xml.is("rpr") && !propertiesRead) {
            propertiesRead = true;
            properties = runPropertiesSeen_.get(xml, [&] { return runProperties(xml); });
            return;
        }
        if (xml.is("tab")) {
            bytes.addLasting("\t");
        } else if (xml.is("br") || xml.is("cr")) {
            bytes.addLasting("\n");
        } else if (xml.is("nobreakhyphen")) {
            bytes.addLasting("-");
        } else if (xml.is("fldchar")) {
            const std::optional<std::string_view> kind = xml.attribute("fldchartype");
            if (kind == "begin") content.inField = true;
            if (kind == "separate" || kind == "end") content.inField = false;
        } else if (xml.is("footnotereference")) {
            if (const auto id = attributeText(xml, "id")) content.references.push_back(*id);
        } else if (xml.is("endnotereference")) {
            if (const auto id = attributeText(xml, "id")) content.references.push_back("e" + *id);
        } else if (xml.is("drawing") || xml.is("pict") || xml.is("object")) {
            if (auto alt = imageAlt(xml)) content.images.push_back(std::move(*alt));
            return;
        }
        xml.skipElement();
    });
    RunText text = runText(bytes.bytes());
    runs.push_back({std::move(properties), std::move(text.text), url, text.lineBreaks, text.simple});
}

void Reader::table(XmlPull& xml) {
    std::vector<std::vector<QString>> rows;
    eachChildElement(xml, [&] {
        if (!xml.is("tr")) return xml.skipElement();
        std::vector<QString> cells;
        eachChildElement(xml, [&] {
            if (xml.is("tc"))
                cells.push_back(cellText(xml));
            else
                xml.skipElement();
        });
        if (!cells.empty()) rows.push_back(std::move(cells));
    });
    tableRead(std::move(rows));
}

} // namespace DOCXImporter

} // namespace lumera
