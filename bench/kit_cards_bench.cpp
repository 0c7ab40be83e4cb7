// The cost of the kit's cards against plain Qt Quick items, built and scrolled in one run:
// 500 MobileGlassCards, and 500 CommonCards, each holding a line of text, against 500 Rectangles
// with a Text. Each set is laid out in a Column inside a Flickable in a 420 × 860 window, built
// and shown (time to the first frame, and the heap memory it added), then scrolled
// from top to bottom one frame per step. The best of five rounds counts; the ratios against the
// Rectangles are printed with the goal (3 ×).
//
// Run it where Qt Quick draws shader effects, so that the cards' shadows are paid for:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/kit_cards_bench
// (on the offscreen platform Qt Quick's software renderer leaves the shadows out).

#include "kit/theme.h"
#include "quick_bench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#ifdef APP_BENCH_MIMALLOC
#include <mimalloc.h>
#endif
#include <memory>

namespace {

constexpr int kCount = 500;
constexpr int kRounds = 5;

const char* const kPlain = R"(
Rectangle {
    width: list.width - 40; height: 96; radius: 24; x: 20
    color: "#e0f0e4"; border.color: "#ffffff"; border.width: 1.2
    Text { x: 20; y: 20; text: "Premium plan " + index; font.pixelSize: 16 }
}
)";

const char* const kGlass = R"(
MobileGlassCard {
    width: list.width; height: 96; marginLeft: 20; marginRight: 20; padding: 20
    Text { text: "Premium plan " + index; font: Theme.titleMedium; color: Theme.onSurface }
}
)";

const char* const kCommon = R"(
CommonCard {
    x: 20; width: list.width - 40; height: 96; padding: 16
    Text { text: "Premium plan " + index; font: Theme.titleMedium; color: Material.foreground }
}
)";

QByteArray screen(const char* delegate) {
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
ThemedWindow {
    width: 420; height: 860
    property alias flick: flick
    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: list.height
        Column {
            id: list
            width: flick.width
            spacing: 12
            Repeater {
                model: )") +
           QByteArray::number(kCount) + R"(
                delegate: )" +
           delegate + R"(
            }
        }
    }
}
)";
}

// Heap bytes in use, in KiB: unlike the resident size it does not hide memory the previous
// round freed and this one reused. Mesa's software renderer keeps its buffers on the heap too.
// The benchmarks run on mimalloc, which the C library's counters do not see: there the blocks
// in use of the main thread's heap (the basic render loop draws on that thread) are added up.
#ifdef APP_BENCH_MIMALLOC
bool addArea(const mi_heap_t*, const mi_heap_area_t* area, void*, size_t, void* sum) {
    *static_cast<size_t*>(sum) += area->used * area->block_size;
    return true;
}

long heapKiB() {
    mi_heap_t* heap = mi_heap_get_backing();
    mi_heap_collect(heap, false);
    size_t sum = 0;
    mi_heap_visit_blocks(heap, false, &addArea, &sum);
    return long(sum / 1024);
}
#else
long heapKiB() {
    return long(mallinfo2().uordblks / 1024);
}
#endif

// Renders one frame and waits until it is on screen.
void frame(QQuickWindow* window) {
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window->requestUpdate();
    loop.exec();
}

struct Result {
    double buildMs = 1e18;
    double scrollMs = 1e18;
    long memoryKiB = 1L << 40;
    int frames = 0;
};

Result measure(QQmlEngine& engine, const char* delegate) {
    Result best;
    for (int round = 0; round < kRounds; ++round) {
        QQmlComponent component(&engine);
        component.setData(screen(delegate), QUrl(QStringLiteral("qrc:/bench/Cards.qml")));
        const long before = heapKiB();
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> root(component.create());
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        window->show();
        frame(window);
        const double build = timer.nsecsElapsed() / 1e6;
        const long memory = heapKiB() - before;

        auto* flick = root->property("flick").value<QQuickItem*>();
        const double end = flick->property("contentHeight").toDouble() - flick->height();
        int frames = 0;
        timer.restart();
        for (double y = 0; y <= end; y += 400) {
            flick->setProperty("contentY", y);
            frame(window);
            ++frames;
        }
        const double scroll = timer.nsecsElapsed() / 1e6;
        best.buildMs = std::min(best.buildMs, build);
        best.scrollMs = std::min(best.scrollMs, scroll);
        best.memoryKiB = std::min(best.memoryKiB, memory);
        best.frames = frames;
        root.reset();
        QCoreApplication::processEvents();
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareQuickRendering();
    QGuiApplication application(argc, argv);
    QQmlEngine engine;
    bench::prepareQuickEngine(engine);

    std::printf("%d items each, best of %d rounds, platform %s\n", kCount, kRounds,
                qPrintable(QGuiApplication::platformName()));
    const Result plain = measure(engine, kPlain);
    const Result glass = measure(engine, kGlass);
    const Result common = measure(engine, kCommon);
    auto row = [](const char* name, const Result& r) {
        std::printf("%-28s build %8.1f ms  scroll %8.1f ms (%d frames)  memory %7ld KiB\n", name,
                    r.buildMs, r.scrollMs, r.frames, r.memoryKiB);
    };
    row("Rectangle + Text", plain);
    row("MobileGlassCard", glass);
    row("CommonCard", common);
    auto ratio = [&](const char* what, double a, double b) {
        const double r = a / b;
        std::printf("%-44s %.2f (goal <= 3.00) %s\n", what, r, r <= 3.0 ? "met" : "MISSED");
    };
    const double plainTotal = plain.buildMs + plain.scrollMs;
    ratio("MobileGlassCard build / Rectangle", glass.buildMs, plain.buildMs);
    ratio("CommonCard build / Rectangle", common.buildMs, plain.buildMs);
    ratio("MobileGlassCard scroll / Rectangle", glass.scrollMs, plain.scrollMs);
    ratio("CommonCard scroll / Rectangle", common.scrollMs, plain.scrollMs);
    ratio("MobileGlassCard time / Rectangle", glass.buildMs + glass.scrollMs, plainTotal);
    ratio("CommonCard time / Rectangle", common.buildMs + common.scrollMs, plainTotal);
    ratio("MobileGlassCard memory / Rectangle", double(glass.memoryKiB),
          double(std::max(1L, plain.memoryKiB)));
    ratio("CommonCard memory / Rectangle", double(common.memoryKiB),
          double(std::max(1L, plain.memoryKiB)));
    return 0;
}
