#pragma once

// What every Qt Quick test program shares: the offscreen platform, the Material style and the
// English catalogue, the client's QML modules under qrc:/qt/qml, and a run that fails on any
// QML warning the engine reports. The kit's program stands on this alone; screen modules' ones
// add the screens' provider container (quick_run.h).

#include "l10n/app_localizations.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QStringList>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>

namespace app::test {

inline int& quickWarningCount() {
    static int count = 0;
    return count;
}

// For a setup's applicationAvailable().
inline void prepareQuickApplication() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppLocalizations::load(Locale(QStringLiteral("en")));
}

// Warnings a test provokes on purpose (a screen element that cannot be built): each text lets
// one warning that contains it pass; what is left was never seen.
inline QStringList& expectedQmlWarnings() {
    static QStringList texts;
    return texts;
}

// For a setup's qmlEngineAvailable(): the modules' import path, and every warning printed and
// counted unless a test expected it.
inline void watchQmlWarnings(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& w : warnings) {
            const QString text = w.toString();
            QStringList& expected = expectedQmlWarnings();
            const auto match = std::find_if(expected.begin(), expected.end(),
                                            [&](const QString& e) { return text.contains(e); });
            if (match != expected.end()) {
                expected.erase(match);
                continue;
            }
            std::fprintf(stderr, "QML warning: %s\n", qPrintable(text));
            ++quickWarningCount();
        }
    });
}

// Runs the tests under dir with the setup's slots.
inline int runQuickTests(int argc, char** argv, const char* name, const char* dir, QObject* setup) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int failed = quick_test_main_with_setup(argc, argv, name, dir, setup);
    if (quickWarningCount() > 0) {
        std::fprintf(stderr, "%d QML warning(s): the run fails\n", quickWarningCount());
        return failed ? failed : 1;
    }
    return failed;
}

} // namespace app::test
