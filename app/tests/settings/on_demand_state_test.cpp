// The excluded Wi-Fi names: edits, order, and a selection of the page's own.

#include "settings/on_demand_state.h"

#include "l10n/app_localizations.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"

#include <gtest/gtest.h>

namespace app::settings {
namespace {

// The names live in the container's provider and not in the page state, so tests set and read them
// there and two states over one container share one list.
class OnDemandStateTest : public ::testing::Test {
protected:
    OnDemandStateTest() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void setNames(const QStringList& names) {
        container.notifier(excludeSSIDsProvider)->setState(names);
    }
    QStringList names() { return container.read(excludeSSIDsProvider); }

    ProviderContainer container{buildConfigOverrides(Config{})};
};

TEST_F(OnDemandStateTest, AnEditedNameMovesLastAndAnUnchangedEditWritesNothing) {
    OnDemandState state(container);
    setNames({"a", "b", "c"});
    int changes = 0;
    QObject::connect(&state, &OnDemandState::namesChanged, [&] { ++changes; });
    // The arguments are the new name and the one it replaces; an empty second argument adds a
    // name. Equal arguments must not write, hence no change signal.
    state.addOrUpdate("a", "a");
    EXPECT_EQ(changes, 0);
    // The replaced name is taken out and the new one appended: a, b, c becomes b, c, z.
    state.addOrUpdate("z", "a");
    EXPECT_EQ(names(), (QStringList{"b", "c", "z"}));
    // Refused: an empty name, a listed one, one of 33 characters; other letter case is another.
    state.addOrUpdate("", "");
    state.addOrUpdate("b", "");
    state.addOrUpdate(QString(33, u'x'), "");
    EXPECT_EQ(names(), (QStringList{"b", "c", "z"}));
    // Accepted: "B" differs from the listed "b" by case, 32 characters is the longest length
    // allowed, and a single space is kept untrimmed.
    state.addOrUpdate("B", "");
    state.addOrUpdate(QString(32, u'x'), "");
    state.addOrUpdate(" ", "");
    EXPECT_EQ(names(), (QStringList{"b", "c", "z", "B", QString(32, u'x'), " "}));
}

TEST_F(OnDemandStateTest, ReorderMovesOneName) {
    OnDemandState state(container);
    setNames({"a", "b", "c"});
    // The target is the index after the name is taken out: removing "a" leaves b, c, and index 2
    // puts it at the end.
    state.reorder(0, 2);
    EXPECT_EQ(names(), (QStringList{"b", "c", "a"}));
    state.reorder(2, 0);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    // With three names the last index is 2, so a target of 3 leaves the order alone.
    state.reorder(0, 3);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
}

TEST_F(OnDemandStateTest, SelectionIsThePagesOwnAndDeleteRemovesTheSelectedAtOnce) {
    OnDemandState state(container);
    OnDemandState other(container);
    EXPECT_NE(state.selectionKey(), other.selectionKey());
    setNames({"a", "b", "c", "d", "e"});
    state.toggle("b");
    state.toggle("d");
    EXPECT_EQ(state.selected(), (QStringList{"b", "d"}));
    EXPECT_FALSE(other.selecting());
    // "b" and "d" are not neighbours, so removing one must not shift which name goes second.
    state.deleteSelected();
    EXPECT_EQ(names(), (QStringList{"a", "c", "e"}));
    EXPECT_FALSE(state.selecting());
    state.selectAll();
    EXPECT_EQ(state.selected(), (QStringList{"a", "c", "e"}));
    // With all names selected already, selectAll() clears the selection.
    state.selectAll();
    EXPECT_FALSE(state.selecting());
}

} // namespace
} // namespace app::settings
