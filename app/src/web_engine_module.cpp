#include "web_engine/web_engine_view.h"

#include <QtGlobal>

// What the client asks of this module once it loads it (app/src/web_engine_loader.cpp). Plain
// pointers, so that the two sides agree without sharing a library's exported C++ names.
extern "C" Q_DECL_EXPORT app::platform::WebView* appMakeWebEngineView(const QString* storagePath) {
    return app::web_engine::makeWebEngineView(*storagePath).release();
}
