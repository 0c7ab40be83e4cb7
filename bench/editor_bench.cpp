// The code editor page against a bare TextArea, given the same text: the large subscription of
// large_subscription.h (about 2.6 MB of YAML). Each screen is built in a 1280 × 800 window and
// timed to its first frame on screen; the best of five rounds counts and the ratio is printed
// with the goal (1.3 ×). Run it where Qt Quick draws:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench/editor_bench

#include "kit/code_editor.h"
#include "large_subscription.h"
#include "quick_bench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 5;

const char* const kBare = R"(
import QtQuick
import QtQuick.Controls.Material
Window {
    id: root
    width: 1280; height: 800
    required property string text
    Flickable {
        anchors.fill: parent
        TextArea.flickable: TextArea {
            text: root.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            font.family: "JetBrains Mono"
            font.pixelSize: 16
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
    EditorPage {
        anchors.fill: parent
        title: "Subscription"
        content: root.text
        saveCallback: () => {}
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
    return 0;
}
