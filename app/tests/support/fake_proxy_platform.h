#pragma once

// The system-proxy plug-in's native half for tests of the code that drives it (header only: the
// tests that include it link the core library).

#include "common/async/completer.h"
#include "common/base/errors.h"
#include "core/proxy/proxy.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace app::test {

// The plug-in's native half: records each call and answers as told; a held call waits until the
// test releases it.
class FakeProxyPlatform : public ProxyPlatform {
public:
    struct Call {
        QString method;
        int port = 0;
        QStringList bypass;
    };

    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypass) override {
        calls.push_back({QStringLiteral("StartProxy"), port, bypass});
        if (hold) {
            const Completer<> gate = *hold;
            co_await gate;
        }
        if (startFails) {
            throw StateError("PlatformException(start failed)");
        }
        co_return startAnswer;
    }
    QCoro::Task<std::optional<bool>> stopProxy() override {
        calls.push_back({QStringLiteral("StopProxy"), 0, {}});
        if (holdStop) {
            const Completer<> gate = *holdStop;
            co_await gate;
        }
        co_return stopAnswer;
    }
    QCoro::Task<QString> actualSystemProxy() override { co_return QStringLiteral("read back"); }

    QStringList methods() const {
        QStringList list;
        for (const auto& call : calls) {
            list << (call.method == QLatin1String("StartProxy")
                         ? QStringLiteral("StartProxy:%1").arg(call.port)
                         : call.method);
        }
        return list;
    }

    std::vector<Call> calls;
    std::optional<bool> startAnswer = true;
    std::optional<bool> stopAnswer = true;
    bool startFails = false;
    std::optional<Completer<>> hold;
    std::optional<Completer<>> holdStop;
};

} // namespace app::test
