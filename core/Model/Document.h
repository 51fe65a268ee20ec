#pragma once

#include "Model/Block.h"
#include "Model/Blocks.h"
#include "Model/Claim.h"
#include "Model/ClaimTotals.h"
#include "Model/Date.h"
#include "Model/GeneratedPage.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Model/Salience.h"
#include "Model/SectionPlan.h"
#include "Model/Source.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera {

struct BlockChange;
struct BlockEdit;

// One imported document: the value every importer makes, the library stores and the reading
// plan divides. Stored whole as one JSON text (its body), so its JSON form is a stored format.
struct Document {
    QUuid id;
    QString title;
    Source source;
    Date createdAt;            // the import time
    Blocks blocks;             // in reading order; may be empty
    std::optional<SectionPlan> sectionPlan;
    std::optional<Salience> salience;
    std::optional<GeneratedPage> generated;   // present on a page written by Claude
    std::optional<std::vector<Claim>> claims; // the cited statements of a written page
    std::optional<bool> secretsConfirmed;     // the reader allowed sending text that looks secret
    std::optional<int> blocksMinted;          // the highest block number minted by edits so far
    std::optional<Date> editedAt;             // when an edit was last applied or undone

    // Words of the readable blocks; worked out afresh on every call.
    int wordCount() const;
    // The same count, given up past `limit`: then some number above it. Whether a document
    // has words, or too many, is known without counting a long one whole.
    int wordCountUpTo(int limit) const;
    // The reading plan's token count: words of readable blocks, one card for each code,
    // table, image and embed block, nothing for separators.
    int tokenCount() const;
    // Both counts from one pass over the blocks: finding a block's words is the cost.
    struct Counts {
        int words = 0;
        int tokens = 0;
    };
    Counts counts() const;
    // Word tokens among the plan's tokens 0 ..< position; stops at the block holding it.
    int words(int before) const;

    // SHA-256 of a canonical encoding of the blocks only, as 64 lowercase hex digits: equal
    // blocks give equal hashes across runs, so the encoding never changes.
    QString blocksHash() const;
    // The body text the document full-text index receives (the title goes in its own column):
    // a line per block, joined by new lines.
    QString searchText() const;
    void forEachSearchLine(const std::function<void(const QString&)>& take) const;

    // A copy titled `title`, unless the document opens with a heading (separators before
    // it do not count); importers give their file name this way.
    Document withFallbackTitle(const QString& title) const;

    // The standing of a written page's claims; absent when it keeps no list of claims
    // (ClaimTotals.cpp).
    std::optional<ClaimTotals> claimTotals() const;
    // The text a claim is anchored to: empty when its block or row is missing, the whole
    // block text when its stretch does not fit (Claim.cpp).
    QString text(const Claim& of) const;

    // What a written page rests on (RestingOn.cpp): the library documents whose passages
    // its claims cite, and those together with the documents it was written from.
    QSet<QUuid> citedDocuments() const;
    QSet<QUuid> documentsBehind() const;

    // Block edits (BlockEdit.cpp). mintBlockID returns "b" + a number above every block
    // number in use and above blocksMinted, which it raises. apply throws BlockEdit::Failure
    // and then leaves the document unchanged; undo cannot fail.
    QString mintBlockID();
    BlockChange apply(const BlockEdit& edit, const std::optional<Block>& expecting, Date at);
    void undo(const BlockChange& change, Date at);

    // The stored body. fromJson throws JsonDecodeError unless the whole document reads;
    // toJson throws only for a number that is not finite.
    static Document fromJson(std::string_view text);
    std::string toJson() const;

    friend bool operator==(const Document&, const Document&) = default;
};

template <> struct JsonCodec<Document> {
    static Json encode(const Document& value);
    static Document decode(const Json& value);
};

} // namespace lumera

// Claude's records (section plan, salience, provenance, claims) are left out of the hash:
// equal documents still hash equally, and those rarely tell two documents apart alone.
template <> struct std::hash<lumera::Document> {
    std::size_t operator()(const lumera::Document& value) const noexcept {
        return lumera::Hashing::of(value.id, value.title, value.source, value.createdAt,
                                   value.blocks.vector(), value.secretsConfirmed,
                                   value.blocksMinted, value.editedAt);
    }
};
