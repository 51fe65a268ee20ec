#include "Import/DocxReader.h"

#include "Model/Graphemes.h"
#include "Model/TextCleaning.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace lumera {

namespace DOCXImporter {

using OfficePackage::equalsFolded;
using OfficePackage::isNamed;

namespace {

using Case = Block::Kind::Case;

std::optional<QString> valueOf(const pugi::xml_node& element) {
    const char* val = element ? attribute(element, "val") : nullptr;
    if (!val) return std::nullopt;
    return QString::fromUtf8(val);
}

// Empty, or only space separators and tabs; line breaks are not blank.
bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != u'\t' && u_charType(UChar32(c.unicode())) != U_SPACE_SEPARATOR) return false;
    return true;
}

QString joined(const std::vector<Run>& runs) {
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

bool isAllCode(const QString& text, const std::vector<Run>& runs) {
    if (isBlank(text)) return false;
    for (const Run& run : runs)
        if (!isBlank(run.text) && !run.marks.contains(Marks::code)) return false;
    return true;
}

std::vector<Run> withoutMarks(std::vector<Run> runs) {
    for (Run& run : runs)
        run.marks = Marks();
    return runs;
}

bool isNumberText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!QChar::isNumber(c)) return false;
    }
    return true;
}

bool endsInNumber(const QString& text) {
    if (text.isEmpty()) return false;
    const qsizetype last = text.size() - 1;
    if (last > 0 && text[last].isLowSurrogate() && text[last - 1].isHighSurrogate())
        return QChar::isNumber(QChar::surrogateToUcs4(text[last - 1], text[last]));
    return text[last].isNumber();
}

// The first style of the chains whose value is set.
template <class Field>
auto firstSet(const std::vector<const Style*>& chain, Field field)
    -> std::remove_cvref_t<decltype(Style{}.*field)> {
    for (const Style* style : chain)
        if (style->*field) return style->*field;
    return std::nullopt;
}

// The alt text of an image: the first drawing property element with a description, else a
// title, that is not blank.
std::optional<QString> imageAlt(const pugi::xml_node& drawing) {
    std::optional<QString> alt;
    OfficePackage::forEachElement(drawing, [&](const pugi::xml_node& element) {
        if (!isNamed(element, "docpr") && !isNamed(element, "cnvpr")) return true;
        const char* text = attribute(element, "descr");
        if (!text) text = attribute(element, "title");
        if (!text) return true;
        const QString value = QString::fromUtf8(text);
        if (isBlank(value)) return true;
        alt = value;
        return false;
    });
    return alt;
}

QString cellText(const pugi::xml_node& cell) {
    QStringList texts;
    OfficePackage::forEachElement(cell, [&](const pugi::xml_node& paragraph) {
        if (!isNamed(paragraph, "p")) return true;
        QString text;
        OfficePackage::forEachElement(paragraph, [&](const pugi::xml_node& t) {
            if (isNamed(t, "t")) text += OfficePackage::textAsWritten(t);
            return true;
        });
        if (!text.isEmpty()) texts.push_back(text);
        return true;
    });
    return texts.join(u' ');
}

} // namespace

Reader::RunProperties::RunProperties(const pugi::xml_node& properties) {
    // One pass over the few children, taking the first of each name as a lookup by name would.
    for (pugi::xml_node node = properties.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view local = OfficePackage::localPart(node.name());
        const auto take = [&](pugi::xml_node& slot, std::string_view name) {
            if (slot || !equalsFolded(local, name)) return false;
            slot = node;
            return true;
        };
        take(style, "rstyle") || take(bold, "b") || take(italic, "i") || take(fonts, "rfonts") ||
            take(verticalAlign, "vertalign") || take(size, "sz");
    }
}

bool Reader::monospaced(const QString& face) const {
    if (const auto known = monospacedFaces_.find(face); known != monospacedFaces_.end())
        return known->second;
    return monospacedFaces_.emplace(face, isMonospaced(face)).first->second;
}

void Reader::append(Block::Kind kind, std::vector<Run> runs, std::optional<double> size,
                    bool plain) {
    if (kind.is(Block::Kind::Case::listItem))
        openItemDepth = kind.depth;
    else if (!kind.listDepth)
        openItemDepth.reset();
    builder.items.push_back({std::move(kind), std::move(runs), size, plain});
}

bool Reader::continuesItem(const pugi::xml_node& properties,
                           const std::optional<QString>& style) const {
    if (!openItemDepth) return false;
    const pugi::xml_node indent = child(properties, "ind");
    const char* left = attribute(indent, "left");
    if (!left) left = attribute(indent, "start");
    if (integer(left).value_or(0) > 0) return true;
    // Word keeps a list's own paragraph style on the paragraphs typed under an item.
    const auto& chain = styles.chain(style);
    return std::any_of(chain.begin(), chain.end(), [](const Style* each) {
        return each->name == u"list paragraph" || each->name.startsWith(u"list continue");
    });
}

void Reader::flushCode() {
    if (code.empty()) return;
    append(Block::Kind::code(std::nullopt, codeDepth), {Run{code.join(u'\n')}});
    code.clear();
    codeDepth.reset();
}

void Reader::walk(const pugi::xml_node& element, int depth) {
    if (depth > maxNesting) return;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (isNamed(node, "p")) {
            paragraph(node);
        } else if (isNamed(node, "tbl")) {
            flushCode();
            table(node);
        } else if (isNamed(node, "sdt")) {
            if (pugi::xml_node content = child(node, "sdtcontent")) walk(content, depth + 1);
        } else if (isNamed(node, "customxml") || isNamed(node, "smarttag") ||
                   isNamed(node, "ins")) {
            walk(node, depth + 1);
        }
    }
}

void Reader::paragraph(const pugi::xml_node& element) {
    const pugi::xml_node properties = child(element, "ppr");
    const std::optional<QString> style = valueOf(child(properties, "pstyle"));
    Content content;
    content.runs.reserve(4); // a paragraph's usual few runs, without growing one by one
    collect(element, content, style, std::nullopt);
    const QString text = joined(content.runs);
    // A heading or list item set wholly in a code font (a function name as a section title)
    // keeps its kind: only otherwise plain paragraphs turn into code by their font.
    const bool structured = headingLevel(properties, style) || numbered(properties, style);
    if (styles.isCode(style) || (!structured && isAllCode(text, content.runs))) {
        // A listing's first line tells whether it lies inside the list item before it.
        if (code.empty() && continuesItem(properties, style)) codeDepth = openItemDepth;
        code.push_back(text);
        if (!content.images.empty() || !content.references.empty()) {
            flushCode();
            afterParagraph(content);
        }
        return;
    }
    flushCode();
    // The runs are not read from the content again.
    std::vector<Run> runs = std::move(content.runs);
    for (Run& run : runs)
        run.text.replace(u'\n', u' ');
    if (!classify(properties, style, text, runs)) {
        if (continuesItem(properties, style))
            append(Block::Kind::paragraph(openItemDepth), std::move(runs));
        else
            plainParagraph(style, content, std::move(runs));
    }
    afterParagraph(content);
}

// Heading, list item, quote or typed list; false for an ordinary paragraph.
bool Reader::classify(const pugi::xml_node& properties, const std::optional<QString>& style,
                      const QString& text, const std::vector<Run>& runs) {
    if (const std::optional<int> level = headingLevel(properties, style)) {
        const auto& chain = styles.chain(style);
        if (!title && !chain.empty() && chain.front()->name == u"title")
            title = TextCleaning::collapse(text);
        append(Block::Kind::heading(*level), withoutMarks(runs));
        return true;
    }
    if (listItem(properties, style, runs)) return true;
    if (styles.isQuote(style)) {
        append(Block::Kind::quote(continuesItem(properties, style) ? openItemDepth : std::nullopt),
               runs);
        return true;
    }
    if (auto typed = OfficeBlocks::typedList(runs)) {
        append(std::move(typed->first), std::move(typed->second));
        return true;
    }
    return false;
}

std::optional<int> Reader::headingLevel(const pugi::xml_node& properties,
                                        const std::optional<QString>& style) const {
    if (const std::optional<int> level = styles.headingLevel(style)) return level;
    // A negative outline level is malformed and counts as none.
    const auto outline = integer(attribute(child(properties, "outlinelvl"), "val"));
    if (outline && *outline >= 0 && *outline < 9) return std::min(*outline, 5) + 1;
    return std::nullopt;
}

std::optional<Style::Numbering> Reader::numbered(const pugi::xml_node& properties,
                                                 const std::optional<QString>& style) const {
    const pugi::xml_node direct = child(properties, "numpr");
    if (const auto id = valueOf(child(direct, "numid")); id && *id != u"0")
        return Style::Numbering{*id, integer(attribute(child(direct, "ilvl"), "val")).value_or(0)};
    return firstSet(styles.chain(style), &Style::numbering);
}

bool Reader::listItem(const pugi::xml_node& properties, const std::optional<QString>& style,
                      const std::vector<Run>& runs) {
    const std::optional<Style::Numbering> numbered = this->numbered(properties, style);
    if (!numbered) return false;
    // A negative level is malformed: it reads as the outermost level.
    const int level = std::max(numbered->level, 0);
    std::optional<int> ordinal;
    const auto instance = numbering.counts.find(numbered->id);
    if (instance != numbering.counts.end()) {
        const auto shown = instance->second.find(level);
        if (shown != instance->second.end() && shown->second) {
            auto& counts = counters[numbered->id];
            const auto next = counts.find(level);
            ordinal = next == counts.end() ? 1 : next->second;
            counts[level] = *ordinal + 1;
            counts.erase(counts.upper_bound(level), counts.end());
        }
    }
    append(Block::Kind::listItem(std::min(level, 8), ordinal), runs);
    return true;
}

void Reader::plainParagraph(const std::optional<QString>& style, const Content& content,
                            std::vector<Run> runs) {
    const auto& chain = styles.chain(style);
    std::optional<double> size;
    qsizetype most = -1;
    for (const auto& [points, count] : content.sizes)
        if (count > most) size = points, most = count;
    if (!size) size = firstSet(chain, &Style::size);
    bool plain = true;
    if (style)
        for (const Style* each : chain)
            if (each->name != u"normal" && each->name != u"body text" &&
                !each->name.startsWith(u"default"))
                plain = false;
    append(Block::Kind::paragraph(), std::move(runs), size, plain);
}

void Reader::afterParagraph(const Content& content) {
    // Images of an item's paragraph, or of one that goes on with it, belong to that item.
    const std::optional<int> within = openItemDepth;
    for (const QString& alt : content.images)
        append(Block::Kind::image(alt, within), {});
    for (const QString& key : content.references)
        if (const auto note = notes.find(key); note != notes.end())
            append(Block::Kind::quote(), {Run{"Note: ", Marks::strong}, Run{note->second}});
}

void Reader::collect(const pugi::xml_node& element, Content& content,
                     const std::optional<QString>& style, const std::optional<QString>& url,
                     int depth) const {
    if (depth > maxNesting) return;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (isNamed(node, "r")) {
            run(node, content, style, url);
        } else if (isNamed(node, "hyperlink")) {
            std::optional<QString> target = url;
            if (const char* id = attribute(node, "id"))
                if (const auto link = links.find(QString::fromUtf8(id)); link != links.end())
                    target = link->second;
            collect(node, content, style, target, depth + 1);
        } else if (isNamed(node, "ins") || isNamed(node, "smarttag") ||
                   isNamed(node, "customxml") || isNamed(node, "fldsimple") ||
                   isNamed(node, "bdo") || isNamed(node, "dir")) {
            collect(node, content, style, url, depth + 1);
        } else if (isNamed(node, "sdt")) {
            if (pugi::xml_node inner = child(node, "sdtcontent"))
                collect(inner, content, style, url, depth + 1);
        }
    }
}

void Reader::run(const pugi::xml_node& element, Content& content,
                 const std::optional<QString>& paragraphStyle,
                 const std::optional<QString>& url) const {
    const RunProperties properties(child(element, "rpr"));
    const auto& runChain = styles.chain(valueOf(properties.style));
    const auto& paragraphChain = styles.chain(paragraphStyle);
    auto resolved = [&](const pugi::xml_node& own, std::optional<bool> Style::*field) {
        if (auto set = toggle(own)) return *set;
        if (auto byRun = firstSet(runChain, field)) return *byRun;
        return firstSet(paragraphChain, field).value_or(false);
    };
    Marks marks;
    if (resolved(properties.bold, &Style::bold)) marks.insert(Marks::strong);
    if (resolved(properties.italic, &Style::italic)) marks.insert(Marks::emphasis);
    std::optional<QString> face = fontOf(properties.fonts);
    if (!face) face = firstSet(runChain, &Style::font);
    if (face && monospaced(*face)) marks.insert(Marks::code);
    if (url) marks.insert(Marks::link);
    const char* align = attribute(properties.verticalAlign, "val");
    const bool superscript = align && std::string_view(align) == "superscript";

    QString text;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        // The name is taken apart once per node, not once per name asked about.
        const std::string_view local = OfficePackage::localPart(node.name());
        auto named = [&](std::string_view name) { return equalsFolded(local, name); };
        if (named("t")) {
            if (!content.inField) text += OfficePackage::textAsWritten(node);
        } else if (named("tab")) {
            text += u'\t';
        } else if (named("br") || named("cr")) {
            text += u'\n';
        } else if (named("nobreakhyphen")) {
            text += u'-';
        } else if (named("fldchar")) {
            const char* type = attribute(node, "fldchartype");
            const std::string_view kind = type ? type : "";
            if (kind == "begin") content.inField = true;
            if (kind == "separate" || kind == "end") content.inField = false;
        } else if (named("footnotereference")) {
            if (const char* id = attribute(node, "id"))
                content.references.push_back(QString::fromUtf8(id));
        } else if (named("endnotereference")) {
            if (const char* id = attribute(node, "id"))
                content.references.push_back("e" + QString::fromUtf8(id));
        } else if (named("drawing") || named("pict") || named("object")) {
            if (auto alt = imageAlt(node)) content.images.push_back(*alt);
        }
    }
    if (superscript && !text.isEmpty()) {
        if (isNumberText(text) && !content.runs.empty() && endsInNumber(content.runs.back().text))
            text = "^" + text;
        else if (Graphemes::count(text) < 4)
            return;
    }
    if (text.isEmpty()) return;
    std::optional<double> size = halfPointsOf(properties.size);
    if (!size) size = firstSet(runChain, &Style::size);
    if (!size) size = firstSet(paragraphChain, &Style::size);
    if (size) content.sizes[*size] += Graphemes::count(text);
    content.runs.push_back(Run{text, marks, url});
}

void Reader::table(const pugi::xml_node& element) {
    std::vector<std::vector<QString>> rows;
    for (pugi::xml_node row = element.first_child(); row; row = row.next_sibling()) {
        if (!isNamed(row, "tr")) continue;
        std::vector<QString> cells;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling())
            if (isNamed(cell, "tc")) cells.push_back(cellText(cell));
        if (!cells.empty()) rows.push_back(std::move(cells));
    }
    if (rows.size() == 1 && rows[0].size() == 1)
        append(Block::Kind::paragraph(), {Run{rows[0][0]}});
    else
        append(Block::Kind::table(std::move(rows)), {});
}

} // namespace DOCXImporter

} // namespace lumera
