#pragma once

// The rules of the hosted home shell, free of any screen: how node names are shown, which order
// a node list keeps, what the two homes say about the connection, the sections of the desktop
// shell and their page labels, the proxy-port checks and the start-up error report's copy text.

#include "models/enum/enums.h"
#include "models/runtime.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace app {
class AppLocalizations;
}

namespace app::shell {

// --- node names ---

// The region flag of a node name: Hong Kong, Singapore, Japan, United States, Germany, Taiwan and
// the United Kingdom by Chinese name, English name or two-letter code, the first row that matches
// winning. Names match anywhere, codes only as a whole word ("Russia 01" is no US node). With
// strategySymbols, automatic and fallback entries get ✨ and 🛡️; every other name gets 🌐.
QString regionFlag(const QString& name, bool strategySymbols = false);
// The name without one leading flag (two regional indicators) and the white space after it.
QString nodeDisplayName(const QString& name);
// "-- ms" untested, "..." while a test runs, "Timeout" for a failure, "Online" for a measured
// delay.
QString delayLabel(std::optional<int64_t> delay);

bool isAutomaticStrategy(const QString& name);
bool isFallbackStrategy(const QString& name);
inline bool isPriorityStrategy(const QString& name) {
    return isAutomaticStrategy(name) || isFallbackStrategy(name);
}

// The members in the order the page first showed the group: the first call for a group remembers
// the present order; remembered members keep their places, newcomers follow in present order.
std::vector<Proxy> stableOrder(const std::vector<Proxy>& members, const QString& groupName,
                               std::map<QString, QStringList>& remembered);

// The global-mode list of the desktop page: hidden names dropped, then the automatic entries, the
// fallback entries and the rest, each in the given order. strategies counts the first two parts.
struct GlobalSplit {
    std::vector<Proxy> strategies;
    std::vector<Proxy> nodes;
};
GlobalSplit globalModeSplit(const std::vector<Proxy>& members,
                            const std::function<bool(const QString&)>& hidden);
// The compact page's global-mode order: only the exact Chinese names move to the front.
std::vector<Proxy> compactGlobalOrder(const std::vector<Proxy>& members,
                                      const std::function<bool(const QString&)>& hidden);

// Where a node page keeps its snapshot: the profile id and a scope key.
struct NodePagePartition {
    QString profileId;
    QString scope;
    bool operator==(const NodePagePartition&) const = default;
};
struct OrlestScope {
    QString serviceId;
    QString code;
};
// "orlest:<service>:<code>" when an identification scope is given (service id trimmed and lower
// case, the code when it is empty), else "hosted:<brand id>".
QString nodePageScopeKey(const std::optional<OrlestScope>& orlest, const QString& brandId);

struct PartitionFacts {
    bool authenticated = false;        // a session exists and is signed in
    std::optional<int64_t> profileId;  // the current profile
    bool hostedMode = false;           // the site's hosted mode
    std::optional<OrlestScope> orlest; // the edition's ready service and non-empty code
    QString brandId;
};
// None while signed out, without a profile, or with hosted mode off; the desktop page checks
// hosted mode first, the compact page only for the hosted form.
std::optional<NodePagePartition> nodePagePartition(const PartitionFacts& facts, bool compact);

// --- the connection as both homes tell it ---

struct ConnectionFacts {
    // The compact home's title: the hosted site's name, or the brand's display name.
    QString title;
    bool hostedMode = true;
    bool sessionInitialised = true;
    bool canUseService = true;
    bool profilesLoading = false;
    bool nodeSyncPending = false;
    bool hasProfiles = false;
    bool hasGroup = false;
    QString groupName;
    bool groupHasProxies = false;
    QString selectedName; // trimmed; empty for none
    bool started = false;
    bool initialised = false;
    CoreStatus coreStatus = CoreStatus::disconnected;
    bool verificationPending = false;
    bool busy = false; // the compact home's own toggle is running
    std::optional<QString> failureText;
    bool operator==(const ConnectionFacts&) const = default;
};

bool noNodes(const ConnectionFacts& f);
// The selected node by its logical name when it is an IP-pool candidate.
QString nodeLabel(const ConnectionFacts& f);

struct DesktopConnectionView {
    QString status;
    QString hint; // without the run time, which follows "Connected for  " when showRunTime
    bool showRunTime = false;
    QString node;
    bool canToggle = false;
    bool connecting = false;
    bool unavailable = false;
    bool coreReady = false;
};
DesktopConnectionView desktopConnectionView(const ConnectionFacts& f, const AppLocalizations& l);

struct CompactConnectionView {
    QString status;
    QString hint;
    bool showRunTime = false;
    QString node;
    bool controlEnabled = false;
    bool connecting = false;
    bool accountFirst = false; // the node selector opens the account page
};
CompactConnectionView compactConnectionView(const ConnectionFacts& f, const AppLocalizations& l);

// --- the desktop shell ---

enum class HostedDesktopSection { dashboard, nodes, store, account, invite, support, preferences };
inline constexpr int kHostedDesktopSectionCount = 7;
QString sectionName(HostedDesktopSection section);
std::optional<HostedDesktopSection> sectionFromName(const QString& name);
// Store, invite and support write dashboard.
PageLabel sectionPageLabel(HostedDesktopSection section);
std::optional<HostedDesktopSection> sectionForPageLabel(PageLabel label);

// One tile of the support section; its key names what a tap opens ("chat": the support chat;
// "tickets", "notices": that page of the table; "website": the official website).
struct SupportTile {
    QString key;
    QString title;
    QString subtitle;
    QString icon;
    bool operator==(const SupportTile&) const = default;
};
// The tiles in their order, without those whose chat or page this build lacks.
std::vector<SupportTile> supportTiles(bool chat, bool tickets, bool notices,
                                      const AppLocalizations& l);

// The hint under the node list's title.
QString nodeListHint(const AppLocalizations& l);

// The upper-cased first user-perceived character of the trimmed e-mail; "U" without one.
QString avatarLetter(const QString& email);
// The symbol ("¥" when blank) and the balance held in hundredths with two decimals.
QString balanceText(const QString& currencySymbol, std::optional<int64_t> hundredths);
// "No expiry" below 1, else the local date yyyy-MM-dd of the Unix seconds.
QString formatExpiry(int64_t seconds);

// The account and plan as the dashboard and the account section tell them.
struct AccountFacts {
    QString email;
    bool hasAccount = false;
    int64_t balance = 0; // hundredths
    QString currencySymbol;
    bool hasSubscription = false;
    QString planName;
    int64_t upload = 0;
    int64_t download = 0;
    int64_t total = 0;
    int64_t expiredAt = 0;
    bool active = false; // the service-access status is active
    // Signed in, but the panel could not be reached: the plan is what was last known, if anything.
    bool unreachable = false;
    bool operator==(const AccountFacts&) const = default;
};

struct PlanView {
    QString planName;    // "No plan purchased" without a plan, "Service unreachable" offline
    QString status;      // "Active" or "Renewal needed"
    QString used;        // "Used 1.5GB"
    QString remaining;   // "Remaining 98.5GB"
    double progress = 0; // 0..1
    QString totalLine;   // "Total 100GB  ·  Expires 2026-03-07"
    QString storeAction; // "Renew plan" or "Buy a plan"
    QString email;       // "--" without an account
    QString balance;
    QString accountCaption;
};
PlanView planView(const AccountFacts& facts);

// --- the standard home ---

// The page labels the compact bar offers, in navigation order of the given labels.
QStringList compactBarLabels(const QStringList& navigationLabels, bool hostedMode);
QString dashboardNavigationLabel(const AppLocalizations& l, bool hostedMode);
// Where a compact home's button asking for the page `label` leads among the home's pages: the
// page itself, or for the node page when there is none (no profile yet) the profiles page, which
// the node selector's badge suggests.
QString homeButtonTarget(const QStringList& pageLabels, const QString& label);

// --- the proxy port dialog ---

struct PortSettings {
    int helperPort = 0;
    int port = 0;
    int socksPort = 0;
    int redirPort = 0;
    int tproxyPort = 0;
    int mixedPort = 0;
};
// The helper port, 9090 and the other listening ports, without 0 and the current mixed port.
QSet<int> reservedProxyPorts(const PortSettings& settings);
// The field's message, none when valid; heldError stands for an in-range number.
std::optional<QString> validateProxyPort(const QString& text,
                                         const std::optional<QString>& heldError,
                                         const AppLocalizations& l);

// --- the desktop preferences ---

// The update row's subtitle: "Current version: <version>", or the auto-check description when
// the trimmed version is empty.
QString currentVersionLine(const QString& version, const AppLocalizations& l);

// --- the start-up error screen ---

QString initErrorCopyText(const QString& errorId, const std::optional<QString>& logPath,
                          const QString& error, const QString& stackTrace);

} // namespace app::shell
