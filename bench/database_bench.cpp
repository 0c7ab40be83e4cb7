// Writing 30,000 custom rules with their links in one batch and reading them back, through the
// database object (setProfileCustomData, then the custom-rules query) against raw sqlite3
// prepared statements running the same statements (the same SQL text, binds and transaction) on
// the same schema. Each side keeps one file (and the client one database thread) for all its runs,
// emptied before each run. The ratio of the best of seven runs of each is printed after the runs.

#include "common/base/indexing.h"
#include "database/database.h"
#include "database/schema.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

using namespace app;

// Both benchmarks store the same generated rule list under one profile and the custom scene, read
// it back and leave the number of rows read in a local that is checked after the loop. The list
// comes from a function that builds it once and shares it, so neither side pays for parsing. The
// client side is asynchronous, and the wait helpers turn its tasks into blocking calls by spinning
// an event loop, which needs the application object made in main. The raw side is synchronous and
// stops the process on the first SQLite error its check sees. The reporter can give the ratio only
// after both have run.
constexpr int64_t kProfile = 7;
constexpr int kRules = 30000;

// The generator has a fixed seed and the list is a function-local static, so every call returns
// the same rules. Ids run from 1000000 for i = 0 to 1029999 for the last rule. They are distinct,
// which the inserts rely on to add 30,000 rows rather than update earlier ones.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> list = [] {
        std::mt19937 rng(7);
        const char* targets[] = {"Proxy", "DIRECT", "REJECT", "🇭🇰 香港 Auto", "Streaming"};
        std::vector<Rule> out;
        out.reserve(kRules);
        for (int i = 0; i < kRules; ++i) {
            QString line;
            const QString target = QString::fromUtf8(targets[rng() % 5]);
            // Draws one of four rule shapes, so the batch mixes rules with and without the
            // no-resolve flag. Except in the IP-CIDR shape, i is part of the content, which keeps
            // those contents distinct.
            switch (rng() % 4) {
            case 0:
                line = QStringLiteral("DOMAIN-SUFFIX,host%1.example%2.com,%3")
                           .arg(i)
                           .arg(rng() % 100)
                           .arg(target);
                break;
            case 1:
                line = QStringLiteral("IP-CIDR,10.%1.%2.0/24,%3,no-resolve")
                           .arg(rng() % 256)
                           .arg(rng() % 256)
                           .arg(target);
                break;
            case 2:
                line = QStringLiteral("DOMAIN-KEYWORD,keyword%1,%2").arg(i).arg(target);
                break;
            default:
                line = QStringLiteral("PROCESS-NAME,app%1.exe,%2").arg(i).arg(target);
                break;
            }
            out.push_back(Rule::parse(line, 1'000'000 + i));
        }
        return out;
    }();
    return list;
}

// Runs the event loop until the task is done.
template <class T>
T wait(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::optional<T> result;
    // The closure is a named local because a coroutine lambda reads its captures through the
    // closure object. A temporary one would be gone at the end of this statement, while the
    // coroutine may still be suspended and resume inside loop.exec().
    auto runner = [&]() -> QCoro::Task<void> {
        result.emplace(co_await task);
        done = true;
        loop.quit();
    }();
    // A task that finishes without suspending has already called quit() on a loop that was not
    // running, which has no effect. Entering exec() then would block for good, so the flag is
    // tested first.
    if (!done) {
        loop.exec();
    }
    return std::move(*result);
}

// std::optional cannot hold void, so the task is wrapped in one that yields a dummy bool and goes
// through the template above. The task is passed as a parameter, not captured, so that it lives in
// the wrapper's own coroutine frame.
void wait(QCoro::Task<void> task) {
    wait([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await t;
        co_return true;
    }(std::move(task)));
}

void BM_WriteAndReadOurs(benchmark::State& state) {
    // One database for the whole run, as the client keeps one: its thread and its memory stay.
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("database.sqlite")));
    size_t read = 0;
    for (auto _ : state) {
        // Emptying the tables is kept out of the measured time. It also makes each batch a run of
        // plain inserts, where leftover rows with the same ids would turn it into updates.
        state.PauseTiming();
        wait(db.connection().run<void>([](Session& s) {
            s.exec("DELETE FROM \"profile_rule_mapping\"; DELETE FROM \"rules\";");
        }));
        state.ResumeTiming();

        // The empty second argument matches the raw side, which clears the profile's proxy groups
        // and inserts none.
        wait(db.setProfileCustomData(kProfile, {}, rules()));
        read = wait(db.rulesDao().queryProfileCustomRules(kProfile).get()).size();
    }
    if (read != size_t(kRules)) {
        state.SkipWithError("rules lost");
    }
}
// The function is called once per repetition, and each call loops five times over the setup made
// above its loop: 7 × 5 = 35 batches in all.
BENCHMARK(BM_WriteAndReadOurs)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(7);

// Takes the result of exec, prepare and step calls alike, so the two codes that step returns on
// success, SQLITE_ROW and SQLITE_DONE, pass as well as SQLITE_OK.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Parameter indexes start at 1, while the columns read by optionalText start at 0. An absent value
// becomes NULL and an empty string stays an empty text, so the two remain distinct in the table.
void bindOptional(sqlite3_stmt* st, int index, const std::optional<QString>& v) {
    if (v) {
        const QByteArray utf8 = v->toUtf8();
        // The length is in UTF-8 bytes, not QString units: the target "🇭🇰 香港 Auto" has 12 units
        // but 20 bytes. SQLITE_TRANSIENT makes SQLite copy them, since the array dies at the end
        // of this block, before the statement is stepped.
        sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(st, index);
    }
}

std::optional<QString> optionalText(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

void BM_WriteAndReadRawSqlite(benchmark::State& state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    check(db,
          sqlite3_open(dir.filePath(QStringLiteral("database.sqlite")).toUtf8().constData(), &db));
    // Tables and indexes come from the client's own schema definitions, so the raw inserts carry
    // the same index upkeep.
    for (const TableDef* t : schemaTables()) {
        check(db, sqlite3_exec(db, t->createStatement().c_str(), nullptr, nullptr, nullptr));
    }
    for (const IndexDef& i : schemaIndexes()) {
        check(db, sqlite3_exec(db, i.statement, nullptr, nullptr, nullptr));
    }
    size_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        check(db, sqlite3_exec(db, "DELETE FROM \"profile_rule_mapping\"; DELETE FROM \"rules\";",
                               nullptr, nullptr, nullptr));
        state.ResumeTiming();

        // The statements the database object runs for the same calls, word for word.
        const QStringList keys = indexing().generateNKeysBetween(kRules);
        const QByteArray scene = enumName(RuleScene::custom).toUtf8();
        // One transaction spans everything up to COMMIT, so the 60,000 inserts share a single
        // commit instead of paying for one each. IMMEDIATE takes the write lock here rather than
        // at the first write.
        check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        sqlite3_stmt* deleteGroups = nullptr;
        check(db, sqlite3_prepare_v2(db, "DELETE FROM \"proxy_groups\" WHERE \"profile_id\" = ?",
                                     -1, &deleteGroups, nullptr));
        sqlite3_bind_int64(deleteGroups, 1, kProfile);
        check(db, sqlite3_step(deleteGroups));
        sqlite3_finalize(deleteGroups);

        sqlite3_stmt* insertRule = nullptr;
        check(
            db,
            sqlite3_prepare_v2(
                db,
                "INSERT INTO \"rules\" (\"id\", \"rule_action\", \"content\", \"rule_target\", "
                "\"rule_provider\", \"sub_rule\", \"no_resolve\", \"src\") VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?) ON CONFLICT (\"id\") DO UPDATE SET \"id\" = excluded.\"id\", "
                "\"rule_action\" = excluded.\"rule_action\", \"content\" = excluded.\"content\", "
                "\"rule_target\" = excluded.\"rule_target\", \"rule_provider\" = "
                "excluded.\"rule_provider\", \"sub_rule\" = excluded.\"sub_rule\", \"no_resolve\" "
                "= excluded.\"no_resolve\", \"src\" = excluded.\"src\"",
                -1, &insertRule, nullptr));
        // The statement is prepared once and reset for each rule. A reset keeps the old bindings,
        // so all eight parameters are bound on every pass, absent values explicitly to NULL;
        // otherwise a rule would inherit the value of the one before it.
        for (const Rule& r : rules()) {
            sqlite3_bind_int64(insertRule, 1, r.id);
            const QByteArray action = enumName(r.ruleAction).toUtf8();
            sqlite3_bind_text(insertRule, 2, action.constData(), int(action.size()),
                              SQLITE_TRANSIENT);
            bindOptional(insertRule, 3, r.content);
            bindOptional(insertRule, 4, r.ruleTarget);
            bindOptional(insertRule, 5, r.ruleProvider);
            bindOptional(insertRule, 6, r.subRule);
            sqlite3_bind_int(insertRule, 7, r.noResolve ? 1 : 0);
            sqlite3_bind_int(insertRule, 8, r.src ? 1 : 0);
            check(db, sqlite3_step(insertRule));
            sqlite3_reset(insertRule);
        }
        sqlite3_finalize(insertRule);

        // The mapping table was emptied while the clock was paused, so this matches no rows. It
        // stays because it is part of the batch being compared.
        sqlite3_stmt* deleteLinks = nullptr;
        check(db,
              sqlite3_prepare_v2(db,
                                 "DELETE FROM \"profile_rule_mapping\" WHERE (\"profile_id\" = ?) "
                                 "AND (\"scene\" IS NOT NULL AND \"scene\" = ?)",
                                 -1, &deleteLinks, nullptr));
        sqlite3_bind_int64(deleteLinks, 1, kProfile);
        sqlite3_bind_text(deleteLinks, 2, scene.constData(), int(scene.size()), SQLITE_TRANSIENT);
        check(db, sqlite3_step(deleteLinks));
        sqlite3_finalize(deleteLinks);

        sqlite3_stmt* insertLink = nullptr;
        check(db,
              sqlite3_prepare_v2(
                  db,
                  "INSERT INTO \"profile_rule_mapping\" (\"id\", \"profile_id\", \"rule_id\", "
                  "\"scene\", \"order\") VALUES (?, ?, ?, ?, ?) ON CONFLICT (\"id\") DO UPDATE SET "
                  "\"id\" = excluded.\"id\", \"profile_id\" = excluded.\"profile_id\", \"rule_id\" "
                  "= excluded.\"rule_id\", \"scene\" = excluded.\"scene\", \"order\" = "
                  "excluded.\"order\"",
                  -1, &insertLink, nullptr));
        // Runs by index because keys[i] belongs to rule i. The key goes into the order column,
        // which the final query sorts by.
        for (int i = 0; i < kRules; ++i) {
            const Rule& r = rules()[size_t(i)];
            bindOptional(insertLink, 1,
                         ProfileRuleLink{kProfile, r.id, RuleScene::custom, std::nullopt}.key());
            sqlite3_bind_int64(insertLink, 2, kProfile);
            sqlite3_bind_int64(insertLink, 3, r.id);
            sqlite3_bind_text(insertLink, 4, scene.constData(), int(scene.size()),
                              SQLITE_TRANSIENT);
            bindOptional(insertLink, 5, keys[i]);
            check(db, sqlite3_step(insertLink));
            sqlite3_reset(insertLink);
        }
        sqlite3_finalize(insertLink);
        // Removes rules that no link refers to. It has to follow the link inserts: with the
        // mapping table still empty, every rule would count as unlinked and all 30,000 would be
        // deleted. Here each rule has a link, so only the cost of the search remains.
        check(db, sqlite3_exec(db,
                               "DELETE FROM \"rules\" WHERE \"id\" NOT IN (SELECT \"rule_id\" FROM "
                               "\"profile_rule_mapping\")",
                               nullptr, nullptr, nullptr));
        // The commit falls inside the measured time, and the read below runs after it, outside the
        // transaction.
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));

        sqlite3_stmt* select = nullptr;
        check(db, sqlite3_prepare_v2(
                      db,
                      "SELECT r.\"id\", r.\"rule_action\", r.\"content\", r.\"rule_target\", "
                      "r.\"rule_provider\", r.\"sub_rule\", r.\"no_resolve\", r.\"src\", "
                      "l.\"order\" FROM \"rules\" r INNER JOIN \"profile_rule_mapping\" l ON "
                      "l.\"rule_id\" = r.\"id\" WHERE (l.\"profile_id\" = ?) AND (l.\"scene\" IS "
                      "NOT NULL AND l.\"scene\" = ?) ORDER BY l.\"order\"",
                      -1, &select, nullptr));
        sqlite3_bind_int64(select, 1, kProfile);
        sqlite3_bind_text(select, 2, scene.constData(), int(scene.size()), SQLITE_TRANSIENT);
        std::vector<Rule> out;
        while (sqlite3_step(select) == SQLITE_ROW) {
            Rule r;
            r.id = sqlite3_column_int64(select, 0);
            // The dereference needs a name that the enum knows. This holds because the column was
            // filled from enumName above.
            r.ruleAction = *enumFromName<RuleAction>(
                reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
            r.content = optionalText(select, 2);
            r.ruleTarget = optionalText(select, 3);
            r.ruleProvider = optionalText(select, 4);
            r.subRule = optionalText(select, 5);
            r.noResolve = sqlite3_column_int64(select, 6) != 0;
            r.src = sqlite3_column_int64(select, 7) != 0;
            r.order = optionalText(select, 8);
            out.push_back(std::move(r));
        }
        sqlite3_finalize(select);
        read = out.size();
    }
    // The statements are finalized before this point; sqlite3_close refuses to close a connection
    // that still has open ones.
    sqlite3_close(db);
    if (read != size_t(kRules)) {
        state.SkipWithError("rules lost");
    }
}
BENCHMARK(BM_WriteAndReadRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the shared list before any benchmark starts. Otherwise the first timed batch would
    // include generating and parsing 30,000 rules, and only the side that runs first would pay for
    // it.
    rules();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d rules with links, one batch, read back:\n", kRules);
    reporter.ratio("database / raw sqlite3", "BM_WriteAndReadOurs", "BM_WriteAndReadRawSqlite",
                   1.5);
    benchmark::Shutdown();
    return 0;
}
