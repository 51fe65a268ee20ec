/*
 * Tells whether an FTS5 index has an unfinished merge and changes how eagerly it merges. The check
 * fetches the index's structure record and walks its varints level by level until one level
 * reports a merge. The setting is read from the table's config and written through FTS5's own
 * command insert.
 */
#include "Library/Store/FullTextMerges.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumera {

namespace {

// SQLite's own varint: big-endian groups of seven bits, a ninth byte of eight.
class FullTextRecordReader {
public:
    explicit FullTextRecordReader(const QByteArray& bytes) : bytes_(bytes) {}
    void skip(int count) { at_ += count; }
    bool startsWith(const char* marker, int length) const {
        return at_ + length <= bytes_.size() && bytes_.mid(at_, length) == QByteArray(marker, length);
    }
    // Bytes 0x81 0x01 give 1 * 128 + 1 = 129: a set high bit means that another byte follows.
    // Running out of bytes gives nullopt, which callers treat as an unreadable record.
    std::optional<std::uint64_t> varint() {
        std::uint64_t value = 0;
        for (int index = 0; index < 9; ++index) {
            if (at_ >= bytes_.size()) return std::nullopt;
            const auto byte = std::uint8_t(bytes_[at_++]);
            if (index == 8) return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7f);
            if (!(byte & 0x80)) return value;
        }
        return value;
    }

private:
    // Held by reference, so the bytes must outlive the reader.
    const QByteArray& bytes_;
    int at_ = 0;
};

} // namespace

bool fullTextMergeUnderWay(const QByteArray& structure) {
    FullTextRecordReader reader(structure);
    reader.skip(4); // cookie
    // Indexes written by later SQLite releases mark a second layout that keeps more per segment.
    const bool second = reader.startsWith("\xff\x00\x00\x01", 4);
    if (second) reader.skip(4);
    const auto levels = reader.varint();
    // The two further header values are read only to step past them.
    if (!levels || !reader.varint() || !reader.varint()) return false;
    if (second && !reader.varint()) return false;
    for (std::uint64_t level = 0; level < *levels; ++level) {
        const auto merging = reader.varint();
        const auto segments = reader.varint();
        if (!merging || !segments) return false;
        // Answers before the level's segments are read, so damage after this point does not
        // matter.
        if (*merging > 0) return true;
        // Each segment must be stepped over whole, or the next level would be read from the wrong
        // byte.
        const int fields = second ? 8 : 3;
        for (std::uint64_t segment = 0; segment < *segments; ++segment)
            for (int field = 0; field < fields; ++field)
                if (!reader.varint()) return false;
    }
    return false;
}

bool fullTextMergeUnderWay(SQLiteDatabase& database, const char* table) {
    constexpr int structureRow = 10;
    const std::optional<QByteArray> structure = database.first<QByteArray>(
        std::string("SELECT block FROM ") + table + "_data WHERE id = " +
            std::to_string(structureRow),
        {}, [](const SQLiteDatabase::Row& row) { return std::optional(row.data(0)); });
    return structure && fullTextMergeUnderWay(*structure);
}

int setFullTextAutomerge(SQLiteDatabase& database, const char* table, int segments) {
    const int before =
        database
            .first<std::int64_t>(
                std::string("SELECT v FROM ") + table + "_config WHERE k = 'automerge'", {},
                [](const SQLiteDatabase::Row& row) { return std::optional(row.integer(0)); })
            .value_or(defaultFullTextAutomerge);
    // An equal setting is not written again. The old one is returned either way, so a caller can
    // put it back.
    if (before != segments)
        database.execute(std::string("INSERT INTO ") + table + " (" + table +
                         ", rank) VALUES ('automerge', " + std::to_string(segments) + ")");
    return int(before);
}

} // namespace lumera
