#pragma once

// Texts and numbers the screens show: byte counts, one-decimal numbers, a subscription's usage
// line, and the snack bar's place in the view.

#include "models/profile.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

struct SubscriptionUsage {
    bool shown = false; // no information, or a total of 0: nothing is shown
    double progress = 0;
    QString text; // "1.5GB / 100GB · 2025-03-01"
};
// infinite is the text shown for an expiry of 0; the date is the local one of zone.
SubscriptionUsage subscriptionUsage(const std::optional<SubscriptionInfo>& info,
                                    const QString& infinite,
                                    const QTimeZone& zone = QTimeZone::systemTimeZone());

// The snack bar in a view: 300 wide at the bottom-left from a width of 600 on, else across the
// view; 16 from the edges it keeps.
QRectF snackBarGeometry(double viewWidth, double viewHeight, double barHeight);

class Format final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "1.5GB": value and unit without a space.
    Q_INVOKABLE static QString traffic(double bytes);
    // Bytes per second: "1.5KB/s" in the current language.
    Q_INVOKABLE static QString speed(double bytesPerSecond);
    Q_INVOKABLE static QString trafficValue(double bytes);
    Q_INVOKABLE static QString trafficUnit(double bytes);
    // At most one decimal, trailing zeros dropped ("2", "1.5").
    Q_INVOKABLE static QString fixed(double number);
    Q_INVOKABLE static bool subscriptionShown(double upload, double download, double total);
    Q_INVOKABLE static double subscriptionProgress(double upload, double download, double total);
    Q_INVOKABLE static QString subscriptionText(double upload, double download, double total,
                                                double expire, const QString& infinite);
    Q_INVOKABLE static QRectF snackBar(double viewWidth, double viewHeight, double barHeight) {
        return snackBarGeometry(viewWidth, viewHeight, barHeight);
    }
};

} // namespace app::kit
