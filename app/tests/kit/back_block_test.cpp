#include "kit/system_back_block.h"

#include "support/async.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace app::kit {
namespace {

class RecordingBackBlock final : public BackBlockFlag {
public:
    std::vector<bool> writes;
    void setBlocked(bool blocked) override { writes.push_back(blocked); }
};

// A block sets the client's flag once its first frame is shown, and clears it after it leaves
// the window or is destroyed, with the flag it set even when another one is installed meanwhile.
TEST(SystemBackBlock, SetAfterItsFirstFrameClearedAfterItGoes) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "taken out of the window");
        auto flag = std::make_shared<RecordingBackBlock>();
        setBackBlockFlag(flag);
        QQuickWindow window;
        window.resize(64, 64);
        auto block = std::make_unique<SystemBackBlock>();
        block->setParentItem(window.contentItem());
        EXPECT_TRUE(flag->writes.empty());
        window.show();
        ASSERT_TRUE(test::runUntil([&] { return !flag->writes.empty(); }));
        EXPECT_EQ(flag->writes, std::vector<bool>{true});

        setBackBlockFlag(std::make_shared<RecordingBackBlock>());
        if (destroyed) {
            block.reset();
        } else {
            block->setParentItem(nullptr);
        }
        EXPECT_EQ(flag->writes, std::vector<bool>{true}) << "cleared only after it went";
        ASSERT_TRUE(test::runUntil([&] { return flag->writes.size() == 2; }));
        EXPECT_EQ(flag->writes, (std::vector<bool>{true, false}));
        setBackBlockFlag(nullptr);
    }
}

} // namespace
} // namespace app::kit
