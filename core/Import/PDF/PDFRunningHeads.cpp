/*
 * Finds which lines at the top and bottom of pages are running heads and which whole pages, such
 * as contents lists, are to be passed over. Lines are grouped into rows by their height on the
 * page, the rows at the edges are reduced to signatures without their numbers, and signatures that
 * recur on enough pages are gathered in running. Skipped pages come from the outline first and
 * then from the look of the pages' own lines. Both searches add to sets of the layout and clear
 * nothing, and neither reads the other's result.
 */
#include "Import/PDF/PDFLayout.h"

#include "Import/PDF/PDFPageReader.h"
#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <QRegularExpression>
#include <algorithm>

namespace lumera {

namespace {

// Whether the text holds ".." or ". ", then ".": where dot leaders could start. Every line of
// a page is asked, most with a full stop or two, so one pass looks for both, from one stop
// to the next by the library's search for a character, where each character was tested.
bool hasTwoDotsInLeaders(QStringView text) {
    for (qsizetype i = text.indexOf(u'.'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'.', i + 1)) {
        if (text[i + 1] == u'.') return true;
        if (text[i + 1] == u' ' && i + 2 < text.size() && text[i + 2] == u'.') return true;
    }
    return false;
}

// The whole text must match, in lower case: "table of contents" is a list title, "contents of the
// box" is not.
const TextPattern& listsPattern() {
    static const TextPattern lists(QStringLiteral(
        "^((table of )?contents|index|glossary|list of (figures|tables|illustrations|examples|listings)|brief contents)$"));
    return lists;
}

} // namespace

bool PDFLayout::isListTitle(const QString& lowered) {
    return listsPattern().foundIn(lowered);
}

bool PDFLayout::isFrontMatter(const QString& lowered) {
    static const QStringList frontMatter{"copyright", "title page", "cover", "half title", "praise", "dedication"};
    return frontMatter.contains(lowered);
}

// Top rows come first, then bottom rows, then loose ones, which stand apart from the text but
// outside the outer eighths of the page. A row holds indices into page.items, not into the sorted
// lines.
std::vector<PDFLayout::EdgeRow> PDFLayout::edgeRows(const PDFPageContent& page) {
    std::vector<std::pair<const PDFLine*, std::size_t>> lines;
    lines.reserve(page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i)
        if (const PDFLine* line = page.items[i].line()) lines.push_back({line, i});
    if (lines.empty()) return {};
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first->frame.top() < b.first->frame.top(); });
    // A running head set in several pieces (a title at the left, the page number at the
    // right) is one row, however many lines the page reader made of it.
    struct Row {
        std::set<std::size_t> items;
        QRectF frame;
    };
    std::vector<Row> rows;
    rows.reserve(lines.size());
    for (const auto& [line, index] : lines) {
        const QRectF& f = line->frame;
        if (!rows.empty()) {
            const QRectF& r = rows.back().frame;
            const double overlap = std::min(f.bottom(), r.bottom()) - std::max(f.top(), r.top());
            // Half of the smaller height must be shared: heights of 10 and 12 need an overlap of
            // 5. The 0.1 keeps a line without height from joining a row it merely touches.
            if (overlap >= 0.5 * std::max(0.1, std::min(f.height(), r.height()))) {
                rows.back().items.insert(index);
                rows.back().frame = r.united(f);
                continue;
            }
        }
        rows.push_back({{index}, f});
    }
    const double height = page.size.height();
    std::vector<EdgeRow> edges;
    const std::size_t n = rows.size();
    std::set<std::size_t> taken;
    // On a page 800 high a top row must end by 100 and a bottom row start at 700 or later. The set
    // taken keeps a row of a short page from being listed at both ends.
    for (std::size_t k = 0; k < std::min<std::size_t>(2, n); ++k)
        if (rows[k].frame.bottom() <= height / 8) edges.push_back({rows[k].items, false}), taken.insert(k);
    for (std::size_t k = n - std::min<std::size_t>(2, n); k < n; ++k)
        if (!taken.count(k) && rows[k].frame.top() >= height - height / 8)
            edges.push_back({rows[k].items, false}), taken.insert(k);
    if (n >= 2) {
        const Row& first = rows.front();
        const Row& last = rows.back();
        // A first row 10 high is loose when the next row starts 15 or more below its bottom.
        if (!taken.count(0) && rows[1].frame.top() - first.frame.bottom() >= 1.5 * first.frame.height())
            edges.push_back({first.items, true}), taken.insert(0);
        if (!taken.count(n - 1) && last.frame.top() - rows[n - 2].frame.bottom() >= 1.5 * last.frame.height())
            edges.push_back({last.items, true});
    }
    return edges;
}

std::set<std::size_t> PDFLayout::edgeLines(const PDFPageContent& page) {
    std::set<std::size_t> edge;
    // Loose rows are left out, so they do not count towards running heads.
    for (const EdgeRow& row : edgeRows(page))
        if (!row.loose) edge.insert(row.items.begin(), row.items.end());
    return edge;
}

QString PDFLayout::signature(const QString& text) {
    // An ASCII line, most of them, is read here by hand: its digits are 0 to 9 and its white
    // space the tab to the carriage return and the space.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QString out;
        out.reserve(text.size());
        bool spaced = false, inNumber = false;
        for (const QChar c : text) {
            char16_t u = c.unicode();
            if (u == u' ' || (u >= 0x09 && u <= 0x0D)) {
                // The space is only noted here and written before the next visible character, so
                // white space at either end leaves nothing and a run inside gives one space.
                spaced = !out.isEmpty();
                inNumber = false;
                continue;
            }
            if (u >= u'0' && u <= u'9') {
                // A run of digits gives a single mark, and white space ends the run: "Page 12 of
                // 340" becomes "page # of #", and "1 2" becomes "# #".
                if (inNumber) continue;
                inNumber = true;
                u = u'#';
            } else {
                inNumber = false;
            }
            if (spaced) out += u' ';
            spaced = false;
            out += QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
        }
        return out;
    }
    // Text beyond ASCII takes the same steps through the library. A change to one path needs its
    // counterpart in the other, or the two would disagree on which heads are alike.
    static const TextPattern digits(QStringLiteral("\\d+"));
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return digits.replaceAll(text, QStringLiteral("#")).toLower().split(whiteSpace, Qt::SkipEmptyParts).join(u' ');
}

// Takes forms such as "12", "Page 3 of 10", "xiv", "12 | Title", "Title | 12" and "- 12 -", with
// white space around them ignored.
bool PDFLayout::isPageNumber(const QString& text) {
    static const TextPattern numbered(QStringLiteral("^(page\\s*)?\\d+(\\s*(of|/)\\s*\\d+)?$"), TextPattern::caseless);
    static const TextPattern roman(QStringLiteral("^[ivxlcdm]{1,7}$"), TextPattern::caseless);
    static const TextPattern barred(
        QStringLiteral("^(\\d+|[ivxlc]+)\\s*\\|\\s*\\S|\\S\\s*\\|\\s*(\\d+|[ivxlc]+)$"), TextPattern::caseless);
    static const TextPattern dashed(QStringLiteral("^[-\u2013\u2014]\\s*(\\d+|[ivxlc]+)\\s*[-\u2013\u2014]$"),
                                    TextPattern::caseless);
    const QString t = PDFPageReader::trimmedText(text);
    if (t.isEmpty()) return false;
    // Each pattern only where the text has what it needs (seven numerals and a line end at
    // most): most edge lines are running heads.
    const bool digit = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    const bool dash = t.front() == u'-' || t.front() == u'\u2013' || t.front() == u'\u2014';
    return (digit && numbered.foundIn(t)) || (t.size() <= 9 && roman.foundIn(t)) ||
           (t.contains(u'|') && barred.foundIn(t)) || (dash && dashed.foundIn(t));
}

void PDFLayout::findRunningHeads() {
    std::map<QString, int> tally;
    for (const PDFPageContent& page : pages) {
        std::set<QString> seen;
        for (std::size_t i : edgeLines(page)) {
            const QString text = page.items[i].line()->text();
            if (Graphemes::count(text) > 90) continue;
            if (QString s = signature(text); !s.isEmpty()) seen.insert(s);
        }
        for (const QString& s : seen)
            ++tally[s];
    }
    // A document of up to four pages has few chances to repeat a line, so two pages are enough
    // there.
    const int needed = pages.size() <= 4 ? 2 : 3;
    for (const auto& [s, count] : tally)
        if (count >= needed) running.insert(s);
}

void PDFLayout::findSkippedPages() {
    const int count = int(pages.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const PDFOutlineEntry& entry = outline[i];
        const QString t = PDFPageReader::trimmedText(entry.title).toLower();
        if (isListTitle(t)) {
            // The list ends at the next entry of the same or a higher level that lies on a later
            // page: a list on page 4 with such an entry on page 8 skips pages 4 to 7. Without one
            // it runs to the end of the document.
            int end = count;
            for (std::size_t j = i + 1; j < outline.size(); ++j)
                if (outline[j].depth <= entry.depth && outline[j].page > entry.page) {
                    end = outline[j].page;
                    break;
                }
            skipped.insert(entry.page);
            for (int p = entry.page; p < end; ++p)
                skipped.insert(p);
        } else if (isFrontMatter(t)) {
            skipped.insert(entry.page);
        }
    }

    if (!outline.empty()) {
        const PDFOutlineEntry* first = &outline.front();
        // The outline need not be in page order, so the earliest page is searched for. If its
        // entry is front matter or a list, the pages before it are skipped too.
        for (const PDFOutlineEntry& entry : outline)
            if (entry.page < first->page) first = &entry;
        const QString lowered = first->title.toLower();
        if (first->page <= 6 && (isFrontMatter(lowered) || isListTitle(lowered)))
            for (int p = 0; p < first->page; ++p)
                skipped.insert(p);
    }

    static const TextPattern leaders(QStringLiteral("(\\.\\s?){4,}|\u2026{2,}"));
    static const TextPattern references(QStringLiteral("(\\s|,)(\\d{1,4}|[ivxlc]{1,6})(\u2013\\d+)?$"));
    // Lets a list go on over pages without a title: a page skipped by this loop vouches for the
    // next.
    bool previous = false;
    QString joined;
    for (int p = 0; p < count; ++p) {
        int lines = 0, dotted = 0, referring = 0;
        bool heading = false;
        for (const PDFItem& item : pages[std::size_t(p)].items) {
            const PDFLine* line = item.line();
            if (!line) continue;
            const QString& text = line->text(joined);
            if (lines++ < 3)
                heading = heading || isListTitle(PDFPageReader::trimmedText(text).toLower());
            if ((hasTwoDotsInLeaders(text) || text.contains(u'\u2026')) && leaders.foundIn(text))
                ++dotted;
            if (text.isEmpty()) continue;
            const char32_t last = PDFPageReader::lastScalar(text);
            if ((QChar::isNumber(last) || QStringLiteral("ivxlc").contains(QChar(last))) && references.foundIn(text))
                ++referring;
        }
        // Too few lines to judge by, and the chain of skipped pages ends here.
        if (lines < 6) {
            previous = false;
            continue;
        }
        const bool skip = dotted > 2 || (2 * referring >= lines && (heading || previous));
        if (skip) skipped.insert(p);
        previous = skip;
    }
}

} // namespace lumera
