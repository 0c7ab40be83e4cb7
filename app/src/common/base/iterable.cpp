/*
 * Finds by binary search the interval of an ascending list that holds a number; both ends are
 * answered before the loop. In {1, 3, 5}, 3 gives 1.
 */
#include "common/base/iterable.h"

namespace app {

qsizetype findInterval(const QList<double>& list, double x) {
    if (list.isEmpty() || x < list.first()) {
        return -1;
    }
    const qsizetype last = list.size() - 1;
    if (x >= list.last()) {
        return last;
    }
    qsizetype lo = 0;
    qsizetype hi = last;
    while (hi >= lo) {
        const qsizetype mid = lo + (hi - lo) / 2;
        // Keeps list[mid + 1] below within the list.
        if (mid == last) {
            return mid;
        }
        if (list[mid] <= x && x < list[mid + 1]) {
            return mid;
        }
        if (x >= list[mid]) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

} // namespace app
