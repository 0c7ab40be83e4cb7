/*
 * Turns the session's plans into ready-made maps for QML cards and boils the store's condition
 * down to one body key. The constructor takes the session and subscribes to it; if none can be
 * had, the failure text is kept, and plans, busy and error read as empty or false. Nothing is
 * cached between readings: these three are worked out from the session whenever QML asks, and the
 * body is derived from them plus the layout.
 */
#include "account/store_view_state.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "common/async/future.h"
#include "hosted/panel/hosted_content.h"
#include "l10n/l10n.h"

namespace app::account {

StoreViewState::StoreViewState(QObject* parent)
    : QObject(parent) {
    // The body depends on the embedded flag and the width, so a layout change must announce it
    // too, or QML would keep the old body.
    connect(this, &StoreViewState::layoutChanged, this, &StoreViewState::bodyChanged);
    try {
        m_session = requireSession();
    } catch (const StateError& e) {
        // Without a session no listener is added and m_listener stays at -1, which the destructor
        // tests before removing it.
        m_failure = e.message();
        return;
    }
    m_listener = m_session->addListener([this] { m_notify.update(); });
}

StoreViewState::~StoreViewState() {
    if (m_session && m_listener >= 0) {
        m_session->removeListener(m_listener);
    }
}

QVariantMap StoreViewState::planCard(const HostedPlan& plan) {
    const auto& t = currentAppLocalizations();
    // No limit means never sold out; a limit of 0 or below means sold out. The low line covers 1
    // to 5, so 5 shows the places left, while 6 or no limit shows nothing.
    const bool soldOut = plan.capacityLimit && *plan.capacityLimit <= 0;
    const bool buyable = !soldOut && !plan.purchasePrices().isEmpty();
    const bool low = plan.capacityLimit && *plan.capacityLimit >= 1 && *plan.capacityLimit <= 5;
    QVariantList features;
    for (const HostedPlanFeature& feature : parseHostedPlanFeatures(plan.content)) {
        features.append(QVariantMap{{QStringLiteral("text"), feature.text},
                                    {QStringLiteral("emphasis"), feature.emphasized}});
    }
    // Parsed feature lines win, then the content summary; only when both are empty are the
    // traffic, device and speed lines built.
    const QString summary = features.isEmpty() ? plan.contentSummary() : QString();
    QStringList defaults;
    if (features.isEmpty() && summary.isEmpty()) {
        defaults << t.hostedPlanTraffic(plan.transferEnable);
        defaults << (plan.deviceLimit && *plan.deviceLimit > 0
                         ? t.hostedPlanDeviceLimit(int(*plan.deviceLimit))
                         : t.hostedPlanNoDeviceLimit());
        defaults << (plan.speedLimit && *plan.speedLimit > 0 ? t.hostedPlanSpeed(*plan.speedLimit)
                                                             : t.hostedPlanNoSpeedLimit());
    }
    return {{QStringLiteral("id"), QVariant::fromValue<qint64>(plan.id)},
            {QStringLiteral("name"), plan.name},
            {QStringLiteral("soldOut"), soldOut},
            {QStringLiteral("buyable"), buyable},
            {QStringLiteral("buyLabel"), soldOut ? t.hostedPlanSoldOut() : t.hostedSelect()},
            {QStringLiteral("capacityLine"),
             low ? t.hostedPlanCapacityLeft(*plan.capacityLimit) : QString()},
            {QStringLiteral("features"), features},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("defaults"), defaults}};
}

QVariantList StoreViewState::plans() const {
    QVariantList cards;
    if (m_session) {
        for (const HostedPlan& plan : m_session->plans()) {
            cards.append(planCard(plan));
        }
    }
    return cards;
}

bool StoreViewState::busy() const {
    return m_session && m_session->plansBusy();
}

QString StoreViewState::error() const {
    if (!m_session) {
        return {};
    }
    // The session's own message comes first; the unreachable text is a fall-back that gives way
    // once there are plans to show.
    if (const auto& message = m_session->plansErrorMessage()) {
        return *message;
    }
    // A session that cannot reach its panel has no plans to show; that is no empty store.
    const bool unreachable =
        m_session->serviceAccessStatus() == HostedServiceAccessStatus::unavailable &&
        (m_session->isAuthenticated() || m_session->hasSealedCredential());
    return unreachable && m_session->plans().isEmpty()
               ? currentAppLocalizations().hostedStoreUnreachable()
               : QString();
}

void StoreViewState::refresh() {
    if (auto session = m_session) {
        runUnawaited(discardResult(session->refreshPlans()));
    }
}

int StoreViewState::columns(double width) {
    return storeColumns(width);
}

double StoreViewState::cardWidth(double width) {
    return storeCardWidth(width);
}

QString StoreViewState::body() const {
    return storeBody(busy(), !plans().isEmpty(), !error().isEmpty(), usesList(m_embedded, m_width));
}

bool StoreViewState::usesList(bool embedded, double width) {
    return storeUsesList(embedded, width);
}

} // namespace app::account
