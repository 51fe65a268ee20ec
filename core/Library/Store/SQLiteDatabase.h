#pragma once

#include "Library/Store/LibraryStoreError.h"
#include "Model/Date.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lumera {

// One connection to one SQLite file, with every prepared statement kept for reuse.
// Not safe for concurrent use: the store calls it from its one queue only.
// Every failure is thrown as LibraryStoreError::Sqlite.
class SQLiteDatabase {
public:
    // A value bound to one "?" of a statement.
    class Value {
    public:
        static Value integer(std::int64_t value) { return Value(Payload(value)); }
        static Value real(double value) { return Value(Payload(value)); }
        static Value text(const QString& value) {
            return Value(Payload(Text{value.toStdString()}));
        }
        static Value text(std::string_view value) {
            return Value(Payload(Text{std::string(value)}));
        }
        static Value text(std::string&& value) { return Value(Payload(Text{std::move(value)})); }
        static Value blob(const QByteArray& value) { return Value(Payload(Blob{value})); }
        static Value null() { return Value(Payload(std::monostate{})); }
        // Conventions of every table: dates as seconds since 2001, ids as upper-case UUID
        // text, flags as 0 or 1; absent values as NULL.
        static Value date(const std::optional<Date>& value);
        static Value uuid(const QUuid& value);
        static Value flag(bool value) { return integer(value ? 1 : 0); }

    private:
        friend class SQLiteDatabase;
        struct Text {
            std::string utf8;
        };
        struct Blob {
            QByteArray bytes;
        };
        using Payload = std::variant<std::monostate, std::int64_t, double, Text, Blob>;
        explicit Value(Payload payload) : payload_(std::move(payload)) {}
        Payload payload_;
    };

    // One result row, valid only during the callback that receives it.
    class Row {
    public:
        std::int64_t integer(int column) const;        // NULL reads as 0
        double real(int column) const;                 // NULL reads as 0.0
        std::optional<QString> text(int column) const; // absent when NULL
        std::string_view utf8(int column) const;       // the text's own bytes; empty when NULL
        std::optional<Date> date(int column) const;    // absent when NULL
        QByteArray data(int column) const;             // empty when no bytes
        std::optional<QUuid> uuid(int column) const;   // absent when NULL or not a UUID
        bool flag(int column) const { return integer(column) != 0; }
        bool isNull(int column) const;
        bool isBlob(int column) const; // bytes, as a blob and not an integer, real or text

    private:
        friend class SQLiteDatabase;
        explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
        sqlite3_stmt* statement_;
    };

    // Opens (and creates when missing) the file at `path`.
    explicit SQLiteDatabase(const QString& path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Runs one or more statements separated by ";", with no bound values and no caching.
    void execute(std::string_view sql);
    // Runs one statement with `values` bound to its "?" in order; result rows are ignored.
    void run(std::string_view sql, const std::vector<Value>& values = {});
    // Maps every result row; a map that returns nothing leaves the row out.
    template <class T>
    std::vector<T> query(std::string_view sql, const std::vector<Value>& values,
                         const std::function<std::optional<T>(const Row&)>& map);
    // Visits the result rows in order while `visit` returns true; the rest are never made.
    void each(std::string_view sql, const std::vector<Value>& values,
              const std::function<bool(const Row&)>& visit);
    // Maps the first result row only; still steps the statement to its end.
    template <class T>
    std::optional<T> first(std::string_view sql, const std::vector<Value>& values,
                           const std::function<std::optional<T>(const Row&)>& map);

    int userVersion();

    // A read joins an open transaction, else runs in "BEGIN DEFERRED".
    template <class F> auto read(F&& body) {
        if (isAutocommit()) return inTransaction("BEGIN DEFERRED", std::forward<F>(body));
        return body();
    }
    // A write always opens "BEGIN IMMEDIATE"; callers never nest it.
    template <class F> auto write(F&& body) {
        return inTransaction("BEGIN IMMEDIATE", std::forward<F>(body));
    }

    bool isAutocommit() const;
    std::int64_t lastInsertRowId() const;
    sqlite3* handle() const { return handle_; }

private:
    using RowVisitor = std::function<void(const Row&)>;
    void step(std::string_view sql, const std::vector<Value>& values, const RowVisitor& visit);
    sqlite3_stmt* prepared(std::string_view sql);
    void bind(const Value& value, int index, sqlite3_stmt* statement);
    [[noreturn]] void fail(int code) const;
    void rollbackIfOpen();

    template <class F> auto inTransaction(const char* begin, F&& body) {
        execute(begin);
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                execute("COMMIT");
            } else {
                auto result = body();
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            rollbackIfOpen();
            throw;
        }
    }

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    sqlite3* handle_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*, StringHash, std::equal_to<>> statements_;
};

template <class T>
std::vector<T> SQLiteDatabase::query(std::string_view sql, const std::vector<Value>& values,
                                     const std::function<std::optional<T>(const Row&)>& map) {
    std::vector<T> results;
    step(sql, values, [&](const Row& row) {
        if (auto mapped = map(row)) results.push_back(std::move(*mapped));
    });
    return results;
}

template <class T>
std::optional<T> SQLiteDatabase::first(std::string_view sql, const std::vector<Value>& values,
                                       const std::function<std::optional<T>(const Row&)>& map) {
    std::optional<T> result;
    step(sql, values, [&](const Row& row) {
        if (!result) result = map(row);
    });
    return result;
}

} // namespace lumera
