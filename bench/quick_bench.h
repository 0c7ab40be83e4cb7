#pragma once

// What the screen benchmarks share: frames drawn at once without waiting for a vertical sync, on
// the render loop of the calling thread, and an engine set up as the client's (Material style,
// English, the modules under qrc:/qt/qml).

#include "kit/font_setup.h"
#include "l10n/app_localizations.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QSurfaceFormat>

namespace bench {

// Before the application object is made; the fonts as the client's start sets them up.
inline void prepareQuickRendering() {
    app::kit::preferPlainIconFont();
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    qputenv("QSG_RENDER_LOOP", "basic");
}

// After it.
inline void prepareQuickEngine(QQmlEngine& engine) {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace bench
