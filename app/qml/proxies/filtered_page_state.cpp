/*
 * Extends a copy and hands it to the page's setKeywords(); empty keywords are ignored.
 */
#include "proxies/filtered_page_state.h"

namespace app::proxies {

void FilteredPageState::addKeyword(const QString& keyword) {
    QStringList next = keywords();
    if (!keyword.isEmpty() && !next.contains(keyword)) {
        next.append(keyword);
        setKeywords(next);
    }
}

} // namespace app::proxies
