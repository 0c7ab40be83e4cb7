#include "models/common.h"

#include "models/runtime.h"

namespace app {

QString FileInfo::getDesc(const QString& ageText) const {
    return trafficText(double(size)) + QStringLiteral("  ·  ") + ageText;
}

} // namespace app
