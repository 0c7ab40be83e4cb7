/*
 * Decides where the account screens' outside calls go. The services sit in a slot that must be
 * filled before accountServices() is used, while the test seams are one shared object that starts
 * empty. Wrappers with a seam consult it at each call and otherwise turn to the hosted session,
 * the system timers, the provider container or a window, so a changed seam counts from the next
 * call on.
 */
#include "account/account_services.h"

#include "common/async/timer_source.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "controller/global_state.h"
#include "hosted/orlest/orlest_identifier.h"
#include "providers/app/flags.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QUrl>

namespace app::account {

namespace {
ServiceSlot<std::shared_ptr<AccountServices>> accountServicesSlot("account services");
} // namespace

void setAccountServices(std::shared_ptr<AccountServices> services) {
    accountServicesSlot.install(std::move(services));
}

AccountServices& accountServices() {
    return *accountServicesSlot.require();
}

AccountTestSeams& accountTestSeams() {
    static AccountTestSeams seams;
    return seams;
}

void resetAccountTestSeams() {
    // Assigns into the same object, so references obtained earlier stay valid and see the emptied
    // seams.
    accountTestSeams() = AccountTestSeams{};
}

std::shared_ptr<HostedSessionController> requireSession() {
    if (const auto& hook = accountTestSeams().session) {
        if (auto session = hook()) {
            return session;
        }
        // A hook that returns null stands for a missing session; it does not fall back to
        // hostedSession().
        throw StateError(QStringLiteral("Hosted session has not been initialized."));
    }
    return hostedSession();
}

std::shared_ptr<HostedSessionController> currentSession() {
    try {
        return requireSession();
    } catch (const StateError&) {
        return nullptr;
    }
}

TimerSource& accountTimers() {
    TimerSource* timers = accountTestSeams().timers;
    return timers ? *timers : systemTimerSource();
}

void setCurrentPage(const QString& page) {
    if (const auto& hook = accountTestSeams().setCurrentPage) {
        hook(page);
        return;
    }
    GlobalState& state = globalState();
    // Without a container the request is dropped, as is a page name that matches no PageLabel;
    // callers get no sign of either.
    if (!state.hasContainer()) {
        return;
    }
    if (const auto label = enumFromName<PageLabel>(page.toStdString())) {
        state.container().notifier(currentPageLabelProvider)->setState(*label);
    }
}

void runAfterNextFrame(std::function<void()> action) {
    if (const auto& hook = accountTestSeams().afterNextFrame) {
        hook(std::move(action));
        return;
    }
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    if (!window) {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow* candidate : windows) {
            if ((window = qobject_cast<QQuickWindow*>(candidate))) {
                break;
            }
        }
    }
    // With no Quick window there is no frame to wait for, so action runs before this function
    // returns; callers must not count on a delay.
    if (!window) {
        action();
        return;
    }
    // Once, after the frame that follows.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::afterFrameEnd, window,
        [connection, action = std::move(action)] {
            // Disconnecting first keeps action from running after every later frame. The handle is
            // shared because it is known only once connect has returned.
            QObject::disconnect(*connection);
            action();
        },
        Qt::QueuedConnection);
    // Requests a frame, since an idle window might otherwise draw none and action would keep
    // waiting.
    window->update();
}

void notify(const QString& text) {
    globalState().showNotifier(text);
}

bool isOrlestEdition() {
    const auto& edition = accountTestSeams().orlestEdition;
    return edition ? edition() : isOrlestBrand();
}

void copyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

} // namespace app::account
