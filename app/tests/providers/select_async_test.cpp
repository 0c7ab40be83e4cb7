// Watching through a selection, content equality of computed values, and asynchronous providers:
// late answers, the last data kept while loading or after an error, and awaiting the answer.

#include "common/async/completer.h"
#include "providers/async_provider.h"
#include "providers_test_support.h"
#include "support/async.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace app {
namespace {

using test::turnEventLoop;

// Tests drive small providers through a ProviderContainer and compare build counts and listener
// calls with what a state change should cause. Notifiers hold the source state: a pair, a number,
// and a table that says which key it touched. Computed providers take from that state with
// ref.watch, ref.select or ref.selectPart, and rebuild when what they took differs. The
// asynchronous tests keep one completer per computation, so the test itself decides the order in
// which answers arrive. Every test makes its own container, so the shared provider constants carry
// no state from one test to the next.
struct Pair {
    int a = 0;
    int b = 0;
    // Equality by content is what makes a second {7, 6} count as no change; the last step of the
    // first test depends on it.
    bool operator==(const Pair&) const = default;
};

class PairNotifier final : public Notifier<Pair> {
protected:
    Pair build(Ref&) override { return {}; }
};

class Input final : public Notifier<int> {
protected:
    // The start value is 1, so a test must set another number, such as 2, to cause a
    // recomputation.
    int build(Ref&) override { return 1; }
};

const NotifierProvider<PairNotifier> pairProvider("pairProvider");
const NotifierProvider<Input> inputProvider("inputProvider");

void setPair(ProviderContainer& c, int a, int b) {
    c.notifier(pairProvider)->setState({a, b});
}

TEST(Select, RebuildsOnlyWhenTheSelectedPartChanges) {
    const Provider<int> onlyA("onlyA", [](Ref& ref) {
        return ref.select(pairProvider, [](const Pair& p) { return p.a; });
    });
    // Both parts selected, and one provider that selects a part and watches the whole.
    const Provider<int> both("both", [](Ref& ref) {
        return ref.select(pairProvider, [](const Pair& p) { return p.a; }) +
               ref.select(pairProvider, [](const Pair& p) { return p.b; });
    });
    const Provider<int> whole("whole", [](Ref& ref) {
        // The result is dropped on purpose: a selection of a must not narrow the watch of the
        // whole below, so a change of b alone still rebuilds.
        ref.select(pairProvider, [](const Pair& p) { return p.a; });
        return ref.watch(pairProvider).b;
    });
    ProviderContainer c;
    int heard = 0;
    auto subs = std::vector<ProviderSubscription>{};
    // Listening builds the provider, so its build count is already 1 before the first step.
    subs.push_back(c.listen(onlyA, [&](const int&, const int&) { ++heard; }));
    subs.push_back(c.listen(both, [](const int&, const int&) {}));
    subs.push_back(c.listen(whole, [](const int&, const int&) {}));

    // The counts are running totals that include the first build, not the builds caused by the one
    // step.
    struct Step {
        int a, b;
        size_t onlyA, both, whole;
    };
    const Step steps[] = {
        {0, 5, 1, 2, 2}, // b only
        {0, 6, 1, 3, 3}, // b again: the selection of a was made again by no rebuild
        {7, 6, 2, 4, 4}, // a
        {7, 6, 2, 4, 4}, // equal state: nothing
    };
    for (const Step& step : steps) {
        setPair(c, step.a, step.b);
        EXPECT_EQ(c.buildCount(onlyA), step.onlyA) << step.a << "," << step.b;
        EXPECT_EQ(c.buildCount(both), step.both) << step.a << "," << step.b;
        EXPECT_EQ(c.buildCount(whole), step.whole) << step.a << "," << step.b;
    }
    // The selected a moved once, from 0 to 7; the two steps that changed b never reached this
    // listener.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(c.read(onlyA), 7);
    EXPECT_EQ(c.read(both), 13);
}

TEST(Select, CapturedArgumentsAreUsedOnLaterChanges) {
    // A family member selects by its own argument: another member's part is not its business.
    const ProviderFamily<int, bool> part("part", [](Ref& ref, const bool& first) {
        // The argument is captured by value because the selection runs again on later changes,
        // after the build that received the reference has returned.
        return ref.select(pairProvider, [first](const Pair& p) { return first ? p.a : p.b; });
    });
    ProviderContainer c;
    auto s1 = c.listen(part(true), [](const int&, const int&) {});
    auto s2 = c.listen(part(false), [](const int&, const int&) {});
    setPair(c, 1, 0);
    setPair(c, 1, 2);
    setPair(c, 3, 2);
    // First build, then a going 0 to 1 and 1 to 3, makes three. The other member has its first
    // build and b going 0 to 2, which makes two.
    EXPECT_EQ(c.buildCount(part(true)), 3u);
    EXPECT_EQ(c.buildCount(part(false)), 2u);
    EXPECT_EQ(c.read(part(true)), 3);
    EXPECT_EQ(c.read(part(false)), 2);
}

TEST(Select, ComputedTextsAndListsCompareByContent) {
    // A text computed anew is another QString object with the same content: no change to tell.
    const Provider<QString> text(
        "text", [](Ref& ref) { return QStringLiteral("item %1").arg(ref.watch(pairProvider).a); });
    const Provider<QStringList> list(
        "list", [](Ref& ref) { return QStringList{QString::number(ref.watch(pairProvider).a)}; });
    ProviderContainer c;
    int texts = 0;
    int lists = 0;
    auto s1 = c.listen(text, [&](const QString&, const QString&) { ++texts; });
    auto s2 = c.listen(list, [&](const QStringList&, const QStringList&) { ++lists; });
    // Only b changes, but both providers watch the whole pair and so compute again; "item 0"
    // equals the former "item 0" and the listeners stay quiet.
    setPair(c, 0, 1);
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(lists, 0);
    setPair(c, 2, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(lists, 1);
}

// A map whose changes name the key they touch.
using Table = std::map<int, int>;
class TableNotifier final : public Notifier<Table> {
public:
    void put(int key, int value) {
        // The callback edits the table in place and returns whether anything changed; false means
        // that nobody is told. The second argument names the touched parts and must use the same
        // number that readers pass to selectPart.
        modify(
            [&](Table& table) {
                const auto it = table.find(key);
                if (it != table.end() && it->second == value) {
                    return false;
                }
                table[key] = value;
                return true;
            },
            {size_t(key)});
    }

protected:
    Table build(Ref&) override { return {}; }
};
const NotifierProvider<TableNotifier> tableProvider("tableProvider");

TEST(SelectPart, OnlyTheSelectionsOfTheTouchedPartAreLookedAt) {
    int looks = 0;
    const ProviderFamily<int, int> cell("cell", [&looks](Ref& ref, const int& key) {
        return ref.selectPart(tableProvider, size_t(key), [key, &looks](const Table& t) {
            ++looks;
            const auto it = t.find(key);
            // An absent key reads as -1, so all hundred cells start equal to -1 and a first put
            // shows up as a change.
            return it == t.end() ? -1 : it->second;
        });
    });
    ProviderContainer c;
    std::vector<ProviderSubscription> subs;
    std::vector<int> told(100);
    for (int key = 0; key < 100; ++key) {
        subs.push_back(c.listen(cell(key), [&told, key](const int&, const int&) { ++told[key]; }));
    }
    auto table = c.notifier(tableProvider);
    // The hundred first builds ran the selection too, so the count starts afresh here.
    looks = 0;
    table->put(7, 70);
    EXPECT_EQ(looks, 2) << "the check of cell 7 and its rebuild";
    EXPECT_EQ(c.read(cell(7)), 70);
    EXPECT_EQ(told[7], 1);
    table->put(7, 70);
    EXPECT_EQ(looks, 2) << "an equal value is no change";

    // A change that does not say what it touched: every selection is looked at, the changed
    // ones rebuild.
    looks = 0;
    table->setState({{7, 70}, {8, 80}});
    // One check for each of the 100 cells plus the rebuild of cell 8 makes 101. Cell 7 is checked
    // as well, but still reads 70.
    EXPECT_EQ(looks, 101);
    EXPECT_EQ(c.read(cell(8)), 80);
    EXPECT_EQ(told[8], 1);
    EXPECT_EQ(std::accumulate(told.begin(), told.end(), 0), 2);
}

TEST(SelectPart, AWholeWatchOfTheSameProviderHearsEveryChange) {
    // The build selects one part while the switch is off and also watches the whole while on.
    const Provider<int> mixed("mixed", [](Ref& ref) {
        const int part = ref.selectPart(tableProvider, 1,
                                        [](const Table& t) { return t.contains(1) ? t.at(1) : 0; });
        if (ref.watch(inputProvider) == 2) {
            return part + int(ref.watch(tableProvider).size());
        }
        return part;
    });
    ProviderContainer c;
    auto sub = c.listen(mixed, [](const int&, const int&) {});
    auto table = c.notifier(tableProvider);
    table->put(2, 5);
    EXPECT_EQ(c.buildCount(mixed), 1u);
    // The switch makes the provider build again: key 1 is absent, which gives 0, and the table
    // holds one row, so the sum is 1.
    c.notifier(inputProvider)->setState(2);
    EXPECT_EQ(c.read(mixed), 1);
    table->put(3, 5);
    EXPECT_EQ(c.read(mixed), 2) << "watched whole now";
    c.notifier(inputProvider)->setState(1);
    // Taken after the switch back has caused its own rebuild, so the comparison below measures the
    // put alone.
    const size_t builds = c.buildCount(mixed);
    table->put(4, 5);
    EXPECT_EQ(c.buildCount(mixed), builds) << "back to the one part";
    table->put(1, 9);
    EXPECT_EQ(c.read(mixed), 9);
}

TEST(SelectPart, ListenersOfAChangedInPlaceStateSeeBothValues) {
    ProviderContainer c;
    std::vector<std::pair<Table, Table>> heard;
    // The listener gets references; storing copies keeps the earlier pair intact when the table is
    // edited in place again.
    auto sub = c.listen(tableProvider, [&](const Table& previous, const Table& next) {
        heard.emplace_back(previous, next);
    });
    c.notifier(tableProvider)->put(1, 10);
    c.notifier(tableProvider)->put(1, 11);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, (Table{{1, 10}}));
    EXPECT_EQ(heard[1].second, (Table{{1, 11}}));
}

// Answers handed out by the test, one completer per computation.
struct Answers {
    // Computations append in the order they start, so index 0 is the oldest and the tests can
    // answer them in any order.
    std::vector<Completer<QString>> pending;
    QCoro::Task<QString> next() {
        pending.emplace_back();
        // The coroutine awaits a copy held in its own frame, since a later emplace_back may move
        // the vector's elements. The copy shares its answer with the stored one, which is the one
        // the tests complete.
        Completer<QString> answer = pending.back();
        co_return co_await answer;
    }
};

// A provider that is computed again when the input changes, each time answered by the test.
AsyncProvider<QString> followingInput(Answers& answers) {
    return AsyncProvider<QString>("p", [&answers](Ref& ref) {
        ref.watch(inputProvider);
        return answers.next();
    });
}

// It finishes without suspending, so the task is already complete when the caller gets it. The
// text is taken by value to live in the coroutine frame.
QCoro::Task<QString> answerNow(QString text) {
    co_return text;
}

TEST(AsyncProvider, ALateAnswerNeverOverwritesANewerOne) {
    Answers answers;
    const auto p = followingInput(answers);
    ProviderContainer c;
    std::vector<AsyncValue<QString>::Status> told;
    auto sub = c.listen(p, [&](const AsyncValue<QString>&, const AsyncValue<QString>& next) {
        told.push_back(next.status);
    });
    EXPECT_EQ(c.read(p).status, AsyncValue<QString>::Status::loading);
    c.notifier(inputProvider)->setState(2);
    ASSERT_EQ(answers.pending.size(), 2u);

    answers.pending[1].complete("second");
    EXPECT_EQ(c.read(p).data, QStringLiteral("second"));
    answers.pending[0].complete("first");
    EXPECT_EQ(c.read(p).data, QStringLiteral("second"));
    EXPECT_EQ(c.read(p).status, AsyncValue<QString>::Status::data);
    // Going from loading to loading is no change, and the late "first" is dropped, so a single
    // notification is left.
    EXPECT_EQ(told, std::vector{AsyncValue<QString>::Status::data});
}

TEST(AsyncProvider, LoadingAgainAndErrorsKeepTheLastData) {
    Answers answers;
    const auto p = followingInput(answers);
    ProviderContainer c;
    auto sub = c.listen(p, [](const AsyncValue<QString>&, const AsyncValue<QString>&) {});
    answers.pending[0].complete("good");
    c.notifier(inputProvider)->setState(2);
    EXPECT_EQ(c.read(p).status, AsyncValue<QString>::Status::loading);
    EXPECT_EQ(c.read(p).data, QStringLiteral("good"));

    answers.pending[1].completeError(std::make_exception_ptr(FormatError("unreadable")));
    const AsyncValue<QString>& failed = c.read(p);
    EXPECT_EQ(failed.status, AsyncValue<QString>::Status::error);
    EXPECT_EQ(failed.data, QStringLiteral("good"));
    std::optional<FormatError> error;
    // A matching error is put into the optional; the assertion stops the test before an empty one
    // would be dereferenced.
    ASSERT_NE(errorAs<FormatError>(failed.error, error), nullptr);
    EXPECT_EQ(error->message(), "unreadable");
}

TEST(AsyncProvider, AnAnswerReadyAtOnceIsTheFirstValue) {
    const AsyncProvider<QString> p(
        "p", [](Ref& ref) { return answerNow(QString::number(ref.watch(inputProvider))); });
    // The synchronous part of a build may fail too: an error state, not an exception.
    const AsyncProvider<QString> broken("broken", [](Ref&) -> QCoro::Task<QString> {
        // Without a co_ keyword the lambda is a plain function, so the exception leaves the call
        // itself instead of being kept inside a task.
        throw StateError(QStringLiteral("no input"));
    });
    ProviderContainer c;
    int told = 0;
    auto sub = c.listen(p, [&](const AsyncValue<QString>&, const AsyncValue<QString>&) { ++told; });
    EXPECT_EQ(c.read(p).data, QStringLiteral("1"));
    c.notifier(inputProvider)->setState(2);
    EXPECT_EQ(c.read(p).data, QStringLiteral("2"));
    EXPECT_EQ(c.read(p).status, AsyncValue<QString>::Status::data);
    EXPECT_EQ(told, 1) << "no loading state in between";
    EXPECT_EQ(c.read(broken).status, AsyncValue<QString>::Status::error);
    EXPECT_EQ(test::await(c.future(p)), QStringLiteral("2"));
}

TEST(AsyncProvider, AwaitingHoldsAnAutoDisposeProviderUntilItAnswers) {
    Answers answers;
    const AsyncProviderFamily<QString, int> family(
        "family", [&](Ref&, const int&) { return answers.next(); }, true);
    ProviderContainer c;
    // No listener is attached: the pending future is all that keeps this family member in the
    // container.
    auto waiting = c.future(family(1));
    turnEventLoop();
    EXPECT_TRUE(c.exists(family(1))) << "dropped while awaited";
    EXPECT_EQ(c.buildCount(family(1)), 1u);
    answers.pending[0].complete("answer");
    EXPECT_EQ(test::await(waiting), QStringLiteral("answer"));
    // Disposal is checked after a turn of the event loop, not directly after the answer.
    turnEventLoop();
    EXPECT_FALSE(c.exists(family(1)));
}

TEST(AsyncProvider, AwaitingGetsTheNewestComputationsAnswerOrError) {
    Answers answers;
    const auto p = followingInput(answers);
    ProviderContainer c;
    auto waiting = c.future(p);
    // This starts a second computation while the future is still waiting on the first, so the
    // future must move on to the newer one.
    c.notifier(inputProvider)->setState(2);
    answers.pending[0].complete("stale");
    answers.pending[1].complete("fresh");
    EXPECT_EQ(test::await(waiting), QStringLiteral("fresh"));

    c.notifier(inputProvider)->setState(3);
    auto failing = c.future(p);
    answers.pending[2].completeError(std::make_exception_ptr(StateError("lost")));
    EXPECT_THROW(test::await(failing), StateError);
}

TEST(AsyncProvider, AwaitingFailsWhenTheContainerGoesFirst) {
    Answers answers;
    const AsyncProvider<QString> p("p", [&](Ref&) { return answers.next(); });
    // Held by pointer so that the container can be destroyed while the future taken from it is
    // still waiting.
    auto c = std::make_unique<ProviderContainer>();
    auto waiting = c->future(p);
    c.reset();
    EXPECT_THROW(test::await(waiting), StateError);
    answers.pending[0].complete("nobody listens"); // lets the computation finish
}

} // namespace
} // namespace app
