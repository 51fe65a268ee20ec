#pragma once

#include "StoredDocumentSupport.h"

namespace lumera::testing {

inline SourceRef passageSource(const QUuid& document, const QString& block = "b1") {
    return SourceRef::inPassage(SourceRef::Passage{"notes.md", document, std::nullopt, block},
                                "quoted", SourceRef::Check::unchecked());
}

// A page written by Claude: its one claim cites a passage of each of `cites`, and it was
// written from `readFrom` (and from `path`, when given).
inline Document writtenPage(const QString& title, const std::vector<QUuid>& cites,
                            const std::vector<QUuid>& readFrom = {},
                            std::optional<QString> path = std::nullopt,
                            std::vector<Block> blocks = {}) {
    if (blocks.empty()) blocks.push_back(paragraph("b1", "What the page says."));
    Document made = document(title, std::move(blocks));
    made.source.kind = Source::Kind::research;
    Claim claim{"c1", Claim::Anchor::text(made.blocks.front().id, 0, 4), false, {}};
    for (const QUuid& cited : cites)
        claim.sources.push_back(passageSource(cited));
    made.claims = std::vector<Claim>{claim};
    made.generated = GeneratedPage{};
    made.generated->question = "What is it?";
    made.generated->path = std::move(path);
    if (!readFrom.empty()) {
        made.generated->documents.emplace();
        for (const QUuid& read : readFrom)
            made.generated->documents->push_back({read, "Read"});
    }
    return made;
}

} // namespace lumera::testing
