// What a restore holds in memory at its peak, archive by archive, with its records written into the
// client's database as the client writes them: archives built to swell (100,000 rules of 9 KB,
// one rule of 700 MB, both a few MB zipped) and the largest an archive may be, against a real
// large archive (100,000 short rules) restored the same way in the same run. Each restore runs in
// a process of its own, so that no case starts on what an earlier one left resident.
//
//   restore_bench            all cases; prints each peak and its ratio to the real archive's

#include "common/base/errors.h"
#include "core/backup/backup_archive.h"
#include "database/database.h"
#include "support/async.h"
#include "support/backup_installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace app;

struct Case {
    const char* what;
    int64_t rules;
    int64_t bytesPerRule;
};

// The first case is the real archive every other is compared with.
constexpr Case kCases[] = {
    {"100,000 rules of about 40 B (real)", 100'000, 40},
    {"100,000 rules of 9 KB (refused)", 100'000, 9'000},
    {"one rule of 700 MB (refused)", 1, 700'000'000},
    {"1,000 rules of 60 KiB (the largest accepted)", 1'000, 60 * 1024},
};

using Installation = test::BackupInstallation;

int64_t statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stoll(line.substr(key.size()));
        }
    }
    return 0;
}

// The archive of a database of `c.rules` global rules of `c.bytesPerRule` bytes each: one real
// rule through the client, copied by SQLite so that no copy passes through this process.
void buildArchive(const Case& c, const QString& root, const QString& archive) {
    Installation source(root);
    {
        Database db(source.at.databasePath);
        test::await(db.restore({}, {}, {Rule::parse(u"DOMAIN,seed.example,DIRECT", 1)},
                               {{std::nullopt, 1, std::nullopt, QStringLiteral("a0")}}, {}, true));
        test::await(db.close());
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(source.at.databasePath).constData(), &db);
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(c.rules + 1) +
        ") INSERT INTO rules (id, rule_action, content, rule_target) SELECT i, "
        "(SELECT rule_action FROM rules WHERE id = 1), printf('%." +
        std::to_string(c.bytesPerRule) +
        "c', 'x'), 'DIRECT' FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(c.rules + 1) +
        ") INSERT INTO profile_rule_mapping (id, rule_id, \"order\") "
        "SELECT 'l' || i, i, printf('a%09d', i) FROM n; "
        "DELETE FROM profile_rule_mapping WHERE rule_id = 1; DELETE FROM rules WHERE id = 1;";
    char* error = nullptr;
    if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "fill: %s\n", error);
        std::exit(2);
    }
    sqlite3_close(db);
    test::await(backupTo(archive, source.at, *source.files, Json::parse(R"({"version": 1})"), {}));
    QDir(root).removeRecursively();
}

// Restores the archive into a fresh installation as the client does; the peak resident memory
// above what was resident before, in MiB, and whether it was refused.
struct Outcome {
    double peakMiB = 0;
    double seconds = 0;
    bool refused = false;
    int64_t records = 0;
};

Outcome restoreOnce(const QString& archive, const QString& root) {
    Installation target(root);
    QDir().mkpath(target.at.home);
    QFile::copy(archive, target.at.backupFile);
    Database db(target.at.databasePath);
    RestoreRecordWriter write = [&db](const MigrationData& data, QString mark) {
        return db.restore(data.profiles, data.scripts, data.rules, data.links, data.proxyGroups,
                          true, std::move(mark));
    };
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const int64_t before = statusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    Outcome out;
    try {
        out.records =
            int64_t(test::await(restoreFrom(target.at, *target.files, {}, write)).rules.size());
    } catch (const std::exception&) {
        out.refused = true;
    }
    out.seconds = double(clock.nsecsElapsed()) / 1e9;
    out.peakMiB = double(statusKiB("VmHWM") - before) / 1024.0;
    test::await(db.close());
    return out;
}

// Runs `work` in a child process and hands back what it wrote to its pipe.
template <class F>
std::string inChild(F&& work) {
    std::fflush(stdout); // else the child prints what the parent has not yet
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::exit(2);
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string out = work();
        if (write(pipeEnds[1], out.data(), out.size()) < 0) {
            _exit(2);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) {
        return 2;
    }
    double realPeak = 0;
    struct Result {
        double peak;
        bool refused;
        double textMiB;
    };
    std::vector<Result> outcomes;
    std::printf("%-46s %10s %8s %10s %s\n", "archive", "zipped MB", "peak MiB", "seconds",
                "outcome");
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        const QString archive = root.path() + QStringLiteral("/%1.zip").arg(i);
        inChild([&] {
            QCoreApplication app(argc, argv);
            buildArchive(c, root.path() + QStringLiteral("/source%1").arg(i), archive);
            return std::string();
        });
        const std::string line = inChild([&] {
            QCoreApplication app(argc, argv);
            const Outcome o =
                restoreOnce(archive, root.path() + QStringLiteral("/target%1").arg(i));
            char text[128];
            std::snprintf(text, sizeof text, "%.1f %.2f %d %lld", o.peakMiB, o.seconds,
                          o.refused ? 1 : 0, static_cast<long long>(o.records));
            return std::string(text);
        });
        double peak = 0;
        double seconds = 0;
        int refused = 0;
        long long records = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %d %lld", &peak, &seconds, &refused, &records) !=
            4) {
            std::fprintf(stderr, "%s: the restore's process gave no answer\n", c.what);
            return 1;
        }
        std::printf("%-46s %10.1f %8.1f %10.2f %s\n", c.what,
                    double(QFileInfo(archive).size()) / 1e6, peak, seconds,
                    refused ? "refused"
                            : QStringLiteral("%1 rules").arg(records).toUtf8().constData());
        QFile::remove(archive);
        if (i == 0) {
            realPeak = peak;
        }
        outcomes.push_back({peak, refused != 0, double(c.rules * c.bytesPerRule) / (1 << 20)});
    }
    std::printf("(peak: resident memory above what the restore's process held before it)\n\n");
    // A refused archive costs no more than restoring a real one; an accepted one holds its records'
    // text a few times over (UTF-16 strings, the database's pages, the records written back).
    for (size_t i = 1; i < outcomes.size(); ++i) {
        const Result& r = outcomes[i];
        const double ratio = r.refused ? r.peak / realPeak : r.peak / r.textMiB;
        const double goal = r.refused ? 1.0 : 4.0;
        std::printf("%-46s %-30s %6.2f (goal <= %.2f) %s\n", kCases[i].what,
                    r.refused ? "peak / the real archive's" : "peak / its records' text", ratio,
                    goal, ratio <= goal ? "met" : "MISSED");
    }
    return 0;
}
