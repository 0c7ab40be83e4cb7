#pragma once

#include "providers/app/clock.h"
#include "providers/container.h"
#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <memory>

namespace app::test {

// Lets the container drop what nobody holds (it does so at the next event-loop turn).
inline void turnEventLoop() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A container on a clock the test moves by hand.
struct ClockedContainer {
    explicit ClockedContainer(std::vector<Override> more = {}) {
        more.push_back(clockProvider.overrideWithValue(ProviderClock{
            &timers, [this] { return kBase + int64_t(timers.now().count()) * 1000; }}));
        container = std::make_unique<ProviderContainer>(std::move(more));
    }
    static constexpr int64_t kBase = 1'800'000'000'000'000;
    ManualTimerSource timers;
    std::unique_ptr<ProviderContainer> container;
};

} // namespace app::test
