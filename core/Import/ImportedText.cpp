/*
 * Imports a file for its text and remembers the last result under the file's content hash, so
 * asking again for unchanged bytes costs only the hashing.
 */
#include "Import/ImportedText.h"

#include "Import/Importer.h"
#include "Model/SourceRecord.h"
#include "Platform/LastEntryCache.h"

namespace lumera::ImportedText {

namespace {

// One entry for the whole process: a failed import is remembered as no text.
LastEntryCache<std::optional<QuoteText>>& cache() {
    static LastEntryCache<std::optional<QuoteText>> entry;
    return entry;
}

std::optional<QuoteText> imported(const QString& path, const Clock& clock) {
    try {
        const Document document = Importer::document(path, true, clock);
        QStringList lines;
        for (const Block& block : document.blocks) {
            QString line;
            // Runs are joined with nothing between them; a block without runs still adds an empty
            // line, which keeps one line per block.
            for (const Run& run : block.runs)
                line += run.text;
            lines.append(line);
        }
        return QuoteText(lines);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QuoteText> text(const QString& path, const Clock& clock) {
    const std::optional<QString> key = SourceRecord::hashOf(path);
    if (!key) return std::nullopt;
    // A hit may itself hold no text: a file that failed to import is not tried again while its
    // entry is kept.
    if (auto kept = cache().find(*key)) return *kept;
    std::optional<QuoteText> text = imported(path, clock);
    cache().keep(*key, text);
    return text;
}

} // namespace lumera::ImportedText
