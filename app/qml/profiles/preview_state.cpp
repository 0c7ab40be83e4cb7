/*
 * Holds one profile's id and generates its configuration text at most once. load() needs the id
 * first: without one it returns and can be called again, but once a run has started further calls
 * do nothing, even after a failure. The coroutine owns a share of the alive flag, so it can test
 * it after the object is gone.
 */
#include "profiles/preview_state.h"

#include "common/async/future.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"
#include "profiles/profiles_commands.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"

namespace app::profiles {

PreviewState::PreviewState(QObject* parent)
    : PreviewState(qmlContainer(), parent) {}

PreviewState::PreviewState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

PreviewState::~PreviewState() {
    *m_alive = false;
}

void PreviewState::setProfileId(const QString& id) {
    bool ok = false;
    const int64_t key = id.toLongLong(&ok);
    if (ok && m_id != key) {
        m_id = key;
        emit profileIdChanged();
    }
}

QString PreviewState::label() const {
    // Looked up at each read, and empty when there is no such profile.
    const auto& profile = m_container.read(profileProvider(m_id));
    return profile ? profile->realLabel() : QString();
}

void PreviewState::load() {
    if (m_started || !m_id) {
        return;
    }
    m_started = true;
    const int64_t id = *m_id;
    runUnawaited(
        [](PreviewState* self, std::shared_ptr<bool> alive, int64_t id) -> QCoro::Task<void> {
            QString text;
            try {
                auto generating = profilesCommands().generatedConfig(id);
                text = co_await std::move(generating);
            } catch (const std::exception& error) {
                globalState().showNotifier(userFacingErrorMessage(error));
            }
            // A page closed before the text came shows nothing more.
            if (*alive) {
                // A failure also stores its empty string, which QML can tell from the undefined of
                // a text still on its way.
                self->m_text = text;
                emit self->textChanged();
            }
        }(this, m_alive, id));
}

} // namespace app::profiles
