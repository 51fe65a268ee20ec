// Reading records: section rows first, then the document's milestones rolled up from them,
// one write transaction per report so both change together.
#include "Library/Store/LibraryDatabase.h"

#include <algorithm>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// Finds the row with the very same range, not one that merely overlaps, since a report adds to its
// own row. The pointer leads into rows, so that vector must stay alive and unchanged while it is
// used.
const SectionRead* exactly(const std::vector<SectionRead>& rows, const TokenRange& range) {
    auto found = std::find_if(rows.begin(), rows.end(),
                              [&](const SectionRead& row) { return row.tokens == range; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

// An unknown document gives nullopt, which the methods below turn into doing nothing instead of an
// error.
std::optional<std::int64_t> LibraryDatabase::key(const QUuid& id) {
    return connection_->first<std::int64_t>(
        "SELECT key FROM documents WHERE id = ?", {Value::uuid(id)},
        [](const Row& row) { return std::optional(row.integer(0)); });
}

// Opens no transaction itself, so it can run inside the writes below; the overload taking a QUuid
// wraps it in a read.
std::vector<SectionRead> LibraryDatabase::sectionReads(std::int64_t key) {
    return connection_->query<SectionRead>(
        "SELECT first_token, end_token, opened_at, focused_seconds, estimated_seconds, passed_at, "
        "read_at, marked\nFROM read_sections WHERE document_key = ? ORDER BY first_token",
        {Value::integer(key)}, [](const Row& row) -> std::optional<SectionRead> {
            int first = int(row.integer(0)), end = int(row.integer(1));
            // A reversed range is skipped, while an empty one, with end equal to first, is kept.
            if (end < first) return std::nullopt;
            return SectionRead{{first, end},       row.date(2).value_or(Date{0}),
                               row.real(3),        row.real(4),
                               row.date(5),        row.date(6),
                               row.integer(7) != 0};
        });
}

// Inserts the row or overwrites the one with the same document and range. On conflict opened_at is
// left out, so the first opening date stays. The other values are replaced, not merged, so callers
// must carry the old ones over first, as record and markRead do.
void LibraryDatabase::write(const SectionRead& read, std::int64_t key) {
    connection_->run(
        "INSERT INTO read_sections (document_key, first_token, end_token, opened_at, "
        "focused_seconds, "
        "estimated_seconds, passed_at, read_at, marked)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
        "ON CONFLICT (document_key, first_token, end_token) DO UPDATE SET focused_seconds = "
        "excluded.focused_seconds,\n    estimated_seconds = excluded.estimated_seconds, passed_at "
        "= "
        "excluded.passed_at, read_at = excluded.read_at, marked = excluded.marked",
        {Value::integer(key), Value::integer(read.tokens.lower), Value::integer(read.tokens.upper),
         Value::real(read.openedAt.sinceReference), Value::real(read.focusedSeconds),
         Value::real(read.estimatedSeconds), Value::date(read.passedAt), Value::date(read.readAt),
         Value::flag(read.marked)});
}

// Rolls the section rows up into the document's dates. It reads the rows afresh, so it must run
// after they are written. With coalesce the first date of each milestone stays: if read_at is 100,
// a report at 200 leaves it at 100 and moves only last_at. A later plan with unread sections does
// not take read_at back either.
void LibraryDatabase::update(std::int64_t key, const std::vector<TokenRange>& sections, Date at) {
    std::vector<SectionRead> rows = sectionReads(key);
    bool allRead = ReadRule::allRead(sections, rows);
    // One section passed or read is enough for the skimmed date, and rows from an earlier section
    // division count too.
    bool touched = std::any_of(rows.begin(), rows.end(),
                               [](const SectionRead& row) { return row.passedAt || row.readAt; });
    connection_->run(
        "INSERT INTO read_documents (document_key, opened_at, skimmed_at, read_at, last_at) VALUES "
        "(?, "
        "?, ?, ?, ?)\nON CONFLICT (document_key) DO UPDATE SET opened_at = coalesce(opened_at, "
        "excluded.opened_at),\n    skimmed_at = coalesce(skimmed_at, excluded.skimmed_at), read_at "
        "= "
        "coalesce(read_at, excluded.read_at), last_at = excluded.last_at",
        {Value::integer(key), Value::date(at), touched ? Value::date(at) : Value::null(),
         allRead ? Value::date(at) : Value::null(), Value::date(at)});
}

// The first opening sets opened_at, and later ones move only last_at. After clearRead the column
// is NULL, so the next opening dates it again.
void LibraryDatabase::noteOpened(const QUuid& id, Date at) {
    connection_->write([&] {
        auto documentKey = key(id);
        if (!documentKey) return;
        connection_->run(
            "INSERT INTO read_documents (document_key, opened_at, last_at) VALUES (?, ?, ?)\n"
            "ON CONFLICT (document_key) DO UPDATE SET opened_at = coalesce(opened_at, "
            "excluded.opened_at), last_at = excluded.last_at",
            {Value::integer(*documentKey), Value::date(at), Value::date(at)});
        // The library's rows date the opening now, not when the reader's place is next saved.
        connection_->run("UPDATE documents SET last_opened_at = ? WHERE key = ?",
                         {Value::date(at), Value::integer(*documentKey)});
    });
}

// Merges one report into its section's row, then updates the document. Values not in the report
// are copied from the existing row, because write replaces them.
void LibraryDatabase::record(const QUuid& id, const ReadProgress& progress,
                             const std::vector<TokenRange>& sections) {
    connection_->write([&] {
        auto documentKey = key(id);
        if (!documentKey) return;
        std::vector<SectionRead> rows = sectionReads(*documentKey);
        const SectionRead* existing = exactly(rows, progress.section);

        SectionRead next;
        next.tokens = progress.section;
        // Focus adds up over reports: 30 stored seconds plus 25 new ones make 55, which reaches
        // half of a 100 second estimate.
        next.focusedSeconds = (existing ? existing->focusedSeconds : 0) + progress.seconds;
        // The first positive estimate stored for a section stays.
        next.estimatedSeconds = existing && existing->estimatedSeconds > 0
                                    ? existing->estimatedSeconds
                                    : progress.estimated;
        // Once set, the read date is neither moved nor withdrawn by later reports.
        if (existing && existing->readAt)
            next.readAt = existing->readAt;
        else if (ReadRule::reached(next.focusedSeconds, next.estimatedSeconds))
            next.readAt = progress.at;
        next.passedAt = existing ? existing->passedAt : std::nullopt;
        // A section that becomes read in this report gets no pass date.
        if (!next.readAt && progress.passed && !next.passedAt) next.passedAt = progress.at;
        next.openedAt = existing ? existing->openedAt : progress.at;
        // Copied so that an ordinary report does not clear a mark set by markRead.
        next.marked = existing && existing->marked;
        write(next, *documentKey);
        update(*documentKey, sections, progress.at);
    });
}

// Marks one section, or each section of the plan when none is given, without inventing reading
// time: focused seconds and pass dates stay as recorded.
void LibraryDatabase::markRead(const QUuid& id, const std::optional<TokenRange>& section,
                               const std::vector<TokenRange>& sections, Date at) {
    connection_->write([&] {
        auto documentKey = key(id);
        if (!documentKey) return;
        std::vector<TokenRange> targets = section ? std::vector<TokenRange>{*section} : sections;
        for (const TokenRange& target : targets) {
            std::vector<SectionRead> rows = sectionReads(*documentKey);
            const SectionRead* existing = exactly(rows, target);
            SectionRead marked;
            marked.tokens = target;
            marked.openedAt = existing ? existing->openedAt : at;
            marked.focusedSeconds = existing ? existing->focusedSeconds : 0;
            // A new row gets 0 here, which record treats as no estimate yet, so the next report
            // can still supply one.
            marked.estimatedSeconds = existing ? existing->estimatedSeconds : 0;
            marked.passedAt = existing ? existing->passedAt : std::nullopt;
            // A section already read keeps its earlier date; only the mark is new.
            marked.readAt = existing && existing->readAt ? existing->readAt : std::optional(at);
            marked.marked = true;
            write(marked, *documentKey);
        }
        update(*documentKey, sections, at);
        // Marking the whole document sets its read date even where allRead says no, as it does for
        // an empty section list. The row to update exists by now, because update has just inserted
        // or changed it.
        if (!section)
            connection_->run(
                "UPDATE read_documents SET read_at = coalesce(read_at, ?) WHERE document_key = ?",
                {Value::date(at), Value::integer(*documentKey)});
    });
}

// Deletes the section rows but keeps the document's row with its dates set to NULL, so the
// coalesce calls above take new dates when reading starts again. The last_opened_at of the
// documents table is left alone.
void LibraryDatabase::clearRead(const QUuid& id) {
    connection_->write([&] {
        auto documentKey = key(id);
        if (!documentKey) return;
        connection_->run("DELETE FROM read_sections WHERE document_key = ?",
                         {Value::integer(*documentKey)});
        connection_->run(
            "UPDATE read_documents SET opened_at = NULL, skimmed_at = NULL, read_at = NULL, "
            "last_at = NULL WHERE document_key = ?",
            {Value::integer(*documentKey)});
    });
}

// Looks up the key and the rows within one read. An unknown document gives an empty list, just
// like one with no records.
std::vector<SectionRead> LibraryDatabase::sectionReads(const QUuid& id) {
    return connection_->read([&] {
        auto documentKey = key(id);
        return documentKey ? sectionReads(*documentKey) : std::vector<SectionRead>{};
    });
}

} // namespace lumera
