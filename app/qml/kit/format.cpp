/*
 * Turns byte counts and subscription figures into the values the screens show, and places the
 * snack bar. The subscription calls made from QML each pack their numbers into a SubscriptionInfo
 * and take one field of subscriptionUsage(), so visibility, progress and text follow the same
 * rules. The remaining calls forward to shared text helpers.
 */
#include "kit/format.h"

#include "models/runtime.h"

#include <QDateTime>

#include <algorithm>

namespace app::kit {

SubscriptionUsage subscriptionUsage(const std::optional<SubscriptionInfo>& info,
                                    const QString& infinite, const QTimeZone& zone) {
    if (!info || info->total == 0) {
        return {};
    }
    // Each count is converted before the addition, so two large 64-bit counts cannot overflow
    // their sum.
    const double used = double(info->upload) + double(info->download);
    SubscriptionUsage usage;
    usage.shown = true;
    // Use beyond the quota stops at 1: 150 used of 100 gives 1.0, while the text still shows the
    // real 150.
    usage.progress = std::clamp(used / double(info->total), 0.0, 1.0);
    const QString expiry = info->expire == 0 ? infinite
                                             : QDateTime::fromSecsSinceEpoch(info->expire, zone)
                                                   .toString(QStringLiteral("yyyy-MM-dd"));
    usage.text = trafficText(used) + QStringLiteral(" / ") + trafficText(double(info->total)) +
                 QStringLiteral(" · ") + expiry;
    return usage;
}

QRectF snackBarGeometry(double viewWidth, double viewHeight, double barHeight) {
    const double margin = 16;
    // A view 600 wide gets a bar of 300, one of 599 gets 567, and one under 32 gets 0, not a
    // negative width.
    const double width = viewWidth >= 600 ? 300 : std::max(0.0, viewWidth - 2 * margin);
    return {margin, viewHeight - margin - barHeight, width, barHeight};
}

QString Format::traffic(double bytes) {
    return trafficText(bytes);
}

QString Format::speed(double bytesPerSecond) {
    return speedText(bytesPerSecond);
}

QString Format::trafficValue(double bytes) {
    return trafficShow(bytes).value;
}

QString Format::trafficUnit(double bytes) {
    return trafficShow(bytes).unit;
}

QString Format::fixed(double number) {
    return fixedText(number);
}

namespace {

SubscriptionInfo infoOf(double upload, double download, double total, double expire) {
    // The casts drop fractions, so a total below 1 becomes 0 and hides the usage.
    return {int64_t(upload), int64_t(download), int64_t(total), int64_t(expire)};
}

} // namespace

bool Format::subscriptionShown(double upload, double download, double total) {
    return subscriptionUsage(infoOf(upload, download, total, 0), {}).shown;
}

double Format::subscriptionProgress(double upload, double download, double total) {
    return subscriptionUsage(infoOf(upload, download, total, 0), {}).progress;
}

QString Format::subscriptionText(double upload, double download, double total, double expire,
                                 const QString& infinite) {
    return subscriptionUsage(infoOf(upload, download, total, expire), infinite).text;
}

} // namespace app::kit
