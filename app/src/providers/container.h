#pragma once

// The provider container: all state that screens show, held as typed providers on the UI thread.
//
// - A provider is a constant declaration (a name, an auto-dispose flag and how to build its first
//   value). Its state lives in an element of one container, built on first read, watch or listen.
// - A provider that watches others while it builds is rebuilt when one of them changes. A change
//   is spread in waves: every element whose dependency changed is rebuilt once, shallow ones
//   first, and listeners are told after the rebuilds, so no listener sees a half-updated graph.
// - Watchers and listeners hear only of real changes (updateShouldNotify of notifier.h, which a
//   notifier may refine).
// - An auto-dispose element that nothing watches or listens to any more is dropped at the next
//   turn of the event loop; its next use builds it again from its seed.
// - A nested container overrides a few providers for one dialog and hands everything else to its
//   parent.

#include "common/async/notifier.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace app {

class ProviderContainer;
class ElementBase;
class Ref;

// The argument of a family member, compared and hashed by its own == and hash.
class ProviderArg {
public:
    virtual ~ProviderArg() = default;
    virtual size_t hash() const = 0;
    virtual bool equals(const ProviderArg& other) const = 0;
    virtual QString text() const = 0;
};

// Which state a provider reaches: its declaration (the family for a member) and its argument.
struct ProviderKey {
    const void* origin = nullptr;
    std::shared_ptr<const ProviderArg> arg;

    bool operator==(const ProviderKey& other) const {
        return origin == other.origin &&
               (arg == other.arg || (arg && other.arg && arg->equals(*other.arg)));
    }
};

struct ProviderKeyHash {
    size_t operator()(const ProviderKey& key) const {
        const size_t h = std::hash<const void*>()(key.origin);
        return key.arg ? h ^ (key.arg->hash() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)) : h;
    }
};

// What every provider object has: a name, a disposal flag and an element factory.
class ProviderBase {
public:
    ProviderBase(QString name, bool autoDispose)
        : m_name(std::move(name))
        , m_autoDispose(autoDispose) {}
    virtual ~ProviderBase() = default;

    const QString& name() const { return m_name; }
    bool autoDispose() const { return m_autoDispose; }
    virtual ProviderKey key() const { return {this, nullptr}; }
    // The name, and for a family member the argument in parentheses.
    virtual QString toString() const { return m_name; }
    virtual std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const = 0;

private:
    QString m_name;
    bool m_autoDispose;
};

// A replacement of one provider's build, given when a container is created.
class Override {
public:
    Override(ProviderKey key, std::shared_ptr<const void> build)
        : m_key(std::move(key))
        , m_build(std::move(build)) {}
    const ProviderKey& key() const { return m_key; }
    // A std::function<T(Ref&)> for the provider's state type T.
    const std::shared_ptr<const void>& build() const { return m_build; }

private:
    ProviderKey m_key;
    std::shared_ptr<const void> m_build;
};

// A listener registration; closing it (or destroying it) stops the calls.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ProviderSubscription(std::function<void()> close)
        : m_close(std::move(close)) {}
    ProviderSubscription(ProviderSubscription&& other) noexcept
        : m_close(std::exchange(other.m_close, {})) {}
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept {
        if (this != &other) {
            close();
            m_close = std::exchange(other.m_close, {});
        }
        return *this;
    }
    ~ProviderSubscription() { close(); }

    void close() {
        if (auto f = std::exchange(m_close, {})) {
            f();
        }
    }
    bool isOpen() const { return bool(m_close); }

private:
    std::function<void()> m_close;
};

// What a build selected of one of its dependencies (Ref::select).
class SelectionCheck {
public:
    explicit SelectionCheck(std::optional<size_t> part)
        : m_part(part) {}
    virtual ~SelectionCheck() = default;
    // True when the part selected at build time differs in the dependency's state now.
    virtual bool changed() = 0;
    // The part of the dependency's state it reads, when the build named one (Ref::selectPart).
    std::optional<size_t> part() const { return m_part; }

private:
    std::optional<size_t> m_part;
};

// A watch of one element (the dependent) on another (the dependency). The dependency keeps its
// watchers in a list of these, in the order they first watched, so that an edge that a rebuild
// keeps stays where it is and one that goes leaves in constant time. An edge whose only
// selection reads one named part is kept in the dependency's index of parts instead, and looked
// at only when a change touches that part or does not say which parts it touches.
struct DependencyEdge {
    ElementBase* dependent = nullptr;
    ElementBase* dependency = nullptr;
    DependencyEdge* previous = nullptr;
    DependencyEdge* next = nullptr;
    // What the build watches of the dependency: the whole state, or only what it selected.
    bool whole = false;
    std::vector<std::unique_ptr<SelectionCheck>> selections;
    // The part the edge is indexed under; none while it is in the list.
    std::optional<size_t> part;

    // Whether the dependency's change concerns the dependent.
    bool wantsRebuild() const;
    // The part to index the edge under after its build.
    std::optional<size_t> wantedPart() const {
        return !whole && selections.size() == 1 ? selections.front()->part() : std::nullopt;
    }
};

// The state of one provider in one container.
class ElementBase {
public:
    ElementBase(ProviderContainer& container, const ProviderBase& provider);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    ProviderContainer& container() const { return m_container; }
    const ProviderKey& key() const { return m_key; }
    const QString& debugName() const { return m_debugName; }
    bool autoDispose() const { return m_autoDispose; }
    bool isHeld() const { return m_dependentCount > 0 || m_listenerCount > 0; }
    bool isDisposed() const { return m_disposed; }

    // Builds the first value when there is none yet.
    void ensureBuilt();

protected:
    // Computes the state afresh (the build or the override) and stores it through the change
    // rules; the watches it makes are recorded anew.
    virtual void performBuild(Ref& ref) = 0;
    // Rethrows the last build's error, if it failed.
    void throwIfFailed() const;
    // Tells the container that the state changed: watchers are rebuilt in this wave, and with
    // notify the element's oldest untold change goes to its listeners in the wave's listener
    // phase (deliverNext). parts, when not empty, are the only parts of the state that changed.
    void didChange(bool notify, std::span<const size_t> parts = {});
    // Tells the listeners of the oldest untold change, or forgets it when the wave is dropped.
    virtual void deliverNext() = 0;
    virtual void dropNext() = 0;
    const Override* override() const { return m_override; }
    void addListenerCount(int delta);
    bool isBuilding() const { return m_building; }
    bool isBuilt() const { return m_built; }

private:
    friend class ProviderContainer;
    friend class Ref;

    void rebuild();
    // The edge of this build's watch of dependency, made or taken over from the last build.
    DependencyEdge& addDependency(ElementBase& dependency);
    // Unlinks the dependencies of the last build that this one did not watch again, and files
    // each edge under the part it reads.
    void settleDependencies();
    void unlink(DependencyEdge* edge);
    void detach(DependencyEdge* edge);
    void attach(DependencyEdge* edge);
    void consider(DependencyEdge* edge);
    void clearDependencies();
    void dispose();

    ProviderContainer& m_container;
    ProviderKey m_key;
    QString m_debugName;
    bool m_autoDispose;
    const Override* m_override = nullptr;
    // The edges of this element's watches, in the order of the last build. While a build runs,
    // the first m_reused are the ones it has watched again in the same order; once it departs
    // from that order the rest wait in m_previous to be taken over or unlinked.
    std::vector<DependencyEdge*> m_dependencies;
    std::vector<DependencyEdge*> m_previous;
    size_t m_reused = 0;
    size_t m_previousHint = 0;
    bool m_diverged = false;
    // The build (process-wide number) that last watched this element: one edge per build.
    uint64_t m_watchedInBuild = 0;
    uint64_t m_buildNumber = 0;
    DependencyEdge* m_firstDependent = nullptr;
    DependencyEdge* m_lastDependent = nullptr;
    std::unordered_map<size_t, std::vector<DependencyEdge*>> m_partDependents;
    size_t m_dependentCount = 0;
    std::vector<std::function<void()>> m_onDispose;
    std::vector<ProviderSubscription> m_ownSubscriptions; // listens made while building
    int m_listenerCount = 0;
    size_t m_buildCount = 0;
    int m_depth = 0;
    int m_dirtyDepth = 0;
    bool m_built = false;
    bool m_building = false;
    bool m_dirty = false;
    bool m_disposed = false;
    std::exception_ptr m_error;
};

class ProviderContainer {
public:
    // overrides: the providers whose build is replaced in this container; parent: the
    // container that holds every other provider (a dialog's scope).
    explicit ProviderContainer(std::vector<Override> overrides = {},
                               ProviderContainer* parent = nullptr);
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The current state of p, built when needed; no subscription. The reference stays valid
    // until p's state next changes.
    template <class P>
    const typename P::State& read(const P& p) {
        return p.typedElement(*this).value();
    }

    // Calls listener(previous, next) after each change of p's state, until the subscription
    // closes. The listener holds p (an auto-dispose p stays alive while it is open).
    template <class P>
    [[nodiscard]] ProviderSubscription
    listen(const P& p,
           std::function<void(const typename P::State& previous, const typename P::State& next)>
               listener) {
        return p.typedElement(*this).addListener(std::move(listener));
    }

    // The notifier of a notifier provider, to call its operations.
    template <class P>
    auto notifier(const P& p) {
        return p.typedElement(*this).notifier();
    }

    // The answer of an asynchronous provider's newest computation (async_provider.h); p is held
    // until it answers.
    template <class P>
    auto future(const P& p) {
        return p.typedElement(*this).future();
    }

    // True when p has a live element in this container (or, when not overridden here, in the
    // parent).
    bool exists(const ProviderBase& p) const;

    // The element of p: this container's when it overrides p or has no parent, else the
    // parent's.
    ElementBase& element(const ProviderBase& p);

    // Drops the auto-dispose elements that nothing holds now, without waiting for the event loop.
    void disposeUnheld();

    // How many times p's state has been computed since its element was made; 0 without one. A
    // count of rebuilds, for checking that a change reaches only what depends on it.
    size_t buildCount(const ProviderBase& p) const;

private:
    friend class ElementBase;
    friend class Ref;

    const Override* findOverride(const ProviderKey& key) const;
    ProviderContainer& root();
    void markDirty(ElementBase& element);
    ElementBase* takeDirty();
    void queueNotification(ElementBase& element);
    void flush();
    void dropPendingNotifications();
    void scheduleDisposal(ElementBase& element);
    void forget(ElementBase& element);

    // Elements to rebuild in this wave, by depth; each depth in the order they were marked.
    struct DirtyDepth {
        std::vector<ElementBase*> elements;
        size_t next = 0;
    };

    ProviderContainer* m_parent;
    std::vector<Override> m_overrides;
    std::unordered_map<ProviderKey, const Override*, ProviderKeyHash> m_overrideIndex;
    std::unordered_map<ProviderKey, std::unique_ptr<ElementBase>, ProviderKeyHash> m_elements;
    std::vector<DirtyDepth> m_dirty;
    size_t m_shallowestDirty = 0;
    // One entry per change to tell, in the order of the changes.
    std::vector<ElementBase*> m_pendingNotifications;
    size_t m_nextNotification = 0;
    std::vector<ProviderKey> m_disposalCandidates;
    bool m_flushing = false;
    bool m_disposalScheduled = false;
    bool m_destroying = false;
    std::unique_ptr<QObject> m_context; // dies with the container, cancelling scheduled work
};

// What a build sees: the container, with dependencies recorded for the element being built.
class Ref {
public:
    Ref(ProviderContainer& container, ElementBase& element)
        : m_container(container)
        , m_element(element) {}

    // Reads p and rebuilds this provider when p changes.
    template <class P>
    const typename P::State& watch(const P& p) {
        auto& element = p.typedElement(m_container);
        m_element.addDependency(element).whole = true;
        return element.value();
    }

    // What fn selects of p's state; this provider is rebuilt only when that selection changes
    // (by ==), not on other changes of p. fn is kept and called again after each change of p, so
    // it captures by value.
    template <class P, class Fn>
    auto select(const P& p, Fn fn) {
        return selectIn(p, std::nullopt, std::move(fn));
    }

    // The same for a selection that reads only the named part of p's state (a key of a map, as
    // p's notifier names it when it changes that part): changes that say they touch other parts
    // are not even looked at.
    template <class P, class Fn>
    auto selectPart(const P& p, size_t part, Fn fn) {
        return selectIn(p, part, std::move(fn));
    }

    template <class P>
    const typename P::State& read(const P& p) {
        return m_container.read(p);
    }

    // A listen that ends when this provider rebuilds or goes.
    template <class P>
    void
    listen(const P& p,
           std::function<void(const typename P::State& previous, const typename P::State& next)>
               listener) {
        m_element.m_ownSubscriptions.push_back(m_container.listen(p, std::move(listener)));
    }

    template <class P>
    auto notifier(const P& p) {
        return m_container.notifier(p);
    }

    // Runs when this provider rebuilds or is dropped.
    void onDispose(std::function<void()> callback) {
        m_element.m_onDispose.push_back(std::move(callback));
    }

    ProviderContainer& container() const { return m_container; }

private:
    template <class E, class Fn, class Selected>
    class Selection final : public SelectionCheck {
    public:
        Selection(std::optional<size_t> part, E& element, Fn fn, Selected selected)
            : SelectionCheck(part)
            , m_element(element)
            , m_fn(std::move(fn))
            , m_selected(std::move(selected)) {}
        bool changed() override { return !(m_fn(m_element.value()) == m_selected); }

    private:
        E& m_element;
        Fn m_fn;
        Selected m_selected;
    };

    template <class P, class Fn>
    auto selectIn(const P& p, std::optional<size_t> part, Fn fn) {
        auto& element = p.typedElement(m_container);
        DependencyEdge& edge = m_element.addDependency(element);
        using Element = std::decay_t<decltype(element)>;
        using Selected = std::decay_t<std::invoke_result_t<Fn&, const typename P::State&>>;
        Selected selected = fn(element.value());
        edge.selections.push_back(std::make_unique<Selection<Element, Fn, Selected>>(
            part, element, std::move(fn), selected));
        return selected;
    }

    ProviderContainer& m_container;
    ElementBase& m_element;
};

} // namespace app
