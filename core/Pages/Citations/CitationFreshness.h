#pragma once

#include "Model/CitedFile.h"
#include "Model/Claim.h"
#include "Model/SourceRef.h"
#include "Pages/Citations/CitedFolderFile.h"
#include "Pages/Citations/PageFreshness.h"

#include <QHash>
#include <QString>
#include <QStringList>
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

private:
    QStringList keys_; // the lines canonically decomposed
};

// Nothing when the folder can be used, else the sentence that says why not.
std::optional<QString> unavailable(const QString& folder);

// Every claim's sources against the folder's files now; no folder gives no states.
PageFreshness check(const std::vector<Claim>& claims, const std::optional<QString>& folder);

// One check over one folder: each file is read at most once.
class Comparison {
public:
    explicit Comparison(QString folder);

    PageFreshness::State state(const SourceRef& source);
    static PageFreshness::State compare(const SourceRef& source, const CitedFile& cited,
                                        const QStringList& lines);
    // The lines the source cites now: what is left of its range.
    static std::span<const QString> place(const SourceRef& source, const QStringList& lines);
    // The cited line numbers (from 1) that read differently now; all of them when none does.
    static std::vector<qint64> differing(const SourceRef& source, const CitedFile& cited,
                                         const QStringList& lines);

private:
    // A file as read once in this check; no hash when it could not be read.
    struct Read {
        std::optional<QString> hash;
        std::optional<QStringList> lines;
    };
    const Read& read(const CitedFolderFile& file, int fd);

    QString folder_;
    QString canonicalFolder_;
    QHash<QString, Read> files_; // by canonical path
};

} // namespace CitationFreshness

} // namespace lumera
