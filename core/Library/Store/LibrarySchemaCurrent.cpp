// The schema the steps leave, made at once in a new file.
#include "Library/Store/LibrarySchemaSteps.h"

#include "Library/Store/SQLiteDatabase.h"

namespace lumera::LibrarySchemaSteps {

// Each statement is the text SQLite keeps for it after the last step, columns that steps
// added at the end of their tables included: a file made here and one brought through the
// steps hold the same schema, and a later step that alters it meets the same text.
void current(SQLiteDatabase& db) {
    // A change to this text belongs with a step that makes the same change: migrate() stamps a new
    // file with the last step's version, so whatever is missing here would not be added later.
    // passages refers to margin_threads before that table is made, which SQLite allows, as it
    // looks up a foreign key's table only when rows change. The full-text tables cannot carry
    // foreign keys, so they are tied by rowid (documents.key, passages.id) and the two delete
    // triggers clear their rows. highlights is declared to outlive its document: document_key
    // becomes NULL while document_id and document_title stay.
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
, shelf TEXT, passages_state INTEGER NOT NULL DEFAULT 0, partial INTEGER NOT NULL DEFAULT 0);
CREATE INDEX documents_recent ON documents (coalesce(last_opened_at, created_at) DESC);
CREATE INDEX documents_blocks_hash ON documents (blocks_hash);
CREATE TABLE document_bodies (
    document_key INTEGER PRIMARY KEY REFERENCES documents (key) ON DELETE CASCADE,
    encoding INTEGER NOT NULL,
    data BLOB NOT NULL
);
CREATE TABLE projects (
    key INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    dot INTEGER NOT NULL DEFAULT 0,
    created_at REAL NOT NULL
, inbox INTEGER NOT NULL DEFAULT 0);
CREATE TABLE project_sources (
    id TEXT PRIMARY KEY,
    project_key INTEGER NOT NULL REFERENCES projects (key) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    document_key INTEGER REFERENCES documents (key) ON DELETE CASCADE,
    title TEXT,
    location TEXT,
    added_at REAL NOT NULL, file_count INTEGER NOT NULL DEFAULT 0,
    UNIQUE (project_key, document_key)
) WITHOUT ROWID;
CREATE INDEX project_sources_document ON project_sources (document_key);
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
CREATE INDEX documents_passages_state ON documents (passages_state);
CREATE TABLE passages (
    id INTEGER PRIMARY KEY,
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    block INTEGER NOT NULL,
    heading TEXT
, thread_id TEXT REFERENCES margin_threads (id) ON DELETE CASCADE, text_marks INTEGER);
CREATE INDEX passages_document ON passages (document_key);
CREATE INDEX documents_source_url ON documents (source_url);
CREATE TABLE "highlights" (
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
    highlighted_at REAL NOT NULL,
    reworded_at REAL
, folder_path TEXT, words BLOB, why TEXT) WITHOUT ROWID;
CREATE TABLE import_items (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    location TEXT NOT NULL,
    state TEXT NOT NULL,
    detail TEXT,
    document_id TEXT,
    added_at REAL NOT NULL
, in_hand INTEGER NOT NULL DEFAULT 0);
CREATE INDEX import_items_state ON import_items (state);
CREATE INDEX import_items_location ON import_items (location);
CREATE VIRTUAL TABLE passages_fts USING fts5 (context, text, tokenize = 'porter unicode61 remove_diacritics 2');
CREATE TRIGGER passages_fts_delete AFTER DELETE ON passages BEGIN
    DELETE FROM passages_fts WHERE rowid = old.id;
END;
CREATE TABLE margin_threads (
    id TEXT PRIMARY KEY,
    document_key INTEGER NOT NULL REFERENCES documents (key) ON DELETE CASCADE,
    created_at REAL NOT NULL,
    body TEXT NOT NULL
, passages_state INTEGER NOT NULL DEFAULT 0);
CREATE INDEX margin_threads_document ON margin_threads (document_key);
CREATE INDEX passages_thread ON passages (thread_id);
CREATE INDEX passages_notes ON passages (document_key) WHERE thread_id IS NOT NULL;
CREATE INDEX margin_threads_passages_state ON margin_threads (passages_state);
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
CREATE INDEX highlights_document ON highlights (document_id);
CREATE INDEX highlights_document_key ON highlights (document_key);
CREATE INDEX highlights_project_key ON highlights (project_key);
CREATE INDEX highlights_highlighted_at ON highlights (highlighted_at);
CREATE VIRTUAL TABLE documents_fts USING fts5 (title, body, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2');
CREATE TRIGGER documents_fts_delete AFTER DELETE ON documents BEGIN
    DELETE FROM documents_fts WHERE rowid = old.key;
END;
)sql");
    // Comes after both full-text tables are made; step 17 likewise ends with this call, once it
    // has made passages_fts anew.
    secureDelete(db);
}

} // namespace lumera::LibrarySchemaSteps
