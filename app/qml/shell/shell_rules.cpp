/*
 * Decides what the shell shows: names, flags and order of nodes, the texts of the connection and
 * plan views, section and page mappings, and the proxy port checks. The functions take plain facts
 * and return values; the one argument they change is the remembered order passed to stableOrder.
 * noNodes, nodeLabel and coreReady feed both connection views, and the strategy name tests feed
 * the split of the global group. In the status and hint chains the first matching condition wins,
 * so the order of the branches is part of the rule.
 */
#include "shell/shell_rules.h"

#include "common/base/saturating.h"
#include "hosted/subscription/node_name_patterns.h"
#include "hosted/subscription/node_visibility.h"
#include "l10n/l10n.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace app::shell {

namespace {

using node_patterns::kRegions;
using node_patterns::RegionRow;

QString autoSelectGroup() {
    return QString::fromUtf16(node_patterns::kAutoSelectGroup);
}

QString fallbackGroup() {
    return QString::fromUtf16(node_patterns::kFallbackGroup);
}

// The lower-case range is enough, since containsWord is given text that has already been lowered.
bool isAsciiLetter(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

// Finds the code where no letter a to z touches it; digits, spaces and non-Latin characters count
// as borders. With the code "us", "us01" matches at once, while in "plus us" the hit at 2 is
// rejected for the "l" before it and the one at 5 is accepted. The comparison is case-sensitive,
// so the code must be lower case too.
bool containsWord(const QString& lower, const QString& code) {
    for (qsizetype at = lower.indexOf(code); at >= 0; at = lower.indexOf(code, at + 1)) {
        const qsizetype end = at + code.size();
        const bool startOk = at == 0 || !isAsciiLetter(lower.at(at - 1));
        const bool endOk = end == lower.size() || !isAsciiLetter(lower.at(end));
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

// The block holds 26 symbols, one for each letter A to Z; two in a row are drawn as a flag.
bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

QString normalisedStrategyName(const QString& name) {
    return name.trimmed().toLower();
}

} // namespace

// The first matching row of kRegions wins, so the row order decides for a name that mentions two
// regions. A region also goes before the strategy symbols: a strategy group with a region in its
// name gets the flag. The globe is the answer when nothing matches.
QString regionFlag(const QString& name, bool strategySymbols) {
    const QString lower = name.toLower();
    for (const RegionRow& row : kRegions) {
        if (lower.contains(QString::fromUtf8(row.chinese)) ||
            lower.contains(QLatin1String(row.english)) ||
            containsWord(lower, QLatin1String(row.code))) {
            return QString::fromUtf8(row.flag);
        }
    }
    if (strategySymbols) {
        if (name.contains(autoSelectGroup())) {
            return QStringLiteral("✨");
        }
        if (name.contains(fallbackGroup())) {
            return QStringLiteral("\U0001F6E1\uFE0F");
        }
    }
    return QStringLiteral("🌐");
}

QString nodeDisplayName(const QString& name) {
    // Counting in code points makes each indicator one element; in UTF-16 it would be two
    // surrogates and the range test could not work.
    const QList<uint> points = name.toUcs4();
    if (points.size() < 2 || !isRegionalIndicator(points[0]) || !isRegionalIndicator(points[1])) {
        return name;
    }
    // Each regional indicator is a surrogate pair: four UTF-16 units in all.
    qsizetype at = 4;
    // With a flag, a space and "Tokyo 01", at moves from 4 to 5 and "Tokyo 01" is returned.
    while (at < name.size() && name.at(at).isSpace()) {
        ++at;
    }
    return name.mid(at);
}

// The value's sign carries the meaning: no value is "-- ms", 0 is the "..." placeholder, a
// negative number is a timeout, and a positive one gives the online text without the figure.
QString delayLabel(std::optional<int64_t> delay) {
    if (!delay) {
        return QStringLiteral("-- ms");
    }
    if (*delay == 0) {
        return QStringLiteral("...");
    }
    const AppLocalizations& l = currentAppLocalizations();
    return *delay < 0 ? l.hostedDelayTimeout() : l.hostedDelayOnline();
}

// The whole name must match after trimming and lowering: " Auto Select " counts, "auto select 2"
// does not. regionFlag is looser and accepts the group name anywhere in the text.
bool isAutomaticStrategy(const QString& name) {
    const QString n = normalisedStrategyName(name);
    return n == autoSelectGroup() || n == QStringLiteral("auto select");
}

bool isFallbackStrategy(const QString& name) {
    const QString n = normalisedStrategyName(name);
    return n == fallbackGroup() || n == QStringLiteral("fallback") ||
           n == QStringLiteral("failover");
}

// Keeps a group's nodes from jumping about when the incoming order changes. The first call for a
// group records its names, and later calls sort by that record, with new names at the end in their
// present order. With A, B, C remembered and D, C, A given, the result is A, C, D. New names are
// not added to the record, so a different order needs the caller to remove the group's entry from
// the map.
std::vector<Proxy> stableOrder(const std::vector<Proxy>& members, const QString& groupName,
                               std::map<QString, QStringList>& remembered) {
    auto entry = remembered.find(groupName);
    if (entry == remembered.end()) {
        QStringList names;
        names.reserve(qsizetype(members.size()));
        for (const Proxy& p : members) {
            names.push_back(p.name);
        }
        entry = remembered.emplace(groupName, std::move(names)).first;
    }
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < entry->second.size(); ++i) {
        // If a name was remembered twice, the later place replaces the earlier one.
        place.insert(entry->second[i], i);
    }
    // Each member with its present position, sorted by (not remembered, remembered place or
    // present place): a stable order without lookups inside the comparison.
    std::vector<std::pair<std::pair<bool, qsizetype>, qsizetype>> keys;
    keys.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const auto it = place.constFind(members[i].name);
        const bool known = it != place.constEnd();
        // false sorts before true, so remembered members come first; the last number leads back to
        // the member after sorting.
        keys.push_back({{!known, known ? it.value() : qsizetype(i)}, qsizetype(i)});
    }
    // Members with the same name share a key, and only a stable sort keeps them in their given
    // order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Proxy> out;
    out.reserve(members.size());
    for (const auto& key : keys) {
        out.push_back(members[size_t(key.second)]);
    }
    return out;
}

// Separates the strategy groups from the real nodes, each keeping the order of the members.
// Automatic strategies go before fallbacks wherever they stood: "Fallback", "HK", "Auto Select"
// gives the strategies "Auto Select", "Fallback" and the node "HK". An empty hidden function hides
// nothing.
GlobalSplit globalModeSplit(const std::vector<Proxy>& members,
                            const std::function<bool(const QString&)>& hidden) {
    GlobalSplit split;
    std::vector<Proxy> fallbacks;
    for (const Proxy& p : members) {
        if (hidden && hidden(p.name)) {
            continue;
        }
        if (isAutomaticStrategy(p.name)) {
            split.strategies.push_back(p);
        } else if (isFallbackStrategy(p.name)) {
            fallbacks.push_back(p);
        } else {
            split.nodes.push_back(p);
        }
    }
    split.strategies.insert(split.strategies.end(), fallbacks.begin(), fallbacks.end());
    return split;
}

// Gives one list: automatic group, fallback group, then the rest. Only the two group constants are
// compared here, trimmed but with their case kept; the literal aliases that globalModeSplit
// accepts through isAutomaticStrategy and isFallbackStrategy are not consulted.
std::vector<Proxy> compactGlobalOrder(const std::vector<Proxy>& members,
                                      const std::function<bool(const QString&)>& hidden) {
    std::vector<Proxy> automatic, fallback, rest;
    for (const Proxy& p : members) {
        if (hidden && hidden(p.name)) {
            continue;
        }
        const QString trimmed = p.name.trimmed();
        if (trimmed == autoSelectGroup()) {
            automatic.push_back(p);
        } else if (trimmed == fallbackGroup()) {
            fallback.push_back(p);
        } else {
            rest.push_back(p);
        }
    }
    automatic.insert(automatic.end(), fallback.begin(), fallback.end());
    automatic.insert(automatic.end(), rest.begin(), rest.end());
    return automatic;
}

// Builds the text that tells one scope's node page from another's. Code and service id are trimmed
// and lowered, so spelling differences give the same key, and a blank service id is replaced by
// the code: " AB " with no service gives "orlest:ab:ab". The brand id is used as it is.
QString nodePageScopeKey(const std::optional<OrlestScope>& orlest, const QString& brandId) {
    if (orlest) {
        const QString code = orlest->code.trimmed().toLower();
        QString service = orlest->serviceId.trimmed().toLower();
        if (service.isEmpty()) {
            service = code;
        }
        return QStringLiteral("orlest:") + service + QLatin1Char(':') + code;
    }
    return QStringLiteral("hosted:") + brandId;
}

// Answers nothing unless there is a signed-in account and a profile; the desktop form needs hosted
// mode as well. The compact form may go on without hosted mode, but then only an orlest scope with
// a non-blank code gives it a partition.
std::optional<NodePagePartition> nodePagePartition(const PartitionFacts& facts, bool compact) {
    if (!facts.authenticated || !facts.profileId || (!compact && !facts.hostedMode)) {
        return std::nullopt;
    }
    const QString profileId = QString::number(*facts.profileId);
    if (facts.orlest && !facts.orlest->code.trimmed().isEmpty()) {
        return NodePagePartition{profileId, nodePageScopeKey(facts.orlest, facts.brandId)};
    }
    // Only the compact form can get here without hosted mode, since the first test has already
    // turned the desktop away. An orlest scope with a blank code falls through to this point too.
    if (!facts.hostedMode) {
        return std::nullopt;
    }
    return NodePagePartition{profileId, nodePageScopeKey(std::nullopt, facts.brandId)};
}

// --- connection ---

bool noNodes(const ConnectionFacts& f) {
    // One missing link is enough: a group with proxies but no selected name still counts as having
    // no nodes.
    return !f.hasProfiles || !f.hasGroup || !f.groupHasProxies || f.selectedName.isEmpty();
}

// An internal name of an IP pool is shown by its logical name; other names pass unchanged.
QString nodeLabel(const ConnectionFacts& f) {
    if (const auto logical = hostedIpPoolLogicalNameFromInternal(f.selectedName)) {
        return *logical;
    }
    return f.selectedName;
}

namespace {

// The order of the texts is their priority. The chosen one comes back trimmed, and the result is
// empty when all are blank.
QString firstNonBlank(std::initializer_list<QString> texts) {
    for (const QString& t : texts) {
        if (!t.trimmed().isEmpty()) {
            return t.trimmed();
        }
    }
    return {};
}

bool coreReady(const ConnectionFacts& f) {
    return f.initialised && f.coreStatus == CoreStatus::connected;
}

} // namespace

// Works out the flags first and then three separate texts from them: status, hint and node.
// canToggle does not ask for coreReady, so the button stays usable with the core down, when the
// hint is the core retry text.
DesktopConnectionView desktopConnectionView(const ConnectionFacts& f, const AppLocalizations& l) {
    DesktopConnectionView v;
    const bool busy = f.profilesLoading || f.nodeSyncPending;
    const bool none = noNodes(f);
    v.unavailable = busy || none;
    v.coreReady = coreReady(f);
    v.connecting = f.coreStatus == CoreStatus::connecting || f.verificationPending;
    v.canToggle = !v.unavailable && f.canUseService && !v.connecting;

    // canUseService is looked at only once the session is initialised; otherwise an account still
    // being queried would be reported as without service.
    if (!f.sessionInitialised) {
        v.status = l.hostedPlanQuerying();
    } else if (!f.canUseService) {
        v.status = l.hostedServiceUnavailable();
    } else if (f.profilesLoading) {
        v.status = l.hostedPreparingConnection();
    } else if (f.nodeSyncPending) {
        v.status = l.hostedFetchingNodes();
    } else if (none) {
        v.status = l.hostedNoAvailableNodes();
    } else if (!v.coreReady) {
        v.status = l.hostedCoreUnavailable();
    } else if (v.connecting) {
        v.status = l.connecting();
    } else if (f.started) {
        v.status = l.connected();
    } else {
        v.status = l.disconnected();
    }

    if (v.unavailable) {
        // While loading or syncing, missing nodes are expected, so the hint asks to wait; only
        // afterwards is it a failed fetch.
        v.hint = busy ? l.hostedWaitForNodesBeforeConnect() : l.hostedNodeFetchFailed();
    } else if (v.coreReady) {
        v.showRunTime = f.started;
        v.hint = f.started ? l.hostedConnectedTime() + QStringLiteral("  ")
                           : l.hostedConnectButtonHint();
    } else {
        v.hint = l.hostedCoreRetryHint();
    }

    if (busy) {
        v.node = l.hostedFetchingNodes();
    } else if (none) {
        v.node = l.hostedNodeFetchFailed();
    } else {
        // The selected name is not empty here, but it may be blank; then the group name stands in,
        // and after it the no-nodes text.
        v.node = firstNonBlank({nodeLabel(f), f.groupName, l.hostedNoAvailableNodes()});
    }
    return v;
}

// Serves hosted and plain mode alike. Outside hosted mode the session, service and profile-loading
// facts are ignored, so they can neither block the control nor choose a text; a pending node sync
// counts in both modes.
CompactConnectionView compactConnectionView(const ConnectionFacts& f, const AppLocalizations& l) {
    CompactConnectionView v;
    const bool planQuerying = f.hostedMode && !f.sessionInitialised;
    const bool canUse = !f.hostedMode || f.canUseService;
    const bool profilesLoading = f.hostedMode && f.profilesLoading;
    const bool none = noNodes(f);
    // Held back during loading and syncing, so that a list not yet filled is not announced as an
    // empty one.
    const bool showNoNodes = none && !profilesLoading && !f.nodeSyncPending;
    const bool ready = coreReady(f);
    v.connecting = f.busy || f.coreStatus == CoreStatus::connecting;
    v.controlEnabled = !profilesLoading && !f.nodeSyncPending && !none && !v.connecting && canUse;
    v.showRunTime = f.started && canUse && !profilesLoading && !none && !v.connecting;
    v.accountFirst = profilesLoading || !canUse;

    if (planQuerying) {
        v.status = l.hostedPlanQuerying();
    } else if (!canUse) {
        v.status = l.hostedServiceUnavailable();
    } else if (profilesLoading || f.nodeSyncPending) {
        v.status = l.connecting();
    } else if (showNoNodes) {
        v.status = l.hostedNoAvailableNodes();
    } else if (v.connecting) {
        v.status = l.connecting();
    } else if (!ready) {
        v.status = l.hostedCoreUnavailable();
    } else if (f.started) {
        v.status = l.connected();
    } else {
        v.status = l.disconnected();
    }

    // The hint has its own order, different from the status. A running action hides everything
    // else, and an earlier failure is shown only while not started. Missing nodes are tested
    // before the service here, so without both the status reads service unavailable and the hint
    // reads fetch failed.
    if (f.busy) {
        v.hint = l.connecting();
    } else if (f.failureText && !f.started) {
        v.hint = *f.failureText;
    } else if (profilesLoading || f.nodeSyncPending) {
        v.hint = l.hostedWaitForNodesBeforeConnect();
    } else if (showNoNodes) {
        v.hint = l.hostedNodeFetchFailed();
    } else if (!canUse) {
        v.hint = l.hostedAccountCenter();
    } else if (ready) {
        v.hint = l.hostedTapToConnect();
    } else {
        v.hint = l.hostedCoreRetryHint();
    }

    // Without nodes or service a selected name would mislead, so a fixed, untranslated text takes
    // its place.
    v.node = !none && canUse ? firstNonBlank({nodeLabel(f), f.groupName, l.nullProfileDesc()})
                             : QStringLiteral("Auto Select");
    return v;
}

// --- desktop shell ---

namespace {
// The position of a name is the integer value of its HostedDesktopSection, and both conversions
// below depend on that. A new section needs its name at its own index; an entry left out at the
// end would be a null pointer.
const char* const kSectionNames[kHostedDesktopSectionCount] = {
    "dashboard", "nodes", "store", "account", "invite", "support", "preferences"};
}

QString sectionName(HostedDesktopSection section) {
    return QLatin1String(kSectionNames[int(section)]);
}

// The match is exact, case included; an unknown name gives no section rather than a default one.
std::optional<HostedDesktopSection> sectionFromName(const QString& name) {
    for (int i = 0; i < kHostedDesktopSectionCount; ++i) {
        if (name == QLatin1String(kSectionNames[i])) {
            return HostedDesktopSection(i);
        }
    }
    return std::nullopt;
}

// Sections without a label of their own share the dashboard's. The way back is therefore not
// exact: store becomes the dashboard label, which sectionForPageLabel turns into the dashboard
// section.
PageLabel sectionPageLabel(HostedDesktopSection section) {
    switch (section) {
    case HostedDesktopSection::nodes:
        return PageLabel::proxies;
    case HostedDesktopSection::account:
        return PageLabel::account;
    case HostedDesktopSection::preferences:
        return PageLabel::tools;
    default:
        return PageLabel::dashboard;
    }
}

std::optional<HostedDesktopSection> sectionForPageLabel(PageLabel label) {
    switch (label) {
    case PageLabel::dashboard:
        return HostedDesktopSection::dashboard;
    case PageLabel::proxies:
        return HostedDesktopSection::nodes;
    case PageLabel::account:
        return HostedDesktopSection::account;
    case PageLabel::tools:
        return HostedDesktopSection::preferences;
    // No section is answered for other labels, which leaves it to the caller to decide what
    // happens to the present one.
    default:
        return std::nullopt;
    }
}

QString nodeListHint(const AppLocalizations& l) {
    return l.hostedNodeListHint();
}

// The tiles keep this order whatever is switched off. The website tile has no condition, so the
// list is not empty even when chat, tickets and notices are all off.
std::vector<SupportTile> supportTiles(bool chat, bool tickets, bool notices,
                                      const AppLocalizations& l) {
    std::vector<SupportTile> tiles;
    if (chat) {
        tiles.push_back({QStringLiteral("chat"), l.hostedCustomerService(),
                         l.hostedSupportChatDesc(), QStringLiteral("headset_mic")});
    }
    if (tickets) {
        tiles.push_back({QStringLiteral("tickets"), l.hostedTicketSupport(),
                         l.hostedSupportTicketsDesc(), QStringLiteral("support_agent")});
    }
    if (notices) {
        tiles.push_back({QStringLiteral("notices"), l.hostedNoticeCenter(),
                         l.hostedSupportNoticesDesc(), QStringLiteral("campaign")});
    }
    tiles.push_back({QStringLiteral("website"), l.hostedOfficialWebsite(),
                     l.hostedSupportWebsiteDesc(), QStringLiteral("public")});
    return tiles;
}

// Takes the first grapheme rather than the first UTF-16 unit, so a letter with a combining accent
// or an emoji is not cut in half. A blank address gives "U".
QString avatarLetter(const QString& email) {
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("U");
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

// Formats an amount held in hundredths, with no value shown as zero and a blank symbol as "¥". The
// magnitude is taken by adding 1 before negating and again after it, because the lowest int64_t
// has no positive counterpart.
QString balanceText(const QString& currencySymbol, std::optional<int64_t> hundredths) {
    const QString symbol =
        currencySymbol.trimmed().isEmpty() ? QStringLiteral("¥") : currencySymbol.trimmed();
    const int64_t value = hundredths.value_or(0);
    // Whole hundredths, so that no binary fraction can round 0.005 the wrong way.
    const uint64_t magnitude = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    // The sign is written apart from the digits, since the whole part of a small debt is 0 and
    // would lose it: -5 has the magnitude 5 and gives "¥-0.05". The remainder is padded to two
    // digits.
    return symbol + (value < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(uint(magnitude % 100), 2, 10, QLatin1Char('0'));
}

// Seconds below 1 mean that there is no expiry. The date is that of the local time zone, so the
// same moment can show as different days on two machines.
QString formatExpiry(int64_t seconds) {
    if (seconds < 1) {
        return currentAppLocalizations().hostedNoExpiry();
    }
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(
        QStringLiteral("yyyy-MM-dd"));
}

// Without a subscription the figures count as 0 and the plan name as blank, whatever the other
// fields hold. For the status and the account caption, unreachable goes before active, while a
// known plan name is shown even when unreachable.
PlanView planView(const AccountFacts& f) {
    const AppLocalizations& l = currentAppLocalizations();
    PlanView v;
    const int64_t total = f.hasSubscription ? f.total : 0;
    const int64_t used = f.hasSubscription ? trafficUsed(f.upload, f.download) : 0;
    const QString plan = f.hasSubscription ? f.planName.trimmed() : QString();
    // Offline, no plan is known: that says nothing about whether the account has one.
    v.planName = !plan.isEmpty() ? plan
                 : f.unreachable ? l.hostedServiceUnreachable()
                                 : l.hostedNoPlanPurchased();
    v.status = f.unreachable ? l.hostedPlanStatusUnreachable()
               : f.active    ? l.hostedPlanStatusNormal()
                             : l.hostedPlanStatusRenew();
    v.used = l.hostedTrafficUsed(trafficText(double(used)));
    // With a total of 100 and 130 used, the difference of -30 is clamped to 0 left and the
    // progress to 1.0. A total below 1 is answered first, because std::clamp needs its upper bound
    // not to be under the lower one and the progress below would divide by zero.
    const int64_t remaining =
        total < 1 ? 0 : std::clamp<int64_t>(saturatingSubtract(total, used), 0, total);
    v.remaining = l.hostedTrafficLeft(trafficText(double(remaining)));
    v.progress = total < 1 ? 0.0 : std::clamp(double(used) / double(total), 0.0, 1.0);
    // An expiry of 0 stands in when there is no subscription, and formatExpiry turns it into the
    // no-expiry text.
    v.totalLine = l.hostedTrafficTotal(trafficText(double(total))) + QStringLiteral("  ·  ") +
                  l.hostedExpiresOn(formatExpiry(f.hasSubscription ? f.expiredAt : 0));
    v.storeAction = f.active ? l.hostedRenewPlan() : l.hostedBuyPlan();
    v.email = f.hasAccount ? f.email : QStringLiteral("--");
    // Offline without the account's figures the balance is unknown, not zero.
    v.balance = !f.hasAccount && f.unreachable
                    ? l.unknown()
                    : balanceText(f.currencySymbol, f.hasAccount ? f.balance : 0);
    v.accountCaption = f.unreachable ? l.hostedAccountUnreachable()
                       : f.active    ? l.hostedAccountNormal()
                                     : l.hostedAccountNeedsAction();
    return v;
}

// --- standard home ---

QStringList compactBarLabels(const QStringList& navigationLabels, bool hostedMode) {
    // This list only filters; the order of the bar comes from navigationLabels. A label the
    // navigation does not have is not added, and hosted mode offers the account in place of the
    // profiles.
    const QStringList offered =
        hostedMode ? QStringList{QStringLiteral("dashboard"), QStringLiteral("account"),
                                 QStringLiteral("tools")}
                   : QStringList{QStringLiteral("dashboard"), QStringLiteral("profiles"),
                                 QStringLiteral("tools")};
    QStringList out;
    for (const QString& label : navigationLabels) {
        if (offered.contains(label)) {
            out.push_back(label);
        }
    }
    return out;
}

QString dashboardNavigationLabel(const AppLocalizations& l, bool hostedMode) {
    return hostedMode ? l.hostedHome() : l.dashboard();
}

// Only a missing proxies page is redirected, and only when there is a profiles page to go to.
// Other labels come back unchanged, even if no page has them.
QString homeButtonTarget(const QStringList& pageLabels, const QString& label) {
    if (!pageLabels.contains(label) && label == QLatin1String("proxies") &&
        pageLabels.contains(QStringLiteral("profiles"))) {
        return QStringLiteral("profiles");
    }
    return label;
}

// --- proxy port ---

QSet<int> reservedProxyPorts(const PortSettings& s) {
    // Ports already spoken for, which the form refuses without probing. A setting of 0 is dropped
    // as no port. The mixed port is removed last, so the port in use is not reserved even when
    // another setting has the same number: port and mixedPort 7890, socksPort 7891 and the rest 0
    // leave 7891 and 9090.
    QSet<int> ports{s.helperPort, 9090, s.port, s.socksPort, s.redirPort, s.tproxyPort};
    ports.remove(0);
    ports.remove(s.mixedPort);
    return ports;
}

// Checks from the general to the particular: blank, not a number, out of range, and last the error
// held from a save. "80a" gives the number message, 70000 the range message, and 8080 the held
// error or nothing. An error about the text itself thus goes before an older failure.
std::optional<QString> validateProxyPort(const QString& text,
                                         const std::optional<QString>& heldError,
                                         const AppLocalizations& l) {
    const QString trimmed = text.trimmed();
    const QString label = l.proxyPort();
    if (trimmed.isEmpty()) {
        return l.emptyTip(label);
    }
    bool ok = false;
    // Parsing in 64 bits lets a number too large for int still reach the range message; one beyond
    // 64 bits fails to parse and gets the number message.
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!ok) {
        return l.numberTip(label);
    }
    if (number >= 1024 && number <= 49151) {
        return heldError;
    }
    return l.portTip(label);
}

// --- start-up error ---

QString initErrorCopyText(const QString& errorId, const std::optional<QString>& logPath,
                          const QString& error, const QString& stackTrace) {
    const AppLocalizations& l = currentAppLocalizations();
    QStringList lines{l.hostedErrorNumber(errorId)};
    if (logPath) {
        lines.push_back(l.hostedDiagnosticLog(*logPath));
    }
    // The empty string puts a blank line between the error and the stack trace.
    lines << QStringLiteral("=== ERROR ===") << error << QString()
          << QStringLiteral("=== STACK TRACE ===") << stackTrace;
    return lines.join(QLatin1Char('\n'));
}

QString currentVersionLine(const QString& version, const AppLocalizations& l) {
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty()) {
        // With no version known, the line falls back to the update-check description instead of a
        // label with nothing after it.
        return l.autoCheckUpdateDesc();
    }
    return l.hostedCurrentVersion() + QStringLiteral(": ") + trimmed;
}

} // namespace app::shell
