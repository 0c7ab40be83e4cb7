#pragma once

// The rules of the proxies page, free of any screen: card and header heights from the text
// metrics, where the selected proxy's row lies, the flat item sequence of the list layout with
// its header offsets, the pinned header, the jumps that bring a header into view, how a delay is
// shown, what a tap on a card stores and the key a group page keeps its scroll position under.

#include "models/config.h"
#include "models/enum/enums.h"
#include "models/runtime.h"
#include "models/state.h"

#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace app {
class AppLocalizations;
}

namespace app::proxies {

// Space between cards, rows and after a header.
inline constexpr double kGap = 8;

// One-line heights of the text styles the cards and headers use, at the current text scale.
struct LineHeights {
    double bodyMedium = 0;
    double bodySmall = 0;
    double labelSmall = 0;
    double titleMedium = 0;
};

// The exact extent of a card (and a card row) of the style.
double itemHeight(ProxyCardType style, const LineHeights& lines);
// The list layout's group header.
double listHeaderHeight(const LineHeights& lines);

// Position of the first proxy of that name; 0 when none (or no name).
int selectedIndex(const std::vector<Proxy>& proxies, const std::optional<QString>& selected);
// The selected card's row offset inside a grid: row × height + (row − 1) × 8 (−8 for row 0);
// the layouts add their own insets.
double scrollToSelectedOffset(int index, int columns, double itemHeight);

// --- list layout ---

struct ListItem {
    enum class Kind { header, gap, row };
    Kind kind = Kind::gap;
    int group = -1;     // index among the shown groups (header, row)
    int firstProxy = 0; // first proxy of a row
    double height = 0;
    double top = 0; // distance from the start of the content
};

struct ListLayout {
    std::vector<ListItem> items;
    QList<double> headerOffsets; // one per shown group, in order
    double contentHeight = 0;
};

// For each group: header, gap; when unfolded, rows of `columns` cards with a gap after each.
ListLayout buildListLayout(const std::vector<Group>& groups, const OrderedSet<QString>& unfolded,
                           int columns, double cardHeight, double headerHeight);

// The pinned copy of the header under scroll position x: which group and how far up the next
// header pushes it; none before the first header.
std::optional<ProxiesListHeaderSelectorState> pinnedHeaderAt(const QList<double>& headerOffsets,
                                                             double headerHeight, double x);

// Where to jump so that the header [start, end) is in view with a viewport of height at scroll
// position; none when it already is. The result is clamped to [minExtent, maxExtent].
std::optional<double> scrollToMakeVisible(double viewportHeight, double headerEnd, double position,
                                          double headerStart, double minExtent, double maxExtent);

// The header offset of the named group: 0 when the list cannot scroll, the first header's offset
// when no shown group has that name.
double groupOffset(const std::vector<Group>& groups, const QList<double>& headerOffsets,
                   const QString& name, double maxExtent);

// --- cards ---

enum class DelayKind { untested, testing, timeout, measured };

struct DelayDisplay {
    DelayKind kind = DelayKind::untested;
    QString text;  // the time-out text, "<n> ms", empty otherwise
    QColor colour; // of the text; invalid without one
};

inline constexpr QRgb kSlowDelayColour = 0xFFC57F0A;
inline constexpr QRgb kFastDelayColour = 0xFF2E9D4C;
inline constexpr QRgb kTimeoutColour = 0xFFE5484D;

DelayDisplay delayDisplay(std::optional<int64_t> delay, const AppLocalizations& l);

// What a tap on a card of a group of that type stores: none for groups that cannot be chosen
// (load balance, relay), the empty name to unpin in url-test and fallback groups, else the name.
std::optional<QString> choiceOnTap(GroupType type, const QString& proxyName,
                                   const std::optional<QString>& storedChoice);

// --- display settings ---

// The fields of the display settings, in the order of the settings sheet's sections.
enum class StyleField { type, sortType, layout, cardType, iconStyle };

// The settings with one field set to the value (an enumeration index); the settings unchanged for
// an unknown field or a value out of the field's range.
ProxiesStyleProps withStyleField(ProxiesStyleProps style, int field, int value);

// The key a group page of the tab layout keeps its scroll position under.
QString tabPageKey(std::optional<int64_t> profileId, const QString& groupName);

// The position of the current group among the names; 0 when it is not there.
int currentTabIndex(const QStringList& names, const std::optional<QString>& current);

} // namespace app::proxies
