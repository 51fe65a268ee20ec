#pragma once

#include "Model/DocumentRead.h"
#include "Model/Document.h"

#include <cstdint>
#include <optional>

namespace lumera {

// The small record a library list shows, made without decoding a document body.
struct LibrarySummary {
    QUuid id;
    QString title;
    Source source;
    Date createdAt;
    int wordCount = 0;
    int tokenCount = 0;
    int position = 0;
    int wordsRead = 0;
    std::optional<Date> lastOpenedAt;
    std::optional<Date> finishedAt;
    bool hasSectionPlan = false;
    QString blocksHash;
    DocumentRead read;
    int notes = 0; // passages that carry a margin thread
    // When the store read the row, in the order of its reads: rows read on the pool come back
    // in any order, and a row read later is never undone by one read before it. Not part of
    // the row's value: a row is equal to itself whenever it was read.
    struct ReadStamp {
        std::int64_t order = 0; // 0 for a row made outside the store
        friend bool operator==(const ReadStamp&, const ReadStamp&) { return true; }
    };
    ReadStamp readAt;

    Date sortDate() const { return lastOpenedAt.value_or(createdAt); }

    friend bool operator==(const LibrarySummary&, const LibrarySummary&) = default;
};

// A stored document with the reader's place in it.
struct LibraryEntry {
    Document document;
    int position = 0; // the plan token at which reading resumes
    std::optional<Date> lastOpenedAt;
    std::optional<Date> finishedAt;

    // All words once finished, else the words before the position.
    int wordsRead() const;
    // A summary worked out from the entry alone: no reading dates, no notes.
    LibrarySummary summary() const;
    // The same with the document's counts given (a reading plan of it has them) and no blocks
    // hash, which only the store compares: what a view shows of an entry not listed yet.
    LibrarySummary shownSummary(Document::Counts counts) const;

    friend bool operator==(const LibraryEntry&, const LibraryEntry&) = default;
};

template <> struct JsonCodec<LibraryEntry> {
    static Json encode(const LibraryEntry& value);
    static LibraryEntry decode(const Json& value);
};

} // namespace lumera
