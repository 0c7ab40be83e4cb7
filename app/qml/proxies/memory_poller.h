#pragma once

// The memory card's poll of client and core memory every 2 s while it is shown.

#include "common/async/timer_source.h"
#include "providers/container.h"
#include "proxies/dashboard_rules.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app::proxies {

// The memory card's figure: client plus core memory, shared by every memory card and kept when
// they go; each card polls every 2 s from its creation to its removal.
class MemoryPoller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double bytes READ bytes NOTIFY bytesChanged)

public:
    explicit MemoryPoller(QObject* parent = nullptr);
    MemoryPoller(ProviderContainer& container, QObject* parent = nullptr);
    ~MemoryPoller() override;

    double bytes() const;
    // Asks the core to free memory; the next poll shows the result.
    Q_INVOKABLE void requestGc();

    // The client's own memory reader, for tests.
    static void setClientMemoryReader(std::function<int64_t()> reader);

signals:
    void bytesChanged();
    // One poll ended (tests).
    void polled();

private:
    void schedule(std::chrono::milliseconds delay);
    void poll();

    ProviderContainer& m_container;
    std::optional<TimerSource::TimerId> m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::proxies
