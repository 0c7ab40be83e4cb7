#include "profiles/preview_state.h"

#include "common/async/future.h"
#include "controller/global_state.h"
#include "controller/setup_action.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"

namespace app::profiles {

namespace {

std::function<QCoro::Task<QString>(int64_t)>& previewGenerator() {
    static std::function<QCoro::Task<QString>(int64_t)> generator;
    return generator;
}

} // namespace

void setPreviewGenerator(std::function<QCoro::Task<QString>(int64_t id)> generator) {
    previewGenerator() = std::move(generator);
}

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
    const auto& profile = m_container.read(profileProvider(m_id));
    return profile ? profile->realLabel() : QString();
}

void PreviewState::load() {
    if (m_started || !m_id) {
        return;
    }
    m_started = true;
    const int64_t id = *m_id;
    std::function<QCoro::Task<QString>(int64_t)> generate = previewGenerator();
    if (!generate) {
        const auto setup = m_container.read(setupActionProvider);
        generate = [setup](int64_t profileId) {
            return setup->profiles().getProfileWithId(profileId);
        };
    }
    runUnawaited([](PreviewState* self, std::shared_ptr<bool> alive,
                    std::function<QCoro::Task<QString>(int64_t)> generate,
                    int64_t id) -> QCoro::Task<void> {
        auto generating = generate(id);
        const QString text = co_await std::move(generating);
        // A page closed before the text came shows nothing more.
        if (*alive) {
            self->m_text = text;
            emit self->textChanged();
        }
    }(this, m_alive, std::move(generate), id));
}

} // namespace app::profiles
