// The code editor with a large profile, as each screen hands it its text: the editor page takes
// the text when it is made (editable), the preview gets it after its first frame, as the
// profile's generated configuration arrives (read-only, as PreviewProfileView). Each runs with the
// large subscription of large_subscription.h (about 3 MB) and with three copies of it (about
// 10 MB), each in a child process of its own, in a 1280 × 800 window:
// - first frame: from making the page until the first frame that shows the text, against the
//   same page given one screenful of it (its first lines) the same way; best of five rounds,
//   goal 2 ×;
// - stalls: the longest gap between two frames (a small spinning item asks for a frame every
//   turn), the frame of each change counted, while the text arrives and is coloured, after jumps
//   to the middle, the end and back to the top, through a search that moves to its matches, and
//   while the largest region (the proxies) folds and unfolds; goal 50 ms;
// - memory: the process's resident memory with the page still up once all that is done and the
//   allocator has handed back what was freed (and its peak meanwhile), above the same page taken
//   through the same steps without a text (its own resident memory at the same point, and its own
//   peak), against the text's size in UTF-16; goal 4 ×. What a screenful alone holds shows the
//   part that does not grow with the text; what stays once the page is closed is told too.
// Then how each figure scales from 3 MB to 10 MB. Run it where Qt Quick draws, e.g. on two cores
// (one command):
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//     taskset -c 0,1 build/bench/bench/editor_bench

#include "frame_gaps.h"
#include "kit/code_editor.h"
#include "kit/code_folding.h"
#include "large_subscription.h"
#include "quick_bench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::FrameGaps;
using bench::runFor;
using bench::runUntil;

constexpr int kRounds = 5;
constexpr double kFrameGoal = 2.0;
constexpr double kStallGoalMs = 50;
constexpr double kMemoryGoal = 4.0;
// One screenful of the text: more lines than a 800 px window shows.
constexpr int kScreenfulLines = 60;
// Texts up to this long are searched at once, with no wait for the worker's matches.
constexpr int kSearchAtOnceChars = 256 * 1024;
// Longer than the allocator keeps freed memory before handing it back (allocator_options.cpp).
constexpr int kReleaseMs = 700;

// The editor: the text at creation, as EditProfileView and ScriptsView hand it over.
const char* const kEditor = R"(
import QtQuick
import Lumeri.Kit
ThemedWindow {
    id: root
    width: 1280; height: 800
    required property string text
    property bool spin: false
    readonly property EditorPage page: page
    EditorPage {
        id: page
        anchors.fill: parent
        title: "Subscription"
        content: root.text
        saveCallback: () => {}
    }
    Rectangle {
        width: 2; height: 2
        color: "transparent"
        NumberAnimation on rotation {
            running: root.spin
            from: 0; to: 360; duration: 1000; loops: Animation.Infinite
        }
    }
}
)";

// The preview: read-only, the text after the first frame, as PreviewProfileView's arrives.
const char* const kPreview = R"(
import QtQuick
import Lumeri.Kit
ThemedWindow {
    id: root
    width: 1280; height: 800
    required property string text
    property bool spin: false
    readonly property EditorPage page: page
    EditorPage {
        id: page
        anchors.fill: parent
        title: "Preview"
    }
    Connections {
        target: root
        enabled: page.content === undefined
        function onFrameSwapped() { Qt.callLater(() => page.content = root.text) }
    }
    Rectangle {
        width: 2; height: 2
        color: "transparent"
        NumberAnimation on rotation {
            running: root.spin
            from: 0; to: 360; duration: 1000; loops: Animation.Infinite
        }
    }
}
)";

std::unique_ptr<QObject> create(QQmlEngine& engine, const char* source, const QString& text) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/Editor.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"text", text}}));
    if (!qobject_cast<QQuickWindow*>(root.get())) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    return root;
}

QObject* child(QObject* root, const char* name) {
    auto* found = root->findChild<QObject*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no %s\n", name);
        std::exit(1);
    }
    return found;
}

// Whether the view's last frame drew every row in view whole.
bool drawnWhole(QObject* area) {
    bool whole = false;
    QMetaObject::invokeMethod(area, "drawnWhole", Q_RETURN_ARG(bool, whole));
    return whole;
}

// Milliseconds from making the page until the first frame showing the text in view whole; best
// of the rounds.
double firstFrame(QQmlEngine& engine, const char* source, const QString& text) {
    double best = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> root = create(engine, source, text);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QObject* area = child(root.get(), "editorText");
        bool shown = false;
        qint64 at = 0;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (!shown && area->property("length").toInt() == text.size() && drawnWhole(area)) {
                shown = true;
                at = timer.nsecsElapsed();
            }
        });
        window->show();
        if (!runUntil([&] { return shown; }, 60000)) {
            std::fprintf(stderr, "the page never showed the text\n");
            std::exit(1);
        }
        best = std::min(best, at / 1e6);
        root.reset();
        QCoreApplication::processEvents();
    }
    return best;
}

// Waits until the colouring has settled, then a little more for the frames after it.
void settle(QObject* code) {
    runUntil([&] { return !code->property("colouring").toBool(); }, 120000);
    runFor(200);
}

int laidOutLines(QObject* area) {
    int count = 0;
    QMetaObject::invokeMethod(area, "laidOutLineCount", Q_RETURN_ARG(int, count));
    return count;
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

// The peak counts from here on.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

// The largest region of the text: the one the most lines fold into.
std::pair<int, int> largestRegion(const QString& text) {
    const QStringList lines = text.split(u'\n');
    const app::kit::CodeLineSource line = [&](int i) { return lines[i]; };
    int start = 0;
    int end = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i][0] == u' ' || lines[i][0] == u'-') {
            continue;
        }
        const int last = app::kit::yamlFoldEnd(line, int(lines.size()), i);
        if (last - i > end - start) {
            start = i;
            end = last;
        }
    }
    return {start, end};
}

void result(const char* key, double value) {
    std::printf("result %s %.3f\n", key, value);
    std::fflush(stdout);
}

// A page's resident memory: up and settled, at its peak, and once closed.
struct Memory {
    qint64 aliveKb = 0;
    qint64 peakKb = 0;
    qint64 closedKb = 0;
};

// Makes the page with text and takes it through the phases: the text arriving and being
// coloured, jumps, a search and a fold of lines (start, end] (none for an empty text). With
// report, each phase's longest frame gap is told. The peak counts from the page's making on.
bool exercise(QQmlEngine& engine, const char* source, const QString& text, int start, int end,
              bool report, Memory& memory) {
    const auto told = [&](const char* key, double value) {
        if (report) {
            result(key, value);
        }
    };
    resetPeak();
    std::unique_ptr<QObject> root = create(engine, source, text);
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    QObject* page = root->property("page").value<QObject*>();
    QObject* area = child(root.get(), "editorText");
    QObject* code = child(root.get(), "editorCode");
    QObject* flick = child(root.get(), "editorFlickable");
    QObject* search = child(root.get(), "editorSearch");
    auto* folding = code->property("folding").value<app::kit::CodeFolding*>();
    FrameGaps gaps(*window);
    root->setProperty("spin", true);
    window->show();
    runUntil([&] { return window->isExposed(); }, 10000);
    // The frames before the text arrived count: the preview's arrives after the first.
    runUntil([&] { return area->property("length").toInt() == text.size() && drawnWhole(area); },
             120000);
    settle(code);
    told("stall_load_ms", gaps.longestMs());
    told("cpu_load_ms", gaps.longestCpuMs());

    const auto jump = [&](const char* phase, double y) {
        gaps.startPhase();
        flick->setProperty("contentY", y);
        settle(code);
        told((std::string("stall_") + phase + "_ms").c_str(), gaps.longestMs());
        told((std::string("cpu_") + phase + "_ms").c_str(), gaps.longestCpuMs());
    };
    const double height = flick->property("contentHeight").toDouble();
    const double viewport = flick->property("height").toDouble();
    jump("middle", height / 2);
    jump("end", std::max(0.0, height - viewport));
    jump("top", 0);

    // A search for a word of many lines, then steps through its matches: on, and back past the
    // first to the last one at the end of the text.
    gaps.startPhase();
    search->setProperty("pattern", QStringLiteral("Netflix"));
    QMetaObject::invokeMethod(page, "openSearch");
    runUntil(
        [&] {
            return !search->property("searching").toBool() &&
                   (text.size() <= kSearchAtOnceChars || search->property("count").toInt() > 0);
        },
        60000);
    settle(code);
    for (const char* step : {"next", "next", "previous", "previous", "previous", "previous"}) {
        QMetaObject::invokeMethod(search, step);
        settle(code);
    }
    told("search_matches", search->property("count").toInt());
    QMetaObject::invokeMethod(page, "closeSearch");
    flick->setProperty("contentY", 0);
    settle(code);
    told("stall_search_ms", gaps.longestMs());
    told("cpu_search_ms", gaps.longestCpuMs());

    if (end > start) {
        gaps.startPhase();
        if (!folding->toggle(start)) {
            std::fprintf(stderr, "line %d folds nothing\n", start);
            return false;
        }
        settle(code);
        told("stall_fold_ms", gaps.longestMs());
        told("cpu_fold_ms", gaps.longestCpuMs());
        told("folded_lines", end - start);
        gaps.startPhase();
        folding->toggle(start);
        settle(code);
        told("stall_unfold_ms", gaps.longestMs());
        told("cpu_unfold_ms", gaps.longestCpuMs());
    }
    if (area->property("text").toString() != text) {
        std::fprintf(stderr, "the text did not come back whole\n");
        return false;
    }
    told("laid_out_lines", laidOutLines(area));
    runFor(kReleaseMs);
    memory.aliveKb = statusKb("VmRSS:");
    memory.peakKb = statusKb("VmHWM:");
    root->setProperty("spin", false);
    root.reset();
    QCoreApplication::processEvents();
    runFor(kReleaseMs);
    memory.closedKb = statusKb("VmRSS:");
    return true;
}

// One screen with one text, in this process: memory and stalls, then first frames. The memory's
// base is the same page taken through the same steps without a text.
int measure(const char* source, const QString& text, int start, int end) {
    QQmlEngine engine;
    bench::prepareQuickEngine(engine);
    Memory empty;
    if (!exercise(engine, source, QString(), 0, 0, false, empty)) {
        return 1;
    }
    result("empty_rss_kb", empty.aliveKb);
    result("empty_peak_kb", empty.peakKb);
    result("empty_closed_kb", empty.closedKb);
    // What a screenful costs above the empty page (the fonts of its scripts and emoji, their
    // glyphs, the colouring): the part of the memory that does not grow with the text.
    const QString screenful = text.section(u'\n', 0, kScreenfulLines - 1);
    Memory screen;
    if (!exercise(engine, source, screenful, 0, 0, false, screen)) {
        return 1;
    }
    result("screenful_rss_kb", screen.aliveKb);
    Memory whole;
    if (!exercise(engine, source, text, start, end, true, whole)) {
        return 1;
    }
    result("rss_kb", whole.aliveKb);
    result("peak_kb", whole.peakKb);
    result("closed_kb", whole.closedKb);
    QCoreApplication::processEvents();

    // What a screenful of the same text costs the same page, and what the whole text does.
    const double small = firstFrame(engine, source, screenful);
    const double large = firstFrame(engine, source, text);
    result("frame_screenful_ms", small);
    result("frame_text_ms", large);
    return 0;
}

using Results = std::map<std::string, double>;

// Runs one screen and size in a child process of its own.
Results runChild(const char* screen, int copies, std::pair<int, int> region) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), QString::fromLatin1(screen), QString::number(copies),
                   QString::number(region.first), QString::number(region.second)});
    process.waitForFinished(-1);
    Results results;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "result") {
            results[parts[1].toStdString()] = parts[2].toDouble();
        }
    }
    if (process.exitCode() != 0 || results.empty()) {
        std::fprintf(stderr, "the %s run with %d copies failed\n", screen, copies);
        std::exit(1);
    }
    return results;
}

QString textOf(int copies) {
    const QString one = QString::fromStdString(bench::largeSubscription());
    QString text;
    for (int i = 0; i < copies; ++i) {
        text += one;
    }
    return text;
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareQuickRendering();
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 6 && args[1] == u"--child") {
        const char* source = args[2] == u"preview" ? kPreview : kEditor;
        return measure(source, textOf(args[3].toInt()), args[4].toInt(), args[5].toInt());
    }

    struct Size {
        const char* name;
        int copies;
    };
    const Size sizes[] = {{"3 MB", 1}, {"10 MB", 3}};
    std::map<std::pair<std::string, int>, Results> all;
    std::printf("%s, best of %d rounds, platform %s\n",
                qPrintable(app::kit::EditorTools::monospaceFamily()), kRounds,
                qPrintable(QGuiApplication::platformName()));
    const char* phases[] = {"load", "middle", "end", "top", "search", "fold", "unfold"};
    for (const Size& size : sizes) {
        const QString text = textOf(size.copies);
        std::printf("\n== %s: %lld characters, %lld lines, %.1f MB of UTF-8 ==\n", size.name,
                    static_cast<long long>(text.size()),
                    static_cast<long long>(text.count(u'\n') + 1), text.toUtf8().size() / 1e6);
        const double utf16Kb = text.size() * 2 / 1024.0;
        const std::pair<int, int> region = largestRegion(text);
        for (const char* screen : {"editor", "preview"}) {
            Results r = runChild(screen, size.copies, region);
            all[{screen, size.copies}] = r;
            const double frameRatio = r["frame_text_ms"] / r["frame_screenful_ms"];
            std::printf("%-8s first frame %.1f ms, with a screenful %.1f ms: %.2f (goal <= %.1f) "
                        "%s\n",
                        screen, r["frame_text_ms"], r["frame_screenful_ms"], frameRatio, kFrameGoal,
                        verdict(frameRatio <= kFrameGoal));
            double longest = 0;
            std::printf("%-8s longest frame gap:", screen);
            for (const char* phase : phases) {
                const double gap = r[std::string("stall_") + phase + "_ms"];
                longest = std::max(longest, gap);
                std::printf(" %s %.1f", phase, gap);
            }
            std::printf(" ms\n%-8s UI thread's CPU time in a gap, at most:", screen);
            for (const char* phase : phases) {
                std::printf(" %s %.1f", phase, r[std::string("cpu_") + phase + "_ms"]);
            }
            std::printf(" ms\n%-8s longest UI stall %.1f ms (goal <= %.0f ms) %s; %d matches, "
                        "%d lines folded, %d lines laid out at the end\n",
                        screen, longest, kStallGoalMs, verdict(longest <= kStallGoalMs),
                        int(r["search_matches"]), int(r["folded_lines"]), int(r["laid_out_lines"]));
            const double held = (r["rss_kb"] - r["empty_rss_kb"]) / utf16Kb;
            const double peak = (r["peak_kb"] - r["empty_peak_kb"]) / utf16Kb;
            std::printf("%-8s memory above the empty page: held %.1f MB (%.2f x the UTF-16 text), "
                        "peak %.1f MB (%.2f x) (goal <= %.1f x) %s; a screenful alone holds "
                        "%.1f MB; %.1f MB stay once the page is closed\n",
                        screen, (r["rss_kb"] - r["empty_rss_kb"]) / 1024, held,
                        (r["peak_kb"] - r["empty_peak_kb"]) / 1024, peak, kMemoryGoal,
                        verdict(std::max(held, peak) <= kMemoryGoal),
                        (r["screenful_rss_kb"] - r["empty_rss_kb"]) / 1024,
                        (r["closed_kb"] - r["empty_closed_kb"]) / 1024);
        }
    }

    std::printf("\n== scaling, 10 MB / 3 MB (the text grows %.2f x) ==\n",
                double(textOf(3).size()) / textOf(1).size());
    for (const char* screen : {"editor", "preview"}) {
        Results& small = all[{screen, 1}];
        Results& large = all[{screen, 3}];
        const auto row = [&](const char* what, const std::string& key) {
            std::printf("%-8s %-28s %10.1f %10.1f %6.2f x\n", screen, what, small[key], large[key],
                        large[key] / std::max(small[key], 1e-9));
        };
        row("first frame, ms", "frame_text_ms");
        for (const char* phase : phases) {
            row((std::string("stall ") + phase + ", ms").c_str(),
                std::string("stall_") + phase + "_ms");
        }
        small["held_kb"] = small["rss_kb"] - small["empty_rss_kb"];
        large["held_kb"] = large["rss_kb"] - large["empty_rss_kb"];
        row("memory held, kB", "held_kb");
    }
    return 0;
}
