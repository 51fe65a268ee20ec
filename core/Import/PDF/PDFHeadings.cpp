/*
 * Tells heading lines from body text and turns the lines gathered for one heading into a single
 * block with a level from 1 to 6. Heading texts and outline titles are compared by a normalized
 * key, and a matching outline entry decides the level before font size or section number do. The
 * levels of the last outline match and of the last numbered headings carry over from one flush to
 * the next, so headings must be flushed in document order.
 */
#include "Import/PDF/PDFLayoutBuilder.h"

#include "Import/PDF/PDFPageReader.h"
#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <algorithm>

namespace lumera {

namespace {

// Whether the text holds two letters or more, its scalars read as forEachScalar reads them:
// every line is asked, and most have two within their first few characters.
bool hasTwoLetters(QStringView text) {
    int letters = 0;
    for (qsizetype i = 0; i < text.size() && letters < 2; ++i) {
        const QChar c = text[i];
        // A surrogate without its partner counts as no letter.
        if (!c.isSurrogate()) {
            letters += c.isLetter();
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            letters += QChar::isLetter(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        }
    }
    return letters >= 2;
}

// "CHAPTER 3" -> "Chapter 3".
QString capitalized(const QString& text) {
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        // Only a letter at the start or right after white space is raised: "PART-ONE" gives
        // "Part-one".
        if (c.isLetter() && start) c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

} // namespace

int PDFLayout::sectionNumberParts(const QString& text) {
    // "3.2.1 Results" captures "3.2.1", whose two dots make 3 parts. "2024 Results" gives 0, since
    // a part has at most three digits.
    static const TextPattern number(QStringLiteral("^(\\d{1,3}(\\.\\d{1,3})*)\\.?\\s+\\p{L}"));
    const std::optional<TextPattern::Match> match = number.find(PDFPageReader::trimmedText(text));
    if (!match) return 0;
    return std::min(6, int(match->groups[1].count(u'.')) + 1);
}

QString PDFLayout::normalized(const QString& text) {
    QString s = text.toLower();
    // The first letter rules out most texts before the pattern has to run.
    if (!s.isEmpty() && QStringLiteral("cpas").contains(s.front())) {
        static const TextPattern label(
            QStringLiteral("^(chapter|part|appendix|section)\\s+([\\divxlc]+|[a-z])[.:]?\\s*"));
        if (const auto match = label.find(s)) s.remove(match->start, match->end - match->start);
    }
    // Runs after the label is gone, so "Chapter 3 1.2 Scope" loses both and leaves "scope".
    if (!s.isEmpty() && QChar::isNumber(PDFPageReader::firstScalar(s))) {
        static const TextPattern number(QStringLiteral("^[\\d.]+\\s+"));
        if (const auto match = number.find(s)) s.remove(match->start, match->end - match->start);
    }
    QString kept;
    for (uint scalar : s.toUcs4()) {
        const char32_t c = char32_t(scalar);
        // Marks stay with their letters; spaces and punctuation go, so differing spacing still
        // compares equal.
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

// The first entry that matches wins, even when a later one is equal. Keys under two characters
// match nothing.
std::optional<PDFOutlineEntry> PDFLayout::entry(const QString& text, const std::vector<PDFOutlineEntry>& entries) {
    if (entries.empty()) return std::nullopt;
    const QString key = normalized(text);
    const qsizetype keyCount = Graphemes::count(key);
    if (keyCount < 2) return std::nullopt;
    for (const PDFOutlineEntry& e : entries) {
        const QString k = normalized(e.title);
        const qsizetype count = Graphemes::count(k);
        if (count < 2) continue;
        if (k == key) return e;
        const qsizetype shorter = std::min(count, keyCount), longer = std::max(count, keyCount);
        // One key may end with the other if it covers 70% of it: "introduction" (12) matches
        // "theintroduction" (15), as 120 >= 105, but not "ashortintroduction" (18), as 120 < 126.
        if ((k.endsWith(key) || key.endsWith(k)) && shorter * 10 >= longer * 7) return e;
    }
    return std::nullopt;
}

bool PDFLayout::Builder::isHeading(const PDFLine& line, const Page& page) const {
    return isHeading(line, PDFPageReader::trimmedText(line.text()), page);
}

// `t` must be the trimmed text of `line`, because its first and last characters are tested. The
// order matters: a large line or one named by the outline is accepted before the tests for list
// markers, captions and final full stops.
bool PDFLayout::Builder::isHeading(const PDFLine& line, const QString& t, const Page& page) const {
    const qsizetype count = Graphemes::count(t);
    if (line.mono >= 0.5 || count > 160 || !hasTwoLetters(t)) return false;
    if (line.size >= 1.12 * layout.body) return true;
    if (count <= 120 && PDFLayout::entry(t, page.entries)) return true;
    // An unknown family on either side is no evidence of another face.
    const bool otherFace = layout.bodyFamily && line.family && *layout.bodyFamily != *line.family && line.italic < 0.5;
    if (line.bold < 0.8 && !otherFace) return false;
    if (line.size < 0.95 * layout.body || count > 90 || t.endsWith(u'.') || t.endsWith(u',')) return false;
    if (const std::optional<PDFLayout::ListMarker> marker = PDFLayout::listMarker(t)) {
        // "1. Introduction" set in bold is a numbered heading; a bold bullet stays an item.
        if (!marker->ordinal || line.bold < 0.8) return false;
        const QString rest = t.mid(t.indexOf(marker->marker) + marker->marker.size());
        // A bold "1. open the lid" stays an item, its first letter being small.
        return !rest.isEmpty() && rest.front().isUpper();
    }
    return !PDFPageReader::isCaption(t);
}

int PDFLayout::Builder::sizeLevel(double size) const {
    const auto found = layout.sizeLevels.find(PDFPageReader::sizeKey(size));
    if (found != layout.sizeLevels.end()) return found->second;
    // A size that was not ranked goes one past the number of ranked sizes: level 4 after three.
    return std::min(int(layout.sizeLevels.size()) + 1, 6);
}

void PDFLayout::Builder::flushHeading() {
    if (headingLines.empty()) return;
    const std::vector<PDFLine> lines = std::move(headingLines);
    headingLines.clear();
    const PagePtr page = std::move(headingPage);
    headingPage.reset();

    qsizetype characters = 0;
    for (const PDFLine& line : lines)
        characters += Graphemes::count(line.text());
    // This much text is a paragraph after all; the levels remembered from earlier headings stay as
    // they are.
    if (lines.size() >= 4 || characters > 160) {
        close();
        open = Open{{Kind::Case::paragraph}, lines, page ? page->index : 0, 0, false};
        return;
    }

    QStringList texts;
    for (const PDFLine& line : lines)
        texts.append(PDFPageReader::trimmedText(line.text()));
    std::optional<QString> label;
    // "CHAPTER 3" above "The Sea" becomes the label "Chapter 3", leaving "The Sea" as the title.
    // The second line is required so that a title remains.
    if (lines.size() >= 2 && PDFLayout::isLabel(texts.front())) label = capitalized(texts.takeFirst());
    QString title;
    for (const QString& t : texts)
        layout.joinOnto(title, t);
    double size = 0;
    bool any = false;
    // The label's own size is left out, as it may differ from the title's.
    for (std::size_t i = label ? 1 : 0; i < lines.size(); ++i) {
        size = any ? std::max(size, lines[i].size) : lines[i].size;
        any = true;
    }
    if (!any) size = layout.body;

    const std::vector<PDFOutlineEntry> none;
    const std::vector<PDFOutlineEntry>& entries = page ? page->entries : none;
    int level = 1;
    QString text = title;
    const auto adopt = [&](const PDFOutlineEntry& e) {
        level = std::min(e.depth + 1, 6);
        outlineLevel = level;
        outlineSize = size;
        // The outline's wording is taken when it says at least as much and is at most 24
        // characters longer: "1 Introduction" replaces "Introduction". Otherwise the title stands,
        // without its label.
        const bool fuller = Graphemes::count(normalized(e.title)) >= Graphemes::count(normalized(title)) &&
                            Graphemes::count(e.title) <= Graphemes::count(title) + 24;
        text = fuller ? e.title : title;
    };
    if (const auto e = PDFLayout::entry(title, entries)) {
        adopt(*e);
    } else if (label) {
        if (const auto labelled = PDFLayout::entry(*label + u' ' + title, entries)) {
            adopt(*labelled);
        } else {
            text = *label + QStringLiteral(". ") + title;
            level = sizeLevel(size);
        }
    } else {
        // After an outline heading of level 2 at 14 points, one at 13 gets level 3, while one at
        // 13.8 is ranked by size.
        level = outlineLevel && size < outlineSize - 0.3 ? std::min(*outlineLevel + 1, 6) : sizeLevel(size);
        // "1.1. Scope" set like "1. Scope" sits one level under it: the number tells what
        // the type does not.
        if (const int parts = sectionNumberParts(title); parts >= 1) {
            // With "1. Scope" at level 2, a "1.1. Scope" also ranked 2 moves to 3. A stored 0
            // means no such parent was seen and changes nothing.
            if (parts >= 2 && numberedLevels[std::size_t(parts - 2)] >= level)
                level = std::min(numberedLevels[std::size_t(parts - 2)] + 1, 6);
            numberedLevels[std::size_t(parts - 1)] = level;
            // Deeper levels belong to the previous section and must not push down headings in this
            // one.
            for (std::size_t k = std::size_t(parts); k < numberedLevels.size(); ++k)
                numberedLevels[k] = 0;
        }
    }
    if (lines.size() == 1 && PDFLayout::isLabel(text)) level = sizeLevel(size);

    close();
    listLevels.clear();
    listAt.reset();
    QString cleaned = PDFLayout::clean(text);
    cleaned.replace(u'\u2010', u'-');
    cleaned.replace(u'\u2011', u'-');
    builder.add(Block::Kind::heading(level), {Run{cleaned, {}, std::nullopt}});
}

} // namespace lumera
