#pragma once

#include "Model/CitedFile.h"
#include "Model/Claim.h"
#include "Model/SourceRef.h"
#include "Pages/Citations/CitedFolderFile.h"
#include "Pages/Citations/PageFreshness.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace lumera {

// Whether the lines a page cites in the files of its folder still read as they did when the
// page was written, from the snapshot each passed file source keeps.
namespace CitationFreshness {

// A run of cited lines compared without indentation, trailing white space or blank lines.
struct CitedBlock {
    QStringList lines; // trimmed, blank lines left out

    CitedBlock() = default;
    explicit CitedBlock(std::span<const QString> lines);

    // The 0-based lines of the file where the block begins; blank lines of the file are
    // skipped, so inserting or removing them does not hide the block.
    std::vector<qsizetype> starts(const QStringList& file) const;
    // Where the block stands now, nearest `near`; none when it stood in `places` places and
    // now stands in fewer.
    std::optional<qsizetype> movedLine(qsizetype near, qint64 places,
                                       const QStringList& file) const;

    // Lines compare under canonical equivalence.
    friend bool operator==(const CitedBlock& a, const CitedBlock& b);

    // Where the block stands in a file handed over line by line, holding only as many of
    // the file's lines as the block has: how often it stands there and the start nearest
    // `near` (the earlier of two as near).
    class Finder {
    public:
        Finder(const CitedBlock& block, qsizetype near);
        void line(const QString& text, qsizetype index);
        qint64 places() const { return places_; }
        std::optional<qsizetype> nearest() const { return nearest_; }

    private:
        const CitedBlock& block_;
        qsizetype near_;
        std::deque<std::pair<QString, qsizetype>> last_; // non-blank keys and their lines
        qint64 places_ = 0;
        std::optional<qsizetype> nearest_;
    };

private:
    QStringList keys_; // the lines canonically decomposed
};

// Some lines of a file: those numbered from `first` (from 1) on, of `count` in all.
struct FileStretch {
    qint64 first = 1;
    QStringList lines;
    qint64 count = 0;

    // The line numbered `number`, when the stretch holds it.
    const QString* at(qint64 number) const;
};

// Nothing when the folder can be used, else the sentence that says why not.
std::optional<QString> unavailable(const QString& folder);

// Every claim's sources against the folder's files now; no folder gives no states.
PageFreshness check(const std::vector<Claim>& claims, const std::optional<QString>& folder);

// One check over one folder: each file is read at most once.
class Comparison {
public:
    // Files up to `wholeBytes` are held whole; bigger ones are read as a stream.
    explicit Comparison(QString folder, qint64 wholeBytes = CitedFolderFile::maxBytes);

    PageFreshness::State state(const SourceRef& source);
    static PageFreshness::State compare(const SourceRef& source, const CitedFile& cited,
                                        const QStringList& lines);
    // The lines the source cites now: what is left of its range.
    static std::span<const QString> place(const SourceRef& source, const QStringList& lines);
    // The cited line numbers (from 1) that read differently now; all of them when none does.
    static std::vector<qint64> differing(const SourceRef& source, const CitedFile& cited,
                                         const QStringList& lines);
    // The same judgement of a file too big to hold, read once more as a stream.
    static PageFreshness::State streamed(const SourceRef& source, const CitedFile& cited, int fd);

private:
    // A file as read once in this check; no hash when it could not be read.
    struct Read {
        std::optional<QString> hash;
        std::optional<QStringList> lines;
    };
    const Read& read(const CitedFolderFile& file, int fd);

    static PageFreshness::State judged(const SourceRef& source, const CitedFile& cited,
                                       const FileStretch& stretch, std::optional<qsizetype> moved);
    static std::vector<qint64> differingIn(const SourceRef& source, const CitedFile& cited,
                                           const FileStretch& stretch);

    QString folder_;
    QString canonicalFolder_;
    qint64 wholeBytes_;
    QHash<QString, Read> files_; // by canonical path
};

} // namespace CitationFreshness

} // namespace lumera
