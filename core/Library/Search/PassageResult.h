#pragma once

#include "Model/DocumentRead.h"
#include "Library/Search/PassageQuery.h"
#include "Model/Document.h"
#include "Model/FolderLines.h"
#include "Model/Source.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumera {

// One passage found: the document it belongs to, where it stands, and how much of the query
// it holds.
struct PassageHit {
    std::int64_t id = 0; // the passage's row id; hits made elsewhere number themselves
    QUuid documentID;
    QString title;
    int block = 0; // -1 for a margin note
    std::optional<QString> heading;
    QString text;
    DocumentRead read;
    Date createdAt;
    Source source;
    int coverage = 0; // how many of the query's terms and phrases the passage holds
    double match = 0; // the weighted share of the query the passage holds, 0 to 1
    std::optional<QString> claim;
    std::optional<QUuid> noteThread;
    std::optional<FolderLines> file; // a linked-folder file's lines, found by the tool server

    bool isNote() const { return noteThread.has_value(); }
    // The document's reading state as one short line.
    QString standing(Date now, const Calendar& calendar) const;

    // The passages of `document` whose block lies at most one away from `block`.
    static std::vector<PassageHit> around(int block, const Document& document);

    friend bool operator==(const PassageHit&, const PassageHit&) = default;
};

// The hits of one passage search, and what had to be given up to find them.
struct PassageResult {
    // What was loosened: the date dropped, the read scope widened, the phrases split.
    struct Widened {
        bool date = false;
        bool scope = false;
        bool phrase = false;
        friend bool operator==(const Widened&, const Widened&) = default;
    };

    PassageSearch::Query query;
    std::vector<PassageHit> hits;
    PassageSearch::Scope scope = PassageSearch::Scope::library; // as asked, even when widened
    Widened widened;
    std::vector<QString> absent; // terms that no passage holds

    // No hits, or a first hit below half the query's weight (a date-only query with hits is
    // never a miss).
    bool isMiss() const;
    bool isClose() const { return !isMiss(); }

    friend bool operator==(const PassageResult&, const PassageResult&) = default;
};

namespace PassageSearch {

// The match at or above which a result answers its query.
inline constexpr double closeMatch = 0.5;

struct Wider {
    Query query;
    Scope scope;
    PassageResult::Widened widened;
    friend bool operator==(const Wider&, const Wider&) = default;
};

// The looser searches to try, in order, while a result is a miss.
std::vector<Wider> wider(const Query& query, Scope scope);

} // namespace PassageSearch

} // namespace lumera
