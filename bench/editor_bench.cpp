// The code editor page against a bare TextArea, given the same text: the large subscription of
// large_subscription.h (about 3 MB of YAML). Each screen is built in a 1280 × 800 window and
// timed to its first frame on screen; the best of five rounds counts and the ratio is printed
// with the goal (1.3 ×). Then each screen stays up while the editor colours the text and while the
// view jumps to the middle and to the end of the text (the editor colouring what comes into view):
// the longest gap between two frames over that time is the longest stall of the UI thread (a
// small spinning item asks for a frame every turn), goal 50 ms; the bare TextArea's gaps over the
// same jumps are printed beside it. Last, the editor folds the largest region (the proxies) and
// unfolds it again; the longest frame gap of each is compared with the bare TextArea's when the
// same lines are cut from its text and put back (goal 1.3 ×). Run it where Qt Quick draws:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/editor_bench

#include "kit/code_editor.h"
#include "kit/code_folding.h"
#include "large_subscription.h"
#include "quick_bench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 5;

const char* const kBare = R"(
import QtQuick
import QtQuick.Controls.Material
Window {
    id: root
    width: 1280; height: 800
    required property string text
    property bool spin: false
    Flickable {
        objectName: "editorFlickable"
        anchors.fill: parent
        TextArea.flickable: TextArea {
            objectName: "editorText"
            text: root.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            font.family: "JetBrains Mono"
            font.pixelSize: 16
        }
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

const char* const kEditor = R"(
import QtQuick
import Lumeri.Kit
ThemedWindow {
    id: root
    width: 1280; height: 800
    required property string text
    property bool spin: false
    EditorPage {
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

// Milliseconds from creating the screen to its first frame on screen, the best of the rounds.
double firstFrame(QQmlEngine& engine, const char* source, const QString& text) {
    double best = 1e18;
    for (int round = 0; round < kRounds; ++round) {
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/bench/Editor.qml")));
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{"text", text}}));
        // Both screens must show the whole text: a fast frame of nothing measures nothing.
        auto* area = root->findChild<QObject*>(QStringLiteral("editorText"));
        if (area && area->property("length").toInt() != text.size()) {
            std::fprintf(stderr, "the editor did not take the text\n");
            std::exit(1);
        }
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        root.reset();
        QCoreApplication::processEvents();
    }
    return best;
}

// Records the moments frames reach the screen.
class FrameGaps {
public:
    explicit FrameGaps(QQuickWindow& window) {
        m_clock.start();
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                         [this] { m_frames.push_back(m_clock.nsecsElapsed()); });
    }
    void restart() { m_frames.clear(); }
    double longestMs() const {
        qint64 longest = 0;
        for (size_t i = 1; i < m_frames.size(); ++i) {
            longest = std::max(longest, m_frames[i] - m_frames[i - 1]);
        }
        return longest / 1e6;
    }

private:
    QElapsedTimer m_clock;
    std::vector<qint64> m_frames;
};

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the editor's colouring has started and settled (at most limitMs).
void waitForColouring(QObject* code, int limitMs) {
    if (!code) {
        runFor(1000);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Colouring starts with the first frame, or when a jump moves the view.
    while (!code->property("colouring").toBool() && clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    while (code->property("colouring").toBool() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (code->property("colouring").toBool()) {
        std::fprintf(stderr, "the colouring did not settle within %d ms\n", limitMs);
    }
    runFor(200);
}

struct Stalls {
    double start = 0;
    double middle = 0;
    double end = 0;
    double longest() const { return std::max({start, middle, end}); }
};

// The longest frame gaps of a screen kept up: from its first frame until the colouring settled,
// and over a jump to the middle and one to the end of the text.
Stalls stalls(QQmlEngine& engine, const char* source, const QString& text) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/Editor.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"text", text}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    auto* flick = root->findChild<QObject*>(QStringLiteral("editorFlickable"));
    QObject* code = root->findChild<QObject*>(QStringLiteral("editorCode"));
    FrameGaps gaps(*window);
    {
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
    }
    root->setProperty("spin", true);
    gaps.restart();
    Stalls result;
    waitForColouring(code, 60000);
    result.start = gaps.longestMs();
    const double height = flick->property("contentHeight").toDouble();
    gaps.restart();
    flick->setProperty("contentY", height / 2);
    waitForColouring(code, 60000);
    result.middle = gaps.longestMs();
    gaps.restart();
    flick->setProperty("contentY", height - 800);
    waitForColouring(code, 60000);
    result.end = gaps.longestMs();
    root.reset();
    QCoreApplication::processEvents();
    return result;
}

struct FoldStalls {
    double fold = 0;
    double unfold = 0;
};

// The longest frame gaps while lines (start, end] leave the text and come back: folded by the
// editor, or cut from the bare TextArea's text and put back.
FoldStalls foldStalls(QQmlEngine& engine, const char* source, const QString& text, int start,
                      int end) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/Editor.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"text", text}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    QObject* code = root->findChild<QObject*>(QStringLiteral("editorCode"));
    auto* area = root->findChild<QObject*>(QStringLiteral("editorText"));
    QTextDocument* document =
        area->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    FrameGaps gaps(*window);
    {
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
    }
    root->setProperty("spin", true);
    waitForColouring(code, 60000);
    QObject* folding = code ? code->property("folding").value<QObject*>() : nullptr;
    QString cut;
    const auto change = [&](bool out) {
        if (folding) {
            bool done = false;
            QMetaObject::invokeMethod(folding, "toggle", Q_RETURN_ARG(bool, done),
                                      Q_ARG(int, start));
            if (!done) {
                std::fprintf(stderr, "line %d folds nothing\n", start);
                std::exit(1);
            }
            return;
        }
        QTextCursor cursor(document);
        const int from = document->findBlockByNumber(start + 1).position();
        if (out) {
            cursor.setPosition(from);
            cursor.setPosition(document->findBlockByNumber(end + 1).position(),
                               QTextCursor::KeepAnchor);
            cut = cursor.selectedText();
            cursor.removeSelectedText();
        } else {
            cursor.setPosition(from);
            cursor.insertText(cut);
        }
    };
    FoldStalls result;
    gaps.restart();
    change(true);
    waitForColouring(code, 60000);
    result.fold = gaps.longestMs();
    gaps.restart();
    change(false);
    waitForColouring(code, 60000);
    result.unfold = gaps.longestMs();
    if (document->toPlainText() != text) {
        std::fprintf(stderr, "the text did not come back whole\n");
        std::exit(1);
    }
    root.reset();
    QCoreApplication::processEvents();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareQuickRendering();
    QGuiApplication application(argc, argv);
    QQmlEngine engine;
    bench::prepareQuickEngine(engine);

    const QString text = QString::fromStdString(bench::largeSubscription());
    std::printf("%lld characters, %s, best of %d rounds, platform %s\n",
                static_cast<long long>(text.size()),
                qPrintable(app::kit::EditorTools::monospaceFamily()), kRounds,
                qPrintable(QGuiApplication::platformName()));
    const double bare = firstFrame(engine, kBare, text);
    const double editor = firstFrame(engine, kEditor, text);
    std::printf("%-24s first frame %8.1f ms\n", "TextArea", bare);
    std::printf("%-24s first frame %8.1f ms\n", "EditorPage", editor);
    const double ratio = editor / bare;
    std::printf("EditorPage / TextArea %.2f (goal <= 1.30) %s\n", ratio,
                ratio <= 1.3 ? "met" : "MISSED");

    const Stalls bareStalls = stalls(engine, kBare, text);
    const Stalls editorStalls = stalls(engine, kEditor, text);
    for (const auto& [name, s] :
         {std::pair{"TextArea", bareStalls}, {"EditorPage", editorStalls}}) {
        std::printf("%-24s longest frame gap: after the first frame %.1f ms, jump to the middle "
                    "%.1f ms, to the end %.1f ms\n",
                    name, s.start, s.middle, s.end);
    }
    const double stall = editorStalls.longest();
    std::printf("EditorPage longest UI stall over the colouring %.1f ms (goal <= 50 ms) %s\n",
                stall, stall <= 50 ? "met" : "MISSED");

    // The largest region: the one the most lines fold into.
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
    const FoldStalls bareFold = foldStalls(engine, kBare, text, start, end);
    const FoldStalls editorFold = foldStalls(engine, kEditor, text, start, end);
    std::printf("%d lines out and back in: TextArea cutting them %.1f ms and pasting %.1f ms; "
                "EditorPage folding %.1f ms and unfolding %.1f ms (longest frame gaps)\n",
                end - start, bareFold.fold, bareFold.unfold, editorFold.fold, editorFold.unfold);
    const double foldRatio =
        std::max(editorFold.fold / bareFold.fold, editorFold.unfold / bareFold.unfold);
    std::printf("EditorPage fold / TextArea cut %.2f (goal <= 1.30) %s\n", foldRatio,
                foldRatio <= 1.3 ? "met" : "MISSED");
    return 0;
}
