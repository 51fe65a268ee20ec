/*
 * Answers list, search and read from one lazily made walk of the linked folders, kept for the
 * shelf's lifetime. Only paths and sizes are kept: search and read open a file afresh, so its text
 * can be newer than the listing. Queries go through words(), and hits() then counts how many of
 * those words a name or line contains. Line indexes are zero-based inside search and become
 * one-based when handed to passage().
 */
#include "Pages/Folders/FolderShelf.h"

#include "Import/TextLines.h"
#include "Model/Graphemes.h"
#include "Pages/Folders/FolderWalk.h"
#include "Platform/FileName.h"
#include "Platform/NoLinkFile.h"

#include <QStringDecoder>
#include <algorithm>

namespace lumera {

namespace {

// Judged by the first code point, so a letter followed by combining marks still counts as a
// letter. An empty view gives 0, which is no word character.
bool isWordCharacter(QStringView character) {
    const char32_t first = character.toUcs4().value(0);
    return QChar::isLetterOrNumber(first) || first == U'_' || first == U'.' || first == U'-';
}

// Counts how many of the words occur, not how often, and matches inside longer words: "cat" is
// found in "concatenate".
qint64 hits(const QString& lowered, const QStringList& words) {
    return std::count_if(words.begin(), words.end(),
                         [&](const QString& word) { return lowered.contains(word); });
}

} // namespace

QStringList FolderShelf::words(const QString& text) {
    const QString lowered = text.toLower();
    // Bounds are taken from the lowercased text, since lowercasing can change a string's length.
    const std::vector<qsizetype> bounds = Graphemes::bounds(lowered);
    QStringList result;
    QString word;
    qsizetype length = 0; // characters in `word`
    const auto cut = [&] {
        if (length > 1 && !result.contains(word)) result.append(word);
        word.clear();
        length = 0;
    };
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character =
            QStringView(lowered).sliced(bounds[i], bounds[i + 1] - bounds[i]);
        if (!isWordCharacter(character)) {
            cut();
            continue;
        }
        word += character;
        ++length;
    }
    // Text that ends in a word has no separator after it, so the last word is stored here. "Open a
    // Main.cpp, open" gives "open" and "main.cpp".
    cut();
    return result;
}

const std::vector<FolderShelf::Walked>& FolderShelf::files() const {
    // Held during the whole walk, so threads that ask at the same time wait for one result. The
    // reference returned stays valid after unlocking because `walked` is never replaced.
    std::lock_guard guard(lock);
    if (walked) return *walked;
    std::vector<Walked> found;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        try {
            // The limit applies to each folder separately, not to all of them together.
            FolderWalk walk = FolderWalk::walk(folders[index].path, FolderWalk::fileLimit);
            for (FolderWalk::File& file : walk.files)
                found.push_back({index, std::move(file.path), file.size});
        } catch (const std::exception&) {
            // A folder that cannot be walked has nothing to offer.
        }
    }
    walked = std::move(found);
    return *walked;
}

QString FolderShelf::name(const Walked& file) const {
    // As well as it decodes: the path itself keeps the bytes the file is opened by.
    if (folders.size() < 2) return FileName::shown(file.path);
    return FileName::shown(folders[file.folder].name() + u'/' + file.path);
}

// The file as it is now, opened afresh: the walk saw it, but it may have been swapped for a
// link or moved since, so it is opened without links and held to its folder.
std::optional<QStringList> FolderShelf::lines(const Walked& file) const {
    const FileDescriptor opened = NoLinkFile::openInside(folders[file.folder].path, file.path);
    if (!opened.isOpen()) return std::nullopt;
    const std::optional<QByteArray> bytes = NoLinkFile::readAll(opened.get(), searchBytes);
    if (!bytes) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) return std::nullopt;
    return TextLines::split(text);
}

FolderShelf::Passage FolderShelf::passage(const Walked& file, const QStringList& lines,
                                          qint64 first, qint64 last) const {
    return {FolderLines{folders[file.folder].path, file.path, first, last}, name(file),
            QStringList(lines.mid(first - 1, last - first + 1)).join(u'\n')};
}

FolderShelf::Listing FolderShelf::list(const std::optional<QString>& query, qint64 limit) const {
    const QStringList wanted = query ? words(*query) : QStringList();
    Listing listing;
    for (const Walked& file : files()) {
        const QString shown = name(file);
        // Without words both sides are 0, so no file is skipped.
        if (hits(shown.toLower(), wanted) < wanted.size()) continue;
        if (listing.names.size() < limit)
            listing.names.append(shown);
        else
            ++listing.more;
    }
    return listing;
}

std::vector<FolderShelf::Passage> FolderShelf::search(const QString& query, qint64 limit) const {
    const QStringList wanted = words(query);
    if (wanted.isEmpty()) return {};
    struct Scored {
        Passage passage;
        qint64 score;
    };
    std::vector<Scored> found;
    qint64 counted = 0;
    for (const Walked& file : files()) {
        // Checked before adding, so the file that crosses the limit is still searched. Sizes come
        // from the walk and count even when the file turns out to be unreadable.
        if (counted >= searchBytes) break;
        counted += file.size;
        const qint64 nameHits = hits(file.path.toLower(), wanted);
        const std::optional<QStringList> text = lines(file);
        if (!text) continue;
        qint64 best = 0;
        qint64 bestLine = 0;
        for (qint64 index = 0; index < text->size(); ++index) {
            const qint64 lineHits = hits(text->at(index).toLower(), wanted);
            // Strictly greater, so the earliest of equally good lines wins.
            if (lineHits > best) {
                best = lineHits;
                bestLine = index;
            }
        }
        // With no matching line, a file stays only if its path holds every word; its passage then
        // starts at the top.
        if (best == 0 && nameHits < wanted.size()) continue;
        const qint64 first = std::max<qint64>(bestLine - margin, 0);
        const qint64 last = std::min<qint64>(bestLine + margin, text->size() - 1);
        // Two words on the best line and one in the path score 4 * 2 + 1 = 9. Equal scores keep
        // walk order through the stable sort below.
        found.push_back({passage(file, *text, first + 1, last + 1), 4 * best + nameHits});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<Passage> passages;
    for (std::size_t i = 0; i < found.size() && qint64(i) < limit; ++i)
        passages.push_back(std::move(found[i].passage));
    return passages;
}

FolderShelf::Passage FolderShelf::read(const QString& name, std::optional<qint64> from,
                                       std::optional<qint64> to) const {
    const QString asked = name.trimmed();
    const std::vector<Walked>& all = files();
    auto file = std::find_if(all.begin(), all.end(),
                             [&](const Walked& each) { return this->name(each) == asked; });
    // Display names go first; a bare relative path found in several folders means the first one
    // walked.
    if (file == all.end())
        file = std::find_if(all.begin(), all.end(),
                            [&](const Walked& each) { return each.path == asked; });
    if (file == all.end())
        throw Failure(QStringLiteral("No file ") + asked +
                      QStringLiteral(" in the linked folders. Use list_files or search_files for "
                                     "its name."));
    const std::optional<QStringList> text = lines(*file);
    if (!text) throw Failure(asked + QStringLiteral(" is not text."));
    const qint64 count = text->size();
    const qint64 start = std::min(from && *from >= 2 ? *from : 1, count);
    // In a file of 500 lines, `from` 50 without `to` ends at 169, which is 120 lines; with `to` 10
    // it ends at 50, a single line.
    const qint64 end = std::min(
        {std::max(to.value_or(start + readLines - 1), start), count, start + readLines - 1});
    return passage(*file, *text, start, end);
}

} // namespace lumera
