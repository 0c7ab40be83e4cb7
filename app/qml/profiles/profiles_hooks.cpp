#include "profiles/profiles_hooks.h"

#include "controller/profiles_action.h"
#include "l10n/l10n.h"

#include <QTimer>

namespace app::profiles {

ProfilesHooks& profilesHooks() {
    static ProfilesHooks hooks;
    return hooks;
}

const TimeAgoTexts& shownTimeAgoTexts() {
    static const TimeAgoTexts texts{
        [](int64_t n) { return currentAppLocalizations().yearsAgo(n); },
        [](int64_t n) { return currentAppLocalizations().monthsAgo(n); },
        [](int64_t n) { return currentAppLocalizations().daysAgo(n); },
        [](int64_t n) { return currentAppLocalizations().hoursAgo(n); },
        [](int64_t n) { return currentAppLocalizations().minutesAgo(n); },
        [] { return currentAppLocalizations().justNow(); },
    };
    return texts;
}

bool isProfileUrl(const QString& text) {
    return isProfileDownloadUrl(text);
}

QString intervalMinutesText(Duration duration) {
    return QString::number(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
}

} // namespace app::profiles
