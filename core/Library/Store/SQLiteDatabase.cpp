#include "Library/Store/SQLiteDatabase.h"

#include "Model/JsonCoding.h"

#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace lumera {

namespace {

// Read-write, create when missing, and no SQLite mutex: one queue uses the connection.
constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr int busyTimeoutMs = 5000;

// Leaves a cached statement fresh for its next user, whatever happened.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

} // namespace

SQLiteDatabase::Value SQLiteDatabase::Value::date(const std::optional<Date>& value) {
    return value ? real(value->sinceReference) : null();
}

SQLiteDatabase::Value SQLiteDatabase::Value::uuid(const QUuid& value) {
    return text(JsonCoding::uuidText(value));
}

std::int64_t SQLiteDatabase::Row::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SQLiteDatabase::Row::real(int column) const {
    return sqlite3_column_double(statement_, column);
}

bool SQLiteDatabase::Row::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool SQLiteDatabase::Row::isBlob(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_BLOB;
}

std::optional<QString> SQLiteDatabase::Row::text(int column) const {
    if (isNull(column)) return std::nullopt;
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    int size = sqlite3_column_bytes(statement_, column);
    // fromUtf8 replaces invalid sequences with U+FFFD.
    return bytes ? QString::fromUtf8(bytes, size) : QString();
}

std::string_view SQLiteDatabase::Row::utf8(int column) const {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes) return {};
    return std::string_view(bytes, std::size_t(sqlite3_column_bytes(statement_, column)));
}

std::optional<Date> SQLiteDatabase::Row::date(int column) const {
    if (isNull(column)) return std::nullopt;
    return Date{real(column)};
}

QByteArray SQLiteDatabase::Row::data(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    if (!bytes || size <= 0) return {};
    return QByteArray(static_cast<const char*>(bytes), size);
}

std::optional<QUuid> SQLiteDatabase::Row::uuid(int column) const {
    // Read from the text's own bytes: a UUID is ASCII, and any other byte is no hex digit.
    const std::string_view value = utf8(column);
    if (value.size() != 36) return std::nullopt;
    QUuid id = QUuid::fromString(QLatin1StringView(value.data(), qsizetype(value.size())));
    if (id.isNull()) return std::nullopt;
    return id;
}

SQLiteDatabase::SQLiteDatabase(const QString& path) {
    sqlite3* connection = nullptr;
    int code = sqlite3_open_v2(path.toUtf8().constData(), &connection, openFlags, nullptr);
    if (code == SQLITE_OK && connection) {
        handle_ = connection;
        sqlite3_extended_result_codes(handle_, 1);
        sqlite3_busy_timeout(handle_, busyTimeoutMs);
        return;
    }
    QString message = connection ? QString::fromUtf8(sqlite3_errmsg(connection))
                                 : QStringLiteral("Out of memory");
    if (connection) sqlite3_close_v2(connection);
    throw LibraryStoreError::sqlite(code, message);
}

SQLiteDatabase::~SQLiteDatabase() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close_v2(handle_);
}

void SQLiteDatabase::fail(int code) const {
    throw LibraryStoreError::sqlite(code, QString::fromUtf8(sqlite3_errmsg(handle_)));
}

void SQLiteDatabase::execute(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    int code = sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, &error);
    if (code == SQLITE_OK) return;
    QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(handle_));
    sqlite3_free(error);
    throw LibraryStoreError::sqlite(code, message);
}

sqlite3_stmt* SQLiteDatabase::prepared(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    std::string text(sql);
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v3(handle_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                  nullptr);
    if (code != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        fail(code == SQLITE_OK ? SQLITE_MISUSE : code);
    }
    statements_.emplace(std::move(text), statement);
    return statement;
}

void SQLiteDatabase::bind(const Value& value, int index, sqlite3_stmt* statement) {
    int code = std::visit(
        [&](const auto& payload) -> int {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return sqlite3_bind_null(statement, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return sqlite3_bind_int64(statement, index, payload);
            } else if constexpr (std::is_same_v<T, double>) {
                return sqlite3_bind_double(statement, index, payload);
            } else if constexpr (std::is_same_v<T, Value::Text>) {
                // Static: the values outlive the statement's run, and their bindings are
                // cleared when it is reset (step), so SQLite need not copy them.
                const std::string& utf8 = payload.utf8;
                // Bound up to its terminator when it holds no NUL before it: bound by length,
                // SQLite copies the whole text to end it with one the first time a function or
                // the full-text tokenizer reads it, and a long book's search text was held once
                // more while the index took its words.
                if (utf8.size() <= std::size_t(std::numeric_limits<int>::max()) &&
                    std::memchr(utf8.data(), 0, utf8.size()) == nullptr)
                    return sqlite3_bind_text(statement, index, utf8.c_str(), -1, SQLITE_STATIC);
                return sqlite3_bind_text64(statement, index, utf8.data(), utf8.size(),
                                           SQLITE_STATIC, SQLITE_UTF8);
            } else {
                // An empty buffer is a zero-length blob, never NULL.
                if (payload.bytes.isEmpty()) return sqlite3_bind_zeroblob(statement, index, 0);
                return sqlite3_bind_blob64(statement, index, payload.bytes.constData(),
                                           sqlite3_uint64(payload.bytes.size()), SQLITE_STATIC);
            }
        },
        value.payload_);
    if (code != SQLITE_OK) fail(code);
}

void SQLiteDatabase::step(std::string_view sql, const std::vector<Value>& values,
                          const RowVisitor& visit) {
    each(sql, values, [&](const Row& row) {
        if (visit) visit(row);
        return true;
    });
}

void SQLiteDatabase::each(std::string_view sql, const std::vector<Value>& values,
                          const std::function<bool(const Row&)>& visit) {
    sqlite3_stmt* statement = prepared(sql);
    StatementReset reset{statement};
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(values[i], int(i) + 1, statement);
    for (;;) {
        int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            if (!visit(Row(statement))) return;
            continue;
        }
        if (code == SQLITE_DONE) return;
        fail(code);
    }
}

void SQLiteDatabase::run(std::string_view sql, const std::vector<Value>& values) {
    step(sql, values, nullptr);
}

int SQLiteDatabase::userVersion() {
    return first<int>("PRAGMA user_version", {},
                      [](const Row& row) { return std::optional<int>(int(row.integer(0))); })
        .value_or(0);
}

bool SQLiteDatabase::isAutocommit() const {
    return sqlite3_get_autocommit(handle_) != 0;
}

void SQLiteDatabase::rollbackIfOpen() {
    if (isAutocommit()) return; // SQLite already ended the transaction itself
    try {
        execute("ROLLBACK");
    } catch (const LibraryStoreError&) {
        // The body's or the commit's error is the one the caller sees.
    }
}

} // namespace lumera

namespace lumera {

std::int64_t SQLiteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(handle_);
}

} // namespace lumera
