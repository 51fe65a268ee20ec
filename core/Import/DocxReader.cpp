/*
 * Turns the runs, paragraphs and tables of a DOCX body into blocks for the builder. runRead
 * resolves one run's marks and size against the styles and adds it to the paragraph's Content;
 * paragraphRead then decides what the whole paragraph is, and append hands over the block. Two
 * pieces of state reach across paragraphs: the open list item, in which later blocks can nest, and
 * the pending code lines, which flushCode joins into one block. Content must therefore arrive in
 * document order.
 */
#include "Import/DocxReader.h"

#include "Model/Graphemes.h"
#include "Model/TextCleaning.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace lumera {

namespace DOCXImporter {

namespace {

using Case = Block::Kind::Case;

QString joined(const std::vector<Run>& runs) {
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

// Some text, and all of it set as code.
bool isAllCode(const std::vector<Run>& runs) {
    // Blank runs are passed over whatever their font, but some visible text is needed, so an empty
    // paragraph is not code by its font.
    bool anyText = false;
    for (const Run& run : runs)
        if (!isBlank(run.text)) {
            if (!run.marks.contains(Marks::code)) return false;
            anyText = true;
        }
    return anyText;
}

std::vector<Run> withoutMarks(std::vector<Run> runs) {
    // Only the marks are cleared; each run keeps its text and url.
    for (Run& run : runs)
        run.marks = Marks();
    return runs;
}

// Works by code point, so digits stored as surrogate pairs count too. Empty text gives true, which
// is why runRead rules it out first.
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
    // A surrogate pair at the end is joined first, as its low half alone is not a number.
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

} // namespace

bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != u'\t' && u_charType(UChar32(c.unicode())) != U_SPACE_SEPARATOR) return false;
    return true;
}

// Although const, this writes its cache of known faces, so one Reader must not be used from two
// threads at once.
bool Reader::monospaced(const QString& face) const {
    // Runs mostly repeat the face of the run before.
    if (lastFace_ && *lastFace_ == face) return lastFaceMonospaced_;
    auto known = monospacedFaces_.find(face);
    if (known == monospacedFaces_.end())
        known = monospacedFaces_.emplace(face, isMonospaced(face)).first;
    lastFace_ = known->first;
    lastFaceMonospaced_ = known->second;
    return known->second;
}

void Reader::append(Block::Kind kind, std::vector<Run> runs, std::optional<double> size,
                    bool plain) {
    // A list item opens its depth for the blocks after it, a block that carries a listDepth leaves
    // it open, and any other block closes it. So after an item at depth 1, a paragraph nested at 1
    // keeps the item open and a heading ends it.
    if (kind.is(Block::Kind::Case::listItem))
        openItemDepth = kind.depth;
    else if (!kind.listDepth)
        openItemDepth.reset();
    builder.items.push_back({std::move(kind), std::move(runs), size, plain});
}

bool Reader::continuesItem(const ParagraphProperties& properties) const {
    if (!openItemDepth) return false;
    if (properties.indent.value_or(0) > 0) return true;
    // Word keeps a list's own paragraph style on the paragraphs typed under an item.
    const auto& chain = styles.chain(properties.style);
    // The whole chain is searched, so a custom style based on one of these counts as well. The
    // literals are lower case like the stored names.
    return std::any_of(chain.begin(), chain.end(), [](const Style* each) {
        return each->name == u"list paragraph" || each->name.startsWith(u"list continue");
    });
}

void Reader::flushCode() {
    if (code.empty()) return;
    // The append comes before the resets because it uses both; clearing codeDepth lets the next
    // listing decide its own place.
    append(Block::Kind::code(std::nullopt, codeDepth), {Run{code.join(u'\n')}});
    code.clear();
    codeDepth.reset();
}

void Reader::paragraphRead(const ParagraphProperties& properties, Content& content) {
    const std::optional<QString>& style = properties.style;
    // A heading or list item set wholly in a code font (a function name as a section title)
    // keeps its kind: only otherwise plain paragraphs turn into code by their font.
    const bool structured = headingLevel(properties) || numbered(properties);
    if (styles.isCode(style) || (!structured && isAllCode(content.runs))) {
        // A listing's first line tells whether it lies inside the list item before it.
        if (code.empty() && continuesItem(properties)) codeDepth = openItemDepth;
        code.push_back(joined(content.runs));
        // Images and notes have to follow the text they belong to, so the listing ends here
        // instead of waiting for more lines.
        if (!content.images.empty() || !content.references.empty()) {
            flushCode();
            afterParagraph(content);
        }
        return;
    }
    // This must come before classifying: a listing outside any item closes the open item, and
    // continuesItem below has to see that.
    flushCode();
    // The runs are not read from the content again.
    std::vector<Run> runs = std::move(content.runs);
    // Line breaks inside a paragraph survive only in code, which has returned above; here they
    // become spaces.
    if (content.lineBreaks)
        for (Run& run : runs)
            run.text.replace(u'\n', u' ');
    if (!classify(properties, runs)) {
        if (continuesItem(properties))
            append(Block::Kind::paragraph(openItemDepth), std::move(runs));
        else
            plainParagraph(style, content, std::move(runs));
    }
    afterParagraph(content);
}

// Heading, list item, quote or typed list, taking the runs; false for an ordinary paragraph,
// whose runs stay.
bool Reader::classify(const ParagraphProperties& properties, std::vector<Run>& runs) {
    const std::optional<QString>& style = properties.style;
    // The order of the tests decides mixed cases: a numbered heading stays a heading and does not
    // advance a list counter, and a numbered quote becomes a list item. Lists typed as text are
    // tried last, when no property or style has claimed the paragraph.
    if (const std::optional<int> level = headingLevel(properties)) {
        const auto& chain = styles.chain(style);
        // Only the paragraph's own style is asked, not its bases, and the first such paragraph
        // wins. The text is taken before the runs are moved away below.
        if (!title && !chain.empty() && chain.front()->name == u"title")
            title = TextCleaning::collapse(joined(runs));
        append(Block::Kind::heading(*level), withoutMarks(std::move(runs)));
        return true;
    }
    if (listItem(properties, runs)) return true;
    if (styles.isQuote(style)) {
        append(Block::Kind::quote(continuesItem(properties) ? openItemDepth : std::nullopt),
               std::move(runs));
        return true;
    }
    if (auto typed = OfficeBlocks::typedList(runs)) {
        append(std::move(typed->first), std::move(typed->second));
        return true;
    }
    return false;
}

std::optional<int> Reader::headingLevel(const ParagraphProperties& properties) const {
    if (const std::optional<int> level = styles.headingLevel(properties.style)) return level;
    // A negative outline level is malformed and counts as none.
    const std::optional<int> outline = properties.outline;
    // Outline levels count from 0 and headings from 1, with 6 as the deepest: 0 gives 1, 5 gives
    // 6, and 8 also gives 6. A level of 9 or more is no heading.
    if (outline && *outline >= 0 && *outline < 9) return std::min(*outline, 5) + 1;
    return std::nullopt;
}

std::optional<Style::Numbering> Reader::numbered(const ParagraphProperties& properties) const {
    if (const auto& id = properties.numberingId; id && *id != u"0")
        return Style::Numbering{*id, properties.numberingLevel.value_or(0)};
    // Without usable numbering of its own, the paragraph takes that of the nearest style in its
    // chain.
    return firstSet(styles.chain(properties.style), &Style::numbering);
}

bool Reader::listItem(const ParagraphProperties& properties, std::vector<Run>& runs) {
    const std::optional<Style::Numbering> numbered = this->numbered(properties);
    if (!numbered) return false;
    // A negative level is malformed: it reads as the outermost level.
    const int level = std::max(numbered->level, 0);
    // Stays empty for a bullet, an unknown instance or an undefined level; the paragraph is still
    // a list item, only without a number.
    std::optional<int> ordinal;
    const auto instance = numbering.counts.find(numbered->id);
    if (instance != numbering.counts.end()) {
        const auto shown = instance->second.find(level);
        if (shown != instance->second.end() && shown->second) {
            // Each level stores the number its next item will get, and using a level forgets the
            // deeper ones. Items at levels 0, 0, 1, 1, 0, 1 thus get 1, 2, 1, 2, 3, 1. The counts
            // belong to the numbering id, so a list interrupted by other text goes on where it
            // stopped.
            auto& counts = counters[numbered->id];
            const auto next = counts.find(level);
            ordinal = next == counts.end() ? 1 : next->second;
            counts[level] = *ordinal + 1;
            counts.erase(counts.upper_bound(level), counts.end());
        }
    }
    // The depth is capped at 8 only for the block; the counters above use the level as given.
    append(Block::Kind::listItem(std::min(level, 8), ordinal), std::move(runs));
    return true;
}

void Reader::plainParagraph(const std::optional<QString>& style, const Content& content,
                            std::vector<Run> runs) {
    const auto& chain = styles.chain(style);
    std::optional<double> size;
    // The size covering the most characters stands for the paragraph: 40 characters at 10 points
    // beat 5 at 14. The sizes are in ascending order and the comparison is strict, so a tie goes
    // to the smaller one.
    qsizetype most = -1;
    for (const auto& [points, count] : content.sizes)
        if (count > most) size = points, most = count;
    if (!size) size = firstSet(chain, &Style::size);
    // A single style outside the ordinary ones, even as a distant base, makes the paragraph not
    // plain; one without a style is plain.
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
    // Keys must have the form used in the notes map: "3" for a footnote, "e3" for an endnote. One
    // without a stored note adds nothing. The quote has no list depth, so it closes an open item.
    for (const QString& key : content.references)
        if (const auto note = notes.find(key); note != notes.end())
            append(Block::Kind::quote(), {Run{"Note: ", Marks::strong}, Run{note->second}});
}

void Reader::runRead(const RunProperties& properties, QString text, bool simple, Content& content,
                     const std::vector<const Style*>& paragraphChain,
                     std::optional<QString> url) const {
    // A raised number after a number is an exponent: "10" and a raised "2" become "10^2". Other
    // raised text under four characters, such as a reference mark or the "st" of "21st", is
    // dropped, and longer text is kept as ordinary text. Returning here also keeps dropped text
    // out of the size counts.
    if (properties.superscript && !text.isEmpty()) {
        if (isNumberText(text) && !content.runs.empty() && endsInNumber(content.runs.back().text))
            text = "^" + text;
        else if ((simple ? text.size() : Graphemes::count(text)) < 4)
            return;
    }
    if (text.isEmpty()) return;
    const auto& runChain = styles.chain(properties.style);
    // The run's own setting comes first, then its style chain, then the paragraph's. An explicit
    // off is a set value and ends the search, so a run marked as not bold stays so inside a bold
    // style.
    auto resolved = [&](std::optional<bool> own, std::optional<bool> Style::*field) {
        if (own) return *own;
        if (auto byRun = firstSet(runChain, field)) return *byRun;
        return firstSet(paragraphChain, field).value_or(false);
    };
    Marks marks;
    if (resolved(properties.bold, &Style::bold)) marks.insert(Marks::strong);
    if (resolved(properties.italic, &Style::italic)) marks.insert(Marks::emphasis);
    // The paragraph's styles are not searched for a face, so a code font set there alone does not
    // mark the run as code.
    const QString* face = properties.font;
    for (auto style = runChain.begin(); !face && style != runChain.end(); ++style)
        if ((*style)->font) face = &*(*style)->font;
    if (face && monospaced(*face)) marks.insert(Marks::code);
    if (url) marks.insert(Marks::link);
    std::optional<double> size = properties.size;
    if (!size) size = firstSet(runChain, &Style::size);
    if (!size) size = firstSet(paragraphChain, &Style::size);
    if (size) {
        auto& sizes = content.sizes;
        // The entries stay sorted by size with one for each value, as both this search and the tie
        // rule in plainParagraph need. Exact comparison works because equal size texts convert to
        // equal doubles.
        auto at = std::lower_bound(sizes.begin(), sizes.end(), *size,
                                   [](const auto& entry, double points) { return entry.first < points; });
        if (at == sizes.end() || at->first != *size) at = sizes.insert(at, {*size, 0});
        at->second += simple ? text.size() : Graphemes::count(text);
    }
    content.runs.push_back(Run{std::move(text), marks, std::move(url)});
}

void Reader::tableRead(std::vector<std::vector<QString>> rows) {
    // A table of one cell is a frame around text rather than tabular data, so its content becomes
    // a paragraph.
    if (rows.size() == 1 && rows[0].size() == 1)
        append(Block::Kind::paragraph(), {Run{rows[0][0]}});
    else
        append(Block::Kind::table(std::move(rows)), {});
}

} // namespace DOCXImporter

} // namespace lumera
