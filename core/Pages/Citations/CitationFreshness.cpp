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

QString key(const QString& line) {
    const bool ascii = std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? line : CanonicalText::decomposed(line);
}

// The non-blank lines of a file, trimmed and canonically decomposed, with their index.
struct Kept {
    QStringList keys;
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

bool operator==(const CitedBlock& a, const CitedBlock& b) { return a.keys_ == b.keys_; }

std::vector<qsizetype> CitedBlock::starts(const QStringList& file) const {
    const qsizetype n = keys_.size();
    const Kept now = kept(file);
    std::vector<qsizetype> result;
    if (n == 0 || now.keys.size() < n) return result;
    for (qsizetype j = 0; j + n <= now.keys.size(); ++j)
        if (std::equal(keys_.begin(), keys_.end(), now.keys.begin() + j))
            result.push_back(now.index[std::size_t(j)]);
    return result;
}

std::optional<qsizetype> CitedBlock::movedLine(qsizetype near, qint64 places,
                                               const QStringList& file) const {
    const std::vector<qsizetype> found = starts(file);
    if (places > 1 && qint64(found.size()) < places) return std::nullopt;
    if (found.empty()) return std::nullopt;
    // The earlier of two equally near starts wins: min_element keeps the first.
    return *std::min_element(found.begin(), found.end(), [near](qsizetype a, qsizetype b) {
        return std::llabs(a - near) < std::llabs(b - near);
    });
}

std::optional<QString> unavailable(const QString& folder) {
    if (QFileInfo(folder).isDir()) return std::nullopt;
    if (FileStat::isMissing(folder))
        return QStringLiteral("Folder moved or deleted. Locate it from the project");
    return QStringLiteral("Folder not reachable");
}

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

Comparison::Comparison(QString folder)
    : folder_(std::move(folder)), canonicalFolder_(FolderPath::canonical(folder_)) {}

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
        return cited.lines.empty() ? State::current() : State::of(Case::sourceGone);
    }
    const std::optional<FileStat> stat = FileStat::of(open.get());
    if (!stat) return State::unknown();
    // Equal size and time are taken on trust: the bytes are not read.
    if (cited.record.size == stat->size && cited.record.modified == stat->modified)
        return State::current();

    const Read& read = this->read(file, open.get());
    if (!read.hash) return State::unknown();
    if (cited.record.hash == read.hash) return State::current();

    if (cited.lines.empty()) return State::current();
    if (cited.original)
        return FolderDocuments::holds(source.quote, file.folder, file.relative)
                   ? State::current()
                   : State::changed({});
    // Too big to hold whole and no longer the same bytes: every cited line counts as changed.
    if (!read.lines) return State::changed(differing(source, cited, {}));
    return compare(source, cited, *read.lines);
}

State Comparison::compare(const SourceRef& source, const CitedFile& cited,
                          const QStringList& lines) {
    const CitedBlock block(std::span<const QString>(cited.lines.data(), cited.lines.size()));
    if (block.lines.isEmpty()) return State::current();
    if (CitedBlock(place(source, lines)) == block) return State::current();
    if (const auto line = block.movedLine(qsizetype(source.from - 1), cited.places, lines))
        return State::moved(qint64(*line) + 1);
    return State::changed(differing(source, cited, lines));
}

const Comparison::Read& Comparison::read(const CitedFolderFile& file, int fd) {
    auto known = files_.find(file.path());
    if (known != files_.end()) return *known;
    Read read;
    if (const std::optional<QByteArray> bytes = CitedFolderFile::read(fd)) {
        read.hash = QString::fromLatin1(
            QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
        read.lines = SourceLines::split(*bytes);
    } else {
        // Past the cap the bytes are compared as a stream, without their lines.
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
    const qint64 last = std::max(source.to, source.from);
    std::vector<qint64> result;
    for (qint64 i = source.from; i <= last; ++i) {
        const qint64 old = i - source.from;
        const bool hadOld = old >= 0 && old < qint64(cited.lines.size());
        const bool hasNew = i >= 1 && i <= lines.size();
        if (hadOld != hasNew) {
            result.push_back(i);
        } else if (hadOld && key(cited.lines[std::size_t(old)].trimmed()) !=
                                 key(lines[qsizetype(i - 1)].trimmed())) {
            result.push_back(i);
        }
    }
    if (result.empty())
        for (qint64 i = source.from; i <= last; ++i)
            result.push_back(i);
    return result;
}

} // namespace lumera::CitationFreshness
