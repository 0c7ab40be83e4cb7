/*
 * Wraps one SQLite connection, its cached prepared statements and its transactions. Opening first
 * makes sure that the directory and the file exist with owner-only access, then hands the path to
 * SQLite. Session owns the compiled statements, and a Statement only borrows one and resets it
 * when it goes out of scope, so a Statement must not outlive its Session. Engine errors become
 * SqliteError through check and fail, except in the Transaction destructor, which logs them.
 */
#include "database/session.h"

#include "common/log/log.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Reads errno, so it has to be called right after the failed system call.
[[noreturn]] void fileError(const char* what, const QString& path) {
    throw StateError(
        QStringLiteral("%1 %2: %3")
            .arg(QString::fromUtf8(what), path, QString::fromLocal8Bit(strerror(errno))));
}

// Creates the missing directories of path, each readable by the user only.
void ensurePrivateDir(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        return;
    }
    // Works upwards until it meets an existing directory, then creates on the way back: with only
    // /a present, /a/b/c makes /a/b and then /a/b/c. The root is its own parent, which ends the
    // recursion.
    const QString parent = QFileInfo(path).path();
    if (parent != path) {
        ensurePrivateDir(parent);
    }
    // EEXIST is accepted because another process may have created the directory since the stat
    // above.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        fileError("Cannot create the directory", path);
    }
}

// The database holds the user's profiles and rules: the file (and the journals SQLite creates
// with the file's mode) is kept to its owner.
void preparePrivateFile(const QString& path) {
    ensurePrivateDir(QFileInfo(path).path());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fileError("Cannot open the database file", path);
    }
    // The mode given to open applies only to a file it creates, so an existing file is checked
    // here. For 0644 the group and other bits are 044, not zero, and the mode is set to 0600.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
        ::fchmod(fd, 0600);
    }
    ::close(fd);
}

} // namespace

Statement::~Statement() {
    // A moved-from Statement holds null here and must leave the statement to its new holder.
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Statement& Statement::bind(int index, const SqlValue& value) {
    switch (value.kind()) {
    case SqlValue::Kind::integer:
        return bindInt(index, value.integer());
    case SqlValue::Kind::text:
        return bindText(index, value.text());
    case SqlValue::Kind::null:
        break;
    }
    return bindNull(index);
}

Statement& Statement::bindInPlace(int index, const SqlValue& value) {
    if (value.kind() != SqlValue::Kind::text) {
        return bind(index, value);
    }
    // A null pointer would make SQLite bind NULL, so a null QByteArray is passed as "" and stays
    // an empty text. SQLITE_STATIC makes the engine keep the pointer itself, hence the lifetime
    // rule for the value.
    const QByteArray& utf8 = value.text();
    m_session->check(sqlite3_bind_text(m_stmt, index, utf8.isNull() ? "" : utf8.constData(),
                                       int(utf8.size()), SQLITE_STATIC));
    return *this;
}

Statement& Statement::bindInt(int index, int64_t value) {
    m_session->check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bindText(int index, const QByteArray& utf8) {
    // Copied: callers often bind temporaries.
    m_session->check(sqlite3_bind_text(m_stmt, index, utf8.isNull() ? "" : utf8.constData(),
                                       int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index) {
    m_session->check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Every other result, a busy database included, ends in an exception, as fail does not return.
    m_session->fail();
}

int64_t Statement::run() {
    while (step()) {
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE on the connection, so the
    // number means nothing after other kinds of statement.
    return m_session->changes();
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string_view Statement::columnUtf8(int column) const {
    // The text is fetched before its size because the fetch may convert the value, and the size
    // must be that of the UTF-8 form. The view points into SQLite's memory and ends with the next
    // step or reset. NULL and an empty text both give an empty view; isNull tells them apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string_view(text, size_t(size)) : std::string_view();
}

QString Statement::columnText(int column) const {
    const auto text = columnUtf8(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

Session::Session(const QString& path) {
    preparePrivateFile(path);
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually returns a handle even when opening fails. It is closed here because the
    // destructor does not run for a constructor that throws, and the message is copied before the
    // close frees it.
    if (rc != SQLITE_OK) {
        const QString message =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(message, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
}

Session::~Session() {
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has some.
    for (auto& [sql, stmt] : m_cache) {
        sqlite3_finalize(stmt);
    }
    for (auto& [key, stmt] : m_keyed) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(m_db);
}

void Session::distrustSchema() {
    // Both start at the unwanted value, so an option that the engine leaves unanswered also fails
    // the test below.
    int trusted = 1;
    int defensive = 0;
    check(sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted));
    check(sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive));
    exec("PRAGMA trusted_schema = OFF;");
    if (trusted != 0 || defensive != 1) {
        throw SqliteError(QStringLiteral("The database cannot be opened in its safe mode"),
                          SQLITE_MISUSE);
    }
}

void Session::fail() const {
    throw SqliteError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db));
}

void Session::exec(const std::string& sql) {
    check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr));
}

sqlite3_stmt* Session::compile(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                             nullptr));
    return stmt;
}

Statement Session::prepare(std::string_view sql) {
    // Equal texts share one compiled statement, so a second Statement of the same text must not be
    // used while the first is still stepping. compile throws before anything is inserted, so a
    // failed text leaves no entry.
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        it = m_cache.emplace(std::string(sql), compile(sql)).first;
    }
    return Statement(*this, it->second);
}

int64_t Session::changes() const {
    return sqlite3_changes64(m_db);
}

int64_t Session::userVersion() {
    auto st = prepare("PRAGMA user_version;");
    st.step();
    return st.columnInt(0);
}

void Session::setUserVersion(int64_t version) {
    exec("PRAGMA user_version = " + std::to_string(version) + ";");
}

Transaction::Transaction(Session& session)
    : m_session(session) {
    // IMMEDIATE takes the write lock at once, so what is read inside the transaction cannot be
    // changed by another connection before the write. SQLite does not nest BEGIN, so a second
    // Transaction on the same session throws.
    m_session.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    // The engine may have ended the transaction itself on some errors.
    if (!m_open || sqlite3_get_autocommit(m_session.handle())) {
        return;
    }
    // Calls the engine directly because Session::exec throws, and an exception leaving a
    // destructor would end the program.
    if (sqlite3_exec(m_session.handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logError(QStringLiteral("Database rollback failed: ") +
                 QString::fromUtf8(sqlite3_errmsg(m_session.handle())));
    }
}

void Transaction::commit() {
    // When COMMIT throws, m_open is still true and the destructor rolls back.
    m_session.exec("COMMIT");
    m_open = false;
}

} // namespace app
