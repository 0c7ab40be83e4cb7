/*
 * Works out the dashboard's layout and texts from the values passed in and keeps no state between
 * calls. The stored card list goes through shownWidgets() first, and addableWidgets() then takes
 * that result away from the offered cards. Mode names and mode indexes come from the same list, so
 * a valid index turned into a name and back is unchanged.
 */
#include "proxies/dashboard_rules.h"

#include "models/enum/enums.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace app::proxies {

int dashboardColumns(double contentWidth) {
    // A width of 1200 gives 4.29, rounded up to 5, so 20 columns. Up to 560 the minimum of 8
    // applies, which leaves room for the widest card.
    return std::max(8, 4 * int(std::ceil(contentWidth / 280.0)));
}

int widgetSpan(DashboardWidget widget) {
    return widget == DashboardWidget::networkSpeed || widget == DashboardWidget::outboundModeV2 ? 8
                                                                                                : 4;
}

int widgetRows(DashboardWidget widget) {
    switch (widget) {
    case DashboardWidget::networkSpeed:
    case DashboardWidget::outboundMode:
    case DashboardWidget::trafficUsage:
        return 2;
    default:
        return 1;
    }
}

bool widgetOffered(DashboardWidget widget) {
    return widget != DashboardWidget::vpnButton;
}

std::vector<DashboardWidget> shownWidgets(const std::vector<DashboardWidget>& stored) {
    std::vector<DashboardWidget> shown;
    // Order and repeated entries are kept as stored; cards that are not offered are hidden here,
    // not removed from the settings.
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(shown), widgetOffered);
    return shown;
}

std::vector<DashboardWidget> addableWidgets(const std::vector<DashboardWidget>& shown) {
    std::vector<DashboardWidget> addable;
    for (const auto& entry : EnumWire<DashboardWidget>::values) {
        if (widgetOffered(entry.value) &&
            std::find(shown.begin(), shown.end(), entry.value) == shown.end()) {
            addable.push_back(entry.value);
        }
    }
    return addable;
}

QString runTimeText(std::optional<int64_t> milliseconds) {
    if (!milliseconds || *milliseconds < 0) {
        return QStringLiteral("00:00:00");
    }
    // Whole seconds, rounded down: 5,025,000 ms is 5025 s, which splits into 1 hour, 83 % 60 = 23
    // minutes and 45 seconds, "01:23:45". The cap below keeps the hours at two digits.
    const int64_t seconds = *milliseconds / 1000;
    if (seconds >= 100 * 3600) {
        return QStringLiteral("99:59:59");
    }
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString countryFlag(const QString& code) {
    const QString upper = code.toUpper();
    if (upper.size() != 2) {
        return code;
    }
    QString flag;
    for (const QChar c : upper) {
        // Moves a capital letter to its regional indicator symbol: J is 74, and 74 + 127397 is
        // U+1F1EF. Two such symbols in a row are drawn as one flag. They lie beyond 16 bits, so
        // each takes two QChars and has to go through fromUcs4().
        const char32_t point = char32_t(c.unicode()) + 127397;
        flag += QString::fromUcs4(&point, 1);
    }
    return flag;
}

QStringList outboundModeNames() {
    QStringList names;
    for (const auto& entry : EnumWire<Mode>::values) {
        names << enumName(entry.value);
    }
    return names;
}

QString outboundModeName(int mode) {
    const QStringList names = outboundModeNames();
    return mode >= 0 && mode < names.size() ? names[mode] : names.front();
}

std::optional<int> outboundModeIndex(const QString& name) {
    const qsizetype index = outboundModeNames().indexOf(name);
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

int64_t clientResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) {
        return 0;
    }
    // The second field counts resident pages, not bytes: 25,000 pages of 4096 bytes are
    // 102,400,000 bytes.
    return fields[1].trimmed().toLongLong() * int64_t(sysconf(_SC_PAGESIZE));
}

} // namespace app::proxies
