/*
 * Keeps one hooks object for the whole process, made on first use, beside a link check and an
 * interval text (90 seconds gives "1").
 */
#include "profiles/profiles_hooks.h"

#include "controller/profiles_action.h"

#include <QTimer>

namespace app::profiles {

ProfilesHooks& profilesHooks() {
    static ProfilesHooks hooks;
    return hooks;
}

bool isProfileUrl(const QString& text) {
    return isProfileDownloadUrl(text);
}

QString intervalMinutesText(Duration duration) {
    return QString::number(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
}

} // namespace app::profiles
