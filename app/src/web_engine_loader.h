#pragma once

#include "platform/web_view.h"

#include <QString>
#include <memory>

namespace app {

// Before the application object: lets the web engine module, loaded later, share the window's
// OpenGL contexts as it would had it been linked in.
void prepareWebEngineModule();

// The embedded web view of the web engine module beside the executable, loaded the first time a
// page needs it, so that a start that shows no web page maps none of the engine's libraries;
// the user's browser when the module cannot be loaded. moduleDir: where the module lies, the
// executable's folder when empty.
std::unique_ptr<platform::WebView> makeModuleWebView(const QString& storagePath,
                                                     const QString& moduleDir = {});

} // namespace app
