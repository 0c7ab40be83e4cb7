/*
 * Runs the graph of provider elements: who watches whom, what is built again after a change, and
 * when an element may go. A build records its watches as edges, linked from both ends. didChange
 * marks the dependents that want a rebuild and queues the element's notification; flush then has
 * the root container rebuild by rising depth and notify once no rebuild is left. Auto-dispose
 * elements that nothing holds are dropped later, from the event loop. Containers own the elements,
 * while edges and queues keep plain pointers, so dispose and forget must clear those before an
 * element is deleted.
 */
#include "providers/container.h"

#include "common/base/errors.h"

#include <QTimer>
#include <algorithm>

namespace app {

namespace {
// Numbers every build in the process, so that a watch can tell whether the build it belongs to
// has watched the same element already.
uint64_t nextBuildNumber() {
    thread_local uint64_t last = 0;
    return ++last;
}

// An edge of the last build watched again: what it watches is recorded anew.
DependencyEdge& renewed(DependencyEdge* edge) {
    // The part is left alone: the edge is still filed under it, and detach needs it to find the
    // edge.
    edge->whole = false;
    edge->selections.clear();
    return *edge;
}
} // namespace

// An edge without selections counts as a watch on the whole value. Otherwise the first changed
// selection decides, and the rest are not evaluated.
bool DependencyEdge::wantsRebuild() const {
    if (whole || selections.empty()) {
        return true;
    }
    for (const auto& selection : selections) {
        try {
            if (selection->changed()) {
                return true;
            }
        } catch (...) {
            return true; // the rebuild reports it
        }
    }
    return false;
}

// The override is looked up once, by m_key, which must therefore be declared ahead of m_override.
// The container's list of overrides has to stay unchanged while its elements live.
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
        // The element is asked for while its own first build still runs. Without this check the
        // builds would call each other without end.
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
    if (!m_onDispose.empty()) {
        // Taken out of the member before the calls, so that each clean-up runs once and one
        // registered meanwhile does not disturb the loop.
        auto onDispose = std::exchange(m_onDispose, {});
        for (auto& f : onDispose) {
            f();
        }
    }
    m_ownSubscriptions.clear();
    // The last build's edges stay linked while this one runs, so that a dependency that is
    // watched again survives the rebuild and keeps its place.
    m_reused = 0;
    m_previousHint = 0;
    m_diverged = false;
    m_buildNumber = nextBuildNumber();
    m_building = true;
    ++m_buildCount;
    // Cleared before the build, so that a change arriving while it runs can mark the element
    // again.
    m_dirty = false;
    m_error = nullptr;
    Ref ref(m_container, *this);
    try {
        performBuild(ref);
    } catch (...) {
        // A failed build still counts as built: the error waits for throwIfFailed, and ensureBuilt
        // does not try again.
        m_error = std::current_exception();
    }
    m_building = false;
    m_built = true;
    settleDependencies();
    // One more than the deepest dependency, or 0 without any: dependencies at depths 0 and 2 give
    // 3. Worked out after settling, so that edges no longer watched do not count.
    int depth = 0;
    for (const auto* edge : m_dependencies) {
        depth = std::max(depth, edge->dependency->m_depth + 1);
    }
    m_depth = depth;
    if (!isHeld()) {
        m_container.scheduleDisposal(*this);
    }
}

// Returns the edge for a watched element, reusing the last build's where possible. If that build
// watched A, B, C and this one watches A, C, B, then A is taken in place; at C the order departs,
// B and C move to m_previous, and each is taken back from there as it is watched. No edge is
// created or dropped.
DependencyEdge& ElementBase::addDependency(ElementBase& dependency) {
    if (dependency.m_watchedInBuild == m_buildNumber) {
        // Watched again in this build: the edge is among the ones this build has taken.
        const size_t taken = m_diverged ? m_dependencies.size() : m_reused;
        for (size_t i = taken; i-- > 0;) {
            if (m_dependencies[i]->dependency == &dependency) {
                return *m_dependencies[i];
            }
        }
    }
    dependency.m_watchedInBuild = m_buildNumber;
    if (!m_diverged) {
        if (m_reused < m_dependencies.size() &&
            m_dependencies[m_reused]->dependency == &dependency) {
            return renewed(m_dependencies[m_reused++]);
        }
        // The build departs from the last one's order: the edges not yet watched again wait
        // aside, to be taken over when watched later in this build.
        m_diverged = true;
        m_previous.assign(m_dependencies.begin() + ptrdiff_t(m_reused), m_dependencies.end());
        m_dependencies.resize(m_reused);
    }
    for (size_t i = 0, n = m_previous.size(); i < n; ++i) {
        // The search begins behind the last hit and wraps round, so edges that follow each other
        // in the old order are found at the first try. A taken slot becomes null, and
        // settleDependencies passes over it.
        const size_t at = (m_previousHint + i) % n;
        DependencyEdge* edge = m_previous[at];
        if (edge && edge->dependency == &dependency) {
            m_previous[at] = nullptr;
            m_previousHint = at + 1;
            m_dependencies.push_back(edge);
            return renewed(edge);
        }
    }
    // The count goes up here and down in unlink. settleDependencies files the edge under its part
    // once the build has shown which one it wants.
    auto* edge = new DependencyEdge{this, &dependency};
    attach(edge);
    ++dependency.m_dependentCount;
    m_dependencies.push_back(edge);
    return *edge;
}

// Runs after the build, when it is known which old edges were not watched again and which part
// each remaining one reads. The first are unlinked, the others moved to the right list.
void ElementBase::settleDependencies() {
    std::vector<DependencyEdge*> stale;
    if (m_diverged) {
        stale = std::exchange(m_previous, {});
        m_diverged = false;
    } else if (m_reused < m_dependencies.size()) {
        stale.assign(m_dependencies.begin() + ptrdiff_t(m_reused), m_dependencies.end());
        m_dependencies.resize(m_reused);
    }
    for (auto* edge : stale) {
        if (edge) {
            unlink(edge);
        }
    }
    for (auto* edge : m_dependencies) {
        const std::optional<size_t> part = edge->wantedPart();
        if (part != edge->part) {
            // detach looks under the old part and attach under the new one, so the part may change
            // only between the two.
            detach(edge);
            edge->part = part;
            attach(edge);
        }
    }
}

// Edges without a part form a linked list in the order of attaching; the others go into a bucket
// for their part and do not use the links.
void ElementBase::attach(DependencyEdge* edge) {
    ElementBase& dep = *edge->dependency;
    if (edge->part) {
        dep.m_partDependents[*edge->part].push_back(edge);
        return;
    }
    edge->previous = dep.m_lastDependent;
    edge->next = nullptr;
    (dep.m_lastDependent ? dep.m_lastDependent->next : dep.m_firstDependent) = edge;
    dep.m_lastDependent = edge;
}

// The edge must be filed under its present part. In a bucket the last edge fills the gap, so the
// order there is not kept; an emptied bucket is erased, which lets didChange skip the parts when
// none is watched.
void ElementBase::detach(DependencyEdge* edge) {
    ElementBase& dep = *edge->dependency;
    if (edge->part) {
        const auto bucket = dep.m_partDependents.find(*edge->part);
        auto& edges = bucket->second;
        *std::find(edges.begin(), edges.end(), edge) = edges.back();
        edges.pop_back();
        if (edges.empty()) {
            dep.m_partDependents.erase(bucket);
        }
        return;
    }
    (edge->previous ? edge->previous->next : dep.m_firstDependent) = edge->next;
    (edge->next ? edge->next->previous : dep.m_lastDependent) = edge->previous;
}

// Deletes the edge, so the caller must already have taken it out of the dependent's lists, or be
// about to discard them.
void ElementBase::unlink(DependencyEdge* edge) {
    ElementBase& dep = *edge->dependency;
    detach(edge);
    --dep.m_dependentCount;
    delete edge;
    if (!dep.isHeld()) {
        dep.m_container.scheduleDisposal(dep);
    }
}

void ElementBase::clearDependencies() {
    for (auto* edge : std::exchange(m_dependencies, {})) {
        unlink(edge);
    }
    for (auto* edge : std::exchange(m_previous, {})) {
        if (edge) {
            unlink(edge);
        }
    }
}

// A dependent that is already dirty is passed over, which spares evaluating its selections.
void ElementBase::consider(DependencyEdge* edge) {
    ElementBase& dependent = *edge->dependent;
    if (!dependent.m_dirty && edge->wantsRebuild()) {
        dependent.m_container.markDirty(dependent);
    }
}

// Edges without a part are considered at each change. Of the others, an empty parts means all,
// while parts holding only 7 reaches just the bucket of 7. If a wave is already running, the flush
// at the end returns at once and that wave takes up the new work.
void ElementBase::didChange(bool notify, std::span<const size_t> parts) {
    if (!m_built) {
        // The first value: whoever asked for it reads it directly.
        return;
    }
    for (auto* edge = m_firstDependent; edge; edge = edge->next) {
        consider(edge);
    }
    if (!m_partDependents.empty()) {
        if (parts.empty()) {
            for (const auto& [part, edges] : m_partDependents) {
                for (auto* edge : edges) {
                    consider(edge);
                }
            }
        } else {
            for (const size_t part : parts) {
                if (const auto it = m_partDependents.find(part); it != m_partDependents.end()) {
                    for (auto* edge : it->second) {
                        consider(edge);
                    }
                }
            }
        }
    }
    if (notify) {
        m_container.queueNotification(*this);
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
    // Set first: from here on flush does not rebuild the element and scheduleDisposal does not
    // list it.
    m_disposed = true;
    auto onDispose = std::exchange(m_onDispose, {});
    for (auto& f : onDispose) {
        f();
    }
    m_ownSubscriptions.clear();
    clearDependencies();
    // Whoever still watches it (a scope's element outliving its container) lets go of the edge.
    const auto release = [](DependencyEdge* edge) {
        std::erase(edge->dependent->m_dependencies, edge);
        // The slot is nulled, not erased, so that m_previousHint and the search through m_previous
        // keep their positions.
        std::replace(edge->dependent->m_previous.begin(), edge->dependent->m_previous.end(), edge,
                     static_cast<DependencyEdge*>(nullptr));
        delete edge;
    };
    while (m_firstDependent) {
        auto* edge = m_firstDependent;
        // Moved on before release deletes the edge that holds the link.
        m_firstDependent = edge->next;
        release(edge);
    }
    m_lastDependent = nullptr;
    for (auto& [part, edges] : std::exchange(m_partDependents, {})) {
        for (auto* edge : edges) {
            release(edge);
        }
    }
    m_dependentCount = 0;
}

ProviderContainer::ProviderContainer(std::vector<Override> overrides, ProviderContainer* parent)
    : m_parent(parent)
    , m_overrides(std::move(overrides))
    , m_context(std::make_unique<QObject>()) {
    // The index points into m_overrides, which must not grow or move afterwards. Of two overrides
    // with the same key the later one counts.
    for (const auto& o : m_overrides) {
        m_overrideIndex[o.key()] = &o;
    }
}

ProviderContainer::~ProviderContainer() {
    // Unlinking edges below would otherwise list elements for disposal again. Deleting the context
    // then cancels a pending timer, whose callback uses this container.
    m_destroying = true;
    m_context.reset();
    for (auto& [key, element] : m_elements) {
        forget(*element);
        element->dispose();
    }
    // Deleted only after all have been disposed, because disposing one still touches the elements
    // it depends on.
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

size_t ProviderContainer::buildCount(const ProviderBase& p) const {
    const auto key = p.key();
    if (m_parent && !findOverride(key)) {
        return m_parent->buildCount(p);
    }
    const auto it = m_elements.find(key);
    return it == m_elements.end() ? 0 : it->second->m_buildCount;
}

// A scope has its own element just for a provider it overrides; any other request goes up to the
// nearest container that overrides it, or to the root. The element is created here but not yet
// built.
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

ProviderContainer& ProviderContainer::root() {
    auto* root = this;
    while (root->m_parent) {
        root = root->m_parent;
    }
    return *root;
}

void ProviderContainer::markDirty(ElementBase& element) {
    if (element.m_dirty) {
        return;
    }
    // One wave for the whole tree of scopes, run by the root.
    ProviderContainer& r = root();
    element.m_dirty = true;
    // The level is remembered because a rebuild may change m_depth, and forget has to find the
    // entry where it was filed.
    element.m_dirtyDepth = element.m_depth;
    const auto depth = size_t(element.m_depth);
    if (r.m_dirty.size() <= depth) {
        r.m_dirty.resize(depth + 1);
    }
    r.m_dirty[depth].elements.push_back(&element);
    // Work may turn up above the level reached so far; the wave then goes back to it.
    r.m_shallowestDirty = std::min(r.m_shallowestDirty, depth);
}

// With elements at depths 1 and 3, the one at 1 comes first; if its rebuild marks another at 2,
// that one is taken before 3. Null entries are elements that forget has removed. Returns null when
// no level has work left.
ElementBase* ProviderContainer::takeDirty() {
    // The shallowest first: everything it depends on is settled.
    while (m_shallowestDirty < m_dirty.size()) {
        DirtyDepth& level = m_dirty[m_shallowestDirty];
        if (level.next < level.elements.size()) {
            if (ElementBase* element = level.elements[level.next++]) {
                return element;
            }
            continue;
        }
        level.elements.clear();
        level.next = 0;
        ++m_shallowestDirty;
    }
    return nullptr;
}

void ProviderContainer::queueNotification(ElementBase& element) {
    // Each entry stands for one call of deliverNext or dropNext, so an element may be queued more
    // than once.
    root().m_pendingNotifications.push_back(&element);
}

// Rebuilds go before notifications, and are looked for again after each one: if the first listener
// changes a provider, its dependents are settled before the second listener is told. Calls made
// during a wave return at once, since the running loop sees what they queued.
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
            c.dropPendingNotifications();
            c.m_flushing = false;
        }
    } reset{*this};
    while (true) {
        if (ElementBase* element = takeDirty()) {
            // The entry may be out of date: the element can have been rebuilt or disposed since it
            // was filed.
            if (element->m_dirty && !element->m_disposed) {
                element->rebuild();
            }
            continue;
        }
        if (m_nextNotification < m_pendingNotifications.size()) {
            // The entry is cleared and the index moved on before the call, so a listener may queue
            // more, and one that throws does not have its entry dropped as well.
            if (auto* element =
                    std::exchange(m_pendingNotifications[m_nextNotification++], nullptr)) {
                element->deliverNext();
            }
            continue;
        }
        break;
    }
}

// After a complete wave no entry is left, and this merely resets the queue. After an exception the
// undelivered entries are dropped, while elements still filed as dirty wait for the next flush.
void ProviderContainer::dropPendingNotifications() {
    for (size_t i = m_nextNotification; i < m_pendingNotifications.size(); ++i) {
        if (auto* element = m_pendingNotifications[i]) {
            element->dropNext();
        }
    }
    m_pendingNotifications.clear();
    m_nextNotification = 0;
}

void ProviderContainer::scheduleDisposal(ElementBase& element) {
    if (!element.autoDispose() || m_destroying || element.m_disposed) {
        return;
    }
    // Keys are stored, not pointers, because the element may be gone when the timer fires. One
    // timer serves all candidates, and an element that is held again by then stays.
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
        // If A watches B and B watches C, all auto-dispose and otherwise unheld, dropping A lists
        // B for the next pass, and B lists C.
        auto candidates = std::exchange(m_disposalCandidates, {});
        for (const auto& key : candidates) {
            auto it = m_elements.find(key);
            if (it == m_elements.end() || it->second->isHeld()) {
                continue;
            }
            auto element = std::move(it->second);
            // Out of the map before its clean-up runs, so that a clean-up asking for this provider
            // does not get the element being dropped.
            m_elements.erase(it);
            forget(*element);
            element->dispose();
        }
    }
}

// Entries are nulled, not erased: takeDirty and flush walk these lists by index, and a removal
// would make them skip an element. The queues are the root's, also for the elements of a scope.
void ProviderContainer::forget(ElementBase& element) {
    ProviderContainer& r = root();
    if (element.m_dirty && size_t(element.m_dirtyDepth) < r.m_dirty.size()) {
        auto& level = r.m_dirty[size_t(element.m_dirtyDepth)].elements;
        std::replace(level.begin(), level.end(), &element, static_cast<ElementBase*>(nullptr));
    }
    std::replace(r.m_pendingNotifications.begin() + ptrdiff_t(r.m_nextNotification),
                 r.m_pendingNotifications.end(), &element, static_cast<ElementBase*>(nullptr));
}

} // namespace app
