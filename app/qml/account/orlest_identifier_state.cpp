/*
 * Backs the screens where a site code is looked up and consent is given or withdrawn. Status,
 * recent codes and consent are read live from the controller; this object adds the field's text,
 * the error text and the code the chips compare with. The controller's changed signal copies the
 * field's text to the shown code and notifies. Lookup and consent run as coroutines that outlast
 * the screen if need be, so they hold weak pointers to it and to the controller.
 */
#include "account/orlest_identifier_state.h"

#include "account/account_services.h"
#include "common/async/future.h"

namespace app::account {

namespace {
// The weak pointer turns null when the set controller is destroyed, and
// orlestIdentifierForScreens() then falls back to the default one.
QPointer<OrlestIdentifierController>& screensController() {
    static QPointer<OrlestIdentifierController> controller;
    return controller;
}
} // namespace

void setOrlestIdentifierForScreens(OrlestIdentifierController* controller) {
    screensController() = controller;
}

OrlestIdentifierController& orlestIdentifierForScreens() {
    OrlestIdentifierController* controller = screensController();
    return controller ? *controller : orlestIdentifierController();
}

OrlestIdentifierState::OrlestIdentifierState(QObject* parent)
    : QObject(parent)
    , m_controller(&orlestIdentifierForScreens()) {
    const QStringList codes = m_controller->recentCodes();
    m_initialCode = codes.isEmpty() ? QString() : codes.first();
    m_fieldText = m_initialCode;
    m_shownCode = m_initialCode;
    connect(m_controller, &OrlestIdentifierController::changed, this, [this] {
        // The service's change is a rebuild: the chips follow the field as it is now.
        m_shownCode = m_fieldText;
        m_notify.update();
    });
}

bool OrlestIdentifierState::loading() const {
    return m_controller && m_controller->status() == OrlestIdentifierStatus::loading;
}

bool OrlestIdentifierState::consent() const {
    return m_controller && m_controller->hasConsent();
}

QStringList OrlestIdentifierState::recentCodes() const {
    return m_controller ? m_controller->recentCodes() : QStringList();
}

void OrlestIdentifierState::rebuild(const QString& fieldText) {
    // The text is kept even when the shown code already equals it, because the changed handler
    // later copies m_fieldText into m_shownCode.
    m_fieldText = fieldText;
    if (m_shownCode != fieldText) {
        m_shownCode = fieldText;
        m_notify.update();
    }
}

void OrlestIdentifierState::resolve(const QString& code) {
    runUnawaited(resolveFlow(code));
}

// The code is taken by value so that the coroutine owns it while the lookup is awaited.
QCoro::Task<void> OrlestIdentifierState::resolveFlow(QString code) {
    // The controller's status decides whether a lookup is running, so one started elsewhere on the
    // same controller also blocks this one.
    if (!m_controller || loading()) {
        co_return;
    }
    m_fieldText = code;
    m_errorText.clear();
    m_notify.update();
    QPointer<OrlestIdentifierState> self(this);
    const QPointer<OrlestIdentifierController> controller = m_controller;
    auto resolving = controller->resolve(code);
    const std::optional<OrlestServiceProfile> profile = co_await resolving;
    if (profile) {
        // The gate replaces this screen as soon as the service is ready, usually before this
        // line runs: the activation is the application root's, not the screen's.
        accountServices().activateSelectedService();
        if (self) {
            emit activated();
        }
        co_return;
    }
    if (!self || !controller) {
        co_return;
    }
    m_errorText = controller->errorMessage().value_or(QString());
    m_notify.update();
}

void OrlestIdentifierState::acceptConsent() {
    settleConsent(true);
}

void OrlestIdentifierState::revokeConsent() {
    settleConsent(false);
}

void OrlestIdentifierState::settleConsent(bool accept) {
    // The pointers are parameters, not captures: a coroutine copies its parameters into its frame,
    // while captures would die with the temporary lambda at the first suspension.
    runUnawaited([](QPointer<OrlestIdentifierState> self,
                    QPointer<OrlestIdentifierController> controller,
                    bool accept) -> QCoro::Task<void> {
        if (controller) {
            auto settling = accept ? controller->acceptConsent() : controller->revokeConsent();
            co_await settling;
        }
        // The signal is sent even when the controller is gone, so the page closes either way.
        if (self) {
            emit self->consentSettled();
        }
    }(this, m_controller, accept));
}

} // namespace app::account
