#pragma once

// The dashboard's rules: the grid's columns, the cards' sizes and which are offered, and the
// texts the cards show.

#include "models/enum/enums.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace app::proxies {

// max(8, 4⌈width ÷ 280⌉).
int dashboardColumns(double contentWidth);
// Columns a card spans, and card rows it is high.
int widgetSpan(DashboardWidget widget);
int widgetRows(DashboardWidget widget);
// Whether this platform offers the card (every card but the VPN switch).
bool widgetOffered(DashboardWidget widget);
// The stored list without the cards this platform does not offer.
std::vector<DashboardWidget> shownWidgets(const std::vector<DashboardWidget>& stored);
// Offered cards not shown, in declaration order.
std::vector<DashboardWidget> addableWidgets(const std::vector<DashboardWidget>& shown);
// "hh:mm:ss" of a run time in milliseconds; "00:00:00" without one, "99:59:59" from 100 hours.
QString runTimeText(std::optional<int64_t> milliseconds);
// The flag of a two-letter country code (either case); any other code unchanged.
QString countryFlag(const QString& code);
// The routing modes in the order the outbound-mode cards list them ("rule", "global",
// "direct"); the name of a mode index (the first for an unknown one), and the index of a name
// (none for an unknown one).
QStringList outboundModeNames();
QString outboundModeName(int mode);
std::optional<int> outboundModeIndex(const QString& name);
// The client's resident memory in bytes (/proc/self/statm); 0 when it cannot be read.
int64_t clientResidentBytes();

} // namespace app::proxies
