/*
 * Shows the document block a source cites together with its neighbours, the nearest heading above
 * it and the places of the quote in its text. `read` leaves out blocks without text, finds the
 * cited one by its id among the rest and cuts the window from them. `marks` then locates the quote
 * in that block's text alone.
 */
#include "Pages/Citations/DocumentPassage.h"

#include "Pages/DocumentExport.h"
#include "Reading/QuoteText.h"

#include <algorithm>

namespace lumera::DocumentPassage {

Reading read(const SourceRef& source, const std::optional<Document>& document, int context) {
    if (const SourceRef::Failure* failure = source.check.failure(); failure && !failure->mayShowLines())
        return Reading::unavailable(failure->message());
    if (!source.passage || !source.passage->document || !document)
        return Reading::unavailable(removed);

    // Leaving out empty blocks shifts positions, so each text keeps its index in the document for
    // looking up the block later.
    struct Shown {
        qsizetype index;
        QString text;
    };
    std::vector<Shown> shown;
    for (qsizetype i = 0; i < qsizetype(document->blocks.size()); ++i)
        if (QString text = DocumentExport::text(document->blocks[std::size_t(i)]); !text.isEmpty())
            shown.push_back({i, std::move(text)});
    const auto cited = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) {
        return document->blocks[std::size_t(s.index)].id == source.passage->block;
    });
    // A cited block that still exists but has no text left also ends here, as it was never put in
    // `shown`.
    if (cited == shown.end()) return Reading::unavailable(blockGone);

    const qsizetype j = cited - shown.begin();
    const qsizetype n = qsizetype(shown.size());
    Reading reading{Reading::Case::passage, {}, std::nullopt, qint64(cited->index), {}};
    // The context counts blocks with text, clamped at both ends: with `j` = 1, `context` = 2 and
    // 10 shown blocks, this takes 0 to 3.
    for (qsizetype k = std::max<qsizetype>(0, j - context); k <= std::min(n - 1, j + context); ++k) {
        const Block& block = document->blocks[std::size_t(shown[std::size_t(k)].index)];
        reading.parts.push_back(Part{block.id, shown[std::size_t(k)].text,
                                     block.isHeading(), k == j,
                                     k == j ? marks(source.quote, shown[std::size_t(k)].text)
                                            : std::vector<TextRange>{}});
    }
    // Starts above the cited block, so a cited heading gets the one before it and not itself.
    for (qsizetype i = cited->index - 1; i >= 0; --i)
        if (const Block& block = document->blocks[std::size_t(i)]; block.isHeading()) {
            reading.heading = block.text();
            break;
        }
    return reading;
}

std::vector<TextRange> marks(const QString& quote, const QString& text) {
    const QStringList lines = text.split(u'\n');
    const QuoteText within(lines);
    const auto match = within.firstRange(QuoteText(QStringList{quote}));
    if (!match) return {};
    std::vector<qsizetype> lineStart(std::size_t(lines.size()), 0);
    for (qsizetype i = 1; i < lines.size(); ++i)
        lineStart[std::size_t(i)] = lineStart[std::size_t(i - 1)] + lines[i - 1].size() + 1;
    std::vector<TextRange> result;
    for (const auto& [line, range] : within.ranges(*match))
        result.push_back({lineStart[std::size_t(line)] + range.location, range.length});
    return result;
}

} // namespace lumera::DocumentPassage
