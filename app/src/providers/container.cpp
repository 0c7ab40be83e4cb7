#include "providers/container.h"

#include "common/base/errors.h"

#include <QTimer>
#include <algorithm>

namespace app {

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider)
    : m_container(container)
    , m_key(provider.key())
    , m_debugName(provider.toString())
    , m_autoDispose(provider.autoDispose())
    , m_override(container.findOverride(m_key)) {}

ElementBase::~ElementBase() = default;

void ElementBase::ensureBuilt() {
    if (m_built) {
        return;
    }
    if (m_building) {
        throw StateError(QStringLiteral("%1 depends on itself").arg(m_debugName));
    }
    rebuild();
}

void ElementBase::throwIfFailed() const {
    if (m_error) {
        std::rethrow_exception(m_error);
    }
}

void ElementBase::rebuild() {
    // What the previous build set up goes first: its subscriptions and its clean-up.
    auto onDispose = std::exchange(m_onDispose, {});
    for (auto& f : onDispose) {
        f();
    }
    m_ownSubscriptions.clear();
    const auto previous = std::exchange(m_dependencies, {});
    m_building = true;
    m_dirty = false;
    m_error = nullptr;
    Ref ref(m_container, *this);
    try {
        performBuild(ref);
    } catch (...) {
        m_error = std::current_exception();
    }
    m_building = false;
    m_built = true;
    // Dropped only now, so that a dependency that is watched again survives the rebuild.
    for (auto* dep : previous) {
        auto it = std::find(dep->m_dependents.begin(), dep->m_dependents.end(), this);
        if (it != dep->m_dependents.end()) {
            dep->m_dependents.erase(it);
        }
        if (!dep->isHeld()) {
            dep->m_container.scheduleDisposal(*dep);
        }
    }
    int depth = 0;
    for (auto* dep : m_dependencies) {
        depth = std::max(depth, dep->m_depth + 1);
    }
    m_depth = depth;
    if (!isHeld()) {
        m_container.scheduleDisposal(*this);
    }
}

void ElementBase::addDependency(ElementBase& dependency) {
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &dependency) !=
        m_dependencies.end()) {
        return;
    }
    m_dependencies.push_back(&dependency);
    dependency.m_dependents.push_back(this);
}

void ElementBase::clearDependencies() {
    for (auto* dep : std::exchange(m_dependencies, {})) {
        auto it = std::find(dep->m_dependents.begin(), dep->m_dependents.end(), this);
        if (it != dep->m_dependents.end()) {
            dep->m_dependents.erase(it);
        }
        if (!dep->isHeld()) {
            dep->m_container.scheduleDisposal(*dep);
        }
    }
}

void ElementBase::didChange(std::function<void()> callListeners) {
    if (!m_built) {
        // The first value: whoever asked for it reads it directly.
        return;
    }
    for (auto* dependent : m_dependents) {
        dependent->m_container.markDirty(*dependent);
    }
    if (callListeners) {
        m_container.queueListeners(std::move(callListeners));
    }
    m_container.flush();
}

void ElementBase::addListenerCount(int delta) {
    m_listenerCount += delta;
    if (!isHeld()) {
        m_container.scheduleDisposal(*this);
    }
}

void ElementBase::dispose() {
    m_disposed = true;
    auto onDispose = std::exchange(m_onDispose, {});
    for (auto& f : onDispose) {
        f();
    }
    m_ownSubscriptions.clear();
    clearDependencies();
}

ProviderContainer::ProviderContainer(std::vector<Override> overrides, ProviderContainer* parent)
    : m_parent(parent)
    , m_overrides(std::move(overrides))
    , m_context(std::make_unique<QObject>()) {
    for (const auto& o : m_overrides) {
        m_overrideIndex[o.key()] = &o;
    }
}

ProviderContainer::~ProviderContainer() {
    m_destroying = true;
    m_context.reset();
    for (auto& [key, element] : m_elements) {
        forget(*element);
        element->dispose();
    }
    m_elements.clear();
}

const Override* ProviderContainer::findOverride(const ProviderKey& key) const {
    const auto it = m_overrideIndex.find(key);
    return it == m_overrideIndex.end() ? nullptr : it->second;
}

bool ProviderContainer::exists(const ProviderBase& p) const {
    const auto key = p.key();
    if (m_parent && !findOverride(key)) {
        return m_parent->exists(p);
    }
    return m_elements.contains(key);
}

ElementBase& ProviderContainer::element(const ProviderBase& p) {
    auto key = p.key();
    if (m_parent && !findOverride(key)) {
        return m_parent->element(p);
    }
    auto it = m_elements.find(key);
    if (it == m_elements.end()) {
        it = m_elements.emplace(std::move(key), p.createElement(*this)).first;
        // Held by nothing yet: a one-time read does not keep an auto-dispose provider.
        scheduleDisposal(*it->second);
    }
    return *it->second;
}

void ProviderContainer::markDirty(ElementBase& element) {
    // One wave for the whole tree of scopes, run by the root.
    auto* root = this;
    while (root->m_parent) {
        root = root->m_parent;
    }
    if (!element.m_dirty) {
        element.m_dirty = true;
        root->m_dirty.push_back(&element);
    }
}

void ProviderContainer::queueListeners(std::function<void()> call) {
    if (m_parent) {
        m_parent->queueListeners(std::move(call));
        return;
    }
    m_pendingListeners.push_back(std::move(call));
}

void ProviderContainer::flush() {
    if (m_parent) {
        m_parent->flush();
        return;
    }
    if (m_flushing) {
        return;
    }
    m_flushing = true;
    // Also when a listener throws: the rest of the wave is dropped, not run twice later.
    struct Reset {
        ProviderContainer& c;
        ~Reset() {
            c.m_pendingListeners.clear();
            c.m_flushing = false;
        }
    } reset{*this};
    size_t nextListener = 0;
    while (true) {
        if (!m_dirty.empty()) {
            // The shallowest first: everything it depends on is settled.
            auto it = std::min_element(m_dirty.begin(), m_dirty.end(),
                                       [](auto* a, auto* b) { return a->m_depth < b->m_depth; });
            ElementBase* element = *it;
            m_dirty.erase(it);
            if (element->m_dirty && !element->m_disposed) {
                element->rebuild();
            }
            continue;
        }
        if (nextListener < m_pendingListeners.size()) {
            auto call = std::exchange(m_pendingListeners[nextListener++], {});
            if (call) {
                call();
            }
            continue;
        }
        break;
    }
}

void ProviderContainer::scheduleDisposal(ElementBase& element) {
    if (!element.autoDispose() || m_destroying || element.m_disposed) {
        return;
    }
    m_disposalCandidates.push_back(element.key());
    if (m_disposalScheduled) {
        return;
    }
    m_disposalScheduled = true;
    QTimer::singleShot(0, m_context.get(), [this] { disposeUnheld(); });
}

void ProviderContainer::disposeUnheld() {
    m_disposalScheduled = false;
    // Dropping one element may leave its dependencies unheld; they join the list.
    while (!m_disposalCandidates.empty()) {
        auto candidates = std::exchange(m_disposalCandidates, {});
        for (const auto& key : candidates) {
            auto it = m_elements.find(key);
            if (it == m_elements.end() || it->second->isHeld()) {
                continue;
            }
            auto element = std::move(it->second);
            m_elements.erase(it);
            forget(*element);
            element->dispose();
        }
    }
}

void ProviderContainer::forget(ElementBase& element) {
    for (auto* c = this; c; c = c->m_parent) {
        std::erase(c->m_dirty, &element);
    }
}

} // namespace app
