#pragma once

// The engine side of the database: one SQLite connection used only by the database thread, with
// its prepared statements kept for reuse.

#include "common/base/errors.h"
#include "database/sql_value.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace app {

// An error reported by the SQLite engine; the message is the engine's own.
class SqliteError : public Error {
public:
    SqliteError(const QString& message, int code)
        : Error(message)
        , m_code(code) {}
    QString typeName() const override { return QStringLiteral("SqliteException"); }
    // The engine's extended result code.
    int code() const { return m_code; }

private:
    int m_code;
};

class Session;

// A prepared statement in use; resets it and clears its bindings when it goes out of scope, so
// the cached statement is ready for its next user.
class Statement {
public:
    Statement(Session& session, sqlite3_stmt* stmt)
        : m_session(&session)
        , m_stmt(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept
        : m_session(o.m_session)
        , m_stmt(std::exchange(o.m_stmt, nullptr)) {}
    ~Statement();

    // Parameters count from 1, as in SQLite. Texts are copied by the engine.
    Statement& bind(int index, const SqlValue& value);
    Statement& bindInt(int index, int64_t value);
    Statement& bindText(int index, const QByteArray& utf8);
    // The same without the copy: the value must stay untouched until the statement is reset.
    Statement& bindInPlace(int index, const SqlValue& value);
    Statement& bindNull(int index);

    // One step: true when a row is ready, false when the statement is done.
    bool step();
    // Steps to the end; the number of rows changed.
    int64_t run();
    // Every remaining row, each turned into a value by read(*this).
    template <class Read>
    auto collect(Read read) -> std::vector<decltype(read(*this))> {
        std::vector<decltype(read(*this))> out;
        while (step()) {
            out.push_back(read(*this));
        }
        return out;
    }

    int columnCount() const;
    bool isNull(int column) const;
    int64_t columnInt(int column) const;
    QString columnText(int column) const;
    std::string_view columnUtf8(int column) const;
    QString columnName(int column) const;

    void reset();
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    Session* m_session;
    sqlite3_stmt* m_stmt;
};

class Session {
public:
    // Opens (creating when missing) the file at path.
    explicit Session(const QString& path);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // For a file that came from outside (a backup's database): its schema is not trusted to run
    // functions with side effects from views, triggers and the like, and SQLite's defensive mode
    // keeps statements from corrupting the file on purpose.
    void distrustSchema();
    // Runs statements that take no parameters and return nothing.
    void exec(const std::string& sql);
    // A cached prepared statement of this text.
    Statement prepare(std::string_view sql);
    // A cached prepared statement stored under a key of the caller's choice; build makes its
    // text only when it is not cached yet.
    template <class Build>
    Statement prepareKeyed(uint64_t key, Build build) {
        if (auto it = m_keyed.find(key); it != m_keyed.end()) {
            return Statement(*this, it->second);
        }
        sqlite3_stmt* stmt = compile(build());
        m_keyed.emplace(key, stmt);
        return Statement(*this, stmt);
    }

    int64_t changes() const;
    int64_t userVersion();
    void setUserVersion(int64_t version);

    [[noreturn]] void fail() const;
    void check(int rc) const {
        if (rc != 0 /* SQLITE_OK */) {
            fail();
        }
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3_stmt* compile(std::string_view sql);

    sqlite3* m_db = nullptr;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> m_cache;
    std::unordered_map<uint64_t, sqlite3_stmt*> m_keyed;
};

// BEGIN IMMEDIATE … COMMIT, rolled back when left without commit().
class Transaction {
public:
    explicit Transaction(Session& session);
    ~Transaction();
    void commit();

private:
    Session& m_session;
    bool m_open = true;
};

} // namespace app
