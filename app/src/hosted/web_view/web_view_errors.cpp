/*
 * Classifies a caught error by its lower-cased text: the capture phrase must occur with one of
 * three failure phrases, so a missing text gives false.
 */
#include "hosted/web_view/web_view_errors.h"

namespace app {

bool isRecoverableWindowsWebViewSurfaceError(const CaughtError& error) {
    const QString text = error.text ? error.text->toLower() : QString();
    return text.contains(u"windows graphics capture") &&
           (text.contains(u"unable to start") || text.contains(u"unable to resume") ||
            text.contains(u"creating the windows graphics capture surface"));
}

} // namespace app
