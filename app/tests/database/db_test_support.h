#pragma once

#include "database/connection.h"
#include "database/database.h"
#include "database/schema_migration.h"
#include "database/unreadable_rows.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace app::test {

// Runs the event loop until pred holds or a generous time limit passes.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Every result a watch delivers, in order.
template <class T>
struct Recorder {
    explicit Recorder(std::unique_ptr<Watch<T>> w)
        : watch(std::move(w)) {
        QObject::connect(watch.get(), &WatchBase::changed, watch.get(),
                         [this] { values.push_back(watch->value()); });
        QObject::connect(watch.get(), &WatchBase::failed, watch.get(),
                         [this] { errors.push_back(watch->errorText()); });
    }
    // The next result not yet taken, waiting for it when it has not come yet.
    T next() {
        if (!waitUntil([&] { return values.size() > taken; })) {
            ADD_FAILURE() << "no new result";
            return T{};
        }
        return values[taken++];
    }
    // Waits until the latest result satisfies pred.
    bool waitFor(const std::function<bool(const T&)>& pred) {
        return waitUntil([&] { return !values.empty() && pred(values.back()); });
    }
    std::unique_ptr<Watch<T>> watch;
    std::vector<T> values;
    std::vector<QString> errors;
    size_t taken = 0;
};

// A plain SQLite handle on a file, for looking at what the client wrote.
class RawDb {
public:
    explicit RawDb(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path.toStdString();
        }
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
            sqlite3_free(error);
        }
    }
    // Every row of the query, each column as text ("NULL" for SQL NULL), joined by "|".
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (i > 0) {
                    row += '|';
                }
                const auto* text = sqlite3_column_text(st, i);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            out.push_back(row);
        }
        sqlite3_finalize(st);
        return out;
    }
    std::string one(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() ? std::string("<none>") : r.front();
    }
    // Every table's rows, sorted, as one text: equal texts mean equal contents.
    std::string dump() {
        std::string out;
        for (const auto& t :
             rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            out += "## " + t + "\n";
            for (const auto& r : rows("SELECT * FROM \"" + t + "\" ORDER BY 1")) {
                out += r + "\n";
            }
        }
        for (const auto& s : rows("SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
            out += s + "\n";
        }
        return out + "version " + one("PRAGMA user_version");
    }

private:
    sqlite3* m_db = nullptr;
};

// Hears of the rows a list left out.
class RecordingRowsListener final : public UnreadableRowsListener {
public:
    void rowLeftOut(TableId table, int64_t id) override {
        std::lock_guard lock(m_lock);
        rows.emplace_back(table, id);
    }
    std::vector<std::pair<TableId, int64_t>> taken() {
        std::lock_guard lock(m_lock);
        return std::exchange(rows, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<TableId, int64_t>> rows;
};

// A temporary data directory with a connection on "database.sqlite" inside it.
class DbFixture : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("data/database.sqlite")); }
    std::unique_ptr<Connection> connect() {
        return std::make_unique<Connection>(path(), [](Session& s) { prepareSchema(s); });
    }
    QTemporaryDir m_dir;
};

// The same with the whole database object.
class DatabaseFixture : public DbFixture {
protected:
    void SetUp() override { db = std::make_unique<Database>(path()); }
    // Runs SQL of the test's own on the file, through the database thread.
    void exec(const std::string& sql) {
        await(db->connection().run<void>([sql](Session& s) { s.exec(sql); }));
    }
    std::vector<std::string> rows(const std::string& sql) {
        await(db->connection().run<void>([](Session&) {})); // the file exists and is current
        return RawDb(path()).rows(sql);
    }

    std::unique_ptr<Database> db;
};

} // namespace app::test

namespace app::test {

inline Rule makeRule(int64_t id, const char* line, std::optional<QString> order = std::nullopt) {
    Rule r = Rule::parse(QString::fromUtf8(line), id);
    r.order = std::move(order);
    return r;
}

inline Profile makeProfile(int64_t id, std::optional<int64_t> order = std::nullopt) {
    Profile p;
    p.id = id;
    p.label = QStringLiteral("profile %1").arg(id);
    p.autoUpdateDuration = std::chrono::hours(24);
    p.order = order;
    return p;
}

inline ProxyGroup makeGroup(int64_t id, const char* name, std::optional<int64_t> profileId = {},
                            std::optional<QString> order = std::nullopt) {
    ProxyGroup g;
    g.id = id;
    g.name = QString::fromUtf8(name);
    g.profileId = profileId;
    g.order = std::move(order);
    return g;
}

inline Script makeScript(int64_t id) {
    return {id, QStringLiteral("script %1").arg(id),
            QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::LocalTime)};
}

template <class T>
std::vector<int64_t> ids(const std::vector<T>& records) {
    std::vector<int64_t> out;
    for (const auto& r : records) {
        out.push_back(r.id);
    }
    return out;
}

} // namespace app::test
