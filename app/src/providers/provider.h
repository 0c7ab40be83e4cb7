#pragma once

// Typed providers on the container: notifier providers and families (state changed by the
// notifier's own operations) and functional providers and families (state computed from other
// providers).

#include "common/base/errors.h"
#include "common/data/json.h"
#include "providers/container.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <type_traits>

namespace app {

namespace detail {

template <class A>
size_t hashArg(const A& a) {
    if constexpr (std::is_enum_v<A>) {
        return std::hash<std::underlying_type_t<A>>()(std::underlying_type_t<A>(a));
    } else if constexpr (requires { qHash(a); }) {
        return size_t(qHash(a));
    } else if constexpr (requires { a.hash(); }) {
        return a.hash();
    } else {
        return std::hash<A>()(a);
    }
}

template <class A>
QString argText(const A& a) {
    if constexpr (WireEnum<A>) {
        return enumDebugText(a);
    } else if constexpr (std::is_same_v<A, QString>) {
        return a;
    } else if constexpr (std::is_arithmetic_v<A>) {
        return QString::number(a);
    } else if constexpr (requires { a.has_value(); }) {
        return a ? argText(*a) : QStringLiteral("null");
    } else if constexpr (requires { a.debugText(); }) {
        return a.debugText();
    } else {
        return QStringLiteral("?");
    }
}

template <class A>
class TypedArg final : public ProviderArg {
public:
    explicit TypedArg(A value)
        : m_value(std::move(value)) {}
    const A& value() const { return m_value; }
    size_t hash() const override {
        if constexpr (requires { m_value.has_value(); }) {
            return m_value ? hashArg(*m_value) : 0;
        } else {
            return hashArg(m_value);
        }
    }
    bool equals(const ProviderArg& other) const override {
        const auto* o = dynamic_cast<const TypedArg*>(&other);
        return o && o->m_value == m_value;
    }
    QString text() const override { return argText(m_value); }

private:
    A m_value;
};

} // namespace detail

// An element that holds a value of type T and calls T's listeners.
template <class T>
class TypedElement : public ElementBase {
public:
    using ElementBase::ElementBase;
    using Listener = std::function<void(const T&, const T&)>;

    const T& value() {
        ensureBuilt();
        throwIfFailed();
        return *m_value;
    }
    bool hasValue() const { return m_value != nullptr; }

    ProviderSubscription addListener(Listener listener) {
        ensureBuilt();
        const uint64_t id = ++m_lastListenerId;
        m_listeners.push_back({id, std::make_unique<Listener>(std::move(listener))});
        addListenerCount(1);
        // The subscription may outlive the element (a dialog's scope closed first).
        std::weak_ptr<bool> alive = m_alive;
        return ProviderSubscription([this, id, alive] {
            if (!alive.expired()) {
                removeListener(id);
            }
        });
    }

    // Stores next; watchers and listeners hear of it only when shouldNotify(current, next).
    // parts, when not empty, name the only parts of the state that changed (Ref::selectPart).
    void setValue(T next, std::span<const size_t> parts = {}) {
        if (!m_value) {
            m_value = std::make_shared<T>(std::move(next));
            return;
        }
        if (!shouldNotify(*m_value, next)) {
            // Kept, silently: a state may differ in ways its watchers do not care about.
            assign(std::move(next));
            return;
        }
        if (m_listeners.empty() || !isBuilt()) {
            assign(std::move(next));
            didChange(false, parts);
            return;
        }
        // The value before the change is kept for its listeners; the value after it is the
        // next change's previous one, or the current value.
        m_pending.push_back(std::move(m_value));
        m_value = std::make_shared<T>(std::move(next));
        didChange(true, parts);
    }

    // Changes the value with fn(T&), which returns whether it changed anything. In place when
    // nothing keeps the value as it was (no listener, no untold change), else on a copy that is
    // then stored as setValue does.
    template <class Fn>
    void modifyValue(Fn&& fn, std::span<const size_t> parts = {}) {
        value();
        if (m_listeners.empty() && m_pending.empty() && m_value.use_count() == 1 && isBuilt()) {
            if (fn(*m_value)) {
                didChange(false, parts);
            }
            return;
        }
        T copy = *m_value;
        if (fn(copy)) {
            setValue(std::move(copy), parts);
        }
    }

protected:
    virtual bool shouldNotify(const T& previous, const T& next) const {
        return updateShouldNotify(previous, next);
    }
    // The override's build for this element, if any.
    const std::function<T(Ref&)>* overrideBuild() const {
        return override() ? static_cast<const std::function<T(Ref&)>*>(override()->build().get())
                          : nullptr;
    }

    void deliverNext() override {
        const std::shared_ptr<const T> previous = std::move(m_pending[m_pendingHead++]);
        const std::shared_ptr<const T> next =
            m_pendingHead < m_pending.size() ? m_pending[m_pendingHead] : m_value;
        if (m_pendingHead == m_pending.size()) {
            m_pending.clear();
            m_pendingHead = 0;
        }
        // Listeners may close themselves or others, or open new ones, while they are called:
        // closed ones are skipped and kept alive until the round is over; new ones hear the
        // next change.
        struct Round {
            TypedElement& e;
            explicit Round(TypedElement& element)
                : e(element) {
                ++e.m_delivering;
            }
            ~Round() {
                if (--e.m_delivering == 0 && !e.m_closedDuringRound.empty()) {
                    std::erase_if(e.m_listeners, [](const Entry& l) { return !l.call; });
                    e.m_closedDuringRound.clear();
                }
            }
        } round(*this);
        for (size_t i = 0, n = m_listeners.size(); i < n; ++i) {
            if (Listener* call = m_listeners[i].call.get()) {
                (*call)(*previous, *next);
            }
        }
    }

    void dropNext() override {
        m_pending[m_pendingHead++].reset();
        if (m_pendingHead == m_pending.size()) {
            m_pending.clear();
            m_pendingHead = 0;
        }
    }

private:
    struct Entry {
        uint64_t id;
        std::unique_ptr<Listener> call;
    };

    // Replaces the value, in place when nobody holds on to it.
    void assign(T&& next) {
        if (m_value.use_count() == 1) {
            *m_value = std::move(next);
        } else {
            m_value = std::make_shared<T>(std::move(next));
        }
    }

    void removeListener(uint64_t id) {
        const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const Entry& l) { return l.id == id && l.call; });
        if (it == m_listeners.end()) {
            return;
        }
        if (m_delivering > 0) {
            m_closedDuringRound.push_back(std::move(it->call));
        } else {
            m_listeners.erase(it);
        }
        addListenerCount(-1);
    }

    std::shared_ptr<T> m_value;
    std::vector<std::shared_ptr<T>> m_pending; // the values before each untold change
    size_t m_pendingHead = 0;
    std::vector<Entry> m_listeners;
    std::vector<std::unique_ptr<Listener>> m_closedDuringRound;
    int m_delivering = 0;
    uint64_t m_lastListenerId = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <class T>
class NotifierElementBase;

// The base of notifier classes: the state and the change-only ways to replace it. Its build
// gives the first value (and the value after a rebuild, when it watches other providers).
template <class T>
class Notifier {
public:
    using State = T;
    virtual ~Notifier() = default;

    // The current state.
    const T& state() const {
        if (!m_element) {
            throw StateError(QStringLiteral("The notifier's provider has been dropped"));
        }
        return m_element->value();
    }
    // Replaces the state; watchers and listeners hear of it only when it differs.
    void setState(T next) {
        if (m_element && !m_element->isDisposed()) {
            m_element->setValue(std::move(next));
        }
    }
    // Changes the state in place: fn(T&) returns whether it changed anything, and watchers and
    // listeners hear of it only then. parts name the only parts of the state the change touched,
    // so that selections of other parts (Ref::selectPart) are not looked at; none: any part.
    template <class Fn>
    void modify(Fn&& fn, std::initializer_list<size_t> parts = {}) {
        if (m_element && !m_element->isDisposed()) {
            m_element->modifyValue(std::forward<Fn>(fn), std::span(parts.begin(), parts.size()));
        }
    }
    // modify for a change whose parts are only known at run time (a batch of entries).
    template <class Fn>
    void modifyParts(Fn&& fn, std::span<const size_t> parts) {
        if (m_element && !m_element->isDisposed()) {
            m_element->modifyValue(std::forward<Fn>(fn), parts);
        }
    }
    // Sets fn(state) unless it equals the state.
    template <class Fn>
    void update(Fn&& fn) {
        T next = std::forward<Fn>(fn)(state());
        if (!updateShouldNotify(state(), next)) {
            return;
        }
        setState(std::move(next));
    }
    // False once the provider has been dropped; operations then change nothing.
    bool mounted() const { return m_element && !m_element->isDisposed(); }
    // False before the first build has stored a value.
    bool hasState() const { return m_element && m_element->hasValue(); }

    // True when listeners are to hear of the change; value equality by default.
    virtual bool updateShouldNotify(const T& previous, const T& next) const {
        return app::updateShouldNotify(previous, next);
    }

protected:
    virtual T build(Ref& ref) = 0;
    // Runs before every build, also when an override replaces the build: where a notifier
    // takes what its operations need (a clock, a database).
    virtual void setUp(Ref&) {}
    ProviderContainer& container() const { return m_element->container(); }

private:
    friend class NotifierElementBase<T>;
    NotifierElementBase<T>* m_element = nullptr;
};

// A notifier of a family member, which knows its argument.
template <class T, class Arg>
class FamilyNotifier : public Notifier<T> {
public:
    const Arg& arg() const { return m_arg; }

private:
    template <class N, class A>
    friend class NotifierFamilyElement;
    Arg m_arg{};
};

template <class T>
class NotifierElementBase : public TypedElement<T> {
public:
    using TypedElement<T>::TypedElement;

protected:
    void attach(Notifier<T>& n) { n.m_element = this; }
    void detach(Notifier<T>& n) { n.m_element = nullptr; }
    T runBuild(Notifier<T>& n, Ref& ref) { return n.build(ref); }
    void runSetUp(Notifier<T>& n, Ref& ref) { n.setUp(ref); }
    bool shouldNotify(const T& previous, const T& next) const override {
        return m_notifierRef ? m_notifierRef->updateShouldNotify(previous, next)
                             : updateShouldNotify(previous, next);
    }
    Notifier<T>* m_notifierRef = nullptr;
};

template <class N>
class NotifierElement : public NotifierElementBase<typename N::State> {
    using T = typename N::State;

public:
    NotifierElement(ProviderContainer& container, const ProviderBase& provider)
        : NotifierElementBase<T>(container, provider) {}
    ~NotifierElement() override {
        if (m_notifier) {
            this->detach(*m_notifier);
        }
    }

    std::shared_ptr<N> notifier() {
        this->value();
        return m_notifier;
    }

protected:
    virtual void prepare(N&) {}
    void performBuild(Ref& ref) override {
        if (!m_notifier) {
            m_notifier = std::make_shared<N>();
            this->attach(*m_notifier);
            this->m_notifierRef = m_notifier.get();
            prepare(*m_notifier);
        }
        this->runSetUp(*m_notifier, ref);
        if (const auto* build = this->overrideBuild()) {
            this->setValue((*build)(ref));
        } else {
            this->setValue(this->runBuild(*m_notifier, ref));
        }
    }

private:
    std::shared_ptr<N> m_notifier;
};

template <class N, class Arg>
class NotifierFamilyElement final : public NotifierElement<N> {
public:
    NotifierFamilyElement(ProviderContainer& container, const ProviderBase& provider, Arg arg)
        : NotifierElement<N>(container, provider)
        , m_arg(std::move(arg)) {}

protected:
    void prepare(N& n) override { n.m_arg = m_arg; }

private:
    Arg m_arg;
};

// A provider whose state a notifier class N holds and changes.
template <class N>
class NotifierProvider final : public ProviderBase {
public:
    using State = typename N::State;
    using Notifier = N;

    explicit NotifierProvider(QString name, bool autoDispose = false)
        : ProviderBase(std::move(name), autoDispose) {}

    NotifierElement<N>& typedElement(ProviderContainer& c) const {
        return static_cast<NotifierElement<N>&>(c.element(*this));
    }
    std::unique_ptr<ElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<NotifierElement<N>>(c, *this);
    }
    // Replaces the build with one that gives seed.
    Override overrideWithValue(State seed) const {
        return overrideWith([seed](Ref&) { return seed; });
    }
    Override overrideWith(std::function<State(Ref&)> build) const {
        return {key(), std::make_shared<const std::function<State(Ref&)>>(std::move(build))};
    }
};

// One member of a notifier family: the family and an argument.
template <class N, class Arg>
class NotifierFamilyMember final : public ProviderBase {
public:
    using State = typename N::State;
    using Notifier = N;

    NotifierFamilyMember(const void* family, const QString& name, bool autoDispose, Arg arg)
        : ProviderBase(name, autoDispose)
        , m_family(family)
        , m_arg(std::make_shared<detail::TypedArg<Arg>>(std::move(arg))) {}

    const Arg& argument() const { return m_arg->value(); }
    ProviderKey key() const override { return {m_family, m_arg}; }
    QString toString() const override {
        return name() + QLatin1Char('(') + m_arg->text() + QLatin1Char(')');
    }
    NotifierElement<N>& typedElement(ProviderContainer& c) const {
        return static_cast<NotifierElement<N>&>(c.element(*this));
    }
    std::unique_ptr<ElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<NotifierFamilyElement<N, Arg>>(c, *this, m_arg->value());
    }
    Override overrideWithValue(State seed) const {
        return {key(),
                std::make_shared<const std::function<State(Ref&)>>([seed](Ref&) { return seed; })};
    }
    bool operator==(const NotifierFamilyMember& other) const { return key() == other.key(); }
    size_t hash() const { return m_arg->hash(); }

private:
    const void* m_family;
    std::shared_ptr<const detail::TypedArg<Arg>> m_arg;
};

// A family of notifier providers: one state per argument, equal arguments sharing one.
template <class N, class Arg>
class NotifierFamily {
public:
    using Member = NotifierFamilyMember<N, Arg>;

    explicit NotifierFamily(QString name, bool autoDispose = false)
        : m_name(std::move(name))
        , m_autoDispose(autoDispose) {}

    Member operator()(Arg arg) const { return Member(this, m_name, m_autoDispose, std::move(arg)); }
    const QString& name() const { return m_name; }
    QString toString() const { return m_name; }
    bool autoDispose() const { return m_autoDispose; }

private:
    QString m_name;
    bool m_autoDispose;
};

template <class T>
class FunctionElement final : public TypedElement<T> {
public:
    using State = T;
    using Result = T;
    using Build = std::function<T(Ref&)>;

    FunctionElement(ProviderContainer& c, const ProviderBase& p, Build build)
        : TypedElement<T>(c, p)
        , m_build(std::move(build)) {}

protected:
    void performBuild(Ref& ref) override {
        if (const auto* build = this->overrideBuild()) {
            this->setValue((*build)(ref));
        } else {
            this->setValue(m_build(ref));
        }
    }
    // A computed value is compared by content: an equal text or list computed anew is no change.
    bool shouldNotify(const T& previous, const T& next) const override {
        if constexpr (std::equality_comparable<T>) {
            return !(previous == next);
        } else {
            return updateShouldNotify(previous, next);
        }
    }

private:
    Build m_build;
};

// The override of a computed provider's build: a function of Ref& giving the whole state.
template <class State>
Override computedOverride(ProviderKey key, std::function<State(Ref&)> build) {
    return {std::move(key), std::make_shared<const std::function<State(Ref&)>>(std::move(build))};
}

// A provider computed from others by an element E (FunctionElement, or the asynchronous one):
// rebuilt after any provider it watches changes.
template <class E>
class ComputedProvider final : public ProviderBase {
public:
    using State = typename E::State;

    ComputedProvider(QString name, typename E::Build build, bool autoDispose = false)
        : ProviderBase(std::move(name), autoDispose)
        , m_build(std::move(build)) {}

    E& typedElement(ProviderContainer& c) const { return static_cast<E&>(c.element(*this)); }
    std::unique_ptr<ElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<E>(c, *this, m_build);
    }
    Override overrideWithValue(State seed) const {
        return overrideWith([seed](Ref&) { return seed; });
    }
    // Replaces the build by a synchronous one of the whole state.
    Override overrideWith(std::function<State(Ref&)> build) const {
        return computedOverride<State>(key(), std::move(build));
    }

private:
    typename E::Build m_build;
};

template <class E, class Arg>
class ComputedFamilyMember final : public ProviderBase {
public:
    using State = typename E::State;
    using Build = std::function<typename E::Result(Ref&, const Arg&)>;

    ComputedFamilyMember(const void* family, const QString& name, bool autoDispose, Arg arg,
                         const Build* build)
        : ProviderBase(name, autoDispose)
        , m_family(family)
        , m_arg(std::make_shared<detail::TypedArg<Arg>>(std::move(arg)))
        , m_build(build) {}

    const Arg& argument() const { return m_arg->value(); }
    ProviderKey key() const override { return {m_family, m_arg}; }
    QString toString() const override {
        return name() + QLatin1Char('(') + m_arg->text() + QLatin1Char(')');
    }
    E& typedElement(ProviderContainer& c) const { return static_cast<E&>(c.element(*this)); }
    std::unique_ptr<ElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<E>(c, *this, [build = *m_build, arg = m_arg->value()](Ref& ref) {
            return build(ref, arg);
        });
    }
    Override overrideWithValue(State seed) const {
        return overrideWith([seed](Ref&) { return seed; });
    }
    Override overrideWith(std::function<State(Ref&)> build) const {
        return computedOverride<State>(key(), std::move(build));
    }

private:
    const void* m_family;
    std::shared_ptr<const detail::TypedArg<Arg>> m_arg;
    const Build* m_build;
};

// A family of computed providers: one state per argument, equal arguments sharing one.
template <class E, class Arg>
class ComputedFamily {
public:
    using Member = ComputedFamilyMember<E, Arg>;

    ComputedFamily(QString name, typename Member::Build build, bool autoDispose = false)
        : m_name(std::move(name))
        , m_build(std::move(build))
        , m_autoDispose(autoDispose) {}

    Member operator()(Arg arg) const {
        return Member(this, m_name, m_autoDispose, std::move(arg), &m_build);
    }
    const QString& name() const { return m_name; }
    QString toString() const { return m_name; }

private:
    QString m_name;
    typename Member::Build m_build;
    bool m_autoDispose;
};

template <class T>
using Provider = ComputedProvider<FunctionElement<T>>;
template <class T, class Arg>
using ProviderFamilyMember = ComputedFamilyMember<FunctionElement<T>, Arg>;
template <class T, class Arg>
using ProviderFamily = ComputedFamily<FunctionElement<T>, Arg>;

} // namespace app
