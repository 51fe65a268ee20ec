#include "Import/ImportedText.h"

#include "Import/Importer.h"
#include "Model/SourceRecord.h"

#include <mutex>

namespace lumera::ImportedText {

namespace {

struct Entry {
    QString key; // SHA-256 of the file's bytes, lower-case hex
    std::optional<QuoteText> text;
};

// One entry for the whole process; the lock is held only to read or replace it.
std::mutex& cacheLock() {
    static std::mutex lock;
    return lock;
}
std::optional<Entry>& cache() {
    static std::optional<Entry> entry;
    return entry;
}

std::optional<QuoteText> imported(const QString& path, const Clock& clock) {
    try {
        const Document document = Importer::document(path, true, clock);
        QStringList lines;
        for (const Block& block : document.blocks) {
            QString line;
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
    {
        std::lock_guard guard(cacheLock());
        if (cache() && cache()->key == *key) return cache()->text;
    }
    std::optional<QuoteText> text = imported(path, clock);
    std::lock_guard guard(cacheLock());
    cache() = Entry{*key, text};
    return text;
}

} // namespace lumera::ImportedText
