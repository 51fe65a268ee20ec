#pragma once

#include "Model/Block.h"
#include "Model/Date.h"
#include "Model/Document.h"
#include "Model/GeneratedPage.h"
#include "Model/Run.h"
#include "Model/SourceRef.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// A written page as a writer hands it over, before it becomes a document: sections of blocks,
// each block with the claims made in it. Not stored; the document made from it is.
struct PageDraft {
    struct DraftClaim {
        // Where in its block the claim stands; the block is the one that holds it.
        struct Anchor {
            struct Text {
                qint64 start = 0;  // UTF-16 code units into the block's text
                qint64 length = 0;
                friend bool operator==(const Text&, const Text&) = default;
            };
            struct Row {
                qint64 row = 0; // body rows from 0
                friend bool operator==(const Row&, const Row&) = default;
            };
            std::variant<Text, Row> value;
            static Anchor text(qint64 start, qint64 length) { return {Text{start, length}}; }
            static Anchor row(qint64 row) { return {Row{row}}; }
            friend bool operator==(const Anchor&, const Anchor&) = default;
        };
        Anchor anchor;
        bool isInference = false;
        std::vector<SourceRef> sources;
        std::optional<QString> takeaway;
        friend bool operator==(const DraftClaim&, const DraftClaim&) = default;
    };

    struct DraftBlock {
        // One sentence as Claude wrote it, Markdown emphasis and backticks included.
        struct Sentence {
            QString text;
            bool isInference = false;
            std::vector<SourceRef> sources;
            std::optional<QString> takeaway;
            friend bool operator==(const Sentence&, const Sentence&) = default;
        };
        Block::Kind kind;
        std::vector<Run> runs;
        std::vector<DraftClaim> claims;

        // The sentences cleaned, joined with single spaces, one claim on each; none when no
        // sentence has text left.
        static std::optional<DraftBlock> sentences(const Block::Kind& kind,
                                                   const std::vector<Sentence>& sentences);
        friend bool operator==(const DraftBlock&, const DraftBlock&) = default;
    };

    struct Section {
        QString heading;
        std::optional<QString> key; // the maker's own name for the section
        std::vector<DraftBlock> blocks;
        friend bool operator==(const Section&, const Section&) = default;
    };

    std::optional<QString> title; // the document takes its title from `document`'s argument
    std::optional<QString> gist;
    std::vector<Section> sections;

    // The page assembled afresh: "b1", "b2", … over all blocks, headings included, and
    // "c1", "c2", … over all claims.
    std::vector<Block> blocks() const;
    std::vector<Claim> claims() const;
    // A research page by `app`, with its provenance and its takeaways found in its plan.
    Document document(const QUuid& id, const QString& title, Date createdAt,
                      const std::optional<QString>& app, const QString& model,
                      const GeneratedPage& generated) const;

    friend bool operator==(const PageDraft&, const PageDraft&) = default;
};

} // namespace lumera
