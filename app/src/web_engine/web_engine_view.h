#pragma once

// The web view drawn inside the client by Qt WebEngine. Only this folder includes the engine's
// headers, and only the client and the engine's own test program link it. Nothing of the engine
// starts before the first view is made.

#include "platform/web_view.h"

#include <QString>
#include <memory>

namespace app::web_engine {

// What the engine needs before the application object exists (contexts shared between the
// engine's threads). Starts nothing.
void prepareWebEngine();

// The engine's version, none when its helper process is not installed.
std::optional<QString> webEngineVersion();

// A view on the process's one persistent profile, kept in storagePath (cookies, storage and
// cache of the pages the view shows). The first view fixes the path for the process.
std::unique_ptr<platform::WebView> makeWebEngineView(const QString& storagePath);

} // namespace app::web_engine
