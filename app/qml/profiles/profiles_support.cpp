/*
 * Keeps the one timing object the profile screens share, made on first call, and two form rules;
 * 119 seconds is written as "1".
 */
#include "profiles/profiles_support.h"

#include "controller/profiles_action.h"

#include <QTimer>

namespace app::profiles {

ProfilesTiming& profilesTiming() {
    static ProfilesTiming timing;
    return timing;
}

bool isProfileUrl(const QString& text) {
    return isProfileDownloadUrl(text);
}

QString intervalMinutesText(Duration duration) {
    return QString::number(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
}

} // namespace app::profiles
