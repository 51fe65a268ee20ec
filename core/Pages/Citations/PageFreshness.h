#pragma once

#include "Model/Claim.h"
#include "Model/Hashing.h"
#include "Model/Source.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// Whether what each claim of a written page cites still says what it said when the page was
// written: one state per source of every claim, and the short sentences the reader sees.
// Made afresh on every check; a plain value after that.
class PageFreshness {
public:
    struct State {
        enum class Case {
            current,         // unchanged, or nothing to say
            changed,         // the cited lines of a folder file differ: `lines` (from 1)
            moved,           // the cited lines stand unchanged elsewhere: from `line` (from 1)
            sourceGone,      // the cited folder file is gone
            unknown,         // the folder file could not be compared
            fileChanged,     // a cited document's file changed and no longer holds the quote
            fileGone,        // a cited document's file is gone
            documentRemoved, // the cited document is no longer in the library
            linkNotChecked,  // the cited document came from the web
        };
        Case which = Case::current;
        std::vector<qint64> lines; // changed
        qint64 line = 0;           // moved

        static State current() { return {}; }
        static State unknown() { return {Case::unknown}; }
        static State changed(std::vector<qint64> lines) { return {Case::changed, std::move(lines)}; }
        static State moved(qint64 line) { return {Case::moved, {}, line}; }
        static State of(Case which) { return {which}; }

        bool isFlag() const;
        bool isGone() const;
        friend bool operator==(const State&, const State&) = default;
    };
    // The states of one claim's sources, in the order of its sources.
    using ClaimStates = std::pair<QString, std::vector<State>>;
    // A library document's current source, none when the library no longer holds it.
    using SourceLookup = std::function<std::optional<Source>(const QUuid&)>;

    PageFreshness() = default;
    PageFreshness(bool hasFolder, std::optional<QString> unavailable,
                  std::vector<ClaimStates> states = {});

    bool hasFolder() const { return hasFolder_; }
    const std::optional<QString>& unavailable() const { return unavailable_; }
    // By claim id, in the order the claims were first seen.
    const std::vector<ClaimStates>& states() const { return states_; }
    const QStringList& movedFiles() const { return movedFiles_; }
    const QStringList& documentNotes() const { return documentNotes_; }

    // Sets a claim's states; a claim seen before keeps its place.
    void setStates(const QString& claim, std::vector<State> states);
    // Rewrites the states of the sources that cite library documents and names those
    // documents in `movedFiles` and `documentNotes`. `source` is asked once per document.
    void apply(const std::vector<Claim>& claims, const SourceLookup& source);

    std::vector<State> states(const QString& claim) const;
    bool isFlagged(const QString& claim) const;
    // The flagged claims, "c2" before "c10"; ids without a number last.
    QStringList flagged() const;
    // Claims with at least one moved source.
    qint64 moved() const;
    // "1 claim changed · 2 moved · report.pdf changed · 1 claim cites it · Notes removed"
    QString line() const;
    // The heading above the page's changed claims.
    QString changedSince() const;

    friend bool operator==(const PageFreshness& a, const PageFreshness& b);

private:
    QString folderLine() const;
    qint64 claimsWith(std::initializer_list<State::Case> cases) const;

    bool hasFolder_ = false;
    std::optional<QString> unavailable_;
    std::vector<ClaimStates> states_;
    QHash<QString, qsizetype> positions_; // claim id -> index into states_
    QStringList movedFiles_;
    QStringList documentNotes_;
};

} // namespace lumera

template <> struct std::hash<lumera::PageFreshness::State> {
    std::size_t operator()(const lumera::PageFreshness::State& value) const noexcept {
        return lumera::Hashing::of(int(value.which), value.lines, value.line);
    }
};
