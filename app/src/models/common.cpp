/*
 * Builds a file's description line by joining the texts of two shared formatters.
 */
#include "models/common.h"

#include "models/runtime.h"

namespace app {

QString FileInfo::getDesc(const TimeAgoTexts& texts, const QDateTime& now) const {
    return trafficText(double(size)) + QStringLiteral("  ·  ") +
           getLastUpdateTimeDesc(lastModified, texts, now);
}

} // namespace app
