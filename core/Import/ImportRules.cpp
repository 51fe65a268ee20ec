/*
 * Holds the rules shared by the importers: building a document from blocks, finding it a title,
 * counting words, limiting file size and spotting Markdown. Building refuses blocks with nothing
 * readable and infers a title when none is given. The functions keep no state between calls, apart
 * from constants built on first use.
 */
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Model/NameLength.h"
#include "Platform/FileName.h"
#include "Reading/TextPattern.h"

#include <QUuid>
#include <algorithm>
#include <sys/stat.h>
#include <unicode/uchar.h>

namespace lumera {

namespace {

bool anyReadable(const std::vector<Block>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const Block& block) { return block.isReadable(); });
}

// The first sentence of a block's text, cut to eight words.
QString titleFromText(const QString& text) {
    // Leading full stops are skipped; the text up to the next one is the sentence.
    qsizetype start = 0;
    // "...Wait. Then go" starts at 3 and stops at 7, giving "Wait"; without a later full stop the
    // rest of the text is taken.
    while (start < text.size() && text[start] == u'.')
        ++start;
    QString sentence = text;
    if (start < text.size()) {
        const qsizetype stop = text.indexOf(u'.', start);
        sentence = text.mid(start, stop < 0 ? -1 : stop - start);
    }
    const QStringList words = sentence.split(u' ', Qt::SkipEmptyParts);
    QString title = words.mid(0, 8).join(u' ');
    static const QString trimmable = QStringLiteral(".,;:!? ");
    qsizetype begin = 0;
    qsizetype end = title.size();
    while (begin < end && trimmable.contains(title[begin]))
        ++begin;
    while (end > begin && trimmable.contains(title[end - 1]))
        --end;
    title = title.mid(begin, end - begin);
    // Added after trimming, so a cut after "eight," ends in "eight…" with no comma before the
    // mark.
    if (words.size() > 8) title += QChar(0x2026);
    return title;
}

// Counts a word where it starts, so one that runs to the end of the text needs no closing space: "
// a  bc" gives 2.
int wordsIn(const QString& text) {
    int count = 0;
    bool inWord = false;
    for (const char32_t c : text.toUcs4()) {
        const bool space = u_isUWhiteSpace(UChar32(c));
        if (!space && !inWord) ++count;
        inWord = !space;
    }
    return count;
}

} // namespace

namespace Importer {

Document make(std::vector<Block> blocks, const Source& source, const std::optional<QString>& title,
              const Clock& clock) {
    if (!anyReadable(blocks)) throw ImportError::empty();
    const QString given = title ? title->trimmed() : QString();
    Document document;
    document.id = QUuid::createUuid();
    // Must come before the blocks are moved into the document, because inferTitle reads them.
    document.title = NameLength::capped(given.isEmpty() ? inferTitle(blocks) : given);
    document.source = source;
    document.createdAt = clock();
    document.blocks = std::move(blocks);
    return document;
}

QString inferTitle(const std::vector<Block>& blocks) {
    auto first = std::find_if(blocks.begin(), blocks.end(), [](const Block& block) {
        return !block.kind.is(Block::Kind::Case::separator);
    });
    // A heading counts only when nothing but separators precedes it, and is returned whole; the
    // eight-word cut applies to the sentence below, and make caps either one.
    if (first != blocks.end() && first->isHeading()) return first->text();
    for (const Block& block : blocks)
        if (block.isReadable()) return titleFromText(block.text());
    return QStringLiteral("Untitled");
}

int words(const std::vector<Block>& blocks) {
    int count = 0;
    for (const Block& block : blocks) {
        if (!block.kind.is(Block::Kind::Case::table)) {
            count += wordsIn(block.text());
            continue;
        }
        for (const auto& row : block.kind.rows)
            for (const QString& cell : row)
                count += wordsIn(cell); // cells joined by spaces count the same
    }
    return count;
}

void checkSize(const QString& path, qint64 limit) {
    struct stat info {};
    if (::stat(FileName::encoded(path).constData(), &info) != 0) return;
    // The limit itself is allowed: with a limit of 100, 100 bytes pass and 101 throw.
    if (qint64(info.st_size) > limit) throw ImportError::tooLarge();
}

bool looksLikeMarkdown(const QString& text) {
    // (?m) lets ^ match at every line start. Most line markers need a space after them: "# Tag"
    // matches, "#tag" does not.
    static const TextPattern markdown(
        QStringLiteral("(?m)^(#{1,6} |[-*+] |\\d+\\. |```|> )|\\*\\*[^*]+\\*\\*|`[^`]+`"));
    return markdown.foundIn(text);
}

} // namespace Importer

} // namespace lumera
