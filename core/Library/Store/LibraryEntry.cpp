/*
 * Turns a stored document and the reader's place in it into the summary row a list shows, and
 * carries the entry to and from JSON. Both summaries pass through one function, which takes the
 * word and token counts from its caller; the full one then adds the blocks hash. A finish date
 * outranks the position wherever words read are worked out.
 */
#include "Library/Store/LibraryEntry.h"

namespace lumera {

int LibraryEntry::wordsRead() const {
    if (finishedAt) return document.wordCount();
    return document.words(position);
}

LibrarySummary LibraryEntry::summary() const {
    LibrarySummary summary = shownSummary(document.counts());
    summary.blocksHash = document.blocksHash();
    return summary;
}

LibrarySummary LibraryEntry::shownSummary(Document::Counts counts) const {
    LibrarySummary summary;
    summary.id = document.id;
    summary.title = document.title;
    summary.source = document.source;
    summary.createdAt = document.createdAt;
    summary.wordCount = counts.words;
    summary.tokenCount = counts.tokens;
    summary.position = position;
    // Must agree with wordsRead(): a finished entry of 1000 words with 40 of them before its
    // position counts 1000 read, not 40.
    summary.wordsRead = finishedAt ? counts.words : document.words(position);
    summary.lastOpenedAt = lastOpenedAt;
    summary.finishedAt = finishedAt;
    summary.hasSectionPlan = document.sectionPlan.has_value();
    return summary;
}

Json JsonCodec<LibraryEntry>::encode(const LibraryEntry& value) {
    Json object = Json::object();
    JsonCoding::put(object, "document", value.document);
    JsonCoding::put(object, "position", value.position);
    JsonCoding::putOptional(object, "lastOpenedAt", value.lastOpenedAt);
    JsonCoding::putOptional(object, "finishedAt", value.finishedAt);
    return object;
}

LibraryEntry JsonCodec<LibraryEntry>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a library entry");
    // Filled in the order the struct declares its members; the two dates share a type, so swapping
    // them would still compile.
    return LibraryEntry{JsonCoding::required<Document>(value, "document"),
                        JsonCoding::required<int>(value, "position"),
                        JsonCoding::optional<Date>(value, "lastOpenedAt"),
                        JsonCoding::optional<Date>(value, "finishedAt")};
}

} // namespace lumera
