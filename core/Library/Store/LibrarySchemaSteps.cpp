// Schema steps 1 to 14. Declarations are as each step wrote them; tables that later steps
// drop are still created, so that every older file goes through the same history.
#include "Library/Store/LibrarySchemaSteps.h"

#include "Library/Store/LibraryStoreError.h"
#include "Library/Store/SQLiteDatabase.h"

#include <string>

namespace lumera::LibrarySchemaSteps {

// Makes the base tables in a file that holds none of them yet. `documents.key` is an INTEGER
// PRIMARY KEY and so the rowid itself: the other tables refer to it, and a document's row in
// `documents_fts` must be inserted with rowid equal to that key. A virtual table takes no foreign
// key, so the trigger does for the full-text row what ON DELETE CASCADE does for bodies, quizzes
// and checks. The cascades run only on a connection with foreign keys turned on.
void step1(SQLiteDatabase& db) {
    // `documents_recent` indexes an expression, so SQLite uses it only for queries that order by
    // the same coalesce. A document never opened takes its place by creation: one created at 100
    // and not opened comes before one last opened at 90.
    db.execute(R"sql(
CREATE TABLE documents (
    key INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL,
    source_kind TEXT NOT NULL,
    source_app TEXT,
    source_url TEXT,
    created_at REAL NOT NULL,
    word_count INTEGER NOT NULL,
    token_count INTEGER NOT NULL,
    position INTEGER NOT NULL DEFAULT 0,
    words_read INTEGER NOT NULL DEFAULT 0,
    last_opened_at REAL,
    finished_at REAL,
    has_section_plan INTEGER NOT NULL DEFAULT 0,
    blocks_hash TEXT NOT NULL,
    revision INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX documents_recent ON documents (coalesce(last_opened_at, created_at) DESC);
CREATE INDEX documents_blocks_hash ON documents (blocks_hash);
CREATE TABLE document_bodies (
    document_key INTEGER PRIMARY KEY REFERENCES documents (key) ON DELETE CASCADE,
    encoding INTEGER NOT NULL,
    data BLOB NOT NULL
);
CREATE TABLE quizzes (
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    section INTEGER NOT NULL,
    content_hash TEXT NOT NULL,
    quiz BLOB NOT NULL,
    PRIMARY KEY (document_key, section)
) WITHOUT ROWID;
CREATE TABLE checks (
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    ordinal INTEGER NOT NULL,
    section INTEGER NOT NULL,
    wpm INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    first_try INTEGER NOT NULL,
    date REAL NOT NULL,
    result BLOB NOT NULL,
    PRIMARY KEY (document_key, ordinal)
) WITHOUT ROWID;
CREATE INDEX checks_date ON checks (date);
CREATE VIRTUAL TABLE documents_fts USING fts5 (title, body, tokenize = 'unicode61 remove_diacritics 2');
CREATE TRIGGER documents_fts_delete AFTER DELETE ON documents BEGIN
    DELETE FROM documents_fts WHERE rowid = old.key;
END;
)sql");
}

// Both columns are nullable without a default, so documents already stored read NULL. ADD COLUMN
// fails when the column exists, so this step can run only once on a file.
void step2(SQLiteDatabase& db) {
    db.execute("ALTER TABLE documents ADD COLUMN todo TEXT;"
               "ALTER TABLE documents ADD COLUMN todo_done REAL;");
}

void step3(SQLiteDatabase& db) {
    db.execute("ALTER TABLE documents ADD COLUMN shelf TEXT;");
}

// Deleting a project or a document takes its sources and pages with it; deleting a parent page
// leaves its children, with `parent_id` set to NULL.
void step4(SQLiteDatabase& db) {
    // UNIQUE counts NULLs as distinct: a project lists a given document once, but any number of
    // sources whose `document_key` is NULL. Those unique indexes begin with `project_key`, so the
    // separate indexes on `document_key` are what spare a document's delete a scan of both tables.
    db.execute(R"sql(
CREATE TABLE projects (
    key INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    dot INTEGER NOT NULL DEFAULT 0,
    created_at REAL NOT NULL
);
CREATE TABLE project_sources (
    id TEXT PRIMARY KEY,
    project_key INTEGER NOT NULL REFERENCES projects (key) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    document_key INTEGER REFERENCES documents (key) ON DELETE CASCADE,
    title TEXT,
    location TEXT,
    added_at REAL NOT NULL,
    UNIQUE (project_key, document_key)
) WITHOUT ROWID;
CREATE INDEX project_sources_document ON project_sources (document_key);
CREATE TABLE project_pages (
    id TEXT PRIMARY KEY,
    project_key INTEGER NOT NULL REFERENCES projects (key) ON DELETE CASCADE,
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    parent_id TEXT REFERENCES project_pages (id) ON DELETE SET NULL,
    added_at REAL NOT NULL,
    UNIQUE (project_key, document_key)
) WITHOUT ROWID;
CREATE INDEX project_pages_document ON project_pages (document_key);
CREATE INDEX project_pages_parent ON project_pages (parent_id);
)sql");
}

// Sources already stored get NULL in the four new columns. `repo_consents` holds one row per path,
// so accepting again for a path has to replace or update its row.
void step5(SQLiteDatabase& db) {
    db.execute(R"sql(
ALTER TABLE project_sources ADD COLUMN repo_remote TEXT;
ALTER TABLE project_sources ADD COLUMN repo_commit TEXT;
ALTER TABLE project_sources ADD COLUMN repo_pinned_at REAL;
ALTER TABLE project_sources ADD COLUMN repo_subfolder TEXT;
CREATE TABLE repo_consents (
    path TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    plan TEXT NOT NULL,
    terms TEXT NOT NULL,
    accepted_at REAL NOT NULL
) WITHOUT ROWID;
)sql");
}

// Fills `read_documents` from what `documents` already records; `read_sections` starts empty.
void step6(SQLiteDatabase& db) {
    // A document at position 0 and not finished gets no row. One at position 40, last opened at
    // 200 and not finished, gets opened 200, read NULL and last 200. With a finish at 300 as well,
    // read and last both become 300 while opened stays 200.
    db.execute(R"sql(
CREATE TABLE read_documents (
    document_key INTEGER PRIMARY KEY REFERENCES documents (key) ON DELETE CASCADE,
    imported_at REAL,
    saved_at REAL,
    opened_at REAL,
    skimmed_at REAL,
    read_at REAL,
    last_at REAL
);
CREATE TABLE read_sections (
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    first_token INTEGER NOT NULL,
    end_token INTEGER NOT NULL,
    opened_at REAL NOT NULL,
    focused_seconds REAL NOT NULL DEFAULT 0,
    estimated_seconds REAL NOT NULL DEFAULT 0,
    passed_at REAL,
    read_at REAL,
    marked INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (document_key, first_token, end_token)
) WITHOUT ROWID;
INSERT INTO read_documents (document_key, opened_at, read_at, last_at)
    SELECT key, coalesce(last_opened_at, finished_at, created_at), finished_at,
           coalesce(finished_at, last_opened_at, created_at)
    FROM documents WHERE finished_at IS NOT NULL OR position > 0;
)sql");
}

// Absent from SQLite before 3.42; its failure there is expected and dropped.
void secureDelete(SQLiteDatabase& db) {
    // The catch takes any LibraryStoreError, so a missing `passages_fts` would pass unnoticed too:
    // call this only once the table exists.
    try {
        // An insert into the column named after the table is an FTS5 command: it adds no row, and
        // the setting is stored with the table, so it holds for later connections.
        db.execute("INSERT INTO passages_fts (passages_fts, rank) VALUES ('secure-delete', 1)");
    } catch (const LibraryStoreError&) {
    }
}

// A passage's `id` is also its rowid in `passages_fts`. Deleting a document cascades to its
// passages, and each passage deleted that way fires the trigger that removes its full-text row.
void step7(SQLiteDatabase& db) {
    db.execute(R"sql(
ALTER TABLE documents ADD COLUMN passages_state INTEGER NOT NULL DEFAULT 0;
CREATE INDEX documents_passages_state ON documents (passages_state);
CREATE TABLE passages (
    id INTEGER PRIMARY KEY,
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    block INTEGER NOT NULL,
    heading TEXT
);
CREATE INDEX passages_document ON passages (document_key);
CREATE VIRTUAL TABLE passages_fts USING fts5 (context, text, tokenize = 'unicode61 remove_diacritics 2');
CREATE TRIGGER passages_fts_delete AFTER DELETE ON passages BEGIN
    DELETE FROM passages_fts WHERE rowid = old.id;
END;
)sql");
    // Run apart from the statements above, so that a refused option leaves the new tables in
    // place.
    secureDelete(db);
}

// Kept ideas outlast their document and project: a delete sets the key to NULL, while the copied
// ids, title and source stay in the row. That is why `document_id` has an index of its own beside
// `document_key`.
void step8(SQLiteDatabase& db) {
    db.execute(R"sql(
ALTER TABLE documents ADD COLUMN partial INTEGER NOT NULL DEFAULT 0;
CREATE INDEX documents_source_url ON documents (source_url);
CREATE TABLE kept_ideas (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    text TEXT NOT NULL,
    original TEXT,
    sentence TEXT,
    sentence_id TEXT,
    block INTEGER,
    claim_id TEXT,
    sources BLOB,
    document_key INTEGER REFERENCES documents (key) ON DELETE SET NULL,
    document_id TEXT,
    document_title TEXT NOT NULL,
    source_app TEXT,
    source_url TEXT,
    project_key INTEGER REFERENCES projects (key) ON DELETE SET NULL,
    project_id TEXT,
    kept_at REAL NOT NULL,
    reworded_at REAL
) WITHOUT ROWID;
CREATE INDEX kept_ideas_document ON kept_ideas (document_id);
CREATE INDEX kept_ideas_document_key ON kept_ideas (document_key);
CREATE INDEX kept_ideas_project_key ON kept_ideas (project_key);
CREATE INDEX kept_ideas_kept_at ON kept_ideas (kept_at);
)sql");
}

// `document_id` is plain text with no foreign key, so an item stays when its document is deleted.
// The index on `location` is not unique: the same location can be listed more than once.
void step9(SQLiteDatabase& db) {
    db.execute(R"sql(
CREATE TABLE import_items (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    location TEXT NOT NULL,
    state TEXT NOT NULL,
    detail TEXT,
    document_id TEXT,
    added_at REAL NOT NULL
);
CREATE INDEX import_items_state ON import_items (state);
CREATE INDEX import_items_location ON import_items (location);
)sql");
}

void step10(SQLiteDatabase& db) {
    // A NOT NULL column can be added only with a default that is not null; through it, every idea
    // already kept becomes 'queued'.
    db.execute(R"sql(
ALTER TABLE kept_ideas ADD COLUMN question TEXT;
ALTER TABLE kept_ideas ADD COLUMN question_state TEXT NOT NULL DEFAULT 'queued';
ALTER TABLE kept_ideas ADD COLUMN question_tried_at REAL;
CREATE INDEX kept_ideas_question_state ON kept_ideas (question_state);
)sql");
}

// `recall_marks` has no key of its own, so an idea can have several marks, even at the same time;
// they go when the idea is deleted.
void step11(SQLiteDatabase& db) {
    // A column default cannot draw on another column, so the UPDATE sets `recall_due` for ideas
    // already kept: one kept at 1000 is due at 87400. An idea inserted later without a value gets
    // NULL.
    db.execute(R"sql(
ALTER TABLE kept_ideas ADD COLUMN recall_step INTEGER NOT NULL DEFAULT 0;
ALTER TABLE kept_ideas ADD COLUMN recall_due REAL;
ALTER TABLE kept_ideas ADD COLUMN recall_last REAL;
ALTER TABLE kept_ideas ADD COLUMN dropped_at REAL;
UPDATE kept_ideas SET recall_due = kept_at + 86400;
CREATE INDEX kept_ideas_recall_due ON kept_ideas (recall_due);
CREATE TABLE recall_marks (
    idea_id TEXT NOT NULL REFERENCES kept_ideas (id) ON DELETE CASCADE,
    at REAL NOT NULL,
    mark TEXT NOT NULL,
    step INTEGER NOT NULL
);
CREATE INDEX recall_marks_idea ON recall_marks (idea_id);
)sql");
}

// The key and its CHECK together hold the table to one row: a second insert with id 1 breaks the
// key, and one without an id would be given 2 and fail the CHECK. `table` goes into the SQL
// unquoted, so it must be a plain identifier.
void createConsent(SQLiteDatabase& db, const std::string& table) {
    db.execute(
        "CREATE TABLE " + table +
        " (id INTEGER PRIMARY KEY CHECK (id = 1), provider TEXT NOT NULL, plan TEXT NOT NULL,"
        " terms TEXT NOT NULL, accepted_at REAL NOT NULL);");
}

// A change to the shared helper would reach only files that have yet to run this step; those past
// it keep the table as it was made.
void step12(SQLiteDatabase& db) {
    createConsent(db, "memory_consent");
}

// Ideas already kept hold NULL in all four columns, so readers must accept it.
void step13(SQLiteDatabase& db) {
    db.execute(R"sql(
ALTER TABLE kept_ideas ADD COLUMN repo_path TEXT;
ALTER TABLE kept_ideas ADD COLUMN paused_at REAL;
ALTER TABLE kept_ideas ADD COLUMN paused_why TEXT;
ALTER TABLE kept_ideas ADD COLUMN checked_head TEXT;
)sql");
}

void step14(SQLiteDatabase& db) {
    db.execute("ALTER TABLE kept_ideas ADD COLUMN checked_files TEXT;");
}

} // namespace lumera::LibrarySchemaSteps
