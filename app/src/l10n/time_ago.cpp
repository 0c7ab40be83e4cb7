/*
 * Wraps the localisation's time texts in callables, so that each text is made when it is asked
 * for.
 */
#include "l10n/time_ago.h"

#include "l10n/l10n.h"

namespace app {

TimeAgoTexts timeAgoTexts(const AppLocalizations& l) {
    TimeAgoTexts texts;
    // The callables hold a reference, so `l` must outlive them.
    texts.yearsAgo = [&l](int64_t n) { return l.yearsAgo(n); };
    texts.monthsAgo = [&l](int64_t n) { return l.monthsAgo(n); };
    texts.daysAgo = [&l](int64_t n) { return l.daysAgo(n); };
    texts.hoursAgo = [&l](int64_t n) { return l.hoursAgo(n); };
    texts.minutesAgo = [&l](int64_t n) { return l.minutesAgo(n); };
    texts.justNow = [&l] { return l.justNow(); };
    return texts;
}

const TimeAgoTexts& currentTimeAgoTexts() {
    // Built once; the localisation it refers to is itself a static object.
    static const TimeAgoTexts texts = timeAgoTexts(currentAppLocalizations());
    return texts;
}

} // namespace app
