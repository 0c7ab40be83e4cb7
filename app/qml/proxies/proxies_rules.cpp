/*
 * Works out the page's sizes, positions and choices from its arguments alone, without state of its
 * own. The text line heights give the card and header heights, buildListLayout() stacks these into
 * items with their tops, and the pinned header and the jumps are computed from the header offsets
 * it leaves behind. The remaining functions decide what a delay shows, what a tap chooses, which
 * tab opens and how a style field is set.
 */
#include "proxies/proxies_rules.h"

#include "common/base/iterable.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cmath>

namespace app::proxies {

double itemHeight(ProxyCardType style, const LineHeights& lines) {
    // With line heights of 20 for bodyMedium and 16 for the two small ones, base is 40 + 16 + 16 +
    // 8 + 4 = 84; expand gives 84 + 16 + 6 = 106 and min, one line less, 64.
    const double base = 2 * lines.bodyMedium + 16 + lines.bodySmall + 8 + 4;
    switch (style) {
    case ProxyCardType::expand:
        return base + lines.labelSmall + 6;
    case ProxyCardType::shrink:
        return base;
    case ProxyCardType::min:
        return base - lines.bodyMedium;
    }
    // Reached for a number that is none of the named styles, which a cast from QML's int can
    // carry.
    return base;
}

double listHeaderHeight(const LineHeights& lines) {
    return lines.titleMedium + 20 + 4 + lines.bodyMedium + 2;
}

int selectedIndex(const std::vector<Proxy>& proxies, const std::optional<QString>& selected) {
    if (!selected) {
        return 0;
    }
    const auto it = std::find_if(proxies.begin(), proxies.end(),
                                 [&](const Proxy& proxy) { return proxy.name == *selected; });
    // 0 also stands for a name not found, and for an empty list, so the result must not be used as
    // an index unchecked.
    return it == proxies.end() ? 0 : int(it - proxies.begin());
}

double scrollToSelectedOffset(int index, int columns, double itemHeight) {
    const int row = index / std::max(1, columns);
    // Row 0 gives minus one gap, which the list model cancels by adding a gap of its own. Index 5
    // in 2 columns at height 60 is row 2: 120 plus one gap.
    return row * itemHeight + (row - 1) * kGap;
}

ListLayout buildListLayout(const std::vector<Group>& groups, const OrderedSet<QString>& unfolded,
                           int columns, double cardHeight, double headerHeight) {
    ListLayout layout;
    // The loop over the cards advances by this number and would not end with 0.
    columns = std::max(1, columns);
    double top = 0;
    auto add = [&](ListItem item) {
        // The top passed in is a placeholder; the running sum replaces it, so items must be added
        // from top to bottom.
        item.top = top;
        top += item.height;
        layout.items.push_back(item);
    };
    for (int g = 0; g < int(groups.size()); ++g) {
        const Group& group = groups[size_t(g)];
        // Taken before the header is added, so it is the header's top edge. Folded groups get an
        // entry too, which keeps the index in headerOffsets equal to the group's index.
        layout.headerOffsets.append(top);
        add({ListItem::Kind::header, g, 0, headerHeight, 0});
        add({ListItem::Kind::gap, g, 0, kGap, 0});
        if (!unfolded.contains(group.name)) {
            continue;
        }
        // 5 proxies in 2 columns give rows that start at 0, 2 and 4, the last with a single card.
        for (int first = 0; first < int(group.all.size()); first += columns) {
            add({ListItem::Kind::row, g, first, cardHeight, 0});
            add({ListItem::Kind::gap, g, 0, kGap, 0});
        }
    }
    layout.contentHeight = top;
    return layout;
}

std::optional<ProxiesListHeaderSelectorState> pinnedHeaderAt(const QList<double>& headerOffsets,
                                                             double headerHeight, double x) {
    const qsizetype index = findInterval(headerOffsets, x);
    if (index < 0) {
        return std::nullopt;
    }
    double offset = 0;
    if (index + 1 < headerOffsets.size()) {
        const double next = headerOffsets[index + 1];
        // The next header starts to push the pinned one out when it is a header and a gap away
        // from the top. With next at 500, a header of 60 and a gap of 8, start is 432, and at x =
        // 450 the offset is 18.
        const double start = next - headerHeight - kGap;
        if (start < x && x < next) {
            offset = x - start;
        }
    }
    return ProxiesListHeaderSelectorState{std::max(0.0, offset), int64_t(index)};
}

std::optional<double> scrollToMakeVisible(double viewportHeight, double headerEnd, double position,
                                          double headerStart, double minExtent, double maxExtent) {
    const double bottom = position + viewportHeight;
    if (headerStart >= position && headerEnd <= bottom) {
        return std::nullopt;
    }
    double target = headerStart;
    // Picks the edge that needs the shorter move. With a viewport of 600 at position 1000, a
    // header from 1590 to 1650 sticks out at the bottom: 650 against 10, so the target is 1650 -
    // 600 + 24 = 1074, with 24 to spare below it. A header from 980 to 1040 is cut at the top: 40
    // against 620, so the target stays 980.
    if (headerEnd > position && (headerStart >= bottom || std::abs(headerEnd - position) >=
                                                              std::abs(bottom - headerStart))) {
        target = headerEnd - viewportHeight + 24;
    }
    // std::clamp needs its upper bound not to be below the lower one, which the inner max ensures.
    return std::clamp(target, minExtent, std::max(minExtent, maxExtent));
}

double groupOffset(const std::vector<Group>& groups, const QList<double>& headerOffsets,
                   const QString& name, double maxExtent) {
    if (maxExtent <= 0 || headerOffsets.isEmpty()) {
        return 0;
    }
    for (size_t i = 0; i < groups.size() && qsizetype(i) < headerOffsets.size(); ++i) {
        if (groups[i].name == name) {
            return headerOffsets[qsizetype(i)];
        }
    }
    // An unknown name falls back to the first header.
    return headerOffsets.front();
}

DelayDisplay delayDisplay(std::optional<int64_t> delay, const AppLocalizations& l) {
    if (!delay) {
        return {};
    }
    if (*delay == 0) {
        return {DelayKind::testing, {}, {}};
    }
    if (*delay < 0) {
        return {DelayKind::timeout, l.timeout(), QColor::fromRgba(kTimeoutColour)};
    }
    // The limit itself counts as slow: 599 is fast, 600 is not.
    return {DelayKind::measured, QString::number(*delay) + QStringLiteral(" ms"),
            QColor::fromRgba(*delay < 600 ? kFastDelayColour : kSlowDelayColour)};
}

std::optional<QString> choiceOnTap(GroupType type, const QString& proxyName,
                                   const std::optional<QString>& storedChoice) {
    if (isComputedSelected(type)) {
        // Tapping the stored choice again returns an empty name. That is still a value, unlike the
        // nullopt below for groups where a tap chooses nothing.
        return storedChoice == proxyName ? QString() : proxyName;
    }
    if (type == GroupType::Selector) {
        return proxyName;
    }
    return std::nullopt;
}

QString tabPageKey(std::optional<int64_t> profileId, const QString& groupName) {
    return (profileId ? QString::number(*profileId) : QStringLiteral("null")) +
           QStringLiteral("_proxiesTabList_") + groupName;
}

int currentTabIndex(const QStringList& names, const std::optional<QString>& current) {
    const qsizetype index = current ? names.indexOf(*current) : -1;
    // The result is 0 for an empty list too, so the caller checks for names before it indexes.
    return index < 0 ? 0 : int(index);
}

ProxiesStyleProps withStyleField(ProxiesStyleProps style, int field, int value) {
    auto set = [value](auto& member) {
        using E = std::remove_reference_t<decltype(member)>;
        // A value outside the enum's list leaves the member as it was, and so does a field that
        // matches none of the cases below.
        if (value >= 0 && size_t(value) < EnumWire<E>::values.size()) {
            member = E(value);
        }
    };
    switch (StyleField(field)) {
    case StyleField::type:
        set(style.type);
        break;
    case StyleField::sortType:
        set(style.sortType);
        break;
    case StyleField::layout:
        set(style.layout);
        break;
    case StyleField::cardType:
        set(style.cardType);
        break;
    case StyleField::iconStyle:
        set(style.iconStyle);
        break;
    }
    return style;
}

} // namespace app::proxies
