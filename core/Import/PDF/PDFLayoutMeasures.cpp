/*
 * Measures the document's lines, ranks its heading sizes and turns each page's content into the
 * `Page` the block builder reads. The constructor takes the measures that need nothing but the
 * pages and the outline, on several threads if the document is long, and then ranks the headings,
 * which needs their results. From then on `prepared` or `takePrepared` may run, page by page in
 * parallel, since preparing a page only reads those measures. Within a page, running heads and
 * page numbers go first, then footnotes are split off, and the column edges are taken from what
 * remains. `joinOnto` mends line ends for footnotes here and for the builder's paragraphs.
 */
#include "Import/PDF/PDFLayout.h"

#include "Import/PDF/PDFPageReader.h"
#include "Import/PDF/PDFPageSlices.h"
#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <thread>

namespace lumera {

namespace {

// With fewer pages `threads` itself is set to 1, so preparing the pages and building the blocks
// stay on one thread as well.
constexpr std::size_t fewestPagesForThreads = 64;
// With 4 threads the words get 4 - 3 = 1 of them, with 5 they get all 5.
constexpr int fewestThreadsForWordsOnAll = 5;

// Keeps code out of the text measures. The builder takes a line as code only from 0.6, so a line
// between 0.5 and 0.6 is neither measured as prose nor built as code.
bool isPlain(const PDFLine& line) {
    return line.mono < 0.5;
}

// With a body of 10 points this takes in sizes from about 9.4 to 10.6. `measure` must have set
// `body` before it is asked.
bool isBody(const PDFLine& line, double body) {
    return std::abs(line.size - body) <= 0.06 * body;
}

// Counts whole code points, so a letter stored as a surrogate pair counts once.
int measuredLetters(const QString& text) {
    int n = 0;
    PDFPageReader::forEachScalar(text, [&](char32_t c) {
        if (QChar::isLetter(c)) ++n;
    });
    return n;
}

} // namespace

PDFLayout::PDFLayout(std::vector<PDFPageContent> pages_, std::vector<PDFOutlineEntry> outline_,
                     int threads_)
    : pages(std::move(pages_)), outline(std::move(outline_)), threads(std::max(1, threads_)) {
    // These four read only the pages and the outline and each sets members of its own, so a
    // long document takes them side by side; a short one is not worth the threads.
    if (pages.size() < fewestPagesForThreads) threads = 1;
    // Counting the words takes several times as long as the other three together, which end
    // well before it. Beside enough cores it is cut into as many ranges as there are threads,
    // so that the cores the others let go of go to it; on few it takes the threads they leave.
    const int wordThreads = threads >= fewestThreadsForWordsOnAll ? threads : std::max(1, threads - 3);
    // Measures that run side by side must not read each other's results; one that does belongs
    // after the threads are joined, as `rankHeadings` is.
    const std::function<void()> measures[] = {
        [this] { measure(); }, [this, wordThreads] { countWords(wordThreads); },
        [this] { findRunningHeads(); }, [this] { findSkippedPages(); }};
    {
        std::vector<std::jthread> beside;
        // This thread takes a share too. One thread gives 0 helpers and a stride of 1, so all four
        // run here in order; two give one helper, which takes measures 1 and 3 while this thread
        // takes 0 and 2; four or more give three helpers with one measure each.
        const std::size_t besideCount = std::min<std::size_t>(std::size(measures), std::size_t(std::max(1, threads))) - 1;
        for (std::size_t i = 0; i < besideCount; ++i)
            beside.emplace_back([&, i] {
                for (std::size_t k = i + 1; k < std::size(measures); k += besideCount + 1)
                    measures[k]();
            });
        for (std::size_t k = 0; k < std::size(measures); k += besideCount + 1)
            measures[k]();
    }
    // Reads `body` and `skipped`, so it must wait until the block above has joined its threads.
    rankHeadings();
}

// The pointers lead into `pages` and hold only while its items stay in place. Lines of skipped
// pages are included.
std::vector<const PDFLine*> PDFLayout::allLines() const {
    std::vector<const PDFLine*> lines;
    for (const PDFPageContent& page : pages)
        for (const PDFItem& item : page.items)
            if (const PDFLine* line = item.line()) lines.push_back(line);
    return lines;
}

// Finds the x positions at which lines commonly start or end: rounded to whole points, those
// shared by at least three lines. Lefts of 71.9, 72.1, 72.3 and 90 give just 72. The result
// ascends because the map is ordered, and the builder's `column` relies on that when it searches
// for the nearest edge.
std::vector<double> PDFLayout::edges(const std::vector<double>& xs, bool right) {
    if (xs.empty()) return {};
    std::map<long long, int> tally;
    for (double x : xs)
        ++tally[std::llround(x)];
    std::vector<double> found;
    for (const auto& [point, count] : tally)
        if (count >= 3) found.push_back(double(point));
    if (!found.empty()) return found;
    // No position is shared by three lines, so the outermost one stands in: a non-empty input
    // gives at least one edge.
    return {right ? *std::max_element(xs.begin(), xs.end()) : *std::min_element(xs.begin(), xs.end())};
}

// The order matters: `body` comes first, since the family, the pitch and the edges are all taken
// from lines of about that size.
void PDFLayout::measure() {
    const std::vector<const PDFLine*> lines = allLines();
    // Each line's text is joined from its runs once.
    std::vector<qsizetype> lengths;
    QString joined;
    lengths.reserve(lines.size());
    for (const PDFLine* line : lines)
        lengths.push_back(Graphemes::count(line->text(joined)));
    // Sizes are weighed by characters, not lines, so many short headings don't outweigh a few full
    // paragraphs. Keys are tenths of a point: 105 stands for 10.5.
    std::map<int, qsizetype> bySize;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isPlain(*lines[i])) bySize[PDFPageReader::sizeKey(lines[i]->size)] += lengths[i];
    // Starting below zero lets even a count of 0 win. Without any plain line `body` keeps the
    // value it had.
    qsizetype most = -1;
    for (const auto& [key, count] : bySize)
        if (count > most) body = key / 10.0, most = count; // ascending keys: a tie keeps the smaller

    std::map<QString, qsizetype> byFamily;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isPlain(*lines[i]) && isBody(*lines[i], body) && lines[i]->family)
            byFamily[*lines[i]->family] += lengths[i];
    most = -1;
    for (const auto& [family, count] : byFamily)
        if (count > most) bodyFamily = family, most = count;

    std::vector<double> steps;
    // Neighbouring prose lines that start at one edge: in justified text most of them end at
    // one edge too, in ragged text hardly any.
    int alignedPairs = 0, flushPairs = 0;
    for (const PDFPageContent& page : pages) {
        const PDFLine* previous = nullptr;
        for (const PDFItem& item : page.items) {
            const PDFLine* line = item.line();
            if (!line || !isBody(*line, body)) continue;
            if (previous) {
                // A step to the next column is negative and one across a heading or table is
                // usually over twice the body size, so the range leaves both out. For a body of 10
                // it is 8 to 20 points.
                const double step = line->frame.top() - previous->frame.top();
                if (step > 0.8 * body && step < 2 * body &&
                    std::abs(previous->frame.left() - line->frame.left()) < 6 * body)
                    steps.push_back(step);
                // Stricter than the test for the pitch, where an indented first line may still
                // count: here both lines must be prose and start within a point of each other, or
                // their right ends would say nothing about justification.
                if (step > 0.8 * body && step < 2 * body && isPlain(*line) && isPlain(*previous) &&
                    std::abs(previous->frame.left() - line->frame.left()) < 1) {
                    ++alignedPairs;
                    if (std::abs(previous->frame.right() - line->frame.right()) < 1) ++flushPairs;
                }
            }
            previous = line;
        }
    }
    pitch = median(steps).value_or(1.2 * body);
    // Of 8 aligned pairs, 1 flush pair makes the text ragged and 2 do not. With fewer than 6 pairs
    // the text counts as justified, so `reachesEdge` goes on judging by line ends.
    ragged = alignedPairs >= 6 && flushPairs * 4 < alignedPairs;

    std::vector<double> lefts, rights;
    for (const PDFLine* line : lines)
        if (isPlain(*line) && isBody(*line, body)) {
            lefts.push_back(line->frame.left());
            rights.push_back(line->frame.right());
        }
    // Used by pages with too few body lines to show edges of their own.
    documentLefts = edges(lefts, false);
    documentRights = edges(rights, true);
}

// Counts lines per size key, on pages not skipped, among those at least 12% larger than the body:
// from 11.2 points for a body of 10.
std::map<int, int> PDFLayout::headingSizes(const std::function<bool(const PDFLine&)>& test) const {
    std::map<int, int> tally;
    for (const PDFPageContent& page : pages) {
        if (skipped.count(page.index)) continue;
        for (const PDFItem& item : page.items)
            if (const PDFLine* line = item.line(); line && line->size >= 1.12 * body && test(*line))
                ++tally[PDFPageReader::sizeKey(line->size)];
    }
    return tally;
}

void PDFLayout::rankHeadings() {
    // Long lines, numerals or ornaments without two letters, and labels such as "Chapter 3" would
    // otherwise claim a heading level for their size.
    std::map<int, int> tally = headingSizes([](const PDFLine& line) {
        const QString text = line.text();
        return isPlain(line) && Graphemes::count(text) <= 160 && measuredLetters(text) >= 2 && !isLabel(text);
    });
    // In a long document a size used once is more likely a one-off than a heading level.
    if (pages.size() >= 20) std::erase_if(tally, [](const auto& entry) { return entry.second == 1; });
    int position = 0;
    // Walks from the largest size down: keys 240, 180 and 140 get levels 1, 2 and 3. From the
    // sixth size on all share level 6.
    for (auto it = tally.rbegin(); it != tally.rend(); ++it)
        sizeLevels[it->first] = std::min(++position, 6);
}

bool PDFLayout::isLabel(const QString& text) {
    if (Graphemes::count(text) > 24) return false;
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    // A cheap look before the pattern runs: these are the first letters of the words it knows. A
    // word added to the pattern needs its first letter here too, or it is never tried.
    if (start == text.size() || !QStringLiteral("cpabslu").contains(text[start].toLower())) return false;
    static const TextPattern label(
        QStringLiteral("^(chapter|part|appendix|book|section|lesson|unit)\\s+([\\dIVXLC]+|[A-Za-z]+)\\.?$"),
        TextPattern::caseless);
    return label.foundIn(PDFPageReader::trimmedText(text));
}

// `Pages` may be const or not, and the pointers kept follow it: that decides whether `prepareOne`
// can move a page's items out or must copy them.
template <class Pages, class Prepare>
std::vector<PDFLayout::Page> PDFLayout::preparedEach(Pages& contents,
                                                     const Prepare& prepareOne) const {
    std::vector<decltype(&contents.front())> kept;
    kept.reserve(contents.size());
    for (auto& page : contents)
        if (!skipped.count(page.index)) kept.push_back(&page);
    // Each page is prepared from the document's measures and itself alone.
    std::vector<std::vector<Page>> slices =
        PDFPageSlices::each(kept.size(), threads, [&](PDFPageSlices::Slice slice) {
            std::vector<Page> made;
            made.reserve(slice.end - slice.begin);
            for (std::size_t i = slice.begin; i < slice.end; ++i)
                made.push_back(prepareOne(*kept[i]));
            return made;
        });
    // Slices are joined in their order, so the pages stay in document order however the threads
    // finish. At least one slice must exist, even with no page kept.
    std::vector<Page> all = std::move(slices.front());
    all.reserve(kept.size());
    for (std::size_t i = 1; i < slices.size(); ++i)
        std::move(slices[i].begin(), slices[i].end(), std::back_inserter(all));
    return all;
}

// Copies the lines and leaves `pages` whole, so it can be called again.
std::vector<PDFLayout::Page> PDFLayout::prepared() const {
    return preparedEach(pages, [this](const PDFPageContent& page) { return prepare(page); });
}

// Moves the lines out of `pages`, which saves copying them but leaves moved-from items behind:
// nothing may read the pages' text afterwards, nor may this be called twice.
std::vector<PDFLayout::Page> PDFLayout::takePrepared() {
    return preparedEach(pages, [this](PDFPageContent& page) { return prepare(std::move(page)); });
}

PDFLayout::Page PDFLayout::prepare(const PDFPageContent& content) const {
    std::vector<std::size_t> lineItems;
    Page page = prepareAllButLines(content, lineItems);
    page.lines.reserve(lineItems.size());
    for (const std::size_t i : lineItems)
        page.lines.push_back(content.items[i]);
    return page;
}

PDFLayout::Page PDFLayout::prepare(PDFPageContent&& content) const {
    std::vector<std::size_t> lineItems;
    // Must be done before any item is moved, since it reads the lines' text and frames in place.
    Page page = prepareAllButLines(content, lineItems);
    page.lines.reserve(lineItems.size());
    for (const std::size_t i : lineItems)
        page.lines.push_back(std::move(content.items[i]));
    return page;
}

// Fills in all of the page but its lines and hands back, in `lineItems`, the indexes of the items
// that belong there, in their original order. This lets the two `prepare` overloads differ only in
// copying or moving.
PDFLayout::Page PDFLayout::prepareAllButLines(const PDFPageContent& content,
                                              std::vector<std::size_t>& lineItems) const {
    Page page;
    page.index = content.index;
    // A row at the page's edge that holds the page number is the running head or foot
    // whole; elsewhere at the edge only page numbers and repeated lines go.
    std::set<std::size_t> dropped;
    // Each index in a row must be that of a line, not a table: `line()` is used unchecked below.
    for (const EdgeRow& row : edgeRows(content)) {
        bool numbered = false;
        for (const std::size_t i : row.items)
            numbered = numbered || isPageNumber(content.items[i].line()->text());
        for (const std::size_t i : row.items) {
            const QString text = content.items[i].line()->text();
            // In a loose row only page numbers go. In others a line also goes if its signature is
            // a known running one, or if it shares the row with a page number and has at most 90
            // characters.
            if (isPageNumber(text) || (!row.loose && (running.count(signature(text)) ||
                                                      (numbered && Graphemes::count(text) <= 90))))
                dropped.insert(i);
        }
    }
    // The items are looked at in place and copied or moved once, into the page's lines.
    std::vector<std::size_t> kept;
    kept.reserve(content.items.size());
    for (std::size_t i = 0; i < content.items.size(); ++i)
        if (!dropped.count(i)) kept.push_back(i);

    std::optional<double> bottom;
    for (const std::size_t i : kept)
        if (const PDFLine* line = content.items[i].line();
            line && isPlain(*line) && isBody(*line, body))
            bottom = std::max(bottom.value_or(line->frame.bottom()), line->frame.bottom());
    // Notes start below the last body line, with a point of tolerance. A page without body lines
    // gets -1, which leaves the decision to the height test below.
    const double threshold = bottom ? *bottom - 1 : -1;

    std::vector<const PDFLine*> candidates;
    std::vector<std::size_t> rest;
    rest.reserve(kept.size());
    for (const std::size_t i : kept) {
        const PDFLine* line = content.items[i].line();
        // On a page 800 high with body text of 10 ending at 640, a note line is at most 9 points
        // in size and starts at 639 or lower down.
        if (line && line->size <= 0.9 * body && isPlain(*line) && line->frame.top() >= threshold &&
            line->frame.top() > 0.55 * content.size.height())
            candidates.push_back(line);
        else
            rest.push_back(i);
    }

    // A number, star or dagger needs only a space after it, but a letter or roman numeral needs a
    // dot or parenthesis, or a line starting with "a word" would pass for a note.
    static const TextPattern noteMarker(QStringLiteral(
        "^(\\d{1,3}[.)]?|([ivxlc]{1,6}|[a-z])[.)]|\\*{1,3}|[\u2020\u2021\u00A7\u00B6]{1,2})\\s+"));
    std::vector<std::optional<QString>> markers;
    for (const PDFLine* line : candidates) {
        const QString text = PDFPageReader::trimmedText(line->text());
        std::optional<QString> marker;
        // A clearly smaller first run is a raised marker: in a line of size 8, one under 6.8. Past
        // four characters it is taken for text instead.
        if (!line->runs.empty() && line->runs.front().size < 0.85 * line->size) {
            const QString first = PDFPageReader::trimmedText(line->runs.front().text);
            if (Graphemes::count(first) <= 4) marker = first;
        }
        if (!marker)
            if (const auto match = noteMarker.find(text)) {
                // Reduced to the bare sign, so that "12." and "a)" are kept as "12" and "a".
                QString m = match->groups[0];
                const auto strip = [](QChar c) { return c == u' ' || c == u'.' || c == u')'; };
                while (!m.isEmpty() && (strip(m.front()) || m.front().isSpace()))
                    m.remove(0, 1);
                while (!m.isEmpty() && (strip(m.back()) || m.back().isSpace()))
                    m.chop(1);
                marker = m;
            }
        markers.push_back(marker);
    }

    const bool anyMarker = std::any_of(markers.begin(), markers.end(), [](const auto& m) { return m.has_value(); });
    // Small lines at the foot without a single marker are not notes, so they stay in the page's
    // text.
    if (!anyMarker) {
        lineItems = std::move(kept);
    } else {
        lineItems = std::move(rest);
        QString current;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            QString text = PDFPageReader::trimmedText(candidates[i]->text());
            // A marker ends the note before it; a line without one continues that note. Unmarked
            // lines ahead of the first marker become a footnote of their own.
            if (markers[i]) {
                if (!current.isEmpty()) page.footnotes.push_back(current);
                page.notes.insert(markers[i]->toLower());
                if (const auto match = noteMarker.find(text))
                    text = text.mid(match->end);
                else if (text.startsWith(*markers[i]))
                    text = text.mid(markers[i]->size());
                current = text;
            } else {
                joinOnto(current, text);
            }
        }
        if (!current.isEmpty()) page.footnotes.push_back(current);
    }

    std::vector<double> lefts, rights;
    for (const std::size_t i : lineItems)
        if (const PDFLine* line = content.items[i].line(); line && isBody(*line, body)) {
            lefts.push_back(line->frame.left());
            rights.push_back(line->frame.right());
        }
    // Fewer than six body lines are too few to show a page's own columns, so the document's edges
    // are used.
    if (lefts.size() >= 6) {
        page.lefts = edges(lefts, false);
        page.rights = edges(rights, true);
    } else {
        page.lefts = documentLefts;
        page.rights = documentRights;
    }
    for (const PDFOutlineEntry& entry : outline)
        if (entry.page == content.index) page.entries.push_back(entry);
    return page;
}

QString PDFLayout::join(const QString& a, const QString& b) const {
    QString joined = a;
    joinOnto(joined, b);
    return joined;
}

// Joins `b` as the next line of `a`, settling whether a space, a hyphen or nothing stands between.
// The builder compares character counts before and after to learn which it was and corrects its
// runs by a single character, so between trimmed lines the seam must never change by more than
// one.
void PDFLayout::joinOnto(QString& a, const QString& b) const {
    if (a.isEmpty()) {
        a = b;
        return;
    }
    if (b.isEmpty()) return;
    qsizetype end = a.size();
    while (end > 0 && a.at(end - 1) == u' ')
        --end;
    qsizetype lead = 0;
    while (lead < b.size() && b[lead] == u' ')
        ++lead;
    const QStringView tail = QStringView(b).mid(lead);
    if (end == 0) {
        a = b.mid(lead);
        return;
    }
    a.truncate(end);
    const QChar last = a.at(end - 1);
    const bool lower = !tail.isEmpty() && tail.front().isLower();
    // A soft hyphen marks only a possible break and always goes.
    bool dropLast = last == u'\u00AD' || (last == u'\u2010' && (hardHyphens || lower));
    const bool hyphen = last == u'-' && end >= 2 && a.at(end - 2).isLetter() && lower;
    if (hyphen && !hardHyphens) {
        qsizetype from = end - 1;
        while (from > 0 && a.at(from - 1).isLetter())
            --from;
        const QString left = a.mid(from, end - 1 - from).toLower();
        qsizetype to = 0;
        while (to < tail.size() && tail[to].isLetter())
            ++to;
        const QString right = tail.left(to).toString().toLower();
        // For "inter-" and "national trade" the hyphen stays only if `hyphenated` holds
        // "inter-national" and `words` lacks "international". A pair found in neither loses its
        // hyphen.
        dropLast = !hyphenated.count(left + u'-' + right) || words.count(left + right);
    }
    // A dropped or kept word hyphen joins the halves directly; otherwise the line break becomes a
    // space.
    if (dropLast)
        a.chop(1);
    else if (!hyphen)
        a += u' ';
    a += tail;
}

} // namespace lumera
