// The client's long lists, each on its own page in a 1280 × 800 window, at 1,000, 10,000 and
// 100,000 items (the proxies page at 5,000, 20,000 and 100,000 members of one group): the page
// opens empty, then its list, made beforehand, arrives the way the client hands it over (the
// provider's new value) and is scrolled to its end. Each list and size runs in a child process
// of its own:
// - the longest gap between two frames (a small spinning item asks for a frame every turn) from
//   the list's arrival until it has been shown, then while it jumps to its end; goal 50 ms.
//   Beside them, the most CPU time the UI thread spent between two frames in any phase: on a
//   machine shared with other work a gap can be waiting, this is the page's own work;
// - the memory the list holds: the process's resident memory after both, above the same page
//   before the list came, per item, and how it grows: the 100,000 items' memory against the
//   10,000 items' (goal 12, where 10 is linear).
// The connections page shares the requests page's rows and view (the requests stand for it); the
// hosted account's orders and notices need a signed-in panel and are not run here. Build in a
// Release tree (DEVELOPING.md) and run, e.g. on two cores:
//   QT_QPA_PLATFORM=offscreen taskset -c 0,1 build/bench/bench/lists_bench [list …]

#include "common/base/fixed_list.h"
#include "controller/global_state.h"
#include "database/database.h"
#include "frame_gaps.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "models/script.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/overwrite_lists.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "quick_bench.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app;
using bench::FrameGaps;
using bench::runFor;
using bench::runUntil;

constexpr double kGapGoalMs = 50;
constexpr double kGrowthGoal = 12;
// How long a list may take to show before the run gives up on it.
constexpr int kShowLimitMs = 180'000;

// Hands the made items to the page.
using Handover = std::function<void(ProviderContainer&)>;

// One list: the page that shows it, its sizes, and how its items are made and reach the page.
// The items are made before the clock runs: in the client they come from the database or the
// core, off the UI thread.
struct ListCase {
    const char* name;
    const char* module;
    const char* page;
    std::vector<int> sizes;
    std::function<Handover(int)> make;
};

std::vector<Rule> rules(int n) {
    std::vector<Rule> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Rule rule;
        rule.id = i + 1;
        rule.ruleAction = i % 3 == 0 ? RuleAction::DOMAIN_SUFFIX : RuleAction::DOMAIN;
        rule.content = QStringLiteral("host%1.example.com").arg(i);
        rule.ruleTarget = i % 2 ? QStringLiteral("DIRECT") : QStringLiteral("REJECT");
        out.push_back(std::move(rule));
    }
    return out;
}

std::vector<Script> scripts(int n) {
    std::vector<Script> out;
    out.reserve(size_t(n));
    const QDateTime when = QDateTime::currentDateTime();
    for (int i = 0; i < n; ++i) {
        Script script;
        script.id = i + 1;
        script.label = QStringLiteral("script %1").arg(i);
        script.lastUpdateTime = when;
        out.push_back(std::move(script));
    }
    return out;
}

std::vector<Profile> profiles(int n) {
    std::vector<Profile> out;
    out.reserve(size_t(n));
    const QDateTime when = QDateTime::currentDateTime();
    for (int i = 0; i < n; ++i) {
        Profile profile;
        profile.id = i + 1;
        profile.label = QStringLiteral("profile %1").arg(i);
        if (i % 2) {
            profile.url = QStringLiteral("https://sub.example.com/%1").arg(i);
            profile.subscriptionInfo = SubscriptionInfo{1 << 20, 5 << 20, int64_t(100) << 30, 0};
        }
        profile.lastUpdateDate = when;
        profile.order = i;
        out.push_back(std::move(profile));
    }
    return out;
}

Group group(int n) {
    Group proxy;
    proxy.name = QStringLiteral("Proxy");
    proxy.type = GroupType::Selector;
    proxy.hidden = false;
    for (int i = 0; i < n; ++i) {
        proxy.all.push_back({QStringLiteral("node %1").arg(i), QStringLiteral("Shadowsocks"), {}});
    }
    proxy.now = proxy.all.front().name;
    return proxy;
}

FixedList<Log> logs(int n) {
    QList<Log> items;
    items.reserve(n);
    for (int i = 0; i < n; ++i) {
        items.push_back(Log::app(QStringLiteral("line %1 of the bench's client log").arg(i)));
    }
    return FixedList<Log>(n, std::move(items));
}

FixedList<TrackerInfo> requests(int n) {
    QList<TrackerInfo> items;
    items.reserve(n);
    const QDateTime start = QDateTime::currentDateTime();
    for (int i = 0; i < n; ++i) {
        TrackerInfo info;
        info.id = QStringLiteral("request-%1").arg(i);
        info.start = start;
        info.metadata.network = QStringLiteral("tcp");
        info.metadata.host = QStringLiteral("host%1.example.com").arg(i);
        info.metadata.destinationPort = QStringLiteral("443");
        info.chains = {QStringLiteral("node %1").arg(i % 50), QStringLiteral("Proxy")};
        info.rule = QStringLiteral("Match");
        items.push_back(std::move(info));
    }
    return FixedList<TrackerInfo>(n, std::move(items));
}

std::vector<ListCase> cases() {
    const std::vector<int> sizes{1000, 10000, 100000};
    return {
        {"added rules", "Lumeri.Settings", "AddedRulesView", sizes,
         [](int n) -> Handover {
             auto items = std::make_shared<std::vector<Rule>>(rules(n));
             return [items](ProviderContainer& c) {
                 c.notifier(globalRulesProvider)->setValue(std::move(*items));
             };
         }},
        {"scripts", "Lumeri.Settings", "ScriptsView", sizes,
         [](int n) -> Handover {
             auto items = std::make_shared<std::vector<Script>>(scripts(n));
             return [items](ProviderContainer& c) {
                 c.notifier(scriptsProvider)->setValue(std::move(*items));
             };
         }},
        {"profiles", "Lumeri.Profiles", "ProfilesView", sizes,
         [](int n) -> Handover {
             auto items = std::make_shared<std::vector<Profile>>(profiles(n));
             return [items](ProviderContainer& c) {
                 c.notifier(profilesProvider)->setState(std::move(*items));
             };
         }},
        {"proxies",
         "Lumeri.Proxies",
         "ProxiesView",
         {5000, 20000, 100000},
         [](int n) -> Handover {
             auto items = std::make_shared<std::vector<Group>>(std::vector<Group>{group(n)});
             return [items](ProviderContainer& c) {
                 c.notifier(groupsProvider)->setState(std::move(*items));
             };
         }},
        {"logs", "Lumeri.Proxies", "LogsView", sizes,
         [](int n) -> Handover {
             auto items = std::make_shared<FixedList<Log>>(logs(n));
             return [items](ProviderContainer& c) {
                 c.notifier(logsProvider)->setState(std::move(*items));
             };
         }},
        {"requests", "Lumeri.Proxies", "RequestsView", sizes,
         [](int n) -> Handover {
             auto items = std::make_shared<FixedList<TrackerInfo>>(requests(n));
             return [items](ProviderContainer& c) {
                 c.notifier(requestsProvider)->setState(std::move(*items));
             };
         }},
    };
}

qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// The page's item views that are shown (a list, a grid, the tabs' grids).
void viewsOf(QQuickItem* item, std::vector<QQuickItem*>& out) {
    if (!item->isVisible()) {
        return;
    }
    if (item->inherits("QQuickItemView")) {
        out.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        viewsOf(child, out);
    }
}

// The shown view with the most rows, and how many.
std::pair<QQuickItem*, int> longestView(QQuickWindow& window) {
    std::vector<QQuickItem*> views;
    viewsOf(window.contentItem(), views);
    QQuickItem* best = nullptr;
    int most = 0;
    for (QQuickItem* view : views) {
        const int count = view->property("count").toInt();
        if (count > most) {
            best = view;
            most = count;
        }
    }
    return {best, most};
}

void result(const char* key, double value) {
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

// One list at one size, in this process.
int measure(const ListCase& list, int n) {
    QTemporaryDir root;
    Database db(root.filePath(QStringLiteral("db.sqlite")));
    replaceGlobalStateForTesting(std::make_unique<GlobalState>());
    globalState().setContainer(std::make_unique<ProviderContainer>(
        std::vector<Override>{databaseProvider.overrideWithValue(&db)}));
    ProviderContainer& container = globalState().container();
    container.notifier(initProvider)->setState(true);
    ProxiesStyleProps style;
    style.type = ProxiesType::tab;
    container.notifier(proxiesStyleSettingProvider)->setState(style);
    setQmlContainer(&container);

    QQmlEngine engine;
    bench::prepareQuickEngine(engine);
    const QString source =
        QStringLiteral(R"(
import QtQuick
import Lumeri.Kit
import %1
ThemedWindow {
    width: 1280; height: 800
    %2 { anchors.fill: parent }
    %3
}
)")
            .arg(QString::fromLatin1(list.module), QString::fromLatin1(list.page),
                 QString::fromLatin1(bench::kSpinner));
    QQmlComponent component(&engine);
    component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/bench/ListPage.qml")));
    std::unique_ptr<QObject> page(component.create());
    auto* window = qobject_cast<QQuickWindow*>(page.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    window->show();
    // The first frame, and the page's empty list loaded from the database.
    runFor(1500);
    const qint64 emptyKb = statusKb("VmRSS:");

    const Handover handover = list.make(n);
    FrameGaps gaps(*window);
    runFor(500);
    gaps.startPhase();
    QElapsedTimer took;
    took.start();
    handover(container);
    // Shown once the view's rows stop changing for a few frames.
    int last = -1;
    QElapsedTimer steady;
    steady.start();
    const bool shown = runUntil(
        [&] {
            const int now = longestView(*window).second;
            if (now != last || now == 0) {
                last = now;
                steady.restart();
            }
            return steady.elapsed() > 300;
        },
        kShowLimitMs);
    if (!shown) {
        std::fprintf(stderr, "%s: the list did not settle\n", list.name);
        return 1;
    }
    result("open_gap_ms", gaps.longestMs(true));
    double cpu = gaps.longestCpuMs();
    result("open_ms", double(took.elapsed() - 300));
    result("rows", last);

    QQuickItem* view = longestView(*window).first;
    gaps.startPhase();
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    runFor(500);
    result("end_gap_ms", gaps.longestMs(true));
    cpu = std::max(cpu, gaps.longestCpuMs());
    gaps.startPhase();
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    runFor(500);
    result("top_gap_ms", gaps.longestMs(true));
    result("cpu_ms", std::max(cpu, gaps.longestCpuMs()));

    result("held_kb", double(statusKb("VmRSS:") - emptyKb));
    page.reset();
    setQmlContainer(nullptr);
    return 0;
}

using Results = std::map<std::string, double>;

Results runChild(const char* name, int n) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), QString::fromLatin1(name), QString::number(n)});
    Results out;
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::printf("%s at %d: the child failed\n", name, n);
        return out;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) {
            out[parts[0].toStdString()] = parts[1].toDouble();
        }
    }
    return out;
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    bench::prepareQuickRendering();
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    const std::vector<ListCase> all = cases();
    if (args.size() == 4 && args[1] == QStringLiteral("--child")) {
        for (const ListCase& list : all) {
            if (args[2] == QString::fromLatin1(list.name)) {
                return measure(list, args[3].toInt());
            }
        }
        return 1;
    }
    const QStringList only = args.mid(1);
    std::printf("platform %s; goals: every gap <= %.0f ms, memory 100,000 / 10,000 <= %.0f\n",
                qPrintable(QGuiApplication::platformName()), kGapGoalMs, kGrowthGoal);
    std::printf("%-12s %7s %6s %9s %11s %10s %10s %7s %9s\n", "list", "items", "rows", "shown ms",
                "open gap ms", "end gap ms", "top gap ms", "cpu ms", "B/item");
    bool allMet = true;
    for (const ListCase& list : all) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(list.name))) {
            continue;
        }
        std::map<int, Results> bySize;
        for (const int n : list.sizes) {
            Results r = runChild(list.name, n);
            if (r.empty()) {
                allMet = false;
                continue;
            }
            const double worst = std::max({r["open_gap_ms"], r["end_gap_ms"], r["top_gap_ms"]});
            allMet = allMet && worst <= kGapGoalMs;
            std::printf("%-12s %7d %6.0f %9.0f %11.1f %10.1f %10.1f %7.1f %9.0f  gaps %s\n",
                        list.name, n, r["rows"], r["open_ms"], r["open_gap_ms"], r["end_gap_ms"],
                        r["top_gap_ms"], r["cpu_ms"], r["held_kb"] * 1024 / n,
                        verdict(worst <= kGapGoalMs));
            std::fflush(stdout);
            bySize[n] = r;
        }
        const int large = list.sizes.back();
        const int middle = list.sizes[list.sizes.size() - 2];
        if (bySize.contains(large) && bySize.contains(middle) && bySize[middle]["held_kb"] > 0) {
            const double growth = bySize[large]["held_kb"] / bySize[middle]["held_kb"];
            const double linear = double(large) / middle;
            // Scaled to a tenfold step, so that the proxies' fivefold one reads the same way.
            const double tenfold = growth * 10 / linear;
            allMet = allMet && tenfold <= kGrowthGoal;
            std::printf("%-12s memory %d / %d: %.2f (linear %.0f; as a tenfold step %.2f, goal "
                        "<= %.0f) %s\n",
                        list.name, large, middle, growth, linear, tenfold, kGrowthGoal,
                        verdict(tenfold <= kGrowthGoal));
        }
    }
    std::printf("%s\n", allMet ? "every goal met" : "some goals MISSED");
    return 0;
}
