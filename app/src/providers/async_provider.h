#pragma once

// Asynchronous functional providers and families: a build that watches what it needs at once and
// then hands back a task; the state is loading, data or error.
//
// - While a new computation runs, the state is loading and keeps the last data, and so does an
//   error: readers that only use the data go on with the last good value.
// - Only the newest computation's answer is taken: an older one that answers late is dropped.
// - container.future(p) awaits the answer of the newest computation and holds p meanwhile, so an
//   auto-dispose provider that nothing else watches stays alive until it answers.

#include "common/async/completer.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QTimer>

namespace app {

template <class T>
class AsyncFunctionElement final : public TypedElement<AsyncValue<T>> {
public:
    using State = AsyncValue<T>;
    using Result = QCoro::Task<T>;
    using Build = std::function<QCoro::Task<T>(Ref&)>;

    AsyncFunctionElement(ProviderContainer& c, const ProviderBase& p, Build build)
        : TypedElement<State>(c, p)
        , m_build(std::move(build)) {}

    ~AsyncFunctionElement() override {
        m_shared->element = nullptr;
        if (!m_shared->pending.isCompleted()) {
            // Told after the element has gone, so that the waiter's hold closes on nothing.
            QTimer::singleShot(0, [pending = m_shared->pending]() mutable {
                pending.completeError(std::make_exception_ptr(
                    StateError(QStringLiteral("The provider was dropped before it answered"))));
            });
        }
    }

    // The newest computation's data, or its error; p is held until then.
    QCoro::Task<T> future() {
        this->ensureBuilt();
        ProviderSubscription hold = this->addListener([](const State&, const State&) {});
        return awaitAnswer(std::move(hold), m_shared->pending);
    }

protected:
    void performBuild(Ref& ref) override {
        Shared& shared = *m_shared;
        const uint64_t generation = ++shared.generation;
        if (shared.pending.isCompleted()) {
            shared.pending = Completer<T>();
        }
        if (const auto* build = this->overrideBuild()) {
            settle(generation, (*build)(ref));
            return;
        }
        shared.building = true;
        shared.answeredInBuild.reset();
        try {
            run(m_build(ref), m_shared, generation);
        } catch (...) {
            // The synchronous part of the build failed: an error like any other.
            shared.answeredInBuild = State::withError(std::current_exception());
        }
        shared.building = false;
        if (shared.answeredInBuild) {
            settle(generation, std::move(*std::exchange(shared.answeredInBuild, std::nullopt)));
            return;
        }
        State loading;
        loading.data = lastData();
        this->setValue(std::move(loading));
    }

private:
    struct Shared {
        AsyncFunctionElement* element = nullptr;
        uint64_t generation = 0;
        bool building = false;
        std::optional<State> answeredInBuild;
        Completer<T> pending;
    };

    static QCoro::Task<T> awaitAnswer(ProviderSubscription hold, Completer<T> pending) {
        std::optional<T> answer;
        std::exception_ptr error;
        try {
            answer.emplace(co_await pending);
        } catch (...) {
            error = std::current_exception();
        }
        hold.close(); // at once, not when the caller drops this task
        if (error) {
            std::rethrow_exception(error);
        }
        co_return std::move(*answer);
    }

    static QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<Shared> shared,
                                 uint64_t generation) {
        State answer;
        try {
            answer = State::withData(co_await std::move(task));
        } catch (...) {
            answer = State::withError(std::current_exception());
        }
        if (shared->generation != generation) {
            co_return; // a newer computation owns the state
        }
        if (shared->building) {
            shared->answeredInBuild = std::move(answer);
        } else if (shared->element) {
            shared->element->settle(generation, std::move(answer));
        }
    }

    std::optional<T> lastData() { return this->hasValue() ? this->value().data : std::nullopt; }

    void settle(uint64_t generation, State answer) {
        if (answer.status == State::Status::error && !answer.data) {
            answer.data = lastData();
        }
        const State told = answer;
        this->setValue(std::move(answer));
        if (told.status == State::Status::loading) {
            return;
        }
        if (!this->isBuilding()) {
            answerWaiters(*m_shared, generation, told);
            return;
        }
        // Answered within the build: the waiters resume after this wave.
        QTimer::singleShot(0, [weak = std::weak_ptr<Shared>(m_shared), generation, told] {
            if (const auto shared = weak.lock()) {
                answerWaiters(*shared, generation, told);
            }
        });
    }

    static void answerWaiters(Shared& shared, uint64_t generation, const State& answer) {
        if (shared.generation != generation || shared.pending.isCompleted()) {
            return; // a newer computation answers them
        }
        // Copied first: a waiter may rebuild this provider while it resumes.
        Completer<T> pending = shared.pending;
        if (answer.status == State::Status::error) {
            pending.completeError(answer.error);
        } else {
            pending.complete(*answer.data);
        }
    }

    Build m_build;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>(Shared{this});
};

// Providers and families computed asynchronously from others.
template <class T>
using AsyncProvider = ComputedProvider<AsyncFunctionElement<T>>;
template <class T, class Arg>
using AsyncProviderFamilyMember = ComputedFamilyMember<AsyncFunctionElement<T>, Arg>;
template <class T, class Arg>
using AsyncProviderFamily = ComputedFamily<AsyncFunctionElement<T>, Arg>;

} // namespace app
