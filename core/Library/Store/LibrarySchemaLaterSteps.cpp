// Schema steps 15 to 31, and the list of them all.
#include "Library/Search/PassageHeldTerms.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/LibrarySchema.h"
#include "Library/Store/LibrarySchemaSteps.h"
#include "Library/Store/SQLiteDatabase.h"

namespace lumera::LibrarySchemaSteps {

// These tables last until step 25 drops them, so a file made at once by current() never has them.
// The CHECK on id keeps measured_window to a single row.
void step15(SQLiteDatabase& db) {
    // The triggers make parts of holdout_ideas write-once. An update that names arm, ordinal or
    // one of the listed dates aborts even where the value would not change. recalled may go from
    // NULL to a mark and then stays. The last trigger looks at the old row, so one UPDATE cannot
    // set recalled and matched together on a row with neither: recalled has to be stored first.
    db.execute(R"sql(
CREATE TABLE app_opens (at REAL NOT NULL, started_by TEXT NOT NULL);
CREATE TABLE moments (
    id TEXT PRIMARY KEY,
    stamped_at REAL NOT NULL,
    answered_at REAL,
    what TEXT,
    result TEXT,
    route TEXT,
    time_without TEXT,
    checked_at REAL,
    in_library TEXT
);
CREATE TABLE audit_tools (name TEXT PRIMARY KEY, added_at REAL NOT NULL);
CREATE TABLE audit_retries (week REAL PRIMARY KEY, moment_id TEXT, found INTEGER, retried_at REAL);
CREATE TABLE measured_window (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    started_at REAL NOT NULL,
    enrol_until REAL NOT NULL,
    seed TEXT NOT NULL
);
CREATE TABLE holdout_ideas (
    idea_id TEXT PRIMARY KEY,
    arm TEXT,
    ordinal INTEGER,
    kept_at REAL NOT NULL,
    probe TEXT,
    probe_state TEXT NOT NULL,
    quiet_from REAL NOT NULL,
    due REAL NOT NULL,
    last REAL NOT NULL,
    recalled INTEGER,
    recalled_at REAL,
    matched INTEGER,
    matched_at REAL,
    exclusion TEXT
);
CREATE INDEX holdout_ideas_due ON holdout_ideas (due);
CREATE TABLE holdout_lookups (
    idea_id TEXT NOT NULL,
    arm TEXT NOT NULL,
    day REAL NOT NULL,
    PRIMARY KEY (idea_id, day)
);
CREATE TRIGGER holdout_arm_stays BEFORE UPDATE OF arm, ordinal, kept_at, due, last, quiet_from
ON holdout_ideas BEGIN
    SELECT RAISE(ABORT, 'an arm cannot be changed');
END;
CREATE TRIGGER holdout_recalled_stays BEFORE UPDATE OF recalled, recalled_at ON holdout_ideas
WHEN old.recalled IS NOT NULL BEGIN
    SELECT RAISE(ABORT, 'a mark cannot be changed');
END;
CREATE TRIGGER holdout_matched_stays BEFORE UPDATE OF matched, matched_at ON holdout_ideas
WHEN old.matched IS NOT NULL BEGIN
    SELECT RAISE(ABORT, 'a mark cannot be changed');
END;
CREATE TRIGGER holdout_matched_after_recalled BEFORE UPDATE OF matched ON holdout_ideas
WHEN old.recalled IS NULL BEGIN
    SELECT RAISE(ABORT, 'recalled or blank comes first');
END;
)sql");
}

// Turns 'repo' sources into 'folder' ones in place, so their ids and projects stay. Existing rows
// start with a file_count of 0, since SQLite demands a default when a NOT NULL column is added.
// folder_consents lasts until step 24.
void step16(SQLiteDatabase& db) {
    db.execute(R"sql(
UPDATE project_sources SET kind = 'folder' WHERE kind = 'repo';
ALTER TABLE project_sources DROP COLUMN repo_remote;
ALTER TABLE project_sources DROP COLUMN repo_commit;
ALTER TABLE project_sources DROP COLUMN repo_pinned_at;
ALTER TABLE project_sources DROP COLUMN repo_subfolder;
ALTER TABLE project_sources ADD COLUMN file_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE repo_consents RENAME TO folder_consents;
ALTER TABLE kept_ideas RENAME COLUMN repo_path TO folder_path;
ALTER TABLE kept_ideas DROP COLUMN checked_head;
)sql");
}

// FTS5 fixes a table's tokenizer when it is made, so passages_fts can take these settings only by
// being made anew. The porter stemmer brings "reading" and "reads" to one term. With the passages
// gone, passages_state returns to 0, the column's default, so each document stands as a newly
// added one does.
void step17(SQLiteDatabase& db) {
    db.execute(R"sql(
DELETE FROM passages;
DROP TRIGGER passages_fts_delete;
DROP TABLE passages_fts;
CREATE VIRTUAL TABLE passages_fts USING fts5 (context, text, tokenize = 'porter unicode61 remove_diacritics 2');
CREATE TRIGGER passages_fts_delete AFTER DELETE ON passages BEGIN
    DELETE FROM passages_fts WHERE rowid = old.id;
END;
UPDATE documents SET passages_state = 0;
)sql");
    secureDelete(db);
}

void step18(SQLiteDatabase& db) {
    db.execute("ALTER TABLE import_items ADD COLUMN in_hand INTEGER NOT NULL DEFAULT 0;");
}

// Part of this is short-lived: step 24 drops reads_consent and step 25 drops the idea_id column.
void step19(SQLiteDatabase& db) {
    db.execute(R"sql(
CREATE TABLE margin_threads (
    id TEXT PRIMARY KEY,
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    idea_id TEXT,
    created_at REAL NOT NULL,
    body TEXT NOT NULL
);
CREATE INDEX margin_threads_document ON margin_threads (document_key);
)sql");
    createConsent(db, "reads_consent");
}

void step20(SQLiteDatabase& db) {
    createConsent(db, "margin_consent");
}

// Lets a passage belong to a margin thread. Passages made before this step hold NULL in thread_id,
// and passages_notes indexes just the rows that have a thread. A thread's passages are declared to
// go with it, and their rows in passages_fts go by the delete trigger, which SQLite also fires for
// cascaded deletes.
void step21(SQLiteDatabase& db) {
    db.execute(R"sql(
ALTER TABLE passages ADD COLUMN thread_id TEXT REFERENCES margin_threads (id) ON DELETE CASCADE;
CREATE INDEX passages_thread ON passages (thread_id);
CREATE INDEX passages_notes ON passages (document_key) WHERE thread_id IS NOT NULL;
ALTER TABLE margin_threads ADD COLUMN passages_state INTEGER NOT NULL DEFAULT 0;
CREATE INDEX margin_threads_passages_state ON margin_threads (passages_state);
UPDATE documents SET passages_state = 0 WHERE source_kind = 'research';
)sql");
}

void step22(SQLiteDatabase& db) {
    db.execute("DROP TABLE quizzes; DROP TABLE checks;");
}

// Gives documents one place each in project_documents, drawn from project_pages and the 'document'
// rows of project_sources. document_key is UNIQUE and the inserts ignore a clash, so the first row
// wins: pages before sources, and the earliest added_at within each. A source added to project A
// on day 1 and to project B on day 3 ends up in A alone; a document that is a page somewhere is
// filed as a page, even if it was a source earlier.
void step23(SQLiteDatabase& db, const Clock& now) {
    // A parent is kept only if it is a page of the same project with no parent itself, so nesting
    // ends one level deep: in a chain A, B, C, B stays under A and C moves to the top. The old
    // rows are removed only after they are copied. Ideas then follow their document's project,
    // overwriting the one they had; an idea whose document has no placement yet is left with NULL.
    db.execute(R"sql(
ALTER TABLE projects ADD COLUMN inbox INTEGER NOT NULL DEFAULT 0;
CREATE TABLE project_folders (
    id TEXT PRIMARY KEY,
    project_key INTEGER NOT NULL REFERENCES projects (key) ON DELETE CASCADE,
    parent_id TEXT REFERENCES project_folders (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    created_at REAL NOT NULL
) WITHOUT ROWID;
CREATE INDEX project_folders_project ON project_folders (project_key);
CREATE INDEX project_folders_parent ON project_folders (parent_id);
CREATE TABLE project_documents (
    id TEXT PRIMARY KEY,
    document_key INTEGER NOT NULL UNIQUE REFERENCES documents (key) ON DELETE CASCADE,
    project_key INTEGER NOT NULL REFERENCES projects (key) ON DELETE CASCADE,
    folder_id TEXT REFERENCES project_folders (id) ON DELETE SET NULL,
    page INTEGER NOT NULL DEFAULT 0,
    parent_id TEXT REFERENCES project_documents (id) ON DELETE SET NULL,
    added_at REAL NOT NULL
) WITHOUT ROWID;
CREATE INDEX project_documents_project ON project_documents (project_key);
CREATE INDEX project_documents_folder ON project_documents (folder_id);
CREATE INDEX project_documents_parent ON project_documents (parent_id);
INSERT OR IGNORE INTO project_documents (id, document_key, project_key, parent_id, added_at, page)
    SELECT id, document_key, project_key, parent_id, added_at, 1
    FROM project_pages ORDER BY added_at, id;
INSERT OR IGNORE INTO project_documents (id, document_key, project_key, added_at, page)
    SELECT id, document_key, project_key, added_at, 0
    FROM project_sources WHERE kind = 'document' AND document_key IS NOT NULL
    ORDER BY added_at, id;
UPDATE project_documents SET parent_id = NULL WHERE id IN (
    SELECT child.id FROM project_documents AS child
    WHERE child.parent_id IS NOT NULL AND NOT EXISTS (
        SELECT 1 FROM project_documents AS parent
        WHERE parent.id = child.parent_id AND parent.project_key = child.project_key
          AND parent.page = 1 AND parent.parent_id IS NULL));
DELETE FROM project_sources WHERE kind = 'document';
DROP TABLE project_pages;
UPDATE kept_ideas SET
    project_key = (SELECT project_key FROM project_documents
                   WHERE project_documents.document_key = kept_ideas.document_key),
    project_id = (SELECT projects.id FROM project_documents
                  JOIN projects ON projects.key = project_documents.project_key
                  WHERE project_documents.document_key = kept_ideas.document_key)
WHERE document_key IS NOT NULL;
)sql");
    // Must follow the SQL above: it files the documents still without a place and fills in the
    // project of ideas left with NULL.
    LibraryDatabase::placeStrays(db, now);
}

void step24(SQLiteDatabase& db) {
    db.execute("DROP TABLE IF EXISTS memory_consent; DROP TABLE IF EXISTS margin_consent;"
               "DROP TABLE IF EXISTS reads_consent; DROP TABLE IF EXISTS folder_consents;");
}

// The order matters in two places. 'typed' rows are deleted before the kinds are folded, or the
// UPDATE would turn them into 'selection' and keep them. The table is renamed before its indexes
// are made: SQLite carries indexes over under their old names and cannot rename them, so the
// kept_ideas_ ones are dropped and created again as highlights_.
void step25(SQLiteDatabase& db) {
    // The margin-thread test is a text search of the compact stored JSON, not a parse.
    db.execute(R"sql(
DROP TRIGGER IF EXISTS holdout_arm_stays;
DROP TRIGGER IF EXISTS holdout_recalled_stays;
DROP TRIGGER IF EXISTS holdout_matched_stays;
DROP TRIGGER IF EXISTS holdout_matched_after_recalled;
DROP TABLE IF EXISTS holdout_lookups;
DROP TABLE IF EXISTS holdout_ideas;
DROP TABLE IF EXISTS measured_window;
DROP TABLE IF EXISTS audit_retries;
DROP TABLE IF EXISTS audit_tools;
DROP TABLE IF EXISTS moments;
DROP TABLE IF EXISTS app_opens;
ALTER TABLE kept_ideas RENAME TO highlights;
ALTER TABLE highlights RENAME COLUMN kept_at TO highlighted_at;
ALTER TABLE highlights ADD COLUMN words BLOB;
DELETE FROM highlights WHERE kind = 'typed';
UPDATE highlights SET kind = 'selection' WHERE kind NOT IN ('sentence', 'selection');
DROP INDEX IF EXISTS kept_ideas_document;
DROP INDEX IF EXISTS kept_ideas_document_key;
DROP INDEX IF EXISTS kept_ideas_project_key;
DROP INDEX IF EXISTS kept_ideas_kept_at;
DROP INDEX IF EXISTS kept_ideas_question_state;
DROP INDEX IF EXISTS kept_ideas_recall_due;
CREATE INDEX highlights_document ON highlights (document_id);
CREATE INDEX highlights_document_key ON highlights (document_key);
CREATE INDEX highlights_project_key ON highlights (project_key);
CREATE INDEX highlights_highlighted_at ON highlights (highlighted_at);
CREATE INDEX highlights_question_state ON highlights (question_state);
CREATE INDEX highlights_recall_due ON highlights (recall_due);
DELETE FROM margin_threads WHERE instr(body, '"kind":"keep"') > 0;
ALTER TABLE margin_threads DROP COLUMN idea_id;
)sql");
}

// The two indexes go first because SQLite refuses to drop a column that an index uses.
void step26(SQLiteDatabase& db) {
    db.execute(R"sql(
DROP TABLE IF EXISTS recall_marks;
DROP INDEX IF EXISTS highlights_question_state;
DROP INDEX IF EXISTS highlights_recall_due;
ALTER TABLE highlights DROP COLUMN question;
ALTER TABLE highlights DROP COLUMN question_state;
ALTER TABLE highlights DROP COLUMN question_tried_at;
ALTER TABLE highlights DROP COLUMN recall_step;
ALTER TABLE highlights DROP COLUMN recall_due;
ALTER TABLE highlights DROP COLUMN recall_last;
ALTER TABLE highlights DROP COLUMN dropped_at;
ALTER TABLE highlights DROP COLUMN paused_at;
ALTER TABLE highlights DROP COLUMN paused_why;
ALTER TABLE highlights DROP COLUMN checked_files;
)sql");
}

void step27(SQLiteDatabase& db) {
    db.execute(
        "ALTER TABLE documents DROP COLUMN todo; ALTER TABLE documents DROP COLUMN todo_done;");
}

// NULL for highlights made earlier. Added columns go to the end of the table, so why follows the
// words column of step 25, an order the schema for new files repeats.
void step28(SQLiteDatabase& db) {
    db.execute("ALTER TABLE highlights ADD COLUMN why TEXT;");
}

// Whether the passage index's own copy of the texts is there to read.
static bool holdsPassageText(SQLiteDatabase& db) {
    // passages_fts_content is the shadow table in which FTS5 keeps the column values, c0 for
    // context and c1 for text. It is looked up by name first because a query on a missing table
    // would fail, and the upgrade with it.
    return db.first<bool>("SELECT 1 FROM sqlite_master WHERE name = 'passages_fts_content'", {},
                          [](const SQLiteDatabase::Row&) { return std::optional(true); })
        .value_or(false);
}

// Marks again each passage `texts` gives (its id, then the index's copy of its text), read
// whole before any is written.
static void markPassages(SQLiteDatabase& db, const char* texts) {
    if (!holdsPassageText(db)) return;
    // The updates wait until the reading is over, because step 30's query reads passages, and
    // SQLite does not define what a running SELECT sees of rows changed under it. Only ids and
    // marks are held, not texts: 16 bytes a passage, so 1.6 MB of pairs for 100,000.
    std::vector<std::pair<std::int64_t, std::int64_t>> marked;
    db.each(texts, {}, [&](const SQLiteDatabase::Row& row) {
        marked.emplace_back(row.integer(0), textMarks(row.utf8(1)));
        return true;
    });
    for (const auto& [id, marks] : marked)
        db.run("UPDATE passages SET text_marks = ? WHERE id = ?",
               {SQLiteDatabase::Value::integer(marks), SQLiteDatabase::Value::integer(id)});
}

// Every passage's text marks, taken from the index's own copy of its text: a library indexed
// before them searches as fast as one indexed after. A passage left without them (NULL) has its
// text read at every search instead.
void step29(SQLiteDatabase& db) {
    // Added without a default, so that NULL tells an unmarked passage from one whose marks are 0.
    db.execute("ALTER TABLE passages ADD COLUMN text_marks INTEGER;");
    // The id here is the rowid of passages_fts, which is the passage's own id, so no join is
    // needed.
    markPassages(db, "SELECT id, c1 FROM passages_fts_content");
}

// The marks of the passages, taken again from their texts where they hold anything: a text
// beyond ASCII was marked only as such, and a word mixing letters and digits by its first
// letter; now a search reads a text only where its words beyond ASCII could be the question's.
void step30(SQLiteDatabase& db) {
    // The test `!= 0` leaves out NULL as well as 0, so a passage that step 29 could not mark stays
    // unmarked. A library coming from version 28 or below has just been marked by the same
    // textMarks; this step matters for one that stopped at 29.
    markPassages(db, "SELECT passages.id, passages_fts_content.c1 FROM passages JOIN passages_fts_content "
                     "ON passages_fts_content.id = passages.id WHERE passages.text_marks != 0");
}

// The rowid is carried along with the texts because it is the document's key, by which the delete
// trigger finds the row. The trigger names the table, so it goes first and is made again last. The
// prefixes 1 and 2 count characters: "reading" is also held under "r" and "re".
void step31(SQLiteDatabase& db) {
    // Words of one or two letters are kept as their own terms too: a word typed so far as
    // "c" otherwise has the index gather every word it begins, in nearly every document, on
    // each search. The texts are carried over as they are, the table declared as before but
    // for its prefixes.
    db.execute(R"sql(
CREATE TEMP TABLE documents_fts_carried AS SELECT rowid AS key, title, body FROM documents_fts;
DROP TRIGGER documents_fts_delete;
DROP TABLE documents_fts;
CREATE VIRTUAL TABLE documents_fts USING fts5 (title, body, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2');
INSERT INTO documents_fts (rowid, title, body) SELECT key, title, body FROM documents_fts_carried;
DROP TABLE documents_fts_carried;
CREATE TRIGGER documents_fts_delete AFTER DELETE ON documents BEGIN
    DELETE FROM documents_fts WHERE rowid = old.key;
END;
)sql");
}

} // namespace lumera::LibrarySchemaSteps

namespace lumera::LibrarySchema {

// A step's place in the list is its version, and migrate() takes the list's length as the newest
// one, so new steps go at the end, with currentVersion raised to match. A file at version 28 runs
// indexes 28, 29 and 30, which are steps 29 to 31.
std::vector<Step> migrations(const Clock& now) {
    using namespace LibrarySchemaSteps;
    // step23 also takes a clock, so it is wrapped to fit Step. The clock is captured by value
    // because the steps outlive this call, and with it the default argument that `now` may refer
    // to.
    return {step1,
            step2,
            step3,
            step4,
            step5,
            step6,
            step7,
            step8,
            step9,
            step10,
            step11,
            step12,
            step13,
            step14,
            step15,
            step16,
            step17,
            step18,
            step19,
            step20,
            step21,
            step22,
            [now](SQLiteDatabase& db) { step23(db, now); },
            step24,
            step25,
            step26,
            step27,
            step28,
            step29,
            step30,
            step31};
}

} // namespace lumera::LibrarySchema
