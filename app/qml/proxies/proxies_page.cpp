/*
 * Gives QML the page's view of the container. Most getters read the container at the moment of the
 * call, and the listeners merely emit the matching notify signal. The tab names, the initial tab
 * and the current group are the exception: they are copies, which onTabs() keeps in step and which
 * selectGroup() checks against. Changes leave through the commands or the container's notifiers
 * and come back as listener calls. Scroll positions live outside the object, in a table shared by
 * all its instances.
 */
#include "proxies/proxies_page.h"

#include "controller/delay_test/delay_test.h"
#include "kit/measure.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "proxies/delay_run.h"
#include "proxies/proxies_commands.h"
#include "proxies/proxies_rules.h"

#include "common/base/errors.h"
#include "common/log/log.h"

#include <QHash>
#include <QPointer>

namespace app::proxies {

namespace {

using TabNames = VM2<QStringList, std::optional<QString>>;

// Scroll positions of the group pages, for the life of the process.
QHash<QString, double>& savedScrolls() {
    // Built on first use and kept apart from the page objects, so a page created anew finds the
    // positions of the one before. There is no lock, so the callers have to stay on one thread.
    static QHash<QString, double> positions;
    return positions;
}

LineHeights linesOf(const kit::Measure* measure) {
    if (!measure) {
        return {};
    }
    // The values are matched by position, so their order has to follow the fields of LineHeights.
    return {measure->bodyMediumHeight(), measure->bodySmallHeight(), measure->labelSmallHeight(),
            measure->titleMediumHeight()};
}

} // namespace

ProxiesPageState::ProxiesPageState(QObject* parent)
    : ProxiesPageState(qmlContainer(), parent) {}

ProxiesPageState::ProxiesPageState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    m_subscriptions.push_back(m_container.listen(
        proxiesTabControllerStateProvider, [this](const TabNames&, const TabNames&) { onTabs(); }));
    m_subscriptions.push_back(m_container.listen(
        proxiesStyleSettingProvider,
        [this](const ProxiesStyleProps&, const ProxiesStyleProps&) { emit styleChanged(); }));
    m_subscriptions.push_back(
        m_container.listen(providersProvider, [this](const std::vector<ExternalProvider>& before,
                                                     const std::vector<ExternalProvider>& after) {
            // The property says just whether there are providers, so a change from 2 to 3 is
            // silent, while 0 to 1 or 1 to 0 is announced.
            if (before.empty() != after.empty()) {
                emit hasProvidersChanged();
            }
        }));
    m_subscriptions.push_back(
        m_container.listen(currentProfileIdProvider,
                           [this](const std::optional<int64_t>&, const std::optional<int64_t>&) {
                               emit profileKeyChanged();
                           }));
    m_subscriptions.push_back(
        m_container.listen(loadingProvider(LoadingTag::proxies),
                           [this](const bool&, const bool&) { emit loadingChanged(); }));
    m_subscriptions.push_back(m_container.listen(
        currentPageLabelProvider, [this](const PageLabel& before, const PageLabel& after) {
            // Signals when the page is entered or left; a move between two other pages changes
            // nothing here.
            if ((before == PageLabel::proxies) != (after == PageLabel::proxies)) {
                emit currentChanged();
            }
        }));
    // The cached tab values need a first fill; the other getters read the container directly and
    // need none.
    onTabs();
}

void ProxiesPageState::onTabs() {
    const TabNames& state = m_container.read(proxiesTabControllerStateProvider);
    const QString current = state.b.value_or(QString());
    // The current group is handled ahead of the names, because the return below would otherwise
    // swallow a change of it.
    if (current != m_current) {
        m_current = current;
        emit currentGroupNameChanged();
    }
    // A change of the current group alone never moves the tabs.
    if (state.a == m_names && !m_names.isEmpty()) {
        // An empty list does not stop here: it is stored and announced again, with the initial
        // index 0.
        return;
    }
    m_names = state.a;
    m_initialIndex = currentTabIndex(m_names, state.b);
    emit groupNamesChanged();
    // When the current group is not among the new names, the tab shown is made the current one:
    // names A and B with current C give index 0, so A is selected. This stays last, because the
    // command may change the same state and lead back into this method; by now the members are
    // complete and state is no longer used. An empty list has no name to index, hence the first
    // check.
    if (!m_names.isEmpty() && m_names[m_initialIndex] != current) {
        selectGroup(m_names[m_initialIndex]);
    }
}

bool ProxiesPageState::tabLayout() const {
    return m_container.read(proxiesStyleSettingProvider).type == ProxiesType::tab;
}

int ProxiesPageState::cardType() const {
    // These getters give the enum's number, the same numbering that setStyleField() takes as its
    // value.
    return int(m_container.read(proxiesStyleSettingProvider).cardType);
}

int ProxiesPageState::columnsLayout() const {
    return int(m_container.read(proxiesStyleSettingProvider).layout);
}

int ProxiesPageState::iconStyle() const {
    return int(m_container.read(proxiesStyleSettingProvider).iconStyle);
}

int ProxiesPageState::sortType() const {
    return int(m_container.read(proxiesStyleSettingProvider).sortType);
}

bool ProxiesPageState::hasProviders() const {
    return !m_container.read(providersProvider).empty();
}

bool ProxiesPageState::loading() const {
    return m_container.read(loadingProvider(LoadingTag::proxies));
}

QString ProxiesPageState::profileKey() const {
    const std::optional<int64_t> id = m_container.read(currentProfileIdProvider);
    // The word for a missing profile is the one tabPageKey() uses, so both kinds of key agree on
    // it.
    return id ? QString::number(*id) : QStringLiteral("null");
}

bool ProxiesPageState::current() const {
    return m_container.read(currentPageLabelProvider) == PageLabel::proxies;
}

// A name outside m_names is dropped without a message, which is why onTabs() stores the new names
// before it calls this.
void ProxiesPageState::selectGroup(const QString& name) {
    // Without a profile there is nowhere to keep it.
    if (m_names.contains(name) && m_container.read(currentProfileIdProvider)) {
        try {
            proxiesCommands().showGroup(name);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("The shown group could not be kept: ") + errorText(error));
        }
    }
}

void ProxiesPageState::search(const QString& text) {
    m_container.notifier(queryProvider(QueryTag::proxies))->setState(text);
}

void ProxiesPageState::setStyleField(int field, int value) {
    // The change is worked out from the style held at that moment, so the other fields keep their
    // values. An unknown field or a value out of range gives the style back unchanged.
    m_container.notifier(proxiesStyleSettingProvider)->update([&](const ProxiesStyleProps& style) {
        return withStyleField(style, field, value);
    });
}

void ProxiesPageState::delayTestCurrentGroup() {
    const ProxiesTabState& tabs = m_container.read(proxiesTabStateProvider);
    std::vector<Proxy> proxies;
    std::optional<QString> testUrl;
    // The first group with the current name is taken; if none matches, the run starts with an
    // empty list and no URL.
    for (const Group& group : tabs.groups) {
        if (group.name == tabs.currentGroupName.value_or(QString())) {
            proxies = group.all;
            testUrl = group.testUrl;
            break;
        }
    }
    // Runs are counted, since a second can start before the first has ended. With two of them the
    // count goes 1, 2, 1, 0 and the signal is sent at the first 1 and at the 0, so
    // testingCurrentGroup stays true throughout. The count rises before the start, so that the end
    // finds it already raised.
    if (++m_runs == 1) {
        emit testingCurrentGroupChanged();
    }
    startDelayRun(delayTest(std::move(proxies), std::move(testUrl)),
                  [page = QPointer<ProxiesPageState>(this)] {
                      // The pointer is tested first: with the page gone there is no counter left
                      // to lower.
                      if (page && --page->m_runs == 0) {
                          emit page->testingCurrentGroupChanged();
                      }
                  });
}

double ProxiesPageState::itemHeight(int cardType, kit::Measure* measure) const {
    return proxies::itemHeight(ProxyCardType(cardType), linesOf(measure));
}

double ProxiesPageState::listHeaderHeight(kit::Measure* measure) const {
    return proxies::listHeaderHeight(linesOf(measure));
}

double ProxiesPageState::scrollToSelectedOffset(int index, int columns, double itemHeight) const {
    return proxies::scrollToSelectedOffset(index, columns, itemHeight);
}

int ProxiesPageState::columnsFor(double width) const {
    // The columns setting is read inside the call, where a QML binding does not see it; a binding
    // that should follow the setting has to read columnsLayout too.
    return int(proxiesColumnsForWidth(width, ProxiesLayout(columnsLayout())));
}

double ProxiesPageState::savedScroll(const QString& groupName) const {
    // The key takes the profile current at the time of the call, so groups of the same name in two
    // profiles keep separate positions, and a position saved after a switch goes to the new
    // profile.
    return savedScrolls().value(tabPageKey(m_container.read(currentProfileIdProvider), groupName),
                                0.0);
}

void ProxiesPageState::saveScroll(const QString& groupName, double position) {
    savedScrolls().insert(tabPageKey(m_container.read(currentProfileIdProvider), groupName),
                          position);
}

} // namespace app::proxies
