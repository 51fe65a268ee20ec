/*
 * Turns pages of plain lines into headings and paragraphs. Running heads and page numbers are
 * dropped first, so that they do not sway the body size and the short-line limit, which are
 * measured on the lines left. A single pass then joins lines into an open paragraph, which a blank
 * line, a heading or a short closing line ends.
 */
#include "Import/PDF/PDFImporter.h"

#include "Model/DocumentBuilder.h"
#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lumera::PDFImporter {

namespace {

constexpr int pagesForRepeats = 3;
constexpr int longestRepeated = 70;
constexpr double defaultBody = 11;
constexpr int defaultShortLimit = 42;

// Positions of the first two and the last two lines that pass `counts`.
template <class Counts> std::set<std::size_t> edgePositions(const Page& page, Counts counts) {
    std::vector<std::size_t> eligible;
    for (std::size_t i = 0; i < page.size(); ++i)
        if (counts(page[i])) eligible.push_back(i);
    std::set<std::size_t> edges;
    for (std::size_t k = 0; k < eligible.size(); ++k)
        if (k < 2 || k + 2 >= eligible.size()) edges.insert(eligible[k]);
    return edges;
}

bool isPageNumber(const QString& text) {
    static const TextPattern pattern(QStringLiteral("^(page\\s*)?\\d+(\\s*(of|/)\\s*\\d+)?$"),
                                     TextPattern::caseless);
    return pattern.foundIn(text);
}

double halfPoints(double size) {
    return std::round(size * 2) / 2;
}

void addText(DocumentBuilder& builder, const Block::Kind& kind, const QString& text) {
    builder.add(kind, {Run{text, {}, std::nullopt}});
}

} // namespace

// Numbers become one mark, so that heads differing only in them count as the same: "Page 12 of 90"
// gives "page # of #".
QString edgeKey(const QString& text) {
    static const TextPattern digits(QStringLiteral("\\d+"));
    return digits.replaceAll(text, QStringLiteral("#")).toLower();
}

std::set<QString> repeatedEdgeLines(const std::vector<Page>& pages) {
    if (pages.size() < std::size_t(pagesForRepeats)) return {};
    std::map<QString, std::size_t> counts;
    for (const Page& page : pages) {
        std::set<QString> keys;
        for (std::size_t i : edgePositions(page, [](const Line& line) {
                 return !line.text.isEmpty() && Graphemes::count(line.text) <= longestRepeated;
             }))
            keys.insert(edgeKey(page[i].text));
        for (const QString& key : keys)
            ++counts[key];
    }
    std::set<QString> repeated;
    // Half the pages are enough, with a key counted once a page: 3 of 5, or 3 of 6.
    for (const auto& [key, count] : counts)
        if (!key.isEmpty() && count * 2 >= pages.size()) repeated.insert(key);
    return repeated;
}

std::vector<Block> blocks(const std::vector<Page>& pages) {
    const std::set<QString> repeated = repeatedEdgeLines(pages);
    std::vector<Line> kept;
    for (const Page& page : pages) {
        const std::set<std::size_t> edges =
            edgePositions(page, [](const Line& line) { return !line.text.isEmpty(); });
        for (std::size_t i = 0; i < page.size(); ++i) {
            const bool dropped = edges.count(i) && (repeated.count(edgeKey(page[i].text)) ||
                                                    isPageNumber(page[i].text));
            if (!dropped) kept.push_back(page[i]);
        }
    }

    std::map<double, int> sizes;
    std::vector<qsizetype> lengths;
    for (const Line& line : kept)
        if (!line.text.isEmpty()) {
            ++sizes[halfPoints(line.size)];
            lengths.push_back(Graphemes::count(line.text));
        }
    double body = defaultBody;
    int most = 0;
    // Sizes come in ascending order and a tie does not replace, so the smaller size wins.
    for (const auto& [size, count] : sizes)
        if (count > most) body = size, most = count;
    int shortLimit = defaultShortLimit;
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        // The length three quarters up the sorted list stands for a full line: of eight lengths it
        // is the one at index 6, and if that is 45 the limit is 31.
        shortLimit = int(0.7 * double(lengths[lengths.size() * 3 / 4]));
    }

    static const QString sentenceEnds = QStringLiteral(".!?:\"\u201D");
    DocumentBuilder builder;
    QString paragraph;
    auto close = [&] {
        if (!paragraph.isEmpty()) addText(builder, Block::Kind::paragraph(), paragraph);
        paragraph.clear();
    };
    for (const Line& line : kept) {
        if (line.text.isEmpty()) {
            close();
            continue;
        }
        const qsizetype length = Graphemes::count(line.text);
        // With a body of 10, a line of size 13 is a level 2 heading and one of 17 is level 1.
        if (line.size >= 1.2 * body && length <= 89 && !line.text.endsWith(u'.')) {
            close();
            addText(builder, Block::Kind::heading(line.size >= 1.6 * body ? 1 : 2), line.text);
            continue;
        }
        // A word split at the line end is closed up, "exam-" and "ple" to "example"; before a
        // capital the hyphen stays and a space follows. Blank lines were handled above, so front
        // and back have a character to read.
        if (paragraph.endsWith(u'-') && line.text.front().isLower()) {
            paragraph.chop(1);
            paragraph += line.text;
        } else {
            paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line.text;
        }
        if (length < shortLimit && sentenceEnds.contains(line.text.back())) close();
    }
    close();
    return std::move(builder).build();
}

} // namespace lumera::PDFImporter
