/*
 * Tells whether cited lines still stand in a folder as it is now. Each source goes through ever
 * costlier tests: size and time, then the hash, then the lines themselves, and it stops at the
 * first that settles the matter. Files small enough are compared whole and larger ones as a
 * stream, but both ways end in the same judgement: in place, moved or changed. Reads are kept per
 * path within one Comparison, so claims on the same file share them.
 */
#include "Pages/Citations/CitationFreshness.h"

#include "Pages/Citations/CitedFolderFile.h"
#include "Pages/Folders/FolderDocuments.h"
#include "Platform/FileStat.h"
#include "Platform/FolderPath.h"
#include "Reading/CanonicalText.h"
#include "Reading/SourceLines.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

namespace lumera::CitationFreshness {

using State = PageFreshness::State;
using Case = State::Case;

namespace {

// ASCII text is already its own canonical decomposition, so the conversion is skipped for it. For
// other text it makes a composed accented letter equal to the same letter with a combining mark.
QString key(const QString& line) {
    const bool ascii = std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? line : CanonicalText::decomposed(line);
}

// The non-blank lines of a file, trimmed and canonically decomposed, with their index.
struct Kept {
    QStringList keys;
    // Zero-based file line of the key at the same position: the lines "a", "", "b" give keys a, b
    // and index 0, 2.
    std::vector<qsizetype> index;
};

Kept kept(const QStringList& file) {
    Kept result;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const QString trimmed = file[i].trimmed();
        if (trimmed.isEmpty()) continue;
        result.keys.append(key(trimmed));
        result.index.push_back(i);
    }
    return result;
}

} // namespace

CitedBlock::CitedBlock(std::span<const QString> given) {
    for (const QString& line : given) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        lines.append(trimmed);
        keys_.append(key(trimmed));
    }
}

// Only the keys count, so indentation, trailing space and blank lines never make two blocks
// differ.
bool operator==(const CitedBlock& a, const CitedBlock& b) { return a.keys_ == b.keys_; }

std::vector<qsizetype> CitedBlock::starts(const QStringList& file) const {
    const qsizetype n = keys_.size();
    const Kept now = kept(file);
    std::vector<qsizetype> result;
    // An empty block must stop here: it would match at every position, and the last step of the
    // loop would read past the end of index.
    if (n == 0 || now.keys.size() < n) return result;
    // Places may overlap: the block "a", "a" starts twice in a file of three lines "a", at 0 and
    // 1.
    for (qsizetype j = 0; j + n <= now.keys.size(); ++j)
        if (std::equal(keys_.begin(), keys_.end(), now.keys.begin() + j))
            result.push_back(now.index[std::size_t(j)]);
    return result;
}

CitedBlock::Finder::Finder(const CitedBlock& block, qsizetype near) : block_(block), near_(near) {}

// Keeps a window of the last n non-blank lines, n being the length of the block, so a file can be
// searched without holding it. Lines must be given in file order. It counts the same places as
// starts().
void CitedBlock::Finder::line(const QString& text, qsizetype index) {
    const qsizetype n = block_.keys_.size();
    if (n == 0) return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    last_.emplace_back(key(trimmed), index);
    if (qsizetype(last_.size()) > n) last_.pop_front();
    if (qsizetype(last_.size()) < n) return;
    for (qsizetype i = 0; i < n; ++i)
        if (last_[std::size_t(i)].first != block_.keys_[i]) return;
    ++places_;
    // Starts come in order: only a strictly nearer one replaces the first found.
    const qsizetype start = last_.front().second;
    // With near_ at 10 and starts at 8 and 12, both 2 away, 8 stays.
    if (!nearest_ || std::llabs(start - near_) < std::llabs(*nearest_ - near_)) nearest_ = start;
}

namespace {

// Where a block that stood in `places` places stands now: none when it stands in fewer.
std::optional<qsizetype> movedTo(const CitedBlock::Finder& finder, qint64 places) {
    // When one of several copies has gone, the survivors don't show which one was cited, so the
    // nearest may be the wrong one. A block that stood in one place is simply followed to its
    // nearest match.
    if (places > 1 && finder.places() < places) return std::nullopt;
    return finder.nearest();
}

} // namespace

// Both near and the result are zero-based, unlike the line numbers of a SourceRef.
std::optional<qsizetype> CitedBlock::movedLine(qsizetype near, qint64 places,
                                               const QStringList& file) const {
    Finder finder(*this, near);
    for (qsizetype i = 0; i < file.size(); ++i)
        finder.line(file[i], i);
    return movedTo(finder, places);
}

// Takes a one-based file line. Null means the line lies before the stretch, after the end of the
// file or beyond the lines kept.
const QString* FileStretch::at(qint64 number) const {
    if (number < first || number > count || number - first >= lines.size()) return nullptr;
    return &lines[qsizetype(number - first)];
}

std::optional<QString> unavailable(const QString& folder) {
    if (QFileInfo(folder).isDir()) return std::nullopt;
    if (FileStat::isMissing(folder))
        return QStringLiteral("Folder moved or deleted. Locate it from the project");
    return QStringLiteral("Folder not reachable");
}

// Each claim gets one state per source, in the order of its sources. With no folder given no
// states are set at all; with an unavailable one every source is unknown.
PageFreshness check(const std::vector<Claim>& claims, const std::optional<QString>& folder) {
    if (!folder) return PageFreshness(false, std::nullopt);
    if (std::optional<QString> reason = unavailable(*folder)) {
        PageFreshness result(true, std::move(reason));
        for (const Claim& claim : claims)
            result.setStates(claim.id, std::vector<State>(claim.sources.size(),
                                                          State::unknown()));
        return result;
    }
    Comparison comparison(*folder);
    PageFreshness result(true, std::nullopt);
    for (const Claim& claim : claims) {
        std::vector<State> states;
        states.reserve(claim.sources.size());
        for (const SourceRef& source : claim.sources)
            states.push_back(comparison.state(source));
        result.setStates(claim.id, std::move(states));
    }
    return result;
}

// The canonical path is computed from the member, since the parameter has been moved from by then;
// folder_ must therefore be declared before canonicalFolder_.
Comparison::Comparison(QString folder, qint64 wholeBytes)
    : folder_(std::move(folder)), canonicalFolder_(FolderPath::canonical(folder_)),
      wholeBytes_(wholeBytes) {}

// Unknown is the answer whenever the file can't be examined, so that a failed read is not shown as
// a change. Passages and sources that never passed their check are not compared and count as
// current.
State Comparison::state(const SourceRef& source) {
    if (source.passage || !source.check.passedKind()) return State::current();
    if (!source.file) return State::unknown();
    const CitedFile& cited = *source.file;
    // Stored paths came from what the model wrote: nothing outside the folder is looked at.
    const std::optional<QString> relative = CitedFolderFile::relativeTo(
        canonicalFolder_, canonicalFolder_ + u'/' + cited.original.value_or(source.path));
    if (!relative) return State::unknown();
    const CitedFolderFile file{canonicalFolder_, *relative};
    const FileDescriptor open = file.open();
    if (!open.isOpen()) {
        if (!FileStat::isMissing(file.path())) return State::unknown();
        // Without stored lines there is nothing whose loss could be reported.
        return cited.lines.empty() ? State::current() : State::of(Case::sourceGone);
    }
    const std::optional<FileStat> stat = FileStat::of(open.get());
    if (!stat) return State::unknown();
    // Equal size and time are taken on trust: the bytes are not read.
    if (cited.record.size == stat->size && cited.record.modified == stat->modified)
        return State::current();

    // The this-> is needed, because the new variable already hides the method in its own
    // initializer.
    const Read& read = this->read(file, open.get());
    if (!read.hash) return State::unknown();
    // Catches a file that was saved or touched without a change of content.
    if (cited.record.hash == read.hash) return State::current();

    if (cited.lines.empty()) return State::current();
    // The line numbers belong to the copied file, not to the original it stands for, so the
    // original is searched for the quote itself and a change lists no lines.
    if (cited.original)
        return FolderDocuments::holds(source.quote, file.folder, file.relative)
                   ? State::current()
                   : State::changed({});
    // Too big to hold whole: its lines are read once more as a stream and judged alike.
    if (!read.lines) return streamed(source, cited, open.get());
    return compare(source, cited, *read.lines);
}

State Comparison::compare(const SourceRef& source, const CitedFile& cited,
                          const QStringList& lines) {
    const CitedBlock block(std::span<const QString>(cited.lines.data(), cited.lines.size()));
    return judged(source, cited, FileStretch{1, lines, lines.size()},
                  block.movedLine(qsizetype(source.from - 1), cited.places, lines));
}

// One pass serves both needs: it keeps the lines now at the cited numbers and feeds the finder
// with all of them. The count ends as the length of the file, which FileStretch::at needs to tell
// a missing line. If the scan fails, the partial result is dropped.
State Comparison::streamed(const SourceRef& source, const CitedFile& cited, int fd) {
    const CitedBlock block(std::span<const QString>(cited.lines.data(), cited.lines.size()));
    CitedBlock::Finder finder(block, qsizetype(source.from - 1));
    FileStretch stretch{std::max<qint64>(source.from, 1), {}, 0};
    const qint64 last = std::max(source.to, source.from);
    const std::optional<QString> hash =
        CitedFolderFile::scan(fd, [&](const QString& text, qint64 index) {
            const qint64 number = index + 1;
            if (number >= stretch.first && number <= last) stretch.lines.append(text);
            finder.line(text, qsizetype(index));
            stretch.count = number;
        });
    if (!hash) return State::unknown();
    return judged(source, cited, stretch, movedTo(finder, cited.places));
}

State Comparison::judged(const SourceRef& source, const CitedFile& cited,
                         const FileStretch& stretch, std::optional<qsizetype> moved) {
    const CitedBlock block(std::span<const QString>(cited.lines.data(), cited.lines.size()));
    if (block.lines.isEmpty()) return State::current();
    QStringList now;
    for (qint64 number = std::max<qint64>(source.from, 1); number <= std::max(source.to, source.from);
         ++number)
        if (const QString* line = stretch.at(number)) now.append(*line);
    if (CitedBlock(std::span<const QString>(now.constData(), std::size_t(now.size()))) == block)
        return State::current();
    if (moved) return State::moved(qint64(*moved) + 1);
    return State::changed(differingIn(source, cited, stretch));
}

// The descriptor is used only on the first call for a path. Lines left unset beside a valid hash
// tell state() that the file was too big and must be streamed.
const Comparison::Read& Comparison::read(const CitedFolderFile& file, int fd) {
    auto known = files_.find(file.path());
    if (known != files_.end()) return *known;
    Read read;
    if (const std::optional<QByteArray> bytes = CitedFolderFile::read(fd, wholeBytes_)) {
        read.hash = QString::fromLatin1(
            QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
        read.lines = SourceLines::split(*bytes);
    } else {
        // Past the cap the bytes are hashed as a stream, without holding their lines.
        read.hash = CitedFolderFile::hash(fd);
    }
    return *files_.insert(file.path(), std::move(read));
}

std::span<const QString> Comparison::place(const SourceRef& source, const QStringList& lines) {
    const qint64 first = std::max<qint64>(source.from, 1);
    const qint64 count = lines.size();
    if (count < first) return {};
    const qint64 last = std::min(count, std::max(source.to, source.from));
    if (last < first) return {};
    return std::span<const QString>(lines.constData() + (first - 1), std::size_t(last - first + 1));
}

std::vector<qint64> Comparison::differing(const SourceRef& source, const CitedFile& cited,
                                          const QStringList& lines) {
    return differingIn(source, cited, FileStretch{1, lines, lines.size()});
}

// Compares by position, not by content: the stored line i - from against the file's line i. A line
// present on one side only counts as differing, so for a citation of 5 to 7 with three stored
// lines, a file cut to 6 lines lists 7.
std::vector<qint64> Comparison::differingIn(const SourceRef& source, const CitedFile& cited,
                                            const FileStretch& stretch) {
    const qint64 last = std::max(source.to, source.from);
    std::vector<qint64> result;
    for (qint64 i = source.from; i <= last; ++i) {
        const qint64 old = i - source.from;
        const bool hadOld = old >= 0 && old < qint64(cited.lines.size());
        const QString* now = stretch.at(i);
        if (hadOld != (now != nullptr)) {
            result.push_back(i);
        } else if (hadOld && key(cited.lines[std::size_t(old)].trimmed()) != key(now->trimmed())) {
            result.push_back(i);
        }
    }
    // When no single line differs the whole cited range is listed. As last is never below from,
    // the result is never empty.
    if (result.empty())
        for (qint64 i = source.from; i <= last; ++i)
            result.push_back(i);
    return result;
}

} // namespace lumera::CitationFreshness
