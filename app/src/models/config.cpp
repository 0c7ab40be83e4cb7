/*
 * Supplies the default values of the settings records and the tolerant readers that put a default
 * in place of a stored value. A null JSON value counts as nothing stored and gives the defaults.
 * The card list is read through its codec as one field of the application switches, so its own
 * fallback works inside theirs.
 */
#include "models/config.h"

namespace app {

std::vector<DashboardWidget> defaultDashboardWidgets() {
    return {DashboardWidget::networkSpeed,     DashboardWidget::systemProxyButton,
            DashboardWidget::tunButton,        DashboardWidget::outboundMode,
            DashboardWidget::networkDetection, DashboardWidget::trafficUsage,
            DashboardWidget::intranetIp};
}

std::vector<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& j) {
    if (j.is_null()) {
        return defaultDashboardWidgets();
    }
    // A wrong type is an error here, not a reason for the default cards; met while reading the
    // switches, it makes all of them fall back.
    if (!j.is_array()) {
        jsonTypeError("array", j);
    }
    std::vector<DashboardWidget> widgets;
    widgets.reserve(j.size());
    for (const auto& item : j) {
        const auto widget = item.is_string()
                                ? enumFromWire<DashboardWidget>(item.get_ref<const std::string&>())
                                : std::nullopt;
        // One unknown name or non-string entry discards the cards read so far: two known names and
        // an unknown one give the default list, not two cards. An empty array stays an empty list.
        if (!widget) {
            return defaultDashboardWidgets();
        }
        widgets.push_back(*widget);
    }
    return widgets;
}

void DashboardWidgetsCodec::read(const Json& j, std::vector<DashboardWidget>& out) {
    out = dashboardWidgetsSafeFormJson(j);
}

AppSettingProps AppSettingProps::safeFromJson(const Json& j) {
    return j.is_null() ? AppSettingProps{} : safeRecordFromJson<AppSettingProps>(j);
}

QStringList defaultBypassDomain() {
    QStringList hosts{QStringLiteral("*.baidu.com"),  QStringLiteral("*.qq.com"),
                      QStringLiteral("*.taobao.com"), QStringLiteral("*.bilibili.com"),
                      QStringLiteral("*.163.com"),    QStringLiteral("localhost"),
                      QStringLiteral("*.local"),      QStringLiteral("127.*"),
                      QStringLiteral("10.*")};
    // 172.16.0.0/12 only: a pattern such as "172.2*" would also take public 172.2.x.x and
    // 172.200-255.x.x past the proxy.
    for (int second = 16; second <= 31; ++second) {
        // A /12 prefix fixes the upper four bits of the second octet at 0001, which leaves 16 to
        // 31: "172.16.*" to "172.31.*".
        hosts << QStringLiteral("172.%1.*").arg(second);
    }
    hosts << QStringLiteral("192.168.*");
    return hosts;
}

std::vector<int64_t> defaultPrimaryColors() {
    return {0xFF006DCF, 0xFFE11D48, 0xFFDB3790, 0xFF9333EA, 0xFF4F46E5, 0xFF2563EB, 0xFF0891B2,
            0xFF059669, 0xFF16A34A, 0xFFEA580C, 0xFFDC2626, 0xFF404040, 0xFFD89200};
}

// The member initialiser already holds the default colour, so an absent or null key has to clear
// it here; otherwise a theme stored without a colour would come back with the default one.
void afterJsonRead(const Json& j, ThemeProps& theme) {
    const auto it = j.find("primaryColor");
    if (it == j.end() || it->is_null()) {
        theme.primaryColor.reset();
    }
}

ThemeProps ThemeProps::safeFromJson(const Json& j) {
    return j.is_null() ? ThemeProps{} : safeRecordFromJson<ThemeProps>(j);
}

QSizeF WindowProps::size() const {
    // One side that is not positive discards both: 800 × 0 gives 680 × 580, not 800 × 580.
    if (width <= 0 || height <= 0) {
        return {680, 580};
    }
    return {width, height};
}

Config Config::realFromJson(const Json& j) {
    return j.is_null() ? Config{} : recordFromJson<Config>(j);
}

} // namespace app
