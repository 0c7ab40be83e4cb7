/*
 * Adds the client's own memory to the core's and shares the sum among all live cards. Each card
 * runs its own loop: a timer fires, poll() starts a read, and the end of that read stores the
 * figure, tells every card if it changed, and starts the next timer. A card's polls therefore
 * never overlap, however slow the core is to answer. Timers and reads hold only a weak reference
 * to the card's alive flag, so one that ends after the card is gone does nothing.
 */
#include "proxies/memory_poller.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/core_action.h"
#include "controller/global_state.h"
#include "controller/setup_action.h"
#include "core/core_controller.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/app_localizations.h"
#include "providers/app/clock.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QFile>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace app::proxies {

namespace {

// Counted from the end of one poll to the start of the next, so a slow read stretches the cycle.
constexpr std::chrono::milliseconds kMemoryInterval{2000};

std::function<int64_t()>& clientMemoryReader() {
    static std::function<int64_t()> reader = clientResidentBytes;
    return reader;
}

// The memory figure every memory card shows, and the cards to tell of a new one.
double& sharedMemory() {
    static double bytes = 0;
    return bytes;
}

std::vector<MemoryPoller*>& memoryCards() {
    static std::vector<MemoryPoller*> cards;
    return cards;
}

// A StateError from the read becomes null, so callers have one case to test: no core, client
// figure only.
CoreController* coreOf(ProviderContainer& container) {
    try {
        return container.read(coreControllerProvider);
    } catch (const StateError&) {
        return nullptr;
    }
}

} // namespace

MemoryPoller::MemoryPoller(QObject* parent)
    : MemoryPoller(qmlContainer(), parent) {}

MemoryPoller::MemoryPoller(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    memoryCards().push_back(this);
    // The first poll once the card's first frame is out.
    schedule(std::chrono::milliseconds(0));
}

MemoryPoller::~MemoryPoller() {
    *m_alive = false;
    std::erase(memoryCards(), this);
    if (m_timer) {
        m_container.read(clockProvider).timers->cancel(*m_timer);
    }
}

// The figure outlives the cards, so a new card shows the last one known before its own first poll
// ends.
double MemoryPoller::bytes() const {
    return sharedMemory();
}

void MemoryPoller::setClientMemoryReader(std::function<int64_t()> reader) {
    // An empty function restores the real reader, so the stored one can always be called.
    clientMemoryReader() = reader ? std::move(reader) : clientResidentBytes;
}

void MemoryPoller::schedule(std::chrono::milliseconds delay) {
    std::weak_ptr<bool> alive = m_alive;
    m_timer = m_container.read(clockProvider).timers->start(delay, [this, alive] {
        if (!alive.expired()) {
            // Cleared before poll(): with no core to wait for, the read can finish at once and
            // schedule the next timer, whose id a later reset would lose, leaving the destructor
            // nothing to cancel.
            m_timer.reset();
            poll();
        }
    });
}

namespace {
QCoro::Task<void> readMemory(CoreController* core, std::weak_ptr<bool> alive,
                             std::function<void(int64_t)> done) {
    // The client's part is kept whatever the core does: 80 MB here and 40 MB in the core give 120
    // MB, and a failed core read gives 80 MB.
    int64_t total = clientMemoryReader()();
    if (core && core->isCompleted()) {
        try {
            auto reading = core->getMemory();
            total += co_await std::move(reading);
        } catch (const std::exception& error) {
            // The client's figure alone this time; the next poll asks again.
            logWarning(QStringLiteral("[APP] The core's memory could not be read: ") +
                       errorText(error));
        }
    }
    if (!alive.expired()) {
        done(total);
    }
}
} // namespace

void MemoryPoller::poll() {
    runUnawaited(readMemory(coreOf(m_container), m_alive, [this](int64_t total) {
        if (sharedMemory() != double(total)) {
            sharedMemory() = double(total);
            for (MemoryPoller* card : memoryCards()) {
                emit card->bytesChanged();
            }
        }
        emit polled();
        schedule(kMemoryInterval);
    }));
}

void MemoryPoller::requestGc() {
    CoreController* core = coreOf(m_container);
    if (!core || !core->isCompleted()) {
        return;
    }
    // The core is passed as an argument, not captured: arguments are copied into the coroutine's
    // frame, while captures would go with this temporary lambda at the first suspension.
    runUnawaited([](CoreController* core) -> QCoro::Task<void> {
        try {
            auto gc = core->requestGc();
            co_await std::move(gc);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("[APP] The core's memory could not be freed: ") +
                       errorText(error));
        }
    }(core));
}

} // namespace app::proxies
